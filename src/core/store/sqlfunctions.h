#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

struct sqlite3;

// Registers on a connection the functions the program's statements use:
// Year(), Month(), Day() of a stored date, and the collation GERMAN for name order.
namespace SqlFunctions {

bool registerAll(sqlite3* db);

// Stored dates are ISO text; older values may be "dd.MM.yyyy".
QDateTime parseStoredDateTime(const QString& text);
QString storeDate(const QDate& d);
QString storeDateTime(const QDateTime& dt);

} // namespace SqlFunctions
