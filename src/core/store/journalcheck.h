#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// The check of a book's change journal and rows against the chain the journal carries (see
// journalchain.h).
namespace JournalChain {

struct Finding {
    enum class Kind { EntryMissing, EntryChanged, EntryMoved, EntryAdded, RowChanged, RowAdded, RowDeleted };
    Kind kind;
    QString text;
};

struct Report {
    QList<Finding> findings;
    qint64 entries = 0;  // entries read
    qint64 rows = 0;     // rows of the book compared
    bool chained = true; // false: the book has no chain (not upgraded yet)
    bool cancelled = false;
    QString error; // could not be read
    bool clean() const { return chained && !cancelled && error.isEmpty() && findings.isEmpty(); }
    // The result in German, one finding a line.
    QString text() const;
    QString summary() const;
};

// Reads the book at path on connections of its own (two threads), never in a write transaction
// and in short reads, so the program goes on writing meanwhile; a write during the check makes
// it read again. progress(done, total) is called from the reading threads.
Report check(const QString& path, const std::function<void(qint64, qint64)>& progress = {},
             const std::atomic<bool>* cancel = nullptr);

} // namespace JournalChain
