/*
 * Turns what the bookings grid lists into a printable table and sends it to the printer. fromGrid
 * copies the model's rows, the grid's column titles, header and footer texts, and the remarks read
 * from the book into a Content. make lays that Content out as an A4 landscape table with an extra
 * remark column and a closing block of sums. print asks first before a long list, reports a failed
 * read, adds the sums panel's title and the sums, and hands the report to ReportPrinter.
 */
#include "bookingsreport.h"

#include "bookings/bookingfilter.h"
#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "store/book.h"
#include "sumspanel.h"
#include "ui/common/messages.h"
#include "ui/common/reportpages.h"

#include <QLocale>

namespace BookingsReport {

using namespace Bookings;

Content fromGrid(Book& book, const BookingsGrid& grid, const QString& title, const QStringList& lines) {
    Content c;
    c.title = title;
    c.lines = lines;
    const BookingsModel* model = grid.bookingsModel();
    for (int col = 0; col < ColumnCount; ++col) {
        c.titles << model->title(col);
        c.header << grid.header()->headerText(col);
        c.footer << grid.footer()->text(col);
    }
    const int rows = model->totalRows(); // every row listed, not the grid's window
    c.rows.reserve(rows);
    QVector<qint64> nrs;
    nrs.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        c.rows.append(model->line(r));
        // The numbers are gathered in row order so that the remarks of all listed bookings are
        // read in one call after the loop.
        nrs.append(c.rows.last().nr);
        // A split payment and its parts as the grid shows them.
        if (const GridRow g = model->row(r); g.parts > 0) {
            // The payment's own row reads, for three parts, "Aufgeteilt (3 Teile)" and loses its
            // subcategory; the rows of its parts (g.child) are indented by three spaces.
            c.rows.last().main = QStringLiteral("Aufgeteilt (%1 Teile)").arg(g.parts);
            c.rows.last().sub.clear();
        } else if (g.child) {
            c.rows.last().main = QStringLiteral("   ") + g.main;
        }
    }
    // This read is where DbError can arise; the remarks come keyed by booking number.
    c.remarks = BookingsExport::readTexts(book, nrs).remarks;
    return c;
}

Report make(const Content& content) {
    using Column = ReportPages::Table::Column;
    const Qt::Alignment centre = Qt::AlignHCenter;
    ReportPages::Table table;
    // One width per grid column, in the order of the column constants; the remark column added
    // after them takes 94.
    const double widths[ColumnCount] = {20, 22, 30, 17, 5, 40, 40, 10};
    for (int col = 0; col < ColumnCount; ++col)
        table.columns << Column{content.titles.value(col), widths[col],
                                col == ColAmount ? Qt::AlignRight
                                : col == ColCard || col == ColReconciled || col == ColExcludedFromEvaluation
                                    ? centre
                                    : Qt::AlignLeft};
    // The remark column follows the grid's columns, so header and footer each get one empty text
    // at the end to keep their count equal to the columns.
    table.columns << Column{QStringLiteral("Bemerkung"), 94, Qt::AlignLeft};
    table.header = content.header + QStringList{QString()};
    table.footer = content.footer + QStringList{QString()};
    table.rows = int(content.rows.size());
    // Rows and remarks are captured by value, so the cell function does not depend on content
    // after make returns.
    table.cells = [rows = content.rows, remarks = content.remarks](int r) {
        const BookingsExport::Line& l = rows.at(r);
        // The cells must follow the column order above; a card booking shows "EC / Visa", the two
        // flags show "x", and a booking without a remark gets an empty cell from value().
        return QStringList{shortDate(l.date),
                           l.interval,
                           l.amount.toCurrency(),
                           l.card ? QStringLiteral("EC / Visa") : QString(),
                           l.reconciled ? QStringLiteral("x") : QString(),
                           l.main,
                           l.sub,
                           l.excludedFromEvaluation ? QStringLiteral("x") : QString(),
                           remarks.value(l.nr)};
    };

    const BookingSums& s = content.sums;
    table.closingTitle = content.sumsTitle;
    table.closingColumns = {Column{QString(), 70, Qt::AlignLeft},
                            Column{QStringLiteral("fest"), 32, Qt::AlignRight},
                            Column{QStringLiteral("einmalig"), 32, Qt::AlignRight},
                            Column{QStringLiteral("Summe"), 32, Qt::AlignRight}};
    // Income and expense each give fixed, single and total; the balance fills only the total
    // column, and its label says whether only reconciled income counts.
    table.closingRows = {
        {QStringLiteral("Einnahmen:"), s.fixedIncome.toCurrency(), s.singleIncome.toCurrency(),
         s.incomeTotal().toCurrency()},
        {QStringLiteral("Ausgaben:"), s.fixedExpense.toCurrency(), s.singleExpense.toCurrency(),
         s.expenseTotal().toCurrency()},
        {content.onlyReconciledIncome ? QStringLiteral("Saldo (nur abgeglichene Einnahmen):")
                                      : QStringLiteral("Saldo (alle Einnahmen):"),
         QString(), QString(), s.shownBalance(content.onlyReconciledIncome).toCurrency()},
    };

    ReportPages::Frame frame;
    frame.title = QStringLiteral("Buchungen ") + content.title;
    frame.lines = content.lines;
    frame.stamp = ReportPages::stamp();
    QPageLayout landscape = Report::a4(10);
    // The A4 layout is turned to landscape before the table is laid out on it.
    landscape.setOrientation(QPageLayout::Landscape);
    return ReportPages::tableReport(frame.title, landscape, frame, table);
}

bool print(Book& book, const BookingsGrid& grid, const QString& title, const QStringList& lines,
           const SumsPanel& sumsPanel, const Bookings::BookingSums& sums, QWidget* parent) {
    const int rows = grid.bookingsModel()->totalRows();
    // The page estimate is rows / 38 + 1, so 2000 rows ask about 53 pages; lists shorter than
    // kAskFrom print without asking.
    if (rows >= kAskFrom &&
        !Messages::confirm(QStringLiteral("Die Liste hat %1 Buchungen, das sind etwa %2 Seiten.\n\n"
                                          "Soll sie trotzdem gedruckt werden?")
                               .arg(QLocale(QLocale::German).toString(rows))
                               .arg(QLocale(QLocale::German).toString(rows / 38 + 1))))
        return false;
    Content content;
    try {
        // Built inside the try so that a failed read of the remarks is reported and nothing
        // reaches the printer.
        content = fromGrid(book, grid, title, lines);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Liste lässt sich nicht drucken: ") + e.message());
        return false;
    }
    // The sums title, the sums and the income switch come from the panel and the caller, not from
    // the grid.
    content.sumsTitle = sumsPanel.title();
    content.sums = sums;
    content.onlyReconciledIncome = sumsPanel.onlyReconciledIncome();
    ReportPrinter::run(make(content), parent);
    return true;
}

} // namespace BookingsReport
