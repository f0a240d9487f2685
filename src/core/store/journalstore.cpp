// Writes journal entries and reads their stored changesets. A changeset is packed with raw deflate
// and a fixed dictionary before it goes into Protokoll_TB.Aenderungen, and is unpacked on reading;
// RowIterator, forEachRow and forEachTable walk an unpacked changeset with the engine's session
// functions. write inserts an entry in the current or the earlier table shape; where the book has
// a chain, it then stores row digests and anchors and seals the entry through JournalChain, and it
// records the bookings the entry touched. summarize and onlyViewState classify a changeset, and
// the link functions keep entries in two books pointing at each other through Protokoll_Gegenbuch.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalstore.h"

#include "booktables.h"
#include "engineerror.h"
#include "journalchain.h"
#include "journalencoding.h"
#include "rawstatement.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <zlib.h>

namespace JournalStore {

namespace {

void bindText(RawStatement& st, int i, const QString& text) {
    st.bind(i, text.toUtf8());
}

// Zero or a negative value is stored as NULL, so "none" never appears as 0 in these columns.
void bindOptional(RawStatement& st, int i, qint64 v) {
    if (v > 0)
        st.bind(i, v);
    else
        sqlite3_bind_null(st.get(), i);
}

// Every kind of damage becomes a DbError with the same prefix; the int overload first turns an
// engine result code into text.
[[noreturn]] void damaged(const QString& reason) {
    throw DbError(QStringLiteral("Ein Eintrag des Änderungsprotokolls ist beschädigt: %1").arg(reason));
}

[[noreturn]] void damaged(int rc) {
    damaged(EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc))));
}

// A deflated changeset starts with this byte; the engine's own start with 'T' or 'P'.
constexpr char kDeflated = '\x01';

// What deflate may refer back to before a changeset's first byte: the table marks of the
// tables changed most, as the engine writes them ('T', column count, key flags, name). Every
// deflated entry depends on these exact bytes: never change them (other bytes need another
// first byte).
const QByteArray& deflateDictionary() {
    static const QByteArray dictionary = [] {
        const struct {
            const char* table;
            char columns;
        } tables[] = {
            {"Budget_TB", 18},      {"Event_Tabelle", 15},   {"Kundennummer_TB", 25},
            {"Adressen_TB", 19},    {"Unterkat", 3},         {"Hauptkat", 5},
            {"Importregeln_TB", 8}, {"Importe_TB", 6},       {"Importregelstand_TB", 10},
            {"Zusatztabelle", 21},  {"Mekzetteltabelle", 7}, {"Zahlungen_TB", 17},
        };
        QByteArray d;
        for (const auto& t : tables) {
            // Each mark is 'T', the column count, a 1 for the first column as key, zeros for the
            // rest, the name and a NUL. For Unterkat with 3 columns this is 'T', 3, 1, 0, 0,
            // "Unterkat", NUL. The dictionary is built once, on first call.
            d += 'T';
            d += t.columns;
            d += '\x01';
            d += QByteArray(t.columns - 1, '\0');
            d += t.table;
            d += '\0';
        }
        return d;
    }();
    return dictionary;
}

// The journal of an attached book may still have its earlier shape, without
// Protokoll_Instanzen (the book was not opened since): its entry is written in that shape.
bool hasInstanceTable(Book& book, const QByteArray& prefix) {
    RawStatement has(book, QByteArray("select count(*) from " + prefix +
                                      "sqlite_master where name = 'Protokoll_Instanzen'")
                               .constData());
    return has.step() && has.integer(0) > 0;
}

// Looks up the row for this instance id and user. When none exists, add false gives 0, and add
// true inserts the row and returns its new rowid.
qint64 instanceNumber(Book& book, const QByteArray& prefix, const ProgramInstance& instance, bool add) {
    const QByteArray table = prefix + "Protokoll_Instanzen";
    RawStatement find(
        book,
        QByteArray("select InstanzNr from " + table + " where Instanz = ? and Benutzer = ?").constData());
    bindText(find, 1, instance.id);
    bindText(find, 2, instance.user);
    if (find.step())
        return find.integer(0);
    if (!add)
        return 0;
    RawStatement insert(
        book, QByteArray("insert into " + table + " (Instanz, Benutzer) values (?, ?)").constData());
    bindText(insert, 1, instance.id);
    bindText(insert, 2, instance.user);
    insert.step();
    return sqlite3_last_insert_rowid(book.handle());
}

