#include "bookingindex.h"

#include "bookingsearch.h"

#include "bookinglist.h"
#include "store/engineerror.h"
#include "store/jetsql.h"
#include "store/rawstatement.h"
#include "store/storedvalues.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <sqlite3.h>
#include <thread>

namespace Bookings {

// ---------------------------------------------------------------------------------------
// Reading

namespace {

qint64 dataVersion(sqlite3* db) {
    RawStatement st(db, "PRAGMA data_version");
    return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
}

const char* const kRowColumns =
    "select Nr, Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, Kat_id, "
    "Unterkat_id, Adressen_id, Kundennummer_id, Ohnewertung, abgleich, Karte "
    "from Zahlungen_TB";

int daysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// The Julian day of a date of the Gregorian calendar in the years 1 to 9999, as QDate
// counts it, without building a QDate for each of a million rows.
qint32 julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return qint32(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}

// What one row of kRowColumns holds.
struct ReadRow {
    IndexRow row; // without its key combination and amount
    RowKeys keys;
    qint64 amount = 0;
};

// Reads one row of kRowColumns. False (with the reason) when a value has a form the
// index cannot order or compare exactly as the engine does.
bool readRow(sqlite3_stmt* st, ReadRow& out, QString& why) {
    const qint64 nr = sqlite3_column_int64(st, 0);
    if (nr < std::numeric_limits<qint32>::min() || nr > std::numeric_limits<qint32>::max()) {
        why = QStringLiteral("Buchungsnummer %1 außerhalb des Bereichs").arg(nr);
        return false;
    }
    IndexRow& r = out.row;
    r = IndexRow();
    r.nr = qint32(nr);
    out.amount = 0;
    auto odd = [&](const QString& what) {
        why = QStringLiteral("Buchung Nr. %1: %2").arg(nr).arg(what);
        return false;
    };

    // Date: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", the forms the program stores.
    switch (sqlite3_column_type(st, 1)) {
    case SQLITE_NULL:
        break;
    case SQLITE_TEXT: {
        const auto* s = sqlite3_column_text(st, 1);
        const int n = sqlite3_column_bytes(st, 1);
        const std::optional<StoredValues::DateParts> p = StoredValues::dateParts(s, n);
        if ((n != 10 && n != 19) || !p)
            return odd(QStringLiteral("Datum in unerwarteter Form"));
        const int y = p->year, m = p->month, d = p->day;
        if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
            return odd(QStringLiteral("ungültiges Datum"));
        r.day = julianDay(y, m, d);
        if (n == 19) {
            const std::optional<int> second = StoredValues::secondOfDay(s, n);
            if (!second)
                return odd(QStringLiteral("Uhrzeit in unerwarteter Form"));
            r.bits |= quint32(1 + *second);
        }
        break;
    }
    default:
        return odd(QStringLiteral("Datum ist kein Text"));
    }

    switch (sqlite3_column_type(st, 2)) {
    case SQLITE_NULL:
        r.bits |= 1u << 27;
        break;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, 2);
        if (v > 1'000'000'000'000LL || v < -1'000'000'000'000LL)
            return odd(QStringLiteral("Betrag außerhalb des Bereichs"));
        out.amount = v * Money::kScale;
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, 2);
        if (!std::isfinite(v) || std::fabs(v) > 1e12)
            return odd(QStringLiteral("Betrag außerhalb des Bereichs"));
        out.amount = Money::fromDouble(v).raw();
        break;
    }
    default:
        return odd(QStringLiteral("Betrag ist keine Zahl"));
    }

    auto flag = [&](int col, IndexRow::Flag f) {
        const std::optional<StoredFlag> v = StoredValues::exactFlag(st, col);
        if (!v)
            return false;
        r.bits |= quint32(*v) << (17 + 2 * int(f));
        return true;
    };
    if (!flag(3, IndexRow::Einnahme) || !flag(4, IndexRow::Kassenbon) || !flag(10, IndexRow::Ohnewertung) ||
        !flag(11, IndexRow::Abgleich) || !flag(12, IndexRow::Karte))
        return odd(QStringLiteral("Ja/Nein-Feld mit unerwartetem Wert"));

    auto key = [&](int col, qint32& k) {
        switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL:
            k = IndexRow::kNoKey;
            return true;
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, col);
            if (v <= qint64(IndexRow::kNoKey) || v > std::numeric_limits<qint32>::max())
                return false;
            k = qint32(v);
            return true;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, col);
            if (d != std::floor(d) || d <= double(IndexRow::kNoKey) || d > std::numeric_limits<qint32>::max())
                return false;
            k = qint32(d);
            return true;
        }
        default:
            return false;
        }
    };
    RowKeys& k = out.keys;
    if (!key(5, k.fristen) || !key(6, k.kat) || !key(7, k.unterkat) || !key(8, k.adressen) ||
        !key(9, k.kunden))
        return odd(QStringLiteral("Schlüssel mit unerwartetem Wert"));
    return true;
}

