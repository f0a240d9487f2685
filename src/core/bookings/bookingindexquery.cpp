#include "bookingindexquery.h"
#include "bookingindexdetail.h"

#include "bookinglist.h"
#include "bookingsearch.h"

#include <algorithm>

// The view over the copy (the rows a filter selects, in the order asked for) and the
// figures beside it.

namespace Bookings {

using namespace IndexDetail;

// ---------------------------------------------------------------------------------------
// The view

namespace {

QDate periodStart(const BookingFilter& f) {
    if (f.dayMode && f.dayDate.isValid())
        return f.dayDate;
    if (f.period == PeriodKind::Month)
        return QDate(f.year, std::clamp(f.month, 1, 12), 1);
    if (f.period == PeriodKind::Year)
        return QDate(f.year, 1, 1);
    return QDate();
}

QDate periodEnd(const BookingFilter& f) { // exclusive
    if (f.dayMode && f.dayDate.isValid())
        return f.dayDate.addDays(1);
    if (f.period == PeriodKind::Month)
        return QDate(f.year, std::clamp(f.month, 1, 12), 1).addMonths(1);
    return QDate(f.year + 1, 1, 1);
}

// The sums of the panel, gathered by kind of row: each row adds to one of sixteen buckets
// (single, income, reconciled, counted) without a branch on its flags, which keeps a pass
// over a million rows short; the figures are put together from the buckets at the end.
class SumBuckets {
public:
    void add(const IndexRow& r, bool single, qint64 amount, bool owDown) {
        const int b = bucket(r, single, owDown);
        ++m_count[b];
        m_amount[b] += amount;
    }
    // A split payment is counted as the row it is, its money as its parts.
    void count(const IndexRow& r, bool single, bool owDown) { ++m_count[bucket(r, single, owDown)]; }
    void addMoney(const IndexRow& r, bool single, qint64 amount, bool owDown) {
        m_amount[bucket(r, single, owDown)] += amount;
    }

    BookingSums sums() const {
        BookingSums s;
        for (int b = 0; b < 16; ++b) {
            const bool single = b & 1, income = b & 2, reconciled = b & 4, counted = b & 8;
            const int n = int(m_count[b]);
            const Money amount = Money::fromRaw(m_amount[b]);
            s.rows += n;
            (single ? s.single : s.fixed) += n;
            if (income) {
                s.incomes += n;
                if (!reconciled)
                    s.openIncomes += n;
            }
            if (reconciled)
                s.reconciled += n;
            s.listedTotal += amount;
            if (!counted)
                continue;
            if (income) {
                (single ? s.singleIncome : s.fixedIncome) += amount;
                if (!reconciled)
                    s.openIncome += amount;
            } else {
                (single ? s.singleExpense : s.fixedExpense) += amount;
                if (!reconciled)
                    (single ? s.openSingleExpense : s.openFixedExpense) += amount;
            }
        }
        return s;
    }

private:
    static int bucket(const IndexRow& r, bool single, bool owDown) {
        return int(single) | int(r.income()) << 1 | int(r.reconciled()) << 2 |
               int(owDown || !r.excludedFromEvaluation()) << 3;
    }

