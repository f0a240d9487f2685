/*
 * Finds due timers and due cancellation reminders of cost centres in a book, decides which of them
 * to raise, and hands them to the caller's Presenter. checkOnOpening clears Raised and applies the
 * 12-hour rule against the time in the settings row. It then shows every due reminder and, with
 * the option on, stores the check time. checkWhileRunning instead filters the due reminders
 * through Raised and raiseAgain, so repeated calls show only what was not raised today. Raised is
 * the state the two share: show notes each presented reminder in it, and an opening that skipped
 * its check seeds it with the stored check time.
 */
#include "reminders.h"

#include "timers.h"

#include "app/clock.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/settingsrow.h"

namespace Reminders {

namespace {

// Twelve hours in seconds, compared with QDateTime::secsTo results in checkDue and raiseAgain.
constexpr qint64 TwelveHours = 12 * 3600;

} // namespace

QList<DueTimer> dueTimers(Book& book, const QDate& today) {
    QList<DueTimer> out;
    for (const Timers::Timer& t : Timers::all(book)) {
        // Inactive timers and timers without a valid date never count as due.
        if (!t.active || !t.date.isValid())
            continue;
        // There is only an upper bound, so a timer stays due after its date has passed. Example:
        // date 12.05 with lead 10 is due from 02.05 on, because 02.05 + 10 days reaches 12.05.
        if (t.date > today.addDays(t.leadDays))
            continue;
        // daysLeft is counted from today to the date: today 09.05 and date 12.05 give 3, today
        // 14.05 gives -2.
        out << DueTimer{t.nr, t.date, t.leadDays, int(today.daysTo(t.date)), t.reason};
    }
    return out;
}

QString timerCaption(const DueTimer& t) {
    return QStringLiteral("Aktiver Timer in ") + QString::number(t.daysLeft) +
           QStringLiteral(" Tagen  >>> (") + t.date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(')');
}

Question timerChoice(const DueTimer& t) {
    Question c;
    c.captions = {QStringLiteral("  Timer Verwaltung  "), QStringLiteral("  Timer deaktivieren  "),
                  QStringLiteral("  schließen  ")};
    c.text = t.reason;
    c.caption = timerCaption(t);
    // Default and escape both map to CloseButton, the one answer on which show neither writes to
    // the book nor stops its loop.
    c.defaultButton = CloseButton;
    c.escapeButton = CloseButton;
    c.beep = true;
    c.bold = true;
    c.colour = 0x0000FF; // red
    return c;
}

QList<DueCancellation> dueCancellations(Book& book, const QDateTime& now) {
    Query q(book, QStringLiteral("select KundenNr, Beschreibung, Timerdatum from Kundennummer_TB where "
                                 "ueberwachen and not inaktiv and Timerdatum is not null order by KundenNr"));
    q.open();
    QList<DueCancellation> out;
    for (q.first(); !q.eof(); q.next()) {
        const QDateTime when = q.dateTime(QStringLiteral("Timerdatum"));
        // The SQL only filters on the flags; the time itself is compared here against the full
        // date-time, so a reminder whose time equals now is already due.
        if (!when.isValid() || when > now)
            continue;
        out << DueCancellation{q.integer(QStringLiteral("KundenNr")), q.text(QStringLiteral("Beschreibung")),
                               when};
    }
    return out;
}

QString cancellationMessage(const QString& name) {
    return QStringLiteral("Achtung!!!, Kündigungstimer für Kostenstelle:  \"") + name +
           QStringLiteral("\"  ist fällig");
}

std::optional<QDateTime> lastCheck(Book& book) {
    const std::optional<SettingsRow::Row> row = SettingsRow::readRow(book);
    // A missing row and an unreadable value both give nothing, which checkDue treats as "check
    // now".
    if (!row)
        return std::nullopt;
    const QDateTime at = row->dateTime(QStringLiteral("zuletztgenutzt"));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

bool checkDue(const std::optional<QDateTime>& last, const QDateTime& now, bool oncePer12Hours) {
    if (!oncePer12Hours || !last)
        return true;
    const qint64 secs = last->secsTo(now);
    // Example: last at 08:00 and now 19:59 gives 43140 seconds, so no check; at 20:00 it gives
    // 43200 and the check runs. A negative value means the stored time lies ahead of now.
    return secs < 0 || secs >= TwelveHours;
}

bool shouldCheck(Book& book, bool oncePer12Hours, const QDateTime& now) {
    // The settings row is only read when the option is on; with it off, checkDue returns true
    // without looking at last.
    return checkDue(oncePer12Hours ? lastCheck(book) : std::nullopt, now, oncePer12Hours);
}

void storeCheckTime(Book& book, const QDateTime& now) {
    Operation op(book, QStringLiteral("Zeitpunkt der Terminprüfung gemerkt"), OperationKind::View);
    SettingsRow::write(book, {{QStringLiteral("zuletztgenutzt"), now}});
    op.commit();
}

void Raised::clear() {
    m_earlier = QDateTime();
    m_timers.clear();
    m_cancellations.clear();
}

QDateTime Raised::timerRaisedAt(const DueTimer& t) const {
    QDateTime at = m_timers.value(t.nr);
    // The earlier check replaces the per-timer note when the timer was already warning on that
    // check's date and the check is later than the note. Example: check 10.05 09:00 and warnFrom
    // 05.05 count as raised at 10.05 09:00; warnFrom 11.05 does not.
    if (m_earlier.isValid() && t.warnFrom() <= m_earlier.date() && (!at.isValid() || m_earlier > at))
        at = m_earlier;
    return at;
}

QDateTime Raised::cancellationRaisedAt(const DueCancellation& cc) const {
    QDateTime at = m_cancellations.value(cc.costCentreNr);
    // Same rule as for timers, but the whole reminder date-time is compared with the earlier
    // check, not just its date.
    if (m_earlier.isValid() && cc.reminderDate <= m_earlier && (!at.isValid() || m_earlier > at))
        at = m_earlier;
    return at;
}

bool raiseAgain(const QDateTime& raisedAt, const QDateTime& now, bool oncePer12Hours) {
    if (!raisedAt.isValid())
        return true;
    // Never twice on one calendar date, even with the option off.
    if (raisedAt.date() == now.date())
        return false;
    // Example: raised at 23:00 and now 01:00 the next day. With the option off it is raised again;
    // with it on it waits until 11:00.
    return !oncePer12Hours || raisedAt.secsTo(now) >= TwelveHours;
}

Pending pending(Book& book, const Raised& raised, const QDateTime& now, bool oncePer12Hours) {
    Pending p;
    for (const DueTimer& t : dueTimers(book, now.date())) {
        if (raiseAgain(raised.timerRaisedAt(t), now, oncePer12Hours))
            p.timers << t;
    }
    for (const DueCancellation& cc : dueCancellations(book, now)) {
        if (raiseAgain(raised.cancellationRaisedAt(cc), now, oncePer12Hours))
            p.cancellations << cc;
    }
    return p;
}

Outcome show(Book& book, const Pending& reminders, Raised& raised, const QDateTime& now,
             const Presenter& presenter) {
    Outcome o;
    o.ran = true;
    for (const DueTimer& t : reminders.timers) {
        // Each timer is noted before its question, so it counts as raised whatever the answer.
        raised.noteTimer(t.nr, now);
        ++o.timersShown;
        // Without askTimer the answer is 0, which matches no button, so timers are noted and
        // counted without being asked.
        const int answer = presenter.askTimer ? presenter.askTimer(timerChoice(t)) : 0;
        if (answer == ManageButton) {
            // The timer tab shows the rest; they count as seen.
            for (const DueTimer& rest : reminders.timers)
                raised.noteTimer(rest.nr, now);
            o.manageRequested = true;
            break;
        }
        if (answer == DeactivateButton)
            Timers::setActive(book, t.nr, false);
    }
    for (const DueCancellation& cc : reminders.cancellations) {
        raised.noteCancellation(cc.costCentreNr, now);
        ++o.cancellationsShown;
        if (presenter.tell)
            presenter.tell(Notice::information(cancellationMessage(cc.name)));
    }
    return o;
}

Outcome checkOnOpening(Book& book, bool oncePer12Hours, Raised& raised, const Presenter& presenter) {
    // Clearing first keeps notes from a previously opened book out of this one.
    raised.clear();
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> last = lastCheck(book);
    if (!checkDue(last, now, oncePer12Hours)) {
        // last holds a value here, because checkDue returns true whenever last is empty.
        raised.setEarlierCheck(*last);
        return Outcome{};
    }
    Pending all;
    all.timers = dueTimers(book, now.date());
    all.cancellations = dueCancellations(book, now);
    const Outcome o = show(book, all, raised, now, presenter);
    // The time is stored after showing, and also when nothing was due.
    if (oncePer12Hours)
        storeCheckTime(book, now);
    return o;
}

Outcome checkWhileRunning(Book& book, bool oncePer12Hours, Raised& raised, const Presenter& presenter) {
    const QDateTime now = Clock::now();
    const Pending p = pending(book, raised, now, oncePer12Hours);
    if (p.isEmpty())
        return Outcome{};
    return show(book, p, raised, now, presenter);
}

} // namespace Reminders
