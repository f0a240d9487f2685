#pragma once

#include "book.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct sqlite3_session;

// What kind of work an operation is; the change journal filters by it.
enum class OperationKind {
    Booking,
    Transfer,
    Import,
    Category,
    Company,
    Contract,
    FixedCost,
    Notes,
    Todo,
    Calendar,
    Register,
    Shop,
    Favourite,
    Settings,
    Budget,
    Closing, // a period closed: journalled, never undone
    View, // what the book remembers of the views (last period, open branches): journalled, never undone
    Undo,
    Redo,
    Journal,
    Other,
};

// The stored key of a kind ("Buchung", "Rückgängig", ...) and back; an unknown key reads as Other.
QString operationKindKey(OperationKind kind);
OperationKind operationKindFromKey(const QString& key);
// The kind's German name for lists and filters.
QString operationKindName(OperationKind kind);

// Every write of a book runs inside one named operation. It opens a transaction (an operation
// inside another joins the outer one, whose name counts), records the rows it inserts, changes
// and deletes, and commit() writes one entry of the change journal in the same transaction.
// Without commit() everything is rolled back. An operation that changed nothing leaves no entry.
// commit() also tells the views what changed, once, from the rows recorded (see BookTables);
// writers do not note their changes themselves. An operation that changed nothing but what the
// book remembers of the views is journalled as OperationKind::View, whatever kind it was opened
// with.
class Operation {
public:
    Operation(Book& book, QString name, OperationKind kind);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // For a name known only at the end ("12 Buchungen nach Auto / Versicherung verschoben").
    void setName(QString name);
    QString name() const { return m_name; }
    OperationKind kind() const { return m_kind; }
    // Commits; throws DbError when the journal entry or the commit fails (then nothing is written).
    void commit();
    // The journal entry written by commit() (0: nested, nothing changed, or not committed).
    qint64 entryId() const { return m_entryId; }

    // Set by the journal's undo and redo: which entry this operation takes back or does again.
    void setUndoes(qint64 entry) { m_undoes = entry; }
    void setRedoes(qint64 entry) { m_redoes = entry; }
    void setSubject(QString subject) { m_subject = std::move(subject); }
    // Also records what the operation writes into an attached book (schema: its name on this
    // connection) and journals it there under its own name, when that book has a journal. The
    // two entries name each other (Protokoll_Gegenbuch), so that taking back either side takes
    // back both. For an undo or redo in both books: the subject and the other book's entry it
    // takes back or does again.
    struct AttachedEntry {
        QString subject;
        qint64 undoes = 0;
        qint64 redoes = 0;
    };
    void recordAttached(const QString& schema, const QString& name, const AttachedEntry& entry);
    void recordAttached(const QString& schema, const QString& name) {
        recordAttached(schema, name, AttachedEntry());
    }
    // For an operation on the journal itself, which records no rows: the count it reports.
    void setRowCount(int rows) { m_rowCount = rows; }
    // For a purge of the journal: what keeps its chain checkable (JournalChain::beforePurge).
    void setChainRecord(QByteArray anchors, QByteArray rows, QByteArray chainFrom) {
        m_anchors = std::move(anchors);
        m_rowDigests = std::move(rows);
        m_chainFrom = std::move(chainFrom);
    }

private:
    Book& m_book;
    QString m_name;
    QString m_subject;
    OperationKind m_kind;
    Operation* m_outer = nullptr;
    sqlite3_session* m_session = nullptr;
    bool m_done = false;
    bool m_plain = false; // a transaction only, where nothing is journalled
    qint64 m_entryId = 0;
    qint64 m_undoes = 0;
    qint64 m_redoes = 0;
    int m_rowCount = -1;
    QByteArray m_anchors, m_rowDigests, m_chainFrom;
    struct Attached {
        QString schema;
        QString name;
        AttachedEntry entry;
        sqlite3_session* session = nullptr;
    };
    std::vector<Attached> m_attached;
};

// A write outside an operation is refused, in every build. The writes that are not journalled,
// all of them here: the upgrade chain of the schema, the creation of a new book, the Access
// take-over into a new book and the replacement of a main password still in the old scrambled
// form by its hash (no change by the user, and the journal must not keep the old form). Inside
// this scope no operation is needed; the journal's own tables are never refused either.
class UnjournalledWrites {
public:
    enum class Reason { SchemaUpgrade, BookCreation, AccessTakeover, PasswordForm };
    UnjournalledWrites(Book& book, Reason reason);
    ~UnjournalledWrites();
    UnjournalledWrites(const UnjournalledWrites&) = delete;
    UnjournalledWrites& operator=(const UnjournalledWrites&) = delete;

private:
    Book& m_book;
};
