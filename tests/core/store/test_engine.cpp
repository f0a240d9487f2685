/*
 * Tests Book and Query, the wrapper over SQLite that accepts an Access-style dialect: Counter,
 * yesno, memo, bracketed names, True, and Year/Month/Day. Each test creates a book in a TestHome
 * with Book::createEmpty and then open, holding a FixtureWrites object while statements change the
 * book. The checks cover type mapping and reading, text widths, counters, views, transactions and
 * a second book, read-only opening, refusing files that are not books, German error texts, path
 * limits, change notification and backup.
 */
#include "store/book.h"
#include "store/engineerror.h"
#include "store/query.h"
#include "testsupport.h"

#include <sqlite3.h>

#include <QFile>
#include <QtTest>

class TestEngine : public QObject {
    Q_OBJECT

    static void newBook(Book& b, const QString& path) {
        // open is shown refusing a missing file, so the file is created first.
        QVERIFY(Book::createEmpty(path));
        QVERIFY(b.open(path));
    }

private Q_SLOTS:
    void emptyBookHasNoTables() {
        TestHome home;
        const QString path = home.file("Datenbank/Leer.mdb");
        QVERIFY(Book::createEmpty(path));
        QVERIFY(!Book::createEmpty(path)); // never overwrites
        Book b;
        QVERIFY(b.open(path));
        QVERIFY(b.tables().isEmpty());
        QVERIFY(b.reopen());
        QVERIFY(b.isOpen());
        b.close();
        // Only the Data Source value is taken from the semicolon-separated string; the other keys
        // are ignored.
        QCOMPARE(Book::pathFromConnectionString(
                     QStringLiteral("Provider=x;Data Source=/a/b.mdb;Persist Security Info=False")),
                 QString("/a/b.mdb"));
    }

    void dialectAndTypes() {
        TestHome home;
        Book b;
        newBook(b, home.file("t.mdb"));
        FixtureWrites fixture(b);
        // Counter, TEXT(5), yesno, float, datetime and memo are dialect type names the engine must
        // accept.
        b.exec("Create TABLE T (ID Counter PRIMARY KEY, Name TEXT(5), Flag yesno, Betrag float, Datum "
               "datetime, Notiz memo)");
        // One ALTER adds two columns at once, with a trailing blank.
        b.exec("ALTER table T Add Zahl long, Bild oleobject ");
        QCOMPARE(b.tables(), QStringList{"T"});

        Query ins(
            b,
            "insert into T (Name, Flag, Betrag, Datum, Zahl) values (:Name, :Flag, :Betrag, :Datum, :Zahl)");
        const struct {
            const char* name;
            bool flag;
            double amount;
            QDate date;
        } rows[] = {{"Anna", true, -12.5, {2026, 3, 31}},
                    {"Bert", false, 7.25, {2025, 12, 1}},
                    {"Cäsar", true, 1, {2026, 1, 15}}};
        for (const auto& r : rows) {
            ins.bind("Name", QString::fromUtf8(r.name));
            ins.bind("Flag", r.flag);
            ins.bind("Betrag", r.amount);
            ins.bind("Datum", r.date);
            ins.bind("Zahl", 3);
            QCOMPARE(ins.exec(), 1);
        }
        // Counters start at 1, so the third inserted row has ID 3.
        QCOMPARE(ins.lastInsertId(), 3);

        // A bare yes/no column works as a condition, and the lowercase t still finds T.
        Query q(b, "select * from t where flag order by ID");
        q.open();
        // Anna and Cäsar have the flag set, so two rows match.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.text("NAME"), QString("Anna"));
        // A true yes/no value reads as -1 when taken as an integer, while boolean reads it as
        // true.
        QCOMPARE(q.integer("flag"), -1);
        QVERIFY(q.boolean("Flag"));
        QCOMPARE(q.date("Datum"), QDate(2026, 3, 31));
        // Money keeps four decimal places: -12.5 × 10000 gives a raw value of -125000.
        QCOMPARE(q.money("Betrag").raw(), -125000);
        q.last();
        QCOMPARE(q.text("Name"), QString::fromUtf8("Cäsar"));
        // last lands on Cäsar, and one more next moves past the end.
        q.next();
        QVERIFY(q.eof());

        // not Flag matches only Bert.
        QCOMPARE(Query::scalar(b, "select count(*) from T where not Flag").toInt(), 1);
        QCOMPARE(Query::scalar(b, "select count(*) from T where Flag = True").toInt(), 2);
        // Ascending order of a yes/no column puts the true rows first.
        QCOMPARE(Query::scalar(b, "select Name from T order by Flag, ID").toString(), QString("Anna"));
        // Only Anna's date, 2026-03-31, passes all three parts.
        QCOMPARE(
            Query::scalar(
                b, "select count(*) from T where Year(Datum) = 2026 and Month(Datum) = 3 and Day(Datum) = 31")
                .toInt(),
            1);
        Query between(b, "select count(*) as n from T where Datum between :von and :bis");
        between.bind("von", QDate(2026, 1, 1));
        between.bind("bis", QDate(2026, 12, 31));
        between.open();
        // between includes both bounds. Anna (2026-03-31) and Cäsar (2026-01-15) count, and Bert
        // (2025-12-01) does not.
        QCOMPARE(between.integer("n"), 2);
        // Every row has Zahl 3, so the sum is -12.5 + 7.25 + 1 = -4.25, with bracketed and
        // qualified names.
        QCOMPARE(Query::scalar(b, "select SUM(Betrag) as s from [T] where [T].Zahl = 3").toDouble(), -4.25);
        // Notiz was never bound, so the first row's value is null.
        QVERIFY(Query::scalar(b, "select Notiz from T").isNull());
        // Same parameter twice.
        Query twice(b, "select count(*) from T where Zahl = :z and ID = :z");
        twice.bind("z", 3);
        twice.open();
        // Both uses of :z take 3, and only the row with ID 3 also has Zahl 3.
        QCOMPARE(twice.value(0).toInt(), 1);
        // Text in quotes keeps the words true and false.
        QCOMPARE(Query::scalar(b, "select 'true or false'").toString(), QString("true or false"));
    }

