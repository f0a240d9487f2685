#include "bookingindex.h"

#include "bookinglist.h"
#include "store/engineerror.h"
#include "store/jetsql.h"
#include "store/rawstatement.h"

#include <QFile>
#include <algorithm>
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

int digits(const unsigned char* s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Reads one row of kRowColumns. False (with the reason) when a value has a form the
// index cannot order or compare exactly as the engine does.
bool readRow(sqlite3_stmt* st, IndexRow& r, QString& why) {
    const qint64 nr = sqlite3_column_int64(st, 0);
    if (nr < std::numeric_limits<qint32>::min() || nr > std::numeric_limits<qint32>::max()) {
        why = QStringLiteral("Buchungsnummer %1 außerhalb des Bereichs").arg(nr);
        return false;
    }
    r = IndexRow();
    r.nr = qint32(nr);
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
        if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-')
            return odd(QStringLiteral("Datum in unerwarteter Form"));
        const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
        const QDate date(y, m, d);
        if (y < 0 || m < 0 || d < 0 || !date.isValid())
            return odd(QStringLiteral("ungültiges Datum"));
        r.day = qint32(date.toJulianDay());
        if (n == 19) {
            const int hh = digits(s, 11, 2), mm = digits(s, 14, 2), ss = digits(s, 17, 2);
            if (s[10] != ' ' || s[13] != ':' || s[16] != ':' || hh < 0 || hh > 23 || mm < 0 || mm > 59 ||
                ss < 0 || ss > 59)
                return odd(QStringLiteral("Uhrzeit in unerwarteter Form"));
            r.bits |= quint32(1 + hh * 3600 + mm * 60 + ss);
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
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, 2);
        if (!std::isfinite(v) || std::fabs(v) > 1e12)
            return odd(QStringLiteral("Betrag außerhalb des Bereichs"));
        r.amount = Money::fromDouble(v).raw();
        break;
    }
    default:
        return odd(QStringLiteral("Betrag ist keine Zahl"));
    }

    auto flag = [&](int col, IndexRow::Flag f) {
        StoredFlag v = StoredFlag::Null;
        switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, col);
            if (d == -1)
                v = StoredFlag::MinusOne;
            else if (d == 0)
                v = StoredFlag::Zero;
            else if (d == 1)
                v = StoredFlag::One;
            else
                return false;
            break;
        }
        default:
            return false;
        }
        r.bits |= quint32(v) << (17 + 2 * int(f));
        return true;
    };
    if (!flag(3, IndexRow::Einnahme) || !flag(4, IndexRow::Kassenbon) || !flag(10, IndexRow::Ohnewertung) ||
        !flag(11, IndexRow::Abgleich) || !flag(12, IndexRow::Karte))
        return odd(QStringLiteral("Ja/Nein-Feld mit unerwartetem Wert"));

    auto key = [&](int col, qint32& out) {
        switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL:
            out = IndexRow::kNoKey;
            return true;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, col);
            if (d != std::floor(d) || d <= double(IndexRow::kNoKey) || d > std::numeric_limits<qint32>::max())
                return false;
            out = qint32(d);
            return true;
        }
        default:
            return false;
        }
    };
    if (!key(5, r.fristen) || !key(6, r.kat) || !key(7, r.unterkat) || !key(8, r.adressen) ||
        !key(9, r.kunden))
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

// Stable LSD radix sort of 64-bit words by their bits from lowBit up, a byte at a time.
template <typename T, typename KeyOf>
void radixSort(std::vector<T>& a, int lowBit, int highBit, KeyOf keyOf) {
    std::vector<T> tmp(a.size());
    for (int shift = lowBit; shift < highBit; shift += 8) {
        size_t count[257] = {};
        for (const T& x : a)
            ++count[((keyOf(x) >> shift) & 0xFF) + 1];
        if (std::any_of(count + 1, count + 257, [&](size_t c) { return c == a.size(); }))
            continue; // every word has the same digit here
        for (int i = 1; i < 257; ++i)
            count[i] += count[i - 1];
        for (const T& x : a)
            tmp[count[(keyOf(x) >> shift) & 0xFF]++] = x;
        a.swap(tmp);
    }
}