QString columnText(sqlite3_stmt* st, int col) {
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return s ? QString::fromUtf8(s, sqlite3_column_bytes(st, col)) : QString();
}

std::vector<NameTable::Entry> readNames(sqlite3* db, const char* sql) {
    std::vector<NameTable::Entry> out;
    RawStatement st(db, sql);
    while (st.step())
        out.push_back({qint32(sqlite3_column_int64(st.get(), 0)), columnText(st.get(), 1),
                       sqlite3_column_type(st.get(), 1) == SQLITE_NULL});
    return out;
}

int bitWidth(quint64 v) {
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// Sorts distinct words in place, the highest `bits` bits first, a byte at a time (the bits
// above are equal in every word given). It needs no memory beyond the words, which keeps a
// sort of millions of rows from doubling what the copy takes.
template <typename Word> void sortWords(Word* a, size_t n, int bits) {
    while (bits > 0) {
        if (n <= 64) {
            std::sort(a, a + n);
            return;
        }
        const int low = std::max(0, bits - 8);
        const Word mask = Word((Word(1) << (bits - low)) - 1);
        auto digit = [&](Word w) { return size_t((w >> low) & mask); };
        size_t count[256] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[digit(a[i])];
        if (std::any_of(count, count + 256, [&](size_t c) { return c == n; })) {
            bits = low; // every word has the same digit here
            continue;
        }
        size_t begin[256], next[256];
        size_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            begin[b] = next[b] = sum;
            sum += count[b];
        }
        // Each word goes straight to the next free place of its bucket.
        for (int b = 0; b < 256; ++b) {
            const size_t end = begin[b] + count[b];
            while (next[b] < end) {
                Word w = a[next[b]];
                size_t d = digit(w);
                while (d != size_t(b)) {
                    std::swap(w, a[next[d]++]);
                    d = digit(w);
                }
                a[next[b]++] = w;
            }
        }
        for (int b = 0; b < 256; ++b)
            if (count[b] > 1)
                sortWords(a + begin[b], count[b], low);
        return;
    }
}

// Orders the rows by date, then reconciled before open (the engine's order of the stored
// flag), then number: the order the grid shows by date.
bool baseLess(const IndexRow& a, const IndexRow& b) {
    if (a.dateKey() != b.dateKey())
        return a.dateKey() < b.dateKey();
    if (a.stored(IndexRow::Abgleich) != b.stored(IndexRow::Abgleich))
        return a.stored(IndexRow::Abgleich) < b.stored(IndexRow::Abgleich);
    return a.nr < b.nr;
}

// The rows come by number. Their sort key and position share one word, the words are
// sorted in place and the rows then moved along the cycles of the order, so that the
// sort needs eight bytes per row beside the rows.
void sortRows(std::vector<IndexRow>& rows) {
    const size_t n = rows.size();
    if (n < 2)
        return;
    qint64 minKey = std::numeric_limits<qint64>::max(), maxKey = 0;
    for (const IndexRow& r : rows)
        if (r.hasDate()) {
            minKey = std::min(minKey, r.dateKey());
            maxKey = std::max(maxKey, r.dateKey());
        }
    const int idxBits = std::max(1, bitWidth(quint64(n)));
    const quint64 maxDate = maxKey >= minKey ? quint64(maxKey - minKey) + 1 : 0;
    const int keyBits = bitWidth((maxDate << 2) | 3);
    if (keyBits + idxBits > 63) {
        std::sort(rows.begin(), rows.end(), baseLess);
        return;
    }
    std::vector<quint64> words(n);
    for (size_t i = 0; i < n; ++i) {
        const IndexRow& r = rows[i];
        const quint64 date = r.hasDate() ? quint64(r.dateKey() - minKey) + 1 : 0;
        words[i] = (((date << 2) | quint64(r.stored(IndexRow::Abgleich))) << idxBits) | i;
    }
    sortWords(words.data(), n, keyBits + idxBits);
    // Position p receives the row that stood at words[p]; bit 63 marks a place done.
    const quint64 mask = (quint64(1) << idxBits) - 1, done = quint64(1) << 63;
    for (quint64& w : words)
        w &= mask;
    for (size_t start = 0; start < n; ++start) {
        if ((words[start] & done) || words[start] == start)
            continue;
        const IndexRow first = rows[start];
        size_t p = start;
        for (;;) {
            const size_t from = size_t(words[p] & mask);
            words[p] |= done;
            if (from == start) {
                rows[p] = first;
                break;
            }
            rows[p] = rows[from];
            p = from;
        }
    }
}

