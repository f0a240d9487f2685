/*
 * Checks timer storage and the reminder check built on it. Timers are inserted, validated,
 * updated, toggled and removed. Reminders, on opening and while running, present due timers and
 * event reminders as questions and due cost-centre cancellations as notices through a Presenter
 * made of two callbacks. init fixes the Clock at 10.05.2026 20:00, opens a new book, and installs
 * a listener that collects change flags except Journal. The scripted presenter answers questions
 * from a queue and records everything shown. m_raised is handed to every check, so what was raised
 * in one call is known to the next.
 */
#include "app/clock.h"
#include "calendar/events.h"
#include "calendar/reminders.h"
#include "calendar/timers.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// At 20:00 the 12-hour rule ends at 08:00 on the following day, which the later tests rely on.
const QDateTime Now(QDate(2026, 5, 10), QTime(20, 0));
const QDate Today = Now.date();

// A refused insert aborts the whole run with qFatal, so no test goes on with a missing fixture.
// The timer's new number is returned.
qint64 addTimer(Book& book, const QDate& date, int lead, const QString& reason, bool active = true) {
    Timers::Timer t = Timers::newTimer(date);
    t.leadDays = lead;
    t.reason = reason;
    t.active = active;
    QString error;
    const auto nr = Timers::insert(book, t, &error);
    if (!nr)
        qFatal("timer refused: %s", qPrintable(error));
    return *nr;
}

// reminderDate is a QVariant so that a null date, a date or a date-time can be stored. Adressen_id
// and Frist_id are fixed.
void addCostCentre(Book& book, const QString& name, const QVariant& reminderDate, bool watched = true,
                   bool inactive = false) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Kundennummer_TB (Adressen_id, Beschreibung, ueberwachen, inaktiv, Timerdatum, "
                  "Frist_id) values (1, :b, :u, :i, :t, 2)");
    q.bind("b", name);
    q.bind("u", watched);
    q.bind("i", inactive);
    q.bind("t", reminderDate);
    q.exec();
}

// The update has no where clause and sets zuletztgenutzt on every row of Zusatztabelle. A QVariant
// lets the tests store a date-time, old text or null.
void setLastCheck(Book& book, const QVariant& value) {
    FixtureWrites fixture(book);
    Query q(book, "update Zusatztabelle set zuletztgenutzt = :z");
    q.bind("z", value);
    q.exec();
}

// The value is read back as a string. The tests expect "yyyy-MM-dd hh:mm:ss" after the check
// writes it.
QString storedLastCheck(Book& book) {
    return Query::scalar(book, "select zuletztgenutzt from Zusatztabelle").toString();
}

} // namespace

class TestReminders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void timerRows();
    void timerRefused_data();
    void timerRefused();
    void timerTexts();
    void dueOnOpening_data();
    void dueOnOpening();
    void openingShowsInOrder();
    void buttons();
    void twelveHours_data();
    void twelveHours();
    void openingStoresTheTime();
    void whileRunning();
    void whileRunningAfterSkippedOpening();

private:
    // What the window of the check was asked and told: timers answered from a script
    // (default: the first button), everything recorded in order.
    struct Presented {
        // A notice is recorded with no choices, which is how whileRunning tells questions and
        // notices apart.
        bool isNotice = false;
        QString text;
        QString caption;
        QStringList choices;
    };
    // Choices are used first in, first out. clear() empties only the record of what was shown, so
    // choices still in the queue carry over.
    struct ScriptedPresenter {
        QList<Presented> shown;
        QList<int> choices;
        void queueChoice(int index) { choices.append(index); }
        void clear() { shown.clear(); }
        QStringList texts() const {
            QStringList t;
            for (const Presented& p : shown)
                t << p.text;
            return t;
        }
    };
    ScriptedPresenter& messages() { return m_presented; }
    // The question callback records the question and returns the next queued choice, or 1 once the
    // queue is empty. Both callbacks capture this, so the presenter must not outlive the test
    // object.
    Reminders::Presenter presenter() {
        return {[this](const Question& q) {
                    m_presented.shown.append({false, q.text, q.caption, q.captions});
                    return m_presented.choices.isEmpty() ? 1 : m_presented.choices.takeFirst();
                },
                [this](const Notice& n) {
                    m_presented.shown.append({true, n.text, n.caption, {}});
                }};
    }
    QStringList captions() const {
        QStringList out;
        for (const auto& s : m_presented.shown)
            out << s.caption;
        return out;
    }

    // m_book's file lies inside m_home, which is why cleanup resets the book before the home.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<Book> m_book;
    BookChanges m_changes;
    // Carried across checks within a test, and cleared in init.
    Reminders::Raised m_raised;
    ScriptedPresenter m_presented;
};

