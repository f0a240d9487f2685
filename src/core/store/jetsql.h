#pragma once

#include <QString>
#include <QStringList>

// Turns the statements of the program, written in the dialect of the old desktop engine,
// into SQLite statements: DDL type words, width checks for TEXT(n), ALTER ... Add of
// several columns, qualified column names in views, and True/False as -1/0.
namespace JetSql {

QStringList translate(const QString& sql);

// Lower-case key for German alphabetical order: case and umlauts are ignored
// ("Äpfel" sorts with "Apfel", "ß" as "ss").
QString germanSortKey(const QString& text);

} // namespace JetSql
