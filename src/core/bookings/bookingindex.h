#pragma once

#include "app/money.h"
#include "bookingfilter.h"
#include "bookingnames.h"
#include "bookingsums.h"
#include "indexrow.h"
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

// The rows of the bookings view for one filter: positions into the index, in the order
// the grid shows them, and the sums of the panel.
struct IndexView {
    std::vector<qint32> rows;
    BookingSums sums;
    quint64 generation = 0; // the index's generation the positions belong to

    int size() const { return int(rows.size()); }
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

    // The sums of the sums panel and the preview, as the SQL functions of the same name
    // (IndexQuery answers them and the view).
    Money nextMonthBalance(int year, int month) const;
    Money categorySum(const WatchSlot& slot, int year, int month, bool upToMonth) const;
    Money yearFixedExpenses(int year) const;
    QVector<WatchSlot> watchSlots() const { return m_watch; }
    QString watchError() const { return m_watchError; } // why the watched categories could not be read
    Preview preview(int year, int month, const QDate& today) const;

private:
    void adopt(Snapshot&& s);
    void reloadRows(Book& book);
    void reloadNames(Book& book, BookChanges what);
    void updateRows(Book& book, const QList<qint64>& nrs);
    void markListed();
    void stopWorker();
    qint64 bigAmount(qint32 nr) const;

    std::vector<IndexRow> m_rows;
    KeyCombinations m_keys;
    std::unordered_map<qint32, qint64> m_bigAmounts; // by booking number
    RemarkTexts m_remarks;
    std::vector<PartRef> m_parts;
    RemarkTexts m_partRemarks;
    qint64 m_highestNr = 0; // no row has a higher number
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
