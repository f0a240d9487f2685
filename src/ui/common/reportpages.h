#pragma once

#include "reportprinter.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPagedPaintDevice;
class QPainter;

// The pages of the reports that print a view of the program (a list, a year, a chart):
// black on white whatever the screen's style, every text searchable in a PDF.
namespace ReportPages {

// What every page shows around its content: the title and the lines under it at the top,
// the stamp and "Seite n von m" at the bottom.
struct Frame {
    QString title;
    QStringList lines; // period, category, filters …
    QString stamp;     // left of the page number, e.g. "Talerwerk2 · gedruckt am 13.12.2026"

    // The room left for the content.
    QRectF body(QPagedPaintDevice& device) const;
    void paint(QPainter& p, QPagedPaintDevice& device, int page, int pages) const;
};

// A list over as many pages as it needs: the column titles (and the line of header texts
// under them, where given) repeated on every page, the rows, the line of footer texts
// after the last row, and a closing table (the sums) kept together at the end.
struct Table {
    struct Column {
        QString title;
        double width = 1; // relative to the others
        Qt::Alignment align = Qt::AlignLeft;
    };
    QVector<Column> columns;
    QStringList header; // one text per column; empty: no such line
    int rows = 0;
    std::function<QStringList(int row)> cells;
    std::function<bool(int row)> bold; // may be empty
    QStringList footer;                // after the last row; empty: none
    QString closingTitle;
    QVector<Column> closingColumns;
    QVector<QStringList> closingRows;
    double points = 8.5;

    // What goes on each page.
    struct PagePlan {
        int first = 0, end = 0; // rows [first, end)
        bool footer = false, closing = false;
    };
    QVector<PagePlan> plan(QPagedPaintDevice& device, const QRectF& body) const;
    void paintPage(QPainter& p, QPagedPaintDevice& device, const QRectF& body, const PagePlan& page) const;
};

// A report of a table alone, with the frame on every page.
Report tableReport(const QString& title, const QPageLayout& layout, const Frame& frame, const Table& table);

// The stamp of a printed page: "Talerwerk2 · gedruckt am dd.MM.yyyy".
QString stamp();
// Fonts of the reports, in points.
QFont font(double points, bool bold = false);

} // namespace ReportPages
