#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journal.h"

#include "booktables.h"
#include "engineerror.h"
#include "journalapply.h"
#include "journallaterchanges.h"
#include "journalchain.h"
#include "journalstore.h"
#include "periodclosing.h"
#include "query.h"
#include "rawstatement.h"

#include "app/clock.h"

#include <QFileInfo>
#include <limits>
#include <sqlite3.h>

using JournalApply::applyInverse;
using JournalApply::applyInverseAttached;

namespace {

const char* entryColumns =
    "p.ProtokollNr, p.Zeit, p.Name, coalesce(p.Betreff, p.Name), p.Art, i.Instanz, i.Benutzer, "
    "p.Rueckgaengig_Nr, p.Wiederholt_Nr, p.Zeilen, "
    "(select min(u.ProtokollNr) from Protokoll_TB u where u.Rueckgaengig_Nr = p.ProtokollNr), "
    "(select min(w.ProtokollNr) from Protokoll_TB w where w.Wiederholt_Nr = p.ProtokollNr) "
    "from Protokoll_TB p left join Protokoll_Instanzen i on i.InstanzNr = p.InstanzNr ";

JournalEntry readEntry(const RawStatement& st) {
    JournalEntry e;
    e.id = st.integer(0);
    e.time = JournalStore::timeFromStored(st.integer(1));
    e.name = st.text(2);
    e.subject = st.text(3);
    e.kind = operationKindFromKey(st.text(4));
    e.instance = st.text(5);
    e.user = st.text(6);
    e.undoes = st.integer(7);
    e.redoes = st.integer(8);
    e.rowCount = int(st.integer(9));
    e.undoneBy = st.integer(10);
    e.redoneBy = st.integer(11);
    return e;
}

// The statement over the journal of an attached book (prefix "schema.") or of the book itself.
QByteArray qualified(QByteArray sql, const QByteArray& prefix) {
    return prefix.isEmpty() ? sql : sql.replace("Protokoll_", prefix + "Protokoll_");
}

std::optional<JournalEntry> firstEntry(Book& book, const QByteArray& where, const QList<QVariant>& params,
                                       const QByteArray& prefix = QByteArray()) {
    const QByteArray sql = qualified(QByteArray("select ") + entryColumns + where, prefix);
    RawStatement st(book, sql.constData());
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    if (!st.step())
        return std::nullopt;
    return readEntry(st);
}

UndoOutcome refused(const QString& name, const QString& refusal) {
    UndoOutcome out;
    out.name = name;
    out.refusal = refusal;
    return out;
}

QString undoRefusal(const QString& name, const QString& reason) {
    return QStringLiteral("\"%1\" kann nicht rückgängig gemacht werden. %2").arg(name, reason);
}

QString redoRefusal(const QString& name, const QString& reason) {
    return QStringLiteral("\"%1\" kann nicht wiederholt werden. %2").arg(name, reason);
}

// A transfer whose other book kept no journal then (or no link to this one): its side there
// cannot be taken back with this one.
QString unlinkedTransfer() {
    return QStringLiteral("Das andere Buch der Umbuchung hat seine Seite damals nicht im Änderungsprotokoll "
                          "festgehalten; nur beide Seiten zusammen lassen sich zurücknehmen. Bitte die "
                          "Buchung in beiden Büchern von Hand löschen.");
}

QString undoKey() {
    return operationKindKey(OperationKind::Undo);
}

} // namespace