    qint64 m_count[16] = {};
    qint64 m_amount[16] = {};
};

// Dates and numbers backwards, reconciled still first within a date: the rows come in
// date order, so the whole view is turned round and each date's runs put right, in place.
void reverseByDate(std::vector<qint32>& rows, const std::vector<IndexRow>& all) {
    std::reverse(rows.begin(), rows.end());
    const size_t n = rows.size();
    for (size_t begin = 0; begin < n;) {
        const qint64 key = all[size_t(rows[begin])].dateKey();
        size_t end = begin + 1;
        while (end < n && all[size_t(rows[end])].dateKey() == key)
            ++end;
        // Within the date the reconciled state is ascending again, numbers stay descending.
        std::reverse(rows.begin() + qsizetype(begin), rows.begin() + qsizetype(end));
        for (size_t b = begin; b < end;) {
            const StoredFlag flag = all[size_t(rows[b])].stored(IndexRow::Reconciled);
            size_t e = b + 1;
            while (e < end && all[size_t(rows[e])].stored(IndexRow::Reconciled) == flag)
                ++e;
            std::reverse(rows.begin() + qsizetype(b), rows.begin() + qsizetype(e));
            b = e;
        }
        begin = end;
    }
}

} // namespace

std::pair<size_t, size_t> IndexQuery::range(qint64 fromKey, qint64 toKey) const {
    auto at = [&](qint64 key) {
        return size_t(std::partition_point(m_rows.begin(), m_rows.end(),
                                           [key](const IndexRow& r) { return r.dateKey() < key; }) -
                      m_rows.begin());
    };
    const size_t from = at(fromKey);
    return {from, std::max(from, at(toKey))};
}

// What depends on the names only is settled once per key combination: listed, the
// category by name (exactly, whatever key carries the name) and the kind.
std::vector<quint8> IndexQuery::shownCombinations(const BookingFilter& f) const {
    const bool byCategory = !f.allCategories;
    const bool bySub = byCategory && !f.sub.isEmpty();
    std::vector<quint8> mainOk, subOk;
    if (byCategory) {
        mainOk.resize(size_t(m_index.mains().size()));
        for (int i = 0; i < m_index.mains().size(); ++i)
            mainOk[size_t(i)] = !m_index.mains().at(i).null && m_index.mains().at(i).name == f.main;
        if (bySub) {
            subOk.resize(size_t(m_index.subs().size()));
            for (int i = 0; i < m_index.subs().size(); ++i)
                subOk[size_t(i)] = !m_index.subs().at(i).null && m_index.subs().at(i).name == f.sub;
        }
    }
    std::vector<quint8> shown(m_index.combinations().size());
    for (size_t id = 0; id < m_index.combinations().size(); ++id) {
        const RowKeys& k = m_index.combinations().at(quint32(id));
        bool ok = k.listed;
        if (ok && byCategory)
            ok = mainOk[size_t(m_index.mains().slotOf(k.category))] &&
                 (!bySub || subOk[size_t(m_index.subs().slotOf(k.subcategory))]);
        if (ok && f.kind == KindFilter::Single)
            ok = k.interval == 1;
        if (ok && f.kind == KindFilter::Fixed)
            ok = k.interval != 1;
        shown[id] = ok;
    }
    return shown;
}

IndexView IndexQuery::query(const BookingFilter& f, std::vector<qint32> room) const {
    IndexView view;
    view.rows = std::move(room);
    view.rows.clear();
    view.generation = m_index.generation();
    const QDate start = periodStart(f), end = periodEnd(f);
    // Without a start every dated booking up to the end counts; a search takes them all.
    const qint64 fromKey = start.isValid() ? IndexRow::dayKey(start) : (qint64(IndexRow::kNoDay) + 1) << 17;
    const auto period = range(fromKey, IndexRow::dayKey(end));
    const size_t lo = f.search ? 0 : period.first, hi = f.search ? m_rows.size() : period.second;
    const SearchHits* search = f.search.get();
    const std::vector<quint8> shown = shownCombinations(f);
    const qint64 threshold = Money::fromDouble(f.amountParameter()).raw();
    const bool owDown = f.onlyUnrated;

    SumBuckets sums;
    std::vector<qint32>& rows = view.rows;
    rows.reserve(hi - lo);
    // The view of all bookings shows a split payment as one row and counts its parts in the
    // sums; a category's view shows the parts of that category in place of their payments.
    const bool all = f.allCategories;
    bool paymentShown = false; // the split payment before this part row is in the view
    size_t partAt = 0;         // the place in parts() of the part row at hand
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (r.bits & (IndexRow::kPartBit | IndexRow::kSplitBit)) {
            if (r.isSplit()) {
                partAt = m_index.partsOf(r.nr).first;
                paymentShown = false;
                if (!all)
                    continue;
            } else {
                const qint32 splitNr = partAt < m_index.parts().size() ? m_index.parts()[partAt].splitNr : 0;
                ++partAt;
                if (all) {
                    if (paymentShown && m_index.combinations().at(r.keys).listed)
                        sums.addMoney(r, m_index.combinations().at(r.keys).interval == 1, m_index.amount(r),
                                      owDown);
                    continue;
                }
                if (search && !search->containsPart(splitNr))
                    continue;
            }
        }
        if (!shown[r.keys] || (search && !r.isPart() && !search->contains(r.nr)))
            continue;
        const qint64 amount = m_index.amount(r);
        if (f.amount == AmountFilter::Above && (r.amountEmpty() || !(amount > threshold)))
            continue;
        if (f.amount == AmountFilter::AtMost && (r.amountEmpty() || !(amount <= threshold)))
            continue;
        if (f.onlyOpen && r.stored(IndexRow::Reconciled) != StoredFlag::Zero)
            continue;
        if (owDown && !sqlTrue(r.stored(IndexRow::ExcludedFromEvaluation)))
            continue;
        rows.push_back(qint32(i));
        if (r.isSplit()) {
            paymentShown = true; // its parts follow and are summed in its place
            sums.count(r, m_index.combinations().at(r.keys).interval == 1, owDown);
        } else {
            sums.add(r, m_index.combinations().at(r.keys).interval == 1, amount, owDown);
        }
    }
    // A view much smaller than its period gives the rest of the room back.
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
    view.sums = sums.sums();
    order(rows, f.sortField, f.descending);
    return view;
}

