/*
 * Tests the holiday calculations: Easter Sunday across several centuries, the repentance day, the
 * per-year table of named holidays and the isHoliday lookups. HolidayTable::build takes a year and
 * a set of three options, whose middle flag turns on Buß- und Bettag. entries() lists only the
 * holidays included. slotEntries() keeps a fixed position for every holiday and leaves
 * switched-off ones empty. heading() counts the included entries. Options come either as literal
 * triples or, through optionsFrom, from the Settings singleton.
 */
#include "app/settings.h"
#include "calendar/holidays.h"
#include "testsupport.h"

#include <QtTest>

class TestHolidays : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void easter_data();
    void easter();
    void repentanceDay_data();
    void repentanceDay();
    void table_data();
    void table();
    void doubleFirstOfMay();
    void optionsFromSettings();
    void isHoliday_data();
    void isHoliday();
};

void TestHolidays::easter_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");
    // The cases include century years (1900, 2000, 2100, 2400), the earliest possible Easter date
    // of 22 March (1818, 2285) and the latest of 25 April (1943, 2038).
    const struct {
        int year, month, day;
    } cases[] = {
        {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5},  {2038, 4, 25}, {1900, 4, 15}, {2000, 4, 23},
        {2100, 3, 28}, {2400, 4, 16}, {1818, 3, 22}, {2285, 3, 22}, {1943, 4, 25}, {2008, 3, 23},
        {2011, 4, 24}, {2019, 4, 21}, {1954, 4, 18}, {1961, 4, 2},
    };
    for (const auto& c : cases)
        QTest::addRow("%d", c.year) << c.year << QDate(c.year, c.month, c.day);
}

void TestHolidays::easter() {
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    const QDate d = easterSunday(year);
    QCOMPARE(d, sunday);
    // The weekday is checked as well, so a wrong date that happened to match a case would still
    // have to be a Sunday.
    QCOMPARE(d.dayOfWeek(), int(Qt::Sunday));
}

void TestHolidays::repentanceDay_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("date");
    // 2023, 2028, 2034: 1 November is a Wednesday, the day is the 22nd, not the 15th.
    QTest::newRow("2023") << 2023 << "22.11.2023";
    QTest::newRow("2026") << 2026 << "18.11.2026";
    QTest::newRow("2028") << 2028 << "22.11.2028";
    QTest::newRow("2034") << 2034 << "22.11.2034";
    // The day is the Wednesday before 23 November, so it always falls between the 16th and the
    // 22nd; 2022 gives the earliest.
    QTest::newRow("2022 earliest") << 2022 << "16.11.2022";
    QTest::newRow("2024") << 2024 << "20.11.2024";
    QTest::newRow("2025") << 2025 << "19.11.2025";
    QTest::newRow("2027") << 2027 << "17.11.2027";
    QTest::newRow("2029") << 2029 << "21.11.2029";
}

void TestHolidays::repentanceDay() {
    QFETCH(int, year);
    QFETCH(QString, date);
    // holidayDateText gives the dd.MM.yyyy form, the same form that is parsed back at the end of
    // this test.
    QCOMPARE(holidayDateText(::repentanceDay(year)), date);

    HolidayTable t;
    t.build(year, {false, true, false});
    // Slot 9 always holds Buß- und Bettag; with the middle option on, it is filled and counts as a
    // holiday.
    QCOMPARE(t.slotEntries()[9].date, date);
    QCOMPARE(t.slotEntries()[9].name, QStringLiteral("Buß- und Bettag"));
    QVERIFY(t.isHoliday(QDate::fromString(date, "dd.MM.yyyy")));
}

void TestHolidays::table_data() {
    QTest::addColumn<bool>("allOn");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("header");
    QTest::newRow("all off") << false
                             << QStringList{"01.01.2026 Neujahr",
                                            "03.04.2026 Karfreitag",
                                            "06.04.2026 Ostermontag",
                                            "01.05.2026 Tag der Arbeit",
                                            "14.05.2026 Himmelfahrt",
                                            "25.05.2026 Pfingstmontag",
                                            "03.10.2026 Tag der deutschen Einheit",
                                            "25.12.2026 1.Weihnachtsfeiertag",
                                            "26.12.2026 2.Weihnachtsfeiertag"}
                             << "9 Feiertage  /  2026";
    QTest::newRow("all on") << true
                            << QStringList{"01.01.2026 Neujahr",
                                           "06.01.2026 Heilige 3 Könige",
                                           "03.04.2026 Karfreitag",
                                           "06.04.2026 Ostermontag",
                                           "01.05.2026 Tag der Arbeit",
                                           "14.05.2026 Himmelfahrt",
                                           "25.05.2026 Pfingstmontag",
                                           "03.10.2026 Tag der deutschen Einheit",
                                           "31.10.2026 Reformationstag",
                                           "18.11.2026 Buß- und Bettag",
                                           "25.12.2026 1.Weihnachtsfeiertag",
                                           "26.12.2026 2.Weihnachtsfeiertag"}
                            << "12 Feiertage  /  2026";
}

