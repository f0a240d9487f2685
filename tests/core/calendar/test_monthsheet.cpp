/*
 * Checks the month calendar sheet: ISO week numbers, the grid of week-number and weekday cells,
 * titles, working-day counts, holiday and event markers, the colour pair chosen for each cell, and
 * reading event codes and colours from a freshly created book. Each `_data` slot feeds rows to the
 * slot of the same name through QFETCH. The `sheet` helper builds a HolidayTable for the year and
 * then a MonthSheet, with "today" fixed to 12.05.2026. The `row` helper turns one grid row into a
 * '|'-joined string so that a whole sheet can be compared as a list of strings.
 */
#include "app/settings.h"
#include "calendar/eventmarks.h"
#include "calendar/holidays.h"
#include "calendar/monthsheet.h"
#include "store/book.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QtTest>

namespace {

using Kind = CalendarCell::Kind;

// One row of the sheet as "KW|Mo|...|So".
QString row(const MonthSheet& b, int z) {
    // Empty cells leave neighbouring bars, so a blank row becomes "|||||||". The expected strings
    // have eight fields: the week number followed by Monday to Sunday.
    QStringList cells;
    for (int s = 0; s < MonthSheet::Columns; ++s)
        cells << b.cell(z, s).text;
    return cells.join('|');
}

// The holiday table must be built for the year before MonthSheet::build reads it. The second
// option flag is always true here, so event codes are marked. The markers test shows that false
// switches marking off. The default today lies in May 2026, which makes May 2026 the "current
// month" for the titles test.
MonthSheet sheet(int month, int year, bool extended, const HolidayTable::Options& opts = {},
                 const MonthSheet::EventCodeFn& events = {}, bool eventsOnTop = false,
                 const QDate& today = QDate(2026, 5, 12)) {
    HolidayTable t;
    t.build(year, opts);
    return MonthSheet::build(month, year, {extended, true, eventsOnTop}, t, events, today);
}

// Describes one row to write into Event_Tabelle. background and text go to Farbe and S_Farbe, and
// multi goes to both multi and multistartende.
struct EventRow {
    QDate date;
    const char* code;
    int background, text;
    bool multi;
};

// Only the date, the short code, the two colours and the multi flag vary. The other columns get
// constants, and the one :multi placeholder is bound once and used for both columns.
void insertEvent(Book& b, const EventRow& e) {
    FixtureWrites fixture(b);
    Query q(
        b, "insert into Event_Tabelle (Termin, Event, Event_kurz, Tag, Monat, Jahr, Farbe, S_Farbe, "
           "Eventnr, multi, multistartende) values (:Termin, 'x', :Event_kurz, 1, 1, 1, :Farbe, :S_Farbe, 1, "
           ":multi, :multi)");
    q.bind("Termin", e.date);
    q.bind("Event_kurz", QString::fromLatin1(e.code));
    q.bind("Farbe", e.background);
    q.bind("S_Farbe", e.text);
    q.bind("multi", e.multi);
    q.exec();
}

} // namespace

// Only slots are declared; the class keeps no state of its own. QtTest runs each slot, once per
// row of its `_data` partner.
class TestMonthSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isoWeek_data();
    void isoWeek();
    void grid_data();
    void grid();
    void titles();
    void workingDays_data();
    void workingDays();
    void markers_data();
    void markers();
    void colours_data();
    void colours();
    void eventsFromBook();
};

void TestMonthSheet::isoWeek_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");
    // Week 1 is the week that holds the year's first Thursday. 01.01.2026 is a Thursday, so Monday
    // 29.12.2025 already belongs to week 1 of 2026, and 2026 has 53 weeks. For the same reason
    // Friday 01.01.2027 and Sunday 03.01.2027 still fall in week 53 of 2026.
    QTest::newRow("29.12.2025 Monday of week 1") << QDate(2025, 12, 29) << 1;
    QTest::newRow("28.12.2025 Sunday") << QDate(2025, 12, 28) << 52;
    QTest::newRow("01.01.2027 Friday") << QDate(2027, 1, 1) << 53;
    QTest::newRow("03.01.2027 Sunday") << QDate(2027, 1, 3) << 53;
    QTest::newRow("04.01.2027 Monday") << QDate(2027, 1, 4) << 1;
    QTest::newRow("01.01.2023 Sunday") << QDate(2023, 1, 1) << 52;
    // 01.01.2025 is a Wednesday, so week 1 of 2025 begins on Monday 30.12.2024.
    QTest::newRow("31.12.2024 Tuesday") << QDate(2024, 12, 31) << 1;
    QTest::newRow("28.12.2026 Monday") << QDate(2026, 12, 28) << 53;
}

