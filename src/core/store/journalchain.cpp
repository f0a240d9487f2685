#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalchain.h"

#include "booktables.h"
#include "engineerror.h"
#include "journalstore.h"
#include "operation.h"
#include "rawstatement.h"

#include "app/clock.h"

#include <QFile>
#include <QSet>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sodium.h>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace JournalChain {

namespace {

constexpr int kHashBytes = 32;
using Hash = std::array<unsigned char, kHashBytes>;

// ---- the one encoding of a stored value, for the digests of rows and entries and for keys ----

void putInt(std::string& out, qint64 v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(char((quint64(v) >> (8 * i)) & 0xff));
}

qint64 getInt(const char* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
    return qint64(v);
}

void putBytes(std::string& out, char tag, const void* data, int size) {
    out.push_back(tag);
    putInt(out, size);
    out.append(static_cast<const char*>(data), size_t(size));
}

void appendValue(std::string& out, sqlite3_value* v) {
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        out.push_back('I');
        putInt(out, sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        qint64 bits = 0;
        std::memcpy(&bits, &d, 8);
        out.push_back('F');
        putInt(out, bits);
        break;
    }
    case SQLITE_TEXT:
        putBytes(out, 'S', sqlite3_value_text(v), sqlite3_value_bytes(v));
        break;
    case SQLITE_BLOB:
        putBytes(out, 'B', sqlite3_value_blob(v), sqlite3_value_bytes(v));
        break;
    default:
        out.push_back('N');
    }
}

// The values of an encoded key, for naming the row.
QList<QVariant> decodeKey(const std::string& key) {
    QList<QVariant> out;
    size_t i = 0;
    while (i < key.size()) {
        const char tag = key[i++];
        if ((tag == 'I' || tag == 'F') && i + 8 <= key.size()) {
            const qint64 bits = getInt(key.data() + i);
            i += 8;
            if (tag == 'I') {
                out << QVariant(bits);
            } else {
                double d = 0;
                std::memcpy(&d, &bits, 8);
                out << QVariant(d);
            }
        } else if ((tag == 'S' || tag == 'B') && i + 8 <= key.size()) {
            const qint64 n = getInt(key.data() + i);
            i += 8;
            out << QVariant(QString::fromUtf8(key.data() + i, int(n)));
            i += size_t(n);
        } else {
            out << QVariant();
        }
    }
    return out;
}

quint64 digestOf(const std::string& bytes) {
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    quint64 d = 0;
    std::memcpy(&d, out, 8);
    return d == 0 ? 1 : d; // 0 marks a deleted row
}

Hash hashOf(const std::string& bytes) {
    Hash h;
    crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       nullptr, 0);
    return h;
}

Hash link(const Hash& previous, const Hash& content) {
    std::string both(reinterpret_cast<const char*>(previous.data()), previous.size());
    both.append(reinterpret_cast<const char*>(content.data()), content.size());
    return hashOf(both);
}

Hash hashFrom(const void* data, int size) {
    Hash h{};
    if (data && size == kHashBytes)
        std::memcpy(h.data(), data, kHashBytes);
    return h;
}

QByteArray bytes(const Hash& h) {
    return QByteArray(reinterpret_cast<const char*>(h.data()), int(h.size()));
}

// ---- a table as the digests read it ----

struct TableShape {
    std::string name;
    std::vector<int> key; // columns of the primary key, in key order
    std::vector<std::string> columns;
};

std::optional<TableShape> shapeOf(sqlite3* db, const std::string& table, const std::string& schema) {
    RawStatement info(db, "select name, pk from pragma_table_info(?, ?) order by cid");
    info.bind(1, QByteArray::fromStdString(table));
    info.bind(2, QByteArray::fromStdString(schema));
    TableShape s;
    s.name = table;
    std::vector<std::pair<qint64, int>> pk;
    while (info.step()) {
        if (info.integer(1) > 0)
            pk.emplace_back(info.integer(1), int(s.columns.size()));
        s.columns.push_back(info.text(0).toStdString());
    }
    if (s.columns.empty() || pk.empty())
        return std::nullopt;
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        s.key.push_back(p.second);
    return s;
}