// The clock is fixed before the book is opened, so everything written during setup already sees
// the fixed time.
void TestReminders::init() {
    Clock::setFixed(Now);
    m_home = std::make_unique<TestHome>();
    m_book = std::make_unique<Book>();
    openNewBook(*m_book, m_home->file("t.mdb"), false);
    m_changes = {};
    m_raised.clear();
    m_presented = {};
    // The journal's own note comes with every write; these tests look at the others.
    m_book->setChangeListener([this](BookChanges what, const QList<qint64>&, bool) {
        m_changes |= what & ~BookChanges(BookChange::Journal);
    });
}

// The book is closed before its directory is removed. Clock::reset then undoes setFixed for the
// next test.
void TestReminders::cleanup() {
    m_book.reset();
    m_home.reset();
    Clock::reset();
}

// Lead time 0 is kept as 0 rather than replaced by a default. A single insert raises only the
// Timers flag.
void TestReminders::timerRows() {
    Book& b = *m_book;
    const qint64 a = addTimer(b, QDate(2026, 6, 1), 0, "Lead time 0 stays 0");
    QCOMPARE(m_changes, BookChanges(BookChange::Timers));
    const qint64 c = addTimer(b, QDate(2026, 5, 1), 100, "Steuer");
    QCOMPARE(Timers::activeCount(b), 2);
    // statusText picks singular or plural wording from the count alone.
    QCOMPARE(Timers::statusText(2), QString("Timer Verwaltung  (2 aktive Timer)"));

    auto t = Timers::get(b, a);
    QVERIFY(t);
    QCOMPARE(t->leadDays, 0);
    // 250 characters is the upper limit accepted, as timerRefused shows with 251.
    t->reason = QString(250, QChar(u'ß'));
    t->date = QDate(2026, 4, 30);
    QVERIFY(Timers::update(b, *t));
    const auto rows = Timers::all(b);
    QCOMPARE(rows.size(), 2);
    // Timer a, moved to 30.04, now sorts before c on 01.05.
    QCOMPARE(rows[0].nr, a); // by date
    QCOMPARE(rows[0].reason.size(), 250);

    m_changes = {};
    QVERIFY(Timers::setActive(b, c, false));
    QCOMPARE(m_changes, BookChanges(BookChange::Timers));
    QCOMPARE(Timers::activeCount(b), 1);
    QCOMPARE(Timers::statusText(1), QString("Timer Verwaltung  (1 aktiver Timer)"));
    QVERIFY(Timers::remove(b, a));
    // Removing the same number twice returns false the second time.
    QVERIFY(!Timers::remove(b, a));
    QVERIFY(!Timers::get(b, a));
    QCOMPARE(Timers::activeCount(b), 0);

    QString error;
    // c still exists, so the dereference is valid. Changing nr to a number with no row makes the
    // update fail with the message below.
    Timers::Timer gone = *Timers::get(b, c);
    gone.nr = 999;
    QVERIFY(!Timers::update(b, gone, &error));
    QCOMPARE(error, QString("Der Timer ist nicht mehr vorhanden."));
}

// Each row sits just outside a limit: an invalid date, a lead below 0 or above 100, or a reason
// longer than 250 characters.
void TestReminders::timerRefused_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("reasonLength");
    QTest::addColumn<QString>("message");
    QTest::newRow("no date") << QDate() << 1 << 3 << "Bitte ein gültiges Timer-Datum wählen.";
    QTest::newRow("lead -1") << Today << -1 << 3 << "Der Vorlauf muss zwischen 0 und 100 Tagen liegen.";
    QTest::newRow("lead 101") << Today << 101 << 3 << "Der Vorlauf muss zwischen 0 und 100 Tagen liegen.";
    QTest::newRow("reason 251") << Today << 1 << 251
                                << "Der Timer-Grund darf höchstens 250 Zeichen lang sein (er hat 251).";
}

