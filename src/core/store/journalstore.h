#pragma once

#include "book.h"
#include "operation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The stored form of the change journal: the entries in Protokoll_TB with each operation's
// changeset (the engine's compact record of the rows before and after), and Protokoll_Buchungen,
// which bookings each entry touched.
namespace JournalStore {

struct Record {
    QDateTime time;
    QString name;
    QString subject;
    OperationKind kind = OperationKind::Other;
    ProgramInstance instance;
    qint64 undoes = 0;
    qint64 redoes = 0;
    QByteArray changes;
    int rowCount = -1; // -1: the rows in changes
};

// Writes one entry (inside the operation's transaction); returns its number. With a schema:
// into the journal of that attached book, when it has one (else nothing, 0).
qint64 write(Book& book, const Record& record, const QString& schema = QString());

// One row of a changeset as the journal reads it.
struct ChangedRow {
    QString table;
    int op = 0; // SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE
    QList<QVariant> key;
    QList<QVariant> before, after; // one per column; invalid where the changeset has no value
};
// Calls visit for every row of a changeset; false from visit stops. Throws DbError on a
// damaged changeset.
void forEachRow(const QByteArray& changes, const std::function<bool(const ChangedRow&)>& visit);

QString keyText(const QList<QVariant>& key);

} // namespace JournalStore
