/*
 * Tests the backup of the listed books against real files in a temporary home, driving Backup
 * through prepare, which plans the folder and the overwrite questions, and then run, which copies
 * and reports notices. The clock is fixed so dated folder names and the stored date of the last
 * backup can be compared exactly. One global RunState is shared by every test and by the helper
 * backUp, so init resets its flag before each test. File size limits are used to make copies fail
 * part-way, and the end-of-program check is tested on its own with a local Settings.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "store/backup.h"
#include "store/book.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A small book with one value in table T.
void makeBook(const QString& path, int value, int blobBytes = 0) {
    // A failed QVERIFY here returns only from this helper, so the calling test goes on but is
    // recorded as failed. blobBytes fills the blob column so the file can be made larger than a
    // file size limit set later.
    Book b;
    QVERIFY(Book::createEmpty(path));
    QVERIFY(b.open(path));
    fixtureExec(b, "Create TABLE T (Nr Counter PRIMARY KEY, X long, Bild oleobject)");
    FixtureWrites fixture(b);
    Query ins(b, "insert into T (X, Bild) values (:X, :Bild)");
    ins.bind("X", value);
    ins.bind("Bild", QByteArray(blobBytes, 'x'));
    ins.exec();
}

int valueIn(const QString& path) {
    Book b;
    // -1 marks a copy that cannot be opened, which no test's expected value matches.
    if (!b.open(path))
        return -1;
    return Query::scalar(b, "select X from T").toInt();
}

void writeList(const QStringList& lines) {
    QFile f(Home::bookListFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Lines are joined with CRLF and end with one more CRLF; Truncate replaces any list a test
    // wrote earlier. Callers pass pairs of file name and full path.
    f.write(lines.join("\r\n").toUtf8() + "\r\n");
}

QStringList filesBelow(const QString& dir) {
    QStringList out;
    // Hidden files are included so that a stray leftover file would show up in a comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // Sorted relative paths make comparisons independent of the order of the directory walk.
    out.sort();
    return out;
}

QString successText(int n, const QString& folder) {
    return QString::number(n) + " Datenbanken und Hilfsdateien erfolgreich unter \"" + folder +
           "\" gespeichert!";
}

// A whole run on the settings of the program; a copy that would replace one of the same
// run may do so.
// What the runs of one test came to, as the program keeps it for its run.
Backup::RunState runState;

// Answers yes to every overwrite question, so only sameFileNameIsAskedBeforeTheRun sees a run that
// was told no. The empty default progress callback is passed on unchanged.
Backup::Result backUp(Book* open = nullptr, const Backup::Progress& progress = {}) {
    Backup::Plan plan = Backup::prepare(Settings::instance(), Home::files(), runState);
    for (Backup::Overwrite& o : plan.overwrites)
        o.allowed = true;
    return Backup::run(plan, Settings::instance(), runState, open, progress);
}

QString iniValue(const QString& key) {
    Settings s;
    s.read(Home::settingsFile());
    // Reads the settings file again from disk, so the value shows what was written rather than
    // what Settings::instance() holds; any other key yields an empty string.
    return key == "letztesicherung" ? s.lastBackup : QString();
}

} // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after every one of
// them, including each data row.
class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // With today fixed at 11.12.2026, the expected folder names such as 2026/Dezember/11 and
        // dates such as "11.12.2026" follow.
        Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(18, 30)));
        // runState is a global, so a flag left set by an earlier test would change what backUp and
        // dueAtExit do.
        runState.backedUp = false;
    }
    void cleanup() {
        Clock::reset();
        // refusedRuns and driveOfFolder point removableRoots() at the temporary home, so the roots
        // are put back here for the tests that follow.
        Backup::removableRoots() = {{"/media", 2}, {"/run/media", 2}, {"/mnt", 1}};
    }

    // Every listed book, both list files, dated folders with _2 for a second run the same day.
    void datedFoldersHoldEveryBookAndBothLists_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zweimal am 11. Dezember")
            << QDate(2026, 12, 11) << QStringList() << QStringList{"2026/Dezember/11", "2026/Dezember/11_2"};
        QTest::newRow("März, Tag ohne führende Null")
            << QDate(2027, 3, 5) << QStringList() << QStringList{"2027/März/5", "2027/März/5_2"};
        QTest::newRow("belegte Namen werden übersprungen")
            << QDate(2026, 12, 11) << QStringList{"2026/Dezember/11", "2026/Dezember/11_2"}
            << QStringList{"2026/Dezember/11_3", "2026/Dezember/11_4"};
    }
    void datedFoldersHoldEveryBookAndBothLists() {
        QFETCH(QDate, day);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, expected);
        TestHome home;
        // Overrides the day set by init with the row's day; 09:00 keeps both runs on that same
        // day.
        Clock::setFixed(QDateTime(day, QTime(9, 0)));
        const QString a = home.file("Datenbank/Haushalt.mdb");
        const QString b = home.file("anderswo/Firma.mdb");
        makeBook(a, 1);
        makeBook(b, 2);
        // Two books in different folders, both copied flat into one dated folder.
        writeList({"Haushalt.mdb", a, "Firma.mdb", b});
        QFile templates(home.file("buchungsliste.txt"));
        QVERIFY(templates.open(QIODevice::WriteOnly));
        templates.write("Miete\r\nStrom\r\n");
        templates.close();
        const QString root = home.file("Sicherung");
        for (const QString& e : existing)
            QVERIFY(QDir(root).mkpath(e));
        Settings::instance().backupFolder = root;

        Book open;
        QVERIFY(open.open(a));
        QList<QPair<int, int>> progress;
        for (const QString& rel : expected) {
            progress.clear();
            // Each pass starts a new run on the same day, so the second pass must get the _2
            // folder; the open book is handed over to be copied while it stays open.
            const Backup::Result r = backUp(&open, [&](int v, int m) { progress.append({v, m}); });
            const QString folder = QDir(root).filePath(rel);
            QVERIFY(r.success);
            QCOMPARE(r.folder, folder);
            // copied counts books only; DB.txt and buchungsliste.txt are in the folder but are not
            // counted.
            QCOMPARE(r.copied, 2);
            QCOMPARE(filesBelow(folder),
                     (QStringList{"DB.txt", "Firma.mdb", "Haushalt.mdb", "buchungsliste.txt"}));
            QCOMPARE(valueIn(folder + "/Haushalt.mdb"), 1);
            QCOMPARE(valueIn(folder + "/Firma.mdb"), 2);
            QFile list(folder + "/DB.txt"), orig(Home::bookListFile());
            QVERIFY(list.open(QIODevice::ReadOnly) && orig.open(QIODevice::ReadOnly));
            // The copied list must be byte for byte the same as the list in the home, CRLF endings
            // included.
            QCOMPARE(list.readAll(), orig.readAll());
            QCOMPARE(noticeTexts(r.notices), QStringList{successText(2, folder)});
            // The bar starts empty, passes each book, ends full and goes away.
            QCOMPARE(progress.first(), qMakePair(0, 2000));
            QVERIFY(progress.contains(qMakePair(1000, 2000)));
            QVERIFY(progress.contains(qMakePair(2000, 2000)));
            QCOMPARE(progress.last(), qMakePair(0, 0));
            // Every report but the last (0,0) must not go backwards; pairs compare by value first.
            QVERIFY(std::is_sorted(progress.begin(), progress.end() - 1));
        }
        const QString date = day.toString("dd.MM.yyyy");
        QCOMPARE(Settings::instance().lastBackup, date);
        // Read back from the file, the date in dd.MM.yyyy form, such as 11.12.2026, must already
        // be on disk after the run.
        QCOMPARE(iniValue("letztesicherung"), date); // written at once, not only at exit
        QVERIFY(runState.backedUp);
    }

    // The open book is copied as its last committed state, both while another connection holds
    // an uncommitted change and while the open book itself is inside a transaction.
    void openBookIsCopiedAsCommittedState() {
        TestHome home;
        const QString a = home.file("Datenbank/Haushalt.mdb");
        makeBook(a, 1);
        writeList({"Haushalt.mdb", a});
        Settings::instance().backupFolder = home.file("Sicherung");

        Book open;
        QVERIFY(open.open(a));
        Book elsewhere;
        QVERIFY(elsewhere.open(a));
        // A second connection holds an uncommitted X = 2 while the first backup runs; the rollback
        // comes only after the copy.
        elsewhere.begin();
        fixtureExec(elsewhere, "update T set X = 2");
        const Backup::Result first = backUp(&open);
        elsewhere.rollback();
        QVERIFY(first.success);

        open.begin();
        // This time the open book itself is inside a transaction with X = 3 during the copy.
        fixtureExec(open, "update T set X = 3");
        const Backup::Result second = backUp(&open);
        open.rollback();
        QVERIFY(second.success);

        for (const QString& folder : {first.folder, second.folder}) {
            const QString copy = folder + "/Haushalt.mdb";
            QProcess sqlite;
            // The sqlite3 command-line tool, which must be on the path, opens the copy read-only,
            // checks its integrity and reads X; "ok" then 1 means a whole copy holding only the
            // committed value.
            sqlite.start("sqlite3", {"-readonly", copy, "PRAGMA integrity_check; select X from T;"});
            QVERIFY(sqlite.waitForFinished(10000));
            QCOMPARE(sqlite.exitCode(), 0);
            QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), QString("ok\n1"));
            // Only the book and the list may be in the folder, so no side file of the database may
            // have been copied along.
            QCOMPARE(filesBelow(folder), (QStringList{"DB.txt", "Haushalt.mdb"}));
        }
    }

    // Missing files and files that are no book are reported and skipped; the rest is a backup.
    void missingAndForeignBooksAreSkipped() {
        TestHome home;
        const QString a = home.file("Datenbank/Haushalt.mdb");
        const QString text = home.file("Datenbank/Notizen.mdb");
        makeBook(a, 7);
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Buch");
        f.close();
        // The list order sets the order of the notices: missing book, file that is no book, then
        // the success line.
        writeList({"Weg.mdb", home.file("Datenbank/Weg.mdb"), "Notizen.mdb", text, "Haushalt.mdb", a});
        Settings::instance().backupFolder = home.file("Sicherung");

        const Backup::Result r = backUp();
        QVERIFY(r.success);
        // One book copied still counts as success, and the date of the last backup is updated.
        QCOMPARE(r.copied, 1);
        QCOMPARE(filesBelow(r.folder), (QStringList{"DB.txt", "Haushalt.mdb"}));
        QCOMPARE(
            noticeTexts(r.notices),
            (QStringList{"Achtung, die Datenbank:  \"Weg.mdb\"  ist nicht vorhanden, bitte die Datenbank "
                         "Pfade bereinigen!",
                         "Achtung, die Datei  \"" + text +
                             "\"  ist keine Datenbank von Talerwerk2 und wurde nicht gesichert!",
                         successText(1, r.folder)}));
        QCOMPARE(Settings::instance().lastBackup, QString("11.12.2026"));
    }

    // Two listed books with one file name meet in one folder: the later one is asked about
    // before the run copies anything, and a No keeps the first copy.
    void sameFileNameIsAskedBeforeTheRun_data() {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("kept");
        QTest::newRow("überschreiben") << true << 2;
        QTest::newRow("nicht überschreiben") << false << 1;
    }
    void sameFileNameIsAskedBeforeTheRun() {
        QFETCH(bool, allowed);
        QFETCH(int, kept);
        TestHome home;
        const QString a = home.file("Datenbank/Haushalt.mdb");
        const QString b = home.file("anderswo/Haushalt.mdb");
        makeBook(a, 1);
        makeBook(b, 2);
        // Both entries have one file name, so the second would land on the first's copy.
        writeList({"Haushalt.mdb", a, "Haushalt.mdb", b});
        Settings::instance().backupFolder = home.file("Sicherung");

        Backup::Plan plan = Backup::prepare(Settings::instance(), Home::files(), runState);
        QCOMPARE(plan.overwrites.size(), 1);
        // book is the zero-based index of the list entry that would overwrite, here the second
        // one.
        QCOMPARE(plan.overwrites[0].book, 1);
        QCOMPARE(plan.overwrites[0].question,
                 "Datei \" " + plan.folder + "/Haushalt.mdb \" ist bereits vorhanden, überschreiben ?");
        // prepare must not create any file; the answers are set only after it.
        QVERIFY(filesBelow(plan.folder).isEmpty()); // nothing copied before the answers
        plan.overwrites[0].allowed = allowed;
        const Backup::Result r = Backup::run(plan, Settings::instance(), runState);
        QCOMPARE(valueIn(r.folder + "/Haushalt.mdb"), kept);
        // A refused overwrite makes the whole run unsuccessful even though the first copy stands.
        QCOMPARE(r.success, allowed);
        if (!allowed)
            QCOMPARE(noticeTexts(r.notices).first(), QString("Die Datenbank \"Haushalt.mdb\" wurde nicht "
                                                             "gesichert: Die vorhandene Datei wurde nicht "
                                                             "überschrieben."));
    }

    // A write that fails half-way (the file size limit stands in for a full disk) leaves no
    // partial file, keeps "letztesicherung" and clears the flag; the other books are copied.
    void failingCopyLeavesNoPartialFile() {
        TestHome home;
        const QString small = home.file("Datenbank/Klein.mdb");
        const QString big = home.file("Datenbank/Gross.mdb");
        makeBook(small, 1);
        // 2 MiB of blob makes this book larger than the 512 KiB limit set below, while the small
        // book stays under it.
        makeBook(big, 2, 2 * 1024 * 1024);
        writeList({"Klein.mdb", small, "Gross.mdb", big});
        Settings::instance().backupFolder = home.file("Sicherung");
        // Set beforehand so the test can see that the failed run clears it.
        runState.backedUp = true;

        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = 512 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const Backup::Result r = backUp();
        // The old limit is restored before the checks, so later files are not cut off.
        setrlimit(RLIMIT_FSIZE, &old);

        QVERIFY(!r.success);
        QCOMPARE(r.copied, 1);
        // The partial copy of Gross.mdb must have been removed, not just left short.
        QCOMPARE(filesBelow(r.folder), (QStringList{"DB.txt", "Klein.mdb"}));
        QCOMPARE(valueIn(r.folder + "/Klein.mdb"), 1);
        const QStringList texts = noticeTexts(r.notices);
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith("Die Datenbank \"Gross.mdb\" wurde nicht gesichert: "),
                 qPrintable(texts[0]));
        QVERIFY2(texts[0].contains("Lese- oder Schreibfehler auf dem Datenträger"), qPrintable(texts[0]));
        // The second notice reports 1 of 2 books and takes the place of the success line.
        QVERIFY2(texts[1].contains("unvollständig: 1 von 2 Datenbanken"), qPrintable(texts[1]));
        QCOMPARE(Settings::instance().lastBackup, QString("n.v."));
        QCOMPARE(iniValue("letztesicherung"), QString("n.v."));
        QVERIFY(!runState.backedUp);
    }

    // A run that copies nothing says why, alone, and leaves no empty dated folders behind:
    // neither the day's nor the year and month folders it made.
    void runThatCopiesNothingLeavesNoFolders() {
        TestHome home;
        const QString big = home.file("Datenbank/Gross.mdb");
        makeBook(big, 2, 1024 * 1024);
        writeList({"Gross.mdb", big});
        // An existing folder for today makes this run use 11_2.
        QVERIFY(QDir().mkpath(home.file("Sicherung/2026/Dezember/11")));
        Settings::instance().backupFolder = home.file("Sicherung");
        Backup::Result r;
        {
            FileSizeLimit limit(256 * 1024);
            r = backUp();
        }
        QVERIFY(!r.success);
        // With no book copied the result names no folder.
        QVERIFY(r.folder.isEmpty());
        // The earlier run's folder stays; this run's "11_2" is gone.
        QCOMPARE(
            QDir(home.file("Sicherung/2026/Dezember")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"11"});
        const QStringList texts = noticeTexts(r.notices);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith("Die Datenbank \"Gross.mdb\" wurde nicht gesichert: ") &&
                     !texts[0].contains("Unbekannter Fehler"),
                 qPrintable(texts[0]));

        // Without any earlier folder the run makes 2026 and Dezember itself, and must remove them
        // too.
        QVERIFY(QDir(home.file("Sicherung/2026")).removeRecursively());
        {
            FileSizeLimit limit(256 * 1024);
            r = backUp();
        }
        // The backup root itself stays, but it must be empty.
        QCOMPARE(QDir(home.file("Sicherung")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!runState.backedUp);
    }

    // Nothing to start with: a clear message and nothing on disk.
    // A list file that cannot be copied whole (the size limit stands in for a full disk)
    // fails the run: no partial copy, no success message, the date of the last backup stays.
    void failingListCopyIsNotReportedAsSuccess() {
        TestHome home;
        const QString a = home.file("Datenbank/Haushalt.mdb");
        makeBook(a, 1);
        writeList({"Haushalt.mdb", a});
        QFile templates(home.file("buchungsliste.txt"));
        QVERIFY(templates.open(QIODevice::WriteOnly));
        // 4000 rounds of 60 bytes give 240,000 bytes, well above the 64 KiB (65,536 bytes) limit,
        // while the small book fits.
        for (int i = 0; i < 4000; ++i)
            templates.write("Haushalt-Firma\r\nVorlage mit einem langen Namen\r\nA\r\nB\r\nC\r\nD\r\n");
        templates.close();
        Settings::instance().backupFolder = home.file("Sicherung");

        Backup::Result r;
        {
            FileSizeLimit limit(64 * 1024);
            r = backUp();
        }
        QVERIFY(!r.success);
        // A list copy that broke off must not be left in the folder.
        QVERIFY(!QFile::exists(QDir(r.folder).filePath("buchungsliste.txt")));
        const QStringList texts = noticeTexts(r.notices);
        QCOMPARE(texts.size(), 1);
        // Only the list failure is reported; no success line follows it.
        QVERIFY2(texts[0].contains("konnte nicht nach") && texts[0].contains("ist der Datenträger voll?"),
                 qPrintable(texts[0]));
        QCOMPARE(Settings::instance().lastBackup, QString("n.v."));
    }

    void refusedRuns_data() {
        QTest::addColumn<QString>("folder"); // relative to the home; "media/..." lies on a removable root
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("flag");
        // %1 in a message stands for the path of the temporary home and is filled in by
        // refusedRuns.
        QTest::newRow("kein Pfad") << "" << true << "Der Pfad für die Datenbank Sicherung fehlt!" << false;
        QTest::newRow("keine DB.txt")
            << "Sicherung" << false << "Sicherung noch nicht möglich, Programm bitte neu starten!" << false;
        QTest::newRow("Stick nicht eingesteckt")
            << "media/anna/STICK/Sicherung" << true
            << "Das Laufwerk  \"%1/media/anna/STICK\"  konte nicht gefunden werden!" << true;
        QTest::newRow("Ordner ist eine Datei") << "datei/Sicherung" << true
                                               << "Der Sicherungsordner unter \"%1/datei/Sicherung\" konnte "
                                                  "nicht angelegt werden! Bitte Laufwerk "
                                                  "und Schreibrechte prüfen."
                                               << false;
    }
    void refusedRuns() {
        QFETCH(QString, folder);
        QFETCH(bool, withList);
        QFETCH(QString, message);
        QFETCH(bool, flag);
        TestHome home;
        // With the depth 2 the drive for media/anna/STICK/Sicherung is media/anna/STICK, two
        // levels below the root.
        Backup::removableRoots() = {{home.file("media"), 2}};
        QVERIFY(QDir(home.path()).mkpath("media/anna"));
        const QString a = home.file("Datenbank/Haushalt.mdb");
        makeBook(a, 1);
        if (withList)
            writeList({"Haushalt.mdb", a});
        // An empty file named datei blocks making datei/Sicherung as a folder.
        QFile blocker(home.file("datei"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Settings::instance().backupFolder = folder.isEmpty() ? QString() : home.file(folder);
        // Snapshot of every file, so any file a refused run writes shows up.
        const QStringList before = filesBelow(home.path());

        const Backup::Result r = backUp();
        QVERIFY(!r.success);
        QCOMPARE(noticeTexts(r.notices),
                 QStringList{message.contains("%1") ? message.arg(home.path()) : message});
        QCOMPARE(filesBelow(home.path()), before);
        // A missing medium must not be replaced by folders made at its mount place.
        QVERIFY(!QFileInfo::exists(home.file("media/anna/STICK")));
        QCOMPARE(runState.backedUp, flag);
        QCOMPARE(Settings::instance().lastBackup, QString("n.v."));
    }

    // Below a removable root only a mounted medium counts; elsewhere the nearest existing
    // folder's mount decides.
    void driveOfFolder() {
        TestHome home;
        Backup::removableRoots() = {{home.file("media"), 2}};
        QVERIFY(QDir(home.path()).mkpath("media/anna/LEER"));
        const Backup::Drive absent = Backup::driveOf(home.file("media/anna/STICK/Sicherung"));
        // The drive path is cut at two levels below the root even though that folder does not
        // exist.
        QCOMPARE(absent.path, home.file("media/anna/STICK"));
        QVERIFY(!absent.available);
        // An empty mount folder of an unplugged medium is no drive either.
        QVERIFY(!Backup::driveOf(home.file("media/anna/LEER/Sicherung")).available);

        const Backup::Drive plain = Backup::driveOf(home.file("nicht/da/Sicherung"));
        QVERIFY(plain.available);
        // Outside any removable root the nearest existing folder, here the home, decides, and its
        // mount root is the drive.
        QCOMPARE(plain.path, QStorageInfo(home.path()).rootPath());

        // A real mount point below some folder stands in for a plugged-in medium.
        QString mount;
        for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
            const QFileInfo fi(v.rootPath());
            // Looks for a real mount point other than /, not reached through a symlink, whose
            // parent folder is not /, so that parent can serve as a removable root of depth 1.
            if (v.rootPath() != "/" && fi.isDir() && fi.canonicalFilePath() == v.rootPath() &&
                fi.path() != "/") {
                mount = v.rootPath();
                break;
            }
        }
        if (mount.isEmpty())
            QSKIP("no mount point besides / to stand in for a medium");
        Backup::removableRoots() = {{QFileInfo(mount).path(), 1}};
        // With the mount's parent as root and depth 1, the mount itself is the drive even for a
        // path two levels below it.
        const Backup::Drive plugged = Backup::driveOf(mount + "/Sicherung/2026");
        QVERIFY(plugged.available);
        QCOMPARE(plugged.path, mount);
    }

    // The check at program end by cycle, mode, last backup and this run's flag.
    void checkAtExit_data() {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("folderSet");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("doneThisRun");
        QTest::addColumn<int>("action");
        const int nothing = int(Backup::ExitAction::Nothing), hint = int(Backup::ExitAction::NoFolderHint),
                  backup = int(Backup::ExitAction::BackUp), remind = int(Backup::ExitAction::Remind);
        // Today is 11.12.2026.
        QTest::newRow("täglich autom., heute schon gesichert")
            << 0 << true << true << "11.12.2026" << false << backup;
        QTest::newRow("täglich autom., in diesem Lauf gesichert")
            << 0 << true << true << "11.12.2026" << true << nothing;
        QTest::newRow("täglich manuell, gestern") << 0 << false << true << "10.12.2026" << false << remind;
        QTest::newRow("täglich manuell, heute") << 0 << false << true << "11.12.2026" << false << nothing;
        // 05.12 to 11.12 is 6 days, short of the 7 a weekly cycle needs; 04.12 is 7 days and due.
        QTest::newRow("wöchentlich manuell, 6 Tage")
            << 1 << false << true << "05.12.2026" << false << nothing;
        QTest::newRow("wöchentlich manuell, 7 Tage") << 1 << false << true << "04.12.2026" << false << remind;
        QTest::newRow("wöchentlich autom., 6 Tage") << 1 << true << true << "05.12.2026" << false << nothing;
        QTest::newRow("wöchentlich autom., 7 Tage") << 1 << true << true << "04.12.2026" << false << backup;
        // A last value that is no date, such as "n.v." or an old marker text, counts as due.
        QTest::newRow("wöchentlich manuell, n.v.") << 1 << false << true << "n.v." << false << remind;
        // 12.11 to 11.12 is 29 days and not due; 11.11 is 30 days and due.
        QTest::newRow("monatlich manuell, 29 Tage") << 2 << false << true << "12.11.2026" << false << nothing;
        QTest::newRow("monatlich autom., 30 Tage") << 2 << true << true << "11.11.2026" << false << backup;
        QTest::newRow("monatlich manuell, alte Markierung")
            << 2 << false << true << "Automatik deaktiviert" << false << remind;
        // Cycle 3 never asks for a backup, with or without a folder.
        QTest::newRow("deaktiviert ohne Ordner") << 3 << false << false << "n.v." << false << nothing;
        QTest::newRow("deaktiviert mit Ordner, lange her")
            << 3 << true << true << "01.01.2020" << false << nothing;
        // Due but with no folder set, the check gives the hint instead of a backup.
        QTest::newRow("wöchentlich ohne Ordner") << 1 << false << false << "n.v." << false << hint;
    }
    void checkAtExit() {
        QFETCH(int, cycle);
        QFETCH(bool, automatic);
        QFETCH(bool, folderSet);
        QFETCH(QString, last);
        QFETCH(bool, doneThisRun);
        QFETCH(int, action);
        TestHome home;
        // A local Settings is used, so the check is tested without the program's own settings.
        Settings s;
        s.backupCycle = cycle;
        s.backupAutomatic = automatic;
        s.backupFolder = folderSet ? home.file("Sicherung") : QString();
        s.lastBackup = last;
        runState.backedUp = doneThisRun;
        QCOMPARE(int(Backup::dueAtExit(s, runState)), action);
        // The check only decides; it must not change the stored value of the last backup.
        QCOMPARE(s.lastBackup, last); // "n.v." stays what it is
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
