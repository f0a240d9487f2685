// Turns a named operation into one journalled transaction. The constructor opens the book's
// transaction and, unless it is nested or runs inside an unjournalled scope, starts an SQLite
// session on the main schema that records every row change outside the journal's own tables.
// recordAttached adds one session per attached schema. commit() takes the changesets, lets
// PeriodClosing refuse any that reach into a closed period, writes one journal entry per changed
// book, links the pair, notes the changes once and commits; the destructor rolls back whatever was
// not committed. The kind table maps kinds to stored keys and German names, and ProgramInstance
// derives one identity per installation.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "operation.h"

#include "app/clock.h"
#include "engineerror.h"
#include "journalstore.h"
#include "periodclosing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <pwd.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

namespace {

// One row per kind: the key stored in the journal and the German name shown in lists and filters.
struct KindInfo {
    OperationKind kind;
    const char* key;
    const char* name;
};

// Lookups scan this table in order and the first match wins. For operationKindFromKey to return
// the kind operationKindKey stored, each key may appear only once.
const KindInfo kinds[] = {
    {OperationKind::Booking, "Buchung", "Buchungen"},
    {OperationKind::Transfer, "Umbuchung", "Umbuchungen"},
    {OperationKind::Import, "Import", "Importe"},
    {OperationKind::Category, "Kategorie", "Kategorien"},
    {OperationKind::Company, "Firma", "Firmen"},
    {OperationKind::Contract, "Kostenstelle", "Kostenstellen"},
    {OperationKind::FixedCost, "Festkosten", "Festkosten"},
    {OperationKind::Notes, "Notiz", "Notizen"},
    {OperationKind::Todo, "Aufgabe", "Aufgaben"},
    {OperationKind::Calendar, "Termin", "Termine und Timer"},
    {OperationKind::Register, "Register", "Register"},
    {OperationKind::Shop, "Laden", "Läden"},
    {OperationKind::Favourite, "Favorit", "Favoriten"},
    {OperationKind::Settings, "Einstellung", "Einstellungen"},
    {OperationKind::Budget, "Budget", "Budgets"},
    {OperationKind::Closing, "Abschluss", "Abschlüsse"},
    {OperationKind::View, "Ansicht", "Ansicht"},
    {OperationKind::Undo, "Rückgängig", "Rückgängig"},
    {OperationKind::Redo, "Wiederholen", "Wiederholen"},
    {OperationKind::Journal, "Protokoll", "Protokoll"},
    {OperationKind::Other, "Sonstiges", "Sonstiges"},
};

// The journal's own tables are never recorded in a changeset.
int recordTable(void*, const char* table) {
    // Session table filter: returning 0 leaves a table out. The case-insensitive test on the first
    // nine characters drops every table whose name starts with "Protokoll", for example
    // "protokoll" and "Protokoll_Gegenbuch".
    return strncasecmp(table, "Protokoll", 9) != 0;
}

} // namespace

// Linear scan. Other is listed, so the fallback is reached only for a kind missing from the table.
QString operationKindKey(OperationKind kind) {
    for (const KindInfo& k : kinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.key);
    return QStringLiteral("Sonstiges");
}

// The comparison is exact and case-sensitive, so "buchung" reads as Other.
OperationKind operationKindFromKey(const QString& key) {
    for (const KindInfo& k : kinds)
        if (key == QString::fromUtf8(k.key))
            return k.kind;
    return OperationKind::Other;
}

QString operationKindName(OperationKind kind) {
    for (const KindInfo& k : kinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.name);
    return QStringLiteral("Sonstiges");
}

namespace {

// A function-local static, read only inside current()'s one-time initialiser.
QString& programHomeOfInstance() {
    static QString home;
    return home;
}

} // namespace

// Takes effect only if called before the first ProgramInstance::current(). The instance is
// computed once, so a later home does not change its id.
void ProgramInstance::setProgramHome(const QString& dir) {
    programHomeOfInstance() = QDir(dir).absolutePath();
}