// Empty bytes are stored as NULL rather than an empty blob; SQLITE_TRANSIENT makes the engine copy
// the bytes, so they need not outlive the bind.
void bindChanges(RawStatement& st, int i, const QByteArray& changes) {
    if (changes.isEmpty())
        sqlite3_bind_null(st.get(), i);
    else
        sqlite3_bind_blob(st.get(), i, changes.constData(), int(changes.size()), SQLITE_TRANSIENT);
}

// The current shape: the time in epoch seconds, the instance by its number in Protokoll_Instanzen
// (added when new), and the changes packed.
void insertEntry(Book& book, const QByteArray& prefix, const Record& r, qint64 rows) {
    RawStatement insert(book, QByteArray("insert into " + prefix +
                                         "Protokoll_TB (ProtokollNr, Zeit, Name, Betreff, Art, InstanzNr, "
                                         "Rueckgaengig_Nr, Wiederholt_Nr, Zeilen, Aenderungen) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .constData());
    bindOptional(insert, 1, r.id);
    insert.bind(2, storedTime(r.time));
    bindText(insert, 3, r.name);
    // The subject differs from the name only for an undo or a redo.
    if (r.subject == r.name)
        sqlite3_bind_null(insert.get(), 4);
    else
        bindText(insert, 4, r.subject);
    bindText(insert, 5, operationKindKey(r.kind));
    insert.bind(6, instanceNumber(book, prefix, r.instance, true));
    bindOptional(insert, 7, r.undoes);
    bindOptional(insert, 8, r.redoes);
    insert.bind(9, rows);
    bindChanges(insert, 10, pack(r.changes));
    insert.step();
}

// The earlier shape: the time as text, the instance id and user in the entry itself, the subject
// always written, and the changes stored unpacked.
void insertEarlierShapeEntry(Book& book, const QByteArray& prefix, const Record& r, qint64 rows) {
    RawStatement insert(book, QByteArray("insert into " + prefix +
                                         "Protokoll_TB (Zeit, Name, Betreff, Art, Instanz, Benutzer, "
                                         "Rueckgaengig_Nr, Wiederholt_Nr, Zeilen, Aenderungen) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .constData());
    bindText(insert, 1, r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    bindText(insert, 2, r.name);
    bindText(insert, 3, r.subject);
    bindText(insert, 4, operationKindKey(r.kind));
    bindText(insert, 5, r.instance.id);
    bindText(insert, 6, r.instance.user);
    bindOptional(insert, 7, r.undoes);
    bindOptional(insert, 8, r.redoes);
    insert.bind(9, rows);
    bindChanges(insert, 10, r.changes);
    insert.step();
}

} // namespace

// The engine's iterator reads from m_changes in place, which is why the object keeps those bytes
// as a member. Empty changes give an iterator that is done at once, and a start failure throws
// DbError.
RowIterator::RowIterator(QByteArray changes) : m_changes(std::move(changes)) {
    if (m_changes.isEmpty()) {
        m_done = true;
        return;
    }
    const int rc = sqlite3changeset_start(&m_it, int(m_changes.size()), m_changes.data());
    if (rc != SQLITE_OK)
        damaged(rc);
}

RowIterator::~RowIterator() {
    if (m_it)
        sqlite3changeset_finalize(m_it);
}

// At the end or on an error, the iterator is finalized at once and m_done is set, so later calls
// return false. An error from either next or finalize throws.
bool RowIterator::next(ChangedRow& row) {
    if (m_done)
        return false;
    const int rc = sqlite3changeset_next(m_it);
    if (rc != SQLITE_ROW) {
        m_done = true;
        const int end = sqlite3changeset_finalize(m_it);
        m_it = nullptr;
        if (rc != SQLITE_DONE)
            damaged(rc);
        if (end != SQLITE_OK)
            damaged(end);
        return false;
    }
    const char* table = nullptr;
    int columns = 0, op = 0, indirect = 0;
    sqlite3changeset_op(m_it, &table, &columns, &op, &indirect);
    unsigned char* pk = nullptr;
    int pkColumns = 0;
    sqlite3changeset_pk(m_it, &pk, &pkColumns);
    // Resetting row first keeps values of the previous row from carrying over.
    row = ChangedRow();
    row.table = QString::fromUtf8(table);
    row.op = op;
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* before = nullptr;
        sqlite3_value* after = nullptr;
        // An insert has no old values and a delete no new ones; those stay null pointers and
        // become invalid QVariants, so before and after always have one entry per column.
        if (op != SQLITE_INSERT)
            sqlite3changeset_old(m_it, c, &before);
        if (op != SQLITE_DELETE)
            sqlite3changeset_new(m_it, c, &after);
        row.before << JournalEncoding::variantOf(before);
        row.after << JournalEncoding::variantOf(after);
        // The key comes from the new values for an insert, and from the old values otherwise;
        // update and delete changesets carry the old values of key columns.
        if (pk[c])
            row.key << (op == SQLITE_INSERT ? row.after.last() : row.before.last());
    }
    return true;
}

// Stops as soon as visit returns false; a DbError from the iterator reaches the caller.
void forEachRow(const QByteArray& changes, const std::function<bool(const ChangedRow&)>& visit) {
    RowIterator rows(changes);
    ChangedRow row;
    while (rows.next(row))
        if (!visit(row))
            return;
}

// Calls visit when the iterator's table name pointer changes, comparing pointers, not text, so
// each run of rows of one table is visited once.
void forEachTable(const QByteArray& changes, const std::function<void(const QString&)>& visit) {
    if (changes.isEmpty())
        return;
    sqlite3_changeset_iter* it = nullptr;
    int rc = sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData()));
    if (rc != SQLITE_OK)
        damaged(rc);
    const char* last = nullptr;
    while ((rc = sqlite3changeset_next(it)) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &table, &columns, &op, &indirect);
        if (table != last)
            visit(QString::fromUtf8(table));
        last = table;
    }
    const int end = sqlite3changeset_finalize(it);
    if (rc != SQLITE_DONE)
        damaged(rc);
    if (end != SQLITE_OK)
        damaged(end);
}

