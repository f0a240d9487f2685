/*
 * Tests the calendar's event store against a fresh book. Each test saves events through
 * Events::save and then checks the rows that result, the day markers, the timers and the change
 * notifications. The helpers in the anonymous namespace build single-day, range and reminder
 * events. saved() aborts the run when a save fails, so any number it returns belongs to a stored
 * event. init() opens a new book in a temporary home and registers a listener that gathers every
 * non-journal change kind into m_changes. Tests clear m_changes before the step whose
 * notifications they check.
 */
#include "calendar/eventmarks.h"
#include "calendar/events.h"
#include "calendar/holidays.h"
#include "calendar/monthsheet.h"
#include "calendar/timers.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

namespace {

Events::Event single(const QDate& day, const QString& text) {
    Events::Event e = Events::newEvent(day);
    e.text = text;
    return e;
}

// Sets both last and multi, because the tests expect a range to come back as one row per day from
// first to last.
Events::Event range(const QDate& first, const QDate& last, const QString& text) {
    Events::Event e = Events::newEvent(first);
    e.last = last;
    e.multi = true;
    e.text = text;
    return e;
}

Events::Event withReminder(Events::Event e, int lead) {
    e.reminder = true;
    e.leadDays = lead;
    return e;
}

// Returns the event number from Events::save. With replacing left at 0 a new event is stored; the
// change tests pass the old number to replace that event, and afterwards still find one event.
qint64 saved(Book& book, const Events::Event& e, qint64 replacing = 0) {
    QString error;
    const auto nr = Events::save(book, e, replacing, &error);
    if (!nr)
        qFatal("not saved: %s", qPrintable(error));
    return *nr;
}

// The table name is pasted into the SQL, so only fixed table names are passed in.
int count(Book& book, const QString& table) {
    return int(Query::scalar(book, "select count(*) from " + table).toLongLong());
}

// The reasons of all timers, in order of their numbers.
QStringList timerReasons(Book& book) {
    QStringList out;
    Query q(book, "select Grund from Timertabelle order by Nr");
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << q.text("Grund");
    return out;
}

// The tests add 1 or 2 to this smallest row ID to reach the second or third day of a range. That
// works only if a range's rows get consecutive IDs in date order.
qint64 firstRowId(Book& book, qint64 eventNr) {
    return Query::scalar(book, "select min(ID) from Event_Tabelle where Eventnr = :n", {{"n", eventNr}})
        .toLongLong();
}

} // namespace

class TestEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void threeDaysInMarksAndList();
    void rangeRows_data();
    void rangeRows();
    void refused_data();
    void refused();
    void singleDayLosesMarker();
    void monthListAndPosition_data();
    void monthListAndPosition();
    void longTextSurvivesChange();
    void longReasonFitsInOneTransaction();
    void writeFailureLeavesBookUnchanged();
    void changeLoadsTheRow();
    void deleteRemovesExactlyItsTimer();
    void sameTextOnTwoDaysKeepsOwnTimers();
    void favourites();
    void texts();

private:
    // A temporary home that holds the book file; a new one is made for every test.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<Book> m_book;
    // The change kinds gathered by the listener since the last reset, with the journal's kind
    // masked out.
    BookChanges m_changes;
};

void TestEvents::init() {
    m_home = std::make_unique<TestHome>();
    m_book = std::make_unique<Book>();
    openNewBook(*m_book, m_home->file("t.mdb"), false);
    // Starts each test with no recorded changes, because opening the new book may already have
    // reported some.
    m_changes = {};
    // The journal's own note comes with every write; these tests look at the others.
    m_book->setChangeListener([this](BookChanges what, const QList<qint64>&, bool) {
        m_changes |= what & ~BookChanges(BookChange::Journal);
    });
}

void TestEvents::cleanup() {
    // The book is reset before the home that holds its file.
    m_book.reset();
    m_home.reset();
}

