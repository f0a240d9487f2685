/*
 * Wraps one SQLite book behind a Qt connection whose name is unique to each Book, so several books
 * can be open at once. openFile() checks the file's header, path length and rights before opening
 * it, then sets the journal mode and registers the SQL functions and, for writing, the authorizer.
 * begin/commit/rollback nest through savepoints, and change notes collected by noteChanged() wait
 * until the outermost commit before deliverChanges() hands them to the listener. Copies go through
 * SQLite's online backup into a temporary file that is renamed only once it is complete.
 */
#include "book.h"

#include "engineerror.h"
#include "jetsql.h"
#include "operation.h"
#include "sqlfunctions.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>
#include <strings.h>

namespace {

// Gives each Book its own connection name: fetchAndAddRelaxed returns the old value, so the first
// Book is "book-1", the second "book-2".
QAtomicInt connectionCounter;

// Copies the main database of source page by page into target + ".teil" and renames that onto
// target only on success; every failure path removes the temporary file and returns false with a
// German message in error.
bool copyWithBackupApi(sqlite3* source, const QString& target, QString* error,
                       const Book::CopyProgress& progress) {
    const QString temp = target + QStringLiteral(".teil");
    // A leftover from an earlier failed copy would otherwise be opened as a database and copied
    // into.
    QFile::remove(temp);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
        if (!b) {
            rc = sqlite3_errcode(dest);
        } else {
            // A book locked by another writer is waited for a while, never forever.
            int waits = 0;
            do {
                // 256 pages per step, so other connections get the book between steps; progress is
                // pages done of pages in total, e.g. 256 of 1000 after the first step.
                rc = sqlite3_backup_step(b, 256);
                if (progress && rc == SQLITE_OK) {
                    const int total = sqlite3_backup_pagecount(b);
                    progress(total - sqlite3_backup_remaining(b), total);
                }
                // The wait counter is never reset, so the whole copy waits at most 500 times 20
                // ms, about ten seconds; after that rc stays BUSY or LOCKED and the copy fails.
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    if (++waits > 500)
                        break;
                    sqlite3_sleep(20);
                }
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(b);
            // Only DONE means a complete copy; an error code or a busy state left after the waits
            // stays a failure.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    // The message is taken before dest is closed, since it belongs to that handle; without a
    // handle it comes from the code alone.
    const QString why = EngineError::german(dest ? sqlite3_extended_errcode(dest) : rc,
                                            dest ? QString::fromUtf8(sqlite3_errmsg(dest))
                                                 : QString::fromUtf8(sqlite3_errstr(rc)));
    if (dest)
        sqlite3_close(dest);
    // Removes any rollback journal left beside the temporary file, whether the copy worked or not.
    QFile::remove(temp + QStringLiteral("-journal"));
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Die Kopie nach \"%1\" ist fehlgeschlagen: %2").arg(target, why);
        return false;
    }
    // rename() replaces an existing copy in one step.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        // A failed rename leaves an earlier copy at target as it was and drops only the new one.
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Die Kopie \"%1\" konnte nicht angelegt werden.").arg(target);
        return false;
    }
    return true;
}

} // namespace

