#include "app/clock.h"
#include "session/booksession.h"
#include "store/bookinfo.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/settingsrow.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

namespace {

// A closed book with the whole schema.
void makeBook(const QString& path, bool standardCategories = true) {
    Book b;
    openNewBook(b, path, standardCategories);
}

// A book as release 4.2 left it: the settings row has no start year yet.
void makeOldBook(const QString& path) {
    Book b;
    openNewBook(b, path, false);
    fixtureExec(b, "delete from Versioninfo");
    fixtureExec(b, "insert into Versioninfo (Version) values ('4.2')");
    fixtureExec(b, "drop view Abfrage2");
    fixtureExec(b, "drop view Kostenstellenabfrage");
    stripImportSchema(b);
    fixtureExec(b, "ALTER TABLE Zusatztabelle DROP COLUMN startjahr");
    b.exec(BookSchema::bookingsViewSql());
    b.exec(BookSchema::costCentresViewSql());
}

// The settings row's cash fields as stored, read through a book of its own.
QStringList storedCashFields(const QString& path) {
    Book b;
    if (!b.open(path))
        return {};
    Query q(b, "select Bargeldsumme, nochhaben, Nochhabenname from Zusatztabelle");
    q.open();
    return {q.text("Bargeldsumme"), q.text("nochhaben"), q.text("Nochhabenname")};
}

} // namespace

class TestBookSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0))); }

    // Steps run by their place; steps at the same place in the order they were added.
    // They see the book's state already read, and opened() follows them.
    void stepsRunInOrderOfTheirPlace() {
        TestHome home;
        makeBook(home.file("a.mdb"));
        BookSession session;
        QStringList ran;
        session.addOpenStep(20, [&] { ran << "open 20 first"; });
        session.addOpenStep(10, [&] { ran << "open 10 first"; });
        session.addOpenStep(20, [&] { ran << "open 20 second"; });
        session.addOpenStep(10, [&] {
            ran << "open 10 second";
            QVERIFY(session.isOpen());
            QVERIFY(session.settingsRow().found);
        });
        session.addCloseStep(BookSession::CloseSettingsRow, [&] { ran << "close last"; });
        session.addCloseStep(BookSession::CloseViews, [&] {
            ran << "close views";
            QVERIFY(session.isOpen());
        });
        connect(&session, &BookSession::opened, this, [&] { ran << "opened"; });
        connect(&session, &BookSession::closing, this, [&] { ran << "closing"; });
        connect(&session, &BookSession::closed, this, [&] {
            ran << "closed";
            QVERIFY(!session.isOpen());
        });

        QVERIFY(session.open(home.file("a.mdb")));
        QCOMPARE(ran, (QStringList{"open 10 first", "open 10 second", "open 20 first", "open 20 second",
                                   "opened"}));
        ran.clear();
        session.close();
        QCOMPARE(ran, (QStringList{"closing", "close views", "close last", "closed"}));
        ran.clear();
        session.close(); // closed already: nothing runs
        QVERIFY(ran.isEmpty());
    }

    // A file of no bytes is a book that lost its content, not a new one: it is refused and
    // left as it is.
    void fileOfNoBytesIsRefusedUntouched() {
        TestHome home;
        const QString path = home.file("leer.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        BookSession session;
        QStringList told;
        connect(&session, &BookSession::told, this, [&](const QList<Notice>& n) { told << noticeTexts(n); });
        QString error;
        QVERIFY(!session.open(path, &error));
        QCOMPARE(error, "Die Datenbank \"" + path + "\" ist leer (0 Byte) und enthält keine Daten.");
        QVERIFY(told.isEmpty());
        QVERIFY(!session.isOpen());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void newEmptyFileGetsTheSchema() {
        TestHome home;
        const QString path = home.file("neu.mdb");
        QVERIFY(Book::createEmpty(path));
        BookSession session;
        session.setStandardCategoriesForNew(true);
        // The owner's key set and default main password, not the built-in ones.
        session.setPasswordSettings({ScramblingKey::fromText("3,5,7,11"), "geheim"});
        QStringList told;
        bool stepSawTables = false;
        session.addOpenStep(BookSession::StepTree, [&] {
            stepSawTables = session.book().hasTable("Hauptkat");
            QVERIFY(!told.isEmpty()); // told before the open steps
        });
        connect(&session, &BookSession::told, this, [&](const QList<Notice>& n) { told << noticeTexts(n); });
        QVERIFY(session.open(path));
        QCOMPARE(int(session.schemaOutcome()), int(BookSchema::Outcome::Created));
        QCOMPARE(session.versionText(), BookSchema::currentVersion());
        QCOMPARE(session.versionNumber(), 52);
        QVERIFY(stepSawTables);
        QCOMPARE(told, QStringList{"Datenbank (Version 5.2), neu erstellt!"});
        QVERIFY(BookInfo::mainCategoryCount(session.book()) > 0);
        // The views of the new schema answer on the fresh connection.
        QCOMPARE(Query::scalar(session.book(), "select count(*) from Abfrage2").toInt(), 0);
        QVERIFY(session.settingsRow().found);
        const QString stored = Query::scalar(session.book(), "select adminpw from Zusatztabelle").toString();
        QCOMPARE(stored, encryptStored("geheim", ScramblingKey::fromText("3,5,7,11")));
        QVERIFY(session.mainPassword().isDefault("geheim"));
    }

    void oldBookIsUpgraded() {
        TestHome home;
        const QString path = home.file("alt.mdb");
        makeOldBook(path);
        BookSession session;
        QStringList told;
        connect(&session, &BookSession::told, this, [&](const QList<Notice>& n) { told << noticeTexts(n); });
        QVERIFY(session.open(path));
        QCOMPARE(int(session.schemaOutcome()), int(BookSchema::Outcome::Upgraded));
        QCOMPARE(session.versionText(), BookSchema::currentVersion());
        QCOMPARE(session.versionNumber(), 52);
        QCOMPARE(told, (QStringList{"Datenbankupdate 4.3 erfolgreich", "Datenbankupdate 4.4 erfolgreich",
                                    "Datenbankupdate 4.5 erfolgreich", "Datenbankupdate 4.6 erfolgreich",
                                    "Datenbankupdate 4.7 erfolgreich", "Datenbankupdate 4.8 erfolgreich",
                                    "Datenbankupdate 4.9 erfolgreich", "Datenbankupdate 5.0 erfolgreich",
                                    "Datenbankupdate 5.1 erfolgreich", "Datenbankupdate 5.2 erfolgreich"}));
        QVERIFY(QFile::exists(home.file("alt_vor_Update_V4.2.mdb")));
        // The column the step added is read through the reopened book.
        QVERIFY(session.book().isOpen());
        Query q(session.book(), "select startjahr from Zusatztabelle");
        q.open();
        QVERIFY(!q.isEmpty());
    }

    // A file that is no book is refused with the reason; the session stays closed and no
    // step runs.
    void fileThatIsNoBookIsRefused_data() {
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tables of something else") << true << "keine Datenbank von Talerwerk2";
        QTest::newRow("plain text") << false << "";
    }
    void fileThatIsNoBookIsRefused() {
        QFETCH(bool, sqlite);
        QFETCH(QString, reason);
        TestHome home;
        const QString path = home.file("fremd.mdb");
        if (sqlite) {
            Book b;
            QVERIFY(Book::createEmpty(path));
            QVERIFY(b.open(path));
            fixtureExec(b, "create table kontakte (id integer primary key, name text)");
        } else {
            writeBytes(path, "kein Buch, nur Text");
        }
        const QByteArray before = readBytes(path);
        BookSession session;
        int steps = 0;
        session.addOpenStep(BookSession::StepTitle, [&] { ++steps; });
        bool opened = false;
        connect(&session, &BookSession::opened, this, [&] { opened = true; });
        QString error;
        QVERIFY(!session.open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!session.isOpen());
        QCOMPARE(steps, 0);
        QVERIFY(!opened);
        QCOMPARE(readBytes(path), before);
    }

    // The settings row, the one-off label, the companies flag and the main password are
    // read at opening and forgotten at closing.
    void bookStateIsRead() {
        TestHome home;
        const QString path = home.file("a.mdb");
        {
            Book b;
            openNewBook(b, path);
            QVERIFY(SettingsRow::write(b, {{"infokopfzeile", "Haushalt"}, {"Bargeldsumme", "12,50"}}));
            BookInfo::setOneOffLabel(b, "*");
            fixtureExec(b, "insert into Adressen_TB (Firma) values ('Stadtwerke')");
        }
        BookSession session;
        session.setPasswordSettings(settingsPasswords());
        QVERIFY(session.open(path));
        QCOMPARE(session.settingsRow().infoHeader, QString("Haushalt"));
        QCOMPARE(session.settingsRow().cashSum, QString("12,50"));
        QCOMPARE(session.oneOffLabel(), QString("*"));
        QVERIFY(session.hasCompanies());
        QCOMPARE(session.mainPassword().book(), &session.book());
        QVERIFY(session.mainPassword().isLoaded());
        QVERIFY(session.mainPassword().check("kulpo"));

        session.close();
        QVERIFY(!session.settingsRow().found);
        QCOMPARE(session.oneOffLabel(), QString("einmalig"));
        QVERIFY(!session.hasCompanies());
        QCOMPARE(session.mainPassword().book(), nullptr);
        QVERIFY(!session.mainPassword().check("kulpo"));
    }

    // The cash fields live in the session and are written when the book closes, after the
    // close steps (which may still change them): by close(), by opening another book and
    // when the session ends with the book open.
    void cashFieldsAreWrittenAtClose() {
        TestHome home;
        const QString path = home.file("a.mdb");
        makeBook(path);
        {
            BookSession session;
            bool stepChangesThem = true;
            session.addCloseStep(BookSession::CloseViews, [&] {
                if (stepChangesThem)
                    session.setCashFields("100,00", "25,00", "Anna:");
            });
            QVERIFY(session.open(path));
            session.setCashFields("1,00", "2,00", "Bert:");
            QCOMPARE(session.settingsRow().furtherName, QString("Bert:"));
            QCOMPARE(storedCashFields(path), (QStringList{"", "0", "???:"})); // not yet
            session.close();
            QCOMPARE(storedCashFields(path), (QStringList{"100,00", "25,00", "Anna:"}));

            stepChangesThem = false;
            QVERIFY(session.open(path));
            QCOMPARE(session.settingsRow().cashSum, QString("100,00"));
            session.setCashFields("7,00", "3,00", "Carl:");
            QVERIFY(session.open(path)); // the same file again: closed first
            QCOMPARE(session.settingsRow().cashSum, QString("7,00"));
            session.setCashFields("8,00", "0", "Dora:");
        }
        QCOMPARE(storedCashFields(path), (QStringList{"8,00", "0", "Dora:"}));
    }

    // A failing close step is reported; the book is closed all the same.
    void failingCloseStepStillCloses() {
        TestHome home;
        makeBook(home.file("a.mdb"));
        BookSession session;
        session.addCloseStep(BookSession::CloseViews, [] { throw DbError("Platte voll"); });
        bool closed = false;
        connect(&session, &BookSession::closed, this, [&] { closed = true; });
        QList<Notice> told;
        connect(&session, &BookSession::told, this, [&](const QList<Notice>& n) { told << n; });
        QVERIFY(session.open(home.file("a.mdb")));
        session.close();
        QVERIFY(!session.isOpen());
        QVERIFY(closed);
        QCOMPARE(told.size(), 1);
        QCOMPARE(int(told.first().kind), int(Notice::Kind::Error));
        QCOMPARE(told.first().text,
                 QString("Die Einstellungen der Datenbank konnten nicht gespeichert werden: Platte voll"));
    }

    // What a write reports becomes signals, and the state the session keeps follows it.
    void changeNotesBecomeSignals() {
        TestHome home;
        makeBook(home.file("a.mdb"));
        BookSession session;
        QVERIFY(session.open(home.file("a.mdb")));
        session.setCashFields("5,00", "0", "???:");
        QList<QPair<QList<qint64>, bool>> bookings;
        QStringList seen;
        connect(&session, &BookSession::bookingsChanged, this, [&](const QList<qint64>& nrs, bool all) {
            bookings.append({nrs, all});
        });
        connect(&session, &BookSession::categoriesChanged, this, [&] { seen << "categories"; });
        connect(&session, &BookSession::settingsRowChanged, this, [&] { seen << "settings row"; });
        QList<ViewChanges> viewChanges;
        connect(&session, &BookSession::viewChanged, this, [&](ViewChanges what) { viewChanges << what; });

        Book& book = session.book();
        book.noteChanged(BookChange::Bookings, {4, 7});
        book.noteChanged(BookChange::Bookings);
        QCOMPARE(bookings, (QList<QPair<QList<qint64>, bool>>{{{4, 7}, false}, {{}, true}}));
        {
            // Inside a transaction the notes wait for the commit and come as one.
            Transaction t(book);
            book.noteChanged(BookChange::Bookings, {1});
            book.noteChanged(BookChange::Categories);
            book.noteChanged(BookChange::Bookings, {2});
            QCOMPARE(bookings.size(), 2);
            QVERIFY(seen.isEmpty());
            t.commit();
        }
        QCOMPARE(bookings.size(), 3);
        QCOMPARE(bookings.last(), (QPair<QList<qint64>, bool>{{1, 2}, false}));
        QCOMPARE(seen, QStringList{"categories"});

        // A settings row written elsewhere is read anew; the cash fields stay the session's.
        seen.clear();
        QVERIFY(SettingsRow::write(book, {{"infokopfzeile", "Neu"}, {"Bargeldsumme", "9,99"}}));
        QCOMPARE(seen, QStringList{"settings row"});
        QCOMPARE(session.settingsRow().infoHeader, QString("Neu"));
        QCOMPARE(session.settingsRow().cashSum, QString("5,00"));

        // Companies and intervals: the flag and the label follow.
        QVERIFY(!session.hasCompanies());
        fixtureExec(book, "insert into Adressen_TB (Firma) values ('Bäckerei')");
        book.noteChanged(BookChange::Companies);
        QVERIFY(session.hasCompanies());
        fixtureExec(book, "update Fristen_TB set Zahlungsweise = '#' where FristenNr = 1");
        book.noteChanged(BookChange::Intervals);
        QCOMPARE(session.oneOffLabel(), QString("#"));

        // The view state: each setter tells once what it changed, also when the value stays.
        QVERIFY(viewChanges.isEmpty());
        session.setPeriod(2023, 14);
        QCOMPARE(session.view().year, 2023);
        QCOMPARE(session.view().month, 12);
        session.setPeriod(2023, 12);
        session.setPeriodKind(1);
        session.setSelection({1, false, "Einkauf", QString()});
        session.setSubcategoriesHidden(true);
        QCOMPARE(viewChanges,
                 (QList<ViewChanges>{ViewChange::Period, ViewChange::Period, ViewChange::PeriodKind,
                                     ViewChange::Selection, ViewChange::SubcategoriesHidden}));
        QCOMPARE(session.view().selection.main, QString("Einkauf"));
        QVERIFY(session.view().subcategoriesHidden);
        // The reset goes back to today's month with every category, told as one change.
        viewChanges.clear();
        session.resetView(2);
        QCOMPARE(viewChanges,
                 (QList<ViewChanges>{ViewChange::Period | ViewChange::PeriodKind | ViewChange::Selection}));
        QCOMPARE(QDate(session.view().year, session.view().month, 1),
                 QDate(Clock::today().year(), Clock::today().month(), 1));
        QCOMPARE(session.view().periodKind, 2);
        QVERIFY(session.view().selection.main.isEmpty());
        QVERIFY(session.view().subcategoriesHidden);
    }

    // Two programs on one book (on shared storage): each sees what the other wrote once it
    // looks again, and writes back only what it changed itself.
    void secondProgramOnTheSameBook() {
        TestHome home;
        const QString path = home.file("a.mdb");
        makeBook(path);
        BookSession mine, theirs;
        int asked = 0;
        mine.setConflictQuestion([&](const Question&) { return ++asked; });
        QVERIFY(mine.open(path));
        QVERIFY(theirs.open(path));
        int heard = 0, rowHeard = 0;
        connect(&mine, &BookSession::changedExternally, this, [&] { ++heard; });
        connect(&mine, &BookSession::settingsRowChanged, this, [&] { ++rowHeard; });
        QVERIFY(!mine.checkExternalChanges());

        QVERIFY(theirs.setInfoHeader("Dort"));
        theirs.setCashFields("15,00", "5,00", "Oma:");
        theirs.close();
        QVERIFY(mine.checkExternalChanges());
        QVERIFY(!mine.checkExternalChanges());
        QCOMPARE(heard, 1);
        QCOMPARE(rowHeard, 1);
        QCOMPARE(mine.settingsRow().infoHeader, QString("Dort"));
        QCOMPARE(mine.settingsRow().cashSum, QString("15,00"));

        // A value changed here stays over the other's change of another value.
        mine.setCashFields("10,00", "5,00", "Oma:");
        QVERIFY(theirs.open(path));
        theirs.setCashFields("15,00", "5,00", "Opa:");
        theirs.close();
        QVERIFY(mine.checkExternalChanges());
        QCOMPARE(mine.settingsRow().cashSum, QString("10,00"));
        QCOMPARE(mine.settingsRow().furtherName, QString("Opa:"));
        mine.close();
        QCOMPARE(storedCashFields(path), (QStringList{"10,00", "5,00", "Opa:"}));
        QCOMPARE(asked, 0);

        // Closing without a change here writes nothing over what the other wrote later.
        QVERIFY(mine.open(path));
        QVERIFY(theirs.open(path));
        theirs.setCashFields("20,00", "5,00", "Opa:");
        theirs.close();
        mine.close();
        QCOMPARE(storedCashFields(path).first(), QString("20,00"));
    }

    // A value both programs changed is never replaced unasked: the user keeps either.
    void valueChangedByBothIsAsked_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("header");
        QTest::newRow("Meine behalten") << 1 << "10,00"
                                        << "Hier";
        QTest::newRow("Andere übernehmen") << 2 << "20,00"
                                           << "Dort";
    }
    void valueChangedByBothIsAsked() {
        QFETCH(int, choice);
        QFETCH(QString, cash);
        QFETCH(QString, header);
        TestHome home;
        const QString path = home.file("a.mdb");
        makeBook(path);
        BookSession mine, theirs;
        QList<Question> asked;
        mine.setConflictQuestion([&](const Question& q) {
            asked << q;
            return choice;
        });
        QVERIFY(mine.open(path));
        QVERIFY(theirs.open(path));
        mine.setCashFields("10,00", "0", "???:");
        QVERIFY(theirs.setInfoHeader("Dort"));
        theirs.setCashFields("20,00", "0", "???:");
        theirs.close();

        QCOMPARE(mine.setInfoHeader("Hier"), true);
        mine.close();
        QCOMPARE(storedCashFields(path).first(), cash);
        QVERIFY(theirs.open(path));
        QCOMPARE(theirs.settingsRow().infoHeader, header);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).captions, (QStringList{"Meine behalten", "Andere übernehmen"}));
        QCOMPARE(asked.at(0).caption, QString("Einstellungen der Datenbank"));
        QVERIFY2(asked.at(0).text.contains("Zusatzinfo Kopfzeile: hier \"Hier\", dort \"Dort\""),
                 qPrintable(asked.at(0).text));
        QVERIFY2(asked.at(1).text.contains("Mein Bargeld: hier \"10,00\", dort \"20,00\"") &&
                     !asked.at(1).text.contains("weiterer Betrag"),
                 qPrintable(asked.at(1).text));
    }

    // Two sessions on two books keep their own state and hear only their own book.
    void twoSessionsKeepTheirOwnState() {
        TestHome home;
        makeBook(home.file("a.mdb"));
        makeBook(home.file("b.mdb"));
        {
            Book b;
            QVERIFY(b.open(home.file("b.mdb")));
            BookInfo::setOneOffLabel(b, "-");
            QVERIFY(SettingsRow::write(b, {{"infokopfzeile", "Zweitbuch"}}));
        }
        BookSession first;
        BookSession second;
        QVERIFY(first.open(home.file("a.mdb")));
        QVERIFY(second.open(home.file("b.mdb")));
        QCOMPARE(first.oneOffLabel(), QString("einmalig"));
        QCOMPARE(second.oneOffLabel(), QString("-"));
        QCOMPARE(second.settingsRow().infoHeader, QString("Zweitbuch"));
        QVERIFY(first.settingsRow().infoHeader.isEmpty());

        int firstHeard = 0;
        int secondHeard = 0;
        connect(&first, &BookSession::bookingsChanged, this, [&] { ++firstHeard; });
        connect(&second, &BookSession::bookingsChanged, this, [&] { ++secondHeard; });
        TestBooking row;
        row.date = QDate(2026, 12, 1);
        row.amount = -3;
        addTestBooking(second.book(), row); // the helper tells its book, as the core's writes do
        QCOMPARE(firstHeard, 0);
        QCOMPARE(secondHeard, 1);

        first.setCashFields("1,00", "0", "A:");
        second.setCashFields("2,00", "0", "B:");
        first.close();
        QVERIFY(second.isOpen());
        QCOMPARE(Query::scalar(second.book(), "select count(*) from Zahlungen_TB").toInt(), 1);
        second.close();
        QCOMPARE(storedCashFields(home.file("a.mdb")).first(), QString("1,00"));
        QCOMPARE(storedCashFields(home.file("b.mdb")).first(), QString("2,00"));
    }
};

QTEST_GUILESS_MAIN(TestBookSession)
#include "test_booksession.moc"
