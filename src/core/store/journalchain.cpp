// Keeps a hash chain over the journal table Protokoll_TB and records digests of the rows of the
// covered tables, so that the book's rows can be checked against the journal. begin stores a
// digest of every row as the starting point in Protokoll_Anfang, and rowDigests gives each entry
// the digests of the rows it changed. seal links an entry's content hash to the Kette of the entry
// before it, or to the chain start derived from the beginning, and chainExisting does this for a
// whole journal at once. recordState writes a Journal entry for rows that differ from what was
// recorded, and beforePurge gathers anchors and carried digests so the chain stays whole after
// entries are removed. The columns and table that addColumns creates are read by every other
// function here.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalchain.h"

#include "engineerror.h"
#include "journalencoding.h"
#include "journalstore.h"
#include "operation.h"
#include "rawstatement.h"

#include "app/clock.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace JournalChain {

using namespace JournalEncoding;

namespace {

// Reads the beginning as entry 0, then the Pruefsummen of each entry in ascending ProtokollNr,
// passing `only` on to applyDigests. When `begun` is given, it becomes true as soon as either a
// beginning or any entry with digests exists.
RecordedRows recordedRows(sqlite3* db, const QStringList& only, bool* begun = nullptr) {
    RecordedRows rows;
    const std::string first = beginning(db, QByteArray());
    if (!first.empty()) {
        if (begun)
            *begun = true;
        applyDigests(rows, first, 0, only);
    }
    RawStatement st(db, "select ProtokollNr, Pruefsummen from Protokoll_TB where Pruefsummen is not null "
                        "order by ProtokollNr");
    while (st.step()) {
        if (begun)
            *begun = true;
        applyDigests(rows, columnBytes(st.get(), 1), st.integer(0), only);
    }
    return rows;
}

} // namespace

bool hasChain(Book& book, const QByteArray& prefix) {
    // An attached book's prefix ends with a dot, which is dropped: "archiv." gives the schema
    // "archiv", and an empty prefix gives "main".
    const QByteArray schema = prefix.isEmpty() ? QByteArray("main") : prefix.left(prefix.size() - 1);
    return hasColumn(book.handle(), schema, "Protokoll_TB", "Kette");
}

void addColumns(Book& book) {
    // Each column is added only when it is missing, and the table only when it is absent, so
    // running this again changes nothing.
    for (const char* column : {"Pruefsummen", "Anker", "Kette"})
        if (!hasColumn(book.handle(), QByteArray("main"), "Protokoll_TB", column))
            book.exec(QStringLiteral("ALTER table Protokoll_TB Add %1 oleobject").arg(QLatin1String(column)));
    if (!book.hasTable(QStringLiteral("Protokoll_Anfang")))
        book.exec(QStringLiteral("Create TABLE Protokoll_Anfang (Nr Counter PRIMARY KEY, Pruefsummen oleobject)"));
}

void begin(Book& book) {
    DigestWriter out;
    std::string buffer;
    // With an empty list, every table that coveredTables reports is read in full. The single row
    // Nr 1 is inserted or replaced, so a second begin overwrites the first.
    for (const TableShape& shape : coveredTables(book.handle(), QStringList())) {
        RawStatement st(book.handle(), ("select * from " + sqlName(shape.name)).c_str());
        while (st.step())
            out.row(shape.name, rowKey(shape, st.get(), 0),
                    rowDigest(shape.name, st.get(), 0, int(shape.columns.size()), buffer));
    }
    RawStatement insert(book, "insert or replace into Protokoll_Anfang (Nr, Pruefsummen) values (1, ?)");
    const QByteArray digests = out.bytes();
    sqlite3_bind_blob(insert.get(), 1, digests.constData(), int(digests.size()), SQLITE_TRANSIENT);
    insert.step();
}

void chainExisting(Book& book) {
    // Walks all entries oldest first, each Kette linking the previous one to the entry's content.
    // The links are collected while reading and written only after the reading statement's block
    // has closed it.
    Hash previous = chainStart(beginning(book.handle(), QByteArray()));
    std::string buffer;
    std::vector<std::pair<qint64, Hash>> sealed;
    {
        RawStatement st(book, (QByteArray("select ProtokollNr, ") + kEntryContent +
                               " from Protokoll_TB order by ProtokollNr")
                                  .constData());
        while (st.step()) {
            previous = link(previous, contentHash(st.get(), 1, buffer));
            sealed.emplace_back(st.integer(0), previous);
        }
    }
    RawStatement update(book, "update Protokoll_TB set Kette = ? where ProtokollNr = ?");
    for (const auto& [nr, kette] : sealed) {
        sqlite3_bind_blob(update.get(), 1, kette.data(), kHashBytes, SQLITE_TRANSIENT);
        update.bind(2, nr);
        update.step();
        update.reset();
    }
}

