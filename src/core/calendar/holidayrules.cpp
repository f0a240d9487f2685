/*
 * Holds the German public-holiday rules as one table of HolidayRule entries, each giving a day
 * (fixed, a distance from Easter, or Buß- und Bettag), a span of years, the states where it holds
 * and the states where a local switch must be on. holidaysOfState walks the table in order and
 * keeps the rules valid for the year. With a state it checks that state's bit and switch
 * (applies); without a state it asks whether rules of the same name and date together cover every
 * state (keptEverywhere). HolidayRule::date resolves the day through easterSunday or
 * repentanceDay.
 */
#include "holidayrules.h"

// All integer arithmetic. The final n holds month and day so that n/31 is the month and n%31+1 the
// day. Worked for 2024: a=10, b=20, c=24, h=4, l=5, m=0, so n=123, giving month 3 and day 31, i.e.
// 31 March.
QDate easterSunday(int year) {
    const int y = year;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(y, n / 31, n % 31 + 1);
}

QDate repentanceDay(int year) {
    // Counting back from 22 November to the nearest Wednesday (Qt: Monday = 1).
    const QDate d(year, 11, 22);
    // The modulo gives how many days 22 November lies after the last Wednesday, and 0 when it is
    // one. In 2026, 22 November is a Sunday (7), so (7-3+7)%7=4 and the result is 18 November.
    return d.addDays(-((d.dayOfWeek() - Qt::Wednesday + 7) % 7));
}

namespace {

// The code is what settings store and stateFromCode compares. The name fills the choice list.
struct StateText {
    const char* code;
    const char* name;
};

// Index = FederalState.
const StateText stateTexts[FederalStateCount] = {
    {"", "keins (nur bundesweite Feiertage)"},
    {"BW", "Baden-Württemberg"},
    {"BY", "Bayern"},
    {"BE", "Berlin"},
    {"BB", "Brandenburg"},
    {"HB", "Bremen"},
    {"HH", "Hamburg"},
    {"HE", "Hessen"},
    {"MV", "Mecklenburg-Vorpommern"},
    {"NI", "Niedersachsen"},
    {"NW", "Nordrhein-Westfalen"},
    {"RP", "Rheinland-Pfalz"},
    {"SL", "Saarland"},
    {"SN", "Sachsen"},
    {"ST", "Sachsen-Anhalt"},
    {"SH", "Schleswig-Holstein"},
    {"TH", "Thüringen"},
};

// One bit per state, as stateBit gives it. NoState's bit 0 is in none of these masks, so no rule's
// states ever contains it.
constexpr quint32 bw = stateBit(FederalState::BW), by = stateBit(FederalState::BY),
                  be = stateBit(FederalState::BE), bb = stateBit(FederalState::BB),
                  hb = stateBit(FederalState::HB), hh = stateBit(FederalState::HH),
                  he = stateBit(FederalState::HE), mv = stateBit(FederalState::MV),
                  ni = stateBit(FederalState::NI), nw = stateBit(FederalState::NW),
                  rp = stateBit(FederalState::RP), sl = stateBit(FederalState::SL),
                  sn = stateBit(FederalState::SN), st = stateBit(FederalState::ST),
                  sh = stateBit(FederalState::SH), th = stateBit(FederalState::TH);
constexpr quint32 allStates = bw | by | be | bb | hb | hh | he | mv | ni | nw | rp | sl | sn | st | sh | th;
// States that have kept Reformationstag since reunification.
constexpr quint32 reformationEast = bb | mv | sn | st | th;
// States that have kept it since 2018.
constexpr quint32 reformationNorth = hb | hh | ni | sh;

using Kind = HolidayRule::Kind;
using S = LocalHolidaySwitch;

// Braced returns fill HolidayRule in member order, so these builders must follow any reordering of
// its members. Only localRule sets switchStates. A slot of -1 keeps a rule out of the twelve-slot
// table.
constexpr HolidayRule fixedRule(const char* name, int day, int month, quint32 states, int from = 0,
                                int to = 0, int slot = -1) {
    return {name, Kind::Fixed, day, month, 0, from, to, states, 0, S::NoSwitch, slot};
}
constexpr HolidayRule easterRule(const char* name, int days, quint32 states, int slot = -1) {
    return {name, Kind::Easter, 0, 0, days, 0, 0, states, 0, S::NoSwitch, slot};
}
constexpr HolidayRule localRule(const char* name, int day, int month, quint32 states, quint32 switchStates,
                                LocalHolidaySwitch localSwitch) {
    return {name, Kind::Fixed, day, month, 0, 0, 0, states, switchStates, localSwitch, -1};
}
constexpr HolidayRule repentanceDayRule(quint32 states, int from, int to) {
    constexpr int slot = SlotRepentanceDay;
    return {"Buß- und Bettag", Kind::RepentanceDay, 0, 0, 0, from, to, states, 0, S::NoSwitch, slot};
}

// The state holiday laws as they stand since reunification (1990). Rules are listed in
// calendar order as far as it is fixed, so the list reads top to bottom through the year.
const QList<HolidayRule> rules = {
    fixedRule("Neujahr", 1, 1, allStates, 0, 0, 0),
    fixedRule("Heilige 3 Könige", 6, 1, bw | by | st, 0, 0, SlotEpiphany),
    fixedRule("Internationaler Frauentag", 8, 3, be, 2019),
    fixedRule("Internationaler Frauentag", 8, 3, mv, 2023),
    easterRule("Karfreitag", -2, allStates, 2),
    easterRule("Ostersonntag", 0, bb),
    easterRule("Ostermontag", 1, allStates, 3),
    fixedRule("Tag der Arbeit", 1, 5, allStates, 0, 0, 4),
    // 75th and 80th anniversary of the end of the war, one-off in Berlin.
    fixedRule("Tag der Befreiung", 8, 5, be, 2020, 2020),
    fixedRule("Tag der Befreiung", 8, 5, be, 2025, 2025),
    easterRule("Himmelfahrt", 39, allStates, 5),
    easterRule("Pfingstsonntag", 49, bb),
    easterRule("Pfingstmontag", 50, allStates, 6),
    easterRule("Fronleichnam", 60, bw | by | he | nw | rp | sl),
    localRule("Augsburger Friedensfest", 8, 8, 0, by, S::Augsburg),
    localRule("Mariä Himmelfahrt", 15, 8, sl, by, S::Assumption),
    fixedRule("Weltkindertag", 20, 9, th, 2019),
    fixedRule("Tag der deutschen Einheit", 3, 10, allStates, 0, 0, 7),
    fixedRule("Reformationstag", 31, 10, reformationEast, 1990, 0, SlotReformationDay),
    fixedRule("Reformationstag", 31, 10, reformationNorth, 2018, 0, SlotReformationDay),
    // 500 years of the Reformation: once in every state that did not keep the day anyway.
    fixedRule("Reformationstag", 31, 10, allStates & ~reformationEast, 2017, 2017, SlotReformationDay),
    fixedRule("Allerheiligen", 1, 11, bw | by | nw | rp | sl),
    repentanceDayRule(sn, 1990, 0),
    // Given up everywhere but Saxony from 1995 on.
    repentanceDayRule(allStates & ~sn, 1990, 1994),
    fixedRule("1.Weihnachtsfeiertag", 25, 12, allStates, 0, 0, 10),
    fixedRule("2.Weihnachtsfeiertag", 26, 12, allStates, 0, 0, 11),
};

// A state's bit in states decides on its own. Otherwise only switchStates plus the matching switch
// counts. So Mariä Himmelfahrt holds throughout Saarland but in Bavaria only with the assumption
// switch, and the Augsburg feast (states 0) only in Bavaria with its switch.
bool applies(const HolidayRule& r, FederalState state, const LocalSwitches& switches) {
    const quint32 bit = stateBit(state);
    if (r.states & bit)
        return true;
    if (!(r.switchStates & bit))
        return false;
    switch (r.localSwitch) {
    case S::Assumption:
        return switches.assumption;
    case S::Augsburg:
        return switches.augsburg;
    case S::NoSwitch:
        break;
    }
    return false;
}

} // namespace

