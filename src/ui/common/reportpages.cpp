/*
 * Lays out and draws table reports page by page on any paged device. tableReport's paint first
 * asks the Frame for the body rectangle left between its heading and footer. It then has the Table
 * plan which rows, footer line and closing table fall on each page, and draws the frame and that
 * page's share in turn. All sizes come from the device, through its pixels per millimetre and font
 * metrics measured on it, so preview, printer and PDF lay out alike.
 */
#include "reportpages.h"

#include "app/clock.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace ReportPages {

namespace {

const QColor kRule(160, 160, 160);
const QColor kTitleFill(225, 225, 225);

// Device pixels per millimetre from the vertical logical resolution: at 600 dpi, 600 / 25.4 ≈
// 23.6.
double mm(QPagedPaintDevice& device) {
    return device.logicalDpiY() / 25.4;
}

double lineHeight(const QFont& f, QPagedPaintDevice& device) {
    return QFontMetricsF(f, &device).height();
}

// The x positions of the columns' edges over the width.
QVector<double> edges(const QVector<Table::Column>& columns, double left, double width) {
    // Each width is a share of the sum: weights 1, 2, 1 over width 200 from left 0 give edges 0,
    // 50, 150, 200, one edge more than columns. With all weights zero every edge stays at left,
    // and drawCells skips every cell.
    double total = 0;
    for (const Table::Column& c : columns)
        total += c.width;
    QVector<double> x{left};
    for (const Table::Column& c : columns)
        x << x.last() + (total > 0 ? c.width / total * width : 0);
    return x;
}

// Cells lie between consecutive edges, inset 1.2 mm each side; surplus texts or columns are
// skipped, and line breaks become " / " so each cell stays one line high.
void drawCells(QPainter& p, QPagedPaintDevice& device, const QVector<Table::Column>& columns,
               const QVector<double>& x, double top, double height, const QStringList& texts,
               const QFont& f) {
    p.setFont(f);
    const QFontMetricsF metrics(f, &device);
    const double pad = 1.2 * mm(device);
    for (int c = 0; c < columns.size() && c < texts.size(); ++c) {
        const QRectF cell(x[c] + pad, top, x[c + 1] - x[c] - 2 * pad, height);
        if (cell.width() <= 0)
            continue;
        QString text = texts.at(c);
        text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
        // A text a little too wide is set smaller before it is cut short.
        const double wide = metrics.horizontalAdvance(text);
        // Within 125 % of the cell the font shrinks instead: text 46 wide in a cell 40 wide (46 ≤
        // 50) is set at 40 / 46 × 0.98 ≈ 85 % of its size, while text 55 wide is elided.
        if (wide > cell.width() && wide <= cell.width() / 0.8) {
            QFont smaller = f;
            smaller.setPointSizeF(f.pointSizeF() * cell.width() / wide * 0.98);
            p.setFont(smaller);
            p.drawText(cell, int(columns.at(c).align | Qt::AlignVCenter), text);
            p.setFont(f);
            continue;
        }
        p.drawText(cell, int(columns.at(c).align | Qt::AlignVCenter),
                   metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
}

} // namespace

QFont font(double points, bool bold) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return Report::searchable(f);
}

QString stamp() {
    return QStringLiteral("Talerwerk2 · gedruckt am ") +
           Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
}

// ---- Frame ---------------------------------------------------------------------------------

namespace {
QFont titleFont() {
    return font(14, true);
}
QFont lineFont() {
    return font(9);
}
QFont footFont() {
    return font(7.5);
}

// The lines under the title as printed: a line too long for the page goes on in the
// next one, broken between words, so no text is cut off.
QStringList printedLines(const QStringList& lines, QPagedPaintDevice& device) {
    const QFontMetricsF metrics(lineFont(), &device);
    const double width = device.width();
    QStringList out;
    // Greedy wrap: words join the line while it fits the device width; a single word wider than
    // the page gets a line of its own and is elided when painted. An empty line stays as a blank
    // line.
    for (const QString& line : lines) {
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '))) {
            const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                out << current;
                current = word;
            } else {
                current = longer;
            }
        }
        out << current;
    }
    return out;
}
} // namespace

