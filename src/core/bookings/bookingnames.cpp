/*
 * Holds the lookup tables behind the copy of the bookings. NameTable maps a key to its name and to
 * that name's rank in German order; KeyCombinations numbers each distinct set of row keys once.
 * assign replaces a table's whole content and must run before any lookup. It uses a vector indexed
 * by key when the keys span little more than their count, otherwise a hash map. intern tries the
 * id it returned last, then a 4096-slot cache indexed by hash bits, then the full hash buckets,
 * and appends an unseen combination in the order met.
 */
#include "bookingnames.h"

#include "store/jetsql.h"

#include <algorithm>
#include <numeric>

namespace Bookings {

namespace {

// Folds one value into the running hash by xor, multiply and shift-xor. The shift-xor brings high
// bits down into the low bits that the recent-slot mask uses.
quint64 mixKey(quint64 h, quint32 v) {
    h ^= v;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Hashes the five keys in a fixed order. Equal combinations always hash alike, and collisions are
// settled by sameKeys.
quint64 hashOf(const RowKeys& k) {
    quint64 h = 0x243F6A8885A308D3ULL;
    for (qint32 v : {k.category, k.subcategory, k.interval, k.company, k.costCentre})
        h = mixKey(h, quint32(v));
    return h;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Key combinations

quint32 KeyCombinations::intern(const RowKeys& k) {
    if (m_last < m_list.size() && m_list[m_last].sameKeys(k))
        return m_last;
    constexpr size_t kRecent = 4096;
    // Allocated on first use. The maximum value marks an empty slot and always fails the size
    // check below.
    if (m_recent.empty())
        m_recent.assign(kRecent, std::numeric_limits<quint32>::max());
    const quint64 hash = hashOf(k);
    // kRecent is a power of two, so the mask takes the hash's low 12 bits. Each hit or insert
    // overwrites the slot with its id.
    quint32& recent = m_recent[size_t(hash) & (kRecent - 1)];
    if (recent < m_list.size() && m_list[recent].sameKeys(k))
        return m_last = recent;
    // operator[] creates an empty bucket for a hash not seen yet.
    std::vector<quint32>& ids = m_byHash[hash];
    for (quint32 id : ids)
        if (m_list[id].sameKeys(k))
            return m_last = recent = id;
    const quint32 id = quint32(m_list.size());
    m_list.push_back(k);
    // A new combination starts unlisted, whatever the caller's copy said.
    m_list.back().listed = false;
    ids.push_back(id);
    return m_last = recent = id;
}

void KeyCombinations::clear() {
    // Assigning a fresh vector also gives back its memory, which clear() would keep.
    m_list = std::vector<RowKeys>();
    m_byHash.clear();
    m_recent.clear();
    // Resets the last id so the fast path fails until the next intern.
    m_last = std::numeric_limits<quint32>::max();
}

// ---------------------------------------------------------------------------------------
// Name tables

void NameTable::assign(std::vector<Entry> entries) {
    // Clears both key tables and all ranks before anything else, so an empty input leaves a table
    // that knows no key.
    m_entries = std::move(entries);
    m_dense.clear();
    m_sparse.clear();
    m_rank.assign(m_entries.size(), 0);
    m_maxRank = 0;
    if (m_entries.empty())
        return;

    // German order as the view sorts names; an empty name column before "".
    std::vector<QString> keys;
    keys.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        keys.push_back(JetSql::germanSortKey(e.name));
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    auto less = [&](int a, int b) {
        if (keys[size_t(a)] != keys[size_t(b)])
            return keys[size_t(a)] < keys[size_t(b)];
        // Equal sort keys are split only by nullness: a NULL name sorts first. Two NULLs, or two
        // non-NULLs, are equal and share one rank.
        return m_entries[size_t(a)].null && !m_entries[size_t(b)].null;
    };
    std::sort(order.begin(), order.end(), less);
    int r = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // The rank rises only where the previous name is strictly less, so ranks are dense and
        // m_maxRank is the highest.
        if (i > 0 && less(order[i - 1], order[i]))
            ++r;
        m_rank[size_t(order[i])] = r;
    }
    m_maxRank = r;

    qint32 lo = m_entries.front().key, hi = lo;
    for (const Entry& e : m_entries) {
        lo = std::min(lo, e.key);
        hi = std::max(hi, e.key);
    }
    // Dense when the key span stays below 8 slots per entry plus 4096. For example, 100 entries
    // with keys 1..100 span 99 and use a 100-slot vector. Two entries with keys 1 and 1000000 span
    // 999999, above 4112, and use the map.
    if (qint64(hi) - lo < qint64(m_entries.size()) * 8 + 4096) {
        m_denseBase = lo;
        m_dense.assign(size_t(qint64(hi) - lo + 1), -1);
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_dense[size_t(m_entries[i].key - lo)] = qint32(i); // a repeated key: the last row
    } else {
        // As in the dense case, a repeated key maps to its last entry because later writes
        // overwrite.
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_sparse[m_entries[i].key] = int(i);
    }
}

// Any key outside the dense vector's range gives -1; an empty table falls through to the empty map
// and also gives -1.
int NameTable::slotOf(qint32 key) const {
    if (!m_dense.empty()) {
        const qint64 k = qint64(key) - m_denseBase;
        return k >= 0 && k < qint64(m_dense.size()) ? m_dense[size_t(k)] : -1;
    }
    const auto it = m_sparse.find(key);
    return it == m_sparse.end() ? -1 : it->second;
}

QString NameTable::name(qint32 key) const {
    const int s = slotOf(key);
    return s >= 0 ? m_entries[size_t(s)].name : QString();
}

// The first name in order also has rank 0, so use contains to tell an unknown key apart.
int NameTable::rank(qint32 key) const {
    const int s = slotOf(key);
    return s >= 0 ? m_rank[size_t(s)] : 0;
}

} // namespace Bookings
