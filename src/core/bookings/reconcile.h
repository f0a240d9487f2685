#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QList>
#include <QString>

// Ticking bookings off against the bank statement: the flag abgleich of Zahlungen_TB,
// the date range the reconciliation window lists, and its list.
namespace Reconcile {

// "Für \" main / sub \" den Abgleich löschen? "
QString unreconcileQuestion(const QString& main, const QString& sub);

// What inverting the flag of booking nr needs first: un-reconciling is confirmed with the
// question above, reconciling needs nothing.
struct ToggleCheck {
    bool exists = false;
    QString refusal;  // why the flag cannot change (the booking lies in the closed period)
    QString question; // empty when nothing is to be asked
};
ToggleCheck checkToggle(Book& book, qint64 nr);

// Inverts the flag of one booking; returns true when the flag was changed.
bool toggle(Book& book, qint64 nr);

// dd.MM.yyyy
QString dateText(const QDate& d);

struct Range {
    QDate begin;
    QDate end;
    // begin + " - " + end, 23 characters.
    QString text() const { return dateText(begin) + QStringLiteral(" - ") + dateText(end); }
};

// The month's last day is the end; the begin is the earliest unreconciled booking of
// the month less the lead days, or the end itself when every booking is reconciled.
Range range(Book& book, int month, int year, int leadDays);

struct Options {
    bool autoRange = true;
    bool fixedOnly = false;   // "Feste Buchungen" down: only fixed-cost bookings
    bool cardAndFixed = true; // "nur EC/Visa und feste Buchungen" (with the automatic range)
    bool openOnly = false;    // "Nur ohne Abgl." down (without the automatic range)
    bool autoReduce = false;  // "Vorlauf Tage autom. reduzieren"
};

struct Row {
    qint64 nr = 0;
    QDate date;
    Money amount;
    QString interval; // Zahlungsweise
    QString main, sub;
    bool income = false;
    bool card = false;
    bool reconciled = false;
    bool single = false;
};

struct Listing {
    QList<Row> rows;
    int openCount = 0; // the count field
    int leadDays = 0;  // after the automatic reduction
    Range range;       // with the automatic range
    Money total;       // sum of the listed amounts
    int firstOpenRow() const;
};

// The window's list for the view month; with autoReduce the lead days drop one by one
// while more than 22 rows are listed.
Listing load(Book& book, const Options& options, int month, int year, int leadDays);

// At most this many rows once the lead days are reduced automatically.
constexpr int kReducedRows = 22;

} // namespace Reconcile