// A range over the month end, 30 March to 1 April, gives three rows that share one event number.
// Only the first and last rows carry the "Start >>  " or "Ende >>  " prefix and startOrEnd. Only
// the first row carries the favourite flag.
void TestEvents::threeDaysInMarksAndList() {
    Book& b = *m_book;
    Events::Event e = range(QDate(2026, 3, 30), QDate(2026, 4, 1), "Urlaub");
    e.code = "-U";
    e.background = 0x00FF80;
    e.textColour = 0;
    e.favourite = true;
    saved(b, e);
    // Exactly the Events kind is reported; there is no Timers kind because this event has no
    // reminder.
    QCOMPARE(m_changes, BookChanges(BookChange::Events));

    const QList<Events::Row> rows = Events::all(b, false);
    QCOMPARE(rows.size(), 3);
    const QStringList texts{"Start >>  Urlaub", "Urlaub", "Ende >>  Urlaub"};
    const QList<bool> startOrEnd{true, false, true};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].date, QDate(2026, 3, 30).addDays(i));
        QCOMPARE(rows[i].text, texts[i]);
        QVERIFY(rows[i].multi);
        QCOMPARE(rows[i].startOrEnd, startOrEnd[i]);
        QCOMPARE(rows[i].favourite, i == 0);
        QCOMPARE(rows[i].eventNr, rows[0].eventNr);
    }
    // With the flag set, two of the three rows are listed.
    QCOMPARE(Events::all(b, true).size(), 2);
    QCOMPARE(Events::inRange(b, QDate(2026, 3, 31), QDate(2026, 3, 31), false).size(), 1);

    // Every day of the range carries the marker, the days around it none.
    for (int i = 0; i < 3; ++i) {
        const QDate d = QDate(2026, 3, 30).addDays(i);
        QCOMPARE(eventCodeOn(b, d), QString("-U"));
        QCOMPARE(eventColoursOn(b, d).background, 0x00FF80);
    }
    QCOMPARE(eventCodeOn(b, QDate(2026, 3, 29)), QString());
    QCOMPARE(eventCodeOn(b, QDate(2026, 4, 2)), QString());
    // The result has one entry per marked day in the window, so a two-month window still yields
    // just the three range days.
    const auto marks = eventMarks(b, QDate(2026, 3, 1), QDate(2026, 4, 30));
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks.value(QDate(2026, 4, 1)).code, QString("-U"));
    QCOMPARE(marks.value(QDate(2026, 4, 1)).colours.textColour, 0);

    // A single-day event on the middle day wins the marker there.
    Events::Event one = single(QDate(2026, 3, 31), "Zahnarzt");
    one.code = "-Z";
    saved(b, one);
    QCOMPARE(eventCodeOn(b, QDate(2026, 3, 31)), QString("-Z"));
    QCOMPARE(eventMarks(b, QDate(2026, 3, 31), QDate(2026, 3, 31)).value(QDate(2026, 3, 31)).code,
             QString("-Z"));

    // The sheet for March 2026 gets the events' codes through the lambda. A cell's text joins the
    // day number and the code, for example "31-Z". The result holds only the 30th and 31st of
    // March, although 1 April is also marked.
    HolidayTable holidays;
    holidays.build(2026, HolidayTable::Options{});
    const auto sheet = MonthSheet::build(
        3, 2026, {false, true, false}, holidays, [&](const QDate& d) { return eventCodeOn(b, d); },
        QDate(2026, 5, 12));
    QStringList marked;
    for (int z = 1; z < MonthSheet::Rows; ++z)
        for (int s = 1; s < MonthSheet::Columns; ++s)
            if (sheet.cell(z, s).mark == CalendarCell::Mark::Event)
                marked << sheet.cell(z, s).text;
    QCOMPARE(marked, QStringList({"30-U", "31-Z"}));
}

void TestEvents::rangeRows_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("rows");
    // Worked counts for these rows: 12 days of January, plus 28 or 29 of February, plus 10 of
    // March gives 50 or 51. From 28 December to 3 January is 4 plus 3, which is 7. 1 May to 29
    // June is 31 plus 29, which is 60, the longest range allowed.
    QTest::newRow("20.01.-10.03. common year") << QDate(2026, 1, 20) << QDate(2026, 3, 10) << 50;
    QTest::newRow("20.01.-10.03. leap year") << QDate(2028, 1, 20) << QDate(2028, 3, 10) << 51;
    QTest::newRow("over the year end") << QDate(2026, 12, 28) << QDate(2027, 1, 3) << 7;
    QTest::newRow("60 days") << QDate(2026, 5, 1) << QDate(2026, 6, 29) << 60;
    QTest::newRow("one day") << QDate(2026, 5, 1) << QDate(2026, 5, 1) << 1;
}

