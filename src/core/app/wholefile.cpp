/*
 * Writes through a QSaveFile that replaces the target only on commit(); open(), write() and
 * commit() go in that order. The first failing step cancels the temporary file and keeps a German
 * message built from the errno caught right after that call and from whether the target existed
 * beforehand.
 */
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

WholeFile::WholeFile(const QString& path) : m_path(path), m_existed(QFileInfo::exists(path)), m_file(path) {}

// errno is read right after the call that failed: Qt keeps only its English text.
bool WholeFile::open() {
    // Cleared first so a leftover errno from an earlier call is not taken as this failure's cause;
    // 0 makes reason() look at the folder instead.
    errno = 0;
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    return fail(errno);
}

bool WholeFile::write(const QByteArray& bytes) {
    errno = 0;
    if (m_file.write(bytes) == bytes.size())
        return true;
    return fail(errno);
}

bool WholeFile::commit() {
    errno = 0;
    // Bytes QSaveFile still buffers are written here, so a disk that fills at the very end is
    // caught before the rename.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(errno);
    errno = 0;
    if (!m_file.commit())
        return fail(errno);
    return true;
}

void WholeFile::cancel() {
    m_file.cancelWriting();
}

bool WholeFile::fail(int systemError) {
    // Cancelling drops the temporary file; m_existed, read in the constructor before the open,
    // picks the closing sentence of the message.
    m_file.cancelWriting();
    m_error = message(m_path, reason(systemError, m_path), m_existed);
    return false;
}

bool WholeFile::writeAll(const QString& path, const QByteArray& bytes, QString* error) {
    WholeFile file(path);
    // The && chain stops at the first failing step, whose message fail() has already stored; with
    // a null error it is simply dropped.
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

QString WholeFile::message(const QString& path, const QString& reason, bool existed) {
    return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).\n\n%3")
        .arg(QDir::toNativeSeparators(path), reason,
             existed ? QStringLiteral("Die bisherige Datei bleibt unverändert.")
                     : QStringLiteral("Es wurde keine Datei angelegt."));
}

QString WholeFile::reason(int systemError, const QString& path) {
    switch (systemError) {
    // ENOSPC and EDQUOT both read as a full disk, an unknown number is shown by its value, and 0
    // falls through to the checks below.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("der Datenträger ist voll");
    case EFBIG:
        return QStringLiteral("der Datenträger ist voll oder nimmt keine so große Datei auf");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibrechte im Ordner");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("den Ordner gibt es nicht");
    case EISDIR:
        return QStringLiteral("unter diesem Namen steht ein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("der Name ist zu lang");
    case EIO:
        return QStringLiteral("der Datenträger meldet einen Ein-/Ausgabefehler");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("die Datei wird gerade benutzt");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele Dateien sind geöffnet");
    case ENOMEM:
        return QStringLiteral("zu wenig Arbeitsspeicher");
    case 0:
        break;
    default:
        return QStringLiteral("Fehler Nr. %1 des Betriebssystems").arg(systemError);
    }
    // No number: what the folder and its disk show.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return reason(ENOENT, path);
    const QStorageInfo disk(folder.absoluteFilePath());
    // An invalid QStorageInfo is skipped, so the checks go on with the folder's own write
    // permission.
    if (disk.isValid() && disk.isReadOnly())
        return reason(EROFS, path);
    if (!folder.isWritable())
        return reason(EACCES, path);
    // Zero free bytes counts as full only after read-only and permission are ruled out; with space
    // left the reason stays unknown.
    if (disk.isValid() && disk.bytesAvailable() == 0)
        return reason(ENOSPC, path);
    return QStringLiteral("das Betriebssystem nennt keinen Grund");
}
