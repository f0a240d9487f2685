#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Book;
namespace JournalStore {
class RowIterator;
}

// One row an operation changed, its columns named as stored. A changed row gives the key
// columns and the changed columns only.
struct JournalRow {
    enum Change { Inserted, Changed, Deleted };
    QString table;
    QString key; // the primary key's value(s), "17" or "3/5"
    Change change = Changed;
    QList<QPair<QString, QVariant>> before, after;
};

// The rows of one entry a few at a time, so that an entry of ten thousand rows is read as far
// as it is looked at.
class JournalRowReader {
public:
    // Throws DbError when the entry's changes are damaged.
    JournalRowReader(Book& book, qint64 entryId);
    ~JournalRowReader();
    JournalRowReader(const JournalRowReader&) = delete;
    JournalRowReader& operator=(const JournalRowReader&) = delete;
    // Up to count rows more; throws DbError.
    QList<JournalRow> next(int count);
    bool atEnd() const;

private:
    Book& m_book;
    std::unique_ptr<JournalStore::RowIterator> m_rows;
    QHash<QString, QStringList> m_columns;
};