// The positions 0..n-1 ordered stably by key(i). Key and position share one word when
// they fit, which halves the memory the sort needs.
template <typename KeyOf> std::vector<qint32> sortedPositions(size_t n, quint64 maxKey, KeyOf key) {
    std::vector<qint32> order(n);
    const int idxBits = std::max(1, bitWidth(quint64(n)));
    const int keyBits = bitWidth(maxKey);
    if (keyBits + idxBits <= 64) {
        std::vector<quint64> words(n);
        for (size_t i = 0; i < n; ++i)
            words[i] = (key(i) << idxBits) | i;
        radixSort(words, idxBits, idxBits + keyBits, [](quint64 w) { return w; });
        const quint64 mask = (quint64(1) << idxBits) - 1;
        for (size_t i = 0; i < n; ++i)
            order[i] = qint32(words[i] & mask);
    } else {
        struct KeyIdx {
            quint64 key;
            qint32 idx;
        };
        std::vector<KeyIdx> pairs(n);
        for (size_t i = 0; i < n; ++i)
            pairs[i] = {key(i), qint32(i)};
        radixSort(pairs, 0, keyBits, [](const KeyIdx& p) { return p.key; });
        for (size_t i = 0; i < n; ++i)
            order[i] = pairs[i].idx;
    }
    return order;
}

// Orders the rows by date, then reconciled before open (the engine's order of the stored
// flag), then number: the order the grid shows by date.
void sortRows(std::vector<IndexRow>& rows) {
    if (rows.size() < 2)
        return;
    qint64 minKey = std::numeric_limits<qint64>::max(), maxKey = 0;
    for (const IndexRow& r : rows)
        if (r.hasDate()) {
            minKey = std::min(minKey, r.dateKey());
            maxKey = std::max(maxKey, r.dateKey());
        }
    auto dateOf = [&](const IndexRow& r) { return r.hasDate() ? quint64(r.dateKey() - minKey) + 1 : 0; };
    // The rows come by number, so a stable sort keeps numbers ascending within a key.
    const std::vector<qint32> order = sortedPositions(
        rows.size(), ((maxKey >= minKey ? quint64(maxKey - minKey) + 1 : 0) << 2) | 3,
        [&](size_t i) { return (dateOf(rows[i]) << 2) | quint64(rows[i].stored(IndexRow::Abgleich)); });
    // Apply the permutation in place: position p receives the row that stood at order[p].
    std::vector<bool> done(rows.size());
    for (size_t start = 0; start < rows.size(); ++start) {
        if (done[start] || size_t(order[start]) == start)
            continue;
        const IndexRow first = rows[start];
        size_t p = start;
        for (;;) {
            done[p] = true;
            const size_t from = size_t(order[p]);
            if (from == start) {
                rows[p] = first;
                break;
            }
            rows[p] = rows[from];
            p = from;
        }
    }
}

bool baseLess(const IndexRow& a, const IndexRow& b) {
    if (a.dateKey() != b.dateKey())
        return a.dateKey() < b.dateKey();
    if (a.stored(IndexRow::Abgleich) != b.stored(IndexRow::Abgleich))
        return a.stored(IndexRow::Abgleich) < b.stored(IndexRow::Abgleich);
    return a.nr < b.nr;
}

bool sqlTrue(StoredFlag f) {
    return f == StoredFlag::MinusOne || f == StoredFlag::One;
}

} // namespace

