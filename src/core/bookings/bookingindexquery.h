#pragma once

#include "bookingindex.h"

#include <utility>
#include <vector>

namespace Bookings {

// The questions asked of the copy of the bookings in memory: the bookings view (the rows a
// filter selects, in the order asked for, with the sums of the panel) and the figures
// beside it. One is made for a question; the copy must not change while it answers.
class IndexQuery {
public:
    explicit IndexQuery(const BookingIndex& index) : m_index(index), m_rows(index.rows()) {}

    // The view: filter, order and sums in one pass over the period's rows. The amount
    // buttons compare in ten-thousandths (the threshold rounded like an amount). room: the
    // memory of a view no longer shown, used again.
    IndexView query(const BookingFilter& filter, std::vector<qint32> room = {}) const;
    // The same rows in another order, as query() would give them; false when the view is
    // out of date.
    bool sortView(IndexView& view, const QString& sortField, bool descending) const;

    Money nextMonthBalance(int year, int month) const;
    Money categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const;
    Money yearFixedExpenses(int year) const;
    Preview preview(int year, int month, const QDate& today) const;

private:
    std::pair<size_t, size_t> range(qint64 fromKey, qint64 toKey) const; // [from, to)
    // Per key combination whether the filter shows its bookings.
    std::vector<quint8> shownCombinations(const BookingFilter& f) const;
    std::vector<qint32> nameRanks(int col) const;
    void sortByColumn(std::vector<qint32>& rows, int col, bool descending) const;
    // Rows in date order into the order of the sort column.
    void order(std::vector<qint32>& rows, const QString& sortField, bool descending) const;

    const BookingIndex& m_index;
    const std::vector<IndexRow>& m_rows;
};

} // namespace Bookings