// The rows come in date order.
void IndexQuery::order(std::vector<qint32>& rows, const QString& sortField, bool descending) const {
    int col = columnOfField(sortField);
    if (col < 0)
        col = ColDate;
    if (col == ColDate) {
        if (descending)
            reverseByDate(rows, m_rows);
    } else if (rows.size() >= 2) {
        sortByColumn(rows, col, descending);
    }
}

bool IndexQuery::sortView(IndexView& view, const QString& sortField, bool descending) const {
    if (view.generation != m_index.generation())
        return false;
    std::vector<qint32>& rows = view.rows;
    // Back to date order first: the positions, marked in a set of bits, read in turn.
    if (!std::is_sorted(rows.begin(), rows.end())) {
        std::vector<quint64> marks((m_rows.size() + 63) / 64);
        for (qint32 pos : rows)
            marks[size_t(pos) / 64] |= quint64(1) << (size_t(pos) % 64);
        size_t i = 0;
        for (size_t w = 0; w < marks.size(); ++w)
            for (quint64 bits = marks[w]; bits; bits &= bits - 1)
                rows[i++] = qint32(w * 64 + size_t(__builtin_ctzll(bits)));
    }
    order(rows, sortField, descending);
    return true;
}

// The rank of each key combination's name in the column of interval, main or sub-category.
std::vector<qint32> IndexQuery::nameRanks(int col) const {
    std::vector<qint32> rank(m_index.combinations().size());
    for (size_t id = 0; id < m_index.combinations().size(); ++id) {
        const RowKeys& k = m_index.combinations().at(quint32(id));
        rank[id] = col == ColInterval
                       ? m_index.intervals().rankAt(std::max(0, m_index.intervals().slotOf(k.interval)))
                   : col == ColCategory
                       ? m_index.mains().rankAt(std::max(0, m_index.mains().slotOf(k.category)))
                       : m_index.subs().rankAt(std::max(0, m_index.subs().slotOf(k.subcategory)));
    }
    return rank;
}

namespace {

// A stable counting sort of the rows by a small bucket number each (below `buckets`). Each
// row's bucket is taken once into a small array, so that the rows themselves are read once.
template <typename Bucket, typename BucketOf>
void countingSort(std::vector<qint32>& rows, size_t buckets, BucketOf bucketOf) {
    const size_t n = rows.size();
    std::unique_ptr<Bucket[]> bucket(new Bucket[n]);
    std::vector<quint32> start(buckets + 1);
    for (size_t i = 0; i < n; ++i) {
        const Bucket b = Bucket(bucketOf(rows[i]));
        bucket[i] = b;
        ++start[size_t(b) + 1];
    }
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::unique_ptr<qint32[]> sorted(new qint32[n]);
    for (size_t i = 0; i < n; ++i)
        sorted[start[bucket[i]]++] = rows[i];
    std::copy(sorted.get(), sorted.get() + n, rows.begin());
}

} // namespace