std::string sqlName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

// The digest of the current row of a statement that selected every column (from `first` on).
quint64 rowDigest(const std::string& table, sqlite3_stmt* st, int first, int columns, std::string& buffer) {
    buffer.assign(table);
    buffer.push_back('\0');
    for (int c = 0; c < columns; ++c)
        appendValue(buffer, sqlite3_column_value(st, first + c));
    return digestOf(buffer);
}

std::string rowKey(const TableShape& shape, sqlite3_stmt* st, int first) {
    std::string key;
    for (int c : shape.key)
        appendValue(key, sqlite3_column_value(st, first + c));
    return key;
}

// The tables the digests cover: those of the registry present in the book.
std::vector<TableShape> coveredTables(sqlite3* db, const QStringList& only) {
    std::vector<TableShape> out;
    for (const BookTable& t : BookTables::all()) {
        if (!only.isEmpty() && !only.contains(t.name, Qt::CaseInsensitive))
            continue;
        RawStatement exists(db, "select name from sqlite_master where type = 'table' and name = ? collate nocase");
        exists.bind(1, t.name.toUtf8());
        if (!exists.step())
            continue;
        if (auto s = shapeOf(db, exists.text(0).toStdString(), "main"))
            out.push_back(std::move(*s));
    }
    return out;
}

// ---- Pruefsummen: 'T' table, then per row 'R' key digest or 'D' key (deleted) ----

class DigestWriter {
public:
    void row(const std::string& table, const std::string& key, quint64 digest) {
        if (table != m_table) {
            m_out.push_back('T');
            putInt(m_out, qint64(table.size()));
            m_out += table;
            m_table = table;
        }
        m_out.push_back(digest ? 'R' : 'D');
        putInt(m_out, qint64(key.size()));
        m_out += key;
        if (digest)
            putInt(m_out, qint64(digest));
        ++m_rows;
    }
    QByteArray bytes() const { return QByteArray::fromStdString(m_out); }
    int rows() const { return m_rows; }

private:
    std::string m_out;
    std::string m_table;
    int m_rows = 0;
};

// Calls visit(table, key, digest) for every row of stored Pruefsummen; false when damaged.
template <typename Visit>
bool readDigests(const char* p, size_t size, Visit visit) {
    std::string table;
    size_t i = 0;
    auto length = [&](qint64& n) {
        if (i + 8 > size)
            return false;
        n = getInt(p + i);
        i += 8;
        return n >= 0 && i + size_t(n) <= size;
    };
    while (i < size) {
        const char tag = p[i++];
        qint64 n = 0;
        if (!length(n))
            return false;
        if (tag == 'T') {
            table.assign(p + i, size_t(n));
            i += size_t(n);
            continue;
        }
        if (tag != 'R' && tag != 'D')
            return false;
        std::string key(p + i, size_t(n));
        i += size_t(n);
        quint64 digest = 0;
        if (tag == 'R') {
            if (i + 8 > size)
                return false;
            digest = quint64(getInt(p + i));
            i += 8;
        }
        visit(table, std::move(key), digest);
    }
    return true;
}

// ---- Anker: per run of removed entries its first and last number and the last one's Kette ----

struct Anchor {
    qint64 from = 0, to = 0;
    Hash last{};
};

QByteArray anchorBytes(const std::vector<Anchor>& anchors) {
    std::string out;
    for (const Anchor& a : anchors) {
        putInt(out, a.from);
        putInt(out, a.to);
        out.append(reinterpret_cast<const char*>(a.last.data()), a.last.size());
    }
    return QByteArray::fromStdString(out);
}

void readAnchors(const char* p, size_t size, std::vector<Anchor>& into) {
    for (size_t i = 0; i + 16 + kHashBytes <= size; i += 16 + kHashBytes) {
        Anchor a;
        a.from = getInt(p + i);
        a.to = getInt(p + i + 8);
        std::memcpy(a.last.data(), p + i + 16, kHashBytes);
        into.push_back(a);
    }
}

// ---- the entries ----