// For every changed row, the key comes from the changeset (new values for an insert, old values
// otherwise), but the digest is of the row as it stands in the book now. Tables with no shape are
// skipped. Each table's shape and key select are prepared once and reused for its later rows.
QByteArray rowDigests(Book& book, const QByteArray& changes, const QString& schema) {
    if (changes.isEmpty())
        return QByteArray();
    sqlite3* db = book.handle();
    const std::string schemaName = schema.isEmpty() ? std::string("main") : schema.toStdString();
    struct Reader {
        std::optional<TableShape> shape;
        std::unique_ptr<RawStatement> select;
    };
    std::map<std::string, Reader> readers;
    DigestWriter out;
    std::string buffer;
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData())) != SQLITE_OK)
        throw DbError(QStringLiteral("Die Änderungen lassen sich nicht lesen."));
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* name = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &name, &columns, &op, &indirect);
        const std::string table(name);
        Reader& r = readers[table];
        if (!r.select && !r.shape) {
            r.shape = shapeOf(db, table, schemaName);
            if (r.shape) {
                std::string sql = "select * from " + sqlName(schemaName) + "." + sqlName(table) + " where ";
                for (size_t k = 0; k < r.shape->key.size(); ++k)
                    sql += (k ? " and " : "") + sqlName(r.shape->columns.at(size_t(r.shape->key.at(k)))) + " = ?";
                r.select = std::make_unique<RawStatement>(db, sql.c_str());
            }
        }
        if (!r.shape)
            continue;
        unsigned char* pk = nullptr;
        int pkColumns = 0;
        sqlite3changeset_pk(it, &pk, &pkColumns);
        std::string key;
        std::vector<sqlite3_value*> keyValues;
        for (int c : r.shape->key) {
            sqlite3_value* v = nullptr;
            if (op == SQLITE_INSERT)
                sqlite3changeset_new(it, c, &v);
            else
                sqlite3changeset_old(it, c, &v);
            appendValue(key, v);
            keyValues.push_back(v);
        }
        // A digest of 0 stands for a row that is absent: deleted, or not found by its key.
        quint64 digest = 0;
        if (op != SQLITE_DELETE) {
            for (size_t k = 0; k < keyValues.size(); ++k)
                sqlite3_bind_value(r.select->get(), int(k) + 1, keyValues.at(k));
            if (r.select->step())
                digest = rowDigest(table, r.select->get(), 0, int(r.shape->columns.size()), buffer);
            // Reset so the cached statement can be bound again for the next row of the same table.
            r.select->reset();
        }
        out.row(table, key, digest);
    }
    sqlite3changeset_finalize(it);
    return out.bytes();
}

// Does nothing when the entry does not exist. The previous link is taken from `chainFrom` when it
// is given, as beforePurge returns it; otherwise from the nearest entry with a lower ProtokollNr;
// otherwise from the chain start of the beginning. `prefix` is empty or a schema name followed by
// a dot.
void seal(Book& book, const QByteArray& prefix, qint64 entry, const QByteArray& chainFrom) {
    std::string buffer;
    Hash content{};
    {
        RawStatement st(book, (QByteArray("select ") + kEntryContent + " from " + prefix +
                               "Protokoll_TB where ProtokollNr = ?")
                                  .constData());
        st.bind(1, entry);
        if (!st.step())
            return;
        content = contentHash(st.get(), 0, buffer);
    }
    Hash previous{};
    if (!chainFrom.isEmpty()) {
        previous = hashFrom(chainFrom.constData(), int(chainFrom.size()));
    } else {
        RawStatement last(book, (QByteArray("select Kette from ") + prefix +
                                 "Protokoll_TB where ProtokollNr < ? order by ProtokollNr desc limit 1")
                                    .constData());
        last.bind(1, entry);
        if (last.step())
            previous = hashFrom(sqlite3_column_blob(last.get(), 0), sqlite3_column_bytes(last.get(), 0));
        else
            previous = chainStart(beginning(book.handle(), prefix));
    }
    const Hash kette = link(previous, content);
    RawStatement update(book,
                        (QByteArray("update ") + prefix + "Protokoll_TB set Kette = ? where ProtokollNr = ?").constData());
    sqlite3_bind_blob(update.get(), 1, kette.data(), kHashBytes, SQLITE_TRANSIENT);
    update.bind(2, entry);
    update.step();
}

