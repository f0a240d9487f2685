#include "rawstatement.h"

#include "store/engineerror.h"

#include <sqlite3.h>

void throwEngineError(sqlite3* db) {
    throw DbError(EngineError::german(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
}

namespace {
sqlite3* openHandle(Book& book) {
    if (!book.handle())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    return book.handle();
}
} // namespace

RawStatement::RawStatement(sqlite3* db, const char* sql) : m_db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
        throwEngineError(db);
}

RawStatement::RawStatement(Book& book, const char* sql) : RawStatement(openHandle(book), sql) {}

RawStatement::~RawStatement() {
    sqlite3_finalize(m_st);
}

void RawStatement::bind(int i, qint64 v) {
    sqlite3_bind_int64(m_st, i, v);
}

void RawStatement::bind(int i, const QByteArray& utf8) {
    sqlite3_bind_text(m_st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void RawStatement::bind(int i, const QVariant& v) {
    int rc = SQLITE_OK;
    if (v.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(m_st, i, v.toDouble());
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(m_st, i, v.toLongLong());
    } else {
        const QByteArray t = v.toString().toUtf8();
        rc = sqlite3_bind_text(m_st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throwEngineError(m_db);
}

bool RawStatement::step() {
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throwEngineError(m_db);
    return false;
}

void RawStatement::reset() {
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
}

qint64 RawStatement::integer(int c) const {
    return sqlite3_column_int64(m_st, c);
}

double RawStatement::real(int c) const {
    return sqlite3_column_double(m_st, c);
}

bool RawStatement::isNull(int c) const {
    return sqlite3_column_type(m_st, c) == SQLITE_NULL;
}

QString RawStatement::text(int c) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_st, c)),
                             sqlite3_column_bytes(m_st, c));
}

ReadTransaction::ReadTransaction(sqlite3* db) : m_db(db) {
    if (m_db && sqlite3_get_autocommit(m_db)) {
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwEngineError(m_db);
        m_own = true;
    }
}

ReadTransaction::~ReadTransaction() {
    if (m_own)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}
