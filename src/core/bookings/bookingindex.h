#pragma once

#include "app/money.h"
#include "bookingfilter.h"
#include "bookingsums.h"
#include "remarktexts.h"
#include "store/book.h"
#include "store/storedvalues.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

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

// A part of a split payment in the copy: its payment's number and its own (SplitNr). The
// part rows of a payment follow it in the order of these.
struct PartRef {
    qint32 payment = 0;
    qint32 splitNr = 0;
    bool operator<(const PartRef& o) const {
        return payment != o.payment ? payment < o.payment : splitNr < o.splitNr;
    }
};

// What a cost centre contributes beyond its description.
struct CostCentreInfo {
    QString customerNumber;
};

// The rows of the bookings view for one filter: positions into the index, in the order
// the grid shows them, and the sums of the panel.
struct IndexView {
    std::vector<qint32> rows;
    BookingSums sums;
    quint64 generation = 0; // the index's generation the positions belong to

    int size() const { return int(rows.size()); }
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

// A copy of every booking of an open book in memory, ordered by date: the bookings view,
// its filters, sorts and sums are computed from it without SQL. It follows every write
// through the core by apply(), and reloads when another program changed the file.
class BookingIndex {
public:
    // What a load read, on any connection and thread; adopted by the index afterwards.
    struct Snapshot;

    BookingIndex();
    ~BookingIndex();
    BookingIndex(const BookingIndex&) = delete;
    BookingIndex& operator=(const BookingIndex&) = delete;

    // Reads the whole book on its connection. Throws DbError. Afterwards isReady() tells
    // whether the index can serve the view (see unusableReason()).
    void load(Book& book);
    // The same on a connection of its own in a worker thread; onReady (may be empty) is
    // called from that thread when the reading is done. Until finishLoad() the index keeps
    // what it had and apply() notes what changes meanwhile. With stale, what it had no
    // longer counts: isReady() is false until the new rows are taken over.
    void beginLoad(Book& book, std::function<void()> onReady = {}, bool stale = false);
    bool loading() const;
    // Takes over the rows of the load begun before (waits for it when wait is true) and
    // brings them up to date with the changes noted meanwhile. False while the worker
    // still reads (with wait false). Throws DbError when the reading failed.
    bool finishLoad(Book& book, bool wait = true);

    void clear();
    // Loaded, up to date, and every row in a form the index reproduces exactly.
    bool isReady() const { return m_loaded && !m_stale && m_odd.empty(); }
    bool isLoaded() const { return m_loaded; }
    // Why the index cannot serve the view although it is loaded (the caller then uses
    // SQL); empty otherwise.
    QString unusableReason() const;

    // Follows a write through the core (the book's change note): re-reads the named
    // bookings (a missing one is removed), reloads all of them when allBookings, and
    // reloads the name tables that changed. Throws DbError.
    void apply(Book& book, BookChanges what, const QList<qint64>& bookingNrs, bool allBookings);
    // True when another connection has committed to the file since the index was read.
    bool changedExternally(Book& book) const;
    // Reloads when changedExternally(); returns whether it did. Throws DbError.
    bool reloadIfChangedExternally(Book& book);
    // A write of this program on a connection of its own has been followed by apply():
    // the engine's count of changes made elsewhere is taken as read.
    void acceptOwnWrite(Book& book);

    // The bookings view: filter, order and sums in one pass over the period's rows. The
    // amount buttons compare in ten-thousandths (the threshold rounded like an amount).
    // room: the memory of a view no longer shown, used again.
    IndexView query(const BookingFilter& filter, std::vector<qint32> room = {}) const;
    // The same rows in another order, as query() would give them: a click on a column title
    // sorts what is shown without filtering and summing it again. False when the view is
    // out of date (query again).
    bool sortView(IndexView& view, const QString& sortField, bool descending) const;