void TestEvents::rangeRows() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, rows);
    saved(*m_book, range(first, last, "Reise"));
    const QList<Events::Row> all = Events::all(*m_book, false);
    QCOMPARE(all.size(), rows);
    QDate expected = first;
    for (const Events::Row& r : all) {
        QCOMPARE(r.date, expected);
        QVERIFY(r.multi);
        expected = expected.addDays(1);
    }
    // A one-day range has a single row, and it gets the end prefix rather than the start prefix.
    QCOMPARE(all.first().text, rows == 1 ? QString("Ende >>  Reise") : QString("Start >>  Reise"));
    QCOMPARE(all.last().text, QString("Ende >>  Reise"));
    QVERIFY(all.first().startOrEnd && all.last().startOrEnd);
    // Every stored row must have Jahr, Monat and Tag columns that agree with its Termin date, even
    // across the year end.
    Query ymd(*m_book, "select * from Event_Tabelle order by Termin");
    ymd.open();
    for (ymd.first(); !ymd.eof(); ymd.next()) {
        const QDate d = ymd.date("Termin");
        QCOMPARE(QDate(int(ymd.integer("Jahr")), int(ymd.integer("Monat")), int(ymd.integer("Tag"))), d);
    }
}

void TestEvents::refused_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QString>("message");
    // Each row breaks one limit. d plus 60 days covers 61 days inclusive. A range's text limit is
    // 245, which is 255 minus the 10 characters of "Start >>  ". A lead over 10 days is refused.
    // "-F" is refused as a marker, and texts() checks that it is missing from shortCodes.
    const QDate d(2026, 5, 1);
    QTest::newRow("61 days") << d << d.addDays(60) << true << "-A" << 5 << 0
                             << "Der Zeitraum ist zu lang (max. 60 Tage).";
    QTest::newRow("end before start")
        << d << d.addDays(-1) << true << "-A" << 5 << 0 << "Das Ende des Zeitraums liegt vor seinem Beginn.";
    QTest::newRow("no date") << QDate() << QDate() << false << "-A" << 5 << 0
                             << "Bitte ein gültiges Datum wählen.";
    QTest::newRow("holiday code") << d << d << false << "-F" << 5 << 0
                                  << "Bitte eine Markierung (\"-A\" bis \"-Z\") wählen.";
    QTest::newRow("256 characters")
        << d << d << false << "-A" << 256 << 0
        << "Der Text eines Events darf höchstens 255 Zeichen lang sein (er hat 256).";
    QTest::newRow("246 characters on a range")
        << d << d.addDays(1) << true << "-A" << 246 << 0
        << "Der Text eines mehrtägigen Events darf höchstens 245 Zeichen lang sein (er hat 246).";
    QTest::newRow("lead 11") << d << d << false << "-A" << 5 << 11
                             << "Der Vorlauf muss zwischen 0 und 10 Tagen liegen.";
}

void TestEvents::refused() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, multi);
    QFETCH(QString, code);
    QFETCH(int, textLength);
    QFETCH(int, lead);
    QFETCH(QString, message);
    Events::Event e = Events::newEvent(first);
    e.last = last;
    e.multi = multi;
    e.code = code;
    // A non-ASCII letter makes the expected messages count characters: 256 'ä' are 256 characters
    // but 512 bytes in UTF-8.
    e.text = QString(textLength, QChar(u'ä'));
    // The reminder is switched on so that the lead days take part in the check.
    e.reminder = true;
    e.leadDays = lead;
    QString error;
    QVERIFY(!Events::save(*m_book, e, 0, &error));
    QCOMPARE(error, message);
    // A refused save writes no event rows and no timers, and reports no change.
    QCOMPARE(count(*m_book, "Event_Tabelle"), 0);
    QCOMPARE(count(*m_book, "Timertabelle"), 0);
    QCOMPARE(m_changes, BookChanges());
}

// Surrounding spaces and a typed "Ende >>" prefix are stripped from a single day's text. The row
// still reports startOrEnd.
void TestEvents::singleDayLosesMarker() {
    saved(*m_book, single(QDate(2026, 5, 2), "  Ende >>   Abgabe  "));
    const auto rows = Events::all(*m_book, true);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text, QString("Abgabe"));
    QVERIFY(!rows[0].multi);
    QVERIFY(rows[0].startOrEnd);
}

