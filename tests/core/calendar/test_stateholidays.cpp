/*
 * Checks HolidayTable's per-state holiday rules against fixed published date lists and fully named
 * rows, and probes the years in which single holidays begin or stop applying. Each case builds a
 * table through builtTable, using Options made by withState, then checks entries(), heading(),
 * isHoliday() or slotEntries(). Further cases cover how the older epiphany, repentance and
 * reformation switches behave once a state is chosen, and the mapping between state codes and
 * names. They also cover reading and writing the holiday keys through the shared Settings
 * instance, and the working-day text and holiday marks that a MonthSheet takes from the table.
 * Each *_data slot feeds rows to the slot of the same name, which reads them by column name with
 * QFETCH.
 */
#include "app/settings.h"
#include "calendar/holidayrules.h"
#include "calendar/holidays.h"
#include "calendar/monthsheet.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

// Only state, assumption and augsburg are set, so the three older switches keep the defaults of a
// default-constructed Options. bavarianSwitches expects the two extra flags to change the result
// only for BY.
HolidayTable::Options withState(FederalState state, bool assumption = false, bool augsburg = false) {
    HolidayTable::Options o;
    o.state = state;
    o.assumption = assumption;
    o.augsburg = augsburg;
    return o;
}

// Returns a newly built table, so each case depends only on the given year and options and never
// on an earlier build.
HolidayTable builtTable(int year, const HolidayTable::Options& o) {
    HolidayTable t;
    t.build(year, o);
    return t;
}

// Turns the entries into "dd.MM.yyyy Name" strings in the table's own order, which is the form the
// named-row comparisons use.
QStringList tableRows(const HolidayTable& t) {
    QStringList rows;
    for (const auto& e : t.entries())
        rows << e.date + " " + e.name;
    return rows;
}

