/*
 * Drives the timer panel, the timer dialog and the reminder check against a book file that a
 * PartContext session opens, with the clock fixed at 10.05.2026 20:00. Each test fills the book
 * once through openBook's setup callback and then opens it through the session, whose open steps
 * can raise reminders. Scripted messages stand in for the user: queued answers and choices are
 * taken in order, and every shown message is recorded for the checks. The helpers write fixture
 * rows straight through SQL, and cleanup closes the session before it tears the objects down in
 * reverse order.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "calendar/events.h"
#include "calendar/timers.h"
#include "partcontext.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/calendar/remindercheck.h"
#include "ui/calendar/timerdialog.h"
#include "ui/calendar/timerpanel.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Flattens the menu into comparable strings, with separators as "-" and disabled actions suffixed
// " (aus)". One QStringList comparison then checks both the texts and the enabled states.
QStringList timerMenuTexts(QMenu& menu) {
    QStringList t;
    for (QAction* a : menu.actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (aus)"));
    return t;
}

// Starts from Timers::newTimer's defaults for the date and overrides lead days, reason and active
// flag. If insert yields no number, qFatal ends the whole run, because callers go on to use that
// number.
qint64 addTimer(Book& book, const QDate& date, int lead, const QString& reason, bool active = true) {
    Timers::Timer t = Timers::newTimer(date);
    t.leadDays = lead;
    t.reason = reason;
    t.active = active;
    const auto nr = Timers::insert(book, t);
    if (!nr)
        qFatal("timer refused");
    return *nr;
}

// Inserts a watched (ueberwachen true), not inactive cost centre row for address 1 and Frist 2,
// with the reminder date bound as a full timestamp. The time of day counts: 08:00 on the 10th is
// already past at 20:00, while 08:00 on the 11th is not.
void addCostCentre(Book& book, const QString& name, const QDateTime& reminderDate) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Kundennummer_TB (Adressen_id, Beschreibung, ueberwachen, inaktiv, Timerdatum, "
                  "Frist_id) values (1, :b, true, false, :t, 2)");
    q.bind("b", name);
    q.bind("t", reminderDate);
    q.exec();
}

// The update has no where clause, so it sets zuletztgenutzt on every row of Zusatztabelle. The
// open-time reminder check compares against this value, so setting it to Clock::now() keeps
// reminders from appearing at opening.
void setLastCheck(Book& book, const QDateTime& at) {
    FixtureWrites fixture(book);
    Query q(book, "update Zusatztabelle set zuletztgenutzt = :z");
    q.bind("z", at);
    q.exec();
}

// Plain messages contribute only their text, and choice messages contribute "caption | text". This
// lets the reminder boxes, which carry a due date in their caption, be told apart from other
// messages in one list.
QStringList captions(const ScriptedMessages& m) {
    QStringList out;
    for (const auto& s : m.shown)
        out << (s.choices.isEmpty() ? s.text : s.caption + " | " + s.text);
    return out;
}

} // namespace

class TestTimerWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void gridAndMenu();
    void newTimerThroughTheDialog();
    void changeAsksWithTheOldReason();
    void deleteAndToggleAsk();
    void switchAndMenuEntryAgree();
    void dueRemindersOnOpening();
    void manageShowsTheTimerTab();
    void onceIn12Hours();
    void dueAfterMidnightWhileRunning();

private:
    // A book with the given setup, opened through the session (its open steps run).
    void openBook(std::function<void(Book&)> setup = {});
    // Valid only after openBook has opened the session's book.
    Book& book() { return m_ctx->session().book(); }
    ScriptedMessages& messages() { return m_home->messages(); }

    // Holds the test's home directory and the scripted messages; m_path is the b.mdb file inside
    // it.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PartContext> m_ctx;
    std::unique_ptr<TimerPanel> m_panel;
    std::unique_ptr<ReminderCheck> m_check;
    QString m_path;
};

// The fixed clock makes every due-date count below fixed, for example a 12.05 timer with lead 2 is
// due "in 2 Tagen". The panel is added to the context before ReminderCheck is built on that same
// context.
void TestTimerWindows::init() {
    Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(20, 0)));
    m_home = std::make_unique<TestHome>();
    m_path = m_home->file("b.mdb");
    m_ctx = std::make_unique<PartContext>();
    m_panel = std::make_unique<TimerPanel>();
    m_ctx->add(m_panel.get());
    m_check = std::make_unique<ReminderCheck>(*m_ctx);
}

// The session is closed while the panel and the check still exist, and objects are then released
// in reverse order of creation. Clock::reset undoes the fixed time for the next test.
void TestTimerWindows::cleanup() {
    m_ctx->session().close();
    m_check.reset();
    m_panel.reset();
    m_ctx.reset();
    m_home.reset();
    Clock::reset();
}

// Setup runs only when the file does not exist yet, on a separate Book object. A second openBook
// in the same test therefore reopens the same data without a callback, and session().open then
// runs the open steps again.
void TestTimerWindows::openBook(std::function<void(Book&)> setup) {
    if (!QFile::exists(m_path)) {
        Book b;
        openNewBook(b, m_path, false);
        if (setup)
            setup(b);
    }
    QVERIFY(m_ctx->session().open(m_path));
}

void TestTimerWindows::gridAndMenu() {
    openBook([](Book& b) {
        addTimer(b, QDate(2026, 7, 1), 5, "Steuererklärung", false);
        addTimer(b, QDate(2026, 6, 1), 10, "Versicherung kündigen");
        setLastCheck(b, Clock::now()); // no reminders now
    });
    QTableWidget* grid = m_panel->grid();
    // Both timers are listed, and the inactive July timer sorts after the June one.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("A"));
    QCOMPARE(grid->item(0, 0)->text(), QString("01.06.2026")); // by date
    QCOMPARE(grid->item(0, 1)->checkState(), Qt::Checked);
    QCOMPARE(grid->item(1, 1)->checkState(), Qt::Unchecked);
    // Column 2 holds the lead days and column 3 the reason; column 1 carries the active flag as a
    // check state.
    QCOMPARE(grid->item(0, 2)->text(), QString("10"));
    QCOMPARE(grid->item(0, 3)->text(), QString("Versicherung kündigen"));
    QCOMPARE(m_panel->countLabel()->text(), QString("Timer Anzahl:  2"));

    // The last menu entry follows the current row: the active timer in row 0 offers
    // "deaktivieren", the inactive one in row 1 offers "aktivieren".
    grid->setCurrentCell(0, 3);
    auto menu = m_panel->contextMenu();
    QCOMPARE(timerMenuTexts(*menu),
             QStringList({"Neuer Timer", "Timer Ändern", "Timer löschen", "-", "Timer deaktivieren"}));
    grid->setCurrentCell(1, 3);
    QCOMPARE(timerMenuTexts(*m_panel->contextMenu()).last(), QString("Timer aktivieren"));

    // Without timers only a new one can be set; without a book nothing.
    const qint64 a = m_panel->timers().at(0).nr, b = m_panel->timers().at(1).nr;
    // Removing the timers through Timers::remove, without any panel call, empties the grid. With
    // no rows only "Neuer Timer" stays enabled, and after the session closes even that entry is
    // disabled.
    Timers::remove(book(), a);
    Timers::remove(book(), b);
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(timerMenuTexts(*m_panel->contextMenu()),
             QStringList({"Neuer Timer", "Timer Ändern (aus)", "Timer löschen (aus)", "-",
                          "Timer deaktivieren (aus)"}));
    m_ctx->session().close();
    QVERIFY(!m_panel->contextMenu()->actions().first()->isEnabled());
}

void TestTimerWindows::newTimerThroughTheDialog() {
    openBook([](Book& b) { setLastCheck(b, Clock::now()); });
    m_ctx->showTab(TimerPanel::tabName());
    // The status counts only active timers and switches between "aktive" and the singular
    // "aktiver".
    QCOMPARE(m_ctx->status.value(StatusPanel::View), QString("Timer Verwaltung  (0 aktive Timer)"));
    // whenModal runs the callback once the dialog is modal, because newTimer blocks until the
    // dialog closes.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<TimerDialog*>(w);
        QVERIFY(d);
        QCOMPARE(d->objectName(), QString("Ttimerform"));
        QCOMPARE(d->windowTitle(), QString("Ein neuen Timer setzen"));
        // The defaults are today, lead 10, active, and an empty reason that has the focus. The
        // warning date is 10.05.2026 minus 10 days, which gives 30.04.2026.
        QCOMPARE(d->dateEdit()->date(), QDate(2026, 5, 10));
        QCOMPARE(d->leadEdit()->value(), 10);
        QVERIFY(d->activeBox()->isChecked());
        QVERIFY(d->reasonEdit()->text().isEmpty());
        QCOMPARE(d->focusWidget(), d->reasonEdit());
        QCOMPARE(d->warnFromLabel()->text(), QString("(ab: 30.04.2026)"));
        // A lead time of 0 is allowed: the reminder comes on the day itself.
        d->leadEdit()->setValue(-3);
        // The spin box clamps -3 to its minimum of 0, so the warning date equals the timer date.
        // Moving the date to 20.05 moves the warning date with it.
        QCOMPARE(d->leadEdit()->value(), 0);
        QCOMPARE(d->warnFromLabel()->text(), QString("(ab: 10.05.2026)"));
        d->dateEdit()->setDate(QDate(2026, 5, 20));
        QCOMPARE(d->warnFromLabel()->text(), QString("(ab: 20.05.2026)"));
        QTest::keyClicks(d->reasonEdit(), "Reifenwechsel");
        d->okButton()->click();
    });
    // OK stores the timer, the grid shows it, and newTimer reports true.
    QVERIFY(m_panel->newTimer());
    const auto timers = Timers::all(book());
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0].date, QDate(2026, 5, 20));
    QCOMPARE(timers[0].leadDays, 0);
    QCOMPARE(timers[0].reason, QString("Reifenwechsel"));
    QCOMPARE(m_panel->grid()->rowCount(), 1);
    QCOMPARE(m_ctx->status.value(StatusPanel::View), QString("Timer Verwaltung  (1 aktiver Timer)"));

    // Cancel writes nothing.
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // A rejected dialog makes newTimer return false.
    QVERIFY(!m_panel->newTimer());
    QCOMPARE(Timers::all(book()).size(), 1);
}

void TestTimerWindows::changeAsksWithTheOldReason() {
    openBook([](Book& b) {
        addTimer(b, QDate(2026, 6, 1), 3, "Alt A");
        addTimer(b, QDate(2026, 6, 2), 3, "Alt B");
        setLastCheck(b, Clock::now());
    });
    // Row 1 is "Alt B", dated 02.06.
    m_panel->grid()->setCurrentCell(1, 3);
    // Reused for both attempts. The new date 30.05 sorts the changed timer ahead of "Alt A", which
    // makes the selected row change.
    const auto change = [](QWidget* w) {
        auto* d = qobject_cast<TimerDialog*>(w);
        QCOMPARE(d->reasonEdit()->text(), QString("Alt B"));
        QCOMPARE(d->dateEdit()->date(), QDate(2026, 6, 2));
        QCOMPARE(d->leadEdit()->value(), 3);
        d->reasonEdit()->setText("Neu B");
        d->dateEdit()->setDate(QDate(2026, 5, 30)); // moves before "Alt A"
        d->activeBox()->setChecked(false);
        d->okButton()->click();
    };
    // Cancel at the question keeps the timer.
    messages().queueAnswer(Messages::Answer::Cancel);
    // The queued Cancel answers the confirmation question, which appears only after the dialog's
    // OK and quotes the old reason.
    whenModal(change);
    QVERIFY(!m_panel->changeTimer());
    QCOMPARE(messages().shown.last().text,
             QString("Sollen die Änderungen am Timer \" Alt B \" übernommen werden ?"));
    QCOMPARE(Timers::all(book())[1].reason, QString("Alt B"));

    // With no answer queued, the question is taken as agreed, as changeTimer's true result shows.
    whenModal(change);
    QVERIFY(m_panel->changeTimer());
    const auto timers = Timers::all(book());
    QCOMPARE(timers[0].reason, QString("Neu B"));
    QVERIFY(!timers[0].active);
    // The grid returns to the changed timer.
    QCOMPARE(m_panel->currentTimer()->reason, QString("Neu B"));
    // The selection follows the timer from row 1 to its new row 0.
    QCOMPARE(m_panel->grid()->currentRow(), 0);
}

void TestTimerWindows::deleteAndToggleAsk() {
    openBook([](Book& b) {
        addTimer(b, QDate(2026, 6, 1), 3, "Eins", false);
        addTimer(b, QDate(2026, 6, 2), 3, "Zwei");
        setLastCheck(b, Clock::now());
    });
    QTableWidget* grid = m_panel->grid();
    grid->setCurrentCell(0, 3);
    // With no answer queued, the toggle question is accepted: "Eins" goes from inactive to active,
    // and the selection stays on row 0.
    QVERIFY(m_panel->toggleTimer());
    QCOMPARE(messages().shown.last().text, QString("Den Timer \" Eins \" auf \"aktiv \" setzen ?"));
    QVERIFY(Timers::get(book(), m_panel->timers().at(0).nr)->active);
    QCOMPARE(grid->currentRow(), 0);

    grid->setCurrentCell(1, 3);
    messages().queueAnswer(Messages::Answer::Cancel);
    // Cancel keeps both rows. The next call, with nothing queued, deletes "Zwei" and leaves only
    // "Eins".
    QVERIFY(!m_panel->deleteTimer());
    QCOMPARE(messages().shown.last().text, QString("Soll der Timer \" Zwei \" wirklich gelöscht werden ?"));
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(m_panel->deleteTimer());
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(m_panel->timers().at(0).reason, QString("Eins"));
}

void TestTimerWindows::switchAndMenuEntryAgree() {
    // No book is opened here. The menu action "MenuTimer12" and the panel's check box both mirror
    // Settings::remindersOncePerSession: a change made through either one updates the setting and
    // the other control.
    QAction* entry = m_ctx->menuAction("MenuTimer12");
    QVERIFY(entry->isEnabled());
    QVERIFY(entry->isChecked());
    QVERIFY(m_panel->oncePer12HoursBox()->isChecked());
    QCOMPARE(m_panel->oncePer12HoursBox()->text(), QString("Timer  nur 1 x in 12 Stunden"));
    m_panel->oncePer12HoursBox()->click();
    QVERIFY(!Settings::instance().remindersOncePerSession);
    QVERIFY(!entry->isChecked());
    entry->trigger();
    QVERIFY(Settings::instance().remindersOncePerSession);
    QVERIFY(m_panel->oncePer12HoursBox()->isChecked());
}

void TestTimerWindows::dueRemindersOnOpening() {
    // Switches off the 12-hour limit, so opening raises every due reminder even though no last
    // check time is set.
    Settings::instance().remindersOncePerSession = false;
    // Choice 3 is "  schließen  ", the third caption. Three are queued because three of the four
    // messages offer choices; the cost centre message shows none.
    for (int i = 0; i < 3; ++i)
        messages().queueChoice(3); // "  schließen  "
    qint64 first = 0;
    openBook([&first](Book& b) {
        // On 10.05: "Zahnarzt" (12.05, lead 2) is due from 10.05 and "Rechnung bezahlen" (09.05)
        // is one day overdue. "noch nicht" (13.05, lead 2) is due only from 11.05, and the
        // inactive timer is skipped. The expected captions list them by date: 09.05, 10.05, 12.05.
        first = addTimer(b, QDate(2026, 5, 12), 2, "Zahnarzt");
        addTimer(b, QDate(2026, 5, 9), 0, "Rechnung bezahlen");
        addTimer(b, QDate(2026, 5, 13), 2, "noch nicht");
        addTimer(b, QDate(2026, 5, 10), 0, "inaktiv", false);
        // An event's own timer with lead time 0 reminds on its first day.
        Events::Event e = Events::newEvent(QDate(2026, 5, 10));
        // The event's reminder is due on its own date, 10.05.
        e.text = "Muttertag";
        e.reminder = true;
        Events::save(b, e);
        // Only Handyvertrag is due, because 10.05 08:00 lies before now (20:00) and Strom's 11.05
        // does not.
        addCostCentre(b, "Handyvertrag", QDateTime(QDate(2026, 5, 10), QTime(8, 0)));
        addCostCentre(b, "Strom", QDateTime(QDate(2026, 5, 11), QTime(8, 0)));
    });
    // Opening the book raises them in the grid's order, then the cancellation.
    QCOMPARE(captions(messages()),
             QStringList({"Aktiver Timer in -1 Tagen  >>> (09.05.2026) | Rechnung bezahlen",
                          "Aktiver Timer in 0 Tagen  >>> (10.05.2026) | 10.05.2026  >>>  Muttertag",
                          "Aktiver Timer in 2 Tagen  >>> (12.05.2026) | Zahnarzt",
                          "Achtung!!!, Kündigungstimer für Kostenstelle:  \"Handyvertrag\"  ist fällig"}));
    QCOMPARE(messages().shown.first().choices,
             QStringList({"  Timer Verwaltung  ", "  Timer deaktivieren  ", "  schließen  "}));
    // Closing a reminder shows no tab.
    QVERIFY(m_ctx->shownTabs.isEmpty());

    // "  Timer deaktivieren  " writes at once; the grid shows it.
    m_ctx->session().close();
    messages().clear();
    messages().queueChoice(3);
    messages().queueChoice(3);
    messages().queueChoice(2);
    openBook();
    QCOMPARE(messages().shown.size(), 4);
    QVERIFY(!Timers::get(book(), first)->active);
    QCOMPARE(m_panel->grid()->item(3, 3)->text(), QString("Zahnarzt"));
    QCOMPARE(m_panel->grid()->item(3, 1)->checkState(), Qt::Unchecked);
}

void TestTimerWindows::manageShowsTheTimerTab() {
    Settings::instance().remindersOncePerSession = false;
    // Three timers are due today. With no choice queued, the first box takes its first caption, "
    // Timer Verwaltung  ".
    openBook([](Book& b) {
        for (const char* reason : {"eins", "zwei", "drei"})
            addTimer(b, QDate(2026, 5, 10), 0, reason);
    });
    // "  Timer Verwaltung  " at the first: the tab, the count, none of the others.
    QCOMPARE(messages().shown.size(), 1);
    // Managing shows the timer tab and stops the reminder run, so the other two reminders never
    // appear. The status then counts the three active timers.
    QCOMPARE(m_ctx->shownTabs, QStringList{"TabMerkzettel"});
    QCOMPARE(m_ctx->status.value(StatusPanel::View), QString("Timer Verwaltung  (3 aktive Timer)"));
}

void TestTimerWindows::onceIn12Hours() {
    // The book was checked 11 hours ago: nothing now, nothing stored.
    const QDateTime earlier(QDate(2026, 5, 10), QTime(9, 0));
    openBook([&](Book& b) {
        addTimer(b, QDate(2026, 5, 10), 0, "heute");
        setLastCheck(b, earlier);
    });
    QVERIFY(messages().shown.isEmpty());
    QCOMPARE(Query::scalar(book(), "select zuletztgenutzt from Zusatztabelle").toDateTime(), earlier);
    m_ctx->session().close();

    // An hour later the check runs and stores its time.
    Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(21, 0)));
    openBook();
    QCOMPARE(messages().shown.size(), 1);
    QCOMPARE(Query::scalar(book(), "select zuletztgenutzt from Zusatztabelle").toDateTime(), Clock::now());
}

void TestTimerWindows::dueAfterMidnightWhileRunning() {
    Settings::instance().remindersOncePerSession = false;
    // From 23:59:00, midnight is 60 s away; the expected 65 s puts the next check at 00:00:05, the
    // time used below.
    Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(23, 59)));
    QCOMPARE(ReminderCheck::msecsToNextMidnight(), 65 * 1000);
    // A timer for 11.05 with lead 0 is not due on 10.05.
    openBook([](Book& b) { addTimer(b, QDate(2026, 5, 11), 0, "morgen"); });
    QVERIFY(messages().shown.isEmpty());

    // Past midnight the check of the running program raises it, once that day.
    Clock::setFixed(QDateTime(QDate(2026, 5, 11), QTime(0, 0, 5)));
    // Just past midnight the running check raises it with 0 days left. At 01:00 the same day it is
    // not shown again, but on 12.05 it comes back, giving two messages in total.
    QCOMPARE(m_check->checkWhileRunning().timersShown, 1);
    QCOMPARE(messages().shown.last().caption, QString("Aktiver Timer in 0 Tagen  >>> (11.05.2026)"));
    Clock::setFixed(QDateTime(QDate(2026, 5, 11), QTime(1, 0)));
    QCOMPARE(m_check->checkWhileRunning().timersShown, 0);
    // The next day it comes again.
    Clock::setFixed(QDateTime(QDate(2026, 5, 12), QTime(1, 0)));
    QCOMPARE(m_check->checkWhileRunning().timersShown, 1);
    QCOMPARE(messages().shown.size(), 2);
}

QTEST_MAIN(TestTimerWindows)
#include "test_timerwindows.moc"
