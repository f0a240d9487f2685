/*
 * Exercises the update path against the utilities from programupdate.h and programversion.h. It
 * covers parsing a published three-digit version, checking a libsodium detached signature over the
 * downloaded archive, unpacking a signed ZIP into a working folder, and replacing the program
 * while keeping a backup. It also covers deciding whether an installation is portable. Archives
 * are built in memory with libzip through makeZip, and signatures come from fresh KeyPair
 * instances, so every case starts from known bytes and keys. Tests that touch the disk work inside
 * a QTemporaryDir and compare the full sorted tree from contents() afterwards, so any stray or
 * leftover entry fails the check.
 */
#include "utilities/programupdate.h"
#include "utilities/programversion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// One archive member as makeZip should write it: type selects the Unix file kind stored in the
// external attributes, and mode supplies the permission bits, defaulting to 0644 so only entries
// that ask for it look executable.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    enum Type { File, Folder, Link } type = File;
    unsigned mode = 0644;
};

// Builds an archive with libzip exactly as listed, hostile names included.
QByteArray makeZip(const QList<ZipEntry>& entries) {
    // The archive goes through a real file because zip_open works on a path; the temporary folder
    // is removed when the function returns, after the bytes have been read back.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.zip")));
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive; any libzip failure makes the function return an
    // empty array, which refusedEntries checks with isEmpty.
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return {};
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (e.type == ZipEntry::Folder) {
            index = zip_dir_add(archive, e.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // With a zero free flag libzip neither copies nor frees the buffer and reads it when
            // zip_close writes the archive, so the entry data must stay alive until then; entries
            // outlives the close.
            zip_source_t* source = zip_source_buffer(archive, e.data.constData(), e.data.size(), 0);
            index = zip_file_add(archive, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0)
            return {};
        // The Unix mode sits in the upper 16 bits of the external attributes: a Link with mode
        // 0777 stores (S_IFLNK | 0777) << 16, which marks the member as a symbolic link whose data
        // is its target.
        const unsigned type = e.type == ZipEntry::Link     ? S_IFLNK
                              : e.type == ZipEntry::Folder ? S_IFDIR
                                                           : S_IFREG;
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         (type | e.mode) << 16);
    }
    if (zip_close(archive) != 0)
        return {};
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each instance makes its own libsodium signing key pair, so two instances in one test never
// accept each other's signatures. publicHex and publicBase64 give the two key spellings the tests
// pass to the update code.
struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    KeyPair() { crypto_sign_keypair(publicKey, secretKey); }
    QString publicHex() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex());
    }
    QString publicBase64() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64());
    }
    QByteArray sign(const QByteArray& message) const {
        // Pre-sized to crypto_sign_BYTES because crypto_sign_detached writes exactly that many
        // bytes; the length output is not needed, hence nullptr.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()), secretKey);
        return signature;
    }
};

// The program file name the package must contain; refusedPackages shows that a name differing only
// in case does not count.
const QString kProgram = QStringLiteral("talerwerk2");
const QString kBadSignature =
    QStringLiteral("Die Signatur des Updatepakets ist ungültig, das Update wird nicht installiert.");

QByteArray goodPackage(const QByteArray& version = "781") {
    return makeZip({{"talerwerk2", "neues Programm", ZipEntry::File, 0755},
                    {"VersionsInfo.rtf", "{\\rtf1 Neu}"},
                    {"version.txt", version},
                    {"hilfe/", {}, ZipEntry::Folder, 0755},
                    {"hilfe/liesmich.txt", "Hallo"}});
}

