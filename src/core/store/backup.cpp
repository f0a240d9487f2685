#include "backup.h"

#include "app/clock.h"
#include "app/monthname.h"
#include "app/settings.h"
#include "app/textfile.h"
#include "book.h"
#include "booklist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// Hides the progress bar however the run ends.
struct ProgressGuard {
    const Backup::Progress& progress;
    bool shown = false;
    void show(int value, int maximum) {
        if (progress && maximum > 0) {
            progress(value, maximum);
            shown = true;
        }
    }
    void hide() {
        if (progress && shown)
            progress(0, 0);
        shown = false;
    }
    ~ProgressGuard() { hide(); }
};

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Removes the folders that are still empty, the innermost first.
void removeEmptyFolders(const QStringList& outermostFirst) {
    for (auto it = outermostFirst.crbegin(); it != outermostFirst.crend(); ++it)
        QDir().rmdir(*it);
}

bool isMountPoint(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isDir())
        return false;
    const QStorageInfo storage(path);
    return storage.isValid() && QDir::cleanPath(storage.rootPath()) == fi.canonicalFilePath();
}

// Makes <folder>/<year>/<month>/<day>, or "<day>_2", "<day>_3", ... when taken. mkdir() fails
// on an existing folder, so a name is never shared with an earlier run. created lists every
// folder this made, the outermost first.
bool makeDatedFolder(const QString& folder, const QDate& day, QString* made, QStringList* created) {
    QString path = QDir::cleanPath(folder);
    QStringList missing;
    for (const QString& part : {QString(), QString::number(day.year()), monthName(day.month())}) {
        if (!part.isEmpty())
            path += QLatin1Char('/') + part;
        if (!QFileInfo::exists(path))
            missing << path;
    }
    if (!QDir().mkpath(path)) {
        removeEmptyFolders(missing);
        return false;
    }
    *created = missing;
    const QDir dir(path);
    const QString base = QString::number(day.day());
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        if (dir.mkdir(name)) {
            *made = dir.filePath(name);
            created->append(*made);
            return true;
        }
        if (!dir.exists(name))
            break;
    }
    removeEmptyFolders(*created);
    created->clear();
    return false;
}

// Writes a copy of a small text file under a temporary name and renames it when complete.
bool copyListFile(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = in.errorString();
        return false;
    }
    return TextFile::writeWhole(target, bytes, error);
}

QString failureReason(const QString& source, const QString& targetFolder, const QString& engineError) {
    QStorageInfo storage(targetFolder);
    storage.refresh();
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < QFileInfo(source).size())
        return QStringLiteral("Auf dem Laufwerk \"%1\" ist nicht genug Speicherplatz frei.")
            .arg(QDir::toNativeSeparators(storage.rootPath()));
    return engineError;
}

bool samePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return cleanAbsolute(a) == cleanAbsolute(b);
}

} // namespace

QList<Backup::RemovableRoot> Backup::standardRemovableRoots() {
    return {{QStringLiteral("/media"), 2}, {QStringLiteral("/run/media"), 2}, {QStringLiteral("/mnt"), 1}};
}

QList<Backup::RemovableRoot>& Backup::removableRoots() {
    static QList<RemovableRoot> roots = standardRemovableRoots();
    return roots;
}