void TestReminders::timerRefused() {
    QFETCH(QDate, date);
    QFETCH(int, lead);
    QFETCH(int, reasonLength);
    QFETCH(QString, message);
    Timers::Timer t = Timers::newTimer(date);
    t.leadDays = lead;
    t.reason = QString(reasonLength, 'x');
    QString error;
    QVERIFY(!Timers::insert(*m_book, t, &error));
    QCOMPARE(error, message);
    // A refused insert stores nothing and raises no change flag.
    QCOMPARE(Timers::all(*m_book).size(), 0);
    QCOMPARE(m_changes, BookChanges());
}

// Wording checks only. warnFromText shows the timer date minus the lead: 05.03.2026 minus 10 days
// is 23.02.2026.
void TestReminders::timerTexts() {
    QCOMPARE(Timers::changeQuestion("Steuer"),
             QString("Sollen die Änderungen am Timer \" Steuer \" übernommen werden ?"));
    QCOMPARE(Timers::deleteQuestion("Steuer"),
             QString("Soll der Timer \" Steuer \" wirklich gelöscht werden ?"));
    QCOMPARE(Timers::toggleQuestion("Steuer", true),
             QString("Den Timer \" Steuer \" auf \"aktiv \" setzen ?"));
    QCOMPARE(Timers::toggleQuestion("Steuer", false),
             QString("Den Timer \" Steuer \" auf \"inaktiv \" setzen ?"));
    QCOMPARE(Timers::toggleCaption(false), QString("Timer aktivieren"));
    QCOMPARE(Timers::warnFromText(QDate(2026, 3, 5), 10), QString("(ab: 23.02.2026)"));
    QCOMPARE(Timers::warnFromText(QDate(2026, 3, 5), 0), QString("(ab: 05.03.2026)"));
    // A new timer starts active with a lead of 10 days.
    const Timers::Timer fresh = Timers::newTimer(Today);
    QVERIFY(fresh.active);
    QCOMPARE(fresh.leadDays, 10);
}

// A timer is shown when its days ahead are at most its lead, for example 10 days ahead with lead
// 10, but not with lead 9. Past dates are always shown, with a negative count in the caption,
// while an inactive timer never is. 400 days before 10.05.2026 is 05.04.2025.
void TestReminders::dueOnOpening_data() {
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<int>("lead");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("caption"); // empty: not shown
    QTest::newRow("in 10 days, lead 10") << 10 << 10 << true << "Aktiver Timer in 10 Tagen  >>> (20.05.2026)";
    QTest::newRow("in 10 days, lead 9") << 10 << 9 << true << "";
    QTest::newRow("today, lead 0") << 0 << 0 << true << "Aktiver Timer in 0 Tagen  >>> (10.05.2026)";
    QTest::newRow("tomorrow, lead 0") << 1 << 0 << true << "";
    QTest::newRow("yesterday") << -1 << 0 << true << "Aktiver Timer in -1 Tagen  >>> (09.05.2026)";
    QTest::newRow("long past") << -400 << 5 << true << "Aktiver Timer in -400 Tagen  >>> (05.04.2025)";
    QTest::newRow("inactive, today") << 0 << 3 << false << "";
}

void TestReminders::dueOnOpening() {
    QFETCH(int, daysAhead);
    QFETCH(int, lead);
    QFETCH(bool, active);
    QFETCH(QString, caption);
    addTimer(*m_book, Today.addDays(daysAhead), lead, "Grund", active);
    messages().queueChoice(Reminders::CloseButton);
    // With the option false the check always runs, so ran is true in every row.
    const auto o = Reminders::checkOnOpening(*m_book, false, m_raised, presenter());
    QVERIFY(o.ran);
    QCOMPARE(captions(), caption.isEmpty() ? QStringList() : QStringList{caption});
    QCOMPARE(o.timersShown, caption.isEmpty() ? 0 : 1);
}

