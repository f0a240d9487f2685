#pragma once

#include "book.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Tamper evidence for the change journal. Every entry of Protokoll_TB carries
//  - Pruefsummen: a digest of each row it left behind (or the mark that it deleted the row),
//  - Kette: a hash (BLAKE2b) over the previous entry's Kette and its own content, Pruefsummen
//    and Anker included,
//  - Anker (purge entries only): which entries the purge removed and the Kette of the last one
//    before each entry that stayed.
// Where the chain begins, the digest of every row already in the book is recorded: for a new
// book in Protokoll_Anfang, for a book upgraded to it in the upgrade's entry. The check
// (journalcheck.h) then tells an entry that was removed, changed or moved, and every row whose
// content differs from what the journal last recorded.
namespace JournalChain {

// Whether the journal of the book (prefix: "" or an attached book's "name.") carries the chain.
bool hasChain(Book& book, const QByteArray& prefix = QByteArray());

// The schema's part: the three columns and Protokoll_Anfang (where missing), and the Kette of
// every entry already written, oldest first.
void addColumns(Book& book);
void chainExisting(Book& book);
// A new book: the digests of every row it starts with, in Protokoll_Anfang, which the first
// entry follows (so a new book has no entry of its own for them). Called again before the first
// entry, it records the book as it is then.
void begin(Book& book);

// The digests of the rows of a changeset as the book holds them now (schema: "main" or an
// attached book), in the stored form of Pruefsummen.
QByteArray rowDigests(Book& book, const QByteArray& changes, const QString& schema);

// Seals the entry just written: its Kette over the previous entry's (or `chainFrom` where given).
void seal(Book& book, const QByteArray& prefix, qint64 entry, const QByteArray& chainFrom = QByteArray());

// Writes an entry of its own with the digests of every row (of `tables`; empty: of all tables)
// whose content differs from what the journal last recorded: after the writes that are not
// journalled (creation, upgrade, take-over, a password's stored form). Nothing when nothing differs
// and the chain has begun. Does nothing for a book without the chain.
void recordState(Book& book, const QString& name, const QStringList& tables = QStringList());

// What a purge of these entries must keep so the chain stays checkable: the Anker and the
// digests the removed entries were the last to record, and the Kette the purge entry follows.
struct PurgeRecord {
    QByteArray anchors;
    QByteArray rows;
    QByteArray chainFrom;
};
PurgeRecord beforePurge(Book& book, const QList<qint64>& removed);

} // namespace JournalChain
