#pragma once

// One booking of the copy of the bookings in memory, and the keys of its names.

#include "store/storedvalues.h"

#include <QDate>
#include <QtGlobal>
#include <limits>

namespace Bookings {

// How a yes/no column is stored. The order of the values is the engine's sort order
// (empty first, then -1, 0, 1).
using StoredFlag = StoredValues::Flag;

// One booking of the index in twenty bytes: its number, date and amount, the number of
// its key combination (main and sub-category, interval, company, cost centre; few
// combinations recur over a whole book, so they are kept once, see RowKeys) and its
// flags. Names are never kept per row; they are looked up by key in the name tables.
// The amount is kept here when it fits 32 bits; a larger one sits in a side table of the
// index (BookingIndex::amount() reads both).
struct IndexRow {
    static constexpr qint32 kNoKey = std::numeric_limits<qint32>::min(); // empty key column
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min(); // empty date

    qint32 nr = 0;
    qint32 day = kNoDay;    // Julian day
    qint32 smallAmount = 0; // ten-thousandths, unless bigAmount(); 0 when empty
    quint32 keys = 0;       // the key combination, see BookingIndex::keys()
    // 0-16 time of day (0: date only, else 1 + seconds); 17-26 the five flags, two bits
    // each; 27 empty amount; 28 the amount is in the index's side table; 29 a part of a
    // split payment; 30 a payment split into parts.
    quint32 bits = 0;

    static constexpr quint32 kEmptyAmountBit = 1u << 27, kBigAmountBit = 1u << 28, kPartBit = 1u << 29,
                             kSplitBit = 1u << 30;

    enum Flag { Income = 0, Receipt = 1, ExcludedFromEvaluation = 2, Reconciled = 3, Card = 4 };

    StoredFlag stored(Flag f) const { return StoredFlag((bits >> (17 + 2 * int(f))) & 3u); }
    // As the grid and the sums read a flag: any non-zero value is yes.
    bool is(Flag f) const {
        const StoredFlag s = stored(f);
        return s == StoredFlag::MinusOne || s == StoredFlag::One;
    }
    bool income() const { return is(Income); }
    bool receipt() const { return is(Receipt); }
    bool excludedFromEvaluation() const { return is(ExcludedFromEvaluation); }
    bool reconciled() const { return is(Reconciled); }
    bool card() const { return is(Card); }
    bool amountEmpty() const { return bits & kEmptyAmountBit; }
    bool bigAmount() const { return bits & kBigAmountBit; }
    // A split payment is one row followed by a row for each of its parts. A part row carries
    // its payment's number, date, flags, interval, company and cost centre, and its own
    // categories, amount and direction (Income). The figures count the parts in place of
    // their payment; the view of all bookings shows the payment, a category's view its part.
    bool isPart() const { return bits & kPartBit; }
    bool isSplit() const { return bits & kSplitBit; }
    // The row counts in the figures: every row but a split payment (its parts count).
    bool counted() const { return !(bits & kSplitBit); }
    bool hasDate() const { return day != kNoDay; }

    QDate date() const { return hasDate() ? QDate::fromJulianDay(day) : QDate(); }
    int secondsOfDay() const { return int(bits & 0x1FFFFu) - 1; } // -1: date only
    // Orders like the stored date text: by day, a bare date before the same date with a time.
    qint64 dateKey() const { return (qint64(day) << 17) | (bits & 0x1FFFFu); }
    static qint64 dayKey(const QDate& d) { return qint64(d.toJulianDay()) << 17; }
};
static_assert(sizeof(IndexRow) == 20, "IndexRow should stay compact");

// The keys of a booking's names, shared by every booking with the same ones.
struct RowKeys {
    qint32 category = IndexRow::kNoKey, subcategory = IndexRow::kNoKey, interval = IndexRow::kNoKey,
           company = IndexRow::kNoKey, costCentre = IndexRow::kNoKey;
    bool listed = false; // all five keys name an existing row: the view shows the booking

    // Single bookings are those of the one-off interval.
    bool isSingle() const { return interval == 1; }
    bool sameKeys(const RowKeys& o) const {
        return category == o.category && subcategory == o.subcategory && interval == o.interval &&
               company == o.company && costCentre == o.costCentre;
    }
};

// A part of a split payment in the copy: its payment's number and its own (SplitNr). The
// part rows of a payment follow it in the order of these.
struct PartRef {
    qint32 payment = 0;
    qint32 splitNr = 0;
    bool operator<(const PartRef& o) const {
        return payment != o.payment ? payment < o.payment : splitNr < o.splitNr;
    }
};

} // namespace Bookings