    int size() const { return int(m_rows.size()); }
    const std::vector<IndexRow>& rows() const { return m_rows; }
    // No row has a higher booking number.
    qint64 highestNr() const { return m_highestNr; }
    const KeyCombinations& combinations() const { return m_keys; }
    // The bookings' remarks as the search reads them.
    const RemarkTexts& remarks() const { return m_remarks; }
    // The parts of the split payments (by payment, then SplitNr) and their remarks by SplitNr.
    const std::vector<PartRef>& parts() const { return m_parts; }
    const RemarkTexts& partRemarks() const { return m_partRemarks; }
    qint64 highestPartNr() const { return m_highestPartNr; }
    // The parts of a payment: a range of parts(), empty for a payment that is not split.
    std::pair<size_t, size_t> partsOf(qint64 payment) const;
    // The SplitNr of the part row at a position of rows(); 0 for another row.
    qint32 partNrAt(size_t position) const;
    // The memory the rows, their side tables and the remarks take.
    size_t bytes() const;
    quint64 generation() const { return m_generation; }
    // The row at position i of a view; nullptr when the view is out of date (any load or
    // apply() since the query) or i is outside.
    const IndexRow* rowAt(const IndexView& view, int i) const;
    const IndexRow* findNr(qint64 nr) const; // a scan over all rows

    // What a row holds beyond itself: its keys, its amount in ten-thousandths (0 when
    // empty) and as money.
    const RowKeys& keys(const IndexRow& r) const { return m_keys.at(r.keys); }
    qint64 amount(const IndexRow& r) const { return r.bigAmount() ? bigAmount(r.nr) : r.smallAmount; }
    Money money(const IndexRow& r) const { return Money::fromRaw(amount(r)); }
    bool isSingle(const IndexRow& r) const { return keys(r).isSingle(); }

    // Names by key (empty for an unknown key).
    QString intervalName(qint32 key) const { return m_intervals.name(key); }
    QString mainName(qint32 key) const { return m_mains.name(key); }
    QString subName(qint32 key) const { return m_subs.name(key); }
    QString companyName(qint32 key) const { return m_companies.name(key); }
    QString costCentreName(qint32 key) const { return m_costCentres.name(key); } // Beschreibung
    QString customerNumber(qint32 key) const;                                    // Kundennummer
    const NameTable& intervals() const { return m_intervals; }
    const NameTable& mains() const { return m_mains; }
    const NameTable& subs() const { return m_subs; }
    const NameTable& companies() const { return m_companies; }
    const NameTable& costCentres() const { return m_costCentres; }

    // The sums of the sums panel and the preview, as the SQL functions of the same name.
    Money nextMonthBalance(int year, int month) const;
    Money categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const;
    Money yearFixedExpenses(int year) const;
    QVector<WatchSlot> watchSlots() const { return m_watch; }
    Preview preview(int year, int month, const QDate& today) const;

private:
    void adopt(Snapshot&& s);
    void reloadRows(Book& book);
    void reloadNames(Book& book, BookChanges what);
    void updateRows(Book& book, const QList<qint64>& nrs);
    void markListed();
    void stopWorker();
    qint64 bigAmount(qint32 nr) const;
    std::pair<size_t, size_t> range(qint64 fromKey, qint64 toKey) const; // [from, to)
    // Per key combination whether the filter shows its bookings.
    std::vector<quint8> shownCombinations(const BookingFilter& f) const;
    std::vector<qint32> nameRanks(int col) const;
    void sortByColumn(std::vector<qint32>& rows, int col, bool descending) const;
    // Rows in date order into the order of the sort column.
    void order(std::vector<qint32>& rows, const QString& sortField, bool descending) const;

    std::vector<IndexRow> m_rows;
    KeyCombinations m_keys;
    std::unordered_map<qint32, qint64> m_bigAmounts; // by booking number
    RemarkTexts m_remarks;
    std::vector<PartRef> m_parts;
    RemarkTexts m_partRemarks;
    qint64 m_highestNr = 0;                          // no row has a higher number
    qint64 m_highestPartNr = 0;
    NameTable m_mains, m_subs, m_intervals, m_companies, m_costCentres;
    std::vector<CostCentreInfo> m_costCentreInfo; // by slot of m_costCentres
    QVector<WatchSlot> m_watch = QVector<WatchSlot>(2);
    QString m_watchError;
    // Bookings stored in a form the index does not reproduce (number -> why); while there
    // is one, the view is served by SQL.
    std::map<qint64, QString> m_odd;
    qint64 m_dataVersion = -1;
    bool m_loaded = false;
    bool m_stale = false;
    quint64 m_generation = 0;

    // A load running in a worker thread and what changed since it began.
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::future<std::unique_ptr<Snapshot>> m_pending;
    QList<qint64> m_pendingNrs;
    bool m_pendingAll = false;
    BookChanges m_pendingNames;
};

// Where the cursor lands in a view of the index (as landingRow() for a list).
int landingRow(const BookingIndex& index, const IndexView& view, bool monthView, qint64 rememberedNr,
               const QDate& today);

} // namespace Bookings
