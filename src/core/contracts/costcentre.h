#pragma once

#include "store/book.h"

#include <QDate>
#include <QString>
#include <optional>

// Cost centres (Kundennummer_TB): contracts and customer accounts with one company, a
// category pair and a payment interval, whose payments are bookings booked ahead. Row 1
// "Keine Angabe" stands for "no cost centre"; it is never listed, counted or changed.
//
// Reads throw DbError when the book cannot be read. Writes check first and return the
// German text the window shows; a refused write changes nothing, and every write of
// more than one statement runs in one transaction.
//
// This file: one cost centre as it is stored, found by name or number, and the texts of
// the detail panel. The list, the wizard, editing and the rest have files of their own
// (costcentres.h includes them all).
namespace CostCentres {

constexpr qint64 kPlaceholder = 1;

struct CostCentre {
    qint64 nr = 0; // KundenNr
    qint64 company = 1;
    QString customerNumber;
    QString name;
    bool income = false;
    QString info;
    QDate contractStart;
    QDate contractEnd; // invalid while endless
    QDate firstPaymentDay;
    QDate reminderDate; // invalid when no reminder is set
    bool endless = false;
    qint64 category = 0;
    qint64 subcategory = 1;
    qint64 interval = 2;
    bool inactive = false;
    bool taxRelevant = false;
    qint64 position = 0;
    qint64 registerId = 0;
    QString documentName;
    bool watched = false;
    QDate earliestCancellation; // invalid when not entered
    QString termText;
    int cancellationMonth = 0; // 0 when not entered
    int cancellationYear = 0;
    qint64 noteSheet = 0;
    // Names of what the numbers point to (empty where a reference does not resolve).
    QString companyName;
    QString categoryName;
    QString subcategoryName;
    QString intervalName;
};

std::optional<CostCentre> find(Book& book, const QString& name);
std::optional<CostCentre> read(Book& book, qint64 nr);

// Name → number and back. Nothing when there is no such cost centre; DbError when the
// book cannot be read, never the placeholder in its place.
std::optional<qint64> numberOf(Book& book, const QString& name);
std::optional<QString> nameOf(Book& book, qint64 nr);

// Texts of the detail panel.
QString cancellationText(const CostCentre& c); // "3 / 2027", "n.v." when both are empty
QString stateText(const CostCentre& c);        // "aktiv" / "inaktiv"
QString bookingsCaption(bool income);          // "Eingetragene Einnahmen" / "… Ausgaben"
QString amountCaption(bool income);            // "Einnahme:" / "Ausgabe:"
QString noCostCentreSelected();                // "Es wurde keine Kostenstelle ausgewählt! "

} // namespace CostCentres
