#include "bookingsmodel.h"

#include <algorithm>

using namespace Bookings;

BookingsModel::BookingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void BookingsModel::setList(BookingList list) {
    beginResetModel();
    m_windowStart = 0;
    m_index = nullptr;
    m_view = IndexView();
    m_list = std::move(list);
    endResetModel();
}

void BookingsModel::setIndexView(const BookingIndex* index, IndexView view) {
    beginResetModel();
    m_windowStart = 0;
    m_list = BookingList();
    m_index = index;
    m_view = std::move(view);
    endResetModel();
}

void BookingsModel::setWindowStart(int start) {
    start = std::clamp(start, 0, std::max(0, totalRows() - kWindowRows));
    if (start == m_windowStart)
        return;
    m_windowStart = start;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

std::vector<qint32> BookingsModel::takeViewRoom() {
    std::vector<qint32> room = std::move(m_view.rows);
    m_view.rows = std::vector<qint32>();
    return room;
}

bool BookingsModel::resort(const QString& sortField, bool descending) {
    if (!m_index || m_view.generation != m_index->generation())
        return false;
    beginResetModel();
    m_windowStart = 0;
    m_index->sortView(m_view, sortField, descending);
    endResetModel();
    return true;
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
        g.amount = m_index->money(*r);
        g.date = r->date();
        g.income = r->income();
        g.receipt = r->receipt();
        g.excludedFromEvaluation = r->excludedFromEvaluation();
        g.reconciled = r->reconciled();
        g.card = r->card();
        const RowKeys& k = m_index->keys(*r);
        g.single = k.isSingle();
        g.costCentreNr = k.costCentre;
        g.companyNr = k.company;
        g.interval = m_index->intervalName(k.interval);
        g.main = m_index->mainName(k.category);
        g.sub = m_index->subName(k.subcategory);
        g.company = m_index->companyName(k.company);
        g.costCentre = m_index->costCentreName(k.costCentre);
        return g;
    }
    if (row < 0 || row >= m_list.size())
        return g;
    const BookingRow& r = m_list.at(row);
    g.valid = true;
    g.nr = r.nr;
    g.amount = r.amount;
    g.date = r.date;
    g.income = r.income;
    g.receipt = r.receipt;
    g.excludedFromEvaluation = r.excludedFromEvaluation;
    g.reconciled = r.reconciled;
    g.card = r.card;
    g.single = BookingList::isSingle(r);
    g.costCentreNr = r.costCentreNr;
    g.companyNr = r.companyNr;
    g.interval = m_list.text(r.interval);
    g.main = m_list.text(r.main);
    g.sub = m_list.text(r.sub);
    g.company = m_list.text(r.company);
    g.costCentre = m_list.text(r.costCentre);
    return g;
}

BookingsExport::Line BookingsModel::line(int row) const {
    const GridRow g = this->row(row);
    BookingsExport::Line l;
    l.nr = g.nr;
    l.date = g.date;
    l.interval = g.interval;
    l.amount = g.amount;
    l.card = g.card;
    l.reconciled = g.reconciled;
    l.excludedFromEvaluation = g.excludedFromEvaluation;
    l.main = g.main;
    l.sub = g.sub;
    l.companyNr = g.companyNr;
    l.costCentreNr = g.costCentreNr;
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
        return r && m_index->isSingle(*r);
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
    if (column == ColExcludedFromEvaluation)
        t += m_descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
    else
        t += m_descending ? QStringLiteral("  ▼") : QStringLiteral("  ▲");
    if (column == ColCategory || column == ColSubcategory)
        t += m_descending ? QStringLiteral("  (Z..A)") : QStringLiteral(" (A..Z)");
    return t;
}

int BookingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::min(totalRows(), kWindowRows);
}

int BookingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant BookingsModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const GridRow r = row(rowOf(index));
        switch (index.column()) {
        case ColDate:
            return shortDate(r.date);
        case ColInterval:
            return r.interval;
        case ColCategory:
            return r.main;
        case ColSubcategory:
            return r.sub;
        case ColExcludedFromEvaluation:
            return r.excludedFromEvaluation ? QStringLiteral("x") : QString();
        default:
            return QVariant(); // drawn by the delegate
        }
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColExcludedFromEvaluation)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == RowRole)
        return rowOf(index);
    return QVariant();
}

QVariant BookingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return title(section);
    if (role == Qt::ToolTipRole && section == ColReconciled)
        return QStringLiteral("Abgleich Ein/Aus");
    return QVariant();
}
