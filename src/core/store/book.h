#pragma once

#include "programinstance.h"

#include <QFlags>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

struct sqlite3;
class Operation;

// An error of the database engine; carries a German text for the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a write changed in a book, so that the views and caches over it can follow.
enum class BookChange : quint32 {
    Bookings = 0x1,
    Categories = 0x2,
    SettingsRow = 0x4,
    Companies = 0x8,
    CostCentres = 0x10,
    Intervals = 0x20,
    Events = 0x40,
    Timers = 0x80,
    Notes = 0x100,
    Documents = 0x200,
    Registers = 0x400,
    Shops = 0x800,
    Favourites = 0x1000,
    QuickStart = 0x2000,
    Watches = 0x4000,
    Journal = 0x8000, // the change journal got an entry or lost old ones
    Budgets = 0x10000,
    Imports = 0x20000, // the statement imports, their rules and column assignments
};
Q_DECLARE_FLAGS(BookChanges, BookChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(BookChanges)

// One open cash book: one SQLite file in rollback-journal mode. Several books can be
// open at the same time, each on its own connection.
class Book {
public:
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // The longest path (in bytes) a book may have: the engine's limit less room for the
    // name of its journal file beside it.
    static constexpr int MaxPathBytes = 500;

    // Creates an empty book file (no tables). Refuses an existing file.
    static bool createEmpty(const QString& path, QString* error = nullptr);

    // What a file on disk is, judged from its first bytes.
    enum class FileKind { Missing, Empty, Sqlite, AccessFile, Folder, Other };
    static FileKind fileKind(const QString& path);

    // Opens an existing book. False with a German message when the
    // file is missing, not a database, an Access file, or cannot be written.
    bool open(const QString& path, QString* error = nullptr);
    // Opens an existing book for reading only (another book whose sums are wanted). A
    // missing file is refused, never created; nothing can be written through it.
    bool openReadOnly(const QString& path, QString* error = nullptr);
    bool isReadOnly() const { return m_readOnly; }
    // Closes; a transaction still open is rolled back.
    void close();
    // Closes and opens the same file again.
    bool reopen(QString* error = nullptr);

    bool isOpen() const;
    QString path() const { return m_path; }
    QString fileName() const;
    QString connectionString() const;
    static QString pathFromConnectionString(const QString& connection);

    // Table names (and with views=true also the views) without SQLite's own tables.
    QStringList tables(bool views = false) const;
    bool hasTable(const QString& name) const;

    // Runs one statement (dialect translated) without parameters; throws DbError.
    void exec(const QString& sql);

    bool inTransaction() const { return m_transactionDepth > 0; }
    void begin();
    void commit();
    void rollback();

    // How far a copy has come: pages done of all.
    using CopyProgress = std::function<void(int done, int total)>;
    // A consistent copy of the open book by SQLite's online backup, written to a
    // temporary name beside the target and renamed when complete.
    bool backupTo(const QString& target, QString* error = nullptr, const CopyProgress& progress = {});
    // The same for a book file that is not open here.
    static bool backupFile(const QString& source, const QString& target, QString* error = nullptr,
                           const CopyProgress& progress = {});

    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }
    sqlite3* handle() const;

    // Every write through the core says what it changed. Inside a transaction the notes
    // wait for the outermost commit (a rollback drops them); outside one they go out at
    // once. bookingNrs names the bookings written, changed or deleted where known; a
    // booking change without numbers means many or unknown ones.
    void noteChanged(BookChanges what, const QList<qint64>& bookingNrs = {});
    using ChangeListener =
        std::function<void(BookChanges what, const QList<qint64>& bookingNrs, bool allBookings)>;
    void setChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    // The outermost named operation open on this book (see operation.h), or null.
    Operation* operation() const { return m_operation; }
    // Who writes through this connection, as the journal records it; this program by default.
    ProgramInstance programInstance() const;
    void setProgramInstance(const ProgramInstance& instance) { m_instance = instance; }

private:
    friend class Operation;
    friend class UnjournalledWrites;
    static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char* trigger);
    bool openFile(const QString& path, bool readOnly, QString* error);
    void deliverChanges();

    QString m_connection;
    QString m_path;
    int m_transactionDepth = 0;
    bool m_readOnly = false;
    ChangeListener m_listener;
    BookChanges m_pending;
    QList<qint64> m_pendingNrs;
    bool m_pendingAll = false;
    Operation* m_operation = nullptr;
    int m_unjournalled = 0;
    ProgramInstance m_instance;
};

// Runs a block in one transaction: commits when done() is called, rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Book& book) : m_book(book) { m_book.begin(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_book.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_book.commit();
        m_done = true;
    }

private:
    Book& m_book;
    bool m_done = false;
};