namespace {

// The where clause of a filter and its values.
QByteArray filterClause(const JournalFilter& filter, QList<QVariant>& params) {
    QByteArrayList where;
    if (filter.bookingNr > 0) {
        where << "p.ProtokollNr in (select ProtokollNr from Protokoll_Buchungen where Nr = ?)";
        params << filter.bookingNr;
    }
    if (filter.from.isValid()) {
        where << "p.Zeit >= ?";
        params << JournalStore::storedDayStart(filter.from);
    }
    if (filter.to.isValid()) {
        where << "p.Zeit < ?";
        params << JournalStore::storedDayStart(filter.to.addDays(1));
    }
    if (filter.kind) {
        where << "p.Art = ?";
        params << operationKindKey(*filter.kind);
    }
    return where.join(" and ");
}

// Whether what took an entry back (its undo, or an undo's redo) stands itself.
bool inEffect(Book& book, qint64 id) {
    RawStatement taker(book, "select min(ProtokollNr) from Protokoll_TB where Rueckgaengig_Nr = ?1 or "
                             "Wiederholt_Nr = ?1");
    bool effect = true;
    // A chain of undo, redo, undo ... alternates; each link is a later entry.
    for (qint64 at = id; at > 0;) {
        taker.reset();
        taker.bind(1, at);
        if (!taker.step() || taker.isNull(0))
            break;
        at = taker.integer(0);
        effect = !effect;
    }
    return effect;
}

QList<JournalEntry> readEntries(Book& book, const QByteArray& sql, const QList<QVariant>& params) {
    RawStatement st(book, sql.constData());
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    QList<JournalEntry> out;
    while (st.step())
        out << readEntry(st);
    for (JournalEntry& e : out)
        if (e.undoneBy || e.redoneBy)
            e.inEffect = inEffect(book, e.id);
    return out;
}

} // namespace

QList<JournalEntry> Journal::entries(Book& book, const JournalFilter& filter) {
    QList<QVariant> params;
    const QByteArray where = filterClause(filter, params);
    QByteArray sql = QByteArray("select ") + entryColumns;
    if (!where.isEmpty())
        sql += "where " + where + ' ';
    sql += "order by p.ProtokollNr";
    return readEntries(book, sql, params);
}

QList<JournalEntry> Journal::newestEntries(Book& book, const JournalFilter& filter, qint64 before,
                                           int limit) {
    QList<QVariant> params;
    QByteArray where = filterClause(filter, params);
    if (before > 0) {
        where += where.isEmpty() ? "p.ProtokollNr < ?" : " and p.ProtokollNr < ?";
        params << before;
    }
    QByteArray sql = QByteArray("select ") + entryColumns;
    if (!where.isEmpty())
        sql += "where " + where + ' ';
    sql += "order by p.ProtokollNr desc limit " + QByteArray::number(std::max(0, limit));
    return readEntries(book, sql, params);
}

qint64 Journal::count(Book& book, const JournalFilter& filter) {
    QList<QVariant> params;
    const QByteArray where = filterClause(filter, params);
    QByteArray sql = "select count(*) from Protokoll_TB p";
    if (!where.isEmpty())
        sql += " where " + where;
    RawStatement st(book, sql.constData());
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    return st.step() ? st.integer(0) : 0;
}

std::optional<JournalEntry> Journal::entry(Book& book, qint64 id) {
    return firstEntry(book, "where p.ProtokollNr = ?", {id});
}

QList<JournalRow> Journal::rows(Book& book, qint64 entryId) {
    return JournalRowReader(book, entryId).next(std::numeric_limits<int>::max());
}

std::optional<JournalEntry> Journal::nextUndo(Book& book) {
    RawStatement st(book, (QByteArray("select ") + entryColumns +
                           "where p.InstanzNr = ? and p.Art not in (?, ?, ?, ?) and p.Aenderungen is not null "
                           "and not exists (select 1 from Protokoll_TB u where u.Rueckgaengig_Nr = "
                           "p.ProtokollNr) order by p.ProtokollNr desc")
                              .constData());
    st.bind(1, JournalStore::instanceNumber(book, book.programInstance()));
    st.bind(2, undoKey().toUtf8());
    st.bind(3, operationKindKey(OperationKind::Journal).toUtf8());
    st.bind(4, operationKindKey(OperationKind::View).toUtf8());
    st.bind(5, operationKindKey(OperationKind::Closing).toUtf8());
    while (st.step()) {
        JournalEntry e = readEntry(st);
        // Entries written before what the views remember had a kind of its own (the date of the
        // fixed costs at program end with no booking due) are passed over as such.
        if (!JournalStore::onlyViewState(book, JournalStore::changesOf(book, e.id)))
            return e;
    }
    return std::nullopt;
}

