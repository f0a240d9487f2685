/*
 * Plans and carries out where the book made from an Access file ends up. plan() only picks names:
 * with renameAccess the Access file is to move aside and the finished book takes its name through
 * a separate staging file; otherwise the book goes into the book folder under a name no file has.
 * settle() then does the renames and points the book list at the book, undoing its renames when a
 * later step fails. TemporaryBook holds the book under "<target>.teil" until finish() gives it the
 * target's name.
 */
#include "accesstakeover.h"
#include "accesstakeoverdetail.h"

#include "booklist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AccessTakeOver {
namespace {

// The first free file name in dir of the form base.mdb, base_2.mdb, ...
QString freeName(const QDir& dir, const QString& base, const QString& avoid = QString()) {
    QString candidate = dir.filePath(base + QStringLiteral(".mdb"));
    // A name equal to avoid is skipped though no file has it yet: staging must not take the name
    // the Access file is only about to get, e.g. "X_Access.mdb".
    for (int n = 2; QFileInfo::exists(candidate) || candidate == avoid; ++n)
        candidate = dir.filePath(base + QStringLiteral("_%1.mdb").arg(n));
    return candidate;
}

} // namespace

void TemporaryBook::begin(const QString& target) {
    m_target = target;
    m_path = target + QStringLiteral(".teil");
    // Clears a ".teil" file and its journal from an earlier run, so begin() must come before
    // anything is written.
    discard();
}

bool TemporaryBook::finish() {
    return !QFileInfo::exists(m_target) && QFile::rename(m_path, m_target);
}

void TemporaryBook::discard() {
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

Placement plan(const QString& accessPath, bool renameAccess, const QString& bookFolder) {
    Placement p;
    const QFileInfo fi(QFileInfo(accessPath).absoluteFilePath());
    p.access = accessPath; // as "DB.txt" spells it
    const QString base = fi.completeBaseName();
    if (renameAccess) {
        p.renamedAccess = freeName(fi.dir(), base + QStringLiteral("_Access"));
        p.staging = freeName(fi.dir(), base + QStringLiteral("_Uebernahme"), p.renamedAccess);
        p.book = p.access;
    } else {
        const QDir folder(bookFolder);
        p.book = folder.filePath(fi.fileName());
        // In the Access file's own folder the plain name is the Access file itself, so a
        // "_Talerwerk2" name is used instead.
        if (QFileInfo::exists(p.book) || QFileInfo(p.book).absoluteFilePath() == fi.absoluteFilePath())
            p.book = freeName(folder, base + QStringLiteral("_Talerwerk2"), fi.absoluteFilePath());
        p.staging = p.book;
    }
    return p;
}

bool settle(const Placement& p, const QString& bookListFile, QString* error) {
    auto fail = [&](const QString& why) {
        QFile::remove(p.staging);
        if (error)
            *error = why + QStringLiteral(" Es wurde nichts übernommen.");
        return false;
    };
    if (!p.renamedAccess.isEmpty()) {
        if (!QFile::rename(p.access, p.renamedAccess))
            return fail(QStringLiteral("Die Access-Datei %1 kann nicht in %2 umbenannt werden.")
                            .arg(quoted(p.access), quoted(p.renamedAccess)));
        // Runs only once the Access file has moved aside; if this rename fails, the first one is
        // undone.
        if (!QFile::rename(p.staging, p.book)) {
            QFile::rename(p.renamedAccess, p.access);
            return fail(QStringLiteral("Das neue Buch kann nicht an die Stelle der Access-Datei %1 treten.")
                            .arg(quoted(p.access)));
        }
    }
    BookList list(bookListFile);
    QString why;
    if (!list.replacePath(p.access, p.book, &why)) {
        // The book is complete; only the list could not follow. Putting everything back
        // keeps list and files in step.
        if (!p.renamedAccess.isEmpty()) {
            // Undoes both renames in the reverse order of the steps above.
            QFile::rename(p.book, p.staging);
            QFile::rename(p.renamedAccess, p.access);
        }
        return fail(QStringLiteral("Die Liste der Datenbanken kann nicht geschrieben werden: %1").arg(why));
    }
    return true;
}

} // namespace AccessTakeOver