Backup::Drive Backup::driveOf(const QString& folder) {
    const QString abs = cleanAbsolute(folder);
    for (const RemovableRoot& root : std::as_const(removableRoots())) {
        const QString rootPath = QDir::cleanPath(root.path);
        if (!abs.startsWith(rootPath + QLatin1Char('/')))
            continue;
        // The medium is the first folder below the root that is a mount point, looking no
        // deeper than the root allows; an empty or missing folder there is an absent medium.
        const QStringList parts = abs.mid(rootPath.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString prefix = rootPath;
        for (int i = 0; i < qMin(root.depth, int(parts.size())); ++i) {
            prefix += QLatin1Char('/') + parts.at(i);
            if (isMountPoint(prefix))
                return {prefix, true};
        }
        return {prefix, false};
    }
    QString existing = abs;
    while (!QFileInfo(existing).isDir() && existing != QStringLiteral("/") && !existing.isEmpty())
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    return {storage.isValid() ? storage.rootPath() : existing, true};
}

bool Backup::isBookFolder(const QString& folder, const QString& bookPath) {
    if (folder.trimmed().isEmpty() || bookPath.trimmed().isEmpty())
        return false;
    return samePath(folder, QFileInfo(bookPath).absolutePath());
}

std::optional<Backup::Copy> Backup::latestCopyOf(const QString& bookPath, const QString& backupFolder) {
    const QFileInfo book(bookPath);
    QStringList candidates;
    // <backup folder>/<year>/<month>/<day>/<file>
    if (!backupFolder.trimmed().isEmpty()) {
        const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot;
        QDir root(backupFolder.trimmed());
        for (const QString& year : root.entryList(dirs)) {
            const QDir y(root.filePath(year));
            for (const QString& month : y.entryList(dirs)) {
                const QDir m(y.filePath(month));
                for (const QString& day : m.entryList(dirs))
                    candidates << QDir(m.filePath(day)).filePath(book.fileName());
            }
        }
    }
    const QDir beside = book.absoluteDir();
    for (const QString& name :
         beside.entryList({book.completeBaseName() + QStringLiteral("_vor_Update_V*.") + book.suffix()},
                          QDir::Files))
        candidates << beside.filePath(name);
    std::optional<Copy> latest;
    for (const QString& path : std::as_const(candidates)) {
        const QFileInfo fi(path);
        if (!fi.isFile() || samePath(path, bookPath) || Book::fileKind(path) != Book::FileKind::Sqlite)
            continue;
        if (!latest || fi.lastModified() > latest->written)
            latest = Copy{fi.absoluteFilePath(), fi.lastModified()};
    }
    return latest;
}

QString Backup::caption(const QString& lastBackup) {
    return QStringLiteral("Datenbank Sicherung letztmalig - ") + lastBackup;
}

namespace {

// The copy's name in the dated folder: only the file name of the list's name line, so the
// copy stays inside the folder.
QString copyName(const QString& listName, const QString& path) {
    const QString name = QFileInfo(listName.trimmed()).fileName();
    return name.isEmpty() ? QFileInfo(path).fileName() : name;
}

bool copiable(const QString& path) {
    return QFileInfo(path).isFile() && Book::fileKind(path) == Book::FileKind::Sqlite;
}

// Copies one book of the plan to dest, the open book through its own connection; false
// with the reason in *why, also when an existing copy is not to be overwritten.
bool copyBook(const Backup::Plan& plan, int i, Book* openBook, const QString& dest,
              const Book::CopyProgress& pages, QString* why) {
    const QString& path = plan.paths.at(i);
    if (QFileInfo::exists(dest)) {
        const auto answer = std::find_if(plan.overwrites.cbegin(), plan.overwrites.cend(),
                                         [i](const Backup::Overwrite& o) { return o.book == i; });
        if (answer == plan.overwrites.cend() || !answer->allowed) {
            *why = QStringLiteral("Die vorhandene Datei wurde nicht überschrieben.");
            return false;
        }
    }
    // The open book is copied through its own connection unless that connection is inside
    // a transaction: a second connection then reads the committed state.
    const QString openPath = openBook && openBook->isOpen() ? openBook->path() : QString();
    const bool viaOpenBook = !openPath.isEmpty() && samePath(path, openPath) && !openBook->inTransaction();
    const bool ok =
        viaOpenBook ? openBook->backupTo(dest, why, pages) : Book::backupFile(path, dest, why, pages);
    if (!ok)
        *why = failureReason(path, plan.folder, *why);
    return ok;
}

// The booking list and the book list beside the copies; false with an error notice in
// the result when one could not be copied.
bool copyListFiles(const HomeFiles& home, const QString& target, QList<Notice>& notices) {
    const QString listFiles[] = {home.transferTemplatesFile(), home.bookListFile()};
    for (const QString& source : listFiles) {
        if (!QFile::exists(source))
            continue;
        QString why;
        const QString dest = QDir(target).filePath(QFileInfo(source).fileName());
        if (!copyListFile(source, dest, &why)) {
            notices << Notice::error(
                QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" gesichert werden: %3")
                    .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(dest), why));
            return false;
        }
    }
    return true;
}

