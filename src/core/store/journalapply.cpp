// Taking a journal entry's changes back: into the book itself through the engine, or row by
// row into a book attached to it.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalapply.h"

#include "book.h"
#include "booktables.h"
#include "engineerror.h"
#include "journalstore.h"
#include "rawstatement.h"

#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace JournalApply {

// "Die Buchung Nr. 17", as the user knows the row.
QString describeRow(const QString& table, const QList<QVariant>& key) {
    return BookTables::rowInSentence(table, key);
}

namespace {

struct ApplyState {
    QString reason;
    QHash<QString, QList<bool>> viewColumns; // of every table of the changes
};

bool sameValue(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    const auto numeric = [](int t) { return t == SQLITE_INTEGER || t == SQLITE_FLOAT; };
    if (ta != tb) {
        if (numeric(ta) && numeric(tb))
            return sqlite3_value_double(a) == sqlite3_value_double(b);
        return false;
    }
    switch (ta) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) &&
               (n == 0 || memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(n)) == 0);
    }
    }
}

// Whether the row differs from what the change expects in what the book remembers of the views
// only (the period remembered since, a branch opened): that never stands in the way.
bool differsInViewStateOnly(const ApplyState& state, sqlite3_changeset_iter* it, const char* table,
                            int columns) {
    const QList<bool> view = state.viewColumns.value(QString::fromUtf8(table));
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* expected = nullptr;
        sqlite3_value* current = nullptr;
        sqlite3changeset_old(it, c, &expected);
        if (!expected || sqlite3changeset_conflict(it, c, &current) != SQLITE_OK || !current)
            continue;
        if (!view.value(c, false) && !sameValue(expected, current))
            return false;
    }
    return true;
}

QString conflictReason(int conflict, const QString& row) {
    switch (conflict) {
    case SQLITE_CHANGESET_DATA:
        return QStringLiteral("%1 wurde inzwischen anders geändert.").arg(row);
    case SQLITE_CHANGESET_NOTFOUND:
        return QStringLiteral("%1 ist nicht mehr vorhanden.").arg(row);
    case SQLITE_CHANGESET_CONFLICT:
        return QStringLiteral("%1 besteht bereits wieder.").arg(row);
    default:
        return QStringLiteral("%1 widerspricht einer Bedingung der Datenbank.").arg(row);
    }
}

int onConflict(void* context, int conflict, sqlite3_changeset_iter* it) {
    auto* state = static_cast<ApplyState*>(context);
    const char* table = nullptr;
    int columns = 0, op = 0, indirect = 0;
    sqlite3changeset_op(it, &table, &columns, &op, &indirect);
    if (conflict == SQLITE_CHANGESET_DATA && differsInViewStateOnly(*state, it, table, columns))
        return SQLITE_CHANGESET_REPLACE;
    unsigned char* pk = nullptr;
    int pkColumns = 0;
    sqlite3changeset_pk(it, &pk, &pkColumns);
    QList<QVariant> key;
    for (int c = 0; c < columns; ++c) {
        if (!pk[c])
            continue;
        sqlite3_value* v = nullptr;
        if (op == SQLITE_INSERT)
            sqlite3changeset_new(it, c, &v);
        else
            sqlite3changeset_old(it, c, &v);
        key << (v ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))))
                  : QVariant());
    }
    state->reason = conflictReason(conflict, describeRow(QString::fromUtf8(table), key));
    return SQLITE_CHANGESET_ABORT;
}

// Whether every table of `changes` still has the columns and the key it had then. The engine
// would pass over a table that lost a column without a word; one that gained columns at its end
// (an upgrade step adding them) takes the change with their default values.
QString changedShape(Book& book, const QByteArray& changes, const QString& schema = QStringLiteral("main")) {
    sqlite3_changeset_iter* it = nullptr;
    int rc = sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData()));
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Ein Eintrag des Änderungsprotokolls ist beschädigt: %1")
                          .arg(EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    QSet<QString> seen;
    QString reason;
    while (reason.isEmpty() && sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &table, &columns, &op, &indirect);
        const QString name = QString::fromUtf8(table);
        if (seen.contains(name))
            continue;
        seen.insert(name);
        unsigned char* pk = nullptr;
        int pkColumns = 0;
        sqlite3changeset_pk(it, &pk, &pkColumns);
        RawStatement info(book, "select pk from pragma_table_info(?, ?) order by cid");
        info.bind(1, name.toUtf8());
        info.bind(2, schema.toUtf8());
        int c = 0;
        bool sameKey = true;
        for (; info.step(); ++c)
            sameKey =
                sameKey && (c >= columns ? info.integer(0) == 0 : (info.integer(0) > 0) == (pk[c] != 0));
        if (c < columns || !sameKey)
            reason =
                QStringLiteral("Die Tabelle \"%1\" der Datenbank hat seit dieser Änderung eine andere Form "
                               "(Datenbankupdate).")
                    .arg(name);
    }
    sqlite3changeset_finalize(it);
    return reason;
}