const char* const kEntryContent = "Zeit, Name, Betreff, Art, InstanzNr, Rueckgaengig_Nr, Wiederholt_Nr, Zeilen, "
                                  "Aenderungen, Pruefsummen, Anker";
constexpr int kEntryColumns = 11;

// The digest of an entry's content from a statement whose columns `first`.. are kEntryContent.
Hash contentHash(sqlite3_stmt* st, int first, std::string& buffer) {
    buffer.clear();
    for (int c = 0; c < kEntryColumns; ++c)
        appendValue(buffer, sqlite3_column_value(st, first + c));
    return hashOf(buffer);
}

std::string columnBytes(sqlite3_stmt* st, int c) {
    const void* p = sqlite3_column_blob(st, c);
    return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(st, c))) : std::string();
}

// What the journal last recorded of each row: table -> key -> digest (0: deleted), and which
// entry recorded it.
struct Recorded {
    quint64 digest = 0;
    qint64 entry = 0;
};
using RecordedRows = std::map<std::string, std::unordered_map<std::string, Recorded>>;

void applyDigests(RecordedRows& rows, const std::string& stored, qint64 entry, const QStringList& only) {
    readDigests(stored.data(), stored.size(), [&](const std::string& table, std::string key, quint64 digest) {
        if (!only.isEmpty() && !only.contains(QString::fromStdString(table), Qt::CaseInsensitive))
            return;
        rows[table][std::move(key)] = Recorded{digest, entry};
    });
}

std::string beginning(sqlite3* db, const QByteArray& prefix);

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

bool hasColumn(sqlite3* db, const QByteArray& schema, const char* table, const char* column) {
    RawStatement info(db, "select count(*) from pragma_table_info(?, ?) where name = ?");
    info.bind(1, QByteArray(table));
    info.bind(2, schema);
    info.bind(3, QByteArray(column));
    return info.step() && info.integer(0) > 0;
}

// The digests a new book began with (Protokoll_Anfang), "" for a book whose chain began with
// an entry; the first entry follows their hash.
std::string beginning(sqlite3* db, const QByteArray& prefix) {
    RawStatement has(db, QByteArray("select count(*) from " + prefix +
                                    "sqlite_master where name = 'Protokoll_Anfang'")
                             .constData());
    if (!has.step() || has.integer(0) == 0)
        return std::string();
    RawStatement st(db, QByteArray("select Pruefsummen from " + prefix + "Protokoll_Anfang where Nr = 1").constData());
    return st.step() ? columnBytes(st.get(), 0) : std::string();
}

Hash chainStart(const std::string& beginning) {
    return beginning.empty() ? Hash{} : hashOf(beginning);
}

} // namespace

bool hasChain(Book& book, const QByteArray& prefix) {
    const QByteArray schema = prefix.isEmpty() ? QByteArray("main") : prefix.left(prefix.size() - 1);
    return hasColumn(book.handle(), schema, "Protokoll_TB", "Kette");
}

void addColumns(Book& book) {
    for (const char* column : {"Pruefsummen", "Anker", "Kette"})
        if (!hasColumn(book.handle(), QByteArray("main"), "Protokoll_TB", column))
            book.exec(QStringLiteral("ALTER table Protokoll_TB Add %1 oleobject").arg(QLatin1String(column)));
    if (!book.hasTable(QStringLiteral("Protokoll_Anfang")))
        book.exec(QStringLiteral("Create TABLE Protokoll_Anfang (Nr Counter PRIMARY KEY, Pruefsummen oleobject)"));
}

void begin(Book& book) {
    DigestWriter out;
    std::string buffer;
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
        quint64 digest = 0;
        if (op != SQLITE_DELETE) {
            for (size_t k = 0; k < keyValues.size(); ++k)
                sqlite3_bind_value(r.select->get(), int(k) + 1, keyValues.at(k));
            if (r.select->step())
                digest = rowDigest(table, r.select->get(), 0, int(r.shape->columns.size()), buffer);
            r.select->reset();
        }
        out.row(table, key, digest);
    }
    sqlite3changeset_finalize(it);
    return out.bytes();
}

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
            if (at != known.end())
                known.erase(at);
        }
        for (const auto& [key, r] : known)
            if (r.digest != 0)
                out.row(shape.name, key, 0);
    }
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
        std::sort(carried.begin(), carried.end());
        for (const auto& [key, digest] : carried)
            rows.row(table, key, digest);
    }
    out.rows = rows.bytes();
    return out;
}