// Due items are presented in order: timers and event reminders by date, then cost-centre notices.
// "noch nicht" (+30, lead 5), Gas (tomorrow), Zeitung (not watched), Alt (inactive) and Ohne (no
// date) stay silent. Handy's time an hour ago still counts as due today.
void TestReminders::openingShowsInOrder() {
    Book& b = *m_book;
    addTimer(b, Today.addDays(3), 5, "später");
    addTimer(b, Today.addDays(-2), 0, "vorbei");
    addTimer(b, Today.addDays(30), 5, "noch nicht");
    addCostCentre(b, "Strom", Today);
    addCostCentre(b, "Handy", Now.addSecs(-3600));
    addCostCentre(b, "Gas", Today.addDays(1));
    addCostCentre(b, "Zeitung", Today.addDays(-10), false);
    addCostCentre(b, "Alt", Today.addDays(-10), true, true);
    addCostCentre(b, "Ohne", QVariant());
    // An event's reminder from its first day on (lead 0).
    Events::Event e = Events::newEvent(Today);
    e.text = "Geburtstag";
    e.reminder = true;
    QVERIFY(Events::save(b, e));

    // Three answers for the three questions: the event reminder counts among timersShown. The
    // answer 0 ends that question without changing anything.
    messages().queueChoice(Reminders::CloseButton);
    messages().queueChoice(0); // closed by the window's button
    messages().queueChoice(Reminders::CloseButton);
    const auto o = Reminders::checkOnOpening(b, false, m_raised, presenter());
    QCOMPARE(o.timersShown, 3);
    QCOMPARE(o.cancellationsShown, 2);
    QVERIFY(!o.manageRequested);
    const auto& shown = messages().shown;
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown[0].text, QString("vorbei"));
    QCOMPARE(shown[1].text, QString("10.05.2026  >>>  Geburtstag"));
    QCOMPARE(shown[2].text, QString("später"));
    QCOMPARE(shown[2].caption, QString("Aktiver Timer in 3 Tagen  >>> (13.05.2026)"));
    QCOMPARE(shown[2].choices,
             QStringList({"  Timer Verwaltung  ", "  Timer deaktivieren  ", "  schließen  "}));
    QVERIFY(shown[3].isNotice);
    QCOMPARE(shown[3].text, QString("Achtung!!!, Kündigungstimer für Kostenstelle:  \"Strom\"  ist fällig"));
    QCOMPARE(shown[4].text, QString("Achtung!!!, Kündigungstimer für Kostenstelle:  \"Handy\"  ist fällig"));
    // timerChoice describes how a due timer is presented; here that means a beep, bold text and
    // colour 0x0000FF.
    const auto choice = Reminders::timerChoice(Reminders::dueTimers(b, Today).first());
    QVERIFY(choice.beep && choice.bold);
    QCOMPARE(choice.colour, 0x0000FFu);
    // Nothing was written: the option is off and no button changed a timer.
    QCOMPARE(m_changes, BookChange::Events | BookChange::Timers);
}

// Three timers are due today; Strom gives one cancellation notice.
void TestReminders::buttons() {
    Book& b = *m_book;
    const qint64 first = addTimer(b, Today, 0, "eins");
    addTimer(b, Today.addDays(1), 2, "zwei");
    addTimer(b, Today.addDays(2), 2, "drei");
    addCostCentre(b, "Strom", Today);

    // "Timer deaktivieren" switches that timer off at once and goes on.
    messages().queueChoice(Reminders::DeactivateButton);
    messages().queueChoice(Reminders::CloseButton);
    messages().queueChoice(Reminders::CloseButton);
    // The reset drops the flags from the fixture writes, so only the deactivation is seen.
    m_changes = {};
    auto o = Reminders::checkOnOpening(b, false, m_raised, presenter());
    QCOMPARE(o.timersShown, 3);
    // DeactivateButton switches the first timer off, and the other two are still shown.
    QVERIFY(!Timers::get(b, first)->active);
    QCOMPARE(m_changes, BookChanges(BookChange::Timers));

    // "Timer Verwaltung" at the first of the due timers ends the timers of this run; the
    // cancellation reminder still comes.
    Timers::setActive(b, first, true);
    messages().clear();
    messages().queueChoice(Reminders::ManageButton);
    o = Reminders::checkOnOpening(b, false, m_raised, presenter());
    // ManageButton on the first timer stops the remaining timers of the run and sets
    // manageRequested.
    QVERIFY(o.manageRequested);
    QCOMPARE(o.timersShown, 1);
    QCOMPARE(messages().texts(),
             QStringList({"eins", "Achtung!!!, Kündigungstimer für Kostenstelle:  \"Strom\"  ist fällig"}));
    // The rest count as seen by the timer tab.
    QVERIFY(Reminders::pending(b, m_raised, Now.addSecs(60), false).isEmpty());
}

