#pragma once

// The stored forms the journal's chain is built on, shared by the code that writes the chain
// (journalchain.cpp), the code that checks it (journalcheck.cpp) and the journal's reader of
// changesets. Not for use outside the store: every byte here is part of books already written,
// so nothing of the encoding may change.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <array>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace JournalEncoding {

constexpr int kHashBytes = 32;
using Hash = std::array<unsigned char, kHashBytes>;

// ---- the one encoding of a stored value, for the digests of rows and entries and for keys ----

void putInt(std::string& out, qint64 v);
void appendValue(std::string& out, sqlite3_value* v);
// The values of an encoded key, for naming the row.
QList<QVariant> decodeKey(const std::string& key);

// A value of the engine as the program reads it: an integer as qint64, a real as double, text
// as QString, a blob as QByteArray, a stored NULL as a null QString; no value at all (nullptr,
// a column a changeset leaves out) as an invalid QVariant.
QVariant variantOf(sqlite3_value* v);

// The hash of an entry follows the one before it.
Hash link(const Hash& previous, const Hash& content);
// A stored Kette; all zero unless it has the length of one.
Hash hashFrom(const void* data, int size);
QByteArray bytes(const Hash& h);

// ---- a table as the digests read it ----

struct TableShape {
    std::string name;
    std::vector<int> key; // columns of the primary key, in key order
    std::vector<std::string> columns;
};

std::optional<TableShape> shapeOf(sqlite3* db, const std::string& table, const std::string& schema);
std::string sqlName(const std::string& name);
// The digest of the current row of a statement that selected every column (from `first` on).
quint64 rowDigest(const std::string& table, sqlite3_stmt* st, int first, int columns, std::string& buffer);
std::string rowKey(const TableShape& shape, sqlite3_stmt* st, int first);
// The tables the digests cover: those of the registry present in the book (only: of these).
std::vector<TableShape> coveredTables(sqlite3* db, const QStringList& only);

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

// What the journal last recorded of each row: table -> key -> digest (0: deleted), and which
// entry recorded it.
struct Recorded {
    quint64 digest = 0;
    qint64 entry = 0;
};
using RecordedRows = std::map<std::string, std::unordered_map<std::string, Recorded>>;

// Adds the rows of stored Pruefsummen (of the tables `only`; empty: all) as recorded by `entry`.
void applyDigests(RecordedRows& rows, const std::string& stored, qint64 entry, const QStringList& only);

// ---- Anker: per run of removed entries its first and last number and the last one's Kette ----

struct Anchor {
    qint64 from = 0, to = 0;
    Hash last{};
};

QByteArray anchorBytes(const std::vector<Anchor>& anchors);
void readAnchors(const char* p, size_t size, std::vector<Anchor>& into);

// ---- the entries ----

extern const char* const kEntryContent;

// The digest of an entry's content from a statement whose columns `first`.. are kEntryContent.
Hash contentHash(sqlite3_stmt* st, int first, std::string& buffer);
std::string columnBytes(sqlite3_stmt* st, int c);

bool hasColumn(sqlite3* db, const QByteArray& schema, const char* table, const char* column);
// The digests a new book began with (Protokoll_Anfang), "" for a book whose chain began with
// an entry; the first entry follows their hash.
std::string beginning(sqlite3* db, const QByteArray& prefix);
Hash chainStart(const std::string& beginning);

} // namespace JournalEncoding
