#pragma once

#include "costcentre.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Query;

// What the cost-centre files share and nobody else needs: reading a row of
// Kundennummer_TB with the names of what it points to, the names and numbers already
// taken, and the checks the wizard and the edit dialog both make.
namespace CostCentreTable {

QString dateText(const QDate& d); // dd.MM.yyyy
QVariant nullInt();               // an empty integer column

// The row with the names of what it points to, aliased k; a reference that does not
// resolve leaves its name empty instead of hiding the cost centre. Ends with a blank.
QString selectWithNames();
CostCentres::CostCentre fromRow(const Query& q);

// Names and numbers compare without regard to case, as the old engine did.
QString foldedKey(const QString& s);
struct Taken {
    QHash<QString, qint64> names;   // folded Beschreibung → KundenNr
    QHash<QString, qint64> numbers; // folded Kundennummer → KundenNr
};
Taken taken(Book& book);
// text, or text_2, text_3, … : the first one not in used.
QString freeText(const QHash<QString, qint64>& used, const QString& text);

bool exists(Book& book, const QString& sql, const QVariantHash& params);
// A real company (not the placeholder) with this number.
bool companyExists(Book& book, qint64 nr);
// The category pair must exist; "Ohne" (1) stands for no sub-category. Empty when it does.
QString categoryRefusal(Book& book, qint64 category, qint64 subcategory);

// Numbers of the bookings matching where (a condition on Zahlungen_TB).
QList<qint64> bookingNumbers(Book& book, const QString& where, const QVariantHash& params);
// Deletes the cost centre's bookings on and after from and notes them; inside the
// caller's transaction. Returns their numbers.
QList<qint64> deletePaymentsFrom(Book& book, qint64 nr, const QDate& from);

QString emptyFieldsText(); // "Es wurde noch keine Beschreibung oder Kundennummer angegeben!"
QString notFoundText();    // "Die Kostenstelle wurde nicht gefunden!"
QString noCompanyText();   // "Es wurde noch keine Firma angegeben!"
// "Die Kostenstelle konnte nicht gespeichert werden: " and the engine's reason
QString saveFailedText(const QString& reason);

// Sets one column of the cost centre nr as the operation `name`; the views follow when the
// row was there. `column` is one of this program's column names, never outside input.
void setColumn(Book& book, qint64 nr, const QString& column, const QVariant& value, const QString& name);

} // namespace CostCentreTable