// True only when every row is an update of a registry table whose new values all lie in view-state
// columns. Empty changes, a start failure, an insert or delete, or an unknown table all give
// false.
bool onlyViewState(Book& book, const QByteArray& changes) {
    if (changes.isEmpty())
        return false;
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData())) != SQLITE_OK)
        return false;
    QHash<QString, QList<bool>> viewColumns;
    bool only = true;
    while (only && sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* name = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &name, &columns, &op, &indirect);
        const QString table = QString::fromUtf8(name);
        if (op != SQLITE_UPDATE || !BookTables::find(table)) {
            only = false;
            break;
        }
        auto view = viewColumns.find(table);
        if (view == viewColumns.end())
            view = viewColumns.insert(table, viewStateColumns(book, table));
        for (int c = 0; c < columns && only; ++c) {
            sqlite3_value* after = nullptr;
            sqlite3changeset_new(it, c, &after);
            // A column without a new value (left alone by the update) does not count against it;
            // value(c, false) treats a column beyond the current layout as not view state.
            only = !after || view->value(c, false);
        }
    }
    sqlite3changeset_finalize(it);
    return only;
}

// One flag per column in the table's current column order; a table the registry does not know
// gives all false.
QList<bool> viewStateColumns(Book& book, const QString& table, const QString& schema) {
    QList<bool> flags;
    const BookTable* t = BookTables::find(table);
    RawStatement info(book, "select name from pragma_table_info(?, ?) order by cid");
    info.bind(1, table.toUtf8());
    info.bind(2, schema.toUtf8());
    while (info.step())
        flags << (t && t->isViewState(info.text(0)));
    return flags;
}

