#pragma once

#include "analysis/budgetevaluation.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

// The colours of a budget's state, those of the program's bookings: green, yellow, red.
namespace BudgetColours {
QColor of(Budgets::State state);
}

// The lines of the tab "Budget": one per budgeted category, then the sums of all budgeted
// categories; plan, actual, remaining and the share used, for the month shown and for the
// year up to it.
class BudgetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColName,
        ColKind,
        ColPlan,
        ColActual,
        ColLeft,
        ColShare,
        ColYearPlan,
        ColYearActual,
        ColYearLeft,
        ColYearShare,
        ColumnCount
    };
    // The share columns hand their delegate the percentage (or nothing) and the state.
    static constexpr int PercentRole = Qt::UserRole + 1;
    static constexpr int StateRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void setReport(Budgets::Report report);
    const Budgets::Report& report() const { return m_report; }
    // The line of a row: a budget's or a sum.
    const Budgets::Line* line(int row) const;
    int rowOf(const Budgets::Key& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The text of a cell as shown and printed (a share as "82,5 %").
    QString text(int row, int column) const;
    static QString headerText(int column);

private:
    Budgets::Report m_report;
    std::vector<const Budgets::Line*> m_rows;
};

// A share column: a bar as long as the share used (full beyond the plan) in the state's
// colour, the percentage over it readable on the bar and beside it.
class BudgetBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
