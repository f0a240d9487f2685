#include "bookingindexdetail.h"

#include "store/engineerror.h"
#include "store/rawstatement.h"
#include "store/storedvalues.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <thread>

// Reading the copy of the bookings from the book: the rows in slices by number (a big book
// in two halves at once), the name tables beside them.

namespace Bookings::IndexDetail {

qint64 dataVersion(sqlite3* db) {
    RawStatement st(db, "PRAGMA data_version");
    return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
}

const char* const kRowColumns =
    "select Nr, Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, Kat_id, "
    "Unterkat_id, Adressen_id, Kundennummer_id, Ohnewertung, abgleich, Karte, Infos "
    "from Zahlungen_TB";

const char* const kPartColumns =
    "select SplitNr, Zahlungs_Nr, Kat_id, Unterkat_id, Betrag, Einnahme, Infos from Splitbuchungen_TB "
    "where Zahlungs_Nr > ?1 and Zahlungs_Nr <= ?2 order by Zahlungs_Nr, SplitNr";

bool hasPartTable(sqlite3* db) {
    RawStatement st(db, "select count(*) from sqlite_master where type = 'table' and name = "
                        "'Splitbuchungen_TB' collate nocase");
    return st.step() && st.integer(0) > 0;
}

namespace {

// The Julian day of a date of the Gregorian calendar in the years 1 to 9999, as QDate
// counts it, without building a QDate for each of a million rows.
qint32 julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return qint32(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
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

void readCostCentres(sqlite3* db, std::vector<NameTable::Entry>& names, std::vector<CostCentreInfo>& info) {
    names.clear();
    info.clear();
    RawStatement st(db, "select KundenNr, Beschreibung, Kundennummer from Kundennummer_TB order by KundenNr");
    while (st.step()) {
        sqlite3_stmt* s = st.get();
        names.push_back(
            {qint32(sqlite3_column_int64(s, 0)), columnText(s, 1), sqlite3_column_type(s, 1) == SQLITE_NULL});
        CostCentreInfo c;
        c.customerNumber = columnText(s, 2);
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

// The bookings of one range of numbers.
struct RowsPart {
    std::vector<IndexRow> rows;
    KeyCombinations keys;
    std::unordered_map<qint32, qint64> big;
    RemarkTexts remarks;
    std::vector<PartRef> parts;
    RemarkTexts partRemarks;
    std::map<qint64, QString> odd;

    RowSink sink() { return RowSink{rows, keys, big, parts, partRemarks, odd}; }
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
    std::optional<RawStatement> partSt;
    if (hasPartTable(db))
        partSt.emplace(db, kPartColumns);
    RowSink sink = part.sink();
    std::vector<ReadRow> slice;
    ReadRow r;
    QString why;
    qint64 after = from == std::numeric_limits<qint64>::min() ? from : from - 1;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw Cancelled();
        // The slice and its parts in one read, so that they belong together.
        ReadTransaction read(db);
        const qint64 sliceAfter = after;
        st.reset();
        st.bind(1, after);
        st.bind(2, to);
        int got = 0;
        slice.clear();
        while (st.step()) {
            ++got;
            after = sqlite3_column_int64(st.get(), 0);
            if (readRow(st.get(), r, why)) {
                slice.push_back(r);
                readRemark(st.get(), r.row.nr, part.remarks);
            } else {
                part.odd.emplace(after, why);
            }
        }
        st.reset(); // ends this slice's read
        addPayments(partSt ? partSt->get() : nullptr, sliceAfter, after, slice, sink);
        if (got < kSlice)
            break;
    }
}

// Takes over the rows of another part, with their key combinations numbered anew. Both
// parts are in date order (each sorted in its own thread); they are merged from the back,
// where the room for the other part's rows is, so that no row is held twice.
void merge(RowsPart& into, RowsPart&& other) {
    std::vector<quint32> id(other.keys.size());
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = into.keys.intern(other.keys.at(quint32(i)));
    const size_t a = into.rows.size(), b = other.rows.size();
    if (a + b > into.rows.capacity())
        into.rows.reserve(headroom(a + b));
    into.rows.resize(a + b);
    size_t i = a, j = b, k = a + b;
    while (j > 0) {
        IndexRow r = other.rows[j - 1];
        r.keys = id[r.keys];
        if (i > 0 && baseLess(r, into.rows[i - 1])) {
            into.rows[--k] = into.rows[--i];
        } else {
            into.rows[--k] = r;
            --j;
        }
    }
    other.rows = std::vector<IndexRow>();
    into.remarks.append(std::move(other.remarks));
    // The other part's numbers are all higher.
    into.parts.insert(into.parts.end(), other.parts.begin(), other.parts.end());
    into.partRemarks.append(std::move(other.partRemarks));
    into.big.merge(other.big);
    into.odd.merge(other.odd);
}

} // namespace

namespace {

// Each column of a row is fetched once as a value: the statement's column functions each
// pass the connection's checks, and a million rows of fourteen columns made those checks
// cost as much as the engine's own reading.
using Value = sqlite3_value*;

// The date column: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", the forms the program stores, or
// empty. Sets the day and the time of day; the fault in words when the value has another form.
QString decodeDate(Value v, IndexRow& r) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_TEXT:
        break;
    default:
        return QStringLiteral("Datum ist kein Text");
    }
    const auto* s = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    const std::optional<StoredValues::DateParts> p = StoredValues::dateParts(s, n);
    if ((n != 10 && n != 19) || !p)
        return QStringLiteral("Datum in unerwarteter Form");
    const int y = p->year, m = p->month, d = p->day;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return QStringLiteral("ungültiges Datum");
    r.day = julianDay(y, m, d);
    if (n == 19) {
        const std::optional<int> second = StoredValues::secondOfDay(s, n);
        if (!second)
            return QStringLiteral("Uhrzeit in unerwarteter Form");
        r.bits |= quint32(1 + *second);
    }
    return QString();
}

// The amount column in ten-thousandths, or the mark of an empty amount in the row; the
// fault in words when it is no number or out of range.
QString decodeAmount(Value value, IndexRow& r, qint64& amount) {
    amount = 0;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        r.bits |= IndexRow::kEmptyAmountBit;
        return QString();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(value);
        if (v > 1'000'000'000'000LL || v < -1'000'000'000'000LL)
            return QStringLiteral("Betrag außerhalb des Bereichs");
        amount = v * Money::kScale;
        return QString();
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(value);
        if (!std::isfinite(v) || std::fabs(v) > 1e12)
            return QStringLiteral("Betrag außerhalb des Bereichs");
        amount = Money::fromDouble(v).raw();
        return QString();
    }
    default:
        return QStringLiteral("Betrag ist keine Zahl");
    }
}