// The holidays of each state as its published lists give them (Bavaria without the
// community holidays), in calendar order; states with the same list share a row.
struct PublishedList {
    // State codes separated by spaces, each read by stateFromCode; publishedLists_data turns one
    // entry into one test row per code.
    const char* states;
    int year;
    // Day and month of each holiday, separated by spaces and in calendar order; publishedLists
    // appends the year itself.
    const char* dates;
};
// MV leaves the shared northern rows from 2024 because its list gains 08.03, and yearLimits probes
// that change with MV in 2022 and 2023.
const PublishedList publishedRows[] = {
    {"BW BY", 2017, "01.01 06.01 14.04 17.04 01.05 25.05 05.06 15.06 03.10 31.10 01.11 25.12 26.12"},
    {"BW BY", 2018, "01.01 06.01 30.03 02.04 01.05 10.05 21.05 31.05 03.10 01.11 25.12 26.12"},
    {"BW BY", 2019, "01.01 06.01 19.04 22.04 01.05 30.05 10.06 20.06 03.10 01.11 25.12 26.12"},
    {"BW BY", 2024, "01.01 06.01 29.03 01.04 01.05 09.05 20.05 30.05 03.10 01.11 25.12 26.12"},
    {"BW BY", 2026, "01.01 06.01 03.04 06.04 01.05 14.05 25.05 04.06 03.10 01.11 25.12 26.12"},

    {"BE", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 03.10 31.10 25.12 26.12"},
    {"BE", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 03.10 25.12 26.12"},
    {"BE", 2019, "01.01 08.03 19.04 22.04 01.05 30.05 10.06 03.10 25.12 26.12"},
    {"BE", 2024, "01.01 08.03 29.03 01.04 01.05 09.05 20.05 03.10 25.12 26.12"},
    {"BE", 2026, "01.01 08.03 03.04 06.04 01.05 14.05 25.05 03.10 25.12 26.12"},

    {"BB", 2017, "01.01 14.04 16.04 17.04 01.05 25.05 04.06 05.06 03.10 31.10 25.12 26.12"},
    {"BB", 2018, "01.01 30.03 01.04 02.04 01.05 10.05 20.05 21.05 03.10 31.10 25.12 26.12"},
    {"BB", 2019, "01.01 19.04 21.04 22.04 01.05 30.05 09.06 10.06 03.10 31.10 25.12 26.12"},
    {"BB", 2024, "01.01 29.03 31.03 01.04 01.05 09.05 19.05 20.05 03.10 31.10 25.12 26.12"},
    {"BB", 2026, "01.01 03.04 05.04 06.04 01.05 14.05 24.05 25.05 03.10 31.10 25.12 26.12"},

    {"HB HH NI SH MV", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 03.10 31.10 25.12 26.12"},
    {"HB HH NI SH MV", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 03.10 31.10 25.12 26.12"},
    {"HB HH NI SH MV", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 03.10 31.10 25.12 26.12"},
    {"HB HH NI SH", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 03.10 31.10 25.12 26.12"},
    {"HB HH NI SH", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 03.10 31.10 25.12 26.12"},
    {"MV", 2024, "01.01 08.03 29.03 01.04 01.05 09.05 20.05 03.10 31.10 25.12 26.12"},
    {"MV", 2026, "01.01 08.03 03.04 06.04 01.05 14.05 25.05 03.10 31.10 25.12 26.12"},

    {"HE", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 15.06 03.10 31.10 25.12 26.12"},
    {"HE", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 31.05 03.10 25.12 26.12"},
    {"HE", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 20.06 03.10 25.12 26.12"},
    {"HE", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 30.05 03.10 25.12 26.12"},
    {"HE", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 04.06 03.10 25.12 26.12"},

    {"NW RP", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 15.06 03.10 31.10 01.11 25.12 26.12"},
    {"NW RP", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 31.05 03.10 01.11 25.12 26.12"},
    {"NW RP", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 20.06 03.10 01.11 25.12 26.12"},
    {"NW RP", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 30.05 03.10 01.11 25.12 26.12"},
    {"NW RP", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 04.06 03.10 01.11 25.12 26.12"},

    {"SL", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 15.06 15.08 03.10 31.10 01.11 25.12 26.12"},
    {"SL", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 31.05 15.08 03.10 01.11 25.12 26.12"},
    {"SL", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 20.06 15.08 03.10 01.11 25.12 26.12"},
    {"SL", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 30.05 15.08 03.10 01.11 25.12 26.12"},
    {"SL", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 04.06 15.08 03.10 01.11 25.12 26.12"},

    {"SN", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 03.10 31.10 22.11 25.12 26.12"},
    {"SN", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 03.10 31.10 21.11 25.12 26.12"},
    {"SN", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 03.10 31.10 20.11 25.12 26.12"},
    {"SN", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 03.10 31.10 20.11 25.12 26.12"},
    {"SN", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 03.10 31.10 18.11 25.12 26.12"},

    {"ST", 2017, "01.01 06.01 14.04 17.04 01.05 25.05 05.06 03.10 31.10 25.12 26.12"},
    {"ST", 2018, "01.01 06.01 30.03 02.04 01.05 10.05 21.05 03.10 31.10 25.12 26.12"},
    {"ST", 2019, "01.01 06.01 19.04 22.04 01.05 30.05 10.06 03.10 31.10 25.12 26.12"},
    {"ST", 2024, "01.01 06.01 29.03 01.04 01.05 09.05 20.05 03.10 31.10 25.12 26.12"},
    {"ST", 2026, "01.01 06.01 03.04 06.04 01.05 14.05 25.05 03.10 31.10 25.12 26.12"},

    {"TH", 2017, "01.01 14.04 17.04 01.05 25.05 05.06 03.10 31.10 25.12 26.12"},
    {"TH", 2018, "01.01 30.03 02.04 01.05 10.05 21.05 03.10 31.10 25.12 26.12"},
    {"TH", 2019, "01.01 19.04 22.04 01.05 30.05 10.06 20.09 03.10 31.10 25.12 26.12"},
    {"TH", 2024, "01.01 29.03 01.04 01.05 09.05 20.05 20.09 03.10 31.10 25.12 26.12"},
    {"TH", 2026, "01.01 03.04 06.04 01.05 14.05 25.05 20.09 03.10 31.10 25.12 26.12"},
};

} // namespace

// Each private slot is one QtTest case; a slot named X_data supplies the rows for slot X.
class TestStateHolidays : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publishedLists_data();
    void publishedLists();
    void everyStateListed();
    void names_data();
    void names();
    void yearLimits_data();
    void yearLimits();
    void bavarianSwitches();
    void slotsWithState();
    void oldSwitchesIgnoredWithState();
    void withoutStateAsBefore();
    void switchesForState_data();
    void switchesForState();
    void stateCodes();
    void settingsKeys();
    void workingDays_data();
    void workingDays();
};

// Row names look like "BW 2017", so a failure points to a single state and year even when the
// source entry is shared by several states.
void TestStateHolidays::publishedLists_data() {
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("dates");
    for (const auto& r : publishedRows) {
        for (const QString& state : QString::fromLatin1(r.states).split(' '))
            QTest::addRow("%s %d", qPrintable(state), r.year)
                << state << r.year << QString::fromLatin1(r.dates);
    }
}

void TestStateHolidays::publishedLists() {
    QFETCH(QString, states);
    QFETCH(int, year);
    QFETCH(QString, dates);
    // stateFromCode returns NoState for an unknown code, as stateCodes shows with "XX", so a
    // misspelt code in publishedRows fails here instead of building a table without a state.
    const FederalState state = stateFromCode(states);
    QVERIFY(state != FederalState::NoState);
    const HolidayTable t = builtTable(year, withState(state));

    QStringList got;
    for (const auto& e : t.entries()) {
        // Entry dates are "dd.MM.yyyy". mid(6) is the year and left(5) is the "dd.MM" part
        // compared with the list, so an entry stamped with another year fails here and not as a
        // list mismatch.
        QCOMPARE(e.date.mid(6), QString::number(year));
        got << e.date.left(5);
    }
    const QStringList expected = dates.split(' ');
    QCOMPARE(got, expected);
    // The heading counts the entries: BW 2017 has 13 listed days and must read "13 Feiertage  /
    // 2017", with two spaces on each side of the slash.
    QCOMPARE(t.heading(), QStringLiteral("%1 Feiertage  /  %2").arg(expected.size()).arg(year));

    // Every listed day is a holiday; the day after each is one only when it is listed too.
    for (const QString& d : expected) {
        const QDate date = QDate::fromString(d + "." + QString::number(year), "dd.MM.yyyy");
        QVERIFY2(t.isHoliday(date), qPrintable(d));
        const QDate next = date.addDays(1);
        // Checks that isHoliday does not spill onto the next day. BB 2024 lists 31.03 and 01.04,
        // so the day after 31.03 must be a holiday and the day after 01.04 must not. A next day
        // that falls in the following year is always expected to be false for this one-year table.
        QCOMPARE(t.isHoliday(next), next.year() == year && expected.contains(next.toString("dd.MM")));
    }
}

// Each state has exactly one list for each year.
void TestStateHolidays::everyStateListed() {
    // Gathers every year listed for each state code across all entries, shared or single.
    QMap<QString, QList<int>> years;
    for (const auto& r : publishedRows) {
        for (const QString& state : QString::fromLatin1(r.states).split(' '))
            years[state] << r.year;
    }
    // FederalStateCount includes NoState at index 0, as stateCodes shows, so the map must hold one
    // code fewer; any code left out or misspelt in publishedRows changes the size.
    QCOMPARE(years.size(), FederalStateCount - 1);
    // Walks every state except NoState; a year listed twice for a state would show up as a
    // duplicate in got and fail the comparison.
    for (int i = 1; i < FederalStateCount; ++i) {
        QList<int> got = years.value(stateCode(FederalState(i)));
        // Sorting makes the check independent of where the entries sit; MV, for example, gets its
        // years both from the shared rows and from its own.
        std::sort(got.begin(), got.end());
        QCOMPARE(got, (QList<int>{2017, 2018, 2019, 2024, 2026}));
    }
}

// Rows carrying full names and both Bavarian switches. Thuringia turns both switches on and still
// gets neither Bavarian day. Berlin 2025 carries 08.05, which yearLimits finds to be a holiday
// only in 2020 and 2025 among the years it probes.
void TestStateHolidays::names_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("assumption");
    QTest::addColumn<bool>("augsburg");
    QTest::addColumn<QStringList>("rows");
    // With both switches on, Bavaria's 12 listed 2026 days gain 08.08 and 15.08, 14 rows in all,
    // the same count slotsWithState expects in the heading.
    QTest::newRow("Augsburg 2026") << int(FederalState::BY) << 2026 << true << true
                                   << QStringList{"01.01.2026 Neujahr",
                                                  "06.01.2026 Heilige 3 Könige",
                                                  "03.04.2026 Karfreitag",
                                                  "06.04.2026 Ostermontag",
                                                  "01.05.2026 Tag der Arbeit",
                                                  "14.05.2026 Himmelfahrt",
                                                  "25.05.2026 Pfingstmontag",
                                                  "04.06.2026 Fronleichnam",
                                                  "08.08.2026 Augsburger Friedensfest",
                                                  "15.08.2026 Mariä Himmelfahrt",
                                                  "03.10.2026 Tag der deutschen Einheit",
                                                  "01.11.2026 Allerheiligen",
                                                  "25.12.2026 1.Weihnachtsfeiertag",
                                                  "26.12.2026 2.Weihnachtsfeiertag"};
    // Brandenburg is the only list here with Ostersonntag and Pfingstsonntag; both are Sundays.
    QTest::newRow("Brandenburg 2024") << int(FederalState::BB) << 2024 << false << false
                                      << QStringList{"01.01.2024 Neujahr",
                                                     "29.03.2024 Karfreitag",
                                                     "31.03.2024 Ostersonntag",
                                                     "01.04.2024 Ostermontag",
                                                     "01.05.2024 Tag der Arbeit",
                                                     "09.05.2024 Himmelfahrt",
                                                     "19.05.2024 Pfingstsonntag",
                                                     "20.05.2024 Pfingstmontag",
                                                     "03.10.2024 Tag der deutschen Einheit",
                                                     "31.10.2024 Reformationstag",
                                                     "25.12.2024 1.Weihnachtsfeiertag",
                                                     "26.12.2024 2.Weihnachtsfeiertag"};
    QTest::newRow("Berlin 2025") << int(FederalState::BE) << 2025 << false << false
                                 << QStringList{"01.01.2025 Neujahr",
                                                "08.03.2025 Internationaler Frauentag",
                                                "18.04.2025 Karfreitag",
                                                "21.04.2025 Ostermontag",
                                                "01.05.2025 Tag der Arbeit",
                                                "08.05.2025 Tag der Befreiung",
                                                "29.05.2025 Himmelfahrt",
                                                "09.06.2025 Pfingstmontag",
                                                "03.10.2025 Tag der deutschen Einheit",
                                                "25.12.2025 1.Weihnachtsfeiertag",
                                                "26.12.2025 2.Weihnachtsfeiertag"};
    QTest::newRow("Thuringia 2025") << int(FederalState::TH) << 2025 << true << true
                                    << QStringList{"01.01.2025 Neujahr",
                                                   "18.04.2025 Karfreitag",
                                                   "21.04.2025 Ostermontag",
                                                   "01.05.2025 Tag der Arbeit",
                                                   "29.05.2025 Himmelfahrt",
                                                   "09.06.2025 Pfingstmontag",
                                                   "20.09.2025 Weltkindertag",
                                                   "03.10.2025 Tag der deutschen Einheit",
                                                   "31.10.2025 Reformationstag",
                                                   "25.12.2025 1.Weihnachtsfeiertag",
                                                   "26.12.2025 2.Weihnachtsfeiertag"};
    // The Buß- und Bettag moves from year to year: 19.11 here, 20.11 in 2024 and 18.11 in 2026
    // according to the SN lists.
    QTest::newRow("Saxony 2025") << int(FederalState::SN) << 2025 << false << false
                                 << QStringList{"01.01.2025 Neujahr",
                                                "18.04.2025 Karfreitag",
                                                "21.04.2025 Ostermontag",
                                                "01.05.2025 Tag der Arbeit",
                                                "29.05.2025 Himmelfahrt",
                                                "09.06.2025 Pfingstmontag",
                                                "03.10.2025 Tag der deutschen Einheit",
                                                "31.10.2025 Reformationstag",
                                                "19.11.2025 Buß- und Bettag",
                                                "25.12.2025 1.Weihnachtsfeiertag",
                                                "26.12.2025 2.Weihnachtsfeiertag"};
}

// Whole rows are compared, so each date, the spelling of each name and their order must all match.
void TestStateHolidays::names() {
    QFETCH(int, state);
    QFETCH(int, year);
    QFETCH(bool, assumption);
    QFETCH(bool, augsburg);
    QFETCH(QStringList, rows);
    QCOMPARE(tableRows(builtTable(year, withState(FederalState(state), assumption, augsburg))), rows);
}

// Holidays at the edges of the years in which they apply.
void TestStateHolidays::yearLimits_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("holiday");
    // Pairs of neighbouring years mark where a rule starts or stops: BE 08.03 is false in 2018 and
    // true in 2019, and NI 31.10 is false in 2016 and true in 2017. The SN 2023 rows check that
    // 22.11, not 15.11, is that year's Buß- und Bettag.
    const struct {
        const char* state;
        int y, m, d;
        bool holiday;
    } cases[] = {
        {"BE", 2018, 3, 8, false},   {"BE", 2019, 3, 8, true},    {"MV", 2022, 3, 8, false},
        {"MV", 2023, 3, 8, true},    {"BE", 2019, 5, 8, false},   {"BE", 2020, 5, 8, true},
        {"BE", 2021, 5, 8, false},   {"BE", 2025, 5, 8, true},    {"BE", 2026, 5, 8, false},
        {"BB", 2020, 5, 8, false},   {"TH", 2018, 9, 20, false},  {"TH", 2019, 9, 20, true},
        {"NI", 2016, 10, 31, false}, {"NI", 2017, 10, 31, true},  {"HH", 2018, 10, 31, true},
        {"BY", 2016, 10, 31, false}, {"BY", 2018, 10, 31, false}, {"ST", 2016, 10, 31, true},
        {"MV", 1995, 10, 31, true},  {"BY", 1994, 11, 16, true},  {"NW", 1994, 11, 16, true},
        {"BY", 1995, 11, 22, false}, {"SN", 1995, 11, 22, true},  {"SN", 2023, 11, 22, true},
        {"SN", 2023, 11, 15, false}, {"HE", 2026, 11, 1, false},  {"SL", 2026, 11, 1, true},
        {"TH", 2026, 6, 4, false},   {"SN", 2026, 6, 4, false},   {"BW", 2026, 8, 15, false},
    };
    // The zero-padded date in the row name shows which day was probed when a row fails.
    for (const auto& c : cases)
        QTest::addRow("%s %04d-%02d-%02d", c.state, c.y, c.m, c.d)
            << QString::fromLatin1(c.state) << QDate(c.y, c.m, c.d) << c.holiday;
}

void TestStateHolidays::yearLimits() {
    QFETCH(QString, state);
    QFETCH(QDate, day);
    QFETCH(bool, holiday);
    // Both Bavarian switches are on for every row, so BY 31.10 and BW 15.08 being false shows that
    // the state rules decide, not the switches. The table is built for the day's own year.
    const HolidayTable t = builtTable(day.year(), withState(stateFromCode(state), true, true));
    QCOMPARE(t.isHoliday(day), holiday);
}

// Mariä Himmelfahrt and the Friedensfest are community holidays of Bavaria only.
void TestStateHolidays::bavarianSwitches() {
    const QDate peaceFestival(2026, 8, 8), assumption(2026, 8, 15);
    // For 08.08 and 15.08 only BY reacts to each switch on its own. BW and NoState ignore both
    // switches, and SL has 15.08 from its own list even with the assumption switch off.
    const struct {
        FederalState state;
        bool assumptionOn, augsburgOn;
        bool peaceFestivalHoliday, assumptionHoliday;
    } cases[] = {
        {FederalState::BY, false, false, false, false}, {FederalState::BY, true, false, false, true},
        {FederalState::BY, false, true, true, false},   {FederalState::BW, true, true, false, false},
        {FederalState::SL, false, true, false, true},   {FederalState::NoState, true, true, false, false},
    };
    for (const auto& c : cases) {
        const HolidayTable t = builtTable(2026, withState(c.state, c.assumptionOn, c.augsburgOn));
        QCOMPARE(t.isHoliday(peaceFestival), c.peaceFestivalHoliday);
        QCOMPARE(t.isHoliday(assumption), c.assumptionHoliday);
    }
}

// The fixed slots hold what the state has of the twelve; the rest is only in the list.
void TestStateHolidays::slotsWithState() {
    // BY 2026 with both switches: 12 listed days plus the two Bavarian community days give the
    // heading count of 14.
    const HolidayTable by = builtTable(2026, withState(FederalState::BY, true, true));
    QCOMPARE(by.state(), FederalState::BY);
    QCOMPARE(by.slotEntries()[HolidayTable::SlotEpiphany].date, QStringLiteral("06.01.2026"));
    // Bavaria has neither 31.10 nor the Buß- und Bettag, so those fixed slots stay empty even
    // though a state is set.
    QVERIFY(by.slotEntries()[HolidayTable::SlotReformationDay].isEmpty());
    QVERIFY(by.slotEntries()[HolidayTable::SlotRepentanceDay].isEmpty());
    // Raw indices are used here: the sixth slot is expected to hold Himmelfahrt and the twelfth to
    // hold 26.12.
    QCOMPARE(by.slotEntries()[5].name, QStringLiteral("Himmelfahrt"));
    QCOMPARE(by.slotEntries()[11].date, QStringLiteral("26.12.2026"));
    QCOMPARE(by.heading(), QStringLiteral("14 Feiertage  /  2026"));

    // Saxony is the mirror case: no 06.01, but both 31.10 and the Buß- und Bettag on 18.11.2026
    // fill their slots.
    const HolidayTable sn = builtTable(2026, withState(FederalState::SN));
    QVERIFY(sn.slotEntries()[HolidayTable::SlotEpiphany].isEmpty());
    QCOMPARE(sn.slotEntries()[HolidayTable::SlotReformationDay].date, QStringLiteral("31.10.2026"));
    QCOMPARE(sn.slotEntries()[HolidayTable::SlotRepentanceDay].date, QStringLiteral("18.11.2026"));

    // Rebuilding without a state drops everything the state had added.
    HolidayTable t = by;
    // Empty Options means NoState with default switches. The expected 9 entries are the nationwide
    // days of 2026 without any of the three switchable ones, so build must replace the earlier BY
    // content and not add to it.
    t.build(2026, {});
    QCOMPARE(t.state(), FederalState::NoState);
    QCOMPARE(t.entries().size(), 9);
    QVERIFY(!t.isHoliday(2026, 6, 4));
    QVERIFY(t.slotEntries()[HolidayTable::SlotEpiphany].isEmpty());
}

// With a state its rules decide; the three old switches do not add or remove anything.
void TestStateHolidays::oldSwitchesIgnoredWithState() {
    // Hesse has none of the three switchable days in 2026, so turning all three switches on must
    // leave its rows exactly as they are.
    HolidayTable::Options on = withState(FederalState::HE);
    on.epiphany = on.repentanceDay = on.reformationDay = true;
    QCOMPARE(tableRows(builtTable(2026, on)), tableRows(builtTable(2026, withState(FederalState::HE))));
    // With the switches at their defaults, Saxony still has 18.11 from its own rules.
    HolidayTable::Options off = withState(FederalState::SN);
    QVERIFY(builtTable(2026, off).isHoliday(2026, 11, 18));
}

// No state: the twelve slots by their switches, and what the law made a holiday in every
// state that year.
void TestStateHolidays::withoutStateAsBefore() {
    // In 2016 and 2017 the table without a state differs only in 31.10: 9 entries, then 10.
    const HolidayTable y2016 = builtTable(2016, {});
    QVERIFY(!y2016.isHoliday(2016, 10, 31));
    QCOMPARE(y2016.entries().size(), 9);
    const HolidayTable y2017 = builtTable(2017, {});
    QVERIFY(y2017.isHoliday(2017, 10, 31));
    QCOMPARE(y2017.entries().size(), 10);
    QVERIFY(builtTable(1994, {}).isHoliday(1994, 11, 16)); // Buß- und Bettag, still everywhere
    // From 1995 the table without a state no longer has the Buß- und Bettag, here 22.11.1995.
    QVERIFY(!builtTable(1995, {}).isHoliday(1995, 11, 22));
    // Fronleichnam and Easter Sunday belong only to some states, so a table without a state leaves
    // both out.
    QVERIFY(!builtTable(2026, {}).isHoliday(2026, 6, 4));
    QVERIFY(!builtTable(2026, {}).isHoliday(2026, 4, 5));

    // The switches keep working in years the state rules would leave out.
    const HolidayTable y1980 = builtTable(1980, {true, true, true});
    QCOMPARE(tableRows(y1980),
             (QStringList{"01.01.1980 Neujahr", "06.01.1980 Heilige 3 Könige", "04.04.1980 Karfreitag",
                          "07.04.1980 Ostermontag", "01.05.1980 Tag der Arbeit", "15.05.1980 Himmelfahrt",
                          "26.05.1980 Pfingstmontag", "03.10.1980 Tag der deutschen Einheit",
                          "31.10.1980 Reformationstag", "19.11.1980 Buß- und Bettag",
                          "25.12.1980 1.Weihnachtsfeiertag", "26.12.1980 2.Weihnachtsfeiertag"}));
    // With the switch on, the repentance slot holds the day together with its name, even in a year
    // no state rule covers.
    QCOMPARE(y1980.slotEntries()[HolidayTable::SlotRepentanceDay].name, QStringLiteral("Buß- und Bettag"));
}

// Each row gives the switch values optionsForState should derive. NI has 31.10 in 2026 but not in
// 2016, and HE has it in 2017 but not in 2026, as in the published lists; an empty state gives all
// three off.
void TestStateHolidays::switchesForState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("epiphany");
    QTest::addColumn<bool>("repentanceDay");
    QTest::addColumn<bool>("reformationDay");
    QTest::newRow("none") << "" << 2026 << false << false << false;
    QTest::newRow("BW") << "BW" << 2026 << true << false << false;
    QTest::newRow("BY") << "BY" << 2026 << true << false << false;
    QTest::newRow("ST") << "ST" << 2026 << true << false << true;
    QTest::newRow("SN") << "SN" << 2026 << false << true << true;
    QTest::newRow("BB") << "BB" << 2026 << false << false << true;
    QTest::newRow("NI 2026") << "NI" << 2026 << false << false << true;
    QTest::newRow("NI 2016") << "NI" << 2016 << false << false << false;
    QTest::newRow("HE 2017") << "HE" << 2017 << false << false << true;
    QTest::newRow("HE 2026") << "HE" << 2026 << false << false << false;
    QTest::newRow("BE") << "BE" << 2026 << false << false << false;
}

void TestStateHolidays::switchesForState() {
    QFETCH(QString, state);
    QFETCH(int, year);
    QFETCH(bool, epiphany);
    QFETCH(bool, repentanceDay);
    QFETCH(bool, reformationDay);
    // previous holds the opposite of every expected switch, so a plain copy of the old values
    // fails each comparison. previous.assumption is set so the test can check that it comes
    // through unchanged while augsburg comes out off.
    HolidayTable::Options previous{!epiphany, !repentanceDay, !reformationDay};
    previous.assumption = true;
    const FederalState federalState = stateFromCode(state);
    const auto o = HolidayTable::optionsForState(federalState, year, previous);
    QCOMPARE(o.state, federalState);
    QCOMPARE(o.epiphany, epiphany);
    QCOMPARE(o.repentanceDay, repentanceDay);
    QCOMPARE(o.reformationDay, reformationDay);
    QVERIFY(o.assumption);
    QVERIFY(!o.augsburg);
}

void TestStateHolidays::stateCodes() {
    // Index 0 is the no-state entry and the rest follow the alphabetical order of the German
    // names, so FederalState(i) must match names[i].
    const QStringList names = stateNames();
    QCOMPARE(names, (QStringList{"keins (nur bundesweite Feiertage)", "Baden-Württemberg", "Bayern", "Berlin",
                                 "Brandenburg", "Bremen", "Hamburg", "Hessen", "Mecklenburg-Vorpommern",
                                 "Niedersachsen", "Nordrhein-Westfalen", "Rheinland-Pfalz", "Saarland",
                                 "Sachsen", "Sachsen-Anhalt", "Schleswig-Holstein", "Thüringen"}));
    QCOMPARE(names.size(), FederalStateCount);
    for (int i = 0; i < FederalStateCount; ++i) {
        const FederalState state = FederalState(i);
        QCOMPARE(stateName(state), names.at(i));
        // Code round trip for every value, including NoState, whose code is an empty string.
        QCOMPARE(stateFromCode(stateCode(state)), state);
    }
    QCOMPARE(stateCode(FederalState::NoState), QString());
    QCOMPARE(stateCode(FederalState::NW), QStringLiteral("NW"));
    // Surrounding spaces and lower case are accepted in a code, but a full state name is not.
    QCOMPARE(stateFromCode(" sh "), FederalState::SH);
    QCOMPARE(stateFromCode("XX"), FederalState::NoState);
    QCOMPARE(stateFromCode("Bayern"), FederalState::NoState);
}

void TestStateHolidays::settingsKeys() {
    TestHome home;
    const QString path = home.file("Einstellungen.ini");
    Settings& s = Settings::instance();
    // The first read is expected to leave the state empty and both Bavarian switches off, so
    // optionsFrom gives NoState.
    QVERIFY(s.read(path));
    QCOMPARE(s.holidayState, QString());
    QVERIFY(!s.holidayAssumption);
    QVERIFY(!s.holidayAugsburg);
    QCOMPARE(HolidayTable::optionsFrom(Settings::instance()).state, FederalState::NoState);

    // A file of today without the new keys reads as no state with its switches.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes only the three old keys with CRLF line ends. Two switches on give 9 + 2 = 11
        // entries for 2026 without a state.
        f.write("[Feiertage]\r\nheilige=1\r\nbusstag=0\r\nreformtag=1\r\n");
    }
    QVERIFY(s.read(path));
    HolidayTable t;
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    QCOMPARE(t.entries().size(), 11);
    QCOMPARE(t.state(), FederalState::NoState);

    s.holidayState = stateCode(FederalState::BY);
    s.holidayAssumption = true;
    s.holidayAugsburg = false;
    // Only the three listed keys are written; the checks below also expect the earlier reformtag=1
    // to stay in the file.
    QVERIFY(s.writeNow(path, {Settings::Key::holidayState, Settings::Key::holidayAssumption, Settings::Key::holidayAugsburg}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains("Bundesland=BY"));
    // Mariae_Himmelfahrt and Augsburg are the file keys holding holidayAssumption and
    // holidayAugsburg, as 1 and 0 here.
    QVERIFY(text.contains("Mariae_Himmelfahrt=1"));
    QVERIFY(text.contains("Augsburg=0"));
    QVERIFY(text.contains("reformtag=1"));

    Settings again;
    QVERIFY(again.read(path));
    // A separate Settings reads the file back and is assigned into the shared instance, so
    // optionsFrom sees only what was stored.
    s = again;
    const auto o = HolidayTable::optionsFrom(Settings::instance());
    QCOMPARE(o.state, FederalState::BY);
    QVERIFY(o.assumption);
    QVERIFY(!o.augsburg);
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    // 13 is BY's 12 listed 2026 days plus 15.08; the stored reformtag=1 adds nothing once a state
    // is set.
    QCOMPARE(t.heading(), QStringLiteral("13 Feiertage  /  2026"));
    QVERIFY(t.isHoliday(2026, 8, 15));
    QVERIFY(!t.isHoliday(2026, 10, 31)); // the stored switch is not Bavaria's
}

void TestStateHolidays::workingDays_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("label");
    // June 2026: 22 weekdays, Fronleichnam on Thursday 4 June.
    QTest::newRow("BY June 2026") << "BY" << 6 << 2026 << "Arbtg.= 21 / FT = 1";
    QTest::newRow("BE June 2026") << "BE" << 6 << 2026 << "Arbtg.= 22 / FT = 0";
    QTest::newRow("none June 2026") << "" << 6 << 2026 << "Arbtg.= 22 / FT = 0";
    // May 2024: 23 weekdays; Brandenburg's Whit Sunday counts as a holiday, not as a lost day.
    QTest::newRow("BY May 2024") << "BY" << 5 << 2024 << "Arbtg.= 19 / FT = 4";
    QTest::newRow("BE May 2024") << "BE" << 5 << 2024 << "Arbtg.= 20 / FT = 3";
    QTest::newRow("BB May 2024") << "BB" << 5 << 2024 << "Arbtg.= 20 / FT = 4";
    // November 2024: 21 weekdays; Allerheiligen a Friday, Buß- und Bettag a Wednesday.
    QTest::newRow("NW Nov 2024") << "NW" << 11 << 2024 << "Arbtg.= 20 / FT = 1";
    QTest::newRow("SN Nov 2024") << "SN" << 11 << 2024 << "Arbtg.= 20 / FT = 1";
    QTest::newRow("ST Nov 2024") << "ST" << 11 << 2024 << "Arbtg.= 21 / FT = 0";
}

void TestStateHolidays::workingDays() {
    QFETCH(QString, state);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, label);
    const HolidayTable t = builtTable(year, withState(stateFromCode(state)));
    // Every argument except the table is the same for each row, so only the state changes the
    // label and the marks.
    const MonthSheet b = MonthSheet::build(month, year, {true, false, false}, t, {}, QDate(2000, 1, 1));
    QCOMPARE(b.workingDaysText(), label);
    // The holidays carry the marker in the grid.
    int marked = 0;
    // Both loops start at index 1, so row 0 and column 0 of the grid are not checked.
    for (int z = 1; z < MonthSheet::Rows; ++z) {
        for (int s = 1; s < MonthSheet::Columns; ++s) {
            const CalendarCell& c = b.cell(z, s);
            if (c.mark == CalendarCell::Mark::Holiday) {
                QVERIFY(t.isHoliday(c.date));
                // Each marked cell must be a real holiday and its text must end in "-F".
                QVERIFY(c.text.endsWith("-F"));
                ++marked;
            }
        }
    }
    // The number of marked cells must equal workingDaysInMonth's holiday count, so the BB Sunday
    // 19.05.2024 must be marked too.
    QCOMPARE(marked, workingDaysInMonth(year, month, t).holidays);
}

// Runs the tests without a GUI application object; the moc include that follows brings in the
// meta-object code of the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestStateHolidays)
#include "test_stateholidays.moc"
