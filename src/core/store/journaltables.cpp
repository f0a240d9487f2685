/*
 * Creates, rebuilds and purges the journal's tables, and measures how much space they take.
 * createTables sets up the entry, instance, booking and link tables. compactTables rebuilds
 * Protokoll_TB by copying it aside and writing back each entry that leaveOut does not reject.
 * purgeUntil runs as its own Operation: purgeable picks the entries up to a day, JournalChain
 * records what the chain needs of them, and then they are deleted from the booking, link and entry
 * tables.
 */
#include "journaltables.h"

#include "app/clock.h"
#include "journalchain.h"
#include "journalstore.h"
#include "operation.h"
#include "periodclosing.h"
#include "query.h"
#include "rawstatement.h"

#include <limits>
#include <sqlite3.h>

namespace {

// The entries and their instances. An entry is small: its time in seconds, the subject only
// where it differs from the name, the instance by number and its changeset deflated. The
// numbers follow the time, so a period needs no index of its own.
void createEntryTables(Book& book) {
    // The two partial indexes further down cover only entries that undo or redo another, so
    // entries with neither value add nothing to them.
    book.exec(QStringLiteral(
        "Create TABLE Protokoll_TB (ProtokollNr Counter PRIMARY KEY, Zeit long, Name memo, Betreff memo, "
        "Art TEXT(20), InstanzNr long, Rueckgaengig_Nr long, Wiederholt_Nr long, Zeilen long, "
        "Aenderungen oleobject)"));
    book.exec(QStringLiteral("Create TABLE Protokoll_Instanzen (InstanzNr Counter PRIMARY KEY, Instanz "
                             "TEXT(40), Benutzer memo)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Instanz ON Protokoll_TB (InstanzNr, ProtokollNr)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Rueckgaengig ON Protokoll_TB (Rueckgaengig_Nr) "
                             "WHERE Rueckgaengig_Nr IS NOT NULL"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Wiederholt ON Protokoll_TB (Wiederholt_Nr) "
                             "WHERE Wiederholt_Nr IS NOT NULL"));
}

} // namespace

// Protokoll_Buchungen is kept out of createEntryTables, so compactTables can recreate the entry
// tables without losing which bookings each entry touched.
void JournalTables::createTables(Book& book) {
    createEntryTables(book);
    book.exec(QStringLiteral("CREATE TABLE Protokoll_Buchungen (Nr INTEGER NOT NULL, ProtokollNr INTEGER NOT "
                             "NULL, PRIMARY KEY (Nr, ProtokollNr)) WITHOUT ROWID"));
    JournalStore::createLinkTable(book);
}

void JournalTables::compactTables(Book& book, const std::function<bool(const QByteArray&)>& leaveOut) {
    // This reads the highest number handed out so far before the table is dropped; it is 0 when
    // Protokoll_TB has no row in sqlite_sequence.
    const qint64 sequence =
        Query::scalar(book, QStringLiteral("select coalesce((select seq from sqlite_sequence where name = "
                                           "'Protokoll_TB'), 0)"))
            .toLongLong();
    // Renaming a table re-checks every view of the book; copying out and back does not.
    book.exec(QStringLiteral("create table Protokoll_alt as select * from Protokoll_TB"));
    book.exec(QStringLiteral("drop table Protokoll_TB"));
    createEntryTables(book);
    QList<qint64> leftOut;
    {
        // Entries are read in number order, so writing them back keeps their order.
        RawStatement old(book, "select ProtokollNr, Zeit, Name, Betreff, Art, Instanz, Benutzer, "
                               "Rueckgaengig_Nr, Wiederholt_Nr, Zeilen, Aenderungen from Protokoll_alt "
                               "order by ProtokollNr");
        while (old.step()) {
            JournalStore::Record r;
            // A non-zero id makes write keep the entry's old number instead of taking the next
            // one.
            r.id = old.integer(0);
            r.changes = QByteArray(static_cast<const char*>(sqlite3_column_blob(old.get(), 10)),
                                   sqlite3_column_bytes(old.get(), 10));
            // An entry rejected by leaveOut is not written back, and its booking rows are removed
            // below.
            if (leaveOut && leaveOut(r.changes)) {
                leftOut << r.id;
                continue;
            }
            r.time = QDateTime::fromString(old.text(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            r.name = old.text(2);
            r.subject = old.text(3);
            r.kind = operationKindFromKey(old.text(4));
            r.instance.id = old.text(5);
            r.instance.user = old.text(6);
            r.undoes = old.integer(7);
            r.redoes = old.integer(8);
            r.rowCount = int(old.integer(9));
            JournalStore::write(book, r);
        }
    }
    // The statement is prepared once and reset after each id, so it can be bound again.
    RawStatement untouched(book, "delete from Protokoll_Buchungen where ProtokollNr = ?");
    for (qint64 id : leftOut) {
        untouched.bind(1, id);
        untouched.step();
        untouched.reset();
    }
    book.exec(QStringLiteral("drop table Protokoll_alt"));
    // The numbers of entries removed before are never handed out again.
    RawStatement keep(book, "update sqlite_sequence set seq = max(seq, ?) where name = 'Protokoll_TB'");
    keep.bind(1, sequence);
    keep.step();
    if (sqlite3_changes(book.handle()) == 0 && sequence > 0) {
        RawStatement add(book, "insert into sqlite_sequence (name, seq) values ('Protokoll_TB', ?)");
        add.bind(1, sequence);
        add.step();
    }
}

// The list is in number order. Without a closed period, keepFrom is the largest qint64, so no
// entry is kept and every entry up to the day is returned.
QList<qint64> JournalTables::purgeable(Book& book, const QDate& until) {
    // What recorded a closed period stays for its years, whatever the day asked.
    const QDate closed = PeriodClosing::closedUntil(book);
    const qint64 keepFrom = closed.isValid()
                                ? JournalStore::storedTime(Clock::now().addYears(-PeriodClosing::kKeepYears))
                                : std::numeric_limits<qint64>::max();
    RawStatement st(book, "select p.ProtokollNr, p.Zeit, p.Art, p.Aenderungen, exists (select 1 from "
                          "Protokoll_Buchungen b where b.ProtokollNr = p.ProtokollNr) from Protokoll_TB p "
                          "where p.Zeit < ? order by p.ProtokollNr");
    // The bound is the start of the following day, so every entry of the day itself is included;
    // asking for 31.12. selects entries before 1.1. 00:00.
    st.bind(1, JournalStore::storedDayStart(until.addDays(1)));
    const QString closingKey = operationKindKey(OperationKind::Closing);
    QList<qint64> out;
    while (st.step()) {
        // Only entries younger than the kept years are checked. A closing entry stays, and so does
        // an entry that touched bookings when its changeset touches the closed period.
        if (st.integer(1) >= keepFrom) {
            if (st.text(2) == closingKey)
                continue;
            if (st.integer(4) != 0 &&
                PeriodClosing::touchesClosedPeriod(
                    book,
                    JournalStore::unpack(QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 3)),
                                                    sqlite3_column_bytes(st.get(), 3))),
                    closed))
                continue;
        }
        out << st.integer(0);
    }
    return out;
}