bool sqlTrue(StoredFlag f) {
    return f == StoredFlag::MinusOne || f == StoredFlag::One;
}

quint64 mix(quint64 h, quint32 v) {
    h ^= v;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

quint64 hashOf(const RowKeys& k) {
    quint64 h = 0x243F6A8885A308D3ULL;
    for (qint32 v : {k.kat, k.unterkat, k.fristen, k.adressen, k.kunden})
        h = mix(h, quint32(v));
    return h;
}

// An amount kept in the row, or in the side table by its number.
void putAmount(IndexRow& r, qint64 amount, std::unordered_map<qint32, qint64>& big) {
    if (amount >= std::numeric_limits<qint32>::min() && amount <= std::numeric_limits<qint32>::max()) {
        r.smallAmount = qint32(amount);
        return;
    }
    r.smallAmount = 0;
    r.bits |= 1u << 28;
    big[r.nr] = amount;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Key combinations

quint32 KeyCombinations::intern(const RowKeys& k) {
    if (m_last < m_list.size() && m_list[m_last].sameKeys(k))
        return m_last;
    std::vector<quint32>& ids = m_byHash[hashOf(k)];
    for (quint32 id : ids)
        if (m_list[id].sameKeys(k))
            return m_last = id;
    const quint32 id = quint32(m_list.size());
    m_list.push_back(k);
    m_list.back().listed = false;
    ids.push_back(id);
    return m_last = id;
}

void KeyCombinations::clear() {
    m_list = std::vector<RowKeys>();
    m_byHash.clear();
    m_last = std::numeric_limits<quint32>::max();
}

struct BookingIndex::Snapshot {
    std::vector<IndexRow> rows;
    KeyCombinations keys;
    std::unordered_map<qint32, qint64> big;
    std::map<qint64, QString> odd;
    std::vector<NameTable::Entry> haupt, unter, fristen, adressen, kunden;
    std::vector<CostCentreInfo> kundenInfo;
    QVector<WatchSlot> watch;
    QString watchError;
    qint64 dataVersion = -1;
};

namespace {

void readCostCentres(sqlite3* db, std::vector<NameTable::Entry>& names, std::vector<CostCentreInfo>& info) {
    names.clear();
    info.clear();
    RawStatement st(db, "select KundenNr, Beschreibung, Kundennummer from Kundennummer_TB order by KundenNr");
    while (st.step()) {
        sqlite3_stmt* s = st.get();
        names.push_back(
            {qint32(sqlite3_column_int64(s, 0)), columnText(s, 1), sqlite3_column_type(s, 1) == SQLITE_NULL});
        CostCentreInfo c;
        c.kundennummer = columnText(s, 2);
        info.push_back(c);
    }
}

void readWatch(sqlite3* db, QVector<WatchSlot>& watch, QString& error) {
    watch = QVector<WatchSlot>(2);
    error.clear();
    try {
        RawStatement st(db, "select UeNr, hK_nr, uk_nr from Ueberwachungstabelle order by UeNr");
        while (st.step()) {
            const int nr = int(sqlite3_column_int64(st.get(), 0));
            if (nr == 1 || nr == 2)
                watch[nr - 1] = {int(sqlite3_column_int64(st.get(), 1)),
                                 int(sqlite3_column_int64(st.get(), 2))};
        }
    } catch (const DbError& e) {
        error = e.message();
    }
}

// The name tables, for the snapshot and for apply().
void readNameTables(sqlite3* db, BookChanges what, BookingIndex::Snapshot& s) {
    if (what & BookChange::Categories) {
        s.haupt = readNames(db, "select KategorieNr, Hauptkategorie from Hauptkat");
        s.unter = readNames(db, "select Nr, Unterkategorie from Unterkat");
    }
    if (what & BookChange::Intervals)
        s.fristen = readNames(db, "select FristenNr, Zahlungsweise from Fristen_TB");
    if (what & BookChange::Companies)
        s.adressen = readNames(db, "select AdressenNr, Firma from Adressen_TB");
    if (what & BookChange::CostCentres)
        readCostCentres(db, s.kunden, s.kundenInfo);
    if (what & BookChange::Watches)
        readWatch(db, s.watch, s.watchError);
}

// Room for the bookings of a while, so that new ones do not move all rows at once.
size_t headroom(size_t rows) {
    return rows + rows / 64 + 1024;
}

// A reading that is no longer wanted stops early.
struct Cancelled {};

// The bookings of one range of numbers.
struct RowsPart {
    std::vector<IndexRow> rows;
    KeyCombinations keys;
    std::unordered_map<qint32, qint64> big;
    std::map<qint64, QString> odd;
};

// Reads the bookings numbered from..to into part, in slices by number, each its own short
// read: in a book without a write-ahead log a writer waits for every reader to finish, and
// the program must be able to save a booking while a big book is still being read. What
// this program writes meanwhile is read again afterwards (see finishLoad()); what another
// program writes makes the data version differ.
void readRows(sqlite3* db, qint64 from, qint64 to, RowsPart& part, const std::atomic<bool>* cancel) {
    constexpr int kSlice = 32768;
    const QByteArray sql = QByteArray(kRowColumns) + " where Nr > ?1 and Nr <= ?2 order by Nr limit " +
                           QByteArray::number(kSlice);
    RawStatement st(db, sql.constData());
    ReadRow r;
    QString why;
    qint64 after = from == std::numeric_limits<qint64>::min() ? from : from - 1;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw Cancelled();
        st.reset();
        st.bind(1, after);
        st.bind(2, to);
        int got = 0;
        while (st.step()) {
            ++got;
            after = sqlite3_column_int64(st.get(), 0);
            if (readRow(st.get(), r, why)) {
                r.row.keys = part.keys.intern(r.keys);
                putAmount(r.row, r.amount, part.big);
                part.rows.push_back(r.row);
            } else {
                part.odd.emplace(after, why);
            }
        }
        st.reset(); // ends this slice's read
        if (got < kSlice)
            break;
    }
}

// Takes the rows of another part over, with their key combinations numbered anew.
void merge(RowsPart& into, RowsPart&& other) {
    std::vector<quint32> id(other.keys.size());
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = into.keys.intern(other.keys.at(quint32(i)));
    if (into.rows.size() + other.rows.size() > into.rows.capacity())
        into.rows.reserve(headroom(into.rows.size() + other.rows.size()));
    for (IndexRow r : other.rows) {
        r.keys = id[r.keys];
        into.rows.push_back(r);
    }
    other.rows = std::vector<IndexRow>();
    into.big.merge(other.big);
    into.odd.merge(other.odd);
}

// Reads the whole book. With path, a big book's upper half of numbers is read at the same
// time on a connection of its own, which halves the wait on a machine of two cores.
std::unique_ptr<BookingIndex::Snapshot> readSnapshot(sqlite3* db, const std::atomic<bool>* cancel = nullptr,
                                                     const QByteArray& path = QByteArray()) {
    auto s = std::make_unique<BookingIndex::Snapshot>();
    qint64 lowest = 0, highest = -1;
    {
        RawStatement range(db, "select min(Nr), max(Nr) from Zahlungen_TB");
        if (range.step() && !range.isNull(0)) {
            lowest = range.integer(0);
            highest = range.integer(1);
        }
    }
    const qint64 span = std::clamp<qint64>(highest - lowest + 1, 0, 50'000'000);
    RowsPart low;
    low.rows.reserve(headroom(size_t(span)));
    constexpr qint64 kSplitFrom = 200'000;
    if (!path.isEmpty() && span >= kSplitFrom && std::thread::hardware_concurrency() >= 2) {
        const qint64 middle = lowest + span / 2;
        RowsPart high;
        std::exception_ptr highError;
        std::thread second([&] {
            sqlite3* own = nullptr;
            try {
                if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                    nullptr) != SQLITE_OK)
                    throwEngineError(own);
                sqlite3_busy_timeout(own, 5000);
                high.rows.reserve(size_t(highest - middle) + 1);
                readRows(own, middle + 1, std::numeric_limits<qint64>::max(), high, cancel);
            } catch (...) {
                highError = std::current_exception();
            }
            sqlite3_close(own);
        });
        try {
            readRows(db, std::numeric_limits<qint64>::min(), middle, low, cancel);
        } catch (...) {
            second.join();
            throw;
        }
        second.join();
        if (highError)
            std::rethrow_exception(highError);
        merge(low, std::move(high));
    } else {
        readRows(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), low, cancel);
    }
    s->rows = std::move(low.rows);
    s->keys = std::move(low.keys);
    s->big = std::move(low.big);
    s->odd = std::move(low.odd);
    {
        ReadTransaction read(db);
        readNameTables(db, ~BookChanges(), *s);
    }
    sortRows(s->rows);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Name tables