Book::Book() : m_connection(QStringLiteral("book-%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1)) {}

// Closing first rolls back an open transaction; the connection name is then taken out of Qt's
// registry, so it is not left behind there.
Book::~Book() {
    if (isOpen())
        close();
    QSqlDatabase::removeDatabase(m_connection);
}

// Judges the file by its first 32 bytes; an unreadable file counts as Other, and a zero-byte file
// as Empty, which SQLite opens as an empty database.
Book::FileKind Book::fileKind(const QString& path) {
    QFile f(path);
    if (!f.exists())
        return FileKind::Missing;
    if (QFileInfo(path).isDir())
        return FileKind::Folder;
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray head = f.read(32);
    if (head.isEmpty())
        return FileKind::Empty;
    // The SQLite magic ends with a NUL byte, so its length of 16 has to be given explicitly.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::Sqlite;
    // Compares the 15 bytes that start at offset 4 of the header.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return FileKind::AccessFile;
    return FileKind::Other;
}

namespace {

// A book's path must fit the engine's limit, or opening fails with a puzzling message.
QString pathTooLong(const QString& abs) {
    // Counts bytes in the file system's encoding, not characters, so a character outside ASCII may
    // count as more than one.
    const int bytes = int(QFile::encodeName(abs).size());
    if (bytes <= Book::MaxPathBytes)
        return QString();
    return QStringLiteral("Der Pfad \"%1\" ist zu lang für eine Datenbank (%2 Zeichen, höchstens %3). "
                          "Bitte einen kürzeren Ordner oder Namen wählen.")
        .arg(abs)
        .arg(bytes)
        .arg(Book::MaxPathBytes);
}

QString folderNotBook(const QString& abs) {
    return QStringLiteral("\"%1\" ist ein Ordner und keine Datenbankdatei.").arg(abs);
}

} // namespace

// Checks in this order: folder, path length, existing file, parent folder; an existing file is
// never overwritten. Missing parent folders are created.
bool Book::createEmpty(const QString& path, QString* error) {
    QFileInfo fi(path);
    if (fi.isDir()) {
        if (error)
            *error = folderNotBook(fi.absoluteFilePath()) +
                     QStringLiteral(" Bitte einen anderen Namen für die neue Datenbank wählen.");
        return false;
    }
    if (const QString tooLong = pathTooLong(fi.absoluteFilePath()); !tooLong.isEmpty()) {
        if (error)
            *error = tooLong;
        return false;
    }
    if (fi.exists()) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" besteht bereits.").arg(path);
        return false;
    }
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(fi.absolutePath());
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the header makes it a real (empty) database file rather than zero bytes.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=0; VACUUM;", nullptr, nullptr,
                          nullptr);
    // The reason is read before the handle is closed, because the message belongs to it.
    const QString why =
        db ? EngineError::german(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)))
           : EngineError::german(rc, QString());
    if (db)
        sqlite3_close(db);
    if (rc != SQLITE_OK) {
        // Removes what the failed attempt left, so no zero-byte or half-written file remains under
        // the new name.
        QFile::remove(fi.absoluteFilePath());
        if (error)
            *error = QStringLiteral("Die Datenbank \"%1\" kann nicht angelegt werden: %2").arg(path, why);
        return false;
    }
    return true;
}

bool Book::open(const QString& path, QString* error) {
    return openFile(path, false, error);
}

bool Book::openReadOnly(const QString& path, QString* error) {
    return openFile(path, true, error);
}

// Any open book is closed first, so after a failed open the Book is closed, not still on the old
// file.
bool Book::openFile(const QString& path, bool readOnly, QString* error) {
    if (isOpen())
        close();
    const QString abs = QFileInfo(path).absoluteFilePath();
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Empty and Sqlite files go on; every other kind ends here with its own message.
    switch (fileKind(abs)) {
    case FileKind::Missing:
        return fail(QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden.").arg(abs));
    case FileKind::AccessFile:
        return fail(
            QStringLiteral(
                "Die Datei \"%1\" ist ein Buch im Access-Format. Es muss erst in ein Buch von "
                "Talerwerk2 übernommen werden: dazu das Buch in der Liste der Datenbanken wählen oder "
                "über \"Datenbank hinzufügen (Pfad Angabe)\" öffnen.")
                .arg(abs));
    case FileKind::Folder:
        return fail(folderNotBook(abs));
    case FileKind::Other:
        return fail(QStringLiteral("Die Datei \"%1\" ist keine Datenbank von Talerwerk2.").arg(abs));
    case FileKind::Empty:
    case FileKind::Sqlite:
        break;
    }
    if (const QString tooLong = pathTooLong(abs); !tooLong.isEmpty())
        return fail(tooLong);
    const QFileInfo fi(abs);
    if (readOnly && !fi.isReadable())
        return fail(QStringLiteral("Die Datenbank \"%1\" kann nicht gelesen werden.").arg(abs));
    // The folder must be writable as well, because journal_mode DELETE creates the journal file
    // beside the book.
    if (!readOnly && (!fi.isWritable() || !QFileInfo(fi.absolutePath()).isWritable()))
        return fail(QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt (Datei oder Ordner). Bitte die "
                                   "Schreibrechte prüfen.")
                        .arg(abs));

    // A second open of the same Book reuses the connection registered under m_connection instead
    // of adding a duplicate; database(name, false) does not open it.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(abs);
    // Read-only never creates the file, whatever happened to it since the check above.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2")
                        .arg(abs, EngineError::german(db.lastError())));
    QSqlQuery q(db);
    // An unreadable file shows itself at the first statement.
    const bool readable = readOnly ? q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
                                   : q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) &&
                                         q.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
                                         q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The connection is closed again, so isOpen() is false after a file that opened but cannot be
    // read.
    if (!readable) {
        const QString why = EngineError::german(q.lastError());
        q.clear();
        db.close();
        return fail(QStringLiteral("Die Datei \"%1\" ist keine lesbare Datenbank: %2").arg(abs, why));
    }
    q.clear();
    // Each open makes a new SQLite connection, so the functions have to be registered again; only
    // writable books get the authorizer.
    SqlFunctions::registerAll(handle());
    if (!readOnly)
        sqlite3_set_authorizer(handle(), &Book::authorize, this);
    // The book's state is set only after every check has passed.
    m_path = abs;
    m_transactionDepth = 0;
    m_readOnly = readOnly;
    return true;
}