// A yes/no column as the engine compares it: empty, -1, 0 or 1 (as a whole or a floating
// number); anything else the copy cannot reproduce.
std::optional<StoredFlag> decodeFlag(Value v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return StoredFlag::Null;
    case SQLITE_INTEGER: {
        const qint64 i = sqlite3_value_int64(v);
        return i == -1 ? std::optional(StoredFlag::MinusOne)
               : i == 0 ? std::optional(StoredFlag::Zero)
               : i == 1 ? std::optional(StoredFlag::One)
                        : std::nullopt;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        return d == -1 ? std::optional(StoredFlag::MinusOne)
               : d == 0 ? std::optional(StoredFlag::Zero)
               : d == 1 ? std::optional(StoredFlag::One)
                        : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The five yes/no columns into the row's flag bits; false when one holds a value the
// engine would not compare as a flag.
bool decodeFlags(const Value* v, IndexRow& r) {
    const std::pair<int, IndexRow::Flag> columns[] = {{3, IndexRow::Income},
                                                      {4, IndexRow::Receipt},
                                                      {10, IndexRow::ExcludedFromEvaluation},
                                                      {11, IndexRow::Reconciled},
                                                      {12, IndexRow::Card}};
    for (const auto& [col, f] : columns) {
        const std::optional<StoredFlag> flag = decodeFlag(v[col]);
        if (!flag)
            return false;
        r.bits |= quint32(*flag) << (17 + 2 * int(f));
    }
    return true;
}

// One key column: empty, or a whole number within the range of a key.
bool decodeKey(Value value, qint32& k) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        k = IndexRow::kNoKey;
        return true;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(value);
        if (v <= qint64(IndexRow::kNoKey) || v > std::numeric_limits<qint32>::max())
            return false;
        k = qint32(v);
        return true;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        if (d != std::floor(d) || d <= double(IndexRow::kNoKey) || d > std::numeric_limits<qint32>::max())
            return false;
        k = qint32(d);
        return true;
    }
    default:
        return false;
    }
}

