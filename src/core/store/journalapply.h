#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class Book;

// Taking the changes of a journal entry back.
namespace JournalApply {

// "Die Buchung Nr. 17", as the user knows the row.
QString describeRow(const QString& table, const QList<QVariant>& key);

// Writes the inverse of `changes` into the book; the reason when a row is not as expected.
QString applyInverse(Book& book, const QByteArray& changes);

// The same for the book attached as `schema`, row by row with the engine's checks.
QString applyInverseAttached(Book& book, const QString& schema, const QByteArray& changes);

// Whether every row still holds what `changes` left in it (read only, for the menu); the reason
// the step would be refused when not, else empty.
QString rowsNotAsLeft(Book& book, const QByteArray& changes);

} // namespace JournalApply