ProgramInstance ProgramInstance::current() {
    static const ProgramInstance instance = [] {
        // Seed: the machine id (or the host name if that is empty), a newline, then the absolute
        // program home. Two homes on one machine therefore get different ids.
        QByteArray seed = QSysInfo::machineUniqueId();
        if (seed.isEmpty())
            seed = QSysInfo::machineHostName().toUtf8();
        seed += '\n' + programHomeOfInstance().toUtf8();
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("LOGNAME");
        // Tried in order: USER, then LOGNAME, then the passwd entry. If all of them fail, user
        // stays empty and the field reads "@host".
        if (user.isEmpty()) {
            // Started without a login shell: the account's own name.
            if (const passwd* account = getpwuid(getuid()))
                user = QString::fromLocal8Bit(account->pw_name);
        }
        ProgramInstance p;
        // The first 16 hex characters of the SHA-256, which is 64 bits of the hash.
        p.id =
            QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16));
        p.user = user + QLatin1Char('@') + QSysInfo::machineHostName();
        return p;
    }();
    return instance;
}

namespace {

// Creates a session on the schema, filters out the journal's tables, and attaches every other
// table (nullptr means all tables). On any failure it deletes the half-made session and throws
// DbError naming the operation. The caller owns the returned session.
sqlite3_session* startSession(sqlite3* db, const QByteArray& schema, const QString& name) {
    sqlite3_session* session = nullptr;
    int rc = sqlite3session_create(db, schema.constData(), &session);
    if (rc == SQLITE_OK) {
        sqlite3session_table_filter(session, &recordTable, nullptr);
        rc = sqlite3session_attach(session, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (session)
            sqlite3session_delete(session);
        throw DbError(QStringLiteral("Die Änderung \"%1\" kann nicht aufgezeichnet werden: %2")
                          .arg(name, EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    }
    return session;
}

// Copies SQLite's buffer into a QByteArray and frees the buffer. A session that saw no change
// yields size 0, so the result is an empty array.
QByteArray takeChangeset(sqlite3_session* session, const QString& name) {
    int size = 0;
    void* data = nullptr;
    const int rc = sqlite3session_changeset(session, &size, &data);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Die Änderung \"%1\" kann nicht aufgezeichnet werden: %2")
                          .arg(name, EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    const QByteArray changes(static_cast<const char*>(data), size);
    sqlite3_free(data);
    return changes;
}

} // namespace

// m_outer is whatever journalled operation the book has open at construction.
Operation::Operation(Book& book, QString name, OperationKind kind)
    : m_book(book), m_name(std::move(name)), m_kind(kind), m_outer(book.m_operation) {
    m_book.begin();
    // Inside the upgrade chain, the creation or the take-over of a book nothing is journalled.
    if (m_outer || m_book.m_unjournalled > 0) {
        // A nested operation is not plain: it forwards recordAttached and commits into its outer.
        // An operation is plain only when there is no journalled outer and an unjournalled scope
        // is open.
        m_plain = !m_outer;
        return;
    }
    // The destructor does not run when a constructor throws, so the transaction just begun must be
    // rolled back here.
    try {
        m_session = startSession(m_book.handle(), QByteArrayLiteral("main"), m_name);
    } catch (...) {
        m_book.rollback();
        throw;
    }
    // Only the outermost journalled operation registers itself; later constructions see it as
    // their m_outer.
    m_book.m_operation = this;
}

// A plain operation records nothing. A nested one forwards to the outermost, which owns the
// sessions. If startSession throws, m_attached stays unchanged.
void Operation::recordAttached(const QString& schema, const QString& name, const AttachedEntry& entry) {
    if (m_plain)
        return;
    if (m_outer) {
        m_outer->recordAttached(schema, name, entry);
        return;
    }
    m_attached.push_back({schema, name, entry, startSession(m_book.handle(), schema.toUtf8(), name)});
}

// Attached sessions are deleted in every case. Without a completed commit, the main session is
// deleted, the registration undone and the transaction rolled back. Exceptions are swallowed
// because a destructor must not throw.
Operation::~Operation() {
    for (Attached& a : m_attached)
        sqlite3session_delete(a.session);
    if (m_done)
        return;
    if (m_session)
        sqlite3session_delete(m_session);
    // Only the operation that registered itself undoes the registration.
    if (!m_outer && !m_plain)
        m_book.m_operation = nullptr;
    try {
        m_book.rollback();
    } catch (...) {
    }
}

void Operation::setName(QString name) {
    m_name = std::move(name);
}

// A nested or plain operation only commits the book's transaction. The outermost first takes every
// changeset and closes the sessions, then checks them and writes the journal.
void Operation::commit() {
    if (m_done)
        return;
    if (m_outer || m_plain) {
        m_book.commit();
        m_done = true;
        return;
    }
    const QByteArray changes = takeChangeset(m_session, m_name);
    sqlite3session_delete(m_session);
    m_session = nullptr;
    std::vector<QByteArray> attachedChanges;
    for (Attached& a : m_attached) {
        attachedChanges.push_back(takeChangeset(a.session, a.name));
        sqlite3session_delete(a.session);
        a.session = nullptr;
    }
    // The closed period of either book is checked here, where every write passes.
    QString refusal = PeriodClosing::changesRefusal(m_book, changes, QString(), m_kind);
    // Attached books are checked only while no refusal is found; the first refusal wins. An
    // attached refusal is prefixed with the base name of that book's file.
    for (size_t i = 0; refusal.isEmpty() && i < m_attached.size(); ++i) {
        refusal = PeriodClosing::changesRefusal(m_book, attachedChanges.at(i), m_attached.at(i).schema, m_kind);
        if (!refusal.isEmpty())
            refusal = QStringLiteral("Im Buch \"%1\": %2")
                          .arg(QFileInfo(JournalStore::schemaFile(m_book, m_attached.at(i).schema))
                                   .completeBaseName(),
                               refusal);
    }
    // m_done is still false here, so the destructor rolls back every write of the operation.
    if (!refusal.isEmpty())
        throw ClosedPeriodError(refusal);

    // The kind becomes View only when the summary reports nothing but view state; Undo, Redo and
    // Journal keep their kind.
    const JournalStore::Summary summary = JournalStore::summarize(m_book, changes);
    // Remembering a period or the open branches is no change the user would take back.
    if (summary.onlyViewState && m_kind != OperationKind::Undo && m_kind != OperationKind::Redo &&
        m_kind != OperationKind::Journal)
        m_kind = OperationKind::View;
    BookChanges notes = summary.notes;
    // A Journal operation gets an entry even with an empty changeset, since the journal's own
    // tables are never recorded; its row count is set through setRowCount.
    if (!changes.isEmpty() || m_kind == OperationKind::Journal) {
        JournalStore::Record r;
        r.time = Clock::now();
        r.name = m_name;
        r.subject = m_subject.isEmpty() ? m_name : m_subject;
        r.kind = m_kind;
        r.instance = m_book.programInstance();
        r.undoes = m_undoes;
        r.redoes = m_redoes;
        r.changes = changes;
        r.rowCount = m_rowCount;
        r.anchors = m_anchors;
        r.rowDigests = m_rowDigests;
        r.chainFrom = m_chainFrom;
        m_entryId = JournalStore::write(m_book, r);
        notes |= BookChange::Journal;
    }
    // Each changed attached book gets its own entry, with the operation's kind and its own name,
    // subject and undo/redo targets. An unchanged book gets none. The two entries are linked only
    // when both were written, since both ids must be positive.
    for (size_t i = 0; i < m_attached.size(); ++i) {
        const Attached& a = m_attached.at(i);
        JournalStore::Record r;
        r.time = Clock::now();
        r.name = a.name;
        r.subject = a.entry.subject.isEmpty() ? a.name : a.entry.subject;
        r.kind = m_kind;
        r.instance = m_book.programInstance();
        r.undoes = a.entry.undoes;
        r.redoes = a.entry.redoes;
        r.changes = attachedChanges.at(i);
        if (r.changes.isEmpty())
            continue;
        const qint64 other = JournalStore::write(m_book, r, a.schema);
        if (m_entryId > 0 && other > 0)
            JournalStore::link(m_book, m_entryId, a.schema, other);
    }
    m_attached.clear();
    // One note for the whole operation, delivered when its transaction commits.
    if (notes.testFlag(BookChange::Bookings))
        m_book.noteChanged(notes, summary.bookings);
    else if (notes)
        m_book.noteChanged(notes);
    m_book.m_operation = nullptr;
    m_done = true;
    m_book.commit();
}

// A counter rather than a flag, so scopes can nest. While it is above zero, a new outermost
// operation runs plain.
UnjournalledWrites::UnjournalledWrites(Book& book, Reason) : m_book(book) {
    ++m_book.m_unjournalled;
}

UnjournalledWrites::~UnjournalledWrites() {
    --m_book.m_unjournalled;
}
