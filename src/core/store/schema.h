#pragma once

#include "app/crypt.h"
#include "app/notice.h"
#include "book.h"

#include <QList>
#include <QString>

class TaskProgress;

// What is inside a book: creating the schema of an empty file and bringing an older
// book up to the current version, one step at a time.
class BookSchema {
public:
    static QString currentVersion() { return QStringLiteral("5.2"); }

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
        QList<Notice> notices; // what the user is told about the check, in order
    };

    // The schema check of the after-connect handling. It asks nothing; what the user is
    // told comes back in the result's notices. passwords gives a new or upgraded book its
    // first main password.
    static Result ensure(Book& book, bool standardCategories, const PasswordSettings& passwords);

    // True when the book's version has an upgrade step: upgrade() would change it.
    static bool needsUpgrade(Book& book);
    // The upgrade part of ensure(): the copy beforehand, then every step, told in the
    // result's notices; progress (may be null) follows the copy and names each step.
    static Result upgrade(Book& book, const PasswordSettings& passwords, TaskProgress* progress);

    // Writes the complete schema and seed rows in one transaction; throws DbError.
    static void create(Book& book, bool standardCategories, const PasswordSettings& passwords);

    static QString readVersion(Book& book);
    // Whether the upgrade chain can bring a book of this version to the current one.
    static bool knowsVersion(const QString& versionText);
    // Runs every step from the book's version on, each in its own transaction, without
    // messages or a copy beforehand (for a book that is still being written elsewhere).
    // Returns the version reached; a failing step throws DbError.
    static QString upgradeQuietly(Book& book, const PasswordSettings& passwords);
    // "4.3" gives 43: the first and the third character.
    static int versionNumber(const QString& versionText);

    // The statements creating the two views, Abfrage2 and Kostenstellenabfrage.
    static QString bookingsViewSql();
    static QString costCentresViewSql();
};