// Lists every entry below dir, hidden and system ones included, as sorted relative paths, so
// comparisons do not depend on iteration order and catch any leftover file, folder or link.
QStringList contents(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// On failure QVERIFY only returns from this helper; the test is marked failed but the caller goes
// on, so a failed write also shows up as a later mismatch.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file yields a marker text instead of an empty array, so it cannot pass for an
    // empty file in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

class TestProgramUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Must succeed before any KeyPair is built; sodium_init returns 1 when already initialised,
    // which >= 0 accepts.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // The published form is one digit per part, so "781" parses as 7.8.1 and is newer than 7.8.0;
    // order is the expected sign of that comparison and is only used for valid rows.
    void publishedVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("order"); // against 7.8.0
        QTest::newRow("newer") << "781" << true << 1;
        QTest::newRow("same") << "780" << true << 0;
        QTest::newRow("older") << "769" << true << -1;
        // Surrounding blanks and a CRLF line end are trimmed before the three-digit check.
        QTest::newRow("blanks and line end trimmed") << " 790\r\n" << true << 1;
        QTest::newRow("four characters") << "7610" << false << 0;
        QTest::newRow("two characters") << "78" << false << 0;
        QTest::newRow("letters") << "7a1" << false << 0;
        QTest::newRow("dotted") << "7.8" << false << 0;
        // Arabic-Indic digits are refused, so only ASCII digits count, not every Unicode digit.
        QTest::newRow("other digits") << QString::fromUtf8("٧٨١") << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void publishedVersion() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, order);
        QString error;
        const auto v = ProgramVersion::fromPublished(text, &error);
        QCOMPARE(v.has_value(), valid);
        if (!valid) {
            // The message quotes the trimmed input, not the raw text.
            QCOMPARE(
                error,
                QStringLiteral("Die veröffentlichte Versionsangabe „%1“ ist ungültig.").arg(text.trimmed()));
            return;
        }
        const ProgramVersion local{7, 8, 0};
        // Both relations are checked so that an order 0 row must compare equal and not greater.
        QCOMPARE(*v > local, order > 0);
        QCOMPARE(*v == local, order == 0);
    }

    void versionTexts() {
        const auto v = ProgramVersion::fromPublished(QStringLiteral("769"));
        QVERIFY(v);
        QCOMPARE(v->dotted(), QStringLiteral("7.6.9"));
        // publishedLabel puts a colon after the word and label does not; the two formats are used
        // in different messages.
        QCOMPARE(v->publishedLabel(), QStringLiteral("Version: 7.6.9"));
        QCOMPARE((ProgramVersion{7, 6, 8}).label(), QStringLiteral("Version 7.6.8"));
        // A tuple, not the digits run together: 7.10.0 is newer than 7.9.9.
        QVERIFY((ProgramVersion{7, 10, 0}) > (ProgramVersion{7, 9, 9}));
        // current() must agree with the TW_VERSION build definition.
        QCOMPARE(ProgramVersion::current().dotted(), QStringLiteral(TW_VERSION));
    }

    // variant selects what signature() alters in an otherwise valid signature, archive or key; an
    // empty error means verification must succeed.
    void signature_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("error");
        QTest::newRow("raw signature, hex key") << 0 << QString();
        QTest::newRow("base64 signature, base64 key") << 1 << QString();
        QTest::newRow("hex signature with line end") << 2 << QString();
        QTest::newRow("unsigned") << 3 << kBadSignature;
        QTest::newRow("archive changed") << 4 << kBadSignature;
        QTest::newRow("other key") << 5 << kBadSignature;
        QTest::newRow("empty key")
            << 6
            << "Es ist kein Schlüssel zur Prüfung von Updates eingestellt, das Update wird "
               "nicht installiert.";
        QTest::newRow("malformed key")
            << 7 << "Der eingestellte Schlüssel zur Prüfung von Updates ist ungültig.";
    }
    // Every row starts from a raw signature over goodPackage and the hex key, then changes exactly
    // one thing.
    void signature() {
        QFETCH(int, variant);
        QFETCH(QString, error);
        const KeyPair keys;
        const KeyPair other;
        QByteArray archive = goodPackage();
        QByteArray signature = keys.sign(archive);
        QString key = keys.publicHex();
        switch (variant) {
        case 1:
            signature = signature.toBase64();
            key = keys.publicBase64();
            break;
        case 2:
            // A hex signature with a trailing newline must still verify.
            signature = signature.toHex() + "\n";
            break;
        case 3:
            signature.clear();
            break;
        case 4:
            // Flipping the lowest bit of the middle byte after signing makes the archive differ
            // from what was signed.
            archive[archive.size() / 2] = static_cast<char>(archive.at(archive.size() / 2) ^ 1);
            break;
        case 5:
            key = other.publicHex();
            break;
        case 6:
            // A key of blanks counts as no key at all and gets its own message, not the
            // malformed-key one.
            key = QStringLiteral("  ");
            break;
        case 7:
            // 62 of the 64 hex digits of a 32-byte key, too short to decode.
            key = keys.publicHex().left(62);
            break;
        }
        QString message;
        // Return value and message must agree: true with an empty message, false with the row's
        // text.
        QCOMPARE(UpdatePackage::verifySignature(archive, signature, key, &message), error.isEmpty());
        QCOMPARE(message, error);
    }

    // The working folder holds a stale subfolder and an old archive. The expected listing has only
    // the package entries, so prepare clears them and returns the path of the unpacked program.
    void preparesSignedPackage() {
        QTemporaryDir dir;
        const QString temp = dir.filePath(QStringLiteral("TempUpdate"));
        QVERIFY(QDir().mkpath(temp + QStringLiteral("/alt")));
        writeFile(temp + QStringLiteral("/alt/rest.txt"), "von früher");
        writeFile(temp + QStringLiteral("/talerwerk2.zip"), "altes Paket");
        const KeyPair keys;
        const QByteArray archive = goodPackage();
        QString error;
        const auto program = UpdatePackage::prepare(archive, keys.sign(archive), keys.publicHex(), temp,
                                                    kProgram, ProgramVersion{7, 8, 1}, &error);
        QVERIFY2(program, qPrintable(error));
        QCOMPARE(*program, temp + QStringLiteral("/talerwerk2"));
        QCOMPARE(contents(temp), (QStringList{"VersionsInfo.rtf", "hilfe", "hilfe/liesmich.txt", "talerwerk2",
                                              "version.txt"}));
        QCOMPARE(readFile(*program), QByteArray("neues Programm"));
        // Mode bits from the archive are applied: the 0755 program is executable, the 0644 notes
        // are not.
        QVERIFY(QFileInfo(*program).isExecutable());
        QVERIFY(!QFileInfo(temp + QStringLiteral("/VersionsInfo.rtf")).isExecutable());
    }

    void badSignatureTouchesNothing() {
        QTemporaryDir dir;
        const QString temp = dir.filePath(QStringLiteral("TempUpdate"));
        const KeyPair keys;
        const KeyPair other;
        const QByteArray archive = goodPackage();
        QString error;
        // Signed with a key other than the configured one.
        QVERIFY(!UpdatePackage::prepare(archive, other.sign(archive), keys.publicHex(), temp, kProgram,
                                        ProgramVersion{7, 8, 1}, &error));
        QCOMPARE(error, kBadSignature);
        // The working folder must not even be created, so the signature is checked before anything
        // on disk happens.
        QVERIFY(!QFileInfo::exists(temp));
    }

    // Each of these refuses the whole archive: the working folder ends up empty, and
    // nothing appears beside it.
    void refusedEntries_data() {
        // name is written into the archive as is; type is the entry kind, cast back to
        // ZipEntry::Type below.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("parent folder") << QByteArray("../x") << int(ZipEntry::File);
        QTest::newRow("parent inside the path") << QByteArray("hilfe/../../x") << int(ZipEntry::File);
        // A backslash counts as a path separator too.
        QTest::newRow("backslash parent") << QByteArray("..\\x") << int(ZipEntry::File);
        QTest::newRow("absolute") << QByteArray("/tmp/x") << int(ZipEntry::File);
        QTest::newRow("drive letter") << QByteArray("C:/x") << int(ZipEntry::File);
        // Link entries are refused whatever their name.
        QTest::newRow("link") << QByteArray("x") << int(ZipEntry::Link);
        QTest::newRow("link to a folder") << QByteArray("hilfe") << int(ZipEntry::Link);
        // A folder entry naming only the working folder itself.
        QTest::newRow("only a dot") << QByteArray("./") << int(ZipEntry::Folder);
    }
    void refusedEntries() {
        QFETCH(QByteArray, name);
        QFETCH(int, type);
        QTemporaryDir dir;
        // Two levels down, so an entry escaping through "../x" would land in sub, which the
        // listing of dir.path() would reveal.
        const QString temp = dir.filePath(QStringLiteral("sub/TempUpdate"));
        QVERIFY(QDir().mkpath(temp));
        // stale.txt must be gone afterwards as well, so a refusal still leaves the folder empty.
        writeFile(temp + QStringLiteral("/stale.txt"), "alt");
        // The bad entry comes last, after entries that would be fine on their own.
        const QByteArray archive = makeZip({{"talerwerk2", "neu", ZipEntry::File, 0755},
                                            {"hilfe/liesmich.txt", "Hallo"},
                                            {name, "/etc/passwd", ZipEntry::Type(type), 0777}});
        QVERIFY(!archive.isEmpty());
        QString error;
        // unpack is called directly, without any signature check.
        QVERIFY(!UpdatePackage::unpack(archive, temp, &error));
        QCOMPARE(error,
                 QStringLiteral("Das Updatepaket enthält den unzulässigen Eintrag „%1“, es wird nichts "
                                "entpackt.")
                     .arg(QString::fromUtf8(name)));
        // Nothing of the two acceptable entries before the bad one remains either.
        QCOMPARE(contents(temp), QStringList());
        QCOMPARE(contents(dir.path()), (QStringList{"sub", "sub/TempUpdate"}));
        // /tmp/x may exist for other reasons; only content taken from this archive counts as an
        // escape.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/x")) ||
                readFile(QStringLiteral("/tmp/x")) != "/etc/passwd");
    }

    // The archives are correctly signed, so each refusal comes from the content. One working
    // folder is reused, reseeded with stale.txt each round, and must be empty after every refusal.
    void refusedPackages() {
        QTemporaryDir dir;
        const QString temp = dir.filePath(QStringLiteral("TempUpdate"));
        const KeyPair keys;
        struct Case {
            const char* what;
            QByteArray archive;
            QString error;
        };
        // Neither a program name differing in case nor a folder named like the program counts as
        // the program. "7.8.1" in version.txt is not three digits and gets the same message as a
        // wrong version. An HTML page stands for a non-ZIP download.
        const QList<Case> cases{
            {"no program file", makeZip({{"VersionsInfo.rtf", "x"}, {"Talerwerk2", "falscher Name"}}),
             QStringLiteral("Keine Updatedaten gefunden, eventuell ist der Server nicht erreichbar!")},
            {"program is a folder", makeZip({{"talerwerk2/", {}, ZipEntry::Folder, 0755}}),
             QStringLiteral("Keine Updatedaten gefunden, eventuell ist der Server nicht erreichbar!")},
            {"other version inside", goodPackage("782"),
             QStringLiteral(
                 "Das Updatepaket enthält nicht die angebotene Version 7.8.1, das Update wird nicht "
                 "installiert.")},
            {"broken version file", goodPackage("7.8.1"),
             QStringLiteral(
                 "Das Updatepaket enthält nicht die angebotene Version 7.8.1, das Update wird nicht "
                 "installiert.")},
            {"no version file", makeZip({{"talerwerk2", "x", ZipEntry::File, 0755}}),
             QStringLiteral("Das Updatepaket nennt seine Version nicht (version.txt fehlt), das Update wird "
                            "nicht installiert.")},
            {"not a zip", QByteArray("<html>Fehler 404</html>"),
             QStringLiteral("Das Updatepaket ist kein gültiges ZIP-Archiv.")},
        };
        for (const Case& c : cases) {
            // Recreated each round in case the last refusal removed it; contents() of a missing
            // folder is empty too, so either outcome passes.
            QVERIFY(QDir().mkpath(temp));
            writeFile(temp + QStringLiteral("/stale.txt"), "alt");
            QString error;
            QVERIFY2(!UpdatePackage::prepare(c.archive, keys.sign(c.archive), keys.publicHex(), temp,
                                             kProgram, ProgramVersion{7, 8, 1}, &error),
                     c.what);
            QCOMPARE(error, c.error);
            QVERIFY2(contents(temp).isEmpty(), c.what);
        }
    }

    // The working folder path is a symbolic link to another folder. unpack must refuse it and must
    // neither clear nor write through the link.
    void workingFolderMustBeAFolder() {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("woanders"));
        QVERIFY(QDir().mkpath(elsewhere));
        writeFile(elsewhere + QStringLiteral("/wichtig.txt"), "bleibt");
        const QString temp = dir.filePath(QStringLiteral("TempUpdate"));
        QVERIFY(QFile::link(elsewhere, temp));
        QString error;
        QVERIFY(!UpdatePackage::unpack(goodPackage(), temp, &error));
        // Only the end is compared because the start of the message names the folder.
        QVERIFY(
            error.endsWith(QStringLiteral("ist kein gewöhnlicher Ordner, das Update wird nicht entpackt.")));
        QCOMPARE(contents(elsewhere), QStringList{"wichtig.txt"});
    }

    // _old goes before the suffix, not after the whole name.
    void backupNames_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("backup");
        QTest::newRow("no suffix") << "/opt/tw/talerwerk2"
                                   << "/opt/tw/talerwerk2_old";
        QTest::newRow("exe") << "/opt/tw/talerwerk2.exe"
                             << "/opt/tw/talerwerk2_old.exe";
    }
    void backupNames() {
        QFETCH(QString, program);
        QFETCH(QString, backup);
        QCOMPARE(ProgramInstall::backupName(program), backup);
    }

    // An older backup already exists and must be overwritten by the current program. The new file
    // stays in TempUpdate, as the final listing shows.
    void replaceKeepsTheOldProgram() {
        QTemporaryDir dir;
        const QString program = dir.filePath(kProgram);
        const QString backup = dir.filePath(QStringLiteral("talerwerk2_old"));
        const QString fresh = dir.filePath(QStringLiteral("TempUpdate/talerwerk2"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("TempUpdate"))));
        writeFile(program, "Version 7.8.0");
        writeFile(backup, "Version 7.7.0");
        writeFile(fresh, "Version 7.8.1");
        QString error;
        QVERIFY2(ProgramInstall::replaceProgram(fresh, program, &error), qPrintable(error));
        QCOMPARE(readFile(program), QByteArray("Version 7.8.1"));
        QCOMPARE(readFile(backup), QByteArray("Version 7.8.0"));
        // writeFile sets no execute bits, so executability comes from replaceProgram.
        QVERIFY(QFileInfo(program).isExecutable());
        QCOMPARE(contents(dir.path()),
                 (QStringList{"TempUpdate", "TempUpdate/talerwerk2", "talerwerk2", "talerwerk2_old"}));

        // A missing new file changes nothing and leaves no half copy behind.
        QVERIFY(!ProgramInstall::replaceProgram(dir.filePath(QStringLiteral("fehlt")), program, &error));
        // A missing new file reports the download failure text.
        QCOMPARE(error, QStringLiteral("Download des Programmupdates fehlgeschlagen!"));
        QCOMPARE(readFile(program), QByteArray("Version 7.8.1"));
        QCOMPARE(readFile(backup), QByteArray("Version 7.8.0"));
        // Still four entries: no temporary copy is left.
        QCOMPARE(contents(dir.path()).size(), 4);
    }

    void installKind() {
        QTemporaryDir dir;
        QCOMPARE(ProgramInstall::kind(dir.path()), ProgramInstall::Kind::Portable);
        QCOMPARE(contents(dir.path()), QStringList()); // the probe is gone again
        // Folders the test user cannot write to, and missing ones, count as PackageManaged.
        QCOMPARE(ProgramInstall::kind(QStringLiteral("/usr/bin")), ProgramInstall::Kind::PackageManaged);
        QCOMPARE(ProgramInstall::kind(QStringLiteral("/proc")), ProgramInstall::Kind::PackageManaged);
        QCOMPARE(ProgramInstall::kind(dir.filePath(QStringLiteral("fehlt"))),
                 ProgramInstall::Kind::PackageManaged);

        // A writable install prefix is still an installation: whoever installed it updates it.
        const QDir top(dir.path());
        QVERIFY(top.mkpath(QStringLiteral("prefix/bin")));
        QCOMPARE(ProgramInstall::kind(top.filePath(QStringLiteral("prefix/bin"))),
                 ProgramInstall::Kind::Portable);
        // A desktop entry named after the program under the sibling share/applications turns the
        // same writable bin folder into PackageManaged.
        QVERIFY(top.mkpath(QStringLiteral("prefix/share/applications")));
        QFile entry(top.filePath(QStringLiteral("prefix/share/applications/talerwerk2.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.close();
        QCOMPARE(ProgramInstall::kind(top.filePath(QStringLiteral("prefix/bin"))),
                 ProgramInstall::Kind::PackageManaged);
    }

    void messages() {
        // The spacing inside the success text is compared exactly, with the label inserted
        // unchanged.
        QCOMPARE(ProgramInstall::successMessage(QStringLiteral("Version: 7.8.1")),
                 QStringLiteral(
                     "Programm-Update erfolgreich  >>>   Version: 7.8.1   <<<  , Programm neu starten"));
        QVERIFY(!ProgramInstall::packageManagedMessage().isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProgramUpdate)
#include "test_programupdate.moc"
