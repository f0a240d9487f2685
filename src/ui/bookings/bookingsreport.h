#pragma once

#include "bookings/bookingsexport.h"
#include "bookings/bookingsums.h"
#include "ui/common/reportprinter.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Book;
class BookingsGrid;
class BookingsModel;
class QWidget;
class SumsPanel;

// The printed bookings view: A4 landscape, titled with the period, the category and the
// filters; the grid's columns (titles with the sort mark) and each booking's remark; the
// grid's header texts under the titles on every page, its footer texts after the last
// row, and the sums of the panel at the end.
namespace BookingsReport {

struct Content {
    QString title;                      // "Dezember 2026 / Alle Kategorien"
    QStringList lines;                  // filters, search
    QStringList titles, header, footer; // the grid's, one per column
    QVector<BookingsExport::Line> rows;
    QHash<qint64, QString> remarks;
    QString sumsTitle; // "Auswertung / Ergebnisse aller 41 Buchungen"
    Bookings::BookingSums sums;
    bool onlyReconciledIncome = false;
};

// The content of what the grid lists now; remarks from the book. Throws DbError.
Content fromGrid(Book& book, const BookingsGrid& grid, const QString& title, const QStringList& lines);

Report make(const Content& content);

// Lists this long are printed only when the user confirms.
constexpr int kAskFrom = 2000;

// Prints what the grid lists, with the sums panel's title and sums, through the preview
// or to the printer; a long list asks first. A failure to read the remarks is told.
// False when nothing was printed.
bool print(Book& book, const BookingsGrid& grid, const QString& title, const QStringList& lines,
           const SumsPanel& sumsPanel, const Bookings::BookingSums& sums, QWidget* parent);

} // namespace BookingsReport
