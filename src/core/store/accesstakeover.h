#pragma once

#include "app/crypt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Books kept in the Access format (".mdb" files of the Jet engine, versions 3 and 4) are
// read through mdbtools' libmdb and written into a new book of this program with the same
// numbers, then brought to the current schema. The Access file itself is only ever read.
namespace AccessTakeOver {

// What the first page of a file says.
struct Header {
    bool access = false;
    int jetVersion = -1; // 0 Jet 3, 1 Jet 4, 2 and later the newer engine
    bool password = false;
    bool cutOff = false; // not a whole number of pages
    quint16 codePage = 0;
};
Header inspect(const QString& path);

enum class Problem { None, NotAccess, Damaged, Password, NotABook, UnknownVersion, WriteFailed, Cancelled };

struct TableCount {
    QString table;
    qint64 read = 0;
    qint64 written = 0;
};

struct Result {
    Problem problem = Problem::None;
    QString message; // German, when something went wrong
    QString version; // the version the Access file names
    QString reached; // the version of the new book
    QList<TableCount> tables;
    QStringList leftOut; // tables of the file that are no part of a book
    // Bookings taken over that no list shows: their category is gone (withoutCategory),
    // or any of the rows the bookings view joins (unlisted, which counts those too).
    qint64 withoutCategory = 0;
    qint64 unlisted = 0;
    bool ok() const { return problem == Problem::None; }
};

// Called now and then with the table being read, the rows done and all rows of the file;
// returning false cancels the take-over.
using Progress = std::function<bool(const QString& table, qint64 done, qint64 total)>;

// Reads the Access file and writes the new book to target, which must not exist yet. The
// book is written under a temporary name beside target and renamed when complete: after
// any failure nothing is left behind. passwords gives a book of a version without a main
// password its first one; messages name the new book shownBook (target when empty).
// libmdb runs in this process: the program itself uses runSeparately().
Result run(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
           const Progress& progress = {}, const QString& shownBook = {});

// The same in a process of its own: libmdb can crash on some damaged files, which then
// ends only that process and is reported as a damaged file. Progress is called in this
// process, also while no row arrives; returning false stops the other process. When no
// process can be started, nothing is read.
Result runSeparately(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
                     const Progress& progress = {}, const QString& shownBook = {});

// What the file's header alone says against a take-over (a file cut off, also one too
// short for its header): a result with the message of a damaged file, or one that is ok.
// Reads only the header, without libmdb.
Result checkHeader(const QString& accessPath);

// Where the new book goes. It keeps the Access file's name, so it keeps its name in the
// book list: in the Access file's place when that file may be renamed to
// "<Buch>_Access.mdb", else in the program's book folder (under "<Buch>_Talerwerk2.mdb"
// when that folder already holds a file of the name). The book is written to staging
// first; settle() moves everything into place.
struct Placement {
    QString access;        // the Access file
    QString renamedAccess; // its new name, or empty when it stays as it is
    QString staging;       // where run() writes the new book
    QString book;          // where the new book ends up
};
Placement plan(const QString& accessPath, bool renameAccess, const QString& bookFolder);

// Renames the Access file when planned, puts the new book in its place and lets "DB.txt"
// (bookListFile) point to the new book instead of the Access file. On failure everything
// is put back and the new book removed; error says why in German.
bool settle(const Placement& placement, const QString& bookListFile, QString* error);

// The tables of a book, in the order a new book creates them.
const QStringList& bookTables();

} // namespace AccessTakeOver
