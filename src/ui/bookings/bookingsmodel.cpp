#include "bookingsmodel.h"

using namespace Bookings;

BookingsModel::BookingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void BookingsModel::setList(BookingList list) {
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

const BookingRow* BookingsModel::rowAt(int row) const {
    return row >= 0 && row < m_list.size() ? &m_list.at(row) : nullptr;
}

bool BookingsModel::isSingle(int row) const {
    const BookingRow* r = rowAt(row);
    return r && m_list.isSingle(*r);
}

void BookingsModel::setSort(int column, bool descending) {
    m_sortColumn = column;
    m_descending = descending;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString BookingsModel::plainTitle(int column) {
    static const char* const titles[ColumnCount] = {"Datum", "Zyklus",         "Summe",          "Karte",
                                                    "A",     "Hauptkategorie", "Unterkategorie", "OW"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(titles[column]) : QString();
}

QString BookingsModel::title(int column) const {
    QString t = plainTitle(column);
    if (column != m_sortColumn)
        return t;
    if (column == ColOW)
        t += m_descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
    else
        t += m_descending ? QStringLiteral("  ▼") : QStringLiteral("  ▲");
    if (column == ColHaupt || column == ColUnter)
        t += m_descending ? QStringLiteral("  (Z..A)") : QStringLiteral(" (A..Z)");
    return t;
}

int BookingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.size();
}

int BookingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant BookingsModel::data(const QModelIndex& index, int role) const {
    const BookingRow* r = rowAt(index.row());
    if (!r)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColDatum:
            return shortDate(r->date);
        case ColZyklus:
            return m_list.text(r->weise);
        case ColHaupt:
            return m_list.text(r->haupt);
        case ColUnter:
            return m_list.text(r->unter);
        case ColOW:
            return r->ohnewertung ? QStringLiteral("x") : QString();
        default:
            return QVariant(); // drawn by the delegate
        }
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColOW)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == RowRole)
        return index.row();
    return QVariant();
}

QVariant BookingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return title(section);
    if (role == Qt::ToolTipRole && section == ColA)
        return QStringLiteral("Abgleich Ein/Aus");
    return QVariant();
}
