#pragma once

#include "book.h"
#include "operation.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A period closed up to a day: the bookings dated up to it can no longer be entered,
// changed, deleted, moved or reconciled; a correction is a reversing booking dated later.
// Every operation passes its changes through changesRefusal() before it commits, so no
// writer gets round it. A closing is journalled and cannot be undone; a later one only
// moves the day forward. The closings are kept in Abschluss_TB.
namespace PeriodClosing {

struct Closing {
    qint64 nr = 0;
    QDate until;
    QDateTime at;
    QString user;
};

// Years the journal entries of a closed period are kept, whatever a purge asks.
constexpr int kKeepYears = 10;

void createTable(Book& book);

// The closings of the book, oldest first (none for a book without the table).
QList<Closing> closings(Book& book);
// The last day closed; invalid when nothing is. schema: an attached book's name.
QDate closedUntil(Book& book, const QString& schema = QString());
// "Abgeschlossen bis 31.12.2026 (am 05.01.2027, anna@pc)"; "Kein Zeitraum abgeschlossen."
QString stateText(Book& book);

// Why the book cannot be closed up to this day (empty: it can): not after today, and only
// beyond the last closing.
QString closeRefusal(Book& book, const QDate& until, const QDate& today);
// The question before closing: what it means, and that it cannot be undone.
QString closeQuestion(Book& book, const QDate& until);
// Closes the period ("Zeitraum abgeschlossen bis 31.12.2026"); throws DbError.
void close(Book& book, const QDate& until);

enum class Write { Change, Delete, Reconcile };
// Why no booking can be entered on this day (empty: it can).
QString dateRefusal(Book& book, const QDate& date);
// Why booking nr cannot be written this way (empty: it can, or there is no such booking).
QString bookingRefusal(Book& book, qint64 nr, Write write);
// Whether a booking dated so lies in the closed period.
bool isClosed(const QDate& closedUntil, const QDate& bookingDate);

// What an operation's changes would do to the closed period of the book (schema: an
// attached one); empty when they leave it alone.
QString changesRefusal(Book& book, const QByteArray& changes, const QString& schema, OperationKind kind);

// Whether the changes of a journal entry touched a booking dated up to `until` (before or
// after the change), or a closing. A booking whose date cannot be found any more counts.
bool touchesClosedPeriod(Book& book, const QByteArray& changes, const QDate& until);

} // namespace PeriodClosing

// An operation refused because it would write the closed period; nothing was written.
class ClosedPeriodError : public DbError {
public:
    using DbError::DbError;
};