// Compares every current row with its last recorded digest. For example, a row recorded as 5 that
// now digests to 7 is written as 7, a row that was never recorded is written with its digest, and
// a recorded row that is gone is written as 0.
void recordState(Book& book, const QString& name, const QStringList& tables) {
    if (!book.isOpen() || !hasChain(book))
        return;
    sqlite3* db = book.handle();
    bool begun = false;
    RecordedRows recorded = recordedRows(db, tables, &begun);
    DigestWriter out;
    std::string buffer;
    for (const TableShape& shape : coveredTables(db, tables)) {
        auto& known = recorded[shape.name];
        RawStatement st(db, ("select * from " + sqlName(shape.name)).c_str());
        while (st.step()) {
            const std::string key = rowKey(shape, st.get(), 0);
            const quint64 digest = rowDigest(shape.name, st.get(), 0, int(shape.columns.size()), buffer);
            auto at = known.find(key);
            if (at == known.end() || at->second.digest != digest)
                out.row(shape.name, key, digest);
            // Matched keys are removed, so the keys left in `known` afterwards are rows that no
            // longer exist.
            if (at != known.end())
                known.erase(at);
        }
        for (const auto& [key, r] : known)
            if (r.digest != 0)
                out.row(shape.name, key, 0);
    }
    // When nothing has been recorded yet, an entry is written even with zero rows.
    if (begun && out.rows() == 0)
        return;
    JournalStore::Record r;
    r.time = Clock::now();
    r.name = name;
    r.subject = name;
    r.kind = OperationKind::Journal;
    r.instance = book.programInstance();
    r.rowCount = out.rows();
    r.rowDigests = out.bytes();
    JournalStore::write(book, r);
}

// Groups removed entries that follow each other in the journal into anchors holding first, last
// and the last Kette. For example, with entries 1 to 6 and {2, 3, 5} removed, the anchors are 2–3
// and 5–5, since the kept entry 4 ends the first run. `chainFrom` is the Kette of the newest
// entry.
PurgeRecord beforePurge(Book& book, const QList<qint64>& removed) {
    PurgeRecord out;
    if (removed.isEmpty() || !hasChain(book))
        return out;
    sqlite3* db = book.handle();
    const QSet<qint64> gone(removed.begin(), removed.end());
    std::vector<Anchor> anchors;
    std::optional<Anchor> run;
    Hash newest{};
    {
        RawStatement st(db, "select ProtokollNr, Kette from Protokoll_TB order by ProtokollNr");
        while (st.step()) {
            const qint64 nr = st.integer(0);
            const Hash kette = hashFrom(sqlite3_column_blob(st.get(), 1), sqlite3_column_bytes(st.get(), 1));
            newest = kette;
            if (gone.contains(nr)) {
                if (!run)
                    run = Anchor{nr, nr, kette};
                run->to = nr;
                run->last = kette;
            } else if (run) {
                anchors.push_back(*run);
                run.reset();
            }
        }
    }
    if (run)
        anchors.push_back(*run);
    out.anchors = anchorBytes(anchors);
    out.chainFrom = bytes(newest);

    // What only the removed entries recorded of a row stays, in the purge's own entry.
    const RecordedRows recorded = recordedRows(db, QStringList());
    DigestWriter rows;
    for (const auto& [table, keys] : recorded) {
        std::vector<std::pair<std::string, quint64>> carried;
        for (const auto& [key, r] : keys)
            if (r.digest != 0 && gone.contains(r.entry))
                carried.emplace_back(key, r.digest);
        // Sorting by key gives the carried rows one fixed order within each table.
        std::sort(carried.begin(), carried.end());
        for (const auto& [key, digest] : carried)
            rows.row(table, key, digest);
    }
    out.rows = rows.bytes();
    return out;
}

} // namespace JournalChain
