#include "programupdate.h"

#include "app/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

const QString kNothingFound =
    QStringLiteral("Keine Updatedaten gefunden, eventuell ist der Server nicht erreichbar!");
const QString kInstallFailed = QStringLiteral("Download des Programmupdates fehlgeschlagen!");

void setUpdateError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

bool isHex(const QByteArray& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Raw bytes of the expected length, or the same written as hex digits or base64.
std::optional<QByteArray> decodeBinary(const QByteArray& input, qsizetype length, bool allowRaw) {
    if (allowRaw && input.size() == length)
        return input;
    const QByteArray text = input.trimmed();
    if (text.size() == 2 * length && isHex(text))
        return QByteArray::fromHex(text);
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == length)
        return decoded.decoded;
    return std::nullopt;
}

struct ArchiveCloser {
    zip_t* archive;
    ~ArchiveCloser() {
        if (archive)
            zip_discard(archive);
    }
};

struct Entry {
    zip_uint64_t index = 0;
    QString path; // relative, "/"-separated, no trailing "/"
    bool folder = false;
    bool executable = false;
    zip_uint64_t size = 0;
};

QString refusedEntry(const QString& name) {
    return QStringLiteral("Das Updatepaket enthält den unzulässigen Eintrag „%1“, es wird nichts entpackt.")
        .arg(name);
}

// The entry's path inside the folder, or nothing when it would leave the folder or is not
// a plain file or folder. Backslashes count as separators too, since a package made
// elsewhere may use them.
std::optional<Entry> checkedEntry(zip_t* archive, zip_uint64_t index, QString* error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
        *error = QStringLiteral("Das Updatepaket ist beschädigt, es wird nichts entpackt.");
        return std::nullopt;
    }
    const QString name = QString::fromUtf8(st.name);
    Entry entry;
    entry.index = index;
    entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    entry.folder = name.endsWith(QLatin1Char('/'));
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = path.startsWith(QLatin1Char('/')) ||
                          (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter());
    QStringList parts;
    bool upward = false;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            upward = true;
        else if (part != QStringLiteral("."))
            parts << part;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
    const unsigned mode = attributes >> 16;
    const unsigned type = mode & S_IFMT;
    // Only Unix archives keep a file type; zero means none was recorded.
    const bool plain = system != ZIP_OPSYS_UNIX || type == 0 || type == S_IFREG || type == S_IFDIR;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (absolute || upward || parts.isEmpty() || !plain || encrypted) {
        *error = refusedEntry(name);
        return std::nullopt;
    }
    if (system == ZIP_OPSYS_UNIX && type == S_IFDIR)
        entry.folder = true;
    entry.executable = system == ZIP_OPSYS_UNIX && (mode & 0111);
    entry.path = parts.join(QLatin1Char('/'));
    return entry;
}

bool emptyFolder(const QString& dir, QString* error) {
    const QFileInfo info(dir);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        setUpdateError(error,
                       QStringLiteral("„%1“ ist kein gewöhnlicher Ordner, das Update wird nicht entpackt.")
                           .arg(QDir::toNativeSeparators(dir)));
        return false;
    }
    if ((info.exists() && !QDir(dir).removeRecursively()) || !QDir().mkpath(dir)) {
        setUpdateError(error, QStringLiteral("Der Ordner „%1“ konnte nicht geleert werden.")
                            .arg(QDir::toNativeSeparators(dir)));
        return false;
    }
    return true;
}

bool writeEntry(zip_t* archive, const Entry& entry, const QString& target, qint64* budget) {
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file)
        return false;
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    char buffer[64 * 1024];
    while (ok) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            ok = false; // also a CRC mismatch at the end
        if (n <= 0)
            break;
        *budget -= n;
        ok = *budget >= 0 && out.write(buffer, n) == n;
    }
    zip_fclose(file);
    ok = ok && out.flush();
    out.close();
    if (ok && entry.executable)
        ok = out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                QFileDevice::ExeOther);
    return ok;
}

} // namespace