void TestEvents::monthListAndPosition_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("row");
    // currentRow picks the last row dated on or before today, or 0 when today comes before every
    // row. Traced: 20 March gives "Mitte" (15 March) at index 1. 2 April gives index 2, and so
    // does any later day. An empty list gives -1.
    QTest::newRow("before all") << QDate(2026, 2, 1) << 0;
    QTest::newRow("on the first") << QDate(2026, 3, 1) << 0;
    QTest::newRow("between") << QDate(2026, 3, 20) << 1;
    QTest::newRow("on a later one") << QDate(2026, 4, 2) << 2;
    QTest::newRow("after all") << QDate(2027, 1, 1) << 2;
}

void TestEvents::monthListAndPosition() {
    QFETCH(QDate, today);
    QFETCH(int, row);
    Book& b = *m_book;
    saved(b, single(QDate(2026, 2, 28), "Februar"));
    saved(b, single(QDate(2026, 3, 1), "März"));
    saved(b, single(QDate(2026, 3, 15), "Mitte"));
    saved(b, single(QDate(2026, 4, 2), "April"));
    // The list for March leaves out 28 February but includes the April event.
    const auto march = Events::fromMonth(b, 2026, 3, true);
    QStringList texts;
    for (const auto& r : march)
        texts << r.text;
    QCOMPARE(texts, QStringList({"März", "Mitte", "April"}));
    QCOMPARE(Events::currentRow(march, today), row);
    QCOMPARE(Events::currentRow({}, today), -1);
}

void TestEvents::longTextSurvivesChange() {
    Book& b = *m_book;
    // 200 'Ü' plus 55 'x' makes 255 characters, the maximum for a single day, with mostly
    // non-ASCII content.
    const QString text = QString("Ü").repeated(200) + QString("x").repeated(55);
    QCOMPARE(text.size(), 255);
    const qint64 nr = saved(b, single(QDate(2026, 6, 1), text));

    auto loaded = Events::load(b, nr);
    QVERIFY(loaded);
    QCOMPARE(loaded->text, text);
    loaded->code = "-B";
    // Saving with nr as the number to replace keeps one event, with the new code and the text
    // intact.
    saved(b, *loaded, nr);
    const auto rows = Events::all(b, false);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text, text);
    QCOMPARE(rows[0].code, QString("-B"));

    // A range keeps its whole text too (within the room the marker leaves).
    const QString rangeText = QString("r").repeated(Events::maxTextLength(true));
    const qint64 multi = saved(b, range(QDate(2026, 7, 1), QDate(2026, 7, 3), rangeText));
    // Loading through the middle row's ID still returns the whole event, with its text free of any
    // prefix.
    const qint64 middle = firstRowId(b, multi) + 1;
    auto again = Events::load(b, multi, middle);
    QVERIFY(again);
    QCOMPARE(again->text, rangeText);
    saved(b, *again, multi);
    // The last row shows a single end prefix on the full text, so the re-save did not add a marker
    // to text that already had one.
    QCOMPARE(Events::all(b, true).last().text, "Ende >>  " + rangeText);
}

// The timer reason is "01.06.2026  >>>  " (17 characters) plus the 255-character text, 272 in all,
// cut to its first 250 characters.
void TestEvents::longReasonFitsInOneTransaction() {
    Book& b = *m_book;
    const QString text = QString("T").repeated(255);
    saved(b, withReminder(single(QDate(2026, 6, 1), text), 2));
    QCOMPARE(m_changes, BookChange::Events | BookChange::Timers);
    const auto timers = Timers::all(b);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0].reason.size(), 250);
    QCOMPARE(timers[0].reason, ("01.06.2026  >>>  " + text).left(250));
    QCOMPARE(timers[0].date, QDate(2026, 6, 1));
    QCOMPARE(timers[0].leadDays, 2);
    QVERIFY(timers[0].active);

    // Its event still finds it: deleting takes it along.
    QCOMPARE(Events::remove(b, Events::all(b, false).first().eventNr), 1);
    QCOMPARE(count(b, "Timertabelle"), 0);
}

// The replacement timer table keeps only 5 characters of Grund, so the reason for "neu" cannot be
// stored there.
void TestEvents::writeFailureLeavesBookUnchanged() {
    Book& b = *m_book;
    const qint64 nr = saved(b, withReminder(range(QDate(2026, 6, 1), QDate(2026, 6, 3), "alt"), 1));
    m_changes = {};
    // A timer table that cannot take the reminder: the event rows must not stay either.
    fixtureExec(b, "drop table Timertabelle");
    fixtureExec(
        b, "Create TABLE Timertabelle (Nr Counter PRIMARY KEY, Termin datetime,vorabwarnzeit long, aktiv "
           "yesno, Grund Text (5))");
    // The save that replaces nr throws DbError. The original three-day range must still be there
    // under the same number, and no change may be reported.
    QVERIFY_THROWS_EXCEPTION(DbError, Events::save(b, withReminder(single(QDate(2026, 6, 9), "neu"), 1), nr));
    const auto rows = Events::all(b, false);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].eventNr, nr);
    QCOMPARE(m_changes, BookChanges());
}

