#pragma once

#include "book.h"
#include "operation.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// One operation in the change journal of a book.
struct JournalEntry {
    qint64 id = 0;
    QDateTime time;
    QString name;    // as journalled: "Buchung gelöscht", "Rückgängig: Buchung gelöscht"
    QString subject; // the operation it is about: for an undo or redo the name of the original
    OperationKind kind = OperationKind::Other;
    QString instance;    // id of the program instance that wrote it
    QString user;        // "user@host" of that instance
    qint64 undoneBy = 0; // the entry that took this one back
    qint64 undoes = 0;   // for an undo: the entry it took back
    qint64 redoes = 0;   // for a redo: the undo it took back
    qint64 redoneBy = 0; // for an undo: the redo that took it back
    int rowCount = 0;    // rows inserted, changed or deleted (for a purge: entries removed)
};

// One row an operation changed, its columns named as stored. A changed row gives the key
// columns and the changed columns only.
struct JournalRow {
    enum Change { Inserted, Changed, Deleted };
    QString table;
    QString key; // the primary key's value(s), "17" or "3/5"
    Change change = Changed;
    QList<QPair<QString, QVariant>> before, after;
};

struct JournalFilter {
    QDate from, to; // inclusive; null: open
    std::optional<OperationKind> kind;
    qint64 bookingNr = 0; // only the entries that changed this booking
};

struct UndoOutcome {
    bool done = false;
    QString name;      // the operation taken back or done again
    QString refusal;   // why not, in German
    QString otherBook; // the other book it changed too (a transfer's other side), when done
};

// The change journal of a book: what every operation changed, and taking operations back.
// Undo and redo follow the operations of this program instance (Book::programInstance) in
// reverse order, also after a restart; a change made since by anyone to the same rows refuses.
class Journal {
public:
    // Entries oldest first.
    static QList<JournalEntry> entries(Book& book, const JournalFilter& filter = {});
    static std::optional<JournalEntry> entry(Book& book, qint64 id);
    static QList<JournalRow> rows(Book& book, qint64 entryId);
    // What "Rückgängig: <Name>" would take back (its subject), and what "Wiederholen: <Name>"
    // would do again.
    static std::optional<JournalEntry> nextUndo(Book& book);
    static std::optional<JournalEntry> nextRedo(Book& book);
    static UndoOutcome undo(Book& book);
    static UndoOutcome redo(Book& book);
    // Takes back this entry (the newest of this instance that is not taken back yet, or any
    // entry when the rows it changed were not touched since).
    static UndoOutcome undoEntry(Book& book, qint64 entryId);
    // "Protokoll bereinigen bis <Datum>": removes the entries up to and including that day;
    // journalled itself. Returns the number of entries removed. The entries of a closed
    // period younger than ten years stay (the closings themselves and whatever touched a
    // booking dated up to the last closing).
    static int purgeUntil(Book& book, const QDate& until);
    // The entries purgeUntil would remove.
    static QList<qint64> purgeable(Book& book, const QDate& until);

    // The journal's tables, created by the schema.
    static void createTables(Book& book);
    // Brings the entries of the earlier, larger shape into the current one (same numbers, the
    // bookings they touched unchanged); leaveOut drops an entry by its changeset.
    static void compactTables(Book& book, const std::function<bool(const QByteArray&)>& leaveOut);
    // Bytes the journal takes in the book file (for the benchmarks and the window's status).
    static qint64 storedBytes(Book& book);
};
