#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "operation.h"

#include "app/clock.h"
#include "app/home.h"
#include "engineerror.h"
#include "journalstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>
#include <sqlite3.h>
#include <strings.h>

namespace {

struct KindInfo {
    OperationKind kind;
    const char* key;
    const char* name;
};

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
    {OperationKind::Undo, "Rückgängig", "Rückgängig"},
    {OperationKind::Redo, "Wiederholen", "Wiederholen"},
    {OperationKind::Journal, "Protokoll", "Protokoll"},
    {OperationKind::Other, "Sonstiges", "Sonstiges"},
};

bool refuseOutsideWrites =
#ifdef NDEBUG
    false;
#else
    true;
#endif

// The journal's own tables are never recorded in a changeset.
int recordTable(void*, const char* table) {
    return strncasecmp(table, "Protokoll", 9) != 0;
}

} // namespace

QString operationKindKey(OperationKind kind) {
    for (const KindInfo& k : kinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.key);
    return QStringLiteral("Sonstiges");
}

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

ProgramInstance ProgramInstance::current() {
    static const ProgramInstance instance = [] {
        QByteArray seed = QSysInfo::machineUniqueId();
        if (seed.isEmpty())
            seed = QSysInfo::machineHostName().toUtf8();
        seed += '\n' + QDir(Home::dir()).absolutePath().toUtf8();
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("LOGNAME");
        ProgramInstance p;
        p.id =
            QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16));
        p.user = user + QLatin1Char('@') + QSysInfo::machineHostName();
        return p;
    }();
    return instance;
}

void Operation::setOutsideWritesRefused(bool refused) {
    refuseOutsideWrites = refused;
}

bool Operation::outsideWritesRefused() {
    return refuseOutsideWrites;
}

Operation::Operation(Book& book, QString name, OperationKind kind)
    : m_book(book), m_name(std::move(name)), m_kind(kind), m_outer(book.m_operation) {
    m_book.begin();
    if (m_outer)
        return;
    sqlite3* db = m_book.handle();
    int rc = sqlite3session_create(db, "main", &m_session);
    if (rc == SQLITE_OK) {
        sqlite3session_table_filter(m_session, &recordTable, nullptr);
        rc = sqlite3session_attach(m_session, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (m_session)
            sqlite3session_delete(m_session);
        m_session = nullptr;
        m_book.rollback();
        throw DbError(QStringLiteral("Die Änderung \"%1\" kann nicht aufgezeichnet werden: %2")
                          .arg(m_name, EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    }
    m_book.m_operation = this;
}

Operation::~Operation() {
    if (m_done)
        return;
    if (m_session)
        sqlite3session_delete(m_session);
    if (!m_outer)
        m_book.m_operation = nullptr;
    try {
        m_book.rollback();
    } catch (...) {
    }
}

void Operation::setName(QString name) {
    m_name = std::move(name);
}

void Operation::commit() {
    if (m_done)
        return;
    if (m_outer) {
        m_book.commit();
        m_done = true;
        return;
    }
    int size = 0;
    void* data = nullptr;
    const int rc = sqlite3session_changeset(m_session, &size, &data);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Die Änderung \"%1\" kann nicht aufgezeichnet werden: %2")
                          .arg(m_name, EngineError::german(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
    const QByteArray changes(static_cast<const char*>(data), size);
    sqlite3_free(data);
    sqlite3session_delete(m_session);
    m_session = nullptr;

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
        m_entryId = JournalStore::write(m_book, r);
        m_book.noteChanged(BookChange::Journal);
    }
    m_book.m_operation = nullptr;
    m_done = true;
    m_book.commit();
}

UnjournalledWrites::UnjournalledWrites(Book& book, Reason) : m_book(book) {
    ++m_book.m_unjournalled;
}

UnjournalledWrites::~UnjournalledWrites() {
    --m_book.m_unjournalled;
}
