/*
 * Declares the table model that holds the reconciliation rows and the delegate that paints the
 * amount, card and reconciled cells from those rows. The delegate keeps a pointer to the model it
 * reads.
 */
#pragma once

#include "bookings/reconcile.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The rows of the reconciliation list.
class ReconcileModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The order fixes the header titles and the column widths; ColumnCount comes last and so
    // equals the number of columns.
    enum Column { ColInterval, ColSub, ColMain, ColAmount, ColCard, ColReconciled, ColDate, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<Reconcile::Row> rows);
    const QList<Reconcile::Row>& rows() const { return m_rows; }
    // Returns null for -1 or any row past the end. The pointer stays valid only until the next
    // setRows.
    const Reconcile::Row* rowAt(int row) const {
        return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Reconcile::Row> m_rows;
};

// The amount, card and reconciled cells of the list in the colours of the bookings grid.
class ReconcileDelegate : public QStyledItemDelegate {
public:
    ReconcileDelegate(ReconcileModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The delegate does not own the model; it reads rows through it during paint.
    ReconcileModel* m_model;
};
