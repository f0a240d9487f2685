/*
 * Tests BookList, the stored list of known book files as name/path line pairs. It covers cleanName
 * turning a typed name into a file name, adding, finding and removing entries, byte-order marks
 * and blank lines surviving repeated load-and-add cycles, and reading a damaged list. Each test
 * runs in a TestHome. touch fakes a book by writing only the 16-byte SQLite header, so the file
 * exists and starts like a database. A list is read with load before its lines, names or problems
 * are inspected.
 */
#include "app/home.h"
#include "store/booklist.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

class TestBookList : public QObject {
    Q_OBJECT

    static void touch(const QString& path) { writeBytes(path, QByteArray("SQLite format 3\0", 16)); }

private Q_SLOTS:
    // The cases show how cleanName works. Blanks and signs are dropped, and lowercase ä, ö and ü
    // become ae, oe and ue. A capital Ü and ß are dropped entirely, and a name left empty falls
    // back to Talerwerk.
    void cleanName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clean");
        QTest::newRow("blanks") << "Mein Konto 2"
                                << "MeinKonto2";
        QTest::newRow("umlauts") << QString::fromUtf8("Häuschen Möbel Tür") << "HaeuschenMoebelTuer";
        QTest::newRow("capital umlaut dropped") << QString::fromUtf8("Übersicht") << "bersicht";
        QTest::newRow("sharp s and signs") << QString::fromUtf8("Spaß/../€ 1") << "Spa1";
        QTest::newRow("empty") << ""
                               << "Talerwerk";
        QTest::newRow("only signs") << "../"
                                    << "Talerwerk";
    }
    void cleanName() {
        QFETCH(QString, typed);
        QFETCH(QString, clean);
        QCOMPARE(BookList::cleanName(typed), clean);
    }

    void addFindAndRemove() {
        TestHome home;
        touch(home.file("A.mdb"));
        touch(home.file("B.mdb"));
        // Home::bookListFile() is the same DB.txt that the damaged-file test writes directly
        // inside the TestHome.
        BookList list(Home::bookListFile());
        QVERIFY(list.add(home.file("A.mdb")));
        QVERIFY(list.add(home.file("B.mdb")));
        QVERIFY(list.add(home.file("A.mdb"))); // already listed: no second pair
        // load rereads the file, so lines() shows what add saved. Each book takes two lines, its
        // name and then its full path, in the order added.
        list.load();
        QCOMPARE(list.lines(), (QStringList{"A.mdb", home.file("A.mdb"), "B.mdb", home.file("B.mdb")}));
        QVERIFY(list.check("A.mdb"));
        // check matches on part of a name, but an empty string matches nothing.
        QVERIFY(list.check("B.md")); // a part of the name is enough
        QVERIFY(!list.check(""));
        QCOMPARE(list.pathOf("B.mdb"), home.file("B.mdb"));
        // pathOf needs the whole name, so "B" yields an empty string.
        QCOMPARE(list.pathOf("B"), QString());
        QFile::remove(home.file("B.mdb"));
        // check also needs the file on disk: B.mdb is still listed but no longer found once
        // deleted.
        QVERIFY(!list.check("B.mdb"));
        QVERIFY(list.removePath(home.file("A.mdb")));
        // A fresh BookList proves that removePath saved the change. B's pair stays even though its
        // file is gone.
        BookList again(Home::bookListFile());
        again.load();
        QCOMPARE(again.lines(), (QStringList{"B.mdb", home.file("B.mdb")}));
    }

    // Byte-order marks and blank lines wherever a hand-edited or copied list has them: a
    // round trip through load, add and save never shifts the name/path pairs.
    void roundTripNeverShiftsPairs_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("blank line then BOM line") << QByteArray("\r\n\xEF\xBB\xBF"
                                                                "A.mdb\r\n%A\r\n");
        QTest::newRow("lone BOM line first") << QByteArray("\xEF\xBB\xBF\r\nA.mdb\r\n%A\r\n");
        QTest::newRow("two BOMs at the start") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                             "A.mdb\r\n%A\r\n");
        QTest::newRow("BOM line in the middle")
            << QByteArray("A.mdb\r\n%A\r\n\r\n\xEF\xBB\xBF\r\nB.mdb\r\n%B\r\n");
    }
    void roundTripNeverShiftsPairs() {
        QFETCH(QByteArray, content);
        TestHome home;
        touch(home.file("A.mdb"));
        touch(home.file("B.mdb"));
        touch(home.file("C.mdb"));
        // The %A and %B placeholders become real paths, so each pair points at a touched file.
        content.replace("%A", home.file("A.mdb").toUtf8()).replace("%B", home.file("B.mdb").toUtf8());
        writeBytes(home.file("DB.txt"), content);
        // Each round builds a new list from the file. The second round therefore rereads what the
        // first saved, and any pair shifted on save shows up in the checks below.
        for (int round = 0; round < 2; ++round) {
            BookList list(home.file("DB.txt"));
            list.load();
            QVERIFY(list.add(home.file("C.mdb")));
        }
        BookList list(home.file("DB.txt"));
        list.load();
        QVERIFY(list.check("A.mdb"));
        QVERIFY(list.check("C.mdb"));
        QCOMPARE(list.pathOf("A.mdb"), home.file("A.mdb"));
        QCOMPARE(list.pathOf("C.mdb"), home.file("C.mdb"));
        // Only the last case lists B.
        if (content.contains("B.mdb"))
            QCOMPARE(list.pathOf("B.mdb"), home.file("B.mdb"));
        // No name line may hold a path or keep a leading U+FEFF left from a byte-order mark.
        for (const QString& name : list.names())
            QVERIFY2(name.endsWith(".mdb") && !name.startsWith(QChar(0xFEFF)), qPrintable(name));
    }

    void damagedFileIsReadAsFarAsItIsWhole() {
        TestHome home;
        touch(home.file("A.mdb"));
        // One whole pair, a blank line, then a name with no path after it.
        const QByteArray damaged = "A.mdb\r\n" + home.file("A.mdb").toUtf8() + "\r\n\r\nWaise.mdb\r\n";
        writeBytes(home.file("DB.txt"), damaged);
        BookList list(Home::bookListFile());
        // load still succeeds on the damaged file. Only the whole pair is listed, and two problems
        // are recorded.
        QVERIFY(list.load());
        QCOMPARE(list.names(), QStringList{"A.mdb"});
        QCOMPARE(list.problems().size(), 2);
        // Reading never rewrites the file.
        QFile f(home.file("DB.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
    }
};

QTEST_GUILESS_MAIN(TestBookList)
#include "test_booklist.moc"