std::optional<QByteArray> UpdatePackage::decodePublicKey(const QString& text) {
    return decodeBinary(text.toLatin1(), crypto_sign_PUBLICKEYBYTES, false);
}

bool UpdatePackage::verifySignature(const QByteArray& archive, const QByteArray& signature,
                                    const QString& publicKey, QString* error) {
    if (publicKey.trimmed().isEmpty()) {
        setUpdateError(error,
                 QStringLiteral("Es ist kein Schlüssel zur Prüfung von Updates eingestellt, das Update "
                                "wird nicht installiert."));
        return false;
    }
    const auto key = decodePublicKey(publicKey);
    if (!key) {
        setUpdateError(error,
                       QStringLiteral("Der eingestellte Schlüssel zur Prüfung von Updates ist ungültig."));
        return false;
    }
    if (sodium_init() < 0) {
        setUpdateError(error, QStringLiteral("Die Signatur des Updatepakets kann nicht geprüft werden."));
        return false;
    }
    const auto bytes = decodeBinary(signature, crypto_sign_BYTES, true);
    if (!bytes ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(bytes->constData()),
                                    reinterpret_cast<const unsigned char*>(archive.constData()),
                                    static_cast<unsigned long long>(archive.size()),
                                    reinterpret_cast<const unsigned char*>(key->constData())) != 0) {
        setUpdateError(error,
                       QStringLiteral("Die Signatur des Updatepakets ist ungültig, das Update wird nicht "
                                      "installiert."));
        return false;
    }
    return true;
}

bool UpdatePackage::unpack(const QByteArray& archive, const QString& targetDir, QString* error) {
    if (!emptyFolder(targetDir, error))
        return false;
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(archive.constData(),
                                                    static_cast<zip_uint64_t>(archive.size()), 0, &zipError);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    zip_error_fini(&zipError);
    if (!opened) {
        if (source)
            zip_source_free(source);
        setUpdateError(error, QStringLiteral("Das Updatepaket ist kein gültiges ZIP-Archiv."));
        return false;
    }
    const ArchiveCloser closer{opened};

    // Every entry is checked before the first byte is written.
    QList<Entry> entries;
    QSet<QString> seen;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        QString message;
        const auto entry = checkedEntry(opened, static_cast<zip_uint64_t>(i), &message);
        if (!entry) {
            setUpdateError(error, message);
            return false;
        }
        if (!entry->folder && seen.contains(entry->path)) {
            setUpdateError(error, refusedEntry(entry->path));
            return false;
        }
        seen.insert(entry->path);
        total += static_cast<qint64>(std::min<zip_uint64_t>(entry->size, kMaxUnpackedBytes + 1));
        if (total > kMaxUnpackedBytes) {
            setUpdateError(error, QStringLiteral("Das Updatepaket ist zu groß, es wird nichts entpackt."));
            return false;
        }
        entries << *entry;
    }

    const QDir target(targetDir);
    qint64 budget = kMaxUnpackedBytes;
    for (const Entry& entry : entries) {
        const QString path = target.filePath(entry.path);
        const bool ok = entry.folder ? QDir().mkpath(path)
                                     : QDir().mkpath(QFileInfo(path).absolutePath()) &&
                                           writeEntry(opened, entry, path, &budget);
        if (!ok) {
            QDir(targetDir).removeRecursively();
            QDir().mkpath(targetDir);
            setUpdateError(error,
                     QStringLiteral("Das Updatepaket konnte nicht entpackt werden („%1“).").arg(entry.path));
            return false;
        }
    }
    return true;
}