// shouldCheck is true when the option is off, when at least 12 hours have passed since the stored
// time, or when the stored value is empty, unreadable or in the future. Old "dd.MM.yyyy hh:mm:ss"
// text is read: 09.05 07:30 is 36.5 hours ago and runs, while 10.05 10:30 is 9.5 hours ago and
// does not.
void TestReminders::twelveHours_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("runs");
    QTest::newRow("11:59 ago") << QVariant(Now.addSecs(-(11 * 3600 + 59 * 60))) << true << false;
    // Exactly 12 hours runs, so the limit is inclusive; 11:59 does not.
    QTest::newRow("12 hours ago") << QVariant(Now.addSecs(-12 * 3600)) << true << true;
    QTest::newRow("a day ago, same hour") << QVariant(Now.addDays(-1)) << true << true;
    QTest::newRow("just now") << QVariant(Now) << true << false;
    QTest::newRow("option off") << QVariant(Now) << false << true;
    QTest::newRow("old date text") << QVariant("09.05.2026 07:30:00") << true << true;
    QTest::newRow("old date text, recent") << QVariant("10.05.2026 10:30:00") << true << false;
    QTest::newRow("unreadable") << QVariant("gestern") << true << true;
    QTest::newRow("empty") << QVariant() << true << true;
    QTest::newRow("ahead of now") << QVariant(Now.addDays(30)) << true << true;
}

void TestReminders::twelveHours() {
    QFETCH(QVariant, stored);
    QFETCH(bool, option);
    QFETCH(bool, runs);
    setLastCheck(*m_book, stored);
    QCOMPARE(Reminders::shouldCheck(*m_book, option, Now), runs);
    addTimer(*m_book, Today, 0, "heute");
    messages().queueChoice(Reminders::CloseButton);
    m_changes = {};
    // The timer for today is due, so a run always shows exactly one question.
    const auto o = Reminders::checkOnOpening(*m_book, option, m_raised, presenter());
    QCOMPARE(o.ran, runs);
    QCOMPARE(o.timersShown, runs ? 1 : 0);
    // The time is stored only when the rule is on and the check ran.
    const bool stores = option && runs;
    // The stored text also matches when the row already held Now and nothing was written, as in
    // the "just now" and "option off" rows.
    QCOMPARE(storedLastCheck(*m_book) == "2026-05-10 20:00:00", stores || stored == QVariant(Now));
    // SettingsRow is raised only by writing the check time.
    QCOMPARE(m_changes.testFlag(BookChange::SettingsRow), stores);
}

// The stored time is two days old, so the first opening runs and stores 20:00.
void TestReminders::openingStoresTheTime() {
    Book& b = *m_book;
    addTimer(b, Today, 0, "heute");
    setLastCheck(b, Now.addDays(-2));
    messages().queueChoice(Reminders::CloseButton);
    QVERIFY(Reminders::checkOnOpening(b, true, m_raised, presenter()).ran);
    QCOMPARE(storedLastCheck(b), QString("2026-05-10 20:00:00"));

    // Opening again 11 hours later: nothing; 12 hours later: the reminder again.
    Clock::setFixed(Now.addSecs(11 * 3600));
    // 11 hours later the check is skipped, so the stored time is left alone.
    QVERIFY(!Reminders::checkOnOpening(b, true, m_raised, presenter()).ran);
    QCOMPARE(storedLastCheck(b), QString("2026-05-10 20:00:00"));
    Clock::setFixed(Now.addSecs(12 * 3600));
    messages().queueChoice(Reminders::CloseButton);
    QCOMPARE(Reminders::checkOnOpening(b, true, m_raised, presenter()).timersShown, 1);
    QCOMPARE(storedLastCheck(b), QString("2026-05-11 08:00:00"));
    // One question per run that was carried out; the skipped opening showed nothing.
    QCOMPARE(messages().shown.size(), 2);
}

