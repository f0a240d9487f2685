/*
 * Turns stored values into one fixed byte form and hashes it for the journal's chain. appendValue
 * writes each engine value as a one-byte tag ('I', 'F', 'S', 'B' or 'N'), followed by either a
 * little-endian 8-byte integer or a length and raw bytes. rowDigest and rowKey build on this for a
 * row's digest and key, and contentHash builds on it for an entry's content; link joins each
 * entry's hash to the one before. Pruefsummen blobs written by DigestWriter are parsed back into a
 * RecordedRows map through applyDigests, and Anker blobs are fixed-size records written by
 * anchorBytes and read by readAnchors. The catalogue helpers (shapeOf, coveredTables, hasColumn,
 * beginning) tell callers which tables, columns and starting digests the chain covers.
 */
#include "journalencoding.h"

#include "booktables.h"
#include "rawstatement.h"

#include <algorithm>
#include <cstring>
#include <sodium.h>

namespace JournalEncoding {

// ---- the one encoding of a stored value, for the digests of rows and entries and for keys ----

void putInt(std::string& out, qint64 v) {
    // Always 8 bytes, least significant first, whatever the host order: 258 becomes 02 01 00 00 00
    // 00 00 00, and -1 becomes eight 0xff bytes.
    for (int i = 0; i < 8; ++i)
        out.push_back(char((quint64(v) >> (8 * i)) & 0xff));
}

namespace {

// The inverse of putInt. The caller must make sure 8 bytes can be read at p; decodeKey and
// readDigests check the remaining size before each call.
qint64 getInt(const char* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
    return qint64(v);
}

// The length prefix keeps neighbouring values apart, so "ab" followed by "c" encodes differently
// from "a" followed by "bc".
void putBytes(std::string& out, char tag, const void* data, int size) {
    out.push_back(tag);
    putInt(out, size);
    out.append(static_cast<const char*>(data), size_t(size));
}

} // namespace

// A null pointer (a column a changeset leaves out) encodes the same as a stored NULL, as the
// single byte 'N'.
void appendValue(std::string& out, sqlite3_value* v) {
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        out.push_back('I');
        putInt(out, sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        qint64 bits = 0;
        // The double's bit pattern is stored rather than its text, so the value round-trips
        // exactly, and 0.0 and -0.0 give different bytes.
        std::memcpy(&bits, &d, 8);
        out.push_back('F');
        putInt(out, bits);
        break;
    }
    case SQLITE_TEXT:
        // The byte count is taken after sqlite3_value_text, so it counts the UTF-8 form just
        // produced.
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
        // A tag without 8 bytes after it, or an unknown tag, yields one invalid QVariant and
        // parsing goes on with the next byte, so any byte string gives some list.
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
            // Blobs are turned into text as well, since these values only name the row.
            out << QVariant(QString::fromUtf8(key.data() + i, int(n)));
            i += size_t(n);
        } else {
            out << QVariant();
        }
    }
    return out;
}

namespace {

// A row digest is the first 8 bytes of a 16-byte BLAKE2b hash from libsodium, read in host byte
// order. The one hash in 2^64 that comes out as 0 is folded into 1, so it cannot be mistaken for
// the deleted mark.
quint64 digestOf(const std::string& bytes) {
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    quint64 d = 0;
    std::memcpy(&d, out, 8);
    return d == 0 ? 1 : d; // 0 marks a deleted row
}

// The full 32-byte hash, used for entry content and chain links, where digestOf keeps only 8 bytes
// per row.
Hash hashOf(const std::string& bytes) {
    Hash h;
    crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       nullptr, 0);
    return h;
}

} // namespace

// Hashes the 64 bytes of previous followed by content. Any change to an earlier entry's content
// therefore changes every link after it.
Hash link(const Hash& previous, const Hash& content) {
    std::string both(reinterpret_cast<const char*>(previous.data()), previous.size());
    both.append(reinterpret_cast<const char*>(content.data()), content.size());
    return hashOf(both);
}

// A NULL column (null data) falls in the same case as a wrong length and gives the all-zero hash,
// never a partial copy.
Hash hashFrom(const void* data, int size) {
    Hash h{};
    if (data && size == kHashBytes)
        std::memcpy(h.data(), data, kHashBytes);
    return h;
}

QByteArray bytes(const Hash& h) {
    return QByteArray(reinterpret_cast<const char*>(h.data()), int(h.size()));
}

// pk pairs each key column's position within the key (1, 2, ...) with its index in columns, and
// sorting by position gives key order, which can differ from column order. Example: columns A, B,
// C with pk 0, 2, 1 give the pairs (2,1) and (1,2), so key becomes [2, 1].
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
    // A missing table (no columns) or a table without a declared primary key gives nullopt, so
    // such tables never get digests.
    if (s.columns.empty() || pk.empty())
        return std::nullopt;
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        s.key.push_back(p.second);
    return s;
}