// Pending change notes are dropped without being delivered, together with the rolled-back
// transaction.
void Book::close() {
    if (!isOpen())
        return;
    QSqlDatabase db = database();
    if (m_transactionDepth > 0)
        db.rollback();
    m_transactionDepth = 0;
    m_pending = {};
    m_pendingNrs.clear();
    m_pendingAll = false;
    db.close();
}

// Reopens through open(), that is for writing, whatever mode the book had before.
bool Book::reopen(QString* error) {
    const QString p = m_path;
    close();
    return open(p, error);
}

bool Book::isOpen() const {
    return QSqlDatabase::contains(m_connection) && database().isOpen();
}

QString Book::fileName() const {
    return QFileInfo(m_path).fileName();
}

QString Book::connectionString() const {
    return QStringLiteral("Provider=SQLite;Data Source=%1;Persist Security Info=False").arg(m_path);
}

// E.g. "Provider=SQLite;Data Source=/x/a.db;Persist Security Info=False": "Source=" is found
// case-insensitively, 7 characters are skipped and the text runs to the next ';', giving
// "/x/a.db".
QString Book::pathFromConnectionString(const QString& connection) {
    const int at = connection.indexOf(QLatin1String("Source="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const int start = at + 7;
    const int end = connection.indexOf(QLatin1Char(';'), start);
    return end < 0 ? connection.mid(start) : connection.mid(start, end - start);
}

// Qt's driver hands out the raw handle in a QVariant; only a "sqlite3*" in it is returned,
// anything else gives nullptr.
sqlite3* Book::handle() const {
    const QVariant v = database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

// In order of creation (rowid), without SQLite's own sqlite_ tables.
QStringList Book::tables(bool views) const {
    QStringList out;
    QSqlQuery q(database());
    q.exec(
        views ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY rowid")
              : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (!n.startsWith(QLatin1String("sqlite_")))
            out << n;
    }
    return out;
}

bool Book::hasTable(const QString& name) const {
    // One lookup of the name, not a list of every table: the evaluations ask on each read.
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    QSqlQuery q(database());
    // NOCASE lets "ABC" find a table named "abc"; views count as tables here.
    q.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE LIMIT 1"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

// Translates the statement into one or more SQLite statements; several are wrapped in a
// transaction of their own only when none is open, otherwise a failure is left to the caller's
// rollback. Failures throw DbError.
void Book::exec(const QString& sql) {
    if (!isOpen())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    const QStringList statements = JetSql::translate(sql);
    const bool wrap = statements.size() > 1 && m_transactionDepth == 0;
    if (wrap)
        begin();
    for (const QString& s : statements) {
        QSqlQuery q(database());
        if (!q.exec(s)) {
            const QString why = EngineError::german(q.lastError());
            if (wrap)
                rollback();
            throw DbError(why);
        }
    }
    if (wrap)
        commit();
}

// The outermost level takes the write lock at once, so a book another writer holds fails here,
// after the busy timeout, rather than in the middle of the work; inner levels are savepoints named
// by depth, e.g. sp1 at depth 1.
void Book::begin() {
    if (m_transactionDepth == 0) {
        QSqlQuery q(database());
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(QStringLiteral("Die Transaktion kann nicht begonnen werden: %1")
                              .arg(EngineError::german(q.lastError())));
    } else {
        QSqlQuery q(database());
        q.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_transactionDepth));
    }
    ++m_transactionDepth;
}

// begin, begin, commit, commit: the first commit releases sp1, the second runs COMMIT. A commit
// without a transaction does nothing.
void Book::commit() {
    if (m_transactionDepth == 0)
        return;
    --m_transactionDepth;
    QSqlQuery q(database());
    if (m_transactionDepth == 0) {
        // A failed COMMIT is rolled back and its notes are dropped before the error is thrown, so
        // the book is left with no transaction open.
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QString why = EngineError::german(q.lastError());
            QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
            m_pending = {};
            m_pendingNrs.clear();
            m_pendingAll = false;
            throw DbError(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: %1").arg(why));
        }
        // Views hear of changes only once they are committed.
        deliverChanges();
    } else {
        q.exec(QStringLiteral("RELEASE sp%1").arg(m_transactionDepth));
    }
}

void Book::rollback() {
    if (m_transactionDepth == 0)
        return;
    --m_transactionDepth;
    QSqlQuery q(database());
    if (m_transactionDepth == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
        // What the transaction wrote is gone; so are its notes. (A rolled-back savepoint
        // keeps them: telling views about a change that did not happen costs a rebuild,
        // missing one would show stale rows.)
        m_pending = {};
        m_pendingNrs.clear();
        m_pendingAll = false;
    } else {
        // ROLLBACK TO keeps the savepoint on the stack, so it is released afterwards to match the
        // lower depth.
        q.exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_transactionDepth));
        q.exec(QStringLiteral("RELEASE sp%1").arg(m_transactionDepth));
    }
}

