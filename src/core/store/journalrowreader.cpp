// Turns an entry's stored changeset into JournalRow values, a batch at a time. The constructor
// fetches and unpacks the changes once into a RowIterator. Each call to next takes up to count
// more rows from it and names their columns from the table's current layout, cached per table.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalrowreader.h"

#include "journalstore.h"
#include "rawstatement.h"

#include <sqlite3.h>

using JournalStore::ChangedRow;

JournalRowReader::JournalRowReader(Book& book, qint64 entryId)
    : m_book(book),
      m_rows(std::make_unique<JournalStore::RowIterator>(JournalStore::changesOf(book, entryId))) {}

JournalRowReader::~JournalRowReader() = default;

bool JournalRowReader::atEnd() const {
    return m_rows->atEnd();
}

QList<JournalRow> JournalRowReader::next(int count) {
    // Names come from the book as it is now; a column past the current layout is named by
    // position, so index 2 becomes Spalte3.
    auto columnsOf = [&](const QString& table) -> const QStringList& {
        auto it = m_columns.find(table);
        if (it == m_columns.end()) {
            QStringList names;
            RawStatement info(m_book, "select name from pragma_table_info(?) order by cid");
            info.bind(1, table.toUtf8());
            while (info.step())
                names << info.text(0);
            it = m_columns.insert(table, names);
        }
        return *it;
    };
    QList<JournalRow> out;
    ChangedRow row;
    while (out.size() < count && m_rows->next(row)) {
        JournalRow r;
        r.table = row.table;
        r.key = JournalStore::keyText(row.key);
        r.change = row.op == SQLITE_INSERT   ? JournalRow::Inserted
                   : row.op == SQLITE_DELETE ? JournalRow::Deleted
                                             : JournalRow::Changed;
        const QStringList& names = columnsOf(row.table);
        // RowIterator gives before and after one entry per column, so one loop serves both; only
        // valid values are kept.
        for (int c = 0; c < row.before.size(); ++c) {
            const QString name = c < names.size() ? names.at(c) : QStringLiteral("Spalte%1").arg(c + 1);
            if (row.before.at(c).isValid())
                r.before << qMakePair(name, row.before.at(c));
            if (row.after.at(c).isValid())
                r.after << qMakePair(name, row.after.at(c));
        }
        out << r;
    }
    return out;
}
