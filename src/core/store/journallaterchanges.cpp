#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journallaterchanges.h"

#include "journalapply.h"
#include "journalstore.h"
#include "rawstatement.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>

using JournalStore::ChangedRow;

namespace {

// The statement over the journal of an attached book (prefix "schema.") or of the book itself.
QByteArray onSchema(QByteArray sql, const QByteArray& prefix) {
    return prefix.isEmpty() ? sql : sql.replace("Protokoll_", prefix + "Protokoll_");
}

QString rowKey(const QString& table, const QList<QVariant>& key) {
    return table.toLower() + QLatin1Char('\x1f') + JournalStore::keyText(key);
}

// The rows an entry changed and, for a row it changed in place, the columns: a later change of
// other columns of the same row does not stand in the way of taking it back. What the book
// remembers of the views never counts.
class TouchedRows {
public:
    TouchedRows(Book& book, const QString& schema) : m_book(book), m_schema(schema) {}

    void add(const ChangedRow& row) {
        const bool whole = row.op != SQLITE_UPDATE;
        const QSet<int> columns = whole ? QSet<int>() : changedColumns(row);
        if (!whole && columns.isEmpty())
            return;
        Touch& t = m_rows[rowKey(row.table, row.key)];
        t.whole = t.whole || whole;
        t.columns.unite(columns);
    }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Whether a later change of a row meets what was recorded of it here.
    bool meets(const ChangedRow& row) {
        const auto found = m_rows.constFind(rowKey(row.table, row.key));
        if (found == m_rows.constEnd())
            return false;
        if (found->whole || row.op != SQLITE_UPDATE)
            return true;
        return found->columns.intersects(changedColumns(row));
    }

private:
    struct Touch {
        bool whole = false;
        QSet<int> columns;
    };

    QSet<int> changedColumns(const ChangedRow& row) {
        auto view = m_view.find(row.table);
        if (view == m_view.end())
            view = m_view.insert(row.table, JournalStore::viewStateColumns(m_book, row.table, m_schema));
        QSet<int> out;
        for (int c = 0; c < row.after.size(); ++c)
            if (row.after.at(c).isValid() && !view->value(c, false))
                out.insert(c);
        return out;
    }

    Book& m_book;
    const QString m_schema;
    QHash<QString, Touch> m_rows;
    QHash<QString, QList<bool>> m_view;
};

// The entries after `after` whose changes stand today, oldest first. An entry taken back (by an
// undo, or an undo by its redo) does not count while what took it back stands; nor does an entry
// that takes back one after `after` (the two cancel out); nor what the book remembers of the views.
QList<qint64> standingAfter(Book& book, qint64 after, const QByteArray& prefix) {
    RawStatement later(book, onSchema("select ProtokollNr, coalesce(Rueckgaengig_Nr, Wiederholt_Nr, 0), Art, "
                                      "Aenderungen is not null from Protokoll_TB where ProtokollNr > ? "
                                      "order by ProtokollNr desc",
                                      prefix)
                                 .constData());
    later.bind(1, after);
    const QString view = operationKindKey(OperationKind::View);
    QSet<qint64> takenBack;
    QList<qint64> out;
    // Newest first: whatever takes an entry back comes after it.
    while (later.step()) {
        const qint64 id = later.integer(0);
        if (takenBack.contains(id))
            continue;
        const qint64 cancels = later.integer(1);
        if (cancels > 0)
            takenBack.insert(cancels);
        if (cancels > after || later.text(2) == view || later.integer(3) == 0)
            continue;
        out.prepend(id);
    }
    return out;
}

} // namespace

namespace JournalLaterChanges {

QString refusal(Book& book, qint64 after, const std::function<QByteArray()>& changes, const QString& schema) {
    const QByteArray prefix = schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
    const QList<qint64> standing = standingAfter(book, after, prefix);
    if (standing.isEmpty())
        return QString();
    TouchedRows mine(book, schema.isEmpty() ? QStringLiteral("main") : schema);
    JournalStore::forEachRow(changes(), [&](const ChangedRow& row) {
        mine.add(row);
        return true;
    });
    if (mine.isEmpty())
        return QString();
    RawStatement later(book, onSchema("select p.Name, p.Zeit, i.Benutzer, p.Aenderungen from Protokoll_TB p "
                                      "left join Protokoll_Instanzen i on i.InstanzNr = p.InstanzNr "
                                      "where p.ProtokollNr = ?",
                                      prefix)
                                 .constData());
    for (qint64 id : standing) {
        later.reset();
        later.bind(1, id);
        if (!later.step())
            continue;
        const QByteArray their =
            JournalStore::unpack(QByteArray(static_cast<const char*>(sqlite3_column_blob(later.get(), 3)),
                                            sqlite3_column_bytes(later.get(), 3)));
        QString hit;
        JournalStore::forEachRow(their, [&](const ChangedRow& row) {
            if (!mine.meets(row))
                return true;
            hit = JournalApply::describeRow(row.table, row.key);
            return false;
        });
        if (!hit.isEmpty()) {
            const QDateTime when = JournalStore::timeFromStored(later.integer(1));
            return QStringLiteral("%1 wurde danach geändert (\"%2\" am %3 um %4 Uhr, %5).")
                .arg(hit, later.text(0), when.toString(QStringLiteral("dd.MM.yyyy")),
                     when.toString(QStringLiteral("HH:mm")), later.text(2));
        }
    }
    return QString();
}

} // namespace JournalLaterChanges