    // TEXT(4) counts characters, not bytes. "Öäü1" has 4 characters but 7 UTF-8 bytes and is
    // accepted, while five characters throw DbError. The failed insert leaves the count at 1.
    void textWidthIsEnforced() {
        TestHome home;
        Book b;
        newBook(b, home.file("t.mdb"));
        FixtureWrites fixture(b);
        b.exec("Create TABLE T (ID Counter PRIMARY KEY, Kurz TEXT(4), Frei Text (200))");
        Query ok(b, "insert into T (Kurz) values (:k)");
        ok.bind("k", QString::fromUtf8("Öäü1"));
        ok.exec();
        Query tooLong(b, "insert into T (Kurz) values (:k)");
        tooLong.bind("k", "12345");
        QVERIFY_THROWS_EXCEPTION(DbError, tooLong.exec());
        QCOMPARE(Query::scalar(b, "select count(*) from T").toInt(), 1);
    }

    // The first counter value is 1. After row 2 is deleted, the next insert gets 3 rather than
    // reusing 2.
    void countersStartAtOneAndAreNotReused() {
        TestHome home;
        Book b;
        newBook(b, home.file("t.mdb"));
        FixtureWrites fixture(b);
        b.exec("Create TABLE T (Nr Counter PRIMARY KEY, X long)");
        b.exec("insert into T (X) values (1)");
        b.exec("insert into T (X) values (2)");
        QCOMPARE(Query::scalar(b, "select min(Nr) from T").toInt(), 1);
        b.exec("delete from T where Nr = 2");
        b.exec("insert into T (X) values (3)");
        QCOMPARE(Query::scalar(b, "select max(Nr) from T").toInt(), 3);
    }