void NameTable::assign(std::vector<Entry> entries) {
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
        return m_entries[size_t(a)].null && !m_entries[size_t(b)].null;
    };
    std::sort(order.begin(), order.end(), less);
    int r = 0;
    for (size_t i = 0; i < order.size(); ++i) {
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
    if (qint64(hi) - lo < qint64(m_entries.size()) * 8 + 4096) {
        m_denseBase = lo;
        m_dense.assign(size_t(qint64(hi) - lo + 1), -1);
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_dense[size_t(m_entries[i].key - lo)] = qint32(i); // a repeated key: the last row
    } else {
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_sparse[m_entries[i].key] = int(i);
    }
}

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

int NameTable::rank(qint32 key) const {
    const int s = slotOf(key);
    return s >= 0 ? m_rank[size_t(s)] : 0;
}

// ---------------------------------------------------------------------------------------
// Loading and following changes

BookingIndex::BookingIndex() = default;

BookingIndex::~BookingIndex() {
    stopWorker();
}

void BookingIndex::stopWorker() {
    if (m_cancel)
        *m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    m_cancel.reset();
}

void BookingIndex::clear() {
    stopWorker();
    m_pending = {};
    m_rows = std::vector<IndexRow>(); // frees the memory, unlike clear()
    m_keys.clear();
    m_bigAmounts.clear();
    m_odd.clear();
    for (NameTable* t : {&m_haupt, &m_unter, &m_fristen, &m_adressen, &m_kunden})
        t->assign({});
    m_kundenInfo.clear();
    m_watch = QVector<WatchSlot>(2);
    m_watchError.clear();
    m_dataVersion = -1;
    m_loaded = false;
    m_stale = false;
    ++m_generation;
}

