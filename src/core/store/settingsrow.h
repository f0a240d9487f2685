#pragma once

#include "query.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class Book;

// The single row of Zusatztabelle with the book-wide values. Everything that reads or
// writes it goes through here; updates address it by the Nr of its first row.
namespace SettingsRow {

struct Values {
    bool found = false;
    QString lastAutoBooking;
    QString infoHeader;
    int firstSumsYear = 2020;
    // The cash fields of the sums panel.
    QString cashSum;
    QString furtherAmount = QStringLiteral("0");
    QString furtherName = QStringLiteral("???:");
    bool extra = false;
    // The period kind and start year saved by "Save Zeitraum".
    int savedPeriodKind = 0;
    QString startYear;

    bool operator==(const Values&) const = default;
};

// Reads the row; defaults when the table or the row is missing. DbError on a failure.
Values read(Book& book);

// The stored row for the columns a part keeps to itself (the main password, the bank
// access, the time of the last reminder check, the to-do list). A missing column reads as
// empty.
class Row {
public:
    bool has(const QString& column) const { return m_query.hasField(column); }
    QString text(const QString& column) const { return m_query.text(column); }
    QDateTime dateTime(const QString& column) const { return m_query.dateTime(column); }

private:
    friend std::optional<Row> readRow(Book& book);
    explicit Row(const Query& query) : m_query(query) {}
    Query m_query;
};

// The row as stored; nothing when the table or the row is missing. DbError on a failure.
std::optional<Row> readRow(Book& book);

// The row's number, 0 when the book has none.
qint64 rowNr(Book& book);

// Writes the given columns (the program's own column names, never input) in one
// statement. False when the book has no settings row; DbError on a failure.
bool write(Book& book, const QList<QPair<QString, QVariant>>& columns);

} // namespace SettingsRow