// Each option value gets its own fresh init/cleanup. The final init leaves a book and home in
// place for the cleanup QtTest calls after the slot.
void TestReminders::whileRunning() {
    // caption of the timers shown at each moment, with the option on and off
    struct Step {
        QDateTime at;
        QStringList on;
        QStringList off;
    };
    // On 11 May with the option on, "morgen" falls due but "heute" waits until 08:00, 12 hours
    // after it was raised. With the option off, both come again after midnight and nothing repeats
    // later that day.
    const QList<Step> steps{
        {Now.addSecs(1800), {}, {}},                                                   // 20:30: all raised
        {QDateTime(QDate(2026, 5, 11), QTime(0, 1)), {"morgen"}, {"heute", "morgen"}}, // past midnight
        {QDateTime(QDate(2026, 5, 11), QTime(7, 0)), {}, {}},                          // nothing twice a day
        {QDateTime(QDate(2026, 5, 11), QTime(8, 0)), {"heute"}, {}}, // 12 hours since "heute"
        {QDateTime(QDate(2026, 5, 11), QTime(23, 0)), {}, {}},
    };
    for (const bool option : {true, false}) {
        init();
        Book& b = *m_book;
        setLastCheck(b, Now.addDays(-1));
        addTimer(b, Today, 0, "heute");
        addTimer(b, Today.addDays(1), 0, "morgen");
        addTimer(b, Today.addDays(5), 0, "später");
        addCostCentre(b, "Strom", QDate(2026, 5, 11));
        // Twenty queued answers are more than any step can ask, so no question falls back to the
        // default answer.
        messages().choices = QList<int>(20, Reminders::CloseButton);
        // The last check was a day ago, so opening runs. Only "heute" is due; "morgen" (lead 0)
        // and Strom (11 May) are not yet due.
        QCOMPARE(Reminders::checkOnOpening(b, option, m_raised, presenter()).timersShown, 1);
        for (const Step& s : steps) {
            Clock::setFixed(s.at);
            messages().clear();
            const auto o = Reminders::checkWhileRunning(b, option, m_raised, presenter());
            QStringList texts;
            for (const auto& m : messages().shown)
                if (!m.choices.isEmpty())
                    texts << m.text;
            QCOMPARE(texts, option ? s.on : s.off);
            // The cost centre falls due at midnight and is raised once that day.
            const bool ccShown = s.at == QDateTime(QDate(2026, 5, 11), QTime(0, 1));
            QCOMPARE(o.cancellationsShown, ccShown ? 1 : 0);
        }
        cleanup();
    }
    init();
}

// The last check was at 09:00, only 11 hours before Now, so opening is skipped.
void TestReminders::whileRunningAfterSkippedOpening() {
    Book& b = *m_book;
    // The last check ran this morning: what was due then is not raised again today.
    setLastCheck(b, QDateTime(Today, QTime(9, 0)));
    addTimer(b, Today, 0, "heute");
    addCostCentre(b, "Strom", Today);
    QVERIFY(!Reminders::checkOnOpening(b, true, m_raised, presenter()).ran);
    // Items already due at the last check count as raised for today, whatever the option.
    QVERIFY(Reminders::pending(b, m_raised, Now, true).isEmpty());
    QVERIFY(Reminders::pending(b, m_raised, Now, false).isEmpty());
    // Past midnight it is due again once 12 hours have passed since the morning.
    const auto p = Reminders::pending(b, m_raised, QDateTime(Today.addDays(1), QTime(0, 5)), true);
    QCOMPARE(p.timers.size(), 1);
    QCOMPARE(p.cancellations.size(), 1);
}

// The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestReminders)
#include "test_reminders.moc"