QString BookingIndex::unusableReason() const {
    return m_odd.empty() ? QString() : m_odd.begin()->second;
}

void BookingIndex::load(Book& book) {
    sqlite3* db = book.isOpen() ? book.handle() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    stopWorker();
    m_pending = {};
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    // The old rows go first: a reload of a large book should not hold two copies.
    m_rows = std::vector<IndexRow>(); // frees the memory, unlike clear()
    m_keys.clear();
    m_bigAmounts.clear();
    m_loaded = false;
    ++m_generation;
    const qint64 version = dataVersion(db);
    std::unique_ptr<Snapshot> s = readSnapshot(db);
    s->dataVersion = version;
    adopt(std::move(*s));
}

void BookingIndex::beginLoad(Book& book, std::function<void()> onReady, bool stale) {
    sqlite3* db = book.isOpen() ? book.handle() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    stopWorker();
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    if (stale && m_loaded) {
        // What no longer counts need not be kept while the new rows are read.
        m_stale = true;
        m_rows = std::vector<IndexRow>();
        m_keys.clear();
        m_bigAmounts.clear();
        m_loaded = false;
        ++m_generation;
    }
    const qint64 version = dataVersion(db);
    std::promise<std::unique_ptr<Snapshot>> promise;
    m_pending = promise.get_future();
    const QByteArray path = QFile::encodeName(book.path());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_worker = std::thread(
        [path, version, cancel, promise = std::move(promise), onReady = std::move(onReady)]() mutable {
            sqlite3* own = nullptr;
            bool cancelled = false;
            try {
                // Used by this thread alone: no lock around every call of the engine.
                if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                    nullptr) != SQLITE_OK)
                    throwEngineError(own);
                sqlite3_busy_timeout(own, 5000);
                std::unique_ptr<Snapshot> s = readSnapshot(own, cancel.get(), path);
                s->dataVersion = version;
                promise.set_value(std::move(s));
            } catch (const Cancelled&) {
                cancelled = true;
                promise.set_exception(std::current_exception());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            sqlite3_close(own);
            if (onReady && !cancelled)
                onReady();
        });
}

bool BookingIndex::loading() const {
    return m_pending.valid();
}

