/*
 * Test fixtures for the core. TestHome points the program home at a temporary folder, installs a
 * recording shell and a fake window system, and resets the settings, the removable roots and every
 * registered extra reset both when it starts and when it ends; only the most recent home restores
 * defaults. The other helpers create books, write fixture rows outside the journal through
 * FixtureWrites, rebuild a current book into the table shapes of earlier versions, write through a
 * separate sqlite connection, cap file sizes with setrlimit and run external tools.
 */
#include "testsupport.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "session/booksession.h"
#include "store/backup.h"
#include "store/book.h"
#include "store/booklist.h"
#include "store/journalstore.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The most recently constructed home; an older home destroyed after it leaves that newer home's
// installs in place.
const TestHome* latestHome = nullptr;

// Empty in core-only tests, where m_messages therefore stays null.
std::function<std::shared_ptr<ScriptedMessages>()>& messagesInstaller() {
    static std::function<std::shared_ptr<ScriptedMessages>()> install;
    return install;
}

// Filled by other files' static initialisers, so it is a function-local static for the same
// first-use reason as the installer.
std::vector<std::function<void()>>& extraResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Runs on start and on end, so each test begins and finishes with default settings whatever the
// previous one changed.
void resetSeams() {
    Settings::instance() = Settings();
    Backup::removableRoots() = Backup::standardRemovableRoots();
    for (const auto& reset : extraResets())
        reset();
}

} // namespace

void TestHome::addReset(std::function<void()> reset) {
    extraResets().push_back(std::move(reset));
}

void TestHome::setMessagesInstaller(std::function<std::shared_ptr<ScriptedMessages>()> install) {
    messagesInstaller() = std::move(install);
}

// The messages installer runs after resetSeams, because a registered reset installs null messages
// and would otherwise undo the new ones.
TestHome::TestHome()
    : m_shell(std::make_shared<RecordingShell>()), m_windows(std::make_shared<FakeWindowSystem>()) {
    latestHome = this;
    Home::set(m_dir.path());
    Shell::install(m_shell);
    WindowSystem::install(m_windows);
    resetSeams();
    if (messagesInstaller())
        m_messages = messagesInstaller()();
}

TestHome::~TestHome() {
    if (latestHome != this)
        return;
    latestHome = nullptr;
    Shell::install(nullptr);
    WindowSystem::install(nullptr);
    Clock::reset();
    resetSeams();
}

QString TestHome::file(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

PasswordSettings settingsPasswords() {
    return Settings::instance().passwordSettings();
}

ScramblingKey settingsKey() {
    return Settings::instance().scramblingKey();
}

// Either failure ends the process with the book's error text; only then is the schema written into
// the open book with the settings' passwords.
void openNewBook(Book& book, const QString& path, bool standardCategories) {
    QString error;
    if (!Book::createEmpty(path, &error) || !book.open(path, &error))
        qFatal("%s", qPrintable(error));
    BookSchema::create(book, standardCategories, settingsPasswords());
}

// The helpers below nest these scopes: stripChain opens one and calls dropChainColumns, which
// opens another.
FixtureWrites::FixtureWrites(Book& book)
    : m_scope(std::make_unique<UnjournalledWrites>(book, UnjournalledWrites::Reason::BookCreation)) {}

// Defaulted here, where UnjournalledWrites is a complete type, as the unique_ptr's deleter needs
// it.
FixtureWrites::~FixtureWrites() = default;

void fixtureExec(Book& book, const QString& sql) {
    FixtureWrites fixture(book);
    book.exec(sql);
}

// Opened read-write without create, so a missing file fails; the 5000 ms busy timeout lets each
// statement wait while the program's own connection holds a lock.
void writeBehindTheProgram(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    sqlite3_busy_timeout(db, 5000);
    for (const QString& sql : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), error);
    }
    sqlite3_close(db);
}

// Rows are ordered by the first column, so two dumps of the same content compare equal; a row (3,
// Tanken) of table X becomes "X: 3|Tanken".
QStringList bookRows(Book& b, bool withJournal) {
    QStringList out;
    for (const QString& t : b.tables()) {
        if (!withJournal && t.startsWith("Protokoll"))
            continue;
        Query q(b, QString("select * from [%1] order by 1").arg(t));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < q.fieldNames().size(); ++c)
                cells << q.value(c).toString();
            out << t + ": " + cells.join('|');
        }
    }
    return out;
}

void stripBudgetSchema(Book& b) {
    FixtureWrites fixture(b);
    b.exec("drop table if exists Budget_TB");
}

