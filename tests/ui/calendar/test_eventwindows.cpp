/*
 * Qt Test suite that drives the event dialog, the events list and the calendar panel against a
 * freshly created book, with the clock fixed at 20 March 2026, 09:00. init builds a TestHome,
 * creates the book file, registers both panels in a PartContext and opens the file through its
 * session; cleanup undoes this in reverse and releases the clock. Dialogs opened with exec are
 * driven by a whenModal callback, which must be installed before the call that opens the dialog.
 * Results are read back from the list grid, the calendar cell texts, the Event_Tabelle and
 * Timertabelle tables, and the messages recorded by ScriptedMessages. Anonymous-namespace helpers
 * flatten menus, click calendar days, count table rows, list timer reasons and store events
 * directly through Events::save.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "calendar/events.h"
#include "calendar/timers.h"
#include "partcontext.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/common/calendargrid.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/eventdialog.h"
#include "ui/calendar/eventslist.h"
#include "ui/calendar/rangecalendar.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Flattens a menu into strings so a whole menu, including which entries are enabled, can be
// checked with one QCOMPARE. Separators become "-" and disabled actions get " (aus)" appended.
QStringList eventMenuTexts(QMenu& menu) {
    QStringList t;
    for (QAction* a : menu.actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (aus)"));
    return t;
}

// Returns the first action whose text matches exactly, or nullptr when none does.
QAction* menuEntry(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Takes the first QTableView child of the calendar, which the tests use as the day grid for key
// and mouse input.
QTableView* dayGrid(RangeCalendar* c) {
    return c->findChild<QTableView*>();
}

// Clicks a day of the page shown (days 8 to 22 appear only once on a page).
void clickDay(RangeCalendar* c, int day, Qt::KeyboardModifiers modifiers = {}) {
    QTableView* view = dayGrid(c);
    QAbstractItemModel* m = view->model();
    // Both loops start at 1, so row 0 and column 0 are never searched. The first cell whose text
    // equals the day number wins.
    for (int r = 1; r < m->rowCount(); ++r)
        for (int col = 1; col < m->columnCount(); ++col)
            if (m->index(r, col).data().toString() == QString::number(day)) {
                const QRect cell = view->visualRect(m->index(r, col));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
                return;
            }
    // QFAIL only returns from this void helper. The failure is recorded, but the calling test goes
    // on.
    QFAIL("day not on the page");
}

int count(Book& b, const QString& table) {
    // The table name is pasted into the SQL as given. The single scalar result is read with toInt.
    return Query::scalar(b, "select count(*) from " + table).toInt();
}

QStringList reasons(Book& b) {
    QStringList out;
    // Keeps the order that Timers::all returns, so the tests compare whole lists in order.
    for (const Timers::Timer& t : Timers::all(b))
        out << t.reason;
    return out;
}

// Stores an event without the dialog. multi follows from whether the two dates differ, so a
// one-day event is never flagged as a range.
qint64 addEvent(Book& b, const QDate& first, const QDate& last, const QString& text, bool reminder = false,
                int lead = 0, bool favourite = false) {
    Events::Event e = Events::newEvent(first);
    e.last = last;
    e.multi = first != last;
    e.text = text;
    e.reminder = reminder;
    e.leadDays = lead;
    e.favourite = favourite;
    QString error;
    // An empty result means the event was refused, with the reason in error. qFatal then ends the
    // whole test run, not just the current test.
    const auto nr = Events::save(b, e, 0, &error);
    if (!nr)
        qFatal("event refused: %s", qPrintable(error));
    return *nr;
}

} // namespace

// Every slot runs between init and cleanup, so each test starts from an empty book, the fixed
// clock and eventsStartEndOnly switched off.
class TestEventWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void threeDaysInCalendarAndGrid();
    // QtTest runs rangeSelection once for each row added here.
    void rangeSelection_data();
    void rangeSelection();
    void longTextSurvivesChange_data();
    void longTextSurvivesChange();
    void refusedSaveKeepsTheDialog();
    void deleteRemovesExactlyItsTimer();
    void sameTextOnTwoDaysKeepsOwnTimers();
    void favourites();
    void menusAndButtons();
    void newEventFromTheCalendarShowsTheList();
    void showInCalendar();

private:
    // The book belongs to the session opened in init.
    Book& book() { return m_ctx->session().book(); }
    // Records shown messages and hands out queued answers to confirmations.
    ScriptedMessages& messages() { return m_home->messages(); }

    // cleanup releases these explicitly: first the list, then the calendar, then the context, then
    // the home.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PartContext> m_ctx;
    std::unique_ptr<CalendarPanel> m_calendar;
    std::unique_ptr<EventsList> m_list;
};

void TestEventWindows::init() {
    // Fixes "today" at 20 March. The dialog's default date, the "20-A" cell and the grid's
    // starting row all depend on it.
    Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    m_home = std::make_unique<TestHome>();
    // Settings is a process-wide instance, and threeDaysInCalendarAndGrid switches this option on
    // through the menu. It is reset here so no test inherits that choice.
    Settings::instance().eventsStartEndOnly = false;
    const QString path = m_home->file("b.mdb");
    {
        // This Book only lives inside the block. The session below opens the file through its own
        // book.
        Book b;
        openNewBook(b, path, false);
    }
    m_ctx = std::make_unique<PartContext>();
    m_calendar = std::make_unique<CalendarPanel>();
    m_list = std::make_unique<EventsList>();
    m_ctx->add(m_calendar.get());
    m_ctx->add(m_list.get());
    QVERIFY(m_ctx->session().open(path));
    // Clears anything the opening produced, so each test counts only its own messages.
    messages().clear();
}

void TestEventWindows::cleanup() {
    // Closes the book while both panels still exist, and only then destroys them.
    m_ctx->session().close();
    m_list.reset();
    m_calendar.reset();
    m_ctx.reset();
    m_home.reset();
    // Undoes Clock::setFixed for whatever runs next.
    Clock::reset();
}

void TestEventWindows::threeDaysInCalendarAndGrid() {
    // The callback runs on the modal dialog that newEvent opens below.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<EventDialog*>(w);
        QVERIFY(d);
        QCOMPARE(d->objectName(), QString("TEreignisform"));
        QCOMPARE(d->windowTitle(), QString("Neues Event eintragen"));
        QCOMPARE(d->dateLabel()->text(), QString()); // empty until a day is chosen
        QCOMPARE(d->calendar()->selectedDate(), QDate(2026, 3, 20));
        d->multiBox()->click();
        // Starting from 30 March, two Shift+Right presses extend the range to 31 March and then 1
        // April, which gives the label checked below.
        d->calendar()->selectDay(QDate(2026, 3, 30));
        // Shift with the arrow keys extends the range over the month's end.
        QTableView* grid = dayGrid(d->calendar());
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(d->dateLabel()->text(), QString("30.03.2026  -  01.04.2026"));
        d->codeList()->setCurrentText("-U");
        d->backgroundSwatches().at(4)->click(); // $00FF80
        d->textColourSwatches().at(1)->click(); // black
        QCOMPARE(d->preview()->text(), QString("-U"));
        QTest::keyClicks(d->textEdit(), "Messe");
        d->saveButton()->click();
    });
    // newEvent returns true only when the dialog saved.
    QVERIFY(m_list->newEvent());

    // The calendar marks all three days, across the month's end.
    m_calendar->setPeriod(2026, 3);
    CalendarGrid* cal = m_calendar->grid();
    QStringList marked;
    // Scans the 6 by 7 day cells. A cell longer than two characters carries a marker after its day
    // number: "30-U" has four characters, while an unmarked "30" has two. On the March page only
    // 30 and 31 qualify, because 1 April is on the next page.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 7; ++c)
            if (cal->text(r, c).size() > 2)
                marked << cal->text(r, c);
    QCOMPARE(marked, QStringList({"30-U", "31-U"}));
    m_calendar->setPeriod(2026, 4);
    QCOMPARE(m_calendar->grid()->text(1, 3), QString("1-U"));

    // The grid of March lists the three rows with the marker's colours.
    QTableWidget* grid = m_list->grid();
    // Each day of the range gets its own row. The first and last rows carry the Start and Ende
    // prefixes in front of the text.
    QCOMPARE(grid->rowCount(), 3);
    const QStringList texts{"Start >>  Messe", "Messe", "Ende >>  Messe"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(grid->item(i, 1)->text(), QDate(2026, 3, 30).addDays(i).toString("dd.MM.yyyy"));
        QCOMPARE(grid->item(i, 2)->text(), texts[i]);
        QCOMPARE(grid->item(i, 0)->text(), QString("-U"));
        QCOMPARE(grid->item(i, 0)->background().color(), QColor(0x80, 0xFF, 0x00));
        QCOMPARE(grid->item(i, 0)->foreground().color(), QColor(Qt::black));
    }
    // All rows lie after today: the grid stands on the first.
    QCOMPARE(grid->currentRow(), 0);

    // "Nur Start / Ende anzeigen (Multi)" leaves the day between out.
    auto menu = m_list->contextMenu();
    menuEntry(*menu, "Nur Start / Ende anzeigen (Multi)")->trigger();
    QVERIFY(Settings::instance().eventsStartEndOnly);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 2)->text(), QString("Ende >>  Messe"));
}

void TestEventWindows::rangeSelection_data() {
    // multi ticks the range box, and mouse picks a click over PageDown presses. first and last are
    // the expected ends of the range.
    QTest::addColumn<bool>("multi");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // From 10 March: a click or keys to 20 March, or three months on.
    const QDate from(2026, 3, 10);
    // Shift with a click extends from the 10 March anchor to 20 March.
    QTest::newRow("shift click") << true << true << Qt::KeyboardModifiers(Qt::ShiftModifier) << from
                                 << QDate(2026, 3, 20);
    // A plain click moves both ends to the clicked day.
    QTest::newRow("click without shift")
        << true << true << Qt::KeyboardModifiers() << QDate(2026, 3, 20) << QDate(2026, 3, 20);
    // With the range box off, Shift is ignored and only the clicked day is taken.
    QTest::newRow("shift without multiselect") << false << true << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                               << QDate(2026, 3, 20) << QDate(2026, 3, 20);
    // Three months ahead are cut to 60 days.
    QTest::newRow("beyond 60 days") << true << false << Qt::KeyboardModifiers(Qt::ShiftModifier) << from
                                    << from.addDays(Events::MaxDays - 1);
}

void TestEventWindows::rangeSelection() {
    QFETCH(bool, multi);
    QFETCH(bool, mouse);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    // Shown directly rather than through exec, so the test can drive it without whenModal.
    EventDialog d;
    d.setBook(&book());
    d.prepareNew();
    d.show();
    if (multi)
        d.multiBox()->click();
    // 10 March is the anchor for every row.
    d.calendar()->selectDay(QDate(2026, 3, 10));
    if (mouse) {
        clickDay(d.calendar(), 20, modifiers);
    } else {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(dayGrid(d.calendar()), Qt::Key_PageDown, modifiers);
    }
    const Events::Event e = d.event();
    QCOMPARE(e.first, first);
    QCOMPARE(e.last, last);
    QCOMPARE(d.calendar()->selectedDate(), last);
    // The dialog's label must agree with Events::dateLabel for the same event.
    QCOMPARE(d.dateLabel()->text(), Events::dateLabel(e));
    // The days of a range read on their shade, under a dark style too.
    d.calendar()->setPalette(Appearance::paletteFor("Auric"));
    if (first != last) {
        const QTextCharFormat day = d.calendar()->dateTextFormat(first);
        // When a day's format sets no foreground, the palette's text colour is what gets drawn, so
        // that colour is the one checked against the day's background.
        const QColor text = day.hasProperty(QTextFormat::ForegroundBrush)
                                ? day.foreground().color()
                                : d.calendar()->palette().color(QPalette::Text);
        QVERIFY(Appearance::contrast(text, day.background().color()) >= Appearance::kReadableText);
    }
    // Switching multiselect off leaves the one day shown.
    if (multi) {
        // Unticking the range box collapses the selection onto the date currently selected, which
        // is last.
        d.multiBox()->click();
        QCOMPARE(d.event().first, last);
        QCOMPARE(d.event().last, last);
    }
}

void TestEventWindows::longTextSurvivesChange_data() {
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("length");
    // One-day text may use the full MaxTextLength, while a range gets the shorter limit from
    // maxTextLength(true).
    QTest::newRow("one day, 255") << QDate(2026, 3, 25) << Events::MaxTextLength;
    QTest::newRow("range, 245") << QDate(2026, 3, 27) << Events::maxTextLength(true);
}

void TestEventWindows::longTextSurvivesChange() {
    QFETCH(QDate, last);
    QFETCH(int, length);
    QString text;
    // Repeats the digits 0 to 9 until the text reaches length; a length of 12 gives
    // "012345678901".
    for (int i = 0; text.size() < length; ++i)
        text += QString::number(i % 10);
    const QDate first(2026, 3, 25);
    // Reminder on with a lead of 3, so a timer already exists before the change.
    addEvent(book(), first, last, text, true, 3);
    // One row per day: 25 to 27 March gives 3 rows, and a single day gives 1.
    QCOMPARE(m_list->grid()->rowCount(), int(first.daysTo(last)) + 1);
    // The current row picks the event that changeEvent opens.
    m_list->grid()->setCurrentCell(0, 2);

    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<EventDialog*>(w);
        QVERIFY(d->isChange());
        QCOMPARE(d->textEdit()->text(), text);
        QCOMPARE(d->multiBox()->isChecked(), first != last);
        QCOMPARE(d->dateLabel()->text(), Events::dateLabel(d->event()));
        QVERIFY(d->reminderBox()->isChecked());
        QCOMPARE(d->leadList()->currentText(), QString("3"));
        QCOMPARE(d->focusWidget(), d->saveButton());
        d->codeList()->setCurrentText("-K");
        d->saveButton()->click();
    });
    QVERIFY(m_list->changeEvent());
    QVERIFY(messages().shown.isEmpty());
    // Reloads the event behind grid row 0 by its number.
    const auto loaded = Events::load(book(), m_list->rows().first().eventNr);
    QVERIFY(loaded);
    QCOMPARE(loaded->text, text);
    QCOMPARE(loaded->code, QString("-K"));
    QCOMPARE(loaded->last, last);
    // Its own timer, renewed, not a second one.
    QCOMPARE(reasons(book()), QStringList{Events::reminderReason(first, text)});
}

void TestEventWindows::refusedSaveKeepsTheDialog() {
    EventDialog d;
    d.setBook(&book());
    d.prepareNew();
    d.show();
    d.multiBox()->click();
    d.calendar()->selectRange(QDate(2026, 4, 1), QDate(2026, 4, 3));
    d.textEdit()->setText(QString(Events::MaxTextLength, 'x')); // no room for "Start >>  "
    d.saveButton()->click();
    // A refused save keeps the dialog open, shows exactly one warning naming the range limit, and
    // writes no row.
    QVERIFY(d.isVisible());
    QCOMPARE(messages().shown.size(), 1);
    QCOMPARE(messages().shown.first().kind, Messages::Kind::Warning);
    QVERIFY(messages().shown.first().text.contains("245"));
    QCOMPARE(count(book(), "Event_Tabelle"), 0);
    // Without the range the same text fits.
    d.multiBox()->click();
    d.saveButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(count(book(), "Event_Tabelle"), 1);
}

void TestEventWindows::deleteRemovesExactlyItsTimer() {
    addEvent(book(), QDate(2026, 3, 22), QDate(2026, 3, 24), "Reise", true, 2);
    addEvent(book(), QDate(2026, 3, 26), QDate(2026, 3, 26), "Arzt", true, 0);
    // A timer added by hand whose reason is the bare text "Reise", unlike the dated reason of a
    // reminder. Together with the two reminders this makes three timers.
    Timers::Timer manual = Timers::newTimer(QDate(2026, 3, 22));
    manual.reason = "Reise";
    QVERIFY(Timers::insert(book(), manual));
    QCOMPARE(count(book(), "Timertabelle"), 3);

    // The reminder column marks both events.
    QTableWidget* grid = m_list->grid();
    // The table holds one row per day: three for Reise plus one for Arzt gives 4.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->item(0, 3)->background().color(), QColor(0xAA, 0xFF, 0xAA));

    grid->setCurrentCell(1, 2); // the middle day of "Reise"
    // The queued Cancel answers the delete confirmation, so deleteEvent returns false and all 4
    // day rows remain.
    messages().queueAnswer(Messages::Answer::Cancel);
    QVERIFY(!m_list->deleteEvent());
    QCOMPARE(messages().shown.last().text,
             QString("Soll das Multi-Event mit Start am:   \"23.03.2026\"  wirklich gelöscht werden? "));
    QCOMPARE(count(book(), "Event_Tabelle"), 4);

    // With nothing queued, the confirmation lets the delete go ahead. All three Reise rows go at
    // once, leaving only Arzt.
    QVERIFY(m_list->deleteEvent());
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 2)->text(), QString("Arzt"));
    // Only Reise's dated reminder is removed. The hand-made "Reise" timer and Arzt's reminder both
    // stay.
    QCOMPARE(reasons(book()), QStringList({"Reise", "26.03.2026  >>>  Arzt"}));
}

void TestEventWindows::sameTextOnTwoDaysKeepsOwnTimers() {
    // Both through the dialog, the same text on two days.
    for (const QDate& day : {QDate(2026, 3, 23), QDate(2026, 3, 30)}) {
        whenModal([day](QWidget* w) {
            auto* d = qobject_cast<EventDialog*>(w);
            d->calendar()->selectDay(day);
            d->textEdit()->setText("Training");
            d->leadList()->setCurrentIndex(2);
            // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
            // signal is emitted by hand to run the dialog's handler.
            emit d->leadList()->activated(2); // choosing a lead time asks for the reminder
            QVERIFY(d->reminderBox()->isChecked());
            d->saveButton()->click();
        });
        QVERIFY(m_list->newEvent());
    }
    // Each reason starts with the event's date, so the same text on two days yields two distinct
    // timers.
    const QStringList both{"23.03.2026  >>>  Training", "30.03.2026  >>>  Training"};
    QCOMPARE(reasons(book()), both);

    // Changing the first one's lead time renews only its own timer.
    m_list->grid()->setCurrentCell(0, 2);
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<EventDialog*>(w);
        d->leadList()->setCurrentIndex(0);
        d->saveButton()->click();
    });
    QVERIFY(m_list->changeEvent());
    QCOMPARE(reasons(book()), both);
    const auto timers = Timers::all(book());
    // Timer 0 belongs to 23 March; its lead dropped to the value of index 0, while 30 March keeps
    // the 2 from index 2.
    QCOMPARE(timers[0].leadDays, 0);
    QCOMPARE(timers[1].leadDays, 2);

    // Deleting the second one keeps the first one's timer.
    m_list->grid()->setCurrentCell(1, 2);
    QVERIFY(m_list->deleteEvent());
    QCOMPARE(reasons(book()), QStringList{both[0]});
}

void TestEventWindows::favourites() {
    addEvent(book(), QDate(2026, 3, 2), QDate(2026, 3, 4), "Yoga", false, 0, true);
    addEvent(book(), QDate(2026, 3, 5), QDate(2026, 3, 5), "Chor", false, 0, true);
    {
        // The direct update to the event table runs inside the FixtureWrites scope.
        FixtureWrites fixture(book());
        Query q(book(), "update Event_Tabelle set Event_kurz = '-Y', Farbe = 255 where Event = 'Chor'");
        q.exec();
    }
    EventDialog d;
    d.setBook(&book());
    d.prepareNew();
    QCOMPARE(d.favouritesLabel()->text(), QString("Meine Favoriten (2) :"));
    // Three entries against a count of 2: index 0 is blank. Chor comes before Yoga although Yoga
    // was saved first.
    QCOMPARE(d.favouritesList()->count(), 3);
    QCOMPARE(d.favouritesList()->itemText(0), QString());
    QCOMPARE(d.favouritesList()->itemText(1), QString("Chor"));
    QCOMPARE(d.favouritesList()->itemText(2), QString("Yoga")); // without "Start >>  "
    // The remove button stays disabled while the blank entry is current.
    QVERIFY(!d.removeFavouriteButton()->isEnabled());

    d.calendar()->selectDay(QDate(2026, 3, 12));
    d.favouritesList()->setCurrentIndex(1);
    emit d.favouritesList()->activated(1);
    QCOMPARE(d.textEdit()->text(), QString("Chor"));
    QCOMPARE(d.codeList()->currentText(), QString("-Y"));
    QCOMPARE(d.preview()->text(), QString("-Y"));
    // The background comes from the Farbe value written by the fixture update.
    QCOMPARE(d.event().background, 255);
    QCOMPARE(d.event().first, QDate(2026, 3, 12)); // the date stays
    QVERIFY(d.removeFavouriteButton()->isEnabled());

    // No answer is queued, yet the favourite is removed: the label drops to 1, and the 4 day rows
    // (three for Yoga, one for Chor) remain.
    d.removeFavouriteButton()->click();
    QCOMPARE(messages().shown.last().text,
             QString("Soll der Favoriten-Eintrag  \"Chor\"  ,wirklich aus den Favoriten entfernt werden ?"));
    QCOMPARE(d.favouritesLabel()->text(), QString("Meine Favoriten (1) :"));
    QCOMPARE(count(book(), "Event_Tabelle"), 4); // the event stays

    // "als Fav. sichern" comes from the event when it is changed.
    QVERIFY(d.prepareChange(m_list->rows().first().eventNr, 0));
    QVERIFY(d.favouriteBox()->isChecked());
    QVERIFY(d.prepareChange(m_list->rows().last().eventNr, 0));
    QVERIFY(!d.favouriteBox()->isChecked());
}

void TestEventWindows::menusAndButtons() {
    // The list panel's "Events" button and the calendar's event entries are available.
    QVERIFY(m_calendar->eventsButton()->isEnabled());
    QVERIFY(m_calendar->switchListButton()->isEnabled());
    m_calendar->showEventsList();
    QVERIFY(m_calendar->eventsShown());
    QCOMPARE(m_calendar->switchListButton()->text(), QString("Feiertage"));

    auto empty = m_list->contextMenu();
    // On an empty list only the new-event entry and the display toggle are enabled.
    QCOMPARE(eventMenuTexts(*empty),
             QStringList({"Neues - Event", "Event - Ändern (aus)", "Im Kalender Zeigen (Doppel Klick) (aus)",
                          "-", "Event Löschen (aus)", "-", "Nur Start / Ende anzeigen (Multi)"}));
    auto calendarMenu = m_calendar->calendarMenu();
    // mid(2, 2) takes the third and fourth entries of the calendar's menu. Its new-event text ends
    // with a space.
    QCOMPARE(eventMenuTexts(*calendarMenu).mid(2, 2),
             QStringList({"Neues - Event ", "Event - Ändern (aus)"}));

    addEvent(book(), QDate(2026, 3, 18), QDate(2026, 3, 18), "Frisör");
    addEvent(book(), QDate(2026, 3, 21), QDate(2026, 3, 21), "Kino");
    // The grid stands on the last event dated today or earlier.
    QCOMPARE(m_list->grid()->currentRow(), 0);
    auto menu = m_list->contextMenu();
    QCOMPARE(eventMenuTexts(*menu),
             QStringList({"Neues - Event", "Event - Ändern", "Im Kalender Zeigen (Doppel Klick)", "-",
                          "Event Löschen", "-", "Nur Start / Ende anzeigen (Multi)"}));
    calendarMenu = m_calendar->calendarMenu();
    QCOMPARE(eventMenuTexts(*calendarMenu).mid(2, 2), QStringList({"Neues - Event ", "Event - Ändern"}));

    // "Event - Ändern" of the calendar edits the grid's row; Cancel writes nothing.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<EventDialog*>(w);
        QCOMPARE(d->textEdit()->text(), QString("Frisör"));
        d->textEdit()->setText("anders");
        d->reject();
    });
    // Emitted the way the calendar's menu would. The handler opens the dialog on the list's
    // current row.
    emit m_calendar->editEventRequested();
    QCOMPARE(m_list->rows().first().text, QString("Frisör"));

    // A closed book leaves nothing to act on.
    m_ctx->session().close();
    QCOMPARE(m_list->grid()->rowCount(), 0);
    auto closed = m_list->contextMenu();
    QVERIFY(!closed->actions().first()->isEnabled());
    QVERIFY(!m_list->newEvent());
}

void TestEventWindows::newEventFromTheCalendarShowsTheList() {
    // showTodoList is called first, then showHolidayList, and the events list ends up hidden.
    m_calendar->showTodoList(); // without a to-do list the panel stays
    m_calendar->showHolidayList();
    QVERIFY(!m_calendar->eventsShown());
    whenModal([](QWidget* w) { qobject_cast<EventDialog*>(w)->reject(); });
    emit m_calendar->newEventRequested();
    // Cancelling the dialog leaves the panel where it was; only a saved event switches it to the
    // events list.
    QVERIFY(!m_calendar->eventsShown()); // cancelled

    whenModal([](QWidget* w) {
        auto* d = qobject_cast<EventDialog*>(w);
        d->textEdit()->setText("Geburtstag");
        d->saveButton()->click();
    });
    emit m_calendar->newEventRequested();
    QVERIFY(m_calendar->eventsShown());
    QCOMPARE(m_list->grid()->item(0, 2)->text(), QString("Geburtstag"));
    // Today's cell carries the marker.
    QCOMPARE(m_calendar->grid()->text(4, 5), QString("20-A"));
}

void TestEventWindows::showInCalendar() {
    addEvent(book(), QDate(2026, 5, 14), QDate(2026, 5, 14), "Sommerfest");
    // The spy is attached before the double click so it counts every period change that follows.
    QSignalSpy spy(&m_ctx->session(), &BookSession::viewChanged);
    m_calendar->showEventsList();
    m_calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calendar.get()));
    QTableWidget* grid = m_list->grid();
    // An item view takes a double click only after the press that starts it.
    const QPoint at = grid->visualItemRect(grid->item(0, 2)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    // The session's period moved to the event's month, once; the grid follows it.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(m_ctx->session().view().year, 2026);
    QCOMPARE(m_ctx->session().view().month, 5);
    QCOMPARE(grid->rowCount(), 1);
    // Moving the session to June leaves the list empty, because it shows only events of the
    // session's period.
    m_ctx->session().setPeriod(2026, 6);
    QCOMPARE(grid->rowCount(), 0);
}

QTEST_MAIN(TestEventWindows)
#include "test_eventwindows.moc"