bool BookingIndex::finishLoad(Book& book, bool wait) {
    if (!m_pending.valid())
        return true;
    if (!wait && m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    std::future<std::unique_ptr<Snapshot>> pending = std::move(m_pending);
    m_pending = {};
    if (m_worker.joinable())
        m_worker.join();
    m_cancel.reset();
    std::unique_ptr<Snapshot> s = pending.get(); // rethrows the worker's error
    // The old rows go before the new ones are adopted; with a big book both at once
    // would be the peak of the program's memory.
    m_rows = std::vector<IndexRow>();
    adopt(std::move(*s));
    s.reset();
    // What this connection wrote while the worker read may or may not be in its rows.
    if (m_pendingAll)
        reloadRows(book);
    else if (!m_pendingNrs.isEmpty())
        updateRows(book, m_pendingNrs);
    if (m_pendingNames)
        reloadNames(book, m_pendingNames);
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    return true;
}

void BookingIndex::adopt(Snapshot&& s) {
    m_rows = std::move(s.rows);
    m_keys = std::move(s.keys);
    m_bigAmounts = std::move(s.big);
    m_odd = std::move(s.odd);
    m_haupt.assign(std::move(s.haupt));
    m_unter.assign(std::move(s.unter));
    m_fristen.assign(std::move(s.fristen));
    m_adressen.assign(std::move(s.adressen));
    m_kunden.assign(std::move(s.kunden));
    m_kundenInfo = std::move(s.kundenInfo);
    m_watch = s.watch;
    m_watchError = s.watchError;
    m_dataVersion = s.dataVersion;
    markListed();
    m_highestNr = 0;
    for (const IndexRow& r : m_rows)
        m_highestNr = std::max(m_highestNr, qint64(r.nr));
    m_loaded = true;
    m_stale = false;
    ++m_generation;
}

void BookingIndex::markListed() {
    // The view joins the five tables: a booking whose key names no row is not listed.
    for (size_t id = 0; id < m_keys.size(); ++id) {
        RowKeys& k = m_keys.at(quint32(id));
        k.listed = m_haupt.contains(k.kat) && m_unter.contains(k.unterkat) && m_fristen.contains(k.fristen) &&
                   m_adressen.contains(k.adressen) && m_kunden.contains(k.kunden);
    }
}

qint64 BookingIndex::bigAmount(qint32 nr) const {
    const auto it = m_bigAmounts.find(nr);
    return it == m_bigAmounts.end() ? 0 : it->second;
}

void BookingIndex::reloadRows(Book& book) {
    load(book);
}

void BookingIndex::reloadNames(Book& book, BookChanges what) {
    Snapshot s;
    readNameTables(book.handle(), what, s);
    if (what & BookChange::Categories) {
        m_haupt.assign(std::move(s.haupt));
        m_unter.assign(std::move(s.unter));
    }
    if (what & BookChange::Intervals)
        m_fristen.assign(std::move(s.fristen));
    if (what & BookChange::Companies)
        m_adressen.assign(std::move(s.adressen));
    if (what & BookChange::CostCentres) {
        m_kunden.assign(std::move(s.kunden));
        m_kundenInfo = std::move(s.kundenInfo);
    }
    if (what & BookChange::Watches) {
        m_watch = s.watch;
        m_watchError = s.watchError;
    }
    if (what &
        (BookChange::Categories | BookChange::Intervals | BookChange::Companies | BookChange::CostCentres))
        markListed();
    ++m_generation;
}

void BookingIndex::updateRows(Book& book, const QList<qint64>& nrs) {
    sqlite3* db = book.handle();
    std::vector<qint64> wanted(nrs.begin(), nrs.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<IndexRow> fresh;
    const size_t combinationsBefore = m_keys.size();
    {
        const QByteArray sql = QByteArray(kRowColumns) + " where Nr = ?";
        RawStatement st(db, sql.constData());
        ReadRow r;
        QString why;
        for (qint64 nr : wanted) {
            m_odd.erase(nr);
            m_bigAmounts.erase(qint32(nr));
            st.reset();
            sqlite3_bind_int64(st.get(), 1, nr);
            if (!st.step())
                continue; // deleted
            if (readRow(st.get(), r, why)) {
                r.row.keys = m_keys.intern(r.keys);
                putAmount(r.row, r.amount, m_bigAmounts);
                fresh.push_back(r.row);
            } else {
                m_odd.emplace(nr, why);
            }
        }
    }
    if (m_keys.size() != combinationsBefore)
        markListed();

    // Out with the old versions, in with the new ones at their place in date order. Numbers
    // above every one the rows hold are new bookings, which spares the pass over all rows.
    auto isWanted = [&](const IndexRow& r) {
        return std::binary_search(wanted.begin(), wanted.end(), qint64(r.nr));
    };
    const bool anyHeld = !wanted.empty() && wanted.front() <= m_highestNr;
    if (anyHeld && wanted.size() <= 8) {
        auto few = [&](const IndexRow& r) {
            return std::find(wanted.begin(), wanted.end(), qint64(r.nr)) != wanted.end();
        };
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), few), m_rows.end());
    } else if (anyHeld) {
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), isWanted), m_rows.end());
    }
    for (const IndexRow& r : fresh)
        m_highestNr = std::max(m_highestNr, qint64(r.nr));
    std::sort(fresh.begin(), fresh.end(), baseLess);
    if (m_rows.size() + fresh.size() > m_rows.capacity())
        m_rows.reserve(headroom(m_rows.size() + fresh.size()));
    if (fresh.size() <= 16) {
        for (const IndexRow& r : fresh)
            m_rows.insert(std::upper_bound(m_rows.begin(), m_rows.end(), r, baseLess), r);
    } else {
        const auto middle = m_rows.insert(m_rows.end(), fresh.begin(), fresh.end());
        std::inplace_merge(m_rows.begin(), middle, m_rows.end(), baseLess);
    }
    ++m_generation;
}

