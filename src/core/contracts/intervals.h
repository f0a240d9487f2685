#pragma once

#include "store/book.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

// Payment intervals (Fristen_TB): their labels, their month steps and the date
// arithmetic of a series of payments.
namespace Intervals {

// Row 1 is the interval of single bookings; it has no step.
constexpr qint64 kOneOff = 1;

struct Interval {
    qint64 nr = 0;
    QString label; // Zahlungsweise
};

// Months between two payments: 2 → 1, 3 → 2, 4 → 3, 5 → 6, 6 → 12, above 6 → 24;
// 0 for the one-off interval and any number below it (no series).
int monthStep(qint64 interval);
// The fixed name of an interval by its step, as the summaries show it ("monatlich" …
// "alle 2 Jahre"); empty for an interval without step.
QString stepLabel(qint64 interval);

// All rows in number order.
QVector<Interval> all(Book& book);
// What a new cost centre may choose: every interval with a step, in number order, except
// one named "inaktiv".
QVector<Interval> wizardChoices(Book& book);

// Label → number and back. Nothing when there is no such row; DbError when the book
// cannot be read (never a silent default).
std::optional<qint64> numberOf(Book& book, const QString& label);
std::optional<QString> nameOf(Book& book, qint64 nr);

// The k-th payment of a series that starts on anchor: anchor plus k·step calendar months.
// A day the target month lacks becomes its last day, and later payments return to the
// anchor's day (31.01. → 29.02. → 31.03.).
QDate nthPayment(const QDate& anchor, int step, int k);

// The day of the month a running series is anchored on, judged from its payments so far
// (oldest first). A payment before the month's end fixes the day; a run of month-end
// payments one step apart shows the largest day it reached (a series on the 31st that
// has just passed February). 0 for no payments.
int anchorDay(const QVector<QDate>& payments, int step);
// The payment k steps after last in a series anchored on day.
QDate stepFrom(const QDate& last, int day, int step, int k);

// The calendar buttons of the contract dialogs: a month or a calendar year back or
// forward (29.02. becomes 28.02. in a year without it).
enum class CalendarStep { MonthBack, MonthForward, YearBack, YearForward };
QDate step(const QDate& date, CalendarStep how);

} // namespace Intervals