// The view-state columns of every table of `changes`.
QHash<QString, QList<bool>> viewColumnsOf(Book& book, const QByteArray& changes, const QString& schema) {
    QHash<QString, QList<bool>> out;
    JournalStore::forEachTable(changes, [&](const QString& table) {
        if (!out.contains(table))
            out.insert(table, JournalStore::viewStateColumns(book, table, schema));
    });
    return out;
}

// The changeset that takes `changes` back.
QByteArray inverted(const QByteArray& changes) {
    int size = 0;
    void* inverse = nullptr;
    const int rc = sqlite3changeset_invert(int(changes.size()), changes.constData(), &size, &inverse);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Ein Eintrag des Änderungsprotokolls ist beschädigt: %1")
                          .arg(EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    QByteArray out(static_cast<const char*>(inverse), size);
    sqlite3_free(inverse);
    return out;
}

// One changed row of a changeset, as the terms of the statements that check and write it.
struct RowTerms {
    int op = 0;
    QByteArrayList keyTerms, oldTerms, setTerms;
    QList<sqlite3_value*> keyValues, oldValues, newValues;
    QList<QVariant> key;
};

// Writes rows of a changeset into an attached book, with the engine's checks: a row to remove
// or change must still hold the values it had, a row to restore must not exist again.
class AttachedRowWriter {
public:
    AttachedRowWriter(Book& book, const QString& schema, QHash<QString, QList<bool>> viewColumns)
        : m_book(book), m_schema(schema), m_viewColumns(std::move(viewColumns)) {}

    // The reason when the row is not as expected; empty when it was written.
    QString write(sqlite3_changeset_iter* it) {
        const char* tableName = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &tableName, &columns, &op, &indirect);
        const QString table = QString::fromUtf8(tableName);
        const QList<QByteArray>& names = columnNames(table);
        const RowTerms row = termsOf(it, names, m_viewColumns.value(table), columns, op);
        const QByteArray target =
            m_schema.toUtf8() + '.' + '"' + QByteArray(tableName).replace('"', "\"\"") + '"';
        const QString described = describeRow(table, row.key);
        const bool exists = count(target, row.keyTerms, row.keyValues) > 0;
        if (op == SQLITE_INSERT) {
            if (exists)
                return conflictReason(SQLITE_CHANGESET_CONFLICT, described);
            QByteArrayList marks;
            for (int c = 0; c < columns; ++c)
                marks << "?";
            run("insert into " + target + " (" + names.mid(0, columns).join(", ") + ") values (" +
                    marks.join(", ") + ")",
                {row.newValues});
            return QString();
        }
        if (!exists)
            return conflictReason(SQLITE_CHANGESET_NOTFOUND, described);
        if (!row.oldTerms.isEmpty() &&
            count(target, row.keyTerms + row.oldTerms, row.keyValues + row.oldValues) == 0)
            return conflictReason(SQLITE_CHANGESET_DATA, described);
        if (op == SQLITE_DELETE)
            run("delete from " + target + " where " + row.keyTerms.join(" and "), {row.keyValues});
        else if (!row.setTerms.isEmpty())
            run("update " + target + " set " + row.setTerms.join(", ") + " where " +
                    row.keyTerms.join(" and "),
                {row.newValues, row.keyValues});
        return QString();
    }

private:
    const QList<QByteArray>& columnNames(const QString& table) {
        auto names = m_columnNames.find(table);
        if (names == m_columnNames.end()) {
            QList<QByteArray> list;
            RawStatement info(m_book, "select name from pragma_table_info(?, ?) order by cid");
            info.bind(1, table.toUtf8());
            info.bind(2, m_schema.toUtf8());
            while (info.step())
                list << '"' + info.text(0).toUtf8().replace('"', "\"\"") + '"';
            names = m_columnNames.insert(table, list);
        }
        return *names;
    }

    // The key and, for a row that must still be as it was, its recorded values.
    static RowTerms termsOf(sqlite3_changeset_iter* it, const QList<QByteArray>& names,
                            const QList<bool>& view, int columns, int op) {
        unsigned char* pk = nullptr;
        int pkColumns = 0;
        sqlite3changeset_pk(it, &pk, &pkColumns);
        RowTerms row;
        row.op = op;
        for (int c = 0; c < columns; ++c) {
            sqlite3_value* before = nullptr;
            sqlite3_value* after = nullptr;
            if (op != SQLITE_INSERT)
                sqlite3changeset_old(it, c, &before);
            if (op != SQLITE_DELETE)
                sqlite3changeset_new(it, c, &after);
            const QByteArray& column = names.at(c);
            if (pk[c]) {
                sqlite3_value* k = op == SQLITE_INSERT ? after : before;
                row.keyTerms << column + " IS ?";
                row.keyValues << k;
                row.key << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(k))));
            } else {
                // What the book remembers of the views never stands in the way.
                if (before && !view.value(c, false)) {
                    row.oldTerms << column + " IS ?";
                    row.oldValues << before;
                }
                if (after && op == SQLITE_UPDATE) {
                    row.setTerms << column + " = ?";
                    row.newValues << after;
                }
            }
            if (op == SQLITE_INSERT)
                row.newValues << after;
        }
        return row;
    }

    qint64 count(const QByteArray& target, const QByteArrayList& terms, const QList<sqlite3_value*>& values) {
        RawStatement st(m_book,
                        ("select count(*) from " + target + " where " + terms.join(" and ")).constData());
        bind(st, {values});
        st.step();
        return st.integer(0);
    }

    void run(const QByteArray& sql, const QList<QList<sqlite3_value*>>& values) {
        RawStatement st(m_book, sql.constData());
        bind(st, values);
        st.step();
    }

    static void bind(RawStatement& st, const QList<QList<sqlite3_value*>>& groups) {
        int i = 1;
        for (const QList<sqlite3_value*>& values : groups)
            for (sqlite3_value* v : values)
                sqlite3_bind_value(st.get(), i++, v);
    }

    Book& m_book;
    const QString m_schema;
    const QHash<QString, QList<bool>> m_viewColumns;
    QHash<QString, QList<QByteArray>> m_columnNames;
};

} // namespace

