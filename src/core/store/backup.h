#pragma once

#include "app/homefiles.h"
#include "app/notice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Book;
class Settings;

// Backups of all books: every book listed in "DB.txt", then "buchungsliste.txt" and
// "DB.txt" itself, into a new dated folder below the backup folder of the settings:
//   <Sicherungspfad>/<year>/<month name>/<day>   ("11", then "11_2", "11_3", ...)
//
// Books are copied with SQLite's online backup (the open book through its own connection),
// so a copy is always a consistent, committed state; every file is written under a
// temporary name and renamed when complete, so a backup folder never holds half a file.
//
// The drive of the backup folder is the mount point that holds it. Below a folder for
// removable media ("/media/<user>/<label>", "/run/media/<user>/<label>", "/mnt/<label>")
// the medium's own folder has to be mounted; an unplugged stick therefore gets the
// "Laufwerk" message instead of a new folder on the system disk. Any other folder lives on
// the mount of its nearest existing parent, which always exists.
class Backup {
public:
    // Progress of a run for the main window's bar: (value, maximum) with maximum > 0 shows
    // the bar at value; (0, 0) resets and hides it.
    using Progress = std::function<void(int value, int maximum)>;

    struct Result {
        bool success = false;  // at least one book copied, nothing failed, both lists written
        QString folder;        // the dated folder, empty when none was made
        int copied = 0;        // books copied
        QList<Notice> notices; // what the user is told about the run, in order
    };

    // A run has two steps, so that nothing is asked while it copies. prepare() checks the
    // drive, the book list and the backup folder of the settings, makes the dated folder
    // and lists the copies that would replace one made earlier in the same run (two listed
    // books with one file name), each with its question; the caller answers them and hands
    // the plan to run().
    struct Overwrite {
        int book = 0;     // index in the book list
        QString question; // "Datei " <copy> " ist bereits vorhanden, überschreiben ?"
        bool allowed = false;
    };
    struct Plan {
        HomeFiles home; // whose book list, transfer templates and settings file
        QString folder; // the dated folder; empty when the run cannot start (notices say why)
        QStringList createdFolders;
        QStringList names;
        QStringList paths;
        QList<Overwrite> overwrites;
        QList<Notice> notices;
    };
    // What the backups of this program run came to: set after a successful run and when the
    // backup drive is missing, cleared when a copy fails. The caller keeps one for the run.
    struct RunState {
        bool backedUp = false;
    };

    // home: the program home whose book list is backed up (with the transfer templates) and
    // whose settings file takes the date of the backup.
    static Plan prepare(const Settings& settings, const HomeFiles& home, RunState& state);
    // Copies the books of the plan. openBook is the book the program has open (or nullptr):
    // it is copied through its own connection. After a complete run the date of the backup
    // goes into settings and the settings file at once. Reports in the result's notices and
    // in state.
    static Result run(const Plan& plan, Settings& settings, RunState& state, Book* openBook = nullptr,
                      const Progress& progress = {});

    // What is due at program end, by cycle, "automatisch", the last backup and this run.
    enum class ExitAction { Nothing, NoFolderHint, BackUp, Remind };
    static ExitAction dueAtExit(const Settings& settings, const RunState& state);
    // The information for NoFolderHint and the question (and its caption) for Remind.
    static QString noFolderHint();
    static QString reminderQuestion();
    static QString reminderCaption();

    struct Drive {
        QString path; // mount point, or the medium's folder that is not mounted
        bool available = false;
    };
    static Drive driveOf(const QString& folder);

    // Folders below which a removable medium is mounted, and how many levels below them the
    // medium's own folder lies at most (/media/<user>/<label>: 2).
    struct RemovableRoot {
        QString path;
        int depth = 1;
    };
    static QList<RemovableRoot>& removableRoots();
    static QList<RemovableRoot> standardRemovableRoots();

    // The newest copy of a book: in the dated folders below backupFolder and among the copies
    // kept beside the book before an upgrade ("<Name>_vor_Update_V<Version>"). Only copies
    // that are books count; nothing when there is none.
    struct Copy {
        QString path;
        QDateTime written;
    };
    static std::optional<Copy> latestCopyOf(const QString& bookPath, const QString& backupFolder);

    // True when folder is the folder that holds the book file bookPath.
    static bool isBookFolder(const QString& folder, const QString& bookPath);

    // "Datenbank Sicherung letztmalig - " + lastBackup ("letztesicherung"): the dialog's caption.
    static QString caption(const QString& lastBackup);
};