// A run that copied every book: its date becomes the date of the last backup, and the
// user is told where the copies are.
void recordCompleteRun(Settings& settings, const HomeFiles& home, const QString& target,
                       Backup::Result& result) {
    settings.lastBackup = Clock::today().toString(dateFormat);
    QString why;
    if (!settings.writeNow(home.settingsFile(), {Settings::Key::lastBackup}, &why))
        result.notices << Notice::warning(
            QStringLiteral("Das Datum der Sicherung konnte nicht in \"Einstellungen.ini\" "
                           "geschrieben werden: %1")
                .arg(why));
    result.notices << Notice::information(
        QString::number(result.copied) +
        QStringLiteral(" Datenbanken und Hilfsdateien erfolgreich unter \"") +
        QDir::toNativeSeparators(target) + QStringLiteral("\" gespeichert!"));
}

} // namespace

Backup::Plan Backup::prepare(const Settings& settings, const HomeFiles& home, RunState& state) {
    Plan plan;
    plan.home = home;
    const QString folder = settings.backupFolder.trimmed();

    // An empty setting has no drive; it gets the message about the missing path below.
    if (folder.size() > 2) {
        const Drive drive = driveOf(folder);
        if (!drive.available) {
            plan.notices << Notice::warning(QStringLiteral("Das Laufwerk  \"") +
                                            QDir::toNativeSeparators(drive.path) +
                                            QStringLiteral("\"  konte nicht gefunden werden!"));
            state.backedUp = true;
            return plan;
        }
    }
    if (!QFile::exists(home.bookListFile())) {
        plan.notices << Notice::warning(
            QStringLiteral("Sicherung noch nicht möglich, Programm bitte neu starten!"));
        return plan;
    }
    if (folder.size() <= 2) {
        plan.notices << Notice::warning(QStringLiteral("Der Pfad für die Datenbank Sicherung fehlt!"));
        return plan;
    }
    BookList list(home.bookListFile());
    if (!list.load()) {
        plan.notices << Notice::error(list.problems().join(QLatin1Char('\n')));
        return plan;
    }

    QString target;
    if (!makeDatedFolder(folder, Clock::today(), &target, &plan.createdFolders)) {
        plan.notices << Notice::error(
            QStringLiteral("Der Sicherungsordner unter \"%1\" konnte nicht angelegt werden! Bitte "
                           "Laufwerk und Schreibrechte prüfen.")
                .arg(QDir::toNativeSeparators(folder)));
        state.backedUp = false;
        return plan;
    }
    plan.folder = target;
    plan.names = list.names();
    plan.paths = list.paths();

    // Two listed books with one file name meet in one folder: the later one asks first.
    QStringList copied;
    for (int i = 0; i < plan.names.size(); ++i) {
        const QString path = plan.paths.at(i);
        if (!copiable(path))
            continue;
        const QString name = copyName(plan.names.at(i), path);
        if (copied.contains(name))
            plan.overwrites << Overwrite{i,
                                         QStringLiteral("Datei \" ") +
                                             QDir::toNativeSeparators(QDir(target).filePath(name)) +
                                             QStringLiteral(" \" ist bereits vorhanden, überschreiben ?"),
                                         false};
        else
            copied << name;
    }
    return plan;
}