namespace {

// Why writing the changes back failed. A write the disk refuses makes the engine end the whole
// transaction; its own savepoint is then gone and it reports only that ("no such savepoint"):
// the cause is told instead, the engine's text is no help to anyone.
QString applyError(Book& book, int rc) {
    if (!sqlite3_get_autocommit(book.handle()))
        return EngineError::german(rc, QString::fromUtf8(sqlite3_errmsg(book.handle())));
    const int system = sqlite3_system_errno(book.handle());
    const bool full = system == 0 || system == ENOSPC || system == EFBIG || system == EDQUOT;
    return EngineError::german(full ? SQLITE_FULL : SQLITE_IOERR, QString());
}

} // namespace

// Writes the inverse of `changes` into the book; the reason when a row is not as expected.
QString applyInverse(Book& book, const QByteArray& changes) {
    if (const QString reason = changedShape(book, changes); !reason.isEmpty())
        return reason;
    const QByteArray inverse = inverted(changes);
    ApplyState state;
    state.viewColumns = viewColumnsOf(book, changes, QStringLiteral("main"));
    const int rc =
        sqlite3changeset_apply(book.handle(), int(inverse.size()), const_cast<char*>(inverse.constData()),
                               nullptr, &onConflict, &state);
    if (!state.reason.isEmpty())
        return state.reason;
    if (rc != SQLITE_OK)
        throw DbError(applyError(book, rc));
    return QString();
}

// The engine applies a changeset to "main" only: the inverse for an attached book is written
// row by row.
QString applyInverseAttached(Book& book, const QString& schema, const QByteArray& changes) {
    if (const QString reason = changedShape(book, changes, schema); !reason.isEmpty())
        return reason;
    const QByteArray inverse = inverted(changes);
    sqlite3_changeset_iter* it = nullptr;
    const int rc = sqlite3changeset_start(&it, int(inverse.size()), const_cast<char*>(inverse.constData()));
    if (rc != SQLITE_OK)
        throw DbError(EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc))));
    AttachedRowWriter writer(book, schema, viewColumnsOf(book, changes, schema));
    QString reason;
    try {
        while (reason.isEmpty() && sqlite3changeset_next(it) == SQLITE_ROW)
            reason = writer.write(it);
    } catch (...) {
        sqlite3changeset_finalize(it);
        throw;
    }
    sqlite3changeset_finalize(it);
    return reason;
}

} // namespace JournalApply
