#pragma once

#include "book.h"
#include "operation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

struct sqlite3_changeset_iter;

// The stored form of the change journal: the entries in Protokoll_TB with each operation's
// changeset (the engine's record of the rows before and after, deflated), Protokoll_Instanzen,
// the program instances that wrote them (an entry keeps only the instance's number), and
// Protokoll_Buchungen, which bookings each entry touched. Times are seconds since 1970 (UTC).
namespace JournalStore {

struct Record {
    qint64 id = 0; // 0: the next number
    QDateTime time;
    QString name;
    QString subject;
    OperationKind kind = OperationKind::Other;
    ProgramInstance instance;
    qint64 undoes = 0;
    qint64 redoes = 0;
    QByteArray changes; // as the engine wrote it
    int rowCount = -1;  // -1: the rows in changes
    // For the chain (JournalChain), where the journal carries it: the digests of the rows left
    // behind (empty: worked out from changes), a purge's anchors and the Kette it follows.
    QByteArray rowDigests;
    QByteArray anchors;
    QByteArray chainFrom;
};

// Writes one entry (inside the operation's transaction); returns its number. With a schema:
// into the journal of that attached book, when it has one (else nothing, 0).
qint64 write(Book& book, const Record& record, const QString& schema = QString());

// The entries of one operation over two books (a transfer, its undo and redo) name each other in
// Protokoll_Gegenbuch: the other book's file and entry. Written only when the attached book has
// that table too (a book not opened since its last upgrade has not), else neither side is linked.
void link(Book& book, qint64 entry, const QString& schema, qint64 otherEntry);
struct Counterpart {
    QString path;
    qint64 entry = 0;
};
// The other side of an entry; with a schema: of an entry in that attached book.
std::optional<Counterpart> counterpart(Book& book, qint64 entry, const QString& schema = QString());
// The file of a schema on the book's connection ("main" or an attached one), absolute.
QString schemaFile(Book& book, const QString& schema);
// Creates Protokoll_Gegenbuch.
void createLinkTable(Book& book);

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

// The rows of a changeset one at a time, for a reader that takes a few and comes back.
class RowIterator {
public:
    explicit RowIterator(QByteArray changes); // throws DbError when damaged
    ~RowIterator();
    RowIterator(const RowIterator&) = delete;
    RowIterator& operator=(const RowIterator&) = delete;
    // The next row; false at the end. Throws DbError on a damaged changeset.
    bool next(ChangedRow& row);
    bool atEnd() const { return m_done; }

private:
    QByteArray m_changes;
    ::sqlite3_changeset_iter* m_it = nullptr;
    bool m_done = false;
};

// Calls visit for the table of every row of a changeset (a table once per run of its rows).
void forEachTable(const QByteArray& changes, const std::function<void(const QString&)>& visit);

QString keyText(const QList<QVariant>& key);

// Which columns of a table hold what the book remembers of the views, by their place in the
// rows of a changeset (schema: "main" or an attached book).
QList<bool> viewStateColumns(Book& book, const QString& table,
                             const QString& schema = QStringLiteral("main"));

// What a changeset means for the views: the notes of its tables (every note for a table the
// registry does not know), the bookings it touched (none named: every booking may have
// changed), and whether it changed nothing but what the book remembers of the views.
struct Summary {
    BookChanges notes;
    QList<qint64> bookings;
    bool onlyViewState = true;
};
Summary summarize(Book& book, const QByteArray& changes);
// Summary::onlyViewState alone, which stops at the first row that tells.
bool onlyViewState(Book& book, const QByteArray& changes);

// The stored form of a changeset and back. A stored changeset starting with the engine's own
// table mark is kept as it is (so are the entries written before they were deflated).
QByteArray pack(const QByteArray& changes);
QByteArray unpack(const QByteArray& stored); // throws DbError when damaged
// The changeset of an entry as the engine wrote it, unpacked; empty when it has none. schema:
// the attached book whose journal holds the entry (empty: the book itself). Throws DbError
// when damaged.
QByteArray changesOf(Book& book, qint64 entry, const QString& schema = QString());

// The number of a program instance in Protokoll_Instanzen; 0 when it has written nothing.
qint64 instanceNumber(Book& book, const ProgramInstance& instance);

// Times as stored.
qint64 storedTime(const QDateTime& time);
QDateTime timeFromStored(qint64 seconds);
// The first second of a day, for a period filter.
qint64 storedDayStart(const QDate& day);

} // namespace JournalStore