int JournalTables::purgeUntil(Book& book, const QDate& until) {
    Operation op(
        book, QStringLiteral("Protokoll bereinigen bis %1").arg(until.toString(QStringLiteral("dd.MM.yyyy"))),
        OperationKind::Journal);
    // The ids are gathered before this operation writes its own entry, so that entry is never
    // among them.
    const QList<qint64> ids = purgeable(book, until);
    // The purge's own entry keeps what the chain needs of the removed ones.
    JournalChain::PurgeRecord keep = JournalChain::beforePurge(book, ids);
    op.setChainRecord(std::move(keep.anchors), std::move(keep.rows), std::move(keep.chainFrom));
    QByteArrayList numbers;
    for (qint64 id : ids)
        numbers << QByteArray::number(id);
    // The numbers go to SQLite as a JSON array, for example "[3,7,9]", which json_each expands. No
    // ids gives "[]", and nothing is deleted.
    const QByteArray list = '[' + numbers.join(',') + ']';
    for (const char* sql : {"delete from Protokoll_Buchungen where ProtokollNr in (select value from json_each(?))",
                            "delete from Protokoll_Gegenbuch where ProtokollNr in (select value from json_each(?))",
                            "delete from Protokoll_TB where ProtokollNr in (select value from json_each(?))"}) {
        RawStatement del(book, sql);
        del.bind(1, list);
        del.step();
    }
    // This counts only the rows of the last delete, which are the entries removed from
    // Protokoll_TB.
    const int removed = sqlite3_changes(book.handle());
    op.setRowCount(removed);
    op.commit();
    // The file gives the freed pages back (not possible inside a transaction around the purge).
    if (removed > 0 && !book.inTransaction()) {
        // A failed VACUUM is ignored, because the purge has already been committed.
        try {
            book.exec(QStringLiteral("VACUUM"));
        } catch (const DbError&) {
        }
    }
    return removed;
}

// The dbstat table sums the pages of the journal's tables and indexes. When dbstat cannot be read,
// the size is estimated from the stored changesets plus 40 bytes per entry, so 3 entries holding
// 100 bytes give 220.
qint64 JournalTables::storedBytes(Book& book) {
    try {
        RawStatement st(book, "select coalesce(sum(pgsize), 0) from dbstat where name like 'Protokoll%' or "
                              "name like 'tw_Protokoll%'");
        st.step();
        return st.integer(0);
    } catch (const DbError&) {
        RawStatement st(book,
                        "select coalesce(sum(length(Aenderungen)), 0) + 40 * count(*) from Protokoll_TB");
        st.step();
        return st.integer(0);
    }
}