    void viewsKeepQualifiedNames() {
        TestHome home;
        Book b;
        newBook(b, home.file("t.mdb"));
        FixtureWrites fixture(b);
        b.exec("Create TABLE A (Nr Counter PRIMARY KEY, Infos memo, Name TEXT(10))");
        b.exec("Create TABLE B (Nr Counter PRIMARY KEY, A_id long, Infos memo)");
        b.exec("insert into A (Infos, Name) values ('a-info', 'x')");
        b.exec("insert into B (A_id, Infos) values (1, 'b-info')");
        // The view selects two Infos columns, so their names must stay qualified to remain apart.
        b.exec("create view V as select Name, [A].Infos, [B].Infos, [B].Nr \nFROM [A] INNER JOIN [B] ON A.Nr "
               "= B.A_id");
        Query q(b, "select * from v");
        q.open();
        // Only the clashing Infos columns keep their table prefix; Name and Nr stay bare.
        QCOMPARE(q.fieldNames(), (QStringList{"Name", "A.Infos", "B.Infos", "Nr"}));
        QCOMPARE(q.text("A.Infos"), QString("a-info"));
        // A lookup also accepts the bracketed form of a qualified name.
        QCOMPARE(q.text("[B].Infos"), QString("b-info"));
        b.exec("drop view V");
        // After drop view, hasTable no longer reports V.
        QVERIFY(!b.hasTable("V"));
    }

    void transactionsAndSecondBook() {
        TestHome home;
        Book one, two;
        newBook(one, home.file("eins.mdb"));
        newBook(two, home.file("zwei.mdb"));
        // The engine under the journal: its own tables, written as a book's creation writes.
        FixtureWrites engineOne(one), engineTwo(two);
        one.exec("Create TABLE T (Nr Counter PRIMARY KEY, X long)");
        two.exec("Create TABLE U (Nr Counter PRIMARY KEY, Y long)");
        {
            // Destroying a Transaction without commit rolls the insert back.
            Transaction t(one);
            one.exec("insert into T (X) values (1)");
            // no commit: rolled back
        }
        QCOMPARE(Query::scalar(one, "select count(*) from T").toInt(), 0);
        {
            Transaction t(one);
            one.exec("insert into T (X) values (1)");
            t.commit();
        }
        QCOMPARE(Query::scalar(one, "select count(*) from T").toInt(), 1);
        // The second book sees only its own table, untouched by the first book's transactions.
        QCOMPARE(two.tables(), QStringList{"U"});
        // A failing multi-column ALTER leaves no column behind.
        QVERIFY_THROWS_EXCEPTION(DbError, one.exec("ALTER table T Add Z long, X long"));
        Query cols(one, "select * from T");
        // X already exists, so the ALTER fails. Z, added before X in the same statement, is not
        // kept.
        cols.open();
        QCOMPARE(cols.fieldNames(), (QStringList{"Nr", "X"}));
    }

    // Another book read for its sums: nothing can be written through it, and a book that
    // has gone is refused rather than created empty where it was.
    void readOnlyBook() {
        TestHome home;
        const QString path = home.file("andere.mdb");
        {
            Book w;
            newBook(w, path);
            FixtureWrites fixture(w);
            w.exec("Create TABLE T (Nr Counter PRIMARY KEY, X long)");
            w.exec("insert into T (X) values (7)");
        }
        Book r;
        QString error;
        QVERIFY2(r.openReadOnly(path, &error), qPrintable(error));
        QVERIFY(r.isReadOnly());
        QCOMPARE(Query::scalar(r, "select X from T").toInt(), 7);
        // Reading works, but any write through the read-only book throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, r.exec("insert into T (X) values (8)"));
        r.close();
        // The same Book object opens again for writing after close.
        QVERIFY(r.open(path));
        QVERIFY(!r.isReadOnly());

        const QString gone = home.file("Datenbank/weg.mdb");
        Book missing;
        QVERIFY(!missing.openReadOnly(gone, &error));
        QVERIFY2(error.contains("nicht gefunden"), qPrintable(error));
        QVERIFY(!QFile::exists(gone));
    }

