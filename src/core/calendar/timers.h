#pragma once

#include "store/book.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Timers (table Timertabelle): a dated reminder with a reason and a lead time in days,
// entered by hand or created by events.
namespace Timers {

inline constexpr int MaxReasonLength = 250; // width of Grund
inline constexpr int MaxLeadDays = 100;     // the dialog's number field
inline constexpr int NewLeadDays = 10;      // lead time of a new timer

struct Timer {
    qint64 nr = 0;
    QDate date;
    int leadDays = NewLeadDays; // vorabwarnzeit
    bool active = true;         // aktiv
    QString reason;             // Grund

    // The first day the timer reminds on.
    QDate warnFrom() const { return date.addDays(-leadDays); }
};

// A new timer as the dialog "Ein neuen Timer setzen" starts it: today, active, lead 10.
Timer newTimer(const QDate& today);
// "(ab: dd.MM.yyyy)": the label beside the lead time.
QString warnFromText(const QDate& date, int leadDays);

// "select * from Timertabelle order by Termin", as the timer grid shows it.
QList<Timer> all(Book& book);
std::optional<Timer> get(Book& book, qint64 nr);
int activeCount(Book& book);
// Panel 2 of the status bar: "Timer Verwaltung  (1 aktiver Timer)" / "(3 aktive Timer)".
QString statusText(int activeCount);

// A German message when the timer cannot be stored as it is, else an empty text.
QString problem(const Timer& timer);

// "Neuer Timer": inserts the timer; its number, or nothing when it cannot be stored
// (error then holds the message).
std::optional<qint64> insert(Book& book, const Timer& timer, QString* error = nullptr);
// "Timer Ändern": writes date, lead time, state and reason of timer.nr. False when the
// timer cannot be stored as it is (error holds the message) or no longer exists.
bool update(Book& book, const Timer& timer, QString* error = nullptr);
// "Timer löschen". Returns whether a timer was deleted.
bool remove(Book& book, qint64 nr);
// The toggle item and "  Timer deaktivieren  " of the reminder.
bool setActive(Book& book, qint64 nr, bool active);

// The insert itself, for callers that check and note the change themselves.
qint64 insertRow(Book& book, const Timer& timer);

// Questions asked before each action.
// "Sollen die Änderungen am Timer \" old \" übernommen werden ?"
QString changeQuestion(const QString& oldReason);
// "Soll der Timer \" reason \" wirklich gelöscht werden ?"
QString deleteQuestion(const QString& reason);
// "Den Timer \" reason \" auf \"aktiv \" setzen ?" (or "inaktiv")
QString toggleQuestion(const QString& reason, bool newActive);
// The toggle item's caption: "Timer deaktivieren" for an active timer, else "Timer aktivieren".
QString toggleCaption(bool active);

} // namespace Timers
