/*
 * Serves the bookings grid from one of two sources: a BookingList read by SQL, or a view of
 * positions into a BookingIndex. Which one depends on whether m_index is set, and every row
 * accessor branches on it. Split payments unfold by inserting their part rows right after the
 * payment's row. The set m_unfolded remembers them, so reapplyUnfolded restores them after each
 * new list, view or sort. isChildAt recognises such a row by walking back to a split row with the
 * same number. Model indexes cover only a window of kWindowRows rows from m_windowStart, and rowOf
 * maps an index back to a row of the whole view.
 */
#include "bookingsmodel.h"

#include <QFont>
#include <algorithm>

using namespace Bookings;

BookingsModel::BookingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void BookingsModel::setList(BookingList list) {
    beginResetModel();
    m_windowStart = 0;
    // Clearing the index pointer makes totalRows(), row() and the other accessors read the list.
    m_index = nullptr;
    m_view = IndexView();
    m_list = std::move(list);
    reapplyUnfolded(); // what the user unfolded stays so when the view is read again
    endResetModel();
}

void BookingsModel::setIndexView(const BookingIndex* index, IndexView view) {
    beginResetModel();
    m_windowStart = 0;
    // The old list is emptied so that only the index view holds rows.
    m_list = BookingList();
    m_index = index;
    m_view = std::move(view);
    reapplyUnfolded();
    endResetModel();
}

void BookingsModel::setWindowStart(int start) {
    // For example, with 3000 rows the start can be at most 1976, so 5000 becomes 1976; with 500
    // rows every start becomes 0.
    start = std::clamp(start, 0, std::max(0, totalRows() - kWindowRows));
    if (start == m_windowStart)
        return;
    m_windowStart = start;
    // The row count of the window does not change, so refreshing every cell is enough and no reset
    // is needed.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

std::vector<qint32> BookingsModel::takeViewRoom() {
    // The moved-from vector is assigned a fresh one so that the view is left in a known empty
    // state.
    std::vector<qint32> room = std::move(m_view.rows);
    m_view.rows = std::vector<qint32>();
    return room;
}

bool BookingsModel::resort(const QString& sortField, bool descending) {
    // A view made before the index's generation changed no longer matches its rows, so it is not
    // sorted.
    if (!m_index || m_view.generation != m_index->generation())
        return false;
    beginResetModel();
    m_windowStart = 0;
    // The parts shown come out before the sort and go back under their payments after it.
    const QSet<qint64> unfolded = m_unfolded;
    m_view.rows.erase(std::remove_if(m_view.rows.begin(), m_view.rows.end(),
                                     [&](qint32 pos) {
                                         const IndexRow& r = m_index->rows()[size_t(pos)];
                                         // Part rows whose payment number is in the unfolded set
                                         // are taken out; every other row takes part in the sort.
                                         return r.isPart() && unfolded.contains(r.nr);
                                     }),
                      m_view.rows.end());
    m_index->sortView(m_view, sortField, descending);
    // The removed parts are put back under their payments at the payments' new positions.
    reapplyUnfolded();
    endResetModel();
    return true;
}

// ---- split payments ------------------------------------------------------------------

QString BookingsModel::splitMark(int parts, bool unfolded) {
    // The triangle points down while the parts are shown and right while they are hidden.
    return (unfolded ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) +
           QStringLiteral("Aufgeteilt (%1 Teile)").arg(parts);
}

QString BookingsModel::splitHint(int parts) {
    return QStringLiteral("Aufgeteilte Buchung (%1 Teile)").arg(parts);
}

int BookingsModel::childrenAfter(int row) const {
    const GridRow g = this->row(row);
    // Only a split payment in the unfolded set can have children. Then at most parts rows are
    // counted, stopping at the first row that is not a child; for example, parts 3 with only 2
    // children below gives 2.
    if (g.parts == 0 || !m_unfolded.contains(g.nr))
        return 0;
    int n = 0;
    while (n < g.parts && isChildAt(row + 1 + n))
        ++n;
    return n;
}

bool BookingsModel::isChildAt(int row) const {
    // Row 0 is never a child, because a child needs its payment above it.
    if (row <= 0 || row >= totalRows())
        return false;
    if (m_index) {
        if (m_view.generation != m_index->generation())
            return false;
        const auto& all = m_index->rows();
        const IndexRow& r = all[size_t(m_view.rows[size_t(row)])];
        if (!r.isPart())
            return false;
        // The walk goes back over the part rows of the same payment, and the row it stops on must
        // be that payment's split row. For example, for rows [split 7, part 7, part 7] at row 2,
        // the walk reaches row 0, which is split 7, so the result is true.
        int at = row - 1;
        while (at > 0 && all[size_t(m_view.rows[size_t(at)])].isPart() &&
               all[size_t(m_view.rows[size_t(at)])].nr == r.nr)
            --at;
        const IndexRow& before = all[size_t(m_view.rows[size_t(at)])];
        return before.isSplit() && before.nr == r.nr;
    }
    const BookingRow& r = m_list.rows[size_t(row)];
    // In the list, splitNr 0 marks a row that is no part.
    if (r.splitNr == 0)
        return false;
    int at = row - 1;
    while (at > 0 && m_list.rows[size_t(at)].splitNr > 0 && m_list.rows[size_t(at)].nr == r.nr)
        --at;
    return m_list.rows[size_t(at)].parts > 0 && m_list.rows[size_t(at)].nr == r.nr;
}

int BookingsModel::paymentRowOf(int row) const {
    int at = row;
    // A row that is no child is returned unchanged.
    while (at > 0 && isChildAt(at))
        --at;
    return at;
}

void BookingsModel::insertParts(int row) {
    if (m_index) {
        const size_t pos = size_t(m_view.rows[size_t(row)]);
        // The index's part rows are taken to follow the payment's position, so positions pos+1 to
        // pos+(to-from) are inserted right after the view row.
        const auto [from, to] = m_index->partsOf(m_index->rows()[pos].nr);
        std::vector<qint32> parts;
        for (size_t i = 0; i < to - from; ++i)
            parts.push_back(qint32(pos + 1 + i)); // a payment's part rows follow it in the copy
        m_view.rows.insert(m_view.rows.begin() + row + 1, parts.begin(), parts.end());
        return;
    }
    // In the list, the parts are copied from m_list.parts[from, to) right after the payment.
    const auto [from, to] = m_list.partsOf(m_list.rows[size_t(row)].nr);
    m_list.rows.insert(m_list.rows.begin() + row + 1, m_list.parts.begin() + qsizetype(from),
                       m_list.parts.begin() + qsizetype(to));
}

void BookingsModel::removeParts(int row, int count) {
    // The count comes from childrenAfter(), so only the payment's own children are removed.
    if (m_index)
        m_view.rows.erase(m_view.rows.begin() + row + 1, m_view.rows.begin() + row + 1 + count);
    else
        m_list.rows.erase(m_list.rows.begin() + row + 1, m_list.rows.begin() + row + 1 + count);
}

void BookingsModel::reapplyUnfolded() {
    if (m_unfolded.isEmpty())
        return;
    // Going from the last row upward, inserted parts never shift a row that is still to be
    // visited.
    for (int row = totalRows() - 1; row >= 0; --row) {
        const qint64 nr = nrAt(row);
        // Parts of a payment in the set that already sit under it are skipped, so they are not
        // unfolded again.
        if (!m_unfolded.contains(nr) || isChildAt(row))
            continue;
        const IndexRow* r = m_index ? m_index->rowAt(m_view, row) : nullptr;
        const bool split = m_index ? r && r->isSplit() : m_list.rows[size_t(row)].parts > 0;
        if (split)
            insertParts(row);
    }
}

bool BookingsModel::toggleParts(int row) {
    // A click on a part acts on its payment.
    row = paymentRowOf(row);
    const GridRow g = this->row(row);
    if (!g.valid || g.parts == 0)
        return false;
    // Rows are inserted or removed, so the whole model is reset.
    beginResetModel();
    // Children on show means fold; none means unfold.
    if (const int children = childrenAfter(row); children > 0) {
        removeParts(row, children);
        m_unfolded.remove(g.nr);
    } else {
        m_unfolded.insert(g.nr);
        insertParts(row);
    }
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
        // A row outside the view gives a GridRow with valid false.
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
        // A split payment gets its part count and unfolded state; a part gets its own number and
        // whether it sits under its payment.
        if (r->isSplit()) {
            const auto [from, to] = m_index->partsOf(r->nr);
            g.parts = int(to - from);
            g.unfolded = m_unfolded.contains(r->nr);
        } else if (r->isPart()) {
            g.splitNr = m_index->partNrAt(size_t(m_view.rows[size_t(row)]));
            g.child = isChildAt(row);
        }
        return g;
    }
    // A row outside the list gives a GridRow with valid false.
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
    // In the list these fields come straight from the row; child is still worked out from the rows
    // around it.
    g.parts = r.parts;
    g.unfolded = r.parts > 0 && m_unfolded.contains(r.nr);
    g.splitNr = r.splitNr;
    g.child = isChildAt(row);
    return g;
}