void TestMonthSheet::isoWeek() {
    QFETCH(QDate, date);
    QFETCH(int, week);
    // The global qualifier is needed because the slot named isoWeek would otherwise hide the free
    // function.
    QCOMPARE(::isoWeek(date), week);
}

// Row 0 is the header row. In extended mode the leading and trailing cells show days of the
// neighbouring months, and those days never get a "-F" suffix. In simple mode those cells are
// empty and there is no working-day text.
void TestMonthSheet::grid_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QStringList>("rows");
    // Worked example for May 2026: it starts on a Friday and has 31 days, which is four full weeks
    // plus Fri, Sat and Sun, giving 21 weekdays. Removing 1, 14 and 25 May leaves 18 working days
    // and FT = 3. Dec 2025 starts on a Monday and has 23 weekdays; with 25 and 26 December
    // removed, 21 remain.
    QTest::addColumn<QString>("workdays");

    // Common February beginning on Monday: four full rows, then March.
    QTest::newRow("Feb 2027 extended")
        << 2 << 2027 << true
        << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So", "5|1|2|3|4|5|6|7",        "6|8|9|10|11|12|13|14",
                       "7|15|16|17|18|19|20|21",  "8|22|23|24|25|26|27|28", "9|1|2|3|4|5|6|7",
                       "10|8|9|10|11|12|13|14"}
        << "Arbtg.= 20 / FT = 0";
    // February 2027 fills rows 1–4 exactly. In simple mode the two spare rows are blank, including
    // the week-number column.
    QTest::newRow("Feb 2027 simple") << 2 << 2027 << false
                                     << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So",
                                                    "5|1|2|3|4|5|6|7",
                                                    "6|8|9|10|11|12|13|14",
                                                    "7|15|16|17|18|19|20|21",
                                                    "8|22|23|24|25|26|27|28",
                                                    "|||||||",
                                                    "|||||||"}
                                     << QString();
    // January starting in week 53 of the year before.
    QTest::newRow("Jan 2027 extended")
        << 1 << 2027 << true
        << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So", "53|28|29|30|31|1-F|2|3", "1|4|5|6|7|8|9|10",
                       "2|11|12|13|14|15|16|17",  "3|18|19|20|21|22|23|24", "4|25|26|27|28|29|30|31",
                       "5|1|2|3|4|5|6|7"}
        << "Arbtg.= 20 / FT = 1";
    // In simple mode a partial first row keeps its week number (53) and only the days of the month
    // itself. January 2027 has 21 weekdays, and New Year's Day on a Friday takes one of them,
    // giving 20.
    QTest::newRow("Jan 2027 simple") << 1 << 2027 << false << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So",
                                                                          "53|||||1-F|2|3",
                                                                          "1|4|5|6|7|8|9|10",
                                                                          "2|11|12|13|14|15|16|17",
                                                                          "3|18|19|20|21|22|23|24",
                                                                          "4|25|26|27|28|29|30|31",
                                                                          "|||||||"}
                                     << QString();
    // December whose last row belongs to week 1 of the next year.
    QTest::newRow("Dec 2025 extended") << 12 << 2025 << true << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So",
                                                                            "49|1|2|3|4|5|6|7",
                                                                            "50|8|9|10|11|12|13|14",
                                                                            "51|15|16|17|18|19|20|21",
                                                                            "52|22|23|24|25-F|26-F|27|28",
                                                                            "1|29|30|31|1|2|3|4",
                                                                            "2|5|6|7|8|9|10|11"}
                                       << "Arbtg.= 21 / FT = 2";
    // May 2026: Friday the 1st, Himmelfahrt and Pfingstmontag, a sixth row.
    QTest::newRow("May 2026 extended")
        << 5 << 2026 << true
        << QStringList{"KW|Mo|Di|Mi|Do|Fr|Sa|So",   "18|27|28|29|30|1-F|2|3",  "19|4|5|6|7|8|9|10",
                       "20|11|12|13|14-F|15|16|17", "21|18|19|20|21|22|23|24", "22|25-F|26|27|28|29|30|31",
                       "23|1|2|3|4|5|6|7"}
        << "Arbtg.= 18 / FT = 3";
}