std::optional<JournalEntry> Journal::nextRedo(Book& book) {
    // Only the undos since this instance last did something new can be done again; remembering
    // a period or an open branch is nothing new.
    return firstEntry(
        book,
        "where p.InstanzNr = ?1 and p.Art = ?2 and not exists (select 1 from Protokoll_TB w where "
        "w.Wiederholt_Nr = p.ProtokollNr) and p.ProtokollNr > coalesce((select max(d.ProtokollNr) from "
        "Protokoll_TB d where d.InstanzNr = ?1 and d.Art not in (?2, ?3, ?4, ?5) and d.Aenderungen is not "
        "null), 0) "
        "order by p.ProtokollNr desc limit 1",
        {JournalStore::instanceNumber(book, book.programInstance()), undoKey(),
         operationKindKey(OperationKind::Redo), operationKindKey(OperationKind::Journal),
         operationKindKey(OperationKind::View)});
}

QString Journal::refusal(Book& book, const JournalEntry& entry, bool redo) {
    QString reason;
    if (!redo && entry.kind == OperationKind::Transfer && !JournalStore::counterpart(book, entry.id))
        reason = unlinkedTransfer();
    QByteArray changes;
    if (reason.isEmpty()) {
        changes = JournalStore::changesOf(book, entry.id);
        reason = JournalLaterChanges::refusal(book, entry.id, [&] { return changes; });
    }
    // A row another program changed since (no entry tells of it) refuses the step as well.
    if (reason.isEmpty())
        reason = JournalApply::rowsNotAsLeft(book, changes);
    if (reason.isEmpty())
        return QString();
    return redo ? redoRefusal(entry.subject, reason) : undoRefusal(entry.subject, reason);
}

UndoOutcome Journal::undo(Book& book) {
    const auto next = nextUndo(book);
    if (!next)
        return refused(QString(), QStringLiteral("Es gibt nichts, das rückgängig gemacht werden kann."));
    return undoEntry(book, next->id);
}

namespace {

// The schema name the other book of a linked entry is attached under while it is taken back.
const QString kOtherBook = QStringLiteral("gegenbuch");

// The other book of a linked entry, attached for the length of an undo or redo.
class OtherBook {
public:
    explicit OtherBook(Book& book) : m_book(book) {}
    ~OtherBook() {
        if (!m_attached)
            return;
        try {
            m_book.exec(QStringLiteral("DETACH DATABASE %1").arg(kOtherBook));
        } catch (const DbError&) {
            // A failed detach leaves only a harmless attachment on the connection.
        }
    }
    OtherBook(const OtherBook&) = delete;
    OtherBook& operator=(const OtherBook&) = delete;

    // Attaches the file, when it is there and holds the journal; false when it cannot.
    bool attach(const QString& path) {
        if (!QFileInfo(path).isFile())
            return false;
        try {
            Query attach(m_book, QStringLiteral("ATTACH DATABASE :Pfad AS %1").arg(kOtherBook));
            attach.bind(QStringLiteral("Pfad"), path);
            attach.exec();
            m_attached = true;
            m_book.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(kOtherBook));
            RawStatement has(m_book,
                             "select count(*) from gegenbuch.sqlite_master where name = 'Protokoll_TB'");
            return has.step() && has.integer(0) > 0;
        } catch (const DbError&) {
            return false;
        }
    }

private:
    Book& m_book;
    bool m_attached = false;
};

