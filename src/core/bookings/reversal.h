#pragma once

#include "store/book.h"

#include <QDate>
#include <QString>

// The reversing booking ("Stornobuchung") that corrects a booking of a closed period: the
// counter entry on another day (today), the same categories, company and cost centre, the
// amount turned round (an expense is taken back by an income and the other way), with a
// remark that names the original. It is a single booking of its own: it can be changed,
// deleted and reconciled like any other while its day is open.
namespace Reversal {

// "Storno der Buchung Nr. 5 vom 03.02.2026", followed by ": " and the original's remark.
QString remarkFor(qint64 nr, const QDate& date, const QString& info);

struct Plan {
    bool found = false;
    QString refusal;  // why it cannot be booked (the day is closed too)
    QString question; // what will be booked, asked before
    qint64 earlier = 0; // a reversal of the same booking that exists already
};
// What reversing booking nr on `day` would book; the caller asks plan.question.
Plan plan(Book& book, qint64 nr, const QDate& day);

// Books the counter entry of booking nr on `day` and returns its number (0: no such
// booking). Throws DbError, ClosedPeriodError when the day is closed.
qint64 reverse(Book& book, qint64 nr, const QDate& day);

} // namespace Reversal