namespace {

// The payment of a part whose change left its payment's number alone (moved to other
// categories): the part is still there and names it.
std::optional<qint64> paymentOfPart(Book& book, sqlite3_changeset_iter* it, int op) {
    // Column 0 of a split part is bound as its SplitNr, and its payment is looked up in the book
    // as it is now. A part that is gone, or has a NULL payment, gives nullopt.
    const char* name = nullptr;
    int columns = 0, ignored = 0;
    sqlite3changeset_op(it, &name, &columns, &ignored, &ignored);
    if (op != SQLITE_UPDATE || !BookTables::isSplitPartTable(QString::fromUtf8(name)))
        return std::nullopt;
    sqlite3_value* splitNr = nullptr;
    if (sqlite3changeset_old(it, 0, &splitNr) != SQLITE_OK || !splitNr)
        return std::nullopt;
    RawStatement st(book, "select Zahlungs_Nr from Splitbuchungen_TB where SplitNr = ?");
    st.bind(1, qint64(sqlite3_value_int64(splitNr)));
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.integer(0);
}

} // namespace

// Walks every row. notes collects each table's change flags, bookings collects payment numbers,
// and onlyViewState is only ever cleared here, by a non-update or by a new value outside
// view-state columns.
Summary summarize(Book& book, const QByteArray& changes) {
    Summary out;
    if (changes.isEmpty()) {
        out.onlyViewState = false;
        return out;
    }
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData())) !=
        SQLITE_OK) {
        // A changeset that cannot be read sets every flag and clears onlyViewState.
        out.notes = BookChanges(0xffffffffu);
        out.onlyViewState = false;
        return out;
    }
    QHash<QString, QList<bool>> viewColumns;
    bool everyBooking = false;
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* name = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &name, &columns, &op, &indirect);
        const BookTable* table = BookTables::find(QString::fromUtf8(name));
        if (!table) {
            // A table the registry does not know: any view may show it.
            out.notes |= BookChanges(0xffffffffu);
            out.onlyViewState = false;
            everyBooking = true;
            continue;
        }
        out.notes |= table->note;
        if (table->note.testFlag(BookChange::Bookings)) {
            // A part of a split booking stands for its payment; a change that left the
            // payment's number alone does not say which payment that is.
            const int column = BookTables::isSplitPartTable(table->name) ? BookTables::kSplitPaymentColumn : 0;
            sqlite3_value* key = nullptr;
            if (op == SQLITE_INSERT)
                sqlite3changeset_new(it, column, &key);
            else
                sqlite3changeset_old(it, column, &key);
            if (key) {
                out.bookings << sqlite3_value_int64(key);
            } else if (const std::optional<qint64> payment = paymentOfPart(book, it, op)) {
                out.bookings << *payment;
            } else {
                // Clears the list at the end instead of leaving a partial one.
                everyBooking = true;
            }
        }
        if (!out.onlyViewState)
            continue;
        if (op != SQLITE_UPDATE) {
            out.onlyViewState = false;
            continue;
        }
        auto view = viewColumns.find(table->name);
        if (view == viewColumns.end())
            view = viewColumns.insert(table->name, viewStateColumns(book, table->name));
        for (int c = 0; c < columns && out.onlyViewState; ++c) {
            sqlite3_value* after = nullptr;
            sqlite3changeset_new(it, c, &after);
            if (after && !view->value(c, false))
                out.onlyViewState = false;
        }
    }
    sqlite3changeset_finalize(it);
    if (everyBooking) {
        out.bookings.clear();
    } else {
        // The engine records rows in no particular order.
        std::sort(out.bookings.begin(), out.bookings.end());
        out.bookings.erase(std::unique(out.bookings.begin(), out.bookings.end()), out.bookings.end());
    }
    return out;
}

// Joins the key values with '/': keys 3 and 5 give "3/5", and a null value gives an empty part.
QString keyText(const QList<QVariant>& key) {
    QStringList parts;
    for (const QVariant& v : key)
        parts << v.toString();
    return parts.join(QLatin1Char('/'));
}

QByteArray pack(const QByteArray& changes) {
    if (changes.isEmpty())
        return changes;
    // One booking's changeset takes the best compression; a large one the default, which is
    // nearly as small and much faster.
    const int level = changes.size() < 65536 ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION;
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header; the marker byte kDeflated stands
    // in front instead.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return changes;
    const QByteArray& dictionary = deflateDictionary();
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.constData()), uInt(dictionary.size()));
    // deflateBound is the largest possible output for this input, so a single deflate call with
    // Z_FINISH is enough.
    QByteArray out(1 + qsizetype(deflateBound(&z, uLong(changes.size()))), Qt::Uninitialized);
    out[0] = kDeflated;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(changes.constData()));
    z.avail_in = uInt(changes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data() + 1);
    z.avail_out = uInt(out.size() - 1);
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype packed = qsizetype(z.total_out);
    deflateEnd(&z);
    // The input is returned unchanged when deflate fails or saves nothing. Such bytes start with
    // 'T' or 'P', never kDeflated, so unpack returns them as they are.
    if (rc != Z_STREAM_END || 1 + packed >= changes.size())
        return changes;
    out.truncate(1 + packed);
    return out;
}

