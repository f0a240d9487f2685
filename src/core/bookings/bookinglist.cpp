/*
 * Loads the bookings of one filtered view from SQLite into compact rows, and picks the row the
 * cursor lands on. Each row keeps its repeated texts as indexes into a string pool that belongs to
 * its list. load runs the query built from the filter inside one read transaction and drops rows
 * the filter's search rejects. When the book has split parts, it also reads the parts of every
 * listed split payment into a vector sorted by payment, which partsOf searches. Afterwards a sort
 * by interval or category name is redone with the pool's German ranks.
 */
#include "bookinglist.h"

#include "bookingsearch.h"
#include "countedbookings.h"
#include "store/book.h"
#include "store/jetsql.h"
#include "store/rawstatement.h"
#include "store/storedvalues.h"

#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace Bookings {

// Reserves index 0 for the empty text, so a row field left at its default of 0 and a NULL column
// both read as an empty string.
StringPool::StringPool() {
    m_texts.append(QString()); // index 0: the empty text
    m_index.insert(QByteArray(), 0);
}

// A null pointer or a length of zero or less returns 0 without touching the pool. A known text
// returns its stored index. A new text is decoded, appended and given the pool's size before the
// append; for example, the first "Miete" after the empty text gets 1, and every later "Miete" gets
// 1 again.
quint32 StringPool::intern(const char* utf8, int length) {
    if (!utf8 || length <= 0)
        return 0;
    // Look up without copying; copy only texts seen for the first time.
    const QByteArray probe = QByteArray::fromRawData(utf8, length);
    auto it = m_index.constFind(probe);
    if (it != m_index.constEnd())
        return *it;
    const auto index = quint32(m_texts.size());
    m_texts.append(QString::fromUtf8(utf8, length));
    // The stored key is a deep copy because the caller's buffer, such as an SQLite column, can be
    // invalid after the next step.
    m_index.insert(QByteArray(utf8, length), index);
    return index;
}

// Goes through UTF-8 so that QString texts and raw column texts share one key space and the same
// text gets the same index either way.
quint32 StringPool::intern(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return intern(utf8.constData(), int(utf8.size()));
}

// Sorts the pool's indexes by German sort key, then gives each text a dense rank in which equal
// keys share one rank. For example, keys k0 < k2 = k3 < k1 give ranks [0, 2, 1, 1].
QVector<int> StringPool::germanRanks() const {
    QVector<int> order(m_texts.size());
    std::iota(order.begin(), order.end(), 0);
    QVector<QString> keys;
    keys.reserve(m_texts.size());
    for (const QString& t : m_texts)
        keys.append(JetSql::germanSortKey(t));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    QVector<int> rank(m_texts.size());
    int r = 0;
    for (int i = 0; i < order.size(); ++i) {
        // The rank rises only where the key changes, so equal names compare as equal in the later
        // row sort.
        if (i > 0 && keys[order[i]] != keys[order[i - 1]])
            ++r;
        rank[order[i]] = r;
    }
    return rank;
}

// A linear scan that returns the first row with that number.
int BookingList::indexOfNr(qint64 nr) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].nr == nr)
            return int(i);
    return -1;
}

// Needs parts sorted by nr, which readParts ensures. lower_bound finds the first part and the loop
// walks to the end of the run. A payment without parts yields an empty range {k, k}.
std::pair<size_t, size_t> BookingList::partsOf(qint64 nr) const {
    const auto lo = std::lower_bound(parts.begin(), parts.end(), nr,
                                     [](const BookingRow& r, qint64 n) { return r.nr < n; });
    auto hi = lo;
    while (hi != parts.end() && hi->nr == nr)
        ++hi;
    return {size_t(lo - parts.begin()), size_t(hi - parts.begin())};
}

namespace {

// A NULL column gives a null pointer, which intern maps to index 0. The text is fetched before its
// byte count, the order SQLite documents for text columns.
quint32 readText(sqlite3_stmt* st, int col, StringPool& pool) {
    const auto* s = sqlite3_column_text(st, col);
    return pool.intern(reinterpret_cast<const char*>(s), sqlite3_column_bytes(st, col));
}

// One row of listColumns() (and SplitNr, Teile when the statement has them).
BookingRow readListRow(sqlite3_stmt* s, StringPool& pool) {
    // The column positions are fixed by the query, so they must stay in step with the SQL that
    // builds it.
    BookingRow r;
    r.date = StoredValues::date(s, 0);
    r.amount = Money::fromDouble(sqlite3_column_double(s, 1));
    r.interval = readText(s, 2, pool);
    r.main = readText(s, 3, pool);
    r.sub = readText(s, 4, pool);
    r.company = readText(s, 5, pool);
    r.costCentreNr = sqlite3_column_int(s, 6);
    r.companyNr = sqlite3_column_int(s, 7);
    r.income = StoredValues::flag(s, 8);
    r.costCentre = readText(s, 9, pool);
    r.nr = sqlite3_column_int64(s, 10);
    r.receipt = StoredValues::flag(s, 11);
    r.excludedFromEvaluation = StoredValues::flag(s, 12);
    r.reconciled = StoredValues::flag(s, 13);
    r.card = StoredValues::flag(s, 14);
    r.customerNumber = readText(s, 15, pool);
    r.intervalNr = sqlite3_column_int(s, 16);
    // SplitNr and Teile are read only when the statement has at least 19 columns; otherwise
    // splitNr and parts stay 0.
    if (sqlite3_column_count(s) > 18) {
        r.splitNr = qint32(sqlite3_column_int64(s, 17));
        r.parts = sqlite3_column_int(s, 18);
    }
    return r;
}

// The parts of the listed split payments, for the sums and for unfolding a payment.
void readParts(sqlite3* db, BookingList& list) {
    // Collects the listed split payments, those whose parts count is above 0. If there are none,
    // no statement is prepared.
    std::vector<qint64> payments;
    for (const BookingRow& r : list.rows)
        if (r.parts > 0)
            payments.push_back(r.nr);
    if (payments.empty())
        return;
    // Visiting payments in ascending order, with each payment's parts in SplitNr order, leaves
    // parts sorted the way partsOf's binary search needs.
    std::sort(payments.begin(), payments.end());
    // Wrapping partRowsSql in a subselect lets one Nr parameter and the SplitNr ordering apply to
    // it. The statement is prepared once and rebound for each payment.
    const QByteArray sql =
        (QStringLiteral("select * from (") + partRowsSql() + QStringLiteral(") where Nr = ? order by SplitNr"))
            .toUtf8();
    RawStatement st(db, sql.constData());
    for (qint64 nr : payments) {
        st.reset();
        st.bind(1, nr);
        while (st.step())
            list.parts.push_back(readListRow(st.get(), list.pool));
    }
}

} // namespace

