/*
 * Keeps an in-memory copy of the bookings list (rows, their keys, remarks, split parts and the
 * name tables) and answers the list's queries from it. The copy is read either at once by load or
 * by beginLoad on a worker thread with its own read-only connection, whose snapshot finishLoad
 * adopts before replaying the changes apply recorded meanwhile. After the program's own writes,
 * apply patches single rows or reloads name tables; the data version stored with the copy lets
 * changedExternally notice other connections' writes. Each reload or update raises m_generation,
 * and rowAt refuses views of an older one.
 */
#include "bookingindex.h"
#include "bookingindexdetail.h"
#include "bookingindexquery.h"

#include "store/engineerror.h"
#include "store/jetsql.h"
#include "store/rawstatement.h"

#include <QFile>
#include <algorithm>
#include <numeric>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace Bookings {

using namespace IndexDetail;

// ---------------------------------------------------------------------------------------
// Loading and following changes

BookingIndex::BookingIndex() = default;

BookingIndex::~BookingIndex() {
    // Destruction waits for a running read, so the thread never outlives the object.
    stopWorker();
}

void BookingIndex::stopWorker() {
    // The shared cancel flag is set first so the worker's read can stop early, then the thread is
    // joined and the flag dropped.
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
    m_remarks.clear();
    m_parts = std::vector<PartRef>();
    m_partRemarks.clear();
    m_odd.clear();
    for (NameTable* t : {&m_mains, &m_subs, &m_intervals, &m_companies, &m_costCentres})
        t->assign({});
    m_costCentreInfo.clear();
    // Two empty watch slots.
    m_watch = QVector<WatchSlot>(2);
    m_watchError.clear();
    m_dataVersion = -1;
    m_loaded = false;
    m_stale = false;
    // A new generation makes every view built before unusable to rowAt.
    ++m_generation;
}

QString BookingIndex::unusableReason() const {
    // Empty when every row was read; otherwise the reason stored with the first entry of m_odd.
    return m_odd.empty() ? QString() : m_odd.begin()->second;
}

void BookingIndex::load(Book& book) {
    sqlite3* db = book.isOpen() ? book.handle() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    stopWorker();
    // A pending background read is abandoned and its recorded changes dropped, since this full
    // read covers them.
    m_pending = {};
    m_pendingNrs.clear();
    m_pendingAll = false;
    m_pendingNames = {};
    // The old rows go first: a reload of a large book should not hold two copies.
    m_rows = std::vector<IndexRow>(); // frees the memory, unlike clear()
    m_keys.clear();
    m_bigAmounts.clear();
    m_remarks.clear();
    m_parts = std::vector<PartRef>();
    m_partRemarks.clear();
    m_loaded = false;
    ++m_generation;
    // The version is read before the rows: a write between the two leaves an older stored version,
    // which later shows as an outside change and causes a reload instead of going unseen.
    const qint64 version = dataVersion(db);
    // A big book is read in two halves at once here too.
    std::unique_ptr<Snapshot> s = readSnapshot(db, nullptr, QFile::encodeName(book.path()));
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
    // Without stale, the old rows stay readable while the worker reads.
    if (stale && m_loaded) {
        // What no longer counts need not be kept while the new rows are read.
        m_stale = true;
        m_rows = std::vector<IndexRow>();
        m_keys.clear();
        m_bigAmounts.clear();
        m_remarks.clear();
        m_parts = std::vector<PartRef>();
        m_partRemarks.clear();
        m_loaded = false;
        ++m_generation;
    }
    const qint64 version = dataVersion(db);
    std::promise<std::unique_ptr<Snapshot>> promise;
    m_pending = promise.get_future();
    const QByteArray path = QFile::encodeName(book.path());
    // The flag is shared, so the worker keeps it alive even after stopWorker or finishLoad reset
    // m_cancel.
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
                // Waits up to 5000 ms on a locked database before a read fails.
                sqlite3_busy_timeout(own, 5000);
                std::unique_ptr<Snapshot> s = readSnapshot(own, cancel.get(), path);
                s->dataVersion = version;
                promise.set_value(std::move(s));
            } catch (const Cancelled&) {
                // A cancelled read still settles the promise, but onReady is not called.
                cancelled = true;
                promise.set_exception(std::current_exception());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            // Closed in every case, also after a failed open that left a handle set.
            sqlite3_close(own);
            // onReady runs on the worker thread once the result is set; the caller then collects
            // it with finishLoad.
            if (onReady && !cancelled)
                onReady();
        });
}