QByteArray unpack(const QByteArray& stored) {
    if (stored.isEmpty() || stored.at(0) != kDeflated)
        return stored;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        damaged(QStringLiteral("zu wenig Speicher"));
    const QByteArray& dictionary = deflateDictionary();
    inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.constData()), uInt(dictionary.size()));
    // Starts with four times the input, at least 256 bytes, and doubles each time inflate fills
    // the buffer. Example: 1,000 stored bytes start with a 4,000-byte buffer, then 8,000 if
    // needed.
    QByteArray out(std::max<qsizetype>(256, stored.size() * 4), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData() + 1));
    z.avail_in = uInt(stored.size() - 1);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (qsizetype(z.total_out) == out.size())
            out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        rc = inflate(&z, Z_NO_FLUSH);
    }
    const qsizetype size = qsizetype(z.total_out);
    const QString reason = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("unvollständig");
    inflateEnd(&z);
    // Any ending other than Z_STREAM_END throws with zlib's message or "unvollständig", including
    // input that runs out early.
    if (rc != Z_STREAM_END)
        damaged(reason);
    out.truncate(size);
    return out;
}

// An entry that is missing or has no changes gives an empty array; otherwise the stored bytes come
// back unpacked.
QByteArray changesOf(Book& book, qint64 entry, const QString& schema) {
    const QByteArray prefix = schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
    RawStatement st(
        book,
        QByteArray("select Aenderungen from " + prefix + "Protokoll_TB where ProtokollNr = ?").constData());
    st.bind(1, entry);
    if (!st.step() || st.isNull(0))
        return QByteArray();
    return unpack(QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)),
                             sqlite3_column_bytes(st.get(), 0)));
}

// Looks up only: an instance not yet recorded gives 0 and nothing is written.
qint64 instanceNumber(Book& book, const ProgramInstance& instance) {
    return instanceNumber(book, QByteArray(), instance, false);
}

// Whole seconds since the epoch; fractions of a second are lost.
qint64 storedTime(const QDateTime& time) {
    return time.toSecsSinceEpoch();
}

