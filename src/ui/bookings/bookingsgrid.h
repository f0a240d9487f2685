#pragma once

#include "ui/common/gridfooter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

class BookingsModel;
namespace Bookings {
struct BookingSums;
}

// Draws the amount, card, reconciliation, weekend and "OW" cells of the bookings grid.
class BookingsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BookingsDelegate(BookingsModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor hotLight() { return QColor(0, 102, 204); }

private:
    BookingsModel* m_model;
};

// Column titles in the first line, the grid's header texts in the second.
class BookingsHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BookingsHeader(QWidget* parent = nullptr);
    void setHeaderText(int section, const QString& text);
    QString headerText(int section) const { return m_texts.value(section); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QStringList m_texts;
};

// A small round mark: a green tick (all done, or to be confirmed) or a red cross (to be lifted).
QPixmap stateMark(bool ok, int size = 14);

// The bookings grid: whole-row selection, two-line header, footer with totals, and the
// mouse rules of the view (Shift for "A" and "OW", double clicks, hints).
class BookingsGrid : public QTableView {
    Q_OBJECT
public:
    explicit BookingsGrid(BookingsModel* model, QWidget* parent = nullptr);

    BookingsHeader* header() const { return m_header; }
    GridFooter* footer() const { return m_footer; }
    BookingsModel* bookingsModel() const { return m_model; }
    // Rows count in the whole view, whatever part of it the model's window holds.
    int currentRow() const;
    void setCurrentRow(int row);
    // The scroll bar over the whole view.
    QScrollBar* rowScrollBar() const { return m_rowBar; }
    int topRow() const;
    // The column of the last release on a row, for the popup's category commands.
    int lastReleaseColumn() const { return m_lastReleaseColumn; }
    QString hintAt(const QPoint& viewportPos) const;
    // The counts and the total of the list in the second header line and the footer:
    // the bookings, their sum, how many are reconciled and how many not.
    void showTotals(const Bookings::BookingSums& sums);
    // While the bookings are read: "…" for the count, the rest empty.
    void showTotalsPending();
    // A line in the middle of the empty grid, saying why it is empty for now.
    void setNotice(const QString& text);
    QString notice() const { return m_notice; }
    // Unfolds or folds the split payment at row (or of the part at row); the payment stays
    // current and the view where it was. False when the row is no split payment or part.
    bool toggleParts(int row);

Q_SIGNALS:
    void sortClicked(int column);
    void reconcileClicked(int row);               // Shift + click in "A"
    void unratedClicked(int row, bool withShift); // click in "OW"
    void amountClicked(int row);
    void rowDoubleClicked(int row, int column);
    void currentRowChanged(int row);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void updateCursor(const QPoint& viewportPos, Qt::KeyboardModifiers mods);
    void placeFooter();
    int visibleRows() const;
    // Moves the model's window; the current booking stays current.
    void moveWindow(int start);
    // Shows the view from row top on, moving the window when top nears its edge.
    void showTopRow(int top);
    void syncRowBar();

    BookingsModel* m_model;
    QScrollBar* m_rowBar = nullptr;
    int m_current = -1;
    bool m_moving = false;
    QString m_notice;
    BookingsHeader* m_header = nullptr;
    GridFooter* m_footer = nullptr;
    int m_lastReleaseColumn = -1;
};
