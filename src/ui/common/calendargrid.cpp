/*
 * Draws a fixed-size month grid cell by cell from a MonthSheet and a matching table of colours,
 * both given through setContent(), and turns mouse input into signals. Every cell is ColumnWidth
 * by RowHeight pixels with a one-pixel line before it. The size, the painting and the hit tests
 * all derive from that layout through cellRect().
 */
#include "calendargrid.h"

#include "ui/common/colours.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kGridLine = 1; // grid line between the cells
}

CalendarGrid::CalendarGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Kalender"));
    setToolTip(QStringLiteral("dbl.Klick:  akt.Monat(alles)"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The paint event fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CalendarGrid::setContent(const MonthSheet& sheet, const Colours& colours) {
    m_sheet = sheet;
    m_colours = colours;
    update();
}

QSize CalendarGrid::sizeHint() const {
    // With eight columns, for example, the width is 8 × (38 + 1) + 1 = 313 pixels: one line more
    // than cells.
    return QSize(MonthSheet::Columns * (ColumnWidth + kGridLine) + kGridLine,
                 MonthSheet::Rows * (RowHeight + kGridLine) + kGridLine);
}

QRect CalendarGrid::cellRect(int row, int column) const {
    // Row 1, column 2 starts at x = 1 + 2 × 39 = 79 and y = 1 + 1 × 23 = 24.
    return QRect(kGridLine + column * (ColumnWidth + kGridLine), kGridLine + row * (RowHeight + kGridLine),
                 ColumnWidth, RowHeight);
}

bool CalendarGrid::cellAt(const QPoint& pos, int& row, int& column) const {
    // A linear scan over all cells; a point on a grid line lies in no cell and gives false.
    for (int z = 0; z < MonthSheet::Rows; ++z) {
        for (int s = 0; s < MonthSheet::Columns; ++s) {
            if (cellRect(z, s).contains(pos)) {
                row = z;
                column = s;
                return true;
            }
        }
    }
    return false;
}

void CalendarGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // This Mid fill remains visible only in the one-pixel gaps, and so draws the grid lines.
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.setFont(font());
    for (int z = 0; z < MonthSheet::Rows; ++z) {
        for (int s = 0; s < MonthSheet::Columns; ++s) {
            const QRect r = cellRect(z, s);
            const auto& f = m_colours[z][s];
            p.fillRect(r, fromColourNumber(f.background));
            const QString t = text(z, s);
            if (t.isEmpty())
                continue;
            p.setPen(fromColourNumber(f.text));
            p.drawText(r, Qt::AlignCenter, t);
        }
    }
}

void CalendarGrid::mousePressEvent(QMouseEvent* event) {
    int z = 0, s = 0;
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), z, s))
        Q_EMIT cellClicked(z, s);
    // The base handler still runs after the signal.
    QWidget::mousePressEvent(event);
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void CalendarGrid::contextMenuEvent(QContextMenuEvent* event) {
    Q_EMIT contextMenuRequested(event->globalPos());
}
