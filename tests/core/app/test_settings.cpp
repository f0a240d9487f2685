/*
 * Checks how Settings reads and writes its INI file and how Home picks the program folder. Each
 * case works in a fresh TestHome folder. It writes raw bytes with writeBytes, runs Settings::read,
 * writeNow or writeAtExit, and compares fields or the file bytes afterwards. The home-resolution
 * cases build their own folder trees under a QTemporaryDir. They set or clear the environment
 * variable around a single Home::resolve call.
 */
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFileGivesDefaults() {
        TestHome home;
        Settings s;
        // A missing file counts as success: read returns true and every field keeps its built-in
        // default.
        QVERIFY(s.read(home.file("Einstellungen.ini")));
        QCOMPARE(s.styleName, QString("Auric"));
        QCOMPARE(s.mainWindowLeft, 100);
        QCOMPARE(s.mainWindowTop, 100);
        QCOMPARE(s.backupCycle, 3);
        // The default cycle value of 3 maps to the "disabled" label through cycleName.
        QCOMPARE(Settings::cycleName(s.backupCycle), QString("deaktiviert"));
        QCOMPARE(s.lastBackup, QString("n.v."));
        QCOMPARE(s.favourite1Name, QString("Fav.1"));
        QCOMPARE(s.favourite4Name, QString("Fav.4"));
        QVERIFY(s.favourite1Book.isEmpty());
        QCOMPARE(s.lastFontFamily, QString("Segoe UI"));
        QCOMPARE(s.quickStartIndex, -1);
        QCOMPARE(s.highlightColour, 16729670);
        QVERIFY(s.calendarEasy && !s.calendarListIsEvents && s.showEvents && !s.ownStateOpened);
    }

    // Each row writes a one-section file that sets the first favourite's name. The name must come
    // back as "Giro" whatever the blanks or letter case around the section and key. Lines without
    // a key are passed over.
    void keysMatchTrimmedAndCaseInsensitive_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The key is written with a blank before the equals sign. Writing at exit produces exactly
        // this form, as writingKeepsForeignLinesAndOrder shows.
        QTest::newRow("trailing blank") << QByteArray("[Favoriten]\nFav1name =Giro\n") << "Giro";
        QTest::newRow("case") << QByteArray("[FAVORITEN]\nfav1NAME=Giro\n") << "Giro";
        QTest::newRow("blanks around") << QByteArray("[ Favoriten ]\n  Fav1name  =  Giro \n") << "Giro";
        QTest::newRow("malformed lines skipped")
            << QByteArray("[Favoriten]\nthis is no key\n=nokey\nFav1name=Giro\n") << "Giro";
    }
    void keysMatchTrimmedAndCaseInsensitive() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        TestHome home;
        writeBytes(home.file("Einstellungen.ini"), content);
        Settings s;
        s.read(home.file("Einstellungen.ini"));
        QCOMPARE(s.favourite1Name, expected);
    }

    // Any number other than zero reads as true, including -1 and 7. A value that is no number
    // leaves the field at its default, which is true here.
    void booleans_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("7") << QByteArray("7") << true;
        QTest::newRow("garbage keeps default") << QByteArray("ja") << true;
    }
    void booleans() {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        TestHome home;
        writeBytes(home.file("Einstellungen.ini"), "[Optionen]\nmausdunkel=" + value + "\n");
        Settings s;
        s.read(home.file("Einstellungen.ini"));
        QCOMPARE(s.darkenOnHover, expected);
    }

    void windows1252FileSurvivesReadAndWrite() {
        TestHome home;
        const QString path = home.file("Einstellungen.ini");
        // The fixture is a Windows-1252 file. Copying it keeps the test data unchanged, and the
        // owner rights are set so that writeAtExit can replace the copy.
        QVERIFY(QFile::copy(TW_FIXTURES "/windows1252.ini", path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Settings s;
        s.read(path);
        QCOMPARE(s.lastBook, QString::fromUtf8("Küche Müller.mdb"));
        QCOMPARE(s.favourite1Name, QString::fromUtf8("Wäsche €"));
        s.mainWindowLeft = 250;
        // Writing back must keep the umlauts and the euro sign intact in the file's own encoding.
        // Reading the result again must show them unchanged next to the new window position.
        QVERIFY(s.writeAtExit(path));
        Settings again;
        again.read(path);
        QCOMPARE(again.lastBook, QString::fromUtf8("Küche Müller.mdb"));
        QCOMPARE(again.favourite1Name, QString::fromUtf8("Wäsche €"));
        QCOMPARE(again.mainWindowLeft, 250);
    }

    void writingKeepsForeignLinesAndOrder() {
        TestHome home;
        const QString path = home.file("Einstellungen.ini");
        // The file holds a comment line, a foreign section with a path containing a comma, and an
        // unknown key with blanks around it.
        writeBytes(path,
                   "; eigene Notiz\n[Fremd]\nPfad=C:\\Daten\\a,b\n\n[Optionen]\nmainleft=5\nunbekannt = x \n"
                   "[Datensicherung]\nletztesicherung=01.02.2026\n");
        Settings s;
        s.read(path);
        s.mainWindowLeft = 42;
        s.lastBackup = "11.12.2026";
        // writeNow with only lastBackup changes that one line. The new mainWindowLeft stays in
        // memory, so the whole text before the last line is unchanged and mainleft is still 5.
        QVERIFY(s.writeNow(path, {Settings::Key::lastBackup}));
        QByteArray text = readBytes(path);
        QVERIFY(text.startsWith(
            "; eigene Notiz\n[Fremd]\nPfad=C:\\Daten\\a,b\n\n[Optionen]\nmainleft=5\nunbekannt = x \n"
            "[Datensicherung]\nletztesicherung=11.12.2026\n"));
        // The exit write puts mainleft=42 in place of the old value. The unknown key keeps its
        // exact blanks and the foreign section stays where it was.
        QVERIFY(s.writeAtExit(path));
        text = readBytes(path);
        QVERIFY(text.contains("Pfad=C:\\Daten\\a,b\n"));
        QVERIFY(text.contains("[Optionen]\nmainleft=42\nunbekannt = x \n"));
        // Keys never read back at exit stay out of the file.
        QVERIFY(!text.contains("kalenderhintergrund"));
        // The favourites' keys are written with a trailing blank and found again.
        QVERIFY(text.contains("Fav1name =Fav.1"));
        Settings again;
        again.read(path);
        QCOMPARE(again.favourite1Name, QString("Fav.1"));
        QCOMPARE(again.mainWindowLeft, 42);
    }

    void valuesKeepBackslashesCommasAndBlanks() {
        TestHome home;
        // IniFile is used directly here. Section and key lookups ignore letter case, and a value
        // with slashes, a comma, a blank and a backslash comes back unchanged.
        IniFile ini(home.file("x.ini"));
        ini.setValue("Speicher", "LW1_pfad", "//nas/Daten, alt\\2026");
        QVERIFY(ini.save());
        IniFile back(home.file("x.ini"));
        QCOMPARE(back.value("speicher", "lw1_pfad"), QString("//nas/Daten, alt\\2026"));
    }

    void unwritableFileReportsAndKeepsOld() {
        TestHome home;
        QDir(home.path()).mkdir("ro");
        const QString path = home.file("ro/Einstellungen.ini");
        writeBytes(path, "[Optionen]\nmainleft=5\n");
        // With only read and enter rights on the folder, the file in it cannot be replaced. The
        // skip covers accounts for which the folder still shows as writable.
        QFile::setPermissions(home.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(home.file("ro")).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        Settings s;
        s.read(path);
        s.mainWindowLeft = 9;
        QString error;
        // The failed write must fill the error text and leave the old bytes in place.
        QVERIFY(!s.writeAtExit(path, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(path), QByteArray("[Optionen]\nmainleft=5\n"));
        // The write right is given back to the folder before the test ends.
        QFile::setPermissions(home.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Binary noise or NUL bytes: one warning, a copy of the damaged file beside it before
    // anything writes, the readable keys and otherwise the defaults; the exit write leaves
    // a clean file.
    void damagedFileIsKeptAndReported() {
        TestHome home;
        const QString path = home.file("Einstellungen.ini");
        // The readable start sets mainleft=42. It is followed by 13 bytes whose length is passed
        // explicitly because the literal holds NUL bytes.
        QByteArray noise("[Optionen]\nmainleft=42\n");
        noise += QByteArray("\x00\x01\xff\xfe\x13garbage\x00\n", 13);
        // 64 more bytes follow, each (i * 37) mod 256. For example, i = 7 gives 259 mod 256 = 3.
        for (int i = 0; i < 64; ++i)
            noise += char((i * 37) % 256);
        writeBytes(path, noise);
        Settings s;
        QList<Notice> notices;
        s.read(path, &notices);
        QCOMPARE(s.mainWindowLeft, 42);
        QCOMPARE(s.mainWindowTop, 100);
        // read itself has copied the damaged file unchanged to the same name with ".beschaedigt"
        // added, before any write.
        QCOMPARE(readBytes(path + ".beschaedigt"), noise);
        const QStringList texts = noticeTexts(notices);
        // Exactly one notice comes back. It is a warning that names the copy.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(int(notices[0].kind), int(Notice::Kind::Warning));
        QVERIFY2(texts[0].contains("ist beschädigt") && texts[0].contains("Einstellungen.ini.beschaedigt"),
                 qPrintable(texts[0]));
        // After the exit write the file parses without damage and keeps the one value that was
        // readable.
        QVERIFY(s.writeAtExit(path));
        IniFile clean(path);
        QVERIFY(!clean.damaged());
        QCOMPARE(clean.value("Optionen", "mainleft"), QString("42"));
        // A second damaged start keeps the first copy.
        writeBytes(path, noise);
        Settings().read(path);
        // The first copy already exists, so the second damaged start writes its copy under the
        // name with "-2" appended.
        QVERIFY(QFile::exists(path + ".beschaedigt-2"));
    }

    void homeLayoutOnFirstStart() {
        TestHome home;
        // ensureLayout creates an empty DB.txt and the Datenbank and Sparlisten folders in the
        // home folder.
        QVERIFY(Home::ensureLayout());
        QVERIFY(QFileInfo(home.file("DB.txt")).isFile());
        QCOMPARE(QFileInfo(home.file("DB.txt")).size(), 0);
        QVERIFY(QFileInfo(home.file("Datenbank")).isDir());
        QVERIFY(QFileInfo(home.file("Sparlisten")).isDir());
        // A --home argument wins over the executable folder, passed empty here, and comes back as
        // an absolute path.
        QCOMPARE(Home::resolve({"prog", "--home", home.path()}, QString()), QDir(home.path()).absolutePath());
    }

    // Which folder becomes the program home. The executable's folder counts only for a
    // portable copy; an installed program (bin/ of a prefix whose share/applications holds
    // our desktop entry) ignores files beside it.
    void homeResolution_data() {
        // exeDir is relative to a temporary root, and the files in besideExe are created there.
        // desktopEntry adds a desktop file under prefix/share/applications. argument chooses no
        // option, "--home DIR" or "--home=DIR". A non-empty environment sets the variable.
        // expected is a key into the homes map built in homeResolution.
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QStringList>("besideExe");
        QTest::addColumn<bool>("desktopEntry");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected");
        const QStringList both{"Einstellungen.ini", "DB.txt"};
        QTest::newRow("portable with settings")
            << "portable" << QStringList{"Einstellungen.ini"} << false << ""
            << ""
            << "exe";
        QTest::newRow("portable with book list") << "portable" << QStringList{"DB.txt"} << false << ""
                                                 << ""
                                                 << "exe";
        // With no settings file and no book list beside it, the executable folder is not used, so
        // the user's data location is chosen.
        QTest::newRow("folder without files") << "build" << QStringList{} << false << ""
                                              << ""
                                              << "user";
        QTest::newRow("installed prefix") << "prefix/bin" << both << true << ""
                                          << ""
                                          << "user";
        // The same prefix/bin folder without a desktop entry is treated as a portable copy.
        QTest::newRow("bin folder of a portable copy") << "prefix/bin" << both << false << ""
                                                       << ""
                                                       << "exe";
        QTest::newRow("installed prefix, environment") << "prefix/bin" << both << true << ""
                                                       << "env"
                                                       << "env";
        // The rows give the order: --home over the environment, the environment over the
        // executable folder, and the user data location last.
        QTest::newRow("environment before the folder") << "portable" << both << false << ""
                                                       << "env"
                                                       << "env";
        QTest::newRow("--home before the environment") << "portable" << both << false << "--home"
                                                       << "env"
                                                       << "arg";
        QTest::newRow("--home=DIR") << "prefix/bin" << both << true << "--home="
                                    << ""
                                    << "arg";
    }

    void homeResolution() {
        QFETCH(QString, exeDir);
        QFETCH(QStringList, besideExe);
        QFETCH(bool, desktopEntry);
        QFETCH(QString, argument);
        QFETCH(QString, environment);
        QFETCH(QString, expected);

        QTemporaryDir root;
        const QDir top(root.path());
        QVERIFY(top.mkpath(exeDir));
        for (const QString& name : besideExe)
            writeBytes(top.filePath(exeDir + "/" + name), "x");
        if (desktopEntry) {
            QVERIFY(top.mkpath("prefix/share/applications"));
            writeBytes(top.filePath("prefix/share/applications/talerwerk2.desktop"), "[Desktop Entry]\n");
        }
        const QString argHome = top.filePath("vom-aufruf");
        const QString envHome = top.filePath("aus-der-umgebung");
        QStringList args{"talerwerk2"};
        if (argument == "--home")
            args << "--home" << argHome;
        else if (argument == "--home=")
            args << "--home=" + argHome;
        // A null result stands for an unset variable, so the restore below unsets it rather than
        // setting it empty.
        const QByteArray savedEnv = qgetenv("TALERWERK2_HOME");
        if (environment.isEmpty())
            qunsetenv("TALERWERK2_HOME");
        else
            qputenv("TALERWERK2_HOME", envHome.toLocal8Bit());

        const QString resolved = Home::resolve(args, top.filePath(exeDir));

        // The old value is restored before any comparison, so a failing QCOMPARE, which returns at
        // once, cannot leave the variable changed for later tests.
        if (savedEnv.isNull())
            qunsetenv("TALERWERK2_HOME");
        else
            qputenv("TALERWERK2_HOME", savedEnv);
        const QMap<QString, QString> homes{
            {"exe", top.filePath(exeDir)},
            {"user", QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)},
            {"arg", argHome},
            {"env", envHome}};
        QCOMPARE(resolved, homes.value(expected));
        // Nothing beside the executable was touched.
        for (const QString& name : besideExe)
            QCOMPARE(readBytes(top.filePath(exeDir + "/" + name)), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