    void filesThatAreNoBook_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // Sixty-four zero bytes with "Standard Jet DB" at offset 4 make a file that starts like an
        // Access database.
        QByteArray jet(64, '\0');
        jet.replace(4, 15, "Standard Jet DB");
        QTest::newRow("random bytes")
            << QByteArray("\x13\x37 this is not a database at all, really") << "keine Datenbank";
        QTest::newRow("access file") << jet << "im Access-Format";
        // A valid SQLite header followed by 200 filler bytes gives a file that starts like a book
        // but cannot be read.
        QByteArray broken("SQLite format 3\0", 16);
        broken += QByteArray(200, '\x7f');
        QTest::newRow("broken sqlite") << broken << "keine lesbare Datenbank";
    }
    void filesThatAreNoBook() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        TestHome home;
        const QString path = home.file("kaputt.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Book b;
        QString error;
        // open fails with a reason naming the kind of file.
        QVERIFY(!b.open(path, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refused file is left byte for byte as it was.
        QCOMPARE(f.readAll(), content);
        Book missing;
        // A missing file is reported as not found and is never created.
        QVERIFY(!missing.open(home.file("fehlt.mdb"), &error));
        QVERIFY(error.contains("nicht gefunden"));
        QVERIFY(!QFile::exists(home.file("fehlt.mdb")));
    }

    // Engine errors reach the user as German sentences that say what to do; the engine's
    // own text stays as a detail.
    void engineErrorsInGerman_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << int(SQLITE_FULL) << "Der Datenträger ist voll";
        QTest::newRow("corrupt") << int(SQLITE_CORRUPT) << "beschädigt";
        QTest::newRow("not a database") << int(SQLITE_NOTADB) << "keine Datenbank";
        QTest::newRow("read-only") << int(SQLITE_READONLY) << "schreibgeschützt";
        QTest::newRow("busy") << int(SQLITE_BUSY) << "anderen Programm";
        QTest::newRow("locked") << int(SQLITE_LOCKED) << "anderen Programm";
        QTest::newRow("cannot open") << int(SQLITE_CANTOPEN) << "Pfad nicht zu lang";
        // An extended code such as SQLITE_IOERR_WRITE must still find its own German sentence.
        QTest::newRow("extended io error") << int(SQLITE_IOERR_WRITE) << "Schreibfehler";
    }
    void engineErrorsInGerman() {
        QFETCH(int, code);
        QFETCH(QString, expected);
        // german receives the code and the engine's text. The engine's text must come back
        // unchanged inside the closing parenthesis.
        const QString text = EngineError::german(code, QString::fromUtf8(sqlite3_errstr(code)));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(text.endsWith("(Meldung der Datenbank: " + QString::fromUtf8(sqlite3_errstr(code)) + ")"),
                 qPrintable(text));
    }

    void statementErrorsAreGerman() {
        TestHome home;
        Book b;
        newBook(b, home.file("t.mdb"));
        FixtureWrites fixture(b);
        b.exec("Create TABLE T (ID Counter PRIMARY KEY, Kurz TEXT(4))");
        Query tooLong(b, "insert into T (Kurz) values (:k)");
        tooLong.bind("k", "12345");
        try {
            tooLong.exec();
            QFAIL("no error");
        } catch (const DbError& e) {
            // The width violation from textWidthIsEnforced reaches the caller as a DbError whose
            // message opens with a German sentence.
            QVERIFY2(e.message().startsWith("Ein Text ist zu lang"), qPrintable(e.message()));
        }
    }

    void foldersAndOverlongPathsAreNamed() {
        TestHome home;
        // A folder named like a book file is refused by both open and createEmpty, each saying it
        // is a folder.
        QVERIFY(QDir(home.path()).mkdir("Ordner.mdb"));
        QString error;
        Book b;
        QVERIFY(!b.open(home.file("Ordner.mdb"), &error));
        QVERIFY2(error.contains("ist ein Ordner und keine Datenbankdatei"), qPrintable(error));
        QVERIFY(!Book::createEmpty(home.file("Ordner.mdb"), &error));
        QVERIFY2(error.contains("ist ein Ordner"), qPrintable(error));

        // A path right at the limit works, one byte more is refused with its reason.
        QString folder = home.path();
        // The folder grows by 41 characters per step until it is within 60 of the limit, leaving
        // room for a file name.
        while (folder.size() < Book::MaxPathBytes - 60)
            folder += "/" + QString(40, 'o');
        QVERIFY(QDir().mkpath(folder));
        // The name part is MaxPathBytes - folder.size() - 5 characters, plus "/" and ".mdb" (5
        // more), for exactly MaxPathBytes. For a 250-character folder, the b-part is MaxPathBytes
        // - 255 long.
        const QString atLimit = folder + "/" + QString(Book::MaxPathBytes - folder.size() - 5, 'b') + ".mdb";
        QCOMPARE(atLimit.size(), Book::MaxPathBytes);
        newBook(b, atLimit);
        FixtureWrites fixture(b);
        b.exec("Create TABLE T (Nr Counter PRIMARY KEY, X long)");
        b.exec("insert into T (X) values (5)");
        b.close();
        // One character longer than atLimit, so the path is MaxPathBytes + 1. It is refused and no
        // file appears.
        const QString over = folder + "/" + QString(Book::MaxPathBytes - folder.size() - 4, 'b') + ".mdb";
        QVERIFY(!Book::createEmpty(over, &error));
        QVERIFY2(error.contains("zu lang für eine Datenbank"), qPrintable(error));
        QVERIFY(!QFile::exists(over));
    }

    // A write says what it changed; inside a transaction only the committed outermost
    // level tells, and a rollback tells nothing.
    void changesAreToldAfterCommit() {
        TestHome home;
        Book b;
        newBook(b, home.file("c.mdb"));
        FixtureWrites fixture(b);
        QList<BookChanges> told;
        QList<QList<qint64>> nrs;
        QList<bool> all;
        b.setChangeListener([&](BookChanges what, const QList<qint64>& n, bool a) {
            told << what;
            nrs << n;
            all << a;
        });
        // Outside a transaction, the listener hears about a change at once.
        b.noteChanged(BookChange::Categories);
        QCOMPARE(told.size(), 1);
        {
            Transaction t(b);
            b.noteChanged(BookChange::Bookings, {4});
            {
                Transaction inner(b);
                b.noteChanged(BookChange::Bookings, {7});
                inner.commit();
            }
            // Even after the inner commit nothing is told, because the outer level is still open.
            QCOMPARE(told.size(), 1);
            t.commit();
        }
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last(), BookChanges(BookChange::Bookings));
        // The outer commit tells once, with Bookings and both numbers, 4 and 7, in the order
        // noted. all is false because numbers were given.
        QCOMPARE(nrs.last(), (QList<qint64>{4, 7}));
        QVERIFY(!all.last());
        {
            Transaction t(b);
            b.noteChanged(BookChange::Bookings);
        } // rolled back
        // The rolled-back change is never told.
        QCOMPARE(told.size(), 2);
        b.noteChanged(BookChange::Bookings | BookChange::SettingsRow);
        QCOMPARE(told.size(), 3);
        // A change noted without numbers reports all as true.
        QVERIFY(all.last());
    }

    void backupOfAnOpenBook() {
        TestHome home;
        Book b;
        newBook(b, home.file("a.mdb"));
        FixtureWrites fixture(b);
        b.exec("Create TABLE T (Nr Counter PRIMARY KEY, X long)");
        b.exec("insert into T (X) values (5)");
        QVERIFY(b.backupTo(home.file("kopie.mdb")));
        // backupTo leaves no file with the .teil suffix next to the copy.
        QVERIFY(!QFile::exists(home.file("kopie.mdb.teil")));
        Book c;
        // The copy opens as a book of its own and holds the row written before the backup.
        QVERIFY(c.open(home.file("kopie.mdb")));
        QCOMPARE(Query::scalar(c, "select X from T").toInt(), 5);
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