std::optional<QString> UpdatePackage::prepare(const QByteArray& archive, const QByteArray& signature,
                                              const QString& publicKey, const QString& targetDir,
                                              const QString& programName, const ProgramVersion& offered,
                                              QString* error) {
    if (!verifySignature(archive, signature, publicKey, error) || !unpack(archive, targetDir, error))
        return std::nullopt;
    const QDir target(targetDir);
    // A refused package leaves nothing behind that could be taken for an update.
    const auto refuse = [&](const QString& message) -> std::optional<QString> {
        QDir(targetDir).removeRecursively();
        QDir().mkpath(targetDir);
        setUpdateError(error, message);
        return std::nullopt;
    };
    const QString program = target.filePath(programName);
    const QFileInfo programInfo(program);
    if (!programInfo.isFile() || programInfo.isSymLink())
        return refuse(kNothingFound);
    // The package names its own version: an older package, signed long ago, must not pass
    // for the version the server announces.
    QFile file(target.filePath(QStringLiteral("version.txt")));
    const QFileInfo versionInfo(file.fileName());
    if (!versionInfo.isFile() || versionInfo.isSymLink() || !file.open(QIODevice::ReadOnly))
        return refuse(
            QStringLiteral("Das Updatepaket nennt seine Version nicht (version.txt fehlt), das Update "
                           "wird nicht installiert."));
    const auto carried = ProgramVersion::fromPublished(QString::fromUtf8(file.read(64)));
    if (!carried || *carried != offered)
        return refuse(QStringLiteral("Das Updatepaket enthält nicht die angebotene Version %1, das Update "
                                     "wird nicht installiert.")
                          .arg(offered.dotted()));
    return program;
}

QString ProgramInstall::backupName(const QString& programFile) {
    const QFileInfo info(programFile);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name =
        base + QStringLiteral("_old") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return info.dir().filePath(name);
}

bool ProgramInstall::replaceProgram(const QString& newFile, const QString& programFile, QString* error) {
    const QFileInfo programInfo(programFile);
    const QString backup = backupName(programFile);

    // The copy goes beside the program first, so that the final rename stays on one file
    // system and is a single step.
    QFile source(newFile);
    QTemporaryFile copy(
        programInfo.dir().filePath(QStringLiteral(".%1.update-XXXXXX").arg(programInfo.fileName())));
    bool ok = source.open(QIODevice::ReadOnly) && copy.open();
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        ok = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    ok = ok && copy.flush() && ::fsync(copy.handle()) == 0;
    ok = ok && copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
    if (!ok) {
        setUpdateError(error, kInstallFailed);
        return false;
    }
    copy.close();

    const QByteArray programPath = QFile::encodeName(programInfo.absoluteFilePath());
    const QByteArray backupPath = QFile::encodeName(backup);
    const QByteArray copyPath = QFile::encodeName(copy.fileName());
    bool movedAway = false;
    if (programInfo.exists()) {
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            setUpdateError(error, kInstallFailed);
            return false;
        }
        // A hard link keeps the old file under the backup name while the program name
        // stays in place; where links are not possible the old file is renamed instead.
        if (::link(programPath.constData(), backupPath.constData()) != 0) {
            if (::rename(programPath.constData(), backupPath.constData()) != 0) {
                setUpdateError(error, kInstallFailed);
                return false;
            }
            movedAway = true;
        }
    }
    if (::rename(copyPath.constData(), programPath.constData()) != 0) {
        if (movedAway)
            ::rename(backupPath.constData(), programPath.constData());
        setUpdateError(error, kInstallFailed);
        return false;
    }
    copy.setAutoRemove(false);
    return true;
}

ProgramInstall::Kind ProgramInstall::kind(const QString& programDir) {
    const QString dir = QFileInfo(programDir).canonicalFilePath();
    if (dir.isEmpty() || Installation::isInstalled(dir))
        return Kind::PackageManaged;
    // Trying is the only sure test: permissions, ACLs and read-only mounts all count.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".schreibtest-XXXXXX")));
    return probe.open() ? Kind::Portable : Kind::PackageManaged;
}

QString ProgramInstall::packageManagedMessage() {
    return QStringLiteral("Das Programm wurde über die Paketverwaltung des Systems installiert und wird auch "
                          "darüber aktualisiert.");
}

QString ProgramInstall::successMessage(const QString& publishedText) {
    return QStringLiteral("Programm-Update erfolgreich  >>>   ") + publishedText +
           QStringLiteral("   <<<  , Programm neu starten");
}
