#pragma once

#include "costcentre.h"

#include <QDate>
#include <QString>

// Ending a contract and lifting its end: the end dialog's start date and texts, and the
// writes.
namespace CostCentres {

// The date the end dialog starts at: today, or the contract start when today is earlier.
QDate endDialogStart(const CostCentre& c, const QDate& today);
QString endDialogCaption(const QString& name); // "Vertragsende setzen: " + name
QString setEndQuestion(const QString& name, const QDate& end);
QString liftEndQuestion(const QString& name);
// Sets the end and deletes the payments after it (those on the end date stay). Refused
// (text returned) for a date before the contract start.
QString setEnd(Book& book, qint64 nr, const QDate& end);
// Lifts the end; no payment is added until the next extension.
void liftEnd(Book& book, qint64 nr);

} // namespace CostCentres
