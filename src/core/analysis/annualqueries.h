#pragma once

// Small readers that the analysis views share.

#include "app/money.h"
#include "bookings/bookingindex.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <optional>

#include "categories/categories.h"

class Book;

namespace Analysis {

using Categories::mainNumber;
using Categories::subNumber;

// A sum of amounts already rounded to ten-thousandths and scaled by 10000 in SQL.
Money rawSum(const QVariant& value);

// The grouping key of the statements: "yyyy-MM", the start of the stored ISO date. The
// date range the statements select by leaves no other form; false for anything else.
inline constexpr const char* kMonthKey = "substr(Zahlungsdatum, 1, 7)";
bool yearMonth(const QVariant& key, int* year, int* month);

// Calls f for every booking of the index dated in the years first to last, as the figures
// count them: a split payment by its parts.
template <typename F> void forYears(const Bookings::BookingIndex& index, int first, int last, F&& f) {
    const auto& rows = index.rows();
    const qint64 from = Bookings::IndexRow::dayKey(QDate(first, 1, 1));
    const qint64 to = Bookings::IndexRow::dayKey(QDate(last + 1, 1, 1));
    auto it = std::partition_point(rows.begin(), rows.end(),
                                   [from](const Bookings::IndexRow& r) { return r.dateKey() < from; });
    for (; it != rows.end() && it->dateKey() < to; ++it)
        if (it->counted())
            f(*it);
}

} // namespace Analysis
