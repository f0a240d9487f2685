#pragma once

// The names of the copy of the bookings: the small tables of names by key and the key
// combinations the rows share.

#include "indexrow.h"

#include <QString>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Bookings {

// Key -> name of one small table, with each name's rank in German alphabetical order.
class NameTable {
public:
    struct Entry {
        qint32 key = 0;
        QString name;
        bool null = false; // the name column is empty (NULL); sorts before ""
    };
    void assign(std::vector<Entry> entries);

    int size() const { return int(m_entries.size()); }
    int slotOf(qint32 key) const; // -1 when the key is unknown
    bool contains(qint32 key) const { return slotOf(key) >= 0; }
    const Entry& at(int slot) const { return m_entries[size_t(slot)]; }
    // The name of key; empty for an unknown key.
    QString name(qint32 key) const;
    int rank(qint32 key) const; // 0 for an unknown key
    int rankAt(int slot) const { return m_rank[size_t(slot)]; }
    int maxRank() const { return m_maxRank; }

private:
    std::vector<Entry> m_entries;
    std::vector<int> m_rank;
    int m_maxRank = 0;
    // Keys are counters, so a dense table by key is the fast case; sparse keys fall back
    // to a hash.
    std::vector<qint32> m_dense;
    qint32 m_denseBase = 0;
    std::unordered_map<qint32, int> m_sparse;
};

// What a cost centre contributes beyond its description.
struct CostCentreInfo {
    QString customerNumber;
};

// The key combinations of the bookings, each kept once and numbered in the order seen.
class KeyCombinations {
public:
    quint32 intern(const RowKeys& k);
    const RowKeys& at(quint32 id) const { return m_list[id]; }
    RowKeys& at(quint32 id) { return m_list[id]; }
    size_t size() const { return m_list.size(); }
    void clear();

private:
    std::vector<RowKeys> m_list;
    std::unordered_map<quint64, std::vector<quint32>> m_byHash;
    quint32 m_last = std::numeric_limits<quint32>::max(); // bookings in a row often share theirs
    // The combination last seen per slot of the hash: a read of a million rows rarely needs
    // the map.
    std::vector<quint32> m_recent;
};

} // namespace Bookings