void dropChainColumns(Book& b) {
    FixtureWrites fixture(b);
    // SQLite re-checks views on DROP COLUMN; the views go and come back.
    b.exec("drop view if exists Abfrage2");
    b.exec("drop view if exists Kostenstellenabfrage");
    // One statement per column, since ALTER TABLE DROP COLUMN takes a single column.
    for (const char* c : {"Pruefsummen", "Anker", "Kette"})
        b.exec(QString("ALTER TABLE Protokoll_TB DROP COLUMN %1").arg(c));
    b.exec(BookSchema::bookingsViewSql());
    b.exec(BookSchema::costCentresViewSql());
}

// The journal is emptied first, then Protokoll_Anfang and the chain columns are removed.
void stripChain(Book& b) {
    FixtureWrites fixture(b);
    b.exec("delete from Protokoll_TB");
    b.exec("drop table Protokoll_Anfang");
    dropChainColumns(b);
}

void stripClosings(Book& b) {
    FixtureWrites fixture(b);
    b.exec("drop table if exists Abschluss_TB");
}

// Closings go as well, so a book in this shape also lacks what 4.9 lacked.
void dropJournalLinks(Book& b) {
    FixtureWrites fixture(b);
    stripClosings(b);
    b.exec("drop table if exists Protokoll_Gegenbuch");
}

// Protokoll_TB is rebuilt through a copy: every entry goes into Protokoll_Frueher in the older
// layout, with the instance and user joined in from Protokoll_Instanzen, then the table is
// recreated in that layout and filled back.
void useEarlierJournalShape(Book& b) {
    FixtureWrites fixture(b);
    dropJournalLinks(b);
    b.exec("Create TABLE Protokoll_Frueher (ProtokollNr Counter PRIMARY KEY, Zeit datetime, Name memo, "
           "Betreff memo, Art TEXT(20), Instanz TEXT(40), Benutzer memo, Rueckgaengig_Nr long, "
           "Wiederholt_Nr long, Zeilen long, Aenderungen oleobject)");
    {
        Query entries(b,
                      "select p.*, i.Instanz, i.Benutzer from Protokoll_TB p left join Protokoll_Instanzen i "
                      "on i.InstanzNr = p.InstanzNr order by p.ProtokollNr");
        entries.open();
        for (entries.first(); !entries.eof(); entries.next()) {
            Query put(b, "insert into Protokoll_Frueher values (:nr, :zeit, :name, :betreff, :art, :instanz, "
                         ":benutzer, :rueck, :wieder, :zeilen, :aend)");
            put.bind("nr", entries.integer("ProtokollNr"));
            // Zeit goes from seconds since the epoch to local-time text in the form "yyyy-MM-dd
            // HH:mm:ss".
            put.bind("zeit",
                     QDateTime::fromSecsSinceEpoch(entries.integer("Zeit")).toString("yyyy-MM-dd HH:mm:ss"));
            put.bind("name", entries.text("Name"));
            // A null Betreff takes the entry's Name.
            put.bind("betreff", entries.isNull("Betreff") ? entries.text("Name") : entries.text("Betreff"));
            put.bind("art", entries.text("Art"));
            put.bind("instanz", entries.text("Instanz"));
            put.bind("benutzer", entries.text("Benutzer"));
            put.bind("rueck", entries.value("Rueckgaengig_Nr"));
            put.bind("wieder", entries.value("Wiederholt_Nr"));
            put.bind("zeilen", entries.integer("Zeilen"));
            const QByteArray changes = JournalStore::unpack(entries.value("Aenderungen").toByteArray());
            // An empty unpacked changeset is stored as NULL rather than as an empty blob.
            put.bind("aend", changes.isEmpty() ? QVariant() : QVariant(changes));
            put.exec();
        }
    }
    b.exec("drop table Protokoll_TB");
    b.exec("drop table Protokoll_Instanzen");
    b.exec(
        "Create TABLE Protokoll_TB (ProtokollNr Counter PRIMARY KEY, Zeit datetime, Name memo, Betreff memo, "
        "Art TEXT(20), Instanz TEXT(40), Benutzer memo, Rueckgaengig_Nr long, Wiederholt_Nr long, "
        "Zeilen long, Aenderungen oleobject)");
    // select * depends on Protokoll_Frueher and the new Protokoll_TB having the same columns in
    // the same order.
    b.exec("insert into Protokoll_TB select * from Protokoll_Frueher");
    b.exec("drop table Protokoll_Frueher");
    // Dropping Protokoll_TB dropped its indexes, so they are created again on the new table.
    b.exec("CREATE INDEX tw_Protokoll_Instanz ON Protokoll_TB (Instanz, ProtokollNr)");
    b.exec("CREATE INDEX tw_Protokoll_Zeit ON Protokoll_TB (Zeit)");
    b.exec(
        "CREATE INDEX tw_Protokoll_Rueckgaengig ON Protokoll_TB (Rueckgaengig_Nr) WHERE Rueckgaengig_Nr IS "
        "NOT NULL");
    b.exec("CREATE INDEX tw_Protokoll_Wiederholt ON Protokoll_TB (Wiederholt_Nr) WHERE Wiederholt_Nr IS NOT "
           "NULL");
}