bool decodeKeys(const Value* v, RowKeys& k) {
    return decodeKey(v[5], k.interval) && decodeKey(v[6], k.category) && decodeKey(v[7], k.subcategory) &&
           decodeKey(v[8], k.company) && decodeKey(v[9], k.costCentre);
}

} // namespace

// Reads one row of kRowColumns. False (with the reason) when a value has a form the
// index cannot order or compare exactly as the engine does.
bool readRow(sqlite3_stmt* st, ReadRow& out, QString& why) {
    Value v[kRemarkColumn];
    for (int c = 0; c < kRemarkColumn; ++c)
        v[c] = sqlite3_column_value(st, c);
    const qint64 nr = sqlite3_value_int64(v[0]);
    if (nr < std::numeric_limits<qint32>::min() || nr > std::numeric_limits<qint32>::max()) {
        why = QStringLiteral("Buchungsnummer %1 außerhalb des Bereichs").arg(nr);
        return false;
    }
    IndexRow& r = out.row;
    r = IndexRow();
    r.nr = qint32(nr);
    out.amount = 0;
    QString fault = decodeDate(v[1], r);
    if (fault.isEmpty())
        fault = decodeAmount(v[2], r, out.amount);
    if (fault.isEmpty() && !decodeFlags(v, r))
        fault = QStringLiteral("Ja/Nein-Feld mit unerwartetem Wert");
    if (fault.isEmpty() && !decodeKeys(v, out.keys))
        fault = QStringLiteral("Schlüssel mit unerwartetem Wert");
    if (fault.isEmpty())
        return true;
    why = QStringLiteral("Buchung Nr. %1: %2").arg(nr).arg(fault);
    return false;
}

void readRemark(sqlite3_stmt* st, qint32 nr, RemarkTexts& remarks, int column) {
    const Value v = sqlite3_column_value(st, column);
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (text)
        remarks.add(nr, text, sqlite3_value_bytes(v));
}

bool readPart(sqlite3_stmt* st, const ReadRow& payment, ReadRow& out, qint32& splitNr, QString& why) {
    Value v[kPartRemarkColumn];
    for (int c = 0; c < kPartRemarkColumn; ++c)
        v[c] = sqlite3_column_value(st, c);
    const qint64 split = sqlite3_value_int64(v[0]);
    out = payment;
    IndexRow& r = out.row;
    r.bits &= ~(IndexRow::kEmptyAmountBit | IndexRow::kBigAmountBit | IndexRow::kSplitBit |
                (3u << (17 + 2 * int(IndexRow::Income))));
    r.bits |= IndexRow::kPartBit;
    QString fault;
    if (split <= 0 || split > std::numeric_limits<qint32>::max())
        fault = QStringLiteral("Teil Nr. %1 außerhalb des Bereichs").arg(split);
    if (fault.isEmpty()) {
        fault = decodeAmount(v[4], r, out.amount);
        // Part rows keep their amount in the row; the side table is by payment.
        if (fault.isEmpty() &&
            (out.amount < std::numeric_limits<qint32>::min() || out.amount > std::numeric_limits<qint32>::max()))
            fault = QStringLiteral("Betrag eines Teils zu groß für die Kopie");
    }
    if (fault.isEmpty()) {
        const std::optional<StoredFlag> income = decodeFlag(v[5]);
        if (income)
            r.bits |= quint32(*income) << (17 + 2 * int(IndexRow::Income));
        else
            fault = QStringLiteral("Ja/Nein-Feld eines Teils mit unerwartetem Wert");
    }
    if (fault.isEmpty() && !(decodeKey(v[2], out.keys.category) && decodeKey(v[3], out.keys.subcategory)))
        fault = QStringLiteral("Schlüssel eines Teils mit unerwartetem Wert");
    if (fault.isEmpty()) {
        splitNr = qint32(split);
        return true;
    }
    why = QStringLiteral("Buchung Nr. %1: %2").arg(payment.row.nr).arg(fault);
    return false;
}