// ---- the check ----

namespace {

struct Cancelled {};

class OwnConnection {
public:
    explicit OwnConnection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("Die Datenbank \"%1\" kann nicht gelesen werden: %2").arg(path, why));
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OwnConnection() { sqlite3_close(m_db); }
    sqlite3* get() const { return m_db; }
    qint64 dataVersion() const {
        RawStatement st(m_db, "pragma data_version");
        return st.step() ? st.integer(0) : 0;
    }

private:
    sqlite3* m_db = nullptr;
};

constexpr int kChunk = 20000;

struct Progress {
    std::atomic<qint64> done{0};
    qint64 total = 1;
    const std::function<void(qint64, qint64)>* report = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    void add(qint64 n) {
        const qint64 now = done += n;
        if (report && *report)
            (*report)(std::min(now, total), total);
        if (cancel && cancel->load())
            throw Cancelled();
    }
};

QString entryName(sqlite3* db, qint64 nr) {
    RawStatement st(db, "select Name, Zeit from Protokoll_TB where ProtokollNr = ?");
    st.bind(1, nr);
    if (!st.step())
        return QString();
    return QStringLiteral("„%1“ vom %2")
        .arg(st.text(0), JournalStore::timeFromStored(st.integer(1)).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

struct ChainResult {
    QList<Finding> findings;
    RecordedRows recorded;
    qint64 entries = 0;
};

// Walks the entries oldest first: each must follow the one before it (or the Kette a purge
// left for it); an entry that follows another one is out of its place, one that follows none
// was changed, or those before it are missing.
ChainResult readChain(sqlite3* db, Progress& progress) {
    ChainResult out;
    std::vector<Anchor> anchors;
    {
        RawStatement st(db, "select Anker from Protokoll_TB where Anker is not null");
        while (st.step()) {
            const std::string a = columnBytes(st.get(), 0);
            readAnchors(a.data(), a.size(), anchors);
        }
    }
    struct Seen {
        qint64 nr;
        Hash kette;
        Hash content;
        bool misplaced = false;
    };
    std::vector<Seen> window; // the last few entries
    std::vector<Seen> pending;  // entries that followed none of those before them
    std::vector<std::pair<qint64, qint64>> missing;
    auto report = [&](Finding::Kind kind, const QString& text) { out.findings << Finding{kind, text}; };
    auto moved = [&](const Seen& e, qint64 after) {
        report(Finding::Kind::EntryMoved,
               QStringLiteral("Protokolleintrag Nr. %1 (%2) steht nicht an seiner Stelle: er gehört hinter Nr. %3 "
                              "– die Reihenfolge wurde außerhalb des Programms verändert.")
                   .arg(e.nr)
                   .arg(entryName(db, e.nr))
                   .arg(after));
    };
    auto changed = [&](const Seen& e) {
        report(Finding::Kind::EntryChanged,
               QStringLiteral("Protokolleintrag Nr. %1 (%2) wurde außerhalb des Programms geändert.")
                   .arg(e.nr)
                   .arg(entryName(db, e.nr)));
    };
    std::string buffer;
    qint64 lastNr = 0;
    const std::string first = beginning(db, QByteArray());
    applyDigests(out.recorded, first, 0, QStringList());
    Hash last = chainStart(first);
    qint64 after = 0;
    for (;;) {
        RawStatement st(db, (QByteArray("select ProtokollNr, Kette, ") + kEntryContent +
                             " from Protokoll_TB where ProtokollNr > ? order by ProtokollNr limit " +
                             QByteArray::number(kChunk))
                                .constData());
        st.bind(1, after);
        int read = 0;
        while (st.step()) {
            ++read;
            Seen e;
            e.nr = st.integer(0);
            after = e.nr;
            ++out.entries;
            const std::string digests = columnBytes(st.get(), 2 + 9);
            if (!digests.empty())
                applyDigests(out.recorded, digests, e.nr, QStringList());
            if (sqlite3_column_type(st.get(), 1) == SQLITE_NULL) {
                report(Finding::Kind::EntryAdded,
                       QStringLiteral("Protokolleintrag Nr. %1 (%2) trägt keine Prüfsumme – er wurde außerhalb des "
                                      "Programms hinzugefügt.")
                           .arg(e.nr)
                           .arg(entryName(db, e.nr)));
                // The next entry still follows the one before this.
                lastNr = e.nr;
                continue;
            }
            e.kette = hashFrom(sqlite3_column_blob(st.get(), 1), sqlite3_column_bytes(st.get(), 1));
            e.content = contentHash(st.get(), 2, buffer);
            // What the entry should follow: the last one read, or what a purge left in between.
            Hash expected = last;
            qint64 covered = 0;
            const Anchor* before = nullptr;
            for (const Anchor& a : anchors) {
                if (a.from > lastNr && a.to < e.nr) {
                    covered += a.to - a.from + 1;
                    if (!before || a.to > before->to)
                        before = &a;
                }
            }
            if (before)
                expected = before->last;
            bool placed = link(expected, e.content) == e.kette;
            if (!placed) {
                // Does it follow another entry of the last few?
                const auto at = std::find_if(window.rbegin(), window.rend(), [&](const Seen& w) {
                    return link(w.kette, e.content) == e.kette;
                });
                if (at != window.rend()) {
                    placed = true;
                    // One that follows a moved entry went along with it.
                    if (!at->misplaced)
                        moved(e, at->nr);
                    e.misplaced = true;
                }
            }
            // Entries read earlier that follow this one were moved before it.
            for (auto p = pending.begin(); p != pending.end();) {
                if (link(e.kette, p->content) == p->kette) {
                    moved(*p, e.nr);
                    for (Seen& w : window)
                        if (w.nr == p->nr)
                            w.misplaced = true;
                    p = pending.erase(p);
                } else {
                    ++p;
                }
            }
            if (!placed) {
                const qint64 gap = e.nr - lastNr - 1 - covered;
                if (gap > 0)
                    missing.emplace_back(lastNr + 1, e.nr - 1);
                else
                    pending.push_back(e);
            }
            window.push_back(e);
            if (window.size() > 4)
                window.erase(window.begin());
            for (auto p = pending.begin(); p != pending.end();) {
                if (p->nr < e.nr - 4) {
                    changed(*p);
                    p = pending.erase(p);
                } else {
                    ++p;
                }
            }
            last = e.kette;
            lastNr = e.nr;
        }
        progress.add(read);
        if (read < kChunk)
            break;
    }
    for (const Seen& p : pending)
        changed(p);
    // Entries after the last one read, which the numbering had already handed out.
    {
        RawStatement seq(db, "select seq from sqlite_sequence where name = 'Protokoll_TB'");
        if (seq.step() && seq.integer(0) > lastNr)
            missing.emplace_back(lastNr + 1, seq.integer(0));
    }
    for (const auto& [from, to] : missing) {
        report(Finding::Kind::EntryMissing,
               from == to ? QStringLiteral("Protokolleintrag Nr. %1 fehlt – er wurde außerhalb des Programms "
                                           "gelöscht.")
                                .arg(from)
                          : QStringLiteral("Protokolleinträge Nr. %1 bis %2 fehlen – sie wurden außerhalb des "
                                           "Programms gelöscht.")
                                .arg(from)
                                .arg(to));
    }
    return out;
}

struct TableRows {
    TableShape shape;
    std::vector<std::pair<std::string, quint64>> rows;
};

std::vector<TableRows> readRows(sqlite3* db, Progress& progress) {
    std::vector<TableRows> out;
    std::string buffer;
    for (TableShape& shape : coveredTables(db, QStringList())) {
        TableRows t;
        t.shape = std::move(shape);
        const std::string sql = "select rowid, * from " + sqlName(t.shape.name) +
                                " where rowid > ? order by rowid limit " + std::to_string(kChunk);
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            RawStatement st(db, sql.c_str());
            st.bind(1, after);
            int read = 0;
            while (st.step()) {
                ++read;
                after = st.integer(0);
                t.rows.emplace_back(rowKey(t.shape, st.get(), 1),
                                    rowDigest(t.shape.name, st.get(), 1, int(t.shape.columns.size()), buffer));
            }
            progress.add(read);
            if (read < kChunk)
                break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// ---- the words for a row that differs ----

QString shownValue(const BookTable* table, const QString& column, const QVariant& v) {
    const BookColumn* c = table ? table->column(column) : nullptr;
    if (!v.isValid() || v.isNull())
        return QStringLiteral("leer");
    if (c && c->kind == BookColumn::Kind::Secret)
        return QStringLiteral("(verborgen)");
    if (c && c->kind == BookColumn::Kind::Money)
        return QLocale(QLocale::German).toString(v.toDouble(), 'f', 2).replace(QLatin1Char('-'), QChar(0x2212)) +
               QStringLiteral(" €");
    if (c && c->kind == BookColumn::Kind::YesNo)
        return v.toLongLong() != 0 ? QStringLiteral("ja") : QStringLiteral("nein");
    if (v.typeId() == QMetaType::QString) {
        static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( .*)?$"));
        const QRegularExpressionMatch m = isoDate.match(v.toString());
        if (m.hasMatch())
            return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1) +
                   m.captured(4);
        return QStringLiteral("„%1“").arg(v.toString());
    }
    if (v.typeId() == QMetaType::Double)
        return QLocale(QLocale::German).toString(v.toDouble(), 'g', 15);
    return v.toString();
}

QVariant variantOf(sqlite3_value* v) {
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

// The values the journal's changes last gave the row's columns, newest first; a column no
// change names stays unknown.
std::vector<std::optional<QVariant>> recordedValues(sqlite3* db, const TableShape& shape, const std::string& key) {
    std::vector<std::optional<QVariant>> values(shape.columns.size());
    const bool booking = QString::fromStdString(shape.name).compare(QLatin1String("Zahlungen_TB"), Qt::CaseInsensitive) == 0;
    const QList<QVariant> keyValues = decodeKey(key);
    std::unique_ptr<RawStatement> st;
    if (booking && keyValues.size() == 1) {
        st = std::make_unique<RawStatement>(db, "select p.Aenderungen from Protokoll_Buchungen b join Protokoll_TB p "
                                                "on p.ProtokollNr = b.ProtokollNr where b.Nr = ? and "
                                                "p.Aenderungen is not null order by p.ProtokollNr desc");
        st->bind(1, keyValues.first().toLongLong());
    } else {
        st = std::make_unique<RawStatement>(db, "select Aenderungen from Protokoll_TB where Aenderungen is not null "
                                                "order by ProtokollNr desc limit 5000");
    }
    size_t known = 0;
    while (known < values.size() && st->step()) {
        QByteArray changes;
        try {
            changes = JournalStore::unpack(QByteArray::fromStdString(columnBytes(st->get(), 0)));
        } catch (const DbError&) {
            continue;
        }
        sqlite3_changeset_iter* it = nullptr;
        if (sqlite3changeset_start(&it, int(changes.size()), changes.data()) != SQLITE_OK)
            continue;
        bool ended = false;
        while (!ended && sqlite3changeset_next(it) == SQLITE_ROW) {
            const char* name = nullptr;
            int columns = 0, op = 0, indirect = 0;
            sqlite3changeset_op(it, &name, &columns, &op, &indirect);
            if (shape.name != name || size_t(columns) != values.size())
                continue;
            std::string rowKey;
            for (int c : shape.key) {
                sqlite3_value* v = nullptr;
                if (op == SQLITE_INSERT)
                    sqlite3changeset_new(it, c, &v);
                else
                    sqlite3changeset_old(it, c, &v);
                appendValue(rowKey, v);
            }
            if (rowKey != key)
                continue;
            if (op == SQLITE_DELETE) {
                ended = true; // before this the row was another one
                known = values.size();
                break;
            }
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* v = nullptr;
                if (sqlite3changeset_new(it, c, &v) == SQLITE_OK && v && !values[size_t(c)]) {
                    values[size_t(c)] = variantOf(v);
                    ++known;
                }
            }
            if (op == SQLITE_INSERT)
                known = values.size();
        }
        sqlite3changeset_finalize(it);
    }
    return values;
}

QString changedRowText(sqlite3* db, const TableShape& shape, const std::string& key) {
    const QString tableName = QString::fromStdString(shape.name);
    const BookTable* table = BookTables::find(tableName);
    const QString row = BookTables::row(tableName, decodeKey(key));
    const QString outside = QStringLiteral(" – außerhalb des Programms geändert");
    std::string sql = "select * from " + sqlName(shape.name) + " where ";
    const QList<QVariant> keyValues = decodeKey(key);
    for (size_t k = 0; k < shape.key.size(); ++k)
        sql += (k ? " and " : "") + sqlName(shape.columns.at(size_t(shape.key.at(k)))) + " = ?";
    RawStatement now(db, sql.c_str());
    for (int k = 0; k < keyValues.size(); ++k)
        now.bind(k + 1, keyValues.at(k));
    if (!now.step())
        return row + QStringLiteral(": weicht vom Protokoll ab") + outside;
    const std::vector<std::optional<QVariant>> recorded = recordedValues(db, shape, key);
    struct Difference {
        QString column;
        QString before, after;
    };
    QList<Difference> differences;
    for (size_t c = 0; c < shape.columns.size(); ++c) {
        if (!recorded[c])
            continue;
        const QVariant current = variantOf(sqlite3_column_value(now.get(), int(c)));
        const QVariant& was = *recorded[c];
        const bool same = (was.isNull() && current.isNull()) ||
                          (!was.isNull() && !current.isNull() && was.typeId() == current.typeId() && was == current);
        if (same)
            continue;
        const QString column = QString::fromStdString(shape.columns[c]);
        differences << Difference{column, shownValue(table, column, was), shownValue(table, column, current)};
    }
    if (differences.isEmpty())
        return row + QStringLiteral(": weicht von dem ab, was das Protokoll festhält") + outside;
    QStringList parts;
    for (const Difference& d : differences) {
        const BookColumn* c = table ? table->column(d.column) : nullptr;
        // One amount speaks for itself; anything else is named.
        const bool named = differences.size() > 1 || !c || c->kind != BookColumn::Kind::Money;
        parts << (named ? (table ? table->columnCaption(d.column) : d.column) + QLatin1Char(' ') : QString()) +
                     QStringLiteral("laut Protokoll %1, im Buch %2").arg(d.before, d.after);
    }
    return row + QStringLiteral(": ") + parts.join(QStringLiteral("; ")) + outside;
}

Report checkOnce(const QString& path, const std::function<void(qint64, qint64)>& progressFn,
                 const std::atomic<bool>* cancel, bool* changedMeanwhile) {
    Report report;
    OwnConnection journal(path);
    OwnConnection rows(path);
    const qint64 journalVersion = journal.dataVersion();
    const qint64 rowsVersion = rows.dataVersion();
    if (!hasColumn(journal.get(), QByteArray("main"), "Protokoll_TB", "Kette")) {
        report.chained = false;
        return report;
    }
    Progress progress;
    progress.report = &progressFn;
    progress.cancel = cancel;
    {
        RawStatement count(journal.get(), "select count(*) from Protokoll_TB");
        progress.total = count.step() ? count.integer(0) : 0;
        for (const TableShape& t : coveredTables(journal.get(), QStringList())) {
            RawStatement n(journal.get(), ("select count(*) from " + sqlName(t.name)).c_str());
            progress.total += n.step() ? n.integer(0) : 0;
        }
        progress.total = std::max<qint64>(progress.total, 1);
    }
    // The rows are read beside the journal, on the second core.
    std::vector<TableRows> current;
    std::exception_ptr rowsError;
    std::thread reader([&] {
        try {
            current = readRows(rows.get(), progress);
        } catch (...) {
            rowsError = std::current_exception();
        }
    });
    ChainResult chain;
    std::exception_ptr chainError;
    try {
        chain = readChain(journal.get(), progress);
    } catch (...) {
        chainError = std::current_exception();
    }
    reader.join();
    if (chainError)
        std::rethrow_exception(chainError);
    if (rowsError)
        std::rethrow_exception(rowsError);
    if (journal.dataVersion() != journalVersion || rows.dataVersion() != rowsVersion) {
        *changedMeanwhile = true;
        return report;
    }
    report.entries = chain.entries;
    report.findings = chain.findings;
    int detailed = 0;
    for (TableRows& t : current) {
        report.rows += qint64(t.rows.size());
        auto& known = chain.recorded[t.shape.name];
        const QString tableName = QString::fromStdString(t.shape.name);
        for (const auto& [key, digest] : t.rows) {
            auto at = known.find(key);
            if (at == known.end() || at->second.digest == 0) {
                report.findings << Finding{Finding::Kind::RowAdded,
                                           BookTables::row(tableName, decodeKey(key)) +
                                               QStringLiteral(": nicht im Protokoll – außerhalb des Programms "
                                                              "hinzugefügt")};
            } else if (at->second.digest != digest) {
                // The values are looked up for the first rows; a flood of them is named only.
                report.findings << Finding{Finding::Kind::RowChanged,
                                           detailed++ < 200 ? changedRowText(journal.get(), t.shape, key)
                                                            : BookTables::row(tableName, decodeKey(key)) +
                                                                  QStringLiteral(": weicht vom Protokoll ab – "
                                                                                 "außerhalb des Programms geändert")};
            }
            if (at != known.end())
                known.erase(at);
        }
        std::vector<std::string> gone;
        for (const auto& [key, r] : known)
            if (r.digest != 0)
                gone.push_back(key);
        std::sort(gone.begin(), gone.end(), [](const std::string& a, const std::string& b) {
            return decodeKey(a).value(0).toLongLong() < decodeKey(b).value(0).toLongLong();
        });
        for (const std::string& key : gone)
            report.findings << Finding{Finding::Kind::RowDeleted,
                                       BookTables::row(tableName, decodeKey(key)) +
                                           QStringLiteral(": laut Protokoll vorhanden, im Buch nicht – außerhalb "
                                                          "des Programms gelöscht")};
    }
    return report;
}

} // namespace

Report check(const QString& path, const std::function<void(qint64, qint64)>& progress,
             const std::atomic<bool>* cancel) {
    Report report;
    try {
        // A write of the program during the check: read again, up to three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool changed = false;
            report = checkOnce(path, progress, cancel, &changed);
            if (!changed)
                return report;
        }
        report.error = QStringLiteral("Das Buch wurde während der Prüfung fortlaufend geändert; bitte später noch "
                                      "einmal prüfen.");
    } catch (const Cancelled&) {
        report = Report();
        report.cancelled = true;
    } catch (const DbError& e) {
        report = Report();
        report.error = e.message();
    }
    return report;
}

QString Report::summary() const {
    if (cancelled)
        return QStringLiteral("Die Prüfung des Änderungsprotokolls wurde abgebrochen.");
    if (!error.isEmpty())
        return QStringLiteral("Das Änderungsprotokoll konnte nicht geprüft werden: %1").arg(error);
    if (!chained)
        return QStringLiteral("Dieses Buch führt noch keine Prüfsummen im Änderungsprotokoll; sie beginnen mit "
                              "dem nächsten Öffnen in dieser Version.");
    if (findings.isEmpty())
        return QStringLiteral("Das Änderungsprotokoll ist vollständig und unverändert: %1, und alle %2 "
                              "Datensätze des Buchs stimmen mit ihm überein.")
            .arg(entries == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(entries))
            .arg(rows);
    return findings.size() == 1
               ? QStringLiteral("Die Prüfung des Änderungsprotokolls hat eine Abweichung gefunden:")
               : QStringLiteral("Die Prüfung des Änderungsprotokolls hat %1 Abweichungen gefunden:").arg(findings.size());
}

QString Report::text() const {
    QStringList lines{summary()};
    for (const Finding& f : findings)
        lines << f.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace JournalChain
