#include "store/book.h"
#include "store/booktables.h"
#include "store/rawstatement.h"
#include "testsupport.h"

#include <QtTest>

class TestBookTables : public QObject {
    Q_OBJECT

private slots:
    // The registry and a new book agree: every table of the book but the journal's own is in it
    // with the key the book declares, and every column has a caption (so no window shows a
    // stored name), and the registry names no table or column the book does not have.
    void registryMatchesANewBook() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        QStringList inBook;
        for (const QString& name : b.tables()) {
            if (BookTables::isJournalTable(name))
                continue;
            inBook << name.toLower();
            const BookTable* t = BookTables::find(name);
            QVERIFY2(t, qPrintable(name));
            QStringList key, columns;
            RawStatement info(b, "select name, pk from pragma_table_info(?) order by pk, cid");
            info.bind(1, name.toUtf8());
            while (info.step()) {
                columns << info.text(0);
                if (info.integer(1) > 0)
                    key << info.text(0);
            }
            QCOMPARE(t->key, key);
            for (const QString& c : std::as_const(columns))
                QVERIFY2(t->column(c), qPrintable(name + "." + c));
            for (const BookColumn& c : t->columns)
                QVERIFY2(columns.contains(c.name, Qt::CaseInsensitive), qPrintable(name + "." + c.name));
            if (!t->nameColumn.isEmpty())
                QVERIFY2(t->column(t->nameColumn), qPrintable(name));
        }
        for (const BookTable& t : BookTables::all())
            QVERIFY2(inBook.contains(t.name.toLower()), qPrintable(t.name));
    }

    void rowsAndColumnsAsTheWindowsNameThem() {
        QCOMPARE(BookTables::rowInSentence("zahlungen_tb", {17}), QString("Die Buchung Nr. 17"));
        QCOMPARE(BookTables::row("Adressen_TB", {3}), QString("Firma Nr. 3"));
        QCOMPARE(BookTables::rowInSentence("Zusatztabelle", {1}), QString("Die Einstellungen der Datenbank"));
        QCOMPARE(BookTables::rowInSentence("Eigene", {4, 2}), QString("Der Eintrag 4/2 der Tabelle Eigene"));
        QCOMPARE(BookTables::caption("Adressen_TB"), QString("Firmen"));
        QCOMPARE(BookTables::columnCaption("Adressen_TB", "Pwort"), QString("Passwort"));
        QCOMPARE(BookTables::noteOf("Zahlungen_TB"), BookChanges(BookChange::Bookings));
        QCOMPARE(BookTables::noteOf("Eigene"), BookChanges(0xffffffffu));
        QVERIFY(BookTables::isViewState("Zusatztabelle", "letzteauswahl"));
        QVERIFY(!BookTables::isViewState("Zusatztabelle", "Bargeldsumme"));
    }
};

QTEST_GUILESS_MAIN(TestBookTables)
#include "test_booktables.moc"
