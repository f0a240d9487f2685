#pragma once

#include "book.h"
#include "journalrowreader.h"
#include "operation.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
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
    // Whether its changes stand: not taken back, or taken back and done again (the undo that
    // took it back was itself taken back by its redo, and so on).
    bool inEffect = true;
};

struct JournalFilter {
    QDate from, to; // inclusive; null: open
    std::optional<OperationKind> kind;
    qint64 bookingNr = 0; // only the entries that changed this booking
};

struct UndoOutcome {
    bool done = false;
    qint64 entry = 0;  // the entry taken back (for a redo: the undo done again)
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
    // Up to limit entries newest first, older than `before` (0: from the newest), for a list
    // that reads on as it is scrolled.
    static QList<JournalEntry> newestEntries(Book& book, const JournalFilter& filter, qint64 before,
                                             int limit);
    // How many entries the filter lets through.
    static qint64 count(Book& book, const JournalFilter& filter = {});
    static std::optional<JournalEntry> entry(Book& book, qint64 id);
    static QList<JournalRow> rows(Book& book, qint64 entryId);
    // What "Rückgängig: <Name>" would take back (its subject), and what "Wiederholen: <Name>"
    // would do again.
    static std::optional<JournalEntry> nextUndo(Book& book);
    static std::optional<JournalEntry> nextRedo(Book& book);
    // Why "Rückgängig" of this entry (redo: "Wiederholen" of this undo) would be refused as far as
    // this book's journal tells, in German; empty when nothing stands in the way. The menu offers
    // no step it would refuse.
    static QString refusal(Book& book, const JournalEntry& entry, bool redo);
    static UndoOutcome undo(Book& book);
    static UndoOutcome redo(Book& book);
    // Takes back this entry (the newest of this instance that is not taken back yet, or any
    // entry when the rows it changed were not touched since).
    static UndoOutcome undoEntry(Book& book, qint64 entryId);
};
