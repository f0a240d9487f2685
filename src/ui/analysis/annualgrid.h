#pragma once

// The grids of the annual overview: the year per cost centre with its totals, and the
// fixed-cost totals per main category beside it. Both are item views whose models say
// what each cell shows and on which colour; one delegate paints them.

#include "analysis/annualoverview.h"
#include "bookings/bookingsums.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

class Settings;

// The four display switches of the overview, shared by both grids.
struct AnnualSwitches {
    bool incomeByCategory = true;  // "Einnahmen einfärben nach Hauptkategorie"
    bool expenseByCategory = true; // "Ausgaben einfärben nach Hauptkategorie"
    bool month = true;             // "Monat einfärben (aktuell / Titel-Klick)"
    bool pointer = true;           // "Datenzeiger anzeigen"

    static AnnualSwitches fromSettings(const Settings& s);
    void toSettings(Settings& s) const;
};

namespace AnnualColours {
QColor window(); // the user's background colour of the grids
QColor group(int colourGroup, const AnnualSwitches& s, bool* coloured = nullptr);
} // namespace AnnualColours

// Roles beyond Qt's: the text's margin from its edge.
enum AnnualRole { MarginRole = Qt::UserRole + 1 };

class AnnualOverviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName = 0, ColGapA = 1, ColYear = 2, ColGapB = 3, ColJanuary = 4, ColumnCount = 16 };

    using QAbstractTableModel::QAbstractTableModel;

    void setOverview(const Analysis::AnnualOverview& overview);
    const Analysis::AnnualOverview& overview() const { return m_overview; }
    // What the colours depend on besides the rows.
    void setSwitches(const AnnualSwitches& s);
    void setCurrentMonth(int month);
    void setPointerRow(int row); // -1: no data pointer
    // Amounts with the euro sign, or only the figure where the columns are too narrow.
    void setCurrencySign(bool on);
    bool currencySign() const { return m_sign; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    QColor background(int row, int column) const;
    QColor foreground(int row, int column) const;
    // The texts of an amount column that may be its widest (those of the most characters),
    // with or without the sign.
    QStringList longestTexts(int column, bool sign) const;

private:
    QString amount(Money m, bool sign) const;
    void repaint();

    Analysis::AnnualOverview m_overview;
    AnnualSwitches m_switches;
    int m_month = 1;
    int m_pointer = -1;
    bool m_sign = true;
};

// The fixed-cost totals per main category.
class FixedCostTotalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QVector<Bookings::FixedCostRow>& rows, const QString& error);
    const QVector<Bookings::FixedCostRow>& rows() const { return m_rows; }
    void setSwitches(const AnnualSwitches& s);
    void setPointerRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    QColor background(int row, int column) const;

private:
    QVector<Bookings::FixedCostRow> m_rows;
    QString m_error;
    AnnualSwitches m_switches;
    int m_pointer = -1;
};

// Paints a cell on its model's colours with its text in font size 10: names left with a
// margin of 3 pixels, amounts right with 4.
class AnnualCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QFont cellFont(const QFont& base);
};

// A grid of the overview: white captions on a dark header, no selection colour of its
// own (the data pointer is the model's colour), and the row under the cursor reported
// while the grid has the focus.
class AnnualTableView : public QTableView {
    Q_OBJECT
public:
    explicit AnnualTableView(QWidget* parent = nullptr);

Q_SIGNALS:
    // The row of the data pointer: the current row while focused, else -1.
    void pointerRowChanged(int row);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void reportPointer();
};

// Sets up a small grid that shows all its rows at once, as the panels beside the bookings
// use it: painted by AnnualCellDelegate in the program's colours, no selection, no focus,
// no scroll bars, each column as wide as its sample text plus its padding, and the whole
// grid sized to rows rows (and the header, where shown).
void setUpFixedGrid(QTableView* grid, QAbstractItemModel* model, const QList<QPair<QString, int>>& columns,
                    int rows, bool withHeader);
