#pragma once

#include <QString>
#include <QVariantList>

class Book;
struct PasswordSettings;

// The tables and rows that a new book and a step of the upgrade chain both create, so that a
// book created today and one brought up from an old version hold the same.
namespace SchemaTables {

// Inserts one row; columns are name, value, name, value, ...
void insertRow(Book& book, const QString& table, const QVariantList& columns);
// Sets one column of the book's settings row.
void setSettingsRow(Book& book, const QString& column, const QVariant& value);
// A new book's main password is kept in the old scrambled form until its first check
// replaces it by a hash.
QString defaultAdminPassword(const PasswordSettings& passwords);
// The start value of letzter_autoeintrag: seventy days before today, as dd.MM.yyyy.
QString firstAutoEntryDate();

void createUeberwachung(Book& book);
void createFremdstart(Book& book);
void createEventTabelle(Book& book, bool withFavorit);
void createImportTables(Book& book);
void createCostCentreIndex(Book& book);
void keyImportRuleStates(Book& book);
void createBudgetTable(Book& book);
void createSplitTable(Book& book);

} // namespace SchemaTables