BookingsExport::Line BookingsModel::line(int row) const {
    // Only the fields the export takes are copied; income, receipt, single and the split fields
    // are left out.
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

// A row outside the view gives 0.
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
    // The excluded column gets one space before the arrow and the others two. For example, the
    // category sorted ascending reads as its title followed by "  ▲ (A..Z)".
    if (column == ColExcludedFromEvaluation)
        t += m_descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
    else
        t += m_descending ? QStringLiteral("  ▼") : QStringLiteral("  ▲");
    if (column == ColCategory || column == ColSubcategory)
        t += m_descending ? QStringLiteral("  (Z..A)") : QStringLiteral(" (A..Z)");
    return t;
}

int BookingsModel::rowCount(const QModelIndex& parent) const {
    // The grid sees at most the window: with 3000 rows it gets 1024.
    return parent.isValid() ? 0 : std::min(totalRows(), kWindowRows);
}

int BookingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant BookingsModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        // rowOf() adds the window start, so the row is read from the whole view.
        const GridRow r = row(rowOf(index));
        switch (index.column()) {
        case ColDate:
            return shortDate(r.date);
        case ColInterval:
            return r.interval;
        case ColCategory:
            // A split payment shows its mark here, and its subcategory cell stays empty.
            if (r.parts > 0)
                return splitMark(r.parts, r.unfolded);
            // Six spaces indent a child under its payment.
            return r.child ? QStringLiteral("      ") + r.main : r.main;
        case ColSubcategory:
            if (r.parts > 0)
                return QString();
            // A part listed in a category's view says that it is one.
            return r.splitNr > 0 && !r.child ? r.sub + QStringLiteral("  (Teil)") : r.sub;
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
    // The delegate and the tab read the row of the whole view through this role.
    if (role == RowRole)
        return rowOf(index);
    if (role == Qt::FontRole && (index.column() == ColCategory || index.column() == ColSubcategory)) {
        const GridRow r = row(rowOf(index));
        // Children are set in italics in the two category columns only.
        if (r.child) {
            QFont f;
            f.setItalic(true);
            return f;
        }
    }
    return QVariant();
}

QVariant BookingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return title(section);
    // The reconciled column's only tooltip explains its in and out reconciliation.
    if (role == Qt::ToolTipRole && section == ColReconciled)
        return QStringLiteral("Abgleich Ein/Aus");
    return QVariant();
}