void BookingIndex::apply(Book& book, BookChanges what, const QList<qint64>& bookingNrs, bool allBookings) {
    const bool bookings = what.testFlag(BookChange::Bookings);
    const bool all = bookings && (allBookings || bookingNrs.isEmpty());
    const BookChanges names = what & (BookChange::Categories | BookChange::Intervals | BookChange::Companies |
                                      BookChange::CostCentres | BookChange::Watches);
    if (loading()) {
        m_pendingAll = m_pendingAll || all;
        if (bookings && !all)
            m_pendingNrs += bookingNrs;
        m_pendingNames |= names;
    }
    if (!m_loaded || !book.isOpen())
        return;
    if (names)
        reloadNames(book, names);
    if (all)
        reloadRows(book);
    else if (bookings)
        updateRows(book, bookingNrs);
}

bool BookingIndex::changedExternally(Book& book) const {
    if (!m_loaded || !book.isOpen())
        return false;
    return dataVersion(book.handle()) != m_dataVersion;
}

bool BookingIndex::reloadIfChangedExternally(Book& book) {
    if (!changedExternally(book))
        return false;
    load(book);
    return true;
}

void BookingIndex::acceptOwnWrite(Book& book) {
    if (m_loaded && book.isOpen())
        m_dataVersion = dataVersion(book.handle());
}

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
        const int b = int(single) | int(r.einnahme()) << 1 | int(r.abgleich()) << 2 |
                      int(owDown || !r.ohnewertung()) << 3;
        ++m_count[b];
        m_amount[b] += amount;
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
            const StoredFlag flag = all[size_t(rows[b])].stored(IndexRow::Abgleich);
            size_t e = b + 1;
            while (e < end && all[size_t(rows[e])].stored(IndexRow::Abgleich) == flag)
                ++e;
            std::reverse(rows.begin() + qsizetype(b), rows.begin() + qsizetype(e));
            b = e;
        }
        begin = end;
    }
}

} // namespace

std::pair<size_t, size_t> BookingIndex::range(qint64 fromKey, qint64 toKey) const {
    auto at = [&](qint64 key) {
        return size_t(std::partition_point(m_rows.begin(), m_rows.end(),
                                           [key](const IndexRow& r) { return r.dateKey() < key; }) -
                      m_rows.begin());
    };
    const size_t from = at(fromKey);
    return {from, std::max(from, at(toKey))};
}