void TestMonthSheet::grid() {
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, extended);
    QFETCH(QStringList, rows);
    QFETCH(QString, workdays);
    // Default holiday options and no event function, so only holiday markers can appear in the
    // cells.
    const MonthSheet b = sheet(month, year, extended);
    QStringList got;
    // Rows must equal the seven expected strings: the header plus six week rows.
    for (int z = 0; z < MonthSheet::Rows; ++z)
        got << row(b, z);
    QCOMPARE(got, rows);
    // An empty expected string covers simple mode, where no working-day text is produced.
    QCOMPARE(b.workingDaysText(), workdays);
}

// The sheet for the month of the default today (May 2026) is titled "aktueller Monat". Any other
// month is titled with its German name and the year. May 2027 is the same month in another year,
// so the year takes part in the match.
void TestMonthSheet::titles() {
    QCOMPARE(sheet(5, 2026, true).title(), QStringLiteral("Kalender:   aktueller Monat"));
    QCOMPARE(sheet(3, 2026, true).title(), QStringLiteral("Kalender:   März  2026"));
    QCOMPARE(sheet(5, 2027, false).title(), QStringLiteral("Kalender:   Mai  2027"));
}

// allOptions switches all three HolidayTable options at once. workdays counts weekdays minus
// holidays that fall on weekdays, while holidays counts every holiday in the month, whatever day
// it falls on.
void TestMonthSheet::workingDays_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("allOptions");
    QTest::addColumn<int>("workdays");
    QTest::addColumn<int>("holidays");
    // 21 weekdays, Pfingstmontag on a Monday.
    QTest::newRow("June 2025") << 6 << 2025 << false << 20 << 1;
    // Tag der Arbeit on a Saturday counts as holiday but costs no working day.
    QTest::newRow("May 2027") << 5 << 2027 << false << 19 << 3;
    // December 2026 has 23 weekdays. 25 December is a Friday and costs one of them; 26 December is
    // a Saturday and costs none, giving 22 working days and 2 holidays.
    QTest::newRow("Dec 2026") << 12 << 2026 << false << 22 << 2;
    // Wednesday 18.11.2026 appears only with the options on. It turns 21 weekdays into 20 working
    // days and 1 holiday.
    QTest::newRow("Nov 2026 with Buss- und Bettag") << 11 << 2026 << true << 20 << 1;
    QTest::newRow("Nov 2026 without") << 11 << 2026 << false << 21 << 0;
    // The row name states that both optional holidays fall on a weekend, so all 22 weekdays of
    // October stay working days.
    QTest::newRow("Oct 2026 all on, both on weekend") << 10 << 2026 << true << 22 << 2;
}

void TestMonthSheet::workingDays() {
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, allOptions);
    QFETCH(int, workdays);
    QFETCH(int, holidays);
    HolidayTable t;
    t.build(year, {allOptions, allOptions, allOptions});
    // The argument order here is year then month, the reverse of MonthSheet::build.
    const WorkingDays a = workingDaysInMonth(year, month, t);
    QCOMPARE(a.workingDays, workdays);
    QCOMPARE(a.holidays, holidays);
}

// code is the event suffix returned for 12 and 14 May 2026. With eventsOnTop false the holiday
// mark wins on the 14th; with it true the event mark wins. A one-character code or an empty code
// marks nothing, even on the plain 12th.
void TestMonthSheet::markers_data() {
    QTest::addColumn<bool>("eventsOnTop");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("holidayCell");
    QTest::addColumn<QString>("plainCell");
    QTest::newRow("F > E") << false << "-A"
                           << "14-F"
                           << "12-A";
    QTest::newRow("E > F") << true << "-A"
                           << "14-A"
                           << "12-A";
    QTest::newRow("code too short") << true << "A"
                                    << "14-F"
                                    << "12";
    QTest::newRow("no event") << true << ""
                              << "14-F"
                              << "12";
}