// Takes back the changes of one entry: for an undo the entry itself, for a redo the undo it
// does again. An entry of an operation over two books takes back the other book's side in the
// same transaction, or nothing at all.
UndoOutcome takeBack(Book& book, const JournalEntry& e, bool redo) {
    UndoOutcome out;
    out.name = e.subject;
    out.entry = e.id;
    auto refuse = [&](const QString& reason) {
        out.refusal = redo ? redoRefusal(e.subject, reason) : undoRefusal(e.subject, reason);
        return out;
    };
    const QByteArray changes = JournalStore::changesOf(book, e.id);
    const auto other = JournalStore::counterpart(book, e.id);
    // Declared before the operation: detached only after its transaction ended.
    OtherBook otherBook(book);
    std::optional<JournalEntry> otherEntry;
    QByteArray otherChanges;
    const QByteArray otherPrefix = kOtherBook.toUtf8() + '.';
    QString otherName;
    if (!other && !redo && e.kind == OperationKind::Transfer)
        return refuse(unlinkedTransfer());
    if (other) {
        otherName = QFileInfo(other->path).completeBaseName();
        const QString unreachable =
            QStringLiteral("Das Buch \"%1\" (%2) ist nicht erreichbar.").arg(otherName, other->path);
        if (!otherBook.attach(other->path))
            return refuse(unreachable);
        // Its side may have gone with "Protokoll bereinigen" there; taking back this side alone
        // would leave the books apart.
        otherEntry = firstEntry(book, "where p.ProtokollNr = ?", {other->entry}, otherPrefix);
        if (!otherEntry)
            return refuse(
                QStringLiteral("Die Gegenseite im Buch \"%1\" steht nicht mehr im Änderungsprotokoll "
                               "(Protokoll bereinigt).")
                    .arg(otherName));
        // A different file at that place (a copy put there since) does not hold this entry's side.
        const auto back = JournalStore::counterpart(book, other->entry, kOtherBook);
        if (!back || back->entry != e.id)
            return refuse(unreachable);
        if (!redo && otherEntry->undoneBy)
            return refuse(
                QStringLiteral("Im Buch \"%1\" wurde es bereits rückgängig gemacht.").arg(otherName));
        if (redo && otherEntry->redoneBy)
            return refuse(QStringLiteral("Im Buch \"%1\" wurde es bereits wiederholt.").arg(otherName));
        otherChanges = JournalStore::changesOf(book, other->entry, kOtherBook);
    }
    // One transaction from the check to the entries, so that no other writer slips in between.
    const QString verb = redo ? QStringLiteral("Wiederholen: %1") : QStringLiteral("Rückgängig: %1");
    Operation op(book, verb.arg(e.subject), redo ? OperationKind::Redo : OperationKind::Undo);
    op.setSubject(e.subject);
    if (redo)
        op.setRedoes(e.id);
    else
        op.setUndoes(e.id);
    if (otherEntry) {
        Operation::AttachedEntry side;
        side.subject = otherEntry->subject;
        (redo ? side.redoes : side.undoes) = otherEntry->id;
        op.recordAttached(kOtherBook, verb.arg(otherEntry->subject), side);
    }
    QString reason = JournalLaterChanges::refusal(book, e.id, [&] { return changes; });
    if (reason.isEmpty())
        reason = applyInverse(book, changes);
    if (reason.isEmpty() && otherEntry) {
        QString otherReason = JournalLaterChanges::refusal(
            book, otherEntry->id, [&] { return otherChanges; }, kOtherBook);
        if (otherReason.isEmpty())
            otherReason = applyInverseAttached(book, kOtherBook, otherChanges);
        if (!otherReason.isEmpty())
            reason = QStringLiteral("Im Buch \"%1\": %2").arg(otherName, otherReason);
    }
    if (!reason.isEmpty())
        return refuse(reason);
    try {
        op.commit();
    } catch (const ClosedPeriodError& e) {
        return refuse(e.message());
    }
    out.done = true;
    if (other)
        out.otherBook = other->path;
    return out;
}

} // namespace

UndoOutcome Journal::undoEntry(Book& book, qint64 entryId) {
    const auto e = entry(book, entryId);
    if (!e)
        return refused(
            QString(),
            QStringLiteral("Der Eintrag %1 des Änderungsprotokolls besteht nicht mehr.").arg(entryId));
    if (e->undoneBy)
        return refused(e->subject,
                       undoRefusal(e->subject, QStringLiteral("Es wurde bereits rückgängig gemacht.")));
    if (e->kind == OperationKind::Closing)
        return refused(e->subject,
                       undoRefusal(e->name, QStringLiteral("Ein abgeschlossener Zeitraum kann nicht wieder "
                                                           "geöffnet werden.")));
    const QByteArray changes = JournalStore::changesOf(book, entryId);
    if (e->kind == OperationKind::Undo || e->kind == OperationKind::Journal ||
        e->kind == OperationKind::View || changes.isEmpty() || JournalStore::onlyViewState(book, changes))
        return refused(e->subject,
                       undoRefusal(e->name, QStringLiteral("Dieser Eintrag ändert keine Daten des Buchs.")));
    return takeBack(book, *e, false);
}

UndoOutcome Journal::redo(Book& book) {
    const auto next = nextRedo(book);
    if (!next)
        return refused(QString(), QStringLiteral("Es gibt nichts, das wiederholt werden kann."));
    return takeBack(book, *next, true);
}
