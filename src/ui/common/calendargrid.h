#pragma once

#include "calendar/monthsheet.h"

#include <QWidget>
#include <array>

// The owner-drawn month grid: 8 columns (week number, Monday ... Sunday) by 7 rows
// (header and six weeks). It draws what it is given and reports clicks on cells.
class CalendarGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int ColumnWidth = 38;
    static constexpr int RowHeight = 22;

    explicit CalendarGrid(QWidget* parent = nullptr);

    using Colours = std::array<std::array<MonthSheet::Colours, MonthSheet::Columns>, MonthSheet::Rows>;
    void setContent(const MonthSheet& sheet, const Colours& colours);

    const MonthSheet& sheet() const { return m_sheet; }
    const Colours& colours() const { return m_colours; }
    QString text(int row, int column) const { return m_sheet.cell(row, column).text; }

    // Row and column under a point, or false for the lines and outside.
    bool cellAt(const QPoint& pos, int& row, int& column) const;
    QRect cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void cellClicked(int row, int column);
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MonthSheet m_sheet;
    Colours m_colours{};
};