QDateTime timeFromStored(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// The epoch second of the local midnight that starts the day, for comparing with storedTime
// values.
qint64 storedDayStart(const QDate& day) {
    return day.startOfDay().toSecsSinceEpoch();
}

qint64 write(Book& book, const Record& r, const QString& schema) {
    const QByteArray prefix = schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
    bool earlierShape = false;
    if (!schema.isEmpty()) {
        RawStatement has(
            book, QByteArray("select count(*) from " + prefix + "sqlite_master where name = 'Protokoll_TB'")
                      .constData());
        // An attached book without Protokoll_TB gets no entry, and 0 is returned. An attached book
        // without Protokoll_Instanzen gets the earlier shape, which also skips the chain.
        if (!has.step() || has.integer(0) == 0)
            return 0;
        earlierShape = !hasInstanceTable(book, prefix);
    }
    // Which bookings the entry touched, for a booking's own history.
    QList<qint64> bookings;
    int rows = 0;
    // One pass counts the rows and gathers booking numbers: a payment's key, or for a split part
    // the payment column from both before and after, so a part moved between payments names both.
    forEachRow(r.changes, [&](const ChangedRow& row) {
        ++rows;
        if (row.table.compare(QLatin1String("Zahlungen_TB"), Qt::CaseInsensitive) == 0 && !row.key.isEmpty())
            bookings << row.key.first().toLongLong();
        else if (BookTables::isSplitPartTable(row.table))
            for (const QList<QVariant>* values : {&row.before, &row.after})
                if (values->value(BookTables::kSplitPaymentColumn).isValid())
                    bookings << values->at(BookTables::kSplitPaymentColumn).toLongLong();
        return true;
    });
    // A rowCount from the caller (0 or more) wins over the count made here.
    const qint64 rowCount = r.rowCount >= 0 ? r.rowCount : rows;
    if (earlierShape)
        insertEarlierShapeEntry(book, prefix, r, rowCount);
    else
        insertEntry(book, prefix, r, rowCount);
    const qint64 id = sqlite3_last_insert_rowid(book.handle());
    if (!earlierShape && JournalChain::hasChain(book, prefix)) {
        // Digests already in the record are used as given; otherwise they are computed from the
        // changes.
        const QByteArray digests =
            r.rowDigests.isEmpty() ? JournalChain::rowDigests(book, r.changes, schema) : r.rowDigests;
        RawStatement extra(book, QByteArray("update " + prefix +
                                            "Protokoll_TB set Pruefsummen = ?, Anker = ? where ProtokollNr = ?")
                                     .constData());
        bindChanges(extra, 1, digests);
        bindChanges(extra, 2, r.anchors);
        extra.bind(3, id);
        extra.step();
        // Sealing comes last, once every column of the entry is written.
        JournalChain::seal(book, prefix, id, r.chainFrom);
    }

    if (!bookings.isEmpty()) {
        // A number may appear in bookings more than once; insert or ignore skips any row the table
        // refuses.
        RawStatement touched(book, QByteArray("insert or ignore into " + prefix +
                                              "Protokoll_Buchungen (Nr, ProtokollNr) values (?, ?)")
                                       .constData());
        for (qint64 nr : bookings) {
            touched.bind(1, nr);
            touched.bind(2, id);
            touched.step();
            touched.reset();
        }
    }
    return id;
}

namespace {

bool hasLinkTable(Book& book, const QByteArray& prefix) {
    RawStatement has(book, QByteArray("select count(*) from " + prefix +
                                      "sqlite_master where name = 'Protokoll_Gegenbuch'")
                               .constData());
    return has.step() && has.integer(0) > 0;
}

} // namespace

void createLinkTable(Book& book) {
    book.exec(QStringLiteral(
        "CREATE TABLE Protokoll_Gegenbuch (ProtokollNr INTEGER PRIMARY KEY, Pfad memo, GegenNr long)"));
}

// The absolute path of the named database's file, or empty when no database of that name is
// attached.
QString schemaFile(Book& book, const QString& schema) {
    RawStatement list(book, "select file from pragma_database_list where name = ?");
    bindText(list, 1, schema);
    return list.step() ? QFileInfo(list.text(0)).absoluteFilePath() : QString();
}

// Writes the pair both ways: here, entry points to the attached file and otherEntry; in the
// attached book, otherEntry points to this book's file and entry. Nothing is written unless both
// books have the table, and an existing pair for the same entry is replaced.
void link(Book& book, qint64 entry, const QString& schema, qint64 otherEntry) {
    const QByteArray prefix = schema.toUtf8() + '.';
    if (!hasLinkTable(book, QByteArray()) || !hasLinkTable(book, prefix))
        return;
    auto write = [&](const QByteArray& into, qint64 nr, const QString& path, qint64 other) {
        RawStatement insert(book,
                            QByteArray("insert or replace into " + into +
                                       "Protokoll_Gegenbuch (ProtokollNr, Pfad, GegenNr) values (?, ?, ?)")
                                .constData());
        insert.bind(1, nr);
        bindText(insert, 2, path);
        insert.bind(3, other);
        insert.step();
    };
    write(QByteArray(), entry, schemaFile(book, schema), otherEntry);
    write(prefix, otherEntry, schemaFile(book, QStringLiteral("main")), entry);
}

// An empty schema reads this book's own table; nullopt when the table or the entry's row is
// missing.
std::optional<Counterpart> counterpart(Book& book, qint64 entry, const QString& schema) {
    const QByteArray prefix = schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
    if (!hasLinkTable(book, prefix))
        return std::nullopt;
    RawStatement find(
        book, QByteArray("select Pfad, GegenNr from " + prefix + "Protokoll_Gegenbuch where ProtokollNr = ?")
                  .constData());
    find.bind(1, entry);
    if (!find.step())
        return std::nullopt;
    return Counterpart{find.text(0), find.integer(1)};
}

} // namespace JournalStore
