#pragma once

#include "bookings/bookinglist.h"
#include "bookings/bookingsums.h"

#include <QAbstractTableModel>
#include <memory>

// The rows of the bookings grid as a table model over the loaded list. Texts are made
// when a cell is drawn; the amount, card and reconciliation cells carry no text and are
// painted by BookingsDelegate from the row itself.
class BookingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit BookingsModel(QObject* parent = nullptr);

    void setList(Bookings::BookingList list);
    const Bookings::BookingList& list() const { return m_list; }
    const Bookings::BookingRow* rowAt(int row) const;
    bool isSingle(int row) const;
    QString text(quint32 index) const { return m_list.text(index); }

    // Sort state shown in the titles.
    void setSort(int column, bool descending);
    static QString plainTitle(int column);
    QString title(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Bookings::BookingList m_list;
    int m_sortColumn = 0;
    bool m_descending = false;
};