bool Book::backupTo(const QString& target, QString* error, const CopyProgress& progress) {
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("Es ist keine Datenbank geöffnet.");
        return false;
    }
    // Inside an open transaction the own connection cannot be copied; a second
    // connection reads the last committed state instead.
    if (m_transactionDepth > 0)
        return backupFile(m_path, target, error, progress);
    // Outside a transaction the open connection itself is the source, so what the copy holds is
    // committed.
    return copyWithBackupApi(handle(), target, error, progress);
}

// Refuses anything that is not an SQLite file, an empty one included; the source is opened
// read-only with a 5 s busy timeout.
bool Book::backupFile(const QString& source, const QString& target, QString* error,
                      const CopyProgress& progress) {
    if (fileKind(source) != FileKind::Sqlite) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" ist keine Datenbank von Talerwerk2.").arg(source);
        return false;
    }
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = QStringLiteral("Die Datenbank \"%1\" kann nicht gelesen werden.").arg(source);
        if (src)
            sqlite3_close(src);
        return false;
    }
    sqlite3_busy_timeout(src, 5000);
    const bool ok = copyWithBackupApi(src, target, error, progress);
    sqlite3_close(src);
    return ok;
}

// Falls back to the current program instance when the book has none set.
ProgramInstance Book::programInstance() const {
    return m_instance.isValid() ? m_instance : ProgramInstance::current();
}

// Refuses a statement that would write a table of the book while no operation is open, so that
// every change is journalled. It runs when a statement is prepared; the book prepares every
// statement afresh.
int Book::authorize(void* self, int action, const char* table, const char*, const char* database,
                    const char*) {
    // Only row writes are judged; reads and schema statements always pass.
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    const auto* book = static_cast<const Book*>(self);
    // An open operation or a positive m_unjournalled count allows every write.
    if (book->m_operation || book->m_unjournalled > 0)
        return SQLITE_OK;
    if (database && qstrcmp(database, "main") != 0)
        return SQLITE_OK;
    // SQLite's own tables and any table whose name starts with "Protokoll", in any case, may
    // always be written; a denied statement fails when it is prepared.
    if (table && (strncasecmp(table, "sqlite_", 7) == 0 || strncasecmp(table, "Protokoll", 9) == 0))
        return SQLITE_OK;
    qWarning("Write to %s outside a named operation refused", table ? table : "?");
    return SQLITE_DENY;
}

// Notes add up until delivered; Bookings with no numbers means all bookings, and inside a
// transaction they wait for the outermost commit.
void Book::noteChanged(BookChanges what, const QList<qint64>& bookingNrs) {
    m_pending |= what;
    if (what.testFlag(BookChange::Bookings)) {
        if (bookingNrs.isEmpty())
            m_pendingAll = true;
        else
            m_pendingNrs += bookingNrs;
    }
    if (m_transactionDepth == 0)
        deliverChanges();
}

// The pending state is cleared before the listener runs, so changes the listener itself notes are
// neither lost nor delivered twice; with all set the number list is passed empty. Without a
// listener the notes are dropped.
void Book::deliverChanges() {
    if (!m_pending)
        return;
    const BookChanges what = m_pending;
    const QList<qint64> nrs = m_pendingAll ? QList<qint64>() : m_pendingNrs;
    const bool all = m_pendingAll;
    m_pending = {};
    m_pendingNrs.clear();
    m_pendingAll = false;
    if (m_listener)
        m_listener(what, nrs, all);
}