// Throws DbError when the book has no open database or no handle.
BookingList BookingList::load(Book& book, const BookingFilter& filter) {
    if (!book.isOpen())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    sqlite3* db = book.handle();
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    // Passed to the query builder, and also decides whether the parts are read at all.
    const bool withParts = hasSplitParts(book);
    const BuiltQuery built = buildBookingsQuery(filter, withParts);
    BookingList list;
    {
        ReadTransaction read(db); // the list and its parts as one state of the book
        RawStatement st(db, built.sql.toUtf8().constData());
        // Parameters are bound 1-based, in the order of built.values.
        for (int i = 0; i < built.values.size(); ++i)
            st.bind(i + 1, built.values.at(i));
        while (st.step()) {
            const BookingRow r = readListRow(st.get(), list.pool);
            // A part row is checked against the search's part hits by its own SplitNr; any other
            // row is checked by its booking number.
            if (filter.search &&
                !(r.splitNr > 0 ? filter.search->containsPart(r.splitNr) : filter.search->contains(r.nr)))
                continue;
            list.rows.push_back(r);
        }
        // Ends this statement's run before the parts are read within the same read transaction.
        st.reset();
        if (withParts)
            readParts(db, list);
    }

    // Names sort in German alphabetical order (umlauts with their letters, case ignored),
    // as the desktop engine did; the engine's byte order is only the first pass.
    const int col = columnOfField(filter.sortField);
    // Only the three name columns are re-sorted here; every other sort keeps the query's order.
    if (col == ColInterval || col == ColCategory || col == ColSubcategory) {
        // Ranks are computed over the whole pool, but only those of the chosen column are read.
        const QVector<int> rank = list.pool.germanRanks();
        auto key = [&](const BookingRow& r) {
            return rank[int(col == ColInterval ? r.interval : col == ColCategory ? r.main : r.sub)];
        };
        // Equal ranks are equal names, which the engine has already put in the order of
        // the remaining sort keys (reconciled first, date, number).
        std::stable_sort(list.rows.begin(), list.rows.end(), [&](const BookingRow& a, const BookingRow& b) {
            const int ka = key(a), kb = key(b);
            // stable_sort keeps rows with equal ranks in query order in both directions.
            return filter.descending ? ka > kb : ka < kb;
        });
    }
    return list;
}

// With no rows the result is -1; outside month view it is the last row. In month view the
// remembered booking wins if it is listed. Otherwise, below 36 rows, it is the row just before the
// first one dated tomorrow or later. For example, dates 1st, 5th and 9th with today the 5th give
// row 1. At 36 rows or more it is the last valid date up to tomorrow.
int landingRow(int n, const std::function<qint64(int)>& nrAt, const std::function<QDate(int)>& dateAt,
               bool monthView, qint64 rememberedNr, const QDate& today) {
    if (n == 0)
        return -1;
    if (!monthView)
        return n - 1;
    // A remembered number of 0 or less means none.
    if (rememberedNr > 0) {
        for (int i = 0; i < n; ++i)
            if (nrAt(i) == rememberedNr)
                return i;
    }
    const QDate tomorrow = today.addDays(1);
    if (n < 36) {
        for (int i = 0; i < n; ++i)
            if (dateAt(i) >= tomorrow)
                return i > 0 ? i - 1 : 0;
        return n - 1;
    }
    for (int i = n - 1; i >= 0; --i) {
        const QDate d = dateAt(i);
        if (d.isValid() && d <= tomorrow)
            return i;
    }
    return n - 1;
}

// The lambdas capture the list by reference and are used only during this call.
int landingRow(const BookingList& list, bool monthView, qint64 rememberedNr, const QDate& today) {
    return landingRow(
        list.size(), [&](int i) { return list.at(i).nr; }, [&](int i) { return list.at(i).date; }, monthView,
        rememberedNr, today);
}

} // namespace Bookings