void TestMonthSheet::markers() {
    QFETCH(bool, eventsOnTop);
    QFETCH(QString, code);
    QFETCH(QString, holidayCell);
    QFETCH(QString, plainCell);
    // code is captured by value, so each data row's lambda returns that row's code only for the
    // two dates.
    const auto events = [code](const QDate& d) {
        return d == QDate(2026, 5, 14) || d == QDate(2026, 5, 12) ? code : QString();
    };
    const MonthSheet b = sheet(5, 2026, true, {}, events, eventsOnTop);
    // Row 3 is week 20 (11–17 May). Column 0 is the week number and columns 1–7 are Monday to
    // Sunday, so (3, 4) is Thursday the 14th.
    QCOMPARE(b.cell(3, 4).text, holidayCell); // Thursday 14.05.2026, Himmelfahrt
    QCOMPARE(b.cell(3, 2).text, plainCell);   // Tuesday 12.05.2026
    // Days of the neighbouring months never carry a marker.
    QCOMPARE(b.cell(6, 1).text, QStringLiteral("1"));

    // With the event switch off nothing but holidays is marked.
    HolidayTable t;
    // Default options still give Himmelfahrt. An invalid QDate for today does not affect markers.
    t.build(2026, {});
    // The second flag is false here, so the event function is passed but its codes are not shown.
    const MonthSheet off = MonthSheet::build(5, 2026, {true, false, eventsOnTop}, t, events, QDate());
    QCOMPARE(off.cell(3, 4).text, QStringLiteral("14-F"));
    QCOMPARE(off.cell(3, 2).text, QStringLiteral("12"));
}

// expected names a key of the pairs table in colours(). The rows show an order of precedence:
// today beats holiday and event, the holiday-versus-event choice follows eventsOnTop, and
// neighbouring-month days get the calendar background.
void TestMonthSheet::colours_data() {
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("eventsOnTop");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected"); // name of the settings pair

    const QDate today(2026, 5, 12);
    // May 2026: row 1 = 27.04.-03.05., row 3 = 11.-17.05. (week 20), row 6 = 01.-07.06.
    QTest::newRow("KW header") << true << false << today << 0 << 0 << "aktiv";
    QTest::newRow("week of today") << true << false << today << 3 << 0 << "kw";
    QTest::newRow("other week") << true << false << today << 2 << 0 << "aktiv";
    // The week column is matched by week number alone. 18.05.2027 lies in week 20 of 2027, so row
    // 3 of May 2026 still gets the kw colours.
    QTest::newRow("week 20 of another year") << true << false << QDate(2027, 5, 18) << 3 << 0 << "kw";
    QTest::newRow("header Mo") << true << false << today << 0 << 1 << "wochentagbeschriftung";
    QTest::newRow("header So") << true << false << today << 0 << 7 << "sabeschriftung";
    QTest::newRow("previous month") << true << false << today << 1 << 1 << "kalenderhintergrund";
    QTest::newRow("following month") << true << false << today << 6 << 6 << "kalenderhintergrund";
    // In simple mode an out-of-month cell gets the background colour with text 0.
    QTest::newRow("simple mode empty") << false << false << today << 1 << 1 << "leer";
    QTest::newRow("ordinary Monday") << true << false << today << 3 << 1 << "wo";
    QTest::newRow("ordinary Saturday") << true << false << today << 3 << 6 << "sa";
    QTest::newRow("ordinary Sunday") << true << false << today << 3 << 7 << "so";
    QTest::newRow("today") << true << false << today << 3 << 2 << "heute";
    QTest::newRow("holiday") << true << false << today << 3 << 4 << "feier";
    // The 14th is both a holiday and today, and the today colours win.
    QTest::newRow("holiday that is today") << true << false << QDate(2026, 5, 14) << 3 << 4 << "heute";
    QTest::newRow("event") << true << false << today << 3 << 3 << "event";
    QTest::newRow("event that is today") << true << false << QDate(2026, 5, 13) << 3 << 3 << "heute";
    QTest::newRow("holiday with event, E > F") << true << true << today << 3 << 4 << "event";
    QTest::newRow("holiday with event, F > E") << true << false << today << 3 << 4 << "feier";
    // 28.04.2026 is today and appears in row 1, column 2 as a day of the previous month. It still
    // gets the background pair, not the today pair.
    QTest::newRow("same day number last month")
        << true << false << QDate(2026, 4, 28) << 1 << 2 << "kalenderhintergrund";
}

