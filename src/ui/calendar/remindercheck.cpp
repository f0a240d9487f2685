/*
 * Runs the Reminders checks against the open book and passes their results to the main window. The
 * check on opening is registered as the timer step of the book session. While the program runs, an
 * hourly timer and a midnight timer that re-arms itself call runningCheckDue, which puts a check
 * off by one minute through m_retry while a modal window is up or another check is running.
 * m_raised is cleared when the book closes and is passed to every check, and m_busy keeps the two
 * checks from nesting. An outcome asking for management opens the timer tab and shows the active
 * count.
 */
#include "remindercheck.h"

#include "app/clock.h"
#include "app/settings.h"
#include "calendar/timers.h"
#include "timerpanel.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

// Both values are milliseconds; Hour also sets the 25-hour upper bound of the midnight delay.
constexpr int Hour = 3600 * 1000;
constexpr int RetryLater = 60 * 1000;

} // namespace

ReminderCheck::ReminderCheck(MainWindowContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_hourly(new QTimer(this)), m_midnight(new QTimer(this)),
      m_retry(new QTimer(this)) {
    BookSession& session = context.session();
    session.addOpenStep(BookSession::StepTimers, [this] { checkOnOpening(); });
    // Clearing this on close means a book opened later starts with no reminders counted as raised.
    connect(&session, &BookSession::closed, this, [this] { m_raised.clear(); });

    if (QAction* entry = context.menuAction(QStringLiteral("MenuTimer12"))) {
        entry->setEnabled(true);
        // The entry starts from the stored setting, and each toggle writes straight back to it.
        entry->setChecked(context.settings().remindersOncePerSession);
        connect(entry, &QAction::toggled, this,
                [this](bool on) { m_context.settings().remindersOncePerSession = on; });
    }

    m_hourly->setInterval(Hour);
    connect(m_hourly, &QTimer::timeout, this, &ReminderCheck::runningCheckDue);
    m_hourly->start();
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, [this] {
        runningCheckDue();
        // The single-shot timer is re-armed after each firing, so the delay is worked out from the
        // clock again every day rather than using a fixed 24-hour interval.
        armMidnight();
    });
    armMidnight();
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryLater);
    connect(m_retry, &QTimer::timeout, this, &ReminderCheck::runningCheckDue);
}

int ReminderCheck::msecsToNextMidnight() {
    const QDateTime now = Clock::now();
    // A few seconds into the new day, so that the day has surely turned.
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 5));
    // The result is kept between one second and 25 hours, so the delay is always positive and fits
    // in an int. Example: at 23:59:58 the target is 00:00:05 the next day, giving 7000.
    return int(qBound<qint64>(1000, now.msecsTo(next), 25LL * Hour));
}

void ReminderCheck::armMidnight() {
    m_midnight->start(msecsToNextMidnight());
}

Reminders::Presenter ReminderCheck::presenter() {
    return {[](const Question& question) { return Messages::current().choose(question); },
            [](const Notice& notice) { Messages::tell(notice); }};
}

Reminders::Outcome ReminderCheck::checkOnOpening() {
    BookSession& session = m_context.session();
    // With no open book, or while another check runs, an empty outcome is returned.
    if (!session.isOpen() || m_busy)
        return {};
    m_busy = true;
    Reminders::Outcome outcome;
    try {
        // The guard is scoped to the check alone and ends before handle switches tabs.
        OnTopSuspend guard;
        outcome = Reminders::checkOnOpening(session.book(), m_context.settings().remindersOncePerSession, m_raised,
                                            presenter());
    } catch (const DbError& e) {
        // The rest of the opening goes on; the next check tries again.
        Messages::error(QStringLiteral("Die Timer konnten nicht geprüft werden.\r\n") + e.message());
    }
    // The flag is reset after the try block, so a check that failed does not block later ones.
    m_busy = false;
    handle(outcome);
    return outcome;
}

void ReminderCheck::runningCheckDue() {
    // Not over another dialog or while a check is up: a little later.
    if (m_busy || QApplication::activeModalWidget()) {
        // m_retry is single-shot, and restarting it while it is pending restarts the minute, so
        // repeated calls still give only one retry.
        m_retry->start();
        return;
    }
    checkWhileRunning();
}

Reminders::Outcome ReminderCheck::checkWhileRunning() {
    BookSession& session = m_context.session();
    if (!session.isOpen() || m_busy)
        return {};
    m_busy = true;
    Reminders::Outcome outcome;
    try {
        OnTopSuspend guard;
        outcome = Reminders::checkWhileRunning(session.book(), m_context.settings().remindersOncePerSession,
                                               m_raised, presenter());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Timer konnten nicht geprüft werden.\r\n") + e.message());
    }
    m_busy = false;
    handle(outcome);
    return outcome;
}

void ReminderCheck::handle(const Reminders::Outcome& outcome) {
    // Only an outcome that asks for timer management leads to any action.
    if (!outcome.manageRequested)
        return;
    BookSession& session = m_context.session();
    // The tab is shown even if the book has closed in the meantime; the count below needs an open
    // book.
    m_context.showTab(TimerPanel::tabName());
    if (!session.isOpen())
        return;
    try {
        m_context.setStatusText(StatusPanel::View, Timers::statusText(Timers::activeCount(session.book())));
    } catch (const DbError&) {
        // The count is a hint only.
    }
}
