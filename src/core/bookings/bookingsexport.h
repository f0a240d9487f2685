#pragma once

#include "app/money.h"
#include "app/tableexport.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

class Book;

// The bookings view as a table for spreadsheet programs: the grid's columns with their
// titles, then company, cost centre, contract number and the booking's remark.
namespace BookingsExport {

// One listed booking as the grid shows it.
struct Line {
    qint64 nr = 0;
    QDate date;
    QString interval;
    Money amount;
    bool card = false, reconciled = false, excludedFromEvaluation = false;
    QString main, sub;
    qint64 companyNr = 1, costCentreNr = 1; // 1: "Keine Angabe", written as an empty cell
    QString company, costCentre;
};

// One part of a split booking, by the names of its categories.
struct Part {
    QString main, sub;
    Money amount;
    QString info;
};

// What the grid does not hold: the remarks of the listed bookings, the contract numbers of
// the cost centres and the parts of split bookings.
struct BookTexts {
    QHash<qint64, QString> remarks;         // by booking number; empty ones left out
    QHash<qint64, QString> contractNumbers; // by cost centre number
    QHash<qint64, QList<Part>> parts;       // by booking number, in their order; only split ones
};
// Reads them for the given bookings. Throws DbError.
BookTexts readTexts(Book& book, const QVector<qint64>& nrs);

// How a split booking is written: one line per part (the payment's date, the part's
// categories, amount and remark, marked "Teil 1/3"), or the payment alone (marked "3 Teile").
enum class Splits { PerPart, PaymentOnly };

// The columns; with split bookings in the list a last column "Aufteilung" holds the marks.
QVector<TableExport::Column> columns(bool splitMarks = false);
TableExport::Table table(const QString& title, int rows, std::function<Line(int row)> lineAt, BookTexts texts,
                         Splits splits = Splits::PaymentOnly);

} // namespace BookingsExport
