#pragma once

#include "app/notice.h"
#include "app/shell.h"
#include "utilities/windowsystem.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Book;
class ScriptedMessages;
struct PasswordSettings;
struct ScramblingKey;

// The key set and default main password of the current settings, as the program hands
// them to the core.
PasswordSettings settingsPasswords();
ScramblingKey settingsKey();

// Creates a book with the whole schema at path (the standard categories when asked) and
// leaves it open in book.
void openNewBook(Book& book, const QString& path, bool standardCategories = true);

// What a test puts into a book before the program works on it belongs to the book as it was
// made: written as the creation of a book writes, outside the journal (every other write
// outside an operation is refused, in tests as in the program).
class FixtureWrites {
public:
    explicit FixtureWrites(Book& book);
    ~FixtureWrites();
    FixtureWrites(const FixtureWrites&) = delete;
    FixtureWrites& operator=(const FixtureWrites&) = delete;

private:
    std::unique_ptr<class UnjournalledWrites> m_scope;
};

// One statement of a fixture (see FixtureWrites).
void fixtureExec(Book& book, const QString& sql);

// Runs statements on a book file through a connection of its own, as another program (a
// database tool) would: the program's journal knows nothing of them. Fails the process on an
// error.
void writeBehindTheProgram(const QString& path, const QStringList& statements);

// Lists the book and makes it the last one open, so that the main window opens it as at
// program start.
void openAtNextStart(const QString& path);

// Takes a current book back to the tables of version 4.3 (without the statement imports).
// The views must be dropped before, since SQLite checks them again on DROP COLUMN.
void stripImportSchema(Book& book);
// Every table of the book but the journal's own, row for row as text ("Hauptkat: 1|Auto|..."),
// to compare a book with an earlier state of itself.
QStringList bookRows(Book& book, bool withJournal = false);

// Takes the change journal out of a current book, as a book of 4.5 was.
void stripJournalSchema(Book& book);
// Takes the budgets out of a current book (back to 4.6).
void stripBudgetSchema(Book& book);
// Gives the change journal of a current book the shape of 4.6 and 4.7, entries and all:
// times as text, the instance and its user in every entry, changesets as the engine wrote them.
void useEarlierJournalShape(Book& book);
// The journal as 4.8 had it: its entries do not name the other book of a transfer.
void dropJournalLinks(Book& book);
// A book as 4.9 had it: without closed periods.
void stripClosings(Book& book);
// Takes the journal's chain away again (a book of version 5.0).
void stripChain(Book& book);
// Only the chain's columns (the entries stay).
void dropChainColumns(Book& book);

// One row of Zahlungen_TB as a test writes it; the sign of the amount decides Einnahme.
// With the standard categories category 1 is "Auto" and subcategory 2 "Tanken".
struct TestBooking {
    QDate date;
    double amount = 0;
    int category = 1;
    int subcategory = 1;
    int interval = 1;
    bool reconciled = false;
    bool excludedFromEvaluation = false;
    bool card = false;
    int costCentre = 1; // number of the cost centre; 1 is "Keine Angabe"
    int company = 1;    // number of the company; 1 is "Keine Angabe"
    QString info;
    bool receipt = false;
};
qint64 addTestBooking(Book& book, const TestBooking& row);

class BookSession;
// Lets the events run until the session's copy of the bookings is read (as a user of the
// program waits for a big book); false when it is not read within timeoutMs.
bool waitForBookings(BookSession& session, int timeoutMs = 10000);

// A fresh program home in a temporary folder. It installs its own recording shell and fake
// window system (in UI tests also scripted messages) and resets the settings and every
// other static seam; when it ends, every seam gets its default back and the clock runs
// again, so nothing leaks into the next test, whatever order the tests run in. The clock
// is left as it is at the start, since tests fix it in init(). A test home that a newer
// one has replaced leaves the seams to that one.
class TestHome {
public:
    TestHome();
    ~TestHome();
    // Adds the reset of a seam outside the core (the UI test support adds its own); it
    // runs when a test home starts and when it ends.
    static void addReset(std::function<void()> reset);
    // How the UI test support installs its scripted messages in every test home.
    static void setMessagesInstaller(std::function<std::shared_ptr<ScriptedMessages>()> install);
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    // The scripted messages of a UI test; the core asks nothing.
    ScriptedMessages& messages() { return *m_messages; }
    RecordingShell& shell() { return *m_shell; }
    FakeWindowSystem& windows() { return *m_windows; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedMessages> m_messages;
    std::shared_ptr<RecordingShell> m_shell;
    std::shared_ptr<FakeWindowSystem> m_windows;
};

// The texts of what an operation reported, in order.
QStringList noticeTexts(const QList<Notice>& notices);

// Whole files as bytes, for fixtures written and read back by tests.
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// Output of a poppler tool (pdftotext, pdfinfo) on a PDF file, non-breaking spaces as
// plain ones; empty when the tool fails.
QString poppler(const QString& tool, const QStringList& args);

// Limits the size of files this process writes while it lives (a stand-in for a full
// disk): writes beyond the limit fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_oldCurrent = 0;
};
