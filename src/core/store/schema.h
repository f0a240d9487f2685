#pragma once

#include "app/messages.h"
#include "book.h"

#include <QList>
#include <QString>

class TaskProgress;

// What is inside a book: creating the schema of an empty file and bringing an older
// book up to the current version, one step at a time.
class BookSchema {
public:
    static QString currentVersion() { return QStringLiteral("4.5"); }

    enum class Outcome {
        Current,       // nothing to do (also: a version the chain does not know)
        Created,       // the empty file received the whole schema; the caller reopens it
        Upgraded,      // the last step ran; the caller reopens the book
        UpgradeFailed, // a step failed and was rolled back; the book stays at its version
        CreateFailed,  // creation failed and was rolled back; the file is still empty
        NotABook,      // the file holds tables of something else; it was not touched
    };
    struct Result {
        Outcome outcome = Outcome::Current;
        QString versionText;
        int versionNumber = 0;
        QString backupPath; // copy made before the first upgrade step
        QString error;
    };

    // The schema check of the after-connect handling. Messages go through Messages.
    static Result ensure(Book& book, bool standardCategories);

    // What the upgrade has to tell, kept to be shown when it is done (it may run where
    // nobody can be asked).
    struct Note {
        Messages::Kind kind = Messages::Kind::Information;
        QString text;
    };
    // True when the book's version has an upgrade step: upgrade() would change it.
    static bool needsUpgrade(Book& book);
    // The upgrade part of ensure(): the copy beforehand, then every step. Its messages are
    // added to notes instead of being shown; progress (may be null) follows the copy and
    // names each step.
    static Result upgrade(Book& book, QList<Note>& notes, TaskProgress* progress);
    static void showNotes(const QList<Note>& notes);

    // Writes the complete schema and seed rows in one transaction; throws DbError.
    static void create(Book& book, bool standardCategories);

    static QString readVersion(Book& book);
    // Whether the upgrade chain can bring a book of this version to the current one.
    static bool knowsVersion(const QString& versionText);
    // Runs every step from the book's version on, each in its own transaction, without
    // messages or a copy beforehand (for a book that is still being written elsewhere).
    // Returns the version reached; a failing step throws DbError.
    static QString upgradeQuietly(Book& book);
    // "4.3" gives 43: the first and the third character.
    static int versionNumber(const QString& versionText);

    // The statements creating the two views.
    static QString abfrage2Sql();
    static QString kostenstellenabfrageSql();
};
