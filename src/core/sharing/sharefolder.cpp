#include "sharefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace Sharing {

namespace {

const QString kChangesFolderName = QStringLiteral("Aenderungen");

qint64 doneOf(const Progress& done, const QString& copy) {
    const auto it = done.find(copy);
    return it == done.end() ? 0 : it->second;
}

// Whether a change may be taken over after what is done: the change before it of its copy
// and everything its copy had taken over from the others.
bool buildsOnDone(const Change& c, const Progress& done) {
    if (doneOf(done, c.copy) != c.number - 1)
        return false;
    for (const auto& [copy, number] : c.follows)
        if (copy != c.copy && doneOf(done, copy) < number)
            return false;
    return true;
}

} // namespace

ShareFolder::ShareFolder(QString path) : m_path(std::move(path)) {}

QString ShareFolder::changesFolder() const {
    return QDir(m_path).filePath(kChangesFolderName);
}

bool ShareFolder::reachable() const {
    const QFileInfo info(m_path);
    return info.isDir() && info.isReadable();
}

bool ShareFolder::write(const Change& change, QString* error) const {
    if (!QDir().mkpath(changesFolder())) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(changesFolder());
        return false;
    }
    // QSaveFile writes beside the target and renames when all is written and flushed.
    QSaveFile file(QDir(changesFolder()).filePath(fileName(change.copy, change.number)));
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(change)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Änderung kann nicht in den geteilten Ordner geschrieben werden: %1")
                         .arg(file.errorString());
        return false;
    }
    return true;
}

ShareFolder::Scan ShareFolder::pending(const QString& book, const QString& ownCopy, const Progress& done) const {
    Scan scan;
    // Per copy and number the change found, and the file it came from.
    std::map<std::pair<QString, qint64>, std::pair<Change, QString>> found;
    const QDir dir(changesFolder());
    const QStringList names = dir.entryList({QStringLiteral("*.twc*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // A file of this copy, or one taken over already, need not be read when its name
        // tells; a renamed file (a conflict copy) is read to know what it holds.
        if (const auto known = parseFileName(name)) {
            if (known->first == ownCopy)
                continue;
            if (known->second <= doneOf(done, known->first)) {
                ++scan.duplicates;
                continue;
            }
        }
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            scan.incomplete << name;
            continue;
        }
        const std::optional<Change> change = decode(file.readAll());
        if (!change) {
            scan.incomplete << name;
            continue;
        }
        if (change->book != book) {
            scan.foreign << name;
            continue;
        }
        if (change->copy == ownCopy)
            continue;
        if (change->number <= doneOf(done, change->copy)) {
            ++scan.duplicates;
            continue;
        }
        const auto key = std::pair{change->copy, change->number};
        const auto it = found.find(key);
        if (it == found.end()) {
            found.emplace(key, std::pair{*change, name});
        } else if (it->second.first == *change) {
            ++scan.duplicates;
        } else {
            // Two different changes under one copy and number: a copy of the book was
            // duplicated outside the program. The file under the proper name stands; the
            // other is named and never taken over.
            const bool otherIsProper = parseFileName(name).has_value();
            scan.foreign << (otherIsProper ? it->second.second : name);
            if (otherIsProper)
                it->second = {*change, name};
        }
    }

    // Hand out what builds on what is done, round by round, so that a change follows
    // everything it built on, even across copies.
    Progress progress = done;
    std::vector<Change> waiting;
    waiting.reserve(found.size());
    for (auto& [key, value] : found)
        waiting.push_back(std::move(value.first));
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (buildsOnDone(*it, progress)) {
                progress[it->copy] = it->number;
                scan.ready.push_back(std::move(*it));
                it = waiting.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
    scan.waiting = int(waiting.size());
    return scan;
}

} // namespace Sharing