// Doubles every double quote and wraps the name in quotes: a"b becomes "a""b".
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
    // The table name and a NUL come first, so equal values in two tables give different digests.
    // assign clears the buffer, so the caller may pass the same buffer for every row.
    buffer.assign(table);
    buffer.push_back('\0');
    for (int c = 0; c < columns; ++c)
        appendValue(buffer, sqlite3_column_value(st, first + c));
    return digestOf(buffer);
}

// Appends the key values in key order with no table name, so a key is unique only within its
// table; decodeKey reads it back.
std::string rowKey(const TableShape& shape, sqlite3_stmt* st, int first) {
    std::string key;
    for (int c : shape.key)
        appendValue(key, sqlite3_column_value(st, first + c));
    return key;
}

// The tables the digests cover: those of the registry present in the book.
std::vector<TableShape> coveredTables(sqlite3* db, const QStringList& only) {
    std::vector<TableShape> out;
    // Walks the registry, not the book: a table the book has but the registry lacks is never
    // covered, and the result follows BookTables::all() order.
    for (const BookTable& t : BookTables::all()) {
        if (!only.isEmpty() && !only.contains(t.name, Qt::CaseInsensitive))
            continue;
        // The lookup ignores case, and the name as stored in sqlite_master is used for the shape,
        // so the digests carry the book's own spelling.
        RawStatement exists(db, "select name from sqlite_master where type = 'table' and name = ? collate nocase");
        exists.bind(1, t.name.toUtf8());
        if (!exists.step())
            continue;
        if (auto s = shapeOf(db, exists.text(0).toStdString(), "main"))
            out.push_back(std::move(*s));
    }
    return out;
}

namespace {

// Calls visit(table, key, digest) for every row of stored Pruefsummen; false when damaged.
template <typename Visit>
bool readDigests(const char* p, size_t size, Visit visit) {
    std::string table;
    size_t i = 0;
    // Reads an 8-byte count, then checks that it is not negative and fits in the bytes left; any
    // failure makes the whole read return false.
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
        // 'T' sets the table for the rows that follow; a row before any 'T' gets an empty table
        // name.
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
        // Only 'R' carries an 8-byte digest; a 'D' row keeps digest 0, the deleted mark.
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

} // namespace

// Each anchor takes 48 bytes: from and to as 8-byte integers, then the 32-byte hash, with no count
// or separator between anchors.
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
    // Reads whole 48-byte records only and ignores a shorter tail. Anchors are appended to into,
    // not put in its place.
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

namespace {

// Must equal the number of names in kEntryContent (11), since contentHash reads exactly this many
// columns.
constexpr int kEntryColumns = 11;

} // namespace

// The digest of an entry's content from a statement whose columns `first`.. are kEntryContent.
Hash contentHash(sqlite3_stmt* st, int first, std::string& buffer) {
    // The tagged values alone form the hashed bytes. Pruefsummen and Anker are among them, so
    // changing either changes the entry's hash.
    buffer.clear();
    for (int c = 0; c < kEntryColumns; ++c)
        appendValue(buffer, sqlite3_column_value(st, first + c));
    return hashOf(buffer);
}

// A NULL column gives an empty string, the same as an empty blob.
std::string columnBytes(sqlite3_stmt* st, int c) {
    const void* p = sqlite3_column_blob(st, c);
    return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(st, c))) : std::string();
}

// A later entry overwrites an earlier one for the same table and key, so applying entries oldest
// first leaves each row's last record. readDigests' result is dropped, so rows read before any
// damaged bytes are still applied.
void applyDigests(RecordedRows& rows, const std::string& stored, qint64 entry, const QStringList& only) {
    readDigests(stored.data(), stored.size(), [&](const std::string& table, std::string key, quint64 digest) {
        if (!only.isEmpty() && !only.contains(QString::fromStdString(table), Qt::CaseInsensitive))
            return;
        rows[table][std::move(key)] = Recorded{digest, entry};
    });
}

// A missing table gives a count of 0, so the answer is false; schema is the attached name, or
// "main" for the book itself.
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
    // prefix is empty or "schema."; a book without Protokoll_Anfang, or without its row Nr 1,
    // gives an empty string.
    RawStatement has(db, QByteArray("select count(*) from " + prefix +
                                    "sqlite_master where name = 'Protokoll_Anfang'")
                             .constData());
    if (!has.step() || has.integer(0) == 0)
        return std::string();
    RawStatement st(db, QByteArray("select Pruefsummen from " + prefix + "Protokoll_Anfang where Nr = 1").constData());
    return st.step() ? columnBytes(st.get(), 0) : std::string();
}

// An empty beginning starts the chain at the all-zero hash; any other beginning starts it at the
// hash of its bytes.
Hash chainStart(const std::string& beginning) {
    return beginning.empty() ? Hash{} : hashOf(beginning);
}

QVariant variantOf(sqlite3_value* v) {
    if (!v)
        return QVariant();
    switch (sqlite3_value_type(v)) {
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
        return QVariant(QMetaType::fromType<QString>()); // a stored NULL: valid, but null
    }
}

} // namespace JournalEncoding
