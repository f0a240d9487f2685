#pragma once

#include "app/notice.h"
#include "store/book.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The reminder check: active timers within their lead time and cost centres whose
// cancellation reminder date has come. It runs when a book opens (at most once in 12
// hours while "Timer 1 x peo Sitzung" is on) and, for what falls due later, while the
// program runs.
namespace Reminders {

// An active timer that reminds today: its date lies at most its lead time ahead, or has
// passed.
struct DueTimer {
    qint64 nr = 0;
    QDate date;
    int leadDays = 0;
    int daysLeft = 0; // date - today: 0 on the day itself, negative once passed
    QString reason;

    QDate warnFrom() const { return date.addDays(-leadDays); }
};
// In the order of the timer grid (by date).
QList<DueTimer> dueTimers(Book& book, const QDate& today);
// "Aktiver Timer in 3 Tagen  >>> (12.05.2026)"
QString timerCaption(const DueTimer& timer);
// The free-button dialog for one due timer: the reason in bold red, three buttons.
Question timerChoice(const DueTimer& timer);
enum TimerButton { ManageButton = 1, DeactivateButton = 2, CloseButton = 3 };

// A watched, active cost centre whose cancellation reminder date has come.
struct DueCancellation {
    qint64 costCentreNr = 0;
    QString name; // Beschreibung
    QDateTime reminderDate;
};
QList<DueCancellation> dueCancellations(Book& book, const QDateTime& now);
// "Achtung!!!, Kündigungstimer für Kostenstelle:  \"name\"  ist fällig"
QString cancellationMessage(const QString& name);

// The 12-hour rule over Zusatztabelle.zuletztgenutzt.
// The time of the last check; nothing when the book has no settings row or the value
// cannot be read.
std::optional<QDateTime> lastCheck(Book& book);
// Whether the check runs now: always while the option is off; with it on when at least
// 12 whole hours have passed, when the stored time cannot be read, or when it lies ahead
// of now (a clock that was wrong must not silence the reminders).
bool checkDue(const std::optional<QDateTime>& last, const QDateTime& now, bool oncePer12Hours);
bool shouldCheck(Book& book, bool oncePer12Hours, const QDateTime& now);
// Stores now as the time of the last check in the first settings row.
void storeCheckTime(Book& book, const QDateTime& now);

// What this run has raised and when, so that a check while the program runs raises what
// has fallen due since and nothing twice a day. One per open book; cleared on opening.
class Raised {
public:
    void clear();
    // The last check stored in the book, when the opening did not check: everything due
    // at that time counts as raised then.
    void setEarlierCheck(const QDateTime& at) { m_earlier = at; }
    void noteTimer(qint64 nr, const QDateTime& at) { m_timers.insert(nr, at); }
    void noteCancellation(qint64 costCentreNr, const QDateTime& at) {
        m_cancellations.insert(costCentreNr, at);
    }
    // When the reminder was last raised; invalid when not known to have been.
    QDateTime timerRaisedAt(const DueTimer& timer) const;
    QDateTime cancellationRaisedAt(const DueCancellation& cc) const;

private:
    QDateTime m_earlier;
    QHash<qint64, QDateTime> m_timers;
    QHash<qint64, QDateTime> m_cancellations;
};

// Whether a due reminder last raised at raisedAt is raised again now: not twice on one
// day, and with the option on not within 12 hours.
bool raiseAgain(const QDateTime& raisedAt, const QDateTime& now, bool oncePer12Hours);

// Due reminders that have not been raised today.
struct Pending {
    QList<DueTimer> timers;
    QList<DueCancellation> cancellations;
    bool isEmpty() const { return timers.isEmpty() && cancellations.isEmpty(); }
};
Pending pending(Book& book, const Raised& raised, const QDateTime& now, bool oncePer12Hours);

struct Outcome {
    bool ran = false;
    // "  Timer Verwaltung  " was chosen: the caller shows the tab "Merkzettel / Timer"
    // and recounts; no further timer of this run was shown.
    bool manageRequested = false;
    int timersShown = 0;
    int cancellationsShown = 0;
};

// How the reminders reach the user, given by the window that runs the check: a due
// timer's question answered with a TimerButton (0 when closed otherwise), a due
// cancellation told as an information.
struct Presenter {
    std::function<int(const Question& question)> askTimer;
    std::function<void(const Notice& notice)> tell;
};

// Presents the reminders: each timer with its three buttons ("Timer deaktivieren"
// writes at once), then each cancellation as an information. Notes what it presented in
// raised.
Outcome show(Book& book, const Pending& reminders, Raised& raised, const QDateTime& now,
             const Presenter& presenter);

// The whole check of an opening book: the 12-hour rule, every due reminder, the time
// stored when the option is on. raised starts afresh.
Outcome checkOnOpening(Book& book, bool oncePer12Hours, Raised& raised, const Presenter& presenter);
// For a timer of the main window (at midnight, or every so often): the due reminders
// not yet raised today.
Outcome checkWhileRunning(Book& book, bool oncePer12Hours, Raised& raised, const Presenter& presenter);

} // namespace Reminders