QRectF Frame::body(QPagedPaintDevice& device) const {
    const double unit = mm(device);
    // body and paint wrap the same lines with the same font, so the body starts just under the
    // rule that paint draws 1.5 mm below them.
    const double top = lineHeight(titleFont(), device) +
                       printedLines(lines, device).size() * lineHeight(lineFont(), device) + 4 * unit;
    const double bottom = lineHeight(footFont(), device) + 3 * unit;
    // The height never drops below 1, even when the heading fills the page.
    return QRectF(0, top, device.width(), std::max(1.0, device.height() - top - bottom));
}

void Frame::paint(QPainter& p, QPagedPaintDevice& device, int page, int pages) const {
    const double unit = mm(device);
    const double width = device.width();
    p.save();
    p.setPen(Qt::black);
    double y = 0;
    const double titleHeight = lineHeight(titleFont(), device);
    p.setFont(titleFont());
    p.drawText(QRectF(0, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont(), &device).elidedText(title, Qt::ElideRight, width));
    y += titleHeight;
    p.setFont(lineFont());
    const double lineH = lineHeight(lineFont(), device);
    for (const QString& l : printedLines(lines, device)) {
        p.drawText(QRectF(0, y, width, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(lineFont(), &device).elidedText(l, Qt::ElideRight, width));
        y += lineH;
    }
    y += 1.5 * unit;
    p.setPen(QPen(Qt::black, 0.3 * unit));
    p.drawLine(QPointF(0, y), QPointF(width, y));

    const double footH = lineHeight(footFont(), device);
    // The footer sits on the bottom edge, its light rule 1.5 mm above, inside the 3 mm that body
    // keeps free.
    const double footTop = device.height() - footH;
    p.setPen(QPen(kRule, 0.2 * unit));
    p.drawLine(QPointF(0, footTop - 1.5 * unit), QPointF(width, footTop - 1.5 * unit));
    p.setPen(Qt::black);
    p.setFont(footFont());
    // The stamp field is printed as given, on the left 70 %; the page count takes the right 30 %.
    p.drawText(QRectF(0, footTop, width * 0.7, footH), Qt::AlignLeft | Qt::AlignVCenter, stamp);
    p.drawText(QRectF(width * 0.7, footTop, width * 0.3, footH), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
    p.restore();
}

// ---- Table ---------------------------------------------------------------------------------

QVector<Table::PagePlan> Table::plan(QPagedPaintDevice& device, const QRectF& body) const {
    // Rows are 1.3 lines high. The repeated top is the column titles plus the header line if any;
    // the closing part needs its rows, its column titles, its title if given, and one empty row
    // before it.
    const double row = lineHeight(font(points), device) * 1.3;
    const double top = row * (header.isEmpty() ? 1 : 2);
    const double footerH = footer.isEmpty() ? 0 : row;
    const double closingH =
        closingRows.isEmpty() ? 0 : row * (closingRows.size() + 1 + (closingTitle.isEmpty() ? 0 : 1)) + row;
    // At least one row per page, so a tiny body still makes progress.
    const int perPage = std::max(1, int((body.height() - top) / row));

    QVector<PagePlan> pages;
    int next = 0;
    // Runs at least once, so zero rows still give one page with titles and footer. Body 250, row
    // 5, no header: 49 rows per page; 49 rows with a footer need 5 + 245 + 5 = 255 > 250, so one
    // row moves to a second page with the footer.
    do {
        PagePlan page;
        page.first = next;
        page.end = std::min(rows, next + perPage);
        const bool last = page.end == rows;
        if (last && footerH > 0 && top + (page.end - page.first) * row + footerH > body.height() &&
            page.end - page.first > 1)
            --page.end; // the last row goes over with the footer
        page.footer = page.end == rows;
        next = page.end;
        pages << page;
    } while (next < rows);
    PagePlan& lastPage = pages.last();
    const double used = top + (lastPage.end - lastPage.first) * row + footerH;
    // The closing table joins the last page if it fits below rows and footer; otherwise it gets a
    // page without rows, where no table head is drawn.
    if (closingH > 0) {
        if (used + closingH <= body.height()) {
            lastPage.closing = true;
        } else {
            PagePlan closing;
            closing.first = closing.end = rows;
            closing.closing = true;
            pages << closing;
        }
    }
    return pages;
}

void Table::paintPage(QPainter& p, QPagedPaintDevice& device, const QRectF& body, const PagePlan& pp) const {
    const double unit = mm(device);
    const QFont normal = font(points);
    const QFont strong = font(points, true);
    const double row = lineHeight(normal, device) * 1.3;
    const QVector<double> x = edges(columns, body.left(), body.width());
    double y = body.top();
    p.save();
    // A page holding only the closing table skips the column titles; an empty table still shows
    // them.
    const bool tableOnPage = pp.end > pp.first || pp.footer || rows == 0;
    if (tableOnPage) {
        const double titleH = row * (header.isEmpty() ? 1 : 2);
        p.fillRect(QRectF(body.left(), y, body.width(), titleH), kTitleFill);
        p.setPen(Qt::black);
        QStringList titles;
        for (const Column& c : columns)
            titles << c.title;
        drawCells(p, device, columns, x, y, row, titles, strong);
        y += row;
        if (!header.isEmpty()) {
            drawCells(p, device, columns, x, y, row, header, normal);
            y += row;
        }
        p.setPen(QPen(Qt::black, 0.25 * unit));
        p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
        for (int r = pp.first; r < pp.end; ++r) {
            p.setPen(Qt::black);
            drawCells(p, device, columns, x, y, row, cells(r), bold && bold(r) ? strong : normal);
            y += row;
            p.setPen(QPen(kRule, 0.1 * unit));
            p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
        }
        if (pp.footer && !footer.isEmpty()) {
            p.setPen(QPen(Qt::black, 0.25 * unit));
            p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
            p.setPen(Qt::black);
            drawCells(p, device, columns, x, y, row, footer, strong);
            y += row;
        }
    }
    if (pp.closing) {
        // The empty row planned in closingH.
        y += row;
        p.setPen(Qt::black);
        if (!closingTitle.isEmpty()) {
            p.setFont(strong);
            p.drawText(QRectF(body.left(), y, body.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                       closingTitle);
            y += row;
        }
        // The closing table takes the width its columns ask for, at most the page's.
        double want = 0;
        for (const Column& c : closingColumns)
            want += c.width;
        // Closing widths count as millimetres: widths summing to 120 give 120 mm when the body is
        // wider, else they share the body in proportion.
        const QVector<double> cx = edges(closingColumns, body.left(), std::min(body.width(), want * unit));
        QStringList titles;
        for (const Column& c : closingColumns)
            titles << c.title;
        p.fillRect(QRectF(body.left(), y, cx.last() - body.left(), row), kTitleFill);
        drawCells(p, device, closingColumns, cx, y, row, titles, strong);
        y += row;
        for (const QStringList& r : closingRows) {
            drawCells(p, device, closingColumns, cx, y, row, r, normal);
            y += row;
            p.setPen(QPen(kRule, 0.1 * unit));
            p.drawLine(QPointF(body.left(), y), QPointF(cx.last(), y));
            p.setPen(Qt::black);
        }
    }
    p.restore();
}

Report tableReport(const QString& title, const QPageLayout& layout, const Frame& frame, const Table& table) {
    Report r;
    r.title = title;
    r.layout = layout;
    // frame and table are copied into the lambda, and the plan is made anew on each paint from
    // that device's metrics, so each output gets its own page count.
    r.paint = [frame, table](QPainter& p, QPagedPaintDevice& device) {
        const QRectF body = frame.body(device);
        const QVector<Table::PagePlan> pages = table.plan(device, body);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                device.newPage();
            frame.paint(p, device, i + 1, int(pages.size()));
            table.paintPage(p, device, body, pages.at(i));
        }
    };
    return r;
}

} // namespace ReportPages