// The event is loaded through its third row, yet first, last and every option of the whole range
// come back. textColour was never set, so it comes back as the default.
void TestEvents::changeLoadsTheRow() {
    Book& b = *m_book;
    Events::Event e = withReminder(range(QDate(2026, 8, 10), QDate(2026, 8, 12), "Messe"), 4);
    e.favourite = true;
    e.code = "-M";
    e.background = 0x4080FF;
    const qint64 nr = saved(b, e);

    const auto loaded = Events::load(b, nr, firstRowId(b, nr) + 2);
    QVERIFY(loaded);
    QCOMPARE(loaded->first, QDate(2026, 8, 10));
    QCOMPARE(loaded->last, QDate(2026, 8, 12));
    QVERIFY(loaded->multi);
    QCOMPARE(loaded->text, QString("Messe"));
    QCOMPARE(loaded->code, QString("-M"));
    QCOMPARE(loaded->background, 0x4080FF);
    QCOMPARE(loaded->textColour, Events::DefaultTextColour);
    QVERIFY(loaded->reminder);
    QCOMPARE(loaded->leadDays, 4);
    QVERIFY(loaded->favourite);
    QCOMPARE(Events::dateLabel(*loaded), QString("10.08.2026  -  12.08.2026"));

    // Not a favourite: loading says so, whatever the dialog showed before.
    const qint64 plain = saved(b, single(QDate(2026, 8, 20), "Termin"));
    // A plain event loads with favourite off, and an unknown number such as 999 loads nothing.
    QVERIFY(!Events::load(b, plain)->favourite);
    QVERIFY(!Events::load(b, 999));

    // A range of one day comes back as a single day.
    const qint64 oneDay = saved(b, range(QDate(2026, 9, 1), QDate(2026, 9, 1), "Kurz"));
    const auto one = Events::load(b, oneDay);
    QVERIFY(!one->multi);
    QCOMPARE(one->text, QString("Kurz"));
    QCOMPARE(Events::dateLabel(*one), QString("01.09.2026"));
}

// An event's own timer is the one with the same day, the same lead and exactly the reason it would
// build. Neither the timer for the longer text "Arzt Nachsorge" nor the hand-made timer whose
// reason begins the same way may be removed with it.
void TestEvents::deleteRemovesExactlyItsTimer() {
    Book& b = *m_book;
    const QDate day(2026, 5, 20);
    const qint64 own = saved(b, withReminder(single(day, "Arzt"), 3));
    saved(b, withReminder(single(day, "Arzt Nachsorge"), 3)); // longer text, same day and lead
    // A hand-made timer that shares day, lead and the start of the reason.
    Timers::Timer hand = Timers::newTimer(day);
    hand.leadDays = 3;
    hand.reason = "20.05.2026  >>>  Arzt anrufen";
    QVERIFY(Timers::insert(b, hand));
    // An event with the same day and text but without a reminder owns no timer.
    const qint64 noReminder = saved(b, single(day, "Arzt"));

    m_changes = {};
    // Removing the event that has no reminder reports only Events, and leaves all three timers.
    QCOMPARE(Events::remove(b, noReminder), 1);
    QCOMPARE(m_changes, BookChanges(BookChange::Events));
    QCOMPARE(count(b, "Timertabelle"), 3);

    m_changes = {};
    QCOMPARE(Events::remove(b, own), 1);
    // Removing the owning event reports Timers as well and takes away only its own timer; the
    // other two stay in number order.
    QCOMPARE(m_changes, BookChange::Events | BookChange::Timers);
    QCOMPARE(timerReasons(b),
             QStringList({"20.05.2026  >>>  Arzt Nachsorge", "20.05.2026  >>>  Arzt anrufen"}));
    QCOMPARE(Events::all(b, false).size(), 1);
}

