#pragma once

#include "utilities/programversion.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The downloaded update package: its signature is checked before anything is unpacked,
// and the archive is unpacked only when every entry stays inside the working folder.
class UpdatePackage {
public:
    // Unpacked size beyond which a package is refused as broken.
    static constexpr qint64 kMaxUnpackedBytes = 512LL * 1024 * 1024;

    // A 32-byte Ed25519 public key written as 64 hex digits or in base64.
    static std::optional<QByteArray> decodePublicKey(const QString& text);

    // Checks the detached Ed25519 signature (64 bytes, raw or as hex or base64 text) of
    // the archive bytes against the public key. False with a German message when the key
    // is missing or malformed or the signature does not match.
    static bool verifySignature(const QByteArray& archive, const QByteArray& signature,
                                const QString& publicKey, QString* error = nullptr);

    // Empties targetDir (creating it when missing), checks every entry of the ZIP archive
    // and writes its files there. An absolute path, a ".." part, a link or any other entry
    // that is not a plain file or folder refuses the whole archive; on any refusal or
    // failure the folder is left empty.
    static bool unpack(const QByteArray& archive, const QString& targetDir, QString* error = nullptr);

    // The whole preparation of an update: signature, unpacking into targetDir, then the
    // program file must be there and the package's "version.txt" must name
    // the offered version. Gives the path of the new program file.
    static std::optional<QString> prepare(const QByteArray& archive, const QByteArray& signature,
                                          const QString& publicKey, const QString& targetDir,
                                          const QString& programName, const ProgramVersion& offered,
                                          QString* error = nullptr);
};

// Puts a prepared program file in place of the installed one.
class ProgramInstall {
public:
    enum class Kind {
        Portable,      // the program's folder is ours to write: the update replaces the file
        PackageManaged // installed by the system; its package manager brings updates
    };

    // "talerwerk2" keeps its predecessor as "talerwerk2_old", "x.exe" as "x_old.exe".
    static QString backupName(const QString& programFile);

    // Copies newFile beside programFile, keeps the installed file under its backup name
    // (an older backup is deleted) and renames the copy onto programFile in one step, so
    // the program file is never missing. On failure the installed program is unchanged.
    static bool replaceProgram(const QString& newFile, const QString& programFile, QString* error = nullptr);

    // PackageManaged for an installed program (Installation::isInstalled) and for a folder
    // the program cannot write; Portable otherwise.
    static Kind kind(const QString& programDir);
    static QString packageManagedMessage();
    static QString successMessage(const QString& publishedText);
};