void addPayments(sqlite3_stmt* partSt, qint64 after, qint64 upTo, std::vector<ReadRow>& payments, RowSink& out) {
    // The parts of these payments, in the order of the payments.
    std::vector<std::pair<ReadRow, qint32>> parts;
    std::vector<qint64> refused;
    if (partSt && !payments.empty()) {
        sqlite3_reset(partSt);
        sqlite3_bind_int64(partSt, 1, after);
        sqlite3_bind_int64(partSt, 2, upTo);
        size_t p = 0;
        ReadRow part;
        qint32 splitNr = 0;
        QString why;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(partSt)) == SQLITE_ROW) {
            const qint64 paymentNr = sqlite3_column_int64(partSt, 1);
            while (p < payments.size() && payments[p].row.nr < paymentNr)
                ++p;
            // A part of a payment that is missing or odd itself is not counted.
            if (p == payments.size() || payments[p].row.nr != paymentNr)
                continue;
            if (readPart(partSt, payments[p], part, splitNr, why)) {
                parts.emplace_back(part, splitNr);
                readRemark(partSt, splitNr, out.partRemarks, kPartRemarkColumn);
            } else {
                out.odd.emplace(paymentNr, why);
                refused.push_back(paymentNr);
            }
        }
        sqlite3_reset(partSt);
        if (rc != SQLITE_DONE)
            throwEngineError(sqlite3_db_handle(partSt));
    }
    size_t k = 0;
    for (ReadRow& pay : payments) {
        while (k < parts.size() && parts[k].first.row.nr < pay.row.nr)
            ++k;
        size_t end = k;
        while (end < parts.size() && parts[end].first.row.nr == pay.row.nr)
            ++end;
        if (std::binary_search(refused.begin(), refused.end(), qint64(pay.row.nr))) {
            k = end;
            continue;
        }
        if (end > k)
            pay.row.bits |= IndexRow::kSplitBit;
        pay.row.keys = out.keys.intern(pay.keys);
        putAmount(pay.row, pay.amount, out.big);
        out.rows.push_back(pay.row);
        for (; k < end; ++k) {
            ReadRow& part = parts[k].first;
            part.row.keys = out.keys.intern(part.keys);
            part.row.smallAmount = qint32(part.amount);
            out.rows.push_back(part.row);
            out.parts.push_back({pay.row.nr, parts[k].second});
        }
    }
}

// An amount kept in the row, or in the side table by its number.
void putAmount(IndexRow& r, qint64 amount, std::unordered_map<qint32, qint64>& big) {
    if (amount >= std::numeric_limits<qint32>::min() && amount <= std::numeric_limits<qint32>::max()) {
        r.smallAmount = qint32(amount);
        return;
    }
    r.smallAmount = 0;
    r.bits |= IndexRow::kBigAmountBit;
    big[r.nr] = amount;
}

void readNameTables(sqlite3* db, BookChanges what, BookingIndex::Snapshot& s) {
    if (what & BookChange::Categories) {
        s.mains = readNames(db, "select KategorieNr, Hauptkategorie from Hauptkat");
        s.subs = readNames(db, "select Nr, Unterkategorie from Unterkat");
    }
    if (what & BookChange::Intervals)
        s.intervals = readNames(db, "select FristenNr, Zahlungsweise from Fristen_TB");
    if (what & BookChange::Companies)
        s.companies = readNames(db, "select AdressenNr, Firma from Adressen_TB");
    if (what & BookChange::CostCentres)
        readCostCentres(db, s.costCentres, s.costCentreInfo);
    if (what & BookChange::Watches)
        readWatch(db, s.watch, s.watchError);
}

std::unique_ptr<BookingIndex::Snapshot> readSnapshot(sqlite3* db, const std::atomic<bool>* cancel,
                                                     const QByteArray& path) {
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
                sortRows(high.rows);
            } catch (...) {
                highError = std::current_exception();
            }
            sqlite3_close(own);
        });
        try {
            readRows(db, std::numeric_limits<qint64>::min(), middle, low, cancel);
            sortRows(low.rows);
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
        sortRows(low.rows);
    }
    s->rows = std::move(low.rows);
    s->keys = std::move(low.keys);
    s->big = std::move(low.big);
    s->remarks = std::move(low.remarks);
    s->remarks.shrink();
    s->odd = std::move(low.odd);
    s->parts = std::move(low.parts);
    s->partRemarks = std::move(low.partRemarks);
    s->partRemarks.shrink();
    {
        ReadTransaction read(db);
        readNameTables(db, ~BookChanges(), *s);
    }
    return s;
}

} // namespace Bookings::IndexDetail