QString stateName(FederalState state) {
    const int i = int(state);
    // Values outside the array give an empty text.
    return i >= 0 && i < FederalStateCount ? QString::fromUtf8(stateTexts[i].name) : QString();
}

QString stateCode(FederalState state) {
    const int i = int(state);
    return i >= 0 && i < FederalStateCount ? QString::fromLatin1(stateTexts[i].code) : QString();
}

FederalState stateFromCode(const QString& code) {
    const QString k = code.trimmed();
    if (k.isEmpty())
        return FederalState::NoState;
    // Starting at 1 skips NoState's empty code. Case is ignored, so "by" gives BY.
    for (int i = 1; i < FederalStateCount; ++i) {
        if (k.compare(QLatin1String(stateTexts[i].code), Qt::CaseInsensitive) == 0)
            return FederalState(i);
    }
    return FederalState::NoState;
}

QStringList stateNames() {
    QStringList names;
    for (int i = 0; i < FederalStateCount; ++i)
        names << QString::fromUtf8(stateTexts[i].name);
    return names;
}

// fromYear and toYear are not consulted here.
QDate HolidayRule::date(int year) const {
    switch (kind) {
    case Kind::Fixed:
        return QDate(year, month, day);
    case Kind::Easter:
        return easterSunday(year).addDays(daysFromEaster);
    case Kind::RepentanceDay:
        return repentanceDay(year);
    }
    return QDate();
}

const QList<HolidayRule>& holidayRules() {
    return rules;
}

namespace {

// Without a state: a day is listed when it is a holiday in every state that year, even
// where several rules make it so (Reformationstag 2017, Buß- und Bettag up to 1994).
bool keptEverywhere(const HolidayRule& rule, int year) {
    // In 2017, Reformationstag's reformationEast rule and the one-off rule for all other states
    // both match, so their masks OR to allStates. In 2018, reformationEast | reformationNorth
    // leaves states out. switchStates never make a day nationwide.
    quint32 states = 0;
    for (const HolidayRule& r : rules)
        if (r.appliesIn(year) && qstrcmp(r.name, rule.name) == 0 && r.date(year) == rule.date(year))
            states |= r.states;
    return states == allStates;
}

} // namespace

QList<StateHoliday> holidaysOfState(FederalState state, int year, const LocalSwitches& switches) {
    QList<StateHoliday> list;
    for (const HolidayRule& r : rules) {
        if (!r.appliesIn(year))
            continue;
        // Without a state, every rule of a nationwide day passes; Buß- und Bettag 1994 does so
        // twice. The duplicate check below therefore keeps the first rule's slot.
        const bool applicable =
            state == FederalState::NoState ? keptEverywhere(r, year) : applies(r, state, switches);
        const QDate date = r.date(year);
        // One day from several rules is listed once.
        const bool alreadyListed = std::any_of(list.cbegin(), list.cend(), [&](const StateHoliday& f) {
            return f.date == date && f.name == QString::fromUtf8(r.name);
        });
        if (applicable && !alreadyListed)
            list.append(StateHoliday{date, QString::fromUtf8(r.name), r.slot});
    }
    return list;
}
