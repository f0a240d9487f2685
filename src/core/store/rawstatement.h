#pragma once

#include "store/book.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// Direct statements on an engine connection, for the readers that run the same small
// statement thousands of times or on a connection of their own (the bookings copy in
// memory, the statement import). Everything else goes through Query.

// Throws the connection's last error as a DbError in German.
[[noreturn]] void throwEngineError(sqlite3* db);

// One prepared statement; errors throw DbError.
class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql);
    // On the book's connection; throws when no book is open.
    RawStatement(Book& book, const char* sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return m_st; }
    void bind(int i, qint64 v);
    void bind(int i, const QByteArray& utf8);
    // A number as a number, anything else as its text; an error throws.
    void bind(int i, const QVariant& value);
    // Next row: true; done: false; an error throws.
    bool step();
    // Ready for the next bindings.
    void reset();

    qint64 integer(int c) const;
    double real(int c) const;
    bool isNull(int c) const;
    QString text(int c) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// Reads in one read transaction when none is open, so that a series of lookups sees one
// state of the book without locking out writers the way a write transaction would.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db);
    explicit ReadTransaction(Book& book) : ReadTransaction(book.handle()) {}
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
    bool m_own = false;
};