void TestMonthSheet::colours() {
    QFETCH(bool, extended);
    QFETCH(bool, eventsOnTop);
    QFETCH(QDate, today);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    // Distinct values so that every pair is told apart.
    Settings s;
    // Values 101–119 are all different, so any swapped field shows up as a mismatch. The sa and so
    // pairs share weekendTextColour, 113, as their text colour.
    s.highlightColour = 101, s.activeTextColour = 102, s.weekNumberColour = 103, s.weekNumberTextColour = 104;
    s.weekdayHeaderColour = 105, s.weekdayHeaderTextColour = 106;
    s.weekendHeaderColour = 107, s.weekendHeaderTextColour = 108, s.weekdayColour = 109, s.weekdayTextColour = 110;
    s.saturdayColour = 111, s.sundayColour = 112, s.weekendTextColour = 113, s.todayColour = 114, s.todayTextColour = 115;
    s.holidayColour = 116, s.holidayTextColour = 117, s.calendarBackgroundColour = 118, s.calendarBackgroundTextColour = 119;
    const QHash<QString, QPair<int, int>> pairs = {
        {"aktiv", {101, 102}},
        {"kw", {103, 104}},
        {"wochentagbeschriftung", {105, 106}},
        {"sabeschriftung", {107, 108}},
        {"wo", {109, 110}},
        {"sa", {111, 113}},
        {"so", {112, 113}},
        {"heute", {114, 115}},
        {"feier", {116, 117}},
        {"kalenderhintergrund", {118, 119}},
        {"leer", {118, 0}},
        {"event", {200, 201}},
    };

    // 13 and 14 May carry "-K". The event colours 200/201 come from the eventColours callback, not
    // from Settings.
    const auto events = [](const QDate& d) {
        return d == QDate(2026, 5, 13) || d == QDate(2026, 5, 14) ? QStringLiteral("-K") : QString();
    };
    const auto eventColours = [](const QDate&) { return EventColours{200, 201}; };
    const MonthSheet b = sheet(5, 2026, extended, {}, events, eventsOnTop, today);
    // colours is given today on its own, separately from the today the sheet was built with, so
    // both must agree for the rows above.
    const auto f = b.colours(row, column, s, today, eventColours);
    QCOMPARE(qMakePair(f.background, f.text), pairs.value(expected));
}

// Starts from an empty book with the schema created. With no rows for the day, the code is empty
// and both colours come back as 1.
void TestMonthSheet::eventsFromBook() {
    TestHome home;
    const QString path = home.file("Kasse.mdb");
    QVERIFY(Book::createEmpty(path));
    Book book;
    QVERIFY(book.open(path));
    BookSchema::create(book, true, settingsPasswords());

    const QDate day(2026, 5, 20);
    QCOMPARE(eventCodeOn(book, day), QString());
    QCOMPARE(eventColoursOn(book, day).background, 1);
    QCOMPARE(eventColoursOn(book, day).textColour, 1);
    QVERIFY(!hasEventsFromMonth(book, 2026, 5));

    // One multi-day row: it is the day's event.
    insertEvent(book, {day, "-M", 10, 11, true});
    // A single multi-day row becomes the day's event, and its colours are returned.
    QCOMPARE(eventCodeOn(book, day), QStringLiteral("-M"));
    QCOMPARE(eventColoursOn(book, day).background, 10);
    // Two multi-day rows: the first one.
    insertEvent(book, {day, "-N", 12, 13, true});
    // The second multi-day row is inserted later, so the first one ("-M") stays the day's event.
    QCOMPARE(eventCodeOn(book, day), QStringLiteral("-M"));
    // A single-day event wins over the days of multi-day events.
    insertEvent(book, {day, "-S", 14, 15, false});
    // A single-day row takes precedence over both multi-day rows, and the colours follow the row
    // that was chosen.
    QCOMPARE(eventCodeOn(book, day), QStringLiteral("-S"));
    const EventColours f = eventColoursOn(book, day);
    QCOMPARE(f.background, 14);
    QCOMPARE(f.textColour, 15);
    // Only rows whose date equals the day count; the 21st has none.
    QCOMPARE(eventCodeOn(book, day.addDays(1)), QString());

    // The month's list runs from the 1st on, without an upper bound.
    QVERIFY(hasEventsFromMonth(book, 2026, 5));
    // Any event on or after the 1st of the given month counts, so January 2025 sees the May 2026
    // row but June 2026 does not.
    QVERIFY(hasEventsFromMonth(book, 2025, 1));
    QVERIFY(!hasEventsFromMonth(book, 2026, 6));

    // The sheet reads the codes through the same function.
    HolidayTable t;
    t.build(2026, {});
    const auto b = MonthSheet::build(
        5, 2026, {true, true, false}, t, [&book](const QDate& d) { return eventCodeOn(book, d); }, day);
    // Row 4 is 18–24 May, and column 3 is Wednesday the 20th, which carries the single-day code.
    QCOMPARE(b.cell(4, 3).text, QStringLiteral("20-S"));
}

// QtTest main without a GUI application. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestMonthSheet)
#include "test_monthsheet.moc"
