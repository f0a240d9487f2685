#include "bookingsmodel.h"

using namespace Bookings;

BookingsModel::BookingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void BookingsModel::setList(BookingList list) {
    beginResetModel();
    m_index = nullptr;
    m_view = IndexView();
    m_list = std::move(list);
    endResetModel();
}

void BookingsModel::setIndexView(const BookingIndex* index, IndexView view) {
    beginResetModel();
    m_list = BookingList();
    m_index = index;
    m_view = std::move(view);
    endResetModel();
}

void BookingsModel::clear() {
    setList(BookingList());
}

GridRow BookingsModel::row(int row) const {
    GridRow g;
    if (m_index) {
        const IndexRow* r = m_index->rowAt(m_view, row);
        if (!r)
            return g;
        g.valid = true;
        g.nr = r->nr;
        g.amount = r->money();
        g.date = r->date();
        g.einnahme = r->einnahme();
        g.kassenbon = r->kassenbon();
        g.ohnewertung = r->ohnewertung();
        g.abgleich = r->abgleich();
        g.karte = r->karte();
        g.single = r->isSingle();
        g.kundenNr = r->kunden;
        g.adressenNr = r->adressen;
        g.interval = m_index->intervalName(r->fristen);
        g.main = m_index->mainName(r->kat);
        g.sub = m_index->subName(r->unterkat);
        g.company = m_index->companyName(r->adressen);
        g.costCentre = m_index->costCentreName(r->kunden);
        return g;
    }
    if (row < 0 || row >= m_list.size())
        return g;
    const BookingRow& r = m_list.at(row);
    g.valid = true;
    g.nr = r.nr;
    g.amount = r.amount;
    g.date = r.date;
    g.einnahme = r.einnahme;
    g.kassenbon = r.kassenbon;
    g.ohnewertung = r.ohnewertung;
    g.abgleich = r.abgleich;
    g.karte = r.karte;
    g.single = BookingList::isSingle(r);
    g.kundenNr = r.kundenNr;
    g.adressenNr = r.adressenNr;
    g.interval = m_list.text(r.weise);
    g.main = m_list.text(r.haupt);
    g.sub = m_list.text(r.unter);
    g.company = m_list.text(r.firma);
    g.costCentre = m_list.text(r.beschreibung);
    return g;
}

BookingsExport::Line BookingsModel::line(int row) const {
    const GridRow g = this->row(row);
    BookingsExport::Line l;
    l.nr = g.nr;
    l.date = g.date;
    l.interval = g.interval;
    l.amount = g.amount;
    l.karte = g.karte;
    l.abgleich = g.abgleich;
    l.ohnewertung = g.ohnewertung;
    l.main = g.main;
    l.sub = g.sub;
    l.adressenNr = g.adressenNr;
    l.kundenNr = g.kundenNr;
    l.company = g.company;
    l.costCentre = g.costCentre;
    return l;
}

qint64 BookingsModel::nrAt(int row) const {
    if (m_index) {
        const IndexRow* r = m_index->rowAt(m_view, row);
        return r ? r->nr : 0;
    }
    return row >= 0 && row < m_list.size() ? m_list.at(row).nr : 0;
}

bool BookingsModel::isSingle(int row) const {
    if (m_index) {
        const IndexRow* r = m_index->rowAt(m_view, row);
        return r && r->isSingle();
    }
    return row >= 0 && row < m_list.size() && BookingList::isSingle(m_list.at(row));
}

void BookingsModel::setSort(int column, bool descending) {
    m_sortColumn = column;
    m_descending = descending;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString BookingsModel::title(int column) const {
    QString t = columnTitle(column);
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
    return parent.isValid() ? 0 : (m_index ? m_view.size() : m_list.size());
}

int BookingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant BookingsModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const GridRow r = row(index.row());
        switch (index.column()) {
        case ColDatum:
            return shortDate(r.date);
        case ColZyklus:
            return r.interval;
        case ColHaupt:
            return r.main;
        case ColUnter:
            return r.sub;
        case ColOW:
            return r.ohnewertung ? QStringLiteral("x") : QString();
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
