#pragma once

#include "book.h"

#include <QString>
#include <QStringList>

// What the main window reads from and writes to a book besides the views: the one-off
// label, the settings row's own values, counts and the company letters.
namespace BookInfo {

// Fristen_TB row 1 ("einmalig", "-", "*" or "#"); "einmalig" when the row is missing.
QString oneOffLabel(Book& book);
void setOneOffLabel(Book& book, const QString& label);

// More than the placeholder company "Keine Angabe".
bool hasCompanies(Book& book);
int mainCategoryCount(Book& book);

} // namespace BookInfo