IndexView BookingIndex::query(const BookingFilter& f, std::vector<qint32> room) const {
    IndexView view;
    view.rows = std::move(room);
    view.rows.clear();
    view.generation = m_generation;
    const QDate start = periodStart(f), end = periodEnd(f);
    // Without a start every dated booking up to the end counts; a search takes them all.
    const qint64 fromKey = start.isValid() ? IndexRow::dayKey(start) : (qint64(IndexRow::kNoDay) + 1) << 17;
    const auto period = range(fromKey, IndexRow::dayKey(end));
    const size_t lo = f.search ? 0 : period.first, hi = f.search ? m_rows.size() : period.second;
    const SearchHits* search = f.search.get();

    // What depends on the names only is settled once per key combination: listed, the
    // category by name (exactly, whatever key carries the name) and the kind.
    const bool byCategory = !f.allCategories;
    const bool bySub = byCategory && !f.sub.isEmpty();
    std::vector<quint8> mainOk, subOk;
    if (byCategory) {
        mainOk.resize(size_t(m_haupt.size()));
        for (int i = 0; i < m_haupt.size(); ++i)
            mainOk[size_t(i)] = !m_haupt.at(i).null && m_haupt.at(i).name == f.main;
        if (bySub) {
            subOk.resize(size_t(m_unter.size()));
            for (int i = 0; i < m_unter.size(); ++i)
                subOk[size_t(i)] = !m_unter.at(i).null && m_unter.at(i).name == f.sub;
        }
    }
    std::vector<quint8> shown(m_keys.size());
    for (size_t id = 0; id < m_keys.size(); ++id) {
        const RowKeys& k = m_keys.at(quint32(id));
        bool ok = k.listed;
        if (ok && byCategory)
            ok = mainOk[size_t(m_haupt.slotOf(k.kat))] &&
                 (!bySub || subOk[size_t(m_unter.slotOf(k.unterkat))]);
        if (ok && f.kind == KindFilter::Single)
            ok = k.fristen == 1;
        if (ok && f.kind == KindFilter::Fixed)
            ok = k.fristen != 1;
        shown[id] = ok;
    }
    const qint64 threshold = Money::fromDouble(f.amountParameter()).raw();
    const bool owDown = f.onlyUnrated;

    SumBuckets sums;
    std::vector<qint32>& rows = view.rows;
    rows.reserve(hi - lo);
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (!shown[r.keys] || (search && !search->contains(r.nr)))
            continue;
        const qint64 amount = this->amount(r);
        if (f.amount == AmountFilter::Above && (r.amountEmpty() || !(amount > threshold)))
            continue;
        if (f.amount == AmountFilter::AtMost && (r.amountEmpty() || !(amount <= threshold)))
            continue;
        if (f.onlyOpen && r.stored(IndexRow::Abgleich) != StoredFlag::Zero)
            continue;
        if (owDown && !sqlTrue(r.stored(IndexRow::Ohnewertung)))
            continue;
        rows.push_back(qint32(i));
        sums.add(r, m_keys.at(r.keys).fristen == 1, amount, owDown);
    }
    // A view much smaller than its period gives the rest of the room back.
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
    view.sums = sums.sums();

    int col = columnOfField(f.sortField);
    if (col < 0)
        col = ColDatum;
    const size_t n = rows.size();
    if (col == ColDatum) {
        if (f.descending)
            reverseByDate(rows, m_rows);
        return view;
    }
    if (n < 2)
        return view;

    // Any other column: a stable sort by (column, reconciled) keeps date and number order.
    // Per key combination the name columns have a rank.
    std::vector<qint32> rank;
    if (col == ColZyklus || col == ColHaupt || col == ColUnter) {
        rank.resize(m_keys.size());
        for (size_t id = 0; id < m_keys.size(); ++id) {
            const RowKeys& k = m_keys.at(quint32(id));
            rank[id] = col == ColZyklus  ? m_fristen.rankAt(std::max(0, m_fristen.slotOf(k.fristen)))
                       : col == ColHaupt ? m_haupt.rankAt(std::max(0, m_haupt.slotOf(k.kat)))
                                         : m_unter.rankAt(std::max(0, m_unter.slotOf(k.unterkat)));
        }
    }
    auto primary = [&](const IndexRow& r) -> quint64 {
        switch (col) {
        case ColSumme:
            return r.amountEmpty() ? 0 : quint64(amount(r) + Money::kMaxRaw * 2) + 1;
        case ColKarte:
            return quint64(r.stored(IndexRow::Karte));
        case ColA:
            return quint64(r.stored(IndexRow::Abgleich));
        case ColOW:
            return quint64(r.stored(IndexRow::Ohnewertung));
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
        return ((f.descending ? highest - p : p - lowest) << 2) | quint64(r.stored(IndexRow::Abgleich));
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
    return view;
}

const IndexRow* BookingIndex::rowAt(const IndexView& view, int i) const {
    if (view.generation != m_generation || i < 0 || i >= view.size())
        return nullptr;
    return &m_rows[size_t(view.rows[size_t(i)])];
}

const IndexRow* BookingIndex::findNr(qint64 nr) const {
    for (const IndexRow& r : m_rows)
        if (r.nr == nr)
            return &r;
    return nullptr;
}

QString BookingIndex::customerNumber(qint32 key) const {
    const int s = m_kunden.slotOf(key);
    return s >= 0 ? m_kundenInfo[size_t(s)].kundennummer : QString();
}

// ---------------------------------------------------------------------------------------
// Sums beside the view

Money BookingIndex::nextMonthBalance(int year, int month) const {
    const QDate first = QDate(year, std::clamp(month, 1, 12), 1).addMonths(1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    // "between" the bare dates: a booking with a time on the last day is outside.
    const auto [lo, hi] = range(IndexRow::dayKey(first), IndexRow::dayKey(last) + 1);
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        const StoredFlag income = r.stored(IndexRow::Einnahme);
        if (sqlTrue(r.stored(IndexRow::Abgleich)) && (sqlTrue(income) || income == StoredFlag::Zero))
            sum += money(r);
    }
    return sum;
}

Money BookingIndex::categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const {
    if (slot.mainNr <= 0)
        return Money();
    const QDate from = upToMonth ? QDate(year, 1, 1) : QDate(year, month, 1);
    const QDate to = month >= 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    const auto [lo, hi] = range(IndexRow::dayKey(from), IndexRow::dayKey(to));
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        const RowKeys& k = keys(r);
        if (k.kat == slot.mainNr && (slot.subNr <= 0 || k.unterkat == slot.subNr))
            sum += money(r);
    }
    return sum;
}

Money BookingIndex::yearFixedExpenses(int year) const {
    const auto [lo, hi] = range(IndexRow::dayKey(QDate(year, 1, 1)), IndexRow::dayKey(QDate(year + 1, 1, 1)));
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        const qint32 fristen = keys(r).fristen;
        if (!r.amountEmpty() && amount(r) < 0 && fristen != IndexRow::kNoKey && fristen > 1)
            sum += money(r);
    }
    return sum;
}

Preview BookingIndex::preview(int year, int month, const QDate& today) const {
    Checked<QVector<WatchSlot>> watch{m_watch, m_watchError};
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
