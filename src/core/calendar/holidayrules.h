#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The states for the holiday choice, in the alphabetical order of their German names,
// with "no state" first; the order is the order of the choice list.
enum class Bundesland { Keins, BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
constexpr int BundeslandAnzahl = 17; // Keins included

// "Bayern"; Keins: "keins (nur bundesweite Feiertage)".
QString bundeslandName(Bundesland land);
// The two-letter code stored in the settings ("BY"); Keins: empty.
QString bundeslandKuerzel(Bundesland land);
// The state of a stored code, ignoring case and blanks; empty or unknown codes give Keins.
Bundesland bundeslandAusKuerzel(const QString& kuerzel);
// The names of the choice list; index i is Bundesland(i).
QStringList bundeslandNamen();

// Easter Sunday of a year in the Gregorian calendar (Meeus/Jones/Butcher).
QDate easterSunday(int year);

// Buß- und Bettag: the Wednesday before 23 November, so always 16 to 22 November.
QDate bussUndBettag(int year);

// The twelve slots of the holiday table without a state: nine nationwide holidays and the
// three regional ones below, which have switches of their own.
constexpr int HolidaySlots = 12;
constexpr int SlotHeilige = 1;
constexpr int SlotReformtag = 8;
constexpr int SlotBusstag = 9;

// Holidays that only some communities of a state keep; the user switches them on.
enum class Feiertagsschalter { Keiner, MariaeHimmelfahrt, Augsburg };

constexpr quint32 landBit(Bundesland land) {
    return 1u << int(land);
}

// One line of the holiday rules: what day, in which years and in which states.
struct Feiertagsregel {
    enum class Art {
        Fest,         // the same day and month every year
        Ostern,       // a number of days from Easter Sunday
        BussUndBettag // the Wednesday before 23 November
    };

    const char* name; // as shown in the holiday list (UTF-8)
    Art art;
    int tag;                 // Fest
    int monat;               // Fest
    int osterTage;           // Ostern
    int vonJahr;             // first year it applies, 0: no limit
    int bisJahr;             // last year it applies, 0: no limit
    quint32 laender;         // landBit()s of the states where it is a holiday throughout
    quint32 schalterLaender; // states where it is one only while its switch is on
    Feiertagsschalter schalter;
    int slot; // its place in the twelve nationwide/regional slots, -1 when it has none

    bool giltIm(int jahr) const {
        return (vonJahr == 0 || jahr >= vonJahr) && (bisJahr == 0 || jahr <= bisJahr);
    }
    QDate datum(int jahr) const;
};

// All rules, in the order the holiday list shows them.
const QList<Feiertagsregel>& feiertagsregeln();

// Switches for the holidays kept only in parts of a state.
struct LokaleSchalter {
    bool mariaeHimmelfahrt = false; // Bavarian communities that keep Mariä Himmelfahrt
    bool augsburg = false;          // Augsburger Friedensfest
};

struct LandFeiertag {
    QDate datum;
    QString name;
    int slot = -1;
};

// The public holidays of a state in a year, in rule order. For Keins: those every state keeps.
QList<LandFeiertag> feiertageDesLandes(Bundesland land, int jahr, const LokaleSchalter& schalter = {});
