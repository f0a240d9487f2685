#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalstore.h"

#include "engineerror.h"
#include "rawstatement.h"

#include <sqlite3.h>

namespace JournalStore {

namespace {

QVariant fromValue(sqlite3_value* v) {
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

void bindText(RawStatement& st, int i, const QString& text) {
    st.bind(i, text.toUtf8());
}

void bindOptional(RawStatement& st, int i, qint64 v) {
    if (v > 0)
        st.bind(i, v);
    else
        sqlite3_bind_null(st.get(), i);
}

[[noreturn]] void damaged(int rc) {
    throw DbError(QStringLiteral("Ein Eintrag des Änderungsprotokolls ist beschädigt: %1")
                      .arg(EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
}

} // namespace

void forEachRow(const QByteArray& changes, const std::function<bool(const ChangedRow&)>& visit) {
    if (changes.isEmpty())
        return;
    sqlite3_changeset_iter* it = nullptr;
    int rc = sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData()));
    if (rc != SQLITE_OK)
        damaged(rc);
    bool go = true;
    while (go && (rc = sqlite3changeset_next(it)) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        sqlite3changeset_op(it, &table, &columns, &op, &indirect);
        unsigned char* pk = nullptr;
        int pkColumns = 0;
        sqlite3changeset_pk(it, &pk, &pkColumns);
        ChangedRow row;
        row.table = QString::fromUtf8(table);
        row.op = op;
        for (int c = 0; c < columns; ++c) {
            sqlite3_value* before = nullptr;
            sqlite3_value* after = nullptr;
            if (op != SQLITE_INSERT)
                sqlite3changeset_old(it, c, &before);
            if (op != SQLITE_DELETE)
                sqlite3changeset_new(it, c, &after);
            row.before << fromValue(before);
            row.after << fromValue(after);
            if (pk[c])
                row.key << (op == SQLITE_INSERT ? row.after.last() : row.before.last());
        }
        go = visit(row);
    }
    const int end = sqlite3changeset_finalize(it);
    if (go && rc != SQLITE_DONE)
        damaged(rc);
    if (end != SQLITE_OK && go)
        damaged(end);
}

QString keyText(const QList<QVariant>& key) {
    QStringList parts;
    for (const QVariant& v : key)
        parts << v.toString();
    return parts.join(QLatin1Char('/'));
}

qint64 write(Book& book, const Record& r, const QString& schema) {
    const QByteArray prefix = schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
    if (!schema.isEmpty()) {
        RawStatement has(
            book, QByteArray("select count(*) from " + prefix + "sqlite_master where name = 'Protokoll_TB'")
                      .constData());
        if (!has.step() || has.integer(0) == 0)
            return 0;
    }
    // Which bookings the entry touched, for a booking's own history.
    QList<qint64> bookings;
    int rows = 0;
    forEachRow(r.changes, [&](const ChangedRow& row) {
        ++rows;
        if (row.table.compare(QLatin1String("Zahlungen_TB"), Qt::CaseInsensitive) == 0 && !row.key.isEmpty())
            bookings << row.key.first().toLongLong();
        return true;
    });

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
    insert.bind(9, qint64(r.rowCount >= 0 ? r.rowCount : rows));
    if (r.changes.isEmpty())
        sqlite3_bind_null(insert.get(), 10);
    else
        sqlite3_bind_blob(insert.get(), 10, r.changes.constData(), int(r.changes.size()), SQLITE_TRANSIENT);
    insert.step();
    const qint64 id = sqlite3_last_insert_rowid(book.handle());

    if (!bookings.isEmpty()) {
        RawStatement touched(book,
                             "insert or ignore into Protokoll_Buchungen (Nr, ProtokollNr) values (?, ?)");
        for (qint64 nr : bookings) {
            touched.bind(1, nr);
            touched.bind(2, id);
            touched.step();
            touched.reset();
        }
    }
    return id;
}

} // namespace JournalStore