struct BookingIndex::Snapshot {
    std::vector<IndexRow> rows;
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

std::unique_ptr<BookingIndex::Snapshot> readSnapshot(sqlite3* db) {
    auto s = std::make_unique<BookingIndex::Snapshot>();
    ReadTransaction read(db);
    {
        RawStatement count(db, "select max(Nr) from Zahlungen_TB");
        if (count.step())
            s->rows.reserve(
                headroom(size_t(std::clamp<qint64>(sqlite3_column_int64(count.get(), 0), 0, 50'000'000))));
    }
    const QByteArray sql = QByteArray(kRowColumns) + " order by Nr";
    RawStatement st(db, sql.constData());
    IndexRow r;
    QString why;
    while (st.step()) {
        if (readRow(st.get(), r, why))
            s->rows.push_back(r);
        else
            s->odd.emplace(sqlite3_column_int64(st.get(), 0), why);
    }
    readNameTables(db, ~BookChanges(), *s);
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
    if (m_worker.joinable())
        m_worker.join();
}

void BookingIndex::clear() {
    if (m_worker.joinable())
        m_worker.join();
    m_pending = {};
    m_rows = std::vector<IndexRow>(); // frees the memory, unlike clear()
    m_odd.clear();
    for (NameTable* t : {&m_haupt, &m_unter, &m_fristen, &m_adressen, &m_kunden})
        t->assign({});
    m_kundenInfo.clear();
    m_watch = QVector<WatchSlot>(2);
    m_watchError.clear();
    m_dataVersion = -1;
    m_loaded = false;
    ++m_generation;
}

QString BookingIndex::unusableReason() const {
    return m_odd.empty() ? QString() : m_odd.begin()->second;
}

void BookingIndex::load(Book& book) {
    sqlite3* db = book.isOpen() ? book.handle() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    if (m_worker.joinable())
        m_worker.join();
    m_pending = {};
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    // The old rows go first: a reload of a large book should not hold two copies.
    m_rows = std::vector<IndexRow>(); // frees the memory, unlike clear()
    m_loaded = false;
    ++m_generation;
    const qint64 version = dataVersion(db);
    std::unique_ptr<Snapshot> s = readSnapshot(db);
    s->dataVersion = version;
    adopt(std::move(*s));
}

void BookingIndex::beginLoad(Book& book, std::function<void()> onReady) {
    sqlite3* db = book.isOpen() ? book.handle() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    if (m_worker.joinable())
        m_worker.join();
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    const qint64 version = dataVersion(db);
    std::promise<std::unique_ptr<Snapshot>> promise;
    m_pending = promise.get_future();
    const QByteArray path = QFile::encodeName(book.path());
    m_worker =
        std::thread([path, version, promise = std::move(promise), onReady = std::move(onReady)]() mutable {
            sqlite3* own = nullptr;
            try {
                if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                    throwEngineError(own);
                sqlite3_busy_timeout(own, 5000);
                std::unique_ptr<Snapshot> s = readSnapshot(own);
                s->dataVersion = version;
                promise.set_value(std::move(s));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            sqlite3_close(own);
            if (onReady)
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
    std::unique_ptr<Snapshot> s = pending.get(); // rethrows the worker's error
    adopt(std::move(*s));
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
    markListed(m_rows.begin(), m_rows.end());
    m_highestNr = 0;
    for (const IndexRow& r : m_rows)
        m_highestNr = std::max(m_highestNr, qint64(r.nr));
    m_loaded = true;
    ++m_generation;
}

void BookingIndex::markListed(std::vector<IndexRow>::iterator from,
                              std::vector<IndexRow>::iterator to) const {
    // The view joins the five tables: a booking whose key names no row is not listed.
    for (auto it = from; it != to; ++it) {
        IndexRow& r = *it;
        const bool listed = m_haupt.contains(r.kat) && m_unter.contains(r.unterkat) &&
                            m_fristen.contains(r.fristen) && m_adressen.contains(r.adressen) &&
                            m_kunden.contains(r.kunden);
        r.bits = listed ? (r.bits | (1u << 28)) : (r.bits & ~(1u << 28));
    }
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
        markListed(m_rows.begin(), m_rows.end());
    ++m_generation;
}

void BookingIndex::updateRows(Book& book, const QList<qint64>& nrs) {
    sqlite3* db = book.handle();
    std::vector<qint64> wanted(nrs.begin(), nrs.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<IndexRow> fresh;
    {
        const QByteArray sql = QByteArray(kRowColumns) + " where Nr = ?";
        RawStatement st(db, sql.constData());
        IndexRow r;
        QString why;
        for (qint64 nr : wanted) {
            m_odd.erase(nr);
            st.reset();
            sqlite3_bind_int64(st.get(), 1, nr);
            if (!st.step())
                continue; // deleted
            if (readRow(st.get(), r, why))
                fresh.push_back(r);
            else
                m_odd.emplace(nr, why);
        }
    }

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
    markListed(fresh.begin(), fresh.end());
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
    void add(const IndexRow& r, bool owDown) {
        const int b = int(r.isSingle()) | int(r.einnahme()) << 1 | int(r.abgleich()) << 2 |
                      int(owDown || !r.ohnewertung()) << 3;
        ++m_count[b];
        m_amount[b] += r.amount;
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

IndexView BookingIndex::query(const BookingFilter& f) const {
    IndexView view;
    view.generation = m_generation;
    const QDate start = periodStart(f), end = periodEnd(f);
    // Without a start every dated booking up to the end counts.
    const qint64 fromKey = start.isValid() ? IndexRow::dayKey(start) : (qint64(IndexRow::kNoDay) + 1) << 17;
    const auto [lo, hi] = range(fromKey, IndexRow::dayKey(end));

    // Category names as the view compares them: exactly, whatever key carries the name.
    std::vector<quint8> mainOk, subOk;
    const bool byCategory = !f.allCategories;
    const bool bySub = byCategory && !f.sub.isEmpty();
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
    const qint64 threshold = Money::fromDouble(f.amountParameter()).raw();
    const bool owDown = f.onlyUnrated;

    view.rows.reserve(hi - lo);
    SumBuckets sums;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (!r.listed())
            continue;
        if (byCategory) {
            if (!mainOk[size_t(m_haupt.slotOf(r.kat))])
                continue;
            if (bySub && !subOk[size_t(m_unter.slotOf(r.unterkat))])
                continue;
        }
        if (f.amount == AmountFilter::Above && (r.amountEmpty() || !(r.amount > threshold)))
            continue;
        if (f.amount == AmountFilter::AtMost && (r.amountEmpty() || !(r.amount <= threshold)))
            continue;
        if (f.onlyOpen && r.stored(IndexRow::Abgleich) != StoredFlag::Zero)
            continue;
        if (owDown && !sqlTrue(r.stored(IndexRow::Ohnewertung)))
            continue;
        if (f.kind == KindFilter::Single && r.fristen != 1)
            continue;
        if (f.kind == KindFilter::Fixed && r.fristen == 1)
            continue;
        view.rows.push_back(qint32(i));
        sums.add(r, owDown);
    }
    view.sums = sums.sums();

    int col = columnOfField(f.sortField);
    if (col < 0)
        col = ColDatum;
    std::vector<qint32>& rows = view.rows;
    const size_t n = rows.size();
    if (col == ColDatum) {
        if (f.descending) {
            // Dates and numbers backwards, reconciled still first within a date.
            std::vector<qint32> out;
            out.reserve(n);
            size_t endAt = n;
            while (endAt > 0) {
                size_t begin = endAt - 1;
                const qint64 key = m_rows[size_t(rows[begin])].dateKey();
                while (begin > 0 && m_rows[size_t(rows[begin - 1])].dateKey() == key)
                    --begin;
                for (size_t b = begin; b < endAt;) {
                    const StoredFlag flag = m_rows[size_t(rows[b])].stored(IndexRow::Abgleich);
                    size_t e = b + 1;
                    while (e < endAt && m_rows[size_t(rows[e])].stored(IndexRow::Abgleich) == flag)
                        ++e;
                    for (size_t k = e; k > b; --k)
                        out.push_back(rows[k - 1]);
                    b = e;
                }
                endAt = begin;
            }
            rows.swap(out);
        }
        return view;
    }

    // Any other column: a stable sort by (column, reconciled) keeps date and number order.
    auto primary = [&](const IndexRow& r) -> quint64 {
        switch (col) {
        case ColSumme:
            return r.amountEmpty() ? 0 : quint64(r.amount + Money::kMaxRaw * 2) + 1;
        case ColKarte:
            return quint64(r.stored(IndexRow::Karte));
        case ColA:
            return quint64(r.stored(IndexRow::Abgleich));
        case ColOW:
            return quint64(r.stored(IndexRow::Ohnewertung));
        case ColZyklus:
            return quint64(m_fristen.rankAt(m_fristen.slotOf(r.fristen)));
        case ColHaupt:
            return quint64(m_haupt.rankAt(m_haupt.slotOf(r.kat)));
        default:
            return quint64(m_unter.rankAt(m_unter.slotOf(r.unterkat)));
        }
    };
    quint64 lowest = std::numeric_limits<quint64>::max(), highest = 0;
    for (qint32 pos : rows) {
        const quint64 p = primary(m_rows[size_t(pos)]);
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    }
    if (n > 1) {
        const std::vector<qint32> order = sortedPositions(n, ((highest - lowest) << 2) | 3, [&](size_t i) {
            const IndexRow& r = m_rows[size_t(rows[i])];
            const quint64 p = primary(r);
            return ((f.descending ? highest - p : p - lowest) << 2) | quint64(r.stored(IndexRow::Abgleich));
        });
        std::vector<qint32> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = rows[size_t(order[i])];
        rows.swap(sorted);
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
            sum += r.money();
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
        if (r.kat == slot.mainNr && (slot.subNr <= 0 || r.unterkat == slot.subNr))
            sum += r.money();
    }
    return sum;
}

Money BookingIndex::yearFixedExpenses(int year) const {
    const auto [lo, hi] = range(IndexRow::dayKey(QDate(year, 1, 1)), IndexRow::dayKey(QDate(year + 1, 1, 1)));
    Money sum;
    for (size_t i = lo; i < hi; ++i) {
        const IndexRow& r = m_rows[i];
        if (!r.amountEmpty() && r.amount < 0 && r.fristen != IndexRow::kNoKey && r.fristen > 1)
            sum += r.money();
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
