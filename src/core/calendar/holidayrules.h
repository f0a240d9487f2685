#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The states for the holiday choice, in the alphabetical order of their German names,
// with "no state" first; the order is the order of the choice list.
enum class FederalState { NoState, BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
constexpr int FederalStateCount = 17; // NoState included

// "Bayern"; NoState: "keins (nur bundesweite Feiertage)".
QString stateName(FederalState state);
// The two-letter code stored in the settings ("BY"); NoState: empty.
QString stateCode(FederalState state);
// The state of a stored code, ignoring case and blanks; empty or unknown codes give NoState.
FederalState stateFromCode(const QString& code);
// The names of the choice list; index i is FederalState(i).
QStringList stateNames();

// Easter Sunday of a year in the Gregorian calendar (Meeus/Jones/Butcher).
QDate easterSunday(int year);

// Buß- und Bettag: the Wednesday before 23 November, so always 16 to 22 November.
QDate repentanceDay(int year);

// The twelve slots of the holiday table without a state: nine nationwide holidays and the
// three regional ones below, which have switches of their own.
constexpr int HolidaySlots = 12;
constexpr int SlotEpiphany = 1;
constexpr int SlotReformationDay = 8;
constexpr int SlotRepentanceDay = 9;

// Holidays that only some communities of a state keep; the user switches them on.
enum class LocalHolidaySwitch { NoSwitch, Assumption, Augsburg };

constexpr quint32 stateBit(FederalState state) {
    return 1u << int(state);
}

// One line of the holiday rules: what day, in which years and in which states.
struct HolidayRule {
    enum class Kind {
        Fixed,        // the same day and month every year
        Easter,       // a number of days from Easter Sunday
        RepentanceDay // the Wednesday before 23 November
    };

    const char* name; // as shown in the holiday list (UTF-8)
    Kind kind;
    int day;              // Fixed
    int month;            // Fixed
    int daysFromEaster;   // Easter
    int fromYear;         // first year it applies, 0: no limit
    int toYear;           // last year it applies, 0: no limit
    quint32 states;       // stateBit()s of the states where it is a holiday throughout
    quint32 switchStates; // states where it is one only while its switch is on
    LocalHolidaySwitch localSwitch;
    int slot; // its place in the twelve nationwide/regional slots, -1 when it has none

    bool appliesIn(int year) const {
        return (fromYear == 0 || year >= fromYear) && (toYear == 0 || year <= toYear);
    }
    QDate date(int year) const;
};

// All rules, in the order the holiday list shows them.
const QList<HolidayRule>& holidayRules();

// Switches for the holidays kept only in parts of a state.
struct LocalSwitches {
    bool assumption = false; // Bavarian communities that keep Mariä Himmelfahrt
    bool augsburg = false;   // Augsburger Friedensfest
};

struct StateHoliday {
    QDate date;
    QString name;
    int slot = -1;
};

// The public holidays of a state in a year, in rule order. For NoState: those every state keeps.
QList<StateHoliday> holidaysOfState(FederalState state, int year, const LocalSwitches& switches = {});
