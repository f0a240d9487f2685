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

// What the grid does not hold: the remarks of the listed bookings and the contract
// numbers of the cost centres.
struct BookTexts {
    QHash<qint64, QString> remarks;         // by booking number; empty ones left out
    QHash<qint64, QString> contractNumbers; // by cost centre number
};
// Reads them for the given bookings. Throws DbError.
BookTexts readTexts(Book& book, const QVector<qint64>& nrs);

QVector<TableExport::Column> columns();
TableExport::Table table(const QString& title, int rows, std::function<Line(int row)> lineAt,
                         BookTexts texts);

} // namespace BookingsExport