// Two events with the same text and lead but on different days must each keep to their own timer
// when they are changed or removed.
void TestEvents::sameTextOnTwoDaysKeepsOwnTimers() {
    Book& b = *m_book;
    const qint64 first = saved(b, withReminder(single(QDate(2026, 5, 4), "Zahnarzt"), 2));
    const qint64 second = saved(b, withReminder(single(QDate(2026, 5, 11), "Zahnarzt"), 2));
    QCOMPARE(count(b, "Timertabelle"), 2);

    // Changing the first replaces its own timer only.
    auto e = Events::load(b, first);
    e->first = e->last = QDate(2026, 5, 5);
    e->leadDays = 1;
    // Moving the first event to 5 May with lead 1 rebuilds only its timer. The reason now carries
    // the new date, and the 11 May timer is untouched.
    saved(b, *e, first);
    auto timers = Timers::all(b);
    QCOMPARE(timers.size(), 2);
    QCOMPARE(timers[0].reason, QString("05.05.2026  >>>  Zahnarzt"));
    QCOMPARE(timers[0].leadDays, 1);
    QCOMPARE(timers[1].reason, QString("11.05.2026  >>>  Zahnarzt"));

    // Changing without "Timer aktivieren" removes the old reminder and adds none.
    auto s = Events::load(b, second);
    s->reminder = false;
    saved(b, *s, second);
    timers = Timers::all(b);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0].date, QDate(2026, 5, 5));

    // A timer changed by hand (another date) is no longer the event's own.
    const qint64 third = saved(b, withReminder(single(QDate(2026, 6, 1), "Zahnarzt"), 0));
    Timers::Timer moved = Timers::all(b).last();
    moved.date = QDate(2026, 6, 2);
    QVERIFY(Timers::update(b, moved));
    Events::remove(b, third);
    QCOMPARE(count(b, "Timertabelle"), 2);
}

// Favourites come from both single and range events, and a plain event is not listed. The label
// gives the count, for example "(2)", only when there is one.
void TestEvents::favourites() {
    Book& b = *m_book;
    QCOMPARE(Events::favouritesLabel(0), QString("Meine Favoriten:"));
    Events::Event fav = single(QDate(2026, 5, 1), "Müll");
    fav.favourite = true;
    fav.code = "-M";
    fav.background = 0x8000FF;
    saved(b, fav);
    Events::Event rangeFav = range(QDate(2026, 5, 3), QDate(2026, 5, 4), "Besuch");
    rangeFav.favourite = true;
    saved(b, rangeFav);
    saved(b, single(QDate(2026, 5, 2), "kein Favorit"));

    const auto list = Events::favourites(b);
    QCOMPARE(list.size(), 2);
    QCOMPARE(Events::favouritesLabel(int(list.size())), QString("Meine Favoriten (2) :"));
    QCOMPARE(list[0].text, QString("Müll"));
    QCOMPARE(list[1].text, QString("Besuch"));
    const auto t = Events::favourite(b, list[0].id);
    QVERIFY(t);
    QCOMPARE(t->text, QString("Müll"));
    QCOMPARE(t->code, QString("-M"));
    QCOMPARE(t->background, 0x8000FF);

    m_changes = {};
    // Removing a favourite reports Events but deletes no event rows: 1 + 2 + 1 rows remain.
    Events::removeFavourite(b, list[0].id);
    QCOMPARE(m_changes, BookChanges(BookChange::Events));
    QCOMPARE(Events::favourites(b).size(), 1);
    QCOMPARE(Events::all(b, false).size(), 4);
    QVERIFY(!Events::favourite(b, 12345));
}

void TestEvents::texts() {
    Events::Row r;
    r.date = QDate(2026, 5, 3);
    QCOMPARE(Events::deleteQuestion(r),
             QString("Soll das Event vom:   \"03.05.2026\"  wirklich gelöscht werden? "));
    r.multi = true;
    QCOMPARE(Events::deleteQuestion(r),
             QString("Soll das Multi-Event mit Start am:   \"03.05.2026\"  wirklich gelöscht werden? "));
    QCOMPARE(Events::removeFavouriteQuestion("Müll"),
             QString("Soll der Favoriten-Eintrag  \"Müll\"  ,wirklich aus den Favoriten entfernt werden ?"));
    // 24 codes: the 26 letters from "-A" to "-Z", less "-F" and "-I".
    QCOMPARE(Events::shortCodes().size(), 24);
    QVERIFY(!Events::shortCodes().contains("-F") && !Events::shortCodes().contains("-I"));
}

QTEST_GUILESS_MAIN(TestEvents)
#include "test_events.moc"