Backup::Result Backup::run(const Plan& plan, Settings& settings, RunState& state, Book* openBook,
                           const Progress& progress) {
    Result result;
    result.notices = plan.notices;
    if (plan.folder.isEmpty())
        return result;
    const QString target = plan.folder;
    result.folder = target;

    const QStringList& names = plan.names;
    const QStringList& paths = plan.paths;
    const int total = int(names.size());
    ProgressGuard bar{progress};
    // The bar moves within each book too: copying a big one takes a while.
    constexpr int kPerBook = 1000;
    bar.show(0, total * kPerBook);
    bool failed = false;

    for (int i = 0; i < total; ++i) {
        const QString path = paths.at(i);
        const QString dest = QDir(target).filePath(copyName(names.at(i), path));

        if (!QFileInfo(path).isFile()) {
            result.notices << Notice::warning(
                QStringLiteral("Achtung, die Datenbank:  \"") + names.at(i) +
                QStringLiteral("\"  ist nicht vorhanden, bitte die Datenbank Pfade bereinigen!"));
        } else if (Book::fileKind(path) != Book::FileKind::Sqlite) {
            result.notices << Notice::warning(
                QStringLiteral("Achtung, die Datei  \"") + QDir::toNativeSeparators(path) +
                QStringLiteral("\"  ist keine Datenbank von Talerwerk2 und wurde nicht gesichert!"));
        } else {
            QString why;
            const auto pages = [&bar, i, total](int done, int all) {
                bar.show(i * kPerBook + (all > 0 ? int(qint64(done) * kPerBook / all) : 0), total * kPerBook);
            };
            if (copyBook(plan, i, openBook, dest, pages, &why)) {
                ++result.copied;
            } else {
                failed = true;
                state.backedUp = false;
                // A reason that is known is said as it is; "unknown" only when there is none.
                result.notices << Notice::error(
                    why.trimmed().isEmpty()
                        ? QStringLiteral("Unbekannter Fehler, Datenbank nicht gesichert!") +
                              QStringLiteral("\n\n") + names.at(i)
                        : QStringLiteral("Die Datenbank \"%1\" wurde nicht gesichert: %2")
                              .arg(names.at(i), why));
            }
        }
        bar.show((i + 1) * kPerBook, total * kPerBook);
    }
    bar.hide();

    if (result.copied == 0) {
        // Nothing landed there: no empty dated folder is left behind, nor the year and
        // month folders made for it.
        removeEmptyFolders(plan.createdFolders);
        result.folder.clear();
        return result;
    }

    if (!copyListFiles(plan.home, target, result.notices)) {
        state.backedUp = false;
        return result;
    }

    if (failed) {
        result.notices << Notice::warning(
            QStringLiteral("Die Sicherung unter \"%1\" ist unvollständig: %2 von %3 Datenbanken "
                           "wurden gesichert. Das Datum der letzten Sicherung bleibt unverändert.")
                .arg(QDir::toNativeSeparators(target))
                .arg(result.copied)
                .arg(total));
        return result;
    }

    recordCompleteRun(settings, plan.home, target, result);
    state.backedUp = true;
    result.success = true;
    return result;
}

QString Backup::noFolderHint() {
    return QStringLiteral(
        "Keine Datenbanksicherung möglich, bitte unter \"Datenbank\" - \"Datenbank-Sicherung\","
        "\n\n  den Zielpfad angeben, eigene Konfiguration treffen und Sicherung durchführen !");
}

QString Backup::reminderQuestion() {
    return QStringLiteral("Die Datenbank wurde noch nicht gesichert, jetzt Sichern?");
}

QString Backup::reminderCaption() {
    return QStringLiteral("Erinnerung Datenbanksicherung");
}

Backup::ExitAction Backup::dueAtExit(const Settings& settings, const RunState& state) {
    const int cycle = settings.backupCycle;
    const bool disabled = cycle < 0 || cycle > 2;
    if (settings.backupFolder.trimmed().isEmpty() && !disabled)
        return ExitAction::NoFolderHint;
    if (disabled)
        return ExitAction::Nothing;

    // No backup yet ("n.v.", or an old "Automatik deaktiviert" mark) counts from 1 Jan 2010;
    // the setting itself keeps its text.
    QDate last = QDate::fromString(settings.lastBackup.trimmed(), dateFormat);
    if (!last.isValid())
        last = QDate::fromString(settings.lastBackup.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!last.isValid())
        last = QDate(2010, 1, 1);
    const qint64 days = last.daysTo(Clock::today());
    const int due = cycle == 0 ? 1 : cycle == 1 ? 7 : 30;

    const bool run =
        cycle == 0 ? settings.backupAutomatic && !state.backedUp : settings.backupAutomatic && days >= due;
    if (run)
        return ExitAction::BackUp;
    return days < due ? ExitAction::Nothing : ExitAction::Remind;
}