// Budgets go first, being newer than the journal; Importregelstand_TB is rebuilt through a copy
// keeping only the nine listed columns, so any later column of the current table is gone.
void stripJournalSchema(Book& b) {
    FixtureWrites fixture(b);
    stripBudgetSchema(b);
    b.exec("drop table if exists Protokoll_TB");
    b.exec("drop table if exists Protokoll_Instanzen");
    b.exec("drop table if exists Protokoll_Buchungen");
    dropJournalLinks(b);
    b.exec("create table Importregelstand_alt as select * from Importregelstand_TB");
    b.exec("drop table Importregelstand_TB");
    b.exec(
        "Create TABLE Importregelstand_TB (Import_id long, RegelNr long, Gegenpartei TEXT(100), Stichworte "
        "TEXT(255), Kat_id long, Unterkat_id long, Adressen_id long, Treffer long, Regel_Import_id long)");
    b.exec("insert into Importregelstand_TB select Import_id, RegelNr, Gegenpartei, Stichworte, Kat_id, "
           "Unterkat_id, Adressen_id, Treffer, Regel_Import_id from Importregelstand_alt");
    b.exec("drop table Importregelstand_alt");
}

// Starts from the 4.5 shape; the indexes on Zahlungen_TB go before their columns, since SQLite
// refuses DROP COLUMN on an indexed column.
void stripImportSchema(Book& b) {
    FixtureWrites fixture(b);
    stripJournalSchema(b);
    for (const char* t : {"Importe_TB", "Importregeln_TB", "Importregelstand_TB", "Importprofile_TB"})
        b.exec(QString("drop table %1").arg(t));
    b.exec("drop index if exists tw_Zahlungen_Kunde"); // a later step
    b.exec("drop index tw_Zahlungen_Importschluessel");
    b.exec("drop index tw_Zahlungen_Import");
    for (const char* c : {"Importschluessel", "Import_id", "Importpruefwert"})
        b.exec(QString("ALTER TABLE Zahlungen_TB DROP COLUMN %1").arg(c));
}

// Einnahme is true only for a positive amount, so zero counts as an expense; the new row's number
// is reported to the book as a changed booking and returned.
qint64 addTestBooking(Book& book, const TestBooking& r) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, "
                  "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Infos, Ohnewertung, abgleich, Karte) "
                  "values (:d, :b, :e, :kb, :f, :k, :u, :a, :kn, :i, :ow, :ab, :ka)");
    q.bind("d", r.date);
    q.bind("b", r.amount);
    q.bind("e", r.amount > 0);
    q.bind("kb", r.receipt);
    q.bind("f", r.interval);
    q.bind("k", r.category);
    q.bind("u", r.subcategory);
    q.bind("a", r.company);
    q.bind("kn", r.costCentre);
    q.bind("i", r.info);
    q.bind("ow", r.excludedFromEvaluation);
    q.bind("ab", r.reconciled);
    q.bind("ka", r.card);
    q.exec();
    const qint64 nr = q.lastInsertId();
    book.noteChanged(BookChange::Bookings, {nr});
    return nr;
}

// Only the soft limit rlim_cur is changed and the hard limit is kept; a value above the hard limit
// makes setrlimit fail and ends the process.
FileSizeLimit::FileSizeLimit(qint64 bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldCurrent = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("setrlimit failed");
}

// Restores the soft limit read in the constructor, leaving the hard limit as it is.
FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldCurrent);
    setrlimit(RLIMIT_FSIZE, &limit);
}

QStringList noticeTexts(const QList<Notice>& notices) {
    QStringList texts;
    for (const Notice& n : notices)
        texts << n.text;
    return texts;
}

// A short write counts as a failure and ends the process, like a failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tool that does not finish within 30 s or exits non-zero yields an empty string, so a test sees
// the expected text missing.
QString poppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // The euro amounts carry a non-breaking space.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
}

// The elapsed check comes before each turn of at most 10 ms of events, so with the default of
// 10000 ms the wait can end up to one turn after the limit.
bool waitForBookings(BookSession& session, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (session.isIndexLoading()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The list gets the full path, while the settings keep only the file name under "letzte Datenbank"
// in the section "Datenbank"; a failed save ends the process.
void openAtNextStart(const QString& path) {
    BookList list(Home::bookListFile());
    list.add(path);
    IniFile ini(Home::settingsFile());
    ini.setValue("Datenbank", "letzte Datenbank", QFileInfo(path).fileName());
    if (!ini.save())
        qFatal("settings not written");
}