// Any column but the date: a stable sort by (column, reconciled) keeps date and number order.
void IndexQuery::sortByColumn(std::vector<qint32>& rows, int col, bool descending) const {
    const size_t n = rows.size();
    // A flag: four stored values, each with the four of reconciled.
    if (col == ColCard || col == ColReconciled || col == ColExcludedFromEvaluation) {
        const IndexRow::Flag flag = col == ColCard         ? IndexRow::Card
                                    : col == ColReconciled ? IndexRow::Reconciled
                                                           : IndexRow::ExcludedFromEvaluation;
        countingSort<quint8>(rows, 16, [&](qint32 pos) {
            const IndexRow& r = m_rows[size_t(pos)];
            const quint32 f = quint32(r.stored(flag));
            return ((descending ? 3 - f : f) << 2) | quint32(r.stored(IndexRow::Reconciled));
        });
        return;
    }
    std::vector<qint32> rank;
    if (col == ColInterval || col == ColCategory || col == ColSubcategory)
        rank = nameRanks(col);
    // A name: its rank, turned once per key combination into the row's bucket.
    if (!rank.empty()) {
        const qint32 top = *std::max_element(rank.begin(), rank.end());
        if (const size_t buckets = (size_t(top) + 1) * 4; buckets <= 65536) {
            std::vector<quint16> base(rank.size());
            for (size_t id = 0; id < rank.size(); ++id)
                base[id] = quint16((descending ? top - rank[id] : rank[id]) << 2);
            auto bucketOf = [&](qint32 pos) {
                const IndexRow& r = m_rows[size_t(pos)];
                return quint32(base[r.keys]) | quint32(r.stored(IndexRow::Reconciled));
            };
            if (buckets <= 256)
                countingSort<quint8>(rows, buckets, bucketOf);
            else
                countingSort<quint16>(rows, buckets, bucketOf);
            return;
        }
    }
    auto primary = [&](const IndexRow& r) -> quint64 {
        switch (col) {
        case ColAmount:
            return r.amountEmpty() ? 0 : quint64(m_index.amount(r) + Money::kMaxRaw * 2) + 1;
        default:
            return quint64(rank[r.keys]);
        }
    };
    quint64 lowest = std::numeric_limits<quint64>::max(), highest = 0;
    for (qint32 pos : rows) {
        const quint64 p = primary(m_rows[size_t(pos)]);
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    }
    auto keyOf = [&](qint32 pos) {
        const IndexRow& r = m_rows[size_t(pos)];
        const quint64 p = primary(r);
        return ((descending ? highest - p : p - lowest) << 2) | quint64(r.stored(IndexRow::Reconciled));
    };
    const int idxBits = std::max(1, bitWidth(quint64(n)));
    const int keyBits = bitWidth(((highest - lowest) << 2) | 3);
    // Key and place in the view share one word, sorted in place and read back; a name or a
    // flag column needs only half a word for it.
    auto sortBy = [&](auto word) {
        using Word = decltype(word);
        std::vector<Word> words(n);
        for (size_t i = 0; i < n; ++i)
            words[i] = Word((keyOf(rows[i]) << idxBits) | i);
        sortWords(words.data(), n, keyBits + idxBits);
        const Word mask = Word((Word(1) << idxBits) - 1);
        for (Word& w : words)
            w = Word(quint32(rows[size_t(w & mask)]));
        for (size_t i = 0; i < n; ++i)
            rows[i] = qint32(quint32(words[i]));
    };
    if (keyBits + idxBits <= 32) {
        sortBy(quint32());
    } else if (keyBits + idxBits <= 64) {
        sortBy(quint64());
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&](qint32 a, qint32 b) { return keyOf(a) < keyOf(b); });
    }
}

// ---------------------------------------------------------------------------------------
// Sums beside the view

Money IndexQuery::nextMonthBalance(int year, int month) const {
    const QDate first = QDate(year, std::clamp(month, 1, 12), 1).addMonths(1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    // "between" the bare dates: a booking with a time on the last day is outside.
    const auto [lo, hi] = range(IndexRow::dayKey(first), IndexRow::dayKey(last) + 1);
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (r.isSplit())
            continue; // its parts count
        const StoredFlag income = r.stored(IndexRow::Income);
        if (sqlTrue(r.stored(IndexRow::Reconciled)) && (sqlTrue(income) || income == StoredFlag::Zero))
            sum += m_index.money(r);
    }
    return sum;
}

Money IndexQuery::categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const {
    if (slot.mainNr <= 0)
        return Money();
    const QDate from = upToMonth ? QDate(year, 1, 1) : QDate(year, month, 1);
    const QDate to = month >= 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    const auto [lo, hi] = range(IndexRow::dayKey(from), IndexRow::dayKey(to));
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (r.isSplit())
            continue;
        const RowKeys& k = m_index.keys(r);
        if (k.category == slot.mainNr && (slot.subNr <= 0 || k.subcategory == slot.subNr))
            sum += m_index.money(r);
    }
    return sum;
}

Money IndexQuery::yearFixedExpenses(int year) const {
    const auto [lo, hi] = range(IndexRow::dayKey(QDate(year, 1, 1)), IndexRow::dayKey(QDate(year + 1, 1, 1)));
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (r.isSplit())
            continue;
        const qint32 fristen = m_index.keys(r).interval;
        if (!r.amountEmpty() && m_index.amount(r) < 0 && fristen != IndexRow::kNoKey && fristen > 1)
            sum += m_index.money(r);
    }
    return sum;
}

Preview IndexQuery::preview(int year, int month, const QDate& today) const {
    Checked<QVector<WatchSlot>> watch{m_index.watchSlots(), m_index.watchError()};
    return assemblePreview(
        watch,
        [this](const WatchSlot& slot, int y, int m, bool upTo) {
            return Checked<Money>{categorySum(slot, y, m, upTo), QString()};
        },
        Checked<Money>{yearFixedExpenses(year), QString()}, year, month, today);
}

int landingRow(const BookingIndex& index, const IndexView& view, bool monthView, qint64 rememberedNr,
               const QDate& today) {
    return landingRow(
        view.size(),
        [&](int i) {
            const IndexRow* r = index.rowAt(view, i);
            return r ? qint64(r->nr) : qint64(0);
        },
        [&](int i) {
            const IndexRow* r = index.rowAt(view, i);
            return r ? r->date() : QDate();
        },
        monthView, rememberedNr, today);
}

} // namespace Bookings