void TestHolidays::table() {
    QFETCH(bool, allOn);
    QFETCH(QStringList, rows);
    QFETCH(QString, header);
    HolidayTable t;
    // The same flag is passed for all three options, so the table either has the 9 fixed holidays
    // or adds Heilige 3 Könige, Reformationstag and Buß- und Bettag.
    t.build(2026, {allOn, allOn, allOn});
    QStringList got;
    for (const auto& e : t.entries())
        got << e.date + " " + e.name;
    QCOMPARE(got, rows);
    QCOMPARE(t.heading(), header);
    // Switched-off slots stay in place, empty.
    QCOMPARE(t.slotEntries()[1].isEmpty(), !allOn);
    QCOMPARE(t.slotEntries()[8].isEmpty(), !allOn);
    QCOMPARE(t.slotEntries()[9].isEmpty(), !allOn);
    QCOMPARE(t.slotEntries()[1].name.isEmpty(), !allOn);
}

// In 2008, Easter on 23 March plus 39 days puts Himmelfahrt on 1 May. Both holidays keep their own
// row on the same date, and the heading still counts 9.
void TestHolidays::doubleFirstOfMay() {
    HolidayTable t;
    t.build(2008, {});
    const auto rows = t.entries();
    QCOMPARE(rows.at(3).date, QStringLiteral("01.05.2008"));
    QCOMPARE(rows.at(3).name, QStringLiteral("Tag der Arbeit"));
    QCOMPARE(rows.at(4).date, QStringLiteral("01.05.2008"));
    QCOMPARE(rows.at(4).name, QStringLiteral("Himmelfahrt"));
    QCOMPARE(t.heading(), QStringLiteral("9 Feiertage  /  2008"));
}

// The test home gives settings in which Epiphany starts off. Switching it back off before the last
// build means the final 11 is the 9 fixed holidays plus Reformation and Repentance Day.
void TestHolidays::optionsFromSettings() {
    TestHome home;
    Settings& s = Settings::instance();
    HolidayTable t;
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    QVERIFY(!t.isHoliday(2026, 1, 6));
    s.holidayEpiphany = true;
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    QVERIFY(t.isHoliday(2026, 1, 6));
    s.holidayEpiphany = false;
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    QVERIFY(!t.isHoliday(2026, 1, 6));
    s.holidayReformationDay = true;
    s.holidayRepentanceDay = true;
    t.build(2026, HolidayTable::optionsFrom(Settings::instance()));
    QCOMPARE(t.entries().size(), 11);
}

void TestHolidays::isHoliday_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Christmas") << 2026 << 12 << 25 << true;
    QTest::newRow("Good Friday") << 2026 << 4 << 3 << true;
    // Easter and Whit Sunday are not in the table, so they are not holidays here.
    QTest::newRow("Easter Sunday not listed") << 2026 << 4 << 5 << false;
    QTest::newRow("Whit Sunday not listed") << 2026 << 5 << 24 << false;
    QTest::newRow("regional off") << 2026 << 10 << 31 << false;
    // The table covers only the year it was built for, so even fixed holidays in 2027 are not
    // found.
    QTest::newRow("Christmas next year") << 2027 << 12 << 25 << false;
    QTest::newRow("New Year next year") << 2027 << 1 << 1 << false;
    QTest::newRow("ordinary day") << 2026 << 3 << 11 << false;
}

void TestHolidays::isHoliday() {
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(bool, expected);
    HolidayTable t;
    t.build(2026, {});
    QCOMPARE(t.isHoliday(y, m, d), expected);
    QCOMPARE(t.isHoliday(QDate(y, m, d)), expected);
}

QTEST_GUILESS_MAIN(TestHolidays)
#include "test_holidays.moc"