bool BookingIndex::loading() const {
    return m_pending.valid();
}

bool BookingIndex::finishLoad(Book& book, bool wait) {
    // Nothing pending counts as finished.
    if (!m_pending.valid())
        return true;
    // Without wait, a result not yet ready returns false at once and leaves everything as it was.
    if (!wait && m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    std::future<std::unique_ptr<Snapshot>> pending = std::move(m_pending);
    // m_pending is emptied before get(), so after a worker error loading() already reports false.
    m_pending = {};
    if (m_worker.joinable())
        m_worker.join();
    m_cancel.reset();
    std::unique_ptr<Snapshot> s = pending.get(); // rethrows the worker's error
    // The old rows go before the new ones are adopted; with a big book both at once
    // would be the peak of the program's memory.
    m_rows = std::vector<IndexRow>();
    m_remarks.clear();
    m_parts = std::vector<PartRef>();
    m_partRemarks.clear();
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
    m_remarks = std::move(s.remarks);
    m_parts = std::move(s.parts);
    m_partRemarks = std::move(s.partRemarks);
    m_odd = std::move(s.odd);
    m_mains.assign(std::move(s.mains));
    m_subs.assign(std::move(s.subs));
    m_intervals.assign(std::move(s.intervals));
    m_companies.assign(std::move(s.companies));
    m_costCentres.assign(std::move(s.costCentres));
    m_costCentreInfo = std::move(s.costCentreInfo);
    m_watch = s.watch;
    m_watchError = s.watchError;
    m_dataVersion = s.dataVersion;
    // The listing flags depend on the name tables just assigned, so they are set after them.
    markListed();
    // The highest numbers are rebuilt from the rows; updateRows uses m_highestNr to tell new
    // bookings from held ones.
    m_highestNr = 0;
    for (const IndexRow& r : m_rows)
        m_highestNr = std::max(m_highestNr, qint64(r.nr));
    m_highestPartNr = 0;
    for (const PartRef& p : m_parts)
        m_highestPartNr = std::max(m_highestPartNr, qint64(p.splitNr));
    m_loaded = true;
    m_stale = false;
    ++m_generation;
}

void BookingIndex::markListed() {
    // The view joins the five tables: a booking whose key names no row is not listed.
    for (size_t id = 0; id < m_keys.size(); ++id) {
        RowKeys& k = m_keys.at(quint32(id));
        // A booking whose company key is absent from m_companies, for example, stays in m_keys but
        // is marked unlisted.
        k.listed = m_mains.contains(k.category) && m_subs.contains(k.subcategory) &&
                   m_intervals.contains(k.interval) && m_companies.contains(k.company) &&
                   m_costCentres.contains(k.costCentre);
    }
}

size_t BookingIndex::bytes() const {
    return m_rows.capacity() * sizeof(IndexRow) + m_keys.size() * sizeof(RowKeys) +
           m_bigAmounts.size() * (sizeof(qint32) + sizeof(qint64) + 2 * sizeof(void*)) + m_remarks.bytes() +
           m_parts.capacity() * sizeof(PartRef) + m_partRemarks.bytes();
}

qint64 BookingIndex::bigAmount(qint32 nr) const {
    const auto it = m_bigAmounts.find(nr);
    // 0 when the booking has no entry.
    return it == m_bigAmounts.end() ? 0 : it->second;
}

void BookingIndex::reloadRows(Book& book) {
    // A full, blocking load on the caller's thread.
    load(book);
}

void BookingIndex::reloadNames(Book& book, BookChanges what) {
    Snapshot s;
    // Only the tables named in what are read, into a scratch snapshot.
    readNameTables(book.handle(), what, s);
    if (what & BookChange::Categories) {
        m_mains.assign(std::move(s.mains));
        m_subs.assign(std::move(s.subs));
    }
    if (what & BookChange::Intervals)
        m_intervals.assign(std::move(s.intervals));
    if (what & BookChange::Companies)
        m_companies.assign(std::move(s.companies));
    if (what & BookChange::CostCentres) {
        m_costCentres.assign(std::move(s.costCentres));
        m_costCentreInfo = std::move(s.costCentreInfo);
    }
    if (what & BookChange::Watches) {
        m_watch = s.watch;
        m_watchError = s.watchError;
    }
    // Watch changes touch no key of a row, so the listing flags are recomputed only for the other
    // four tables.
    if (what &
        (BookChange::Categories | BookChange::Intervals | BookChange::Companies | BookChange::CostCentres))
        markListed();
    ++m_generation;
}

void BookingIndex::updateRows(Book& book, const QList<qint64>& nrs) {
    sqlite3* db = book.handle();
    std::vector<qint64> wanted(nrs.begin(), nrs.end());
    std::sort(wanted.begin(), wanted.end());
    // Sorted and without duplicates: the binary searches below and the remark removal rely on it.
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<IndexRow> fresh;
    const size_t combinationsBefore = m_keys.size();
    // A new booking has no remark yet; a changed one's is read again below.
    if (!wanted.empty() && wanted.front() <= m_highestNr)
        m_remarks.remove(wanted);
    // The parts the payments had go with them; their present parts are read anew.
    std::vector<qint64> oldParts;
    const auto gone = std::remove_if(m_parts.begin(), m_parts.end(), [&](const PartRef& p) {
        if (!std::binary_search(wanted.begin(), wanted.end(), qint64(p.payment)))
            return false;
        oldParts.push_back(p.splitNr);
        return true;
    });
    m_parts.erase(gone, m_parts.end());
    // Sorted like wanted before being handed to remove.
    std::sort(oldParts.begin(), oldParts.end());
    m_partRemarks.remove(oldParts);
    std::vector<PartRef> freshParts;
    {
        // One read transaction, so every row and part comes from the same state of the book.
        ReadTransaction read(db);
        const QByteArray sql = QByteArray(kRowColumns) + " where Nr = ?";
        RawStatement st(db, sql.constData());
        std::optional<RawStatement> partSt;
        if (hasPartTable(db))
            partSt.emplace(db, kPartColumns);
        RowSink sink{fresh, m_keys, m_bigAmounts, freshParts, m_partRemarks, m_odd};
        std::vector<ReadRow> one(1);
        QString why;
        for (qint64 nr : wanted) {
            // Old odd-row reasons and big amounts go first, so a deleted or now readable booking
            // leaves none behind.
            m_odd.erase(nr);
            m_bigAmounts.erase(qint32(nr));
            st.reset();
            sqlite3_bind_int64(st.get(), 1, nr);
            if (!st.step())
                continue; // deleted
            one.resize(1);
            if (readRow(st.get(), one.front(), why)) {
                readRemark(st.get(), one.front().row.nr, m_remarks);
                addPayments(partSt ? partSt->get() : nullptr, nr - 1, nr, one, sink);
            } else {
                // A row that cannot be read is recorded with its reason and gets no fresh row.
                m_odd.emplace(nr, why);
            }
        }
    }
    for (const PartRef& p : freshParts)
        m_highestPartNr = std::max(m_highestPartNr, qint64(p.splitNr));
    if (!freshParts.empty()) {
        const auto middle = m_parts.insert(m_parts.end(), freshParts.begin(), freshParts.end());
        // Appended and merged, which keeps m_parts ordered by payment for partsOf, provided both
        // runs already are.
        std::inplace_merge(m_parts.begin(), middle, m_parts.end());
    }
    // A new key combination needs its listing flag.
    if (m_keys.size() != combinationsBefore)
        markListed();

    // Out with the old versions, in with the new ones at their place in date order. Numbers
    // above every one the rows hold are new bookings, which spares the pass over all rows.
    auto isWanted = [&](const IndexRow& r) {
        return std::binary_search(wanted.begin(), wanted.end(), qint64(r.nr));
    };
    const bool anyHeld = !wanted.empty() && wanted.front() <= m_highestNr;
    // Up to 8 numbers are looked up linearly per row; more use the binary search.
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
    std::stable_sort(fresh.begin(), fresh.end(), baseLess); // a payment's parts keep their order
    // Grows with headroom when needed, so repeated small updates do not reallocate each time.
    if (m_rows.size() + fresh.size() > m_rows.capacity())
        m_rows.reserve(headroom(m_rows.size() + fresh.size()));
    // Up to 16 rows are placed one by one after any equal rows; more are appended and merged in
    // one pass; both keep baseLess order.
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
    // A booking change with an empty number list means all bookings, so everything is reloaded.
    const bool all = bookings && (allBookings || bookingNrs.isEmpty());
    const BookChanges names = what & (BookChange::Categories | BookChange::Intervals | BookChange::Companies |
                                      BookChange::CostCentres | BookChange::Watches);
    if (loading()) {
        // While the worker reads, changes are recorded for finishLoad to replay; if older rows are
        // loaded they are still patched below.
        m_pendingAll = m_pendingAll || all;
        if (bookings && !all)
            m_pendingNrs += bookingNrs;
        m_pendingNames |= names;
    }
    // Nothing loaded or no open book: only the record above is kept.
    if (!m_loaded || !book.isOpen())
        return;
    if (names)
        reloadNames(book, names);
    if (all)
        reloadRows(book);
    else if (bookings)
        updateRows(book, bookingNrs);
}

std::pair<size_t, size_t> BookingIndex::partsOf(qint64 payment) const {
    // m_parts is ordered by payment; the result is the index range [lo, hi), empty with lo == hi
    // when the payment has no parts.
    const auto lo = std::lower_bound(m_parts.begin(), m_parts.end(), payment,
                                     [](const PartRef& p, qint64 nr) { return p.payment < nr; });
    auto hi = lo;
    while (hi != m_parts.end() && hi->payment == payment)
        ++hi;
    return {size_t(lo - m_parts.begin()), size_t(hi - m_parts.begin())};
}

qint32 BookingIndex::partNrAt(size_t position) const {
    if (position >= m_rows.size() || !m_rows[position].isPart())
        return 0;
    // The part rows follow their payment's row in the order of their numbers.
    size_t ordinal = 0;
    // Counts the part rows of the same payment just above: a payment's third part row gets ordinal
    // 2 and so m_parts[lo + 2].
    while (ordinal < position && m_rows[position - ordinal - 1].isPart() &&
           m_rows[position - ordinal - 1].nr == m_rows[position].nr)
        ++ordinal;
    const auto [lo, hi] = partsOf(m_rows[position].nr);
    return lo + ordinal < hi ? m_parts[lo + ordinal].splitNr : 0;
}

bool BookingIndex::changedExternally(Book& book) const {
    if (!m_loaded || !book.isOpen())
        return false;
    // A version unlike the one stored at load or by acceptOwnWrite means another connection wrote.
    return dataVersion(book.handle()) != m_dataVersion;
}

bool BookingIndex::reloadIfChangedExternally(Book& book) {
    if (!changedExternally(book))
        return false;
    load(book);
    return true;
}

void BookingIndex::acceptOwnWrite(Book& book) {
    // Taking the new version after this program's own write keeps that write from looking like an
    // outside change.
    if (m_loaded && book.isOpen())
        m_dataVersion = dataVersion(book.handle());
}
// ---------------------------------------------------------------------------------------
// Reading the copy

const IndexRow* BookingIndex::rowAt(const IndexView& view, int i) const {
    // A view of an older generation, or an index outside it, gives nullptr instead of a row that
    // may have moved.
    if (view.generation != m_generation || i < 0 || i >= view.size())
        return nullptr;
    return &m_rows[size_t(view.rows[size_t(i)])];
}

const IndexRow* BookingIndex::findNr(qint64 nr) const {
    // A linear scan that returns the first row with this number.
    for (const IndexRow& r : m_rows)
        if (r.nr == nr)
            return &r;
    return nullptr;
}

QString BookingIndex::customerNumber(qint32 key) const {
    const int s = m_costCentres.slotOf(key);
    // Empty for a key with no cost centre.
    return s >= 0 ? m_costCentreInfo[size_t(s)].customerNumber : QString();
}

IndexView BookingIndex::query(const BookingFilter& filter, std::vector<qint32> room) const {
    // Each call builds a fresh IndexQuery over this index; the methods below delegate the same
    // way.
    return IndexQuery(*this).query(filter, std::move(room));
}

bool BookingIndex::sortView(IndexView& view, const QString& sortField, bool descending) const {
    return IndexQuery(*this).sortView(view, sortField, descending);
}

Money BookingIndex::nextMonthBalance(int year, int month) const {
    return IndexQuery(*this).nextMonthBalance(year, month);
}

Money BookingIndex::categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const {
    return IndexQuery(*this).categorySum(slot, year, month, upToMonth);
}

Money BookingIndex::yearFixedExpenses(int year) const {
    return IndexQuery(*this).yearFixedExpenses(year);
}

Preview BookingIndex::preview(int year, int month, const QDate& today) const {
    return IndexQuery(*this).preview(year, month, today);
}

} // namespace Bookings
