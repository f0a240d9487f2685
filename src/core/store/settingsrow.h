#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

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

// The row's number, 0 when the book has none.
qint64 rowNr(Book& book);

// Writes the given columns (the program's own column names, never input) in one
// statement. False when the book has no settings row; DbError on a failure.
bool write(Book& book, const QList<QPair<QString, QVariant>>& columns);

} // namespace SettingsRow
