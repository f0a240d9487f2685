/*
 * Checks two rules of the book's write path: each writer in the program makes exactly one journal
 * entry under its German name and notifies the change listener once, and a write outside an
 * Operation is refused on every way into the database. cases() pairs a key with the expected entry
 * name, the write and whether it can be undone; the data function turns the keys into rows, and
 * the test fetches the Case by key. Each row works on a fresh book filled by fillOperationsBook,
 * compares bookRows before and after the write, then undoes and redoes the entry and compares
 * again.
 */
#include "app/clock.h"
#include "app/crypt.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingsview.h"
#include "bookings/chartfavourites.h"
#include "bookings/moving.h"
#include "bookings/reconcile.h"
#include "bookings/shops.h"
#include "calendar/events.h"
#include "calendar/timers.h"
#include "categories/categories.h"
#include "contracts/companies.h"
#include "contracts/costcentres.h"
#include "contracts/fixedcosts.h"
#include "contracts/registers.h"
#include "notes/notesheets.h"
#include "notes/todolist.h"
#include "store/book.h"
#include "store/bookinfo.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/settingsrow.h"
#include "testsupport.h"
#include "utilities/quickstart.h"

#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <map>

namespace {

// A book with a little of everything: three bookings (Auto / Ohne), a company with a cost
// centre "Strom" paid monthly, a second company without one, a register, a timer, a second
// note sheet and a chart favourite.
void fillOperationsBook(Book& b) {
    // The raw b.exec inserts below are refused outside an operation, as
    // writeOutsideAnOperationIsRefused shows, so this object is held for the whole function. None
    // of the fixture writes leaves a journal entry, which the test's count of exactly one entry
    // relies on.
    FixtureWrites fixture(b);
    for (int day : {1, 2, 3}) {
        TestBooking row;
        row.date = QDate(2027, 4, day);
        row.amount = -10.0 * day;
        addTestBooking(b, row);
    }
    // The cases address these companies by number: the cost centre below points at company 2, and
    // 'company removed' deletes company 3, the one without a cost centre.
    b.exec("insert into Adressen_TB (Firma) values ('Stadtwerke')");
    b.exec("insert into Adressen_TB (Firma) values ('Alt')");
    // This is cost centre 2 of the cases 'contract end', 'fixed costs changed' and 'filed'.
    // Frist_id 2 is the monthly interval named above, and the contract starts on 15.01.2027,
    // before the change date the cases use.
    b.exec("insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, hauptkat_id, "
           "unterkat_id, Frist_id, inaktiv, endlos, Ordnung, Register_ID, ueberwachen, Merkzettel_ID, "
           "Vertragsbeginn) values (2, 'K1', 'Strom', 0, 1, 2, 2, 0, -1, 0, 0, 0, 0, '2027-01-15')");
    // Register 'Haus' is the one the 'filed' case files cost centre 2 into.
    b.exec("insert into Registertabelle (Registername) values ('Haus')");
    // Timer 1, which 'timer removed' deletes.
    b.exec(
        "insert into Timertabelle (Termin, vorabwarnzeit, aktiv, Grund) values ('2027-05-01', 3, -1, 'TÜV')");
    b.exec(
        "insert into Mekzetteltabelle (Blattname, Reihenfolge, Kostenstelle_ID, Farbe) values ('Zweites', 2, "
        "0, 16777215)");
    b.exec("insert into Fav_Tabelle (Favorit, isteinnahme, Reihenfolge) values ('Auto', 0, 1)");
}

// One writer under test: name is the journal entry name it must leave, run does the write, and
// undoable false means the entry must not be offered for undo.
struct Case {
    QString name;
    std::function<void(Book&)> run;
    bool undoable = true;
};

// Its amount of -25,50 differs from the fixture's -10,00 for booking 1, so 'update booking' really
// changes the row; 'insert booking' adds the same row as a new one.
BookingEntry::Row bookingRow() {
    BookingEntry::Row r;
    r.date = QDate(2027, 4, 10);
    r.amount = Money::fromDouble(-25.5);
    r.category = 1;
    r.subcategory = 2;
    r.info = "Tankstelle";
    return r;
}

// Built once. std::map keeps the keys sorted, so the data rows come in key order. QVERIFY and
// QCOMPARE inside a lambda only return from the lambda, which is why the test checks
// currentTestFailed after run.
const std::map<QString, Case>& cases() {
    static const std::map<QString, Case> all = {
        {"insert booking",
         {"Buchung erfasst", [](Book& b) { BookingEntry::insertBooking(b, bookingRow()); }}},
        {"update booking",
         {"Buchung geändert", [](Book& b) { BookingEntry::updateBooking(b, 1, bookingRow()); }}},
        {"delete booking", {"Buchung gelöscht", [](Book& b) { QVERIFY(BookingDelete::remove(b, 2)); }}},
        {"move bookings",
         {"2 Buchungen nach Auto / Tanken verschoben",
          [](Book& b) {
              // Moves bookings 1 and 3; the returned count of 2 matches the number in the entry
              // name.
              QCOMPARE(MoveBookings::move(b, {1, 3}, "Auto", "Tanken"), 2);
          }}},
        {"without evaluation",
         {"Buchung ohne Wertung", [](Book& b) { Bookings::setExcludedFromEvaluation(b, 1, true); }}},
        {"receipt", {"Kassenbon vermerkt", [](Book& b) { Bookings::setReceipt(b, 1, true); }}},
        {"remark",
         {"Bemerkung geändert",
          [](Book& b) { Bookings::saveRemark(b, Bookings::RemarkTarget::Booking, 1, "neu"); }}},
        {"reconcile", {"Buchung abgeglichen", [](Book& b) { QVERIFY(Reconcile::toggle(b, 1)); }}},
        {"chart favourite",
         {"Favorit Sparen angelegt", [](Book& b) { ChartFavourites::add(b, "Sparen", false); }}},
        {"shop", {"Laden Penny angelegt", [](Book& b) { QVERIFY(Shops::add(b, "Penny", 0).ok); }}},
        {"shop removed", {"Laden gelöscht", [](Book& b) { Shops::remove(b, 1); }}},
        {"category",
         {"Kategorie Hobby angelegt", [](Book& b) { QVERIFY(Categories::newMain(b, "Hobby").ok); }}},
        {"category renamed",
         {"Kategorie umbenannt", [](Book& b) { QVERIFY(Categories::renameMain(b, 1, "Fahrzeug").ok); }}},
        {"subcategory",
         {"Unterkategorie Reifen angelegt", [](Book& b) { QVERIFY(Categories::newSub(b, 1, "Reifen").ok); }}},
        {"timer",
         {"Timer angelegt",
          [](Book& b) {
              Timers::Timer t = Timers::newTimer(QDate(2027, 4, 15));
              t.reason = "Reifen wechseln";
              QVERIFY(Timers::insert(b, t));
          }}},
        {"timer removed", {"Timer gelöscht", [](Book& b) { QVERIFY(Timers::remove(b, 1)); }}},
        {"event",
         {"Termin eingetragen",
          [](Book& b) {
              Events::Event e;
              e.first = e.last = QDate(2027, 4, 20);
              e.text = "Zahnarzt";
              QVERIFY(Events::save(b, e));
          }}},
        {"company",
         {"Firma Bäcker angelegt",
          [](Book& b) {
              Companies::Company c;
              c.companyName = "Bäcker";
              QVERIFY(Companies::create(b, c, settingsKey()).ok);
          }}},
        {"company removed",
         {"Firma gelöscht", [](Book& b) { QCOMPARE(Companies::remove(b, 3), QString()); }}},
        {"contract end",
         {"Vertragsende 31.12.2027 gesetzt",
          [](Book& b) { QCOMPARE(CostCentres::setEnd(b, 2, QDate(2027, 12, 31)), QString()); }}},
        {"fixed costs changed",
         {"Festkosten Strom ab 15.04.2027 geändert",
          [](Book& b) {
              // The entry name carries 15.04.2027, the date passed here, and 'Strom', the
              // description of cost centre 2.
              QVERIFY(
                  FixedCosts::changeSeries(b, 2, std::nullopt, QDate(2027, 4, 15), "50", QDate(2027, 4, 15))
                      .ok);
          }}},
        {"register",
         {"Register Garten angelegt", [](Book& b) { QCOMPARE(Registers::create(b, "Garten"), QString()); }}},
        {"filed",
         {"Kostenstelle in Register Haus abgelegt",
          [](Book& b) { QCOMPARE(Registers::file(b, "Haus", 2), QString()); }}},
        {"receipt folder",
         {"Kassenzettel-Kategorie Tanken angelegt",
          [](Book& b) { QVERIFY(ReceiptFolders::add(b, "Tanken").ok); }}},
        {"note sheet",
         {"Notizblatt Einkauf angelegt", [](Book& b) { QVERIFY(NoteSheets::create(b, "Einkauf").ok); }}},
        {"note saved",
         {"Notizblatt gespeichert",
          [](Book& b) { QVERIFY(NoteSheets::storeContent(b, 1, "{\\rtf1 Milch}", 255)); }}},
        {"todo", {"Merkliste gespeichert", [](Book& b) { QVERIFY(TodoList::store(b, "Milch")); }}},
        {"quick start",
         {"Schnellstart Rechner angelegt",
          [](Book& b) { QCOMPARE(QuickStart::add(b, "Rechner", "/usr/bin/true"), QString()); }}},
        {"settings row",
         {"Einstellungen der Datenbank geändert",
          [](Book& b) {
              QVERIFY(SettingsRow::write(b, {{"Bargeldsumme", "12,00"}}));
          }}},
        {"one-off label",
         {"Bezeichnung einmaliger Zahlungen geändert",
          [](Book& b) { BookInfo::setOneOffLabel(b, "einzeln"); }}},
        {"period", {"Zeitraum gemerkt", [](Book& b) { Bookings::savePeriod(b, 2, 2027); }, false}},
    };
    return all;
}

} // namespace

class TestOperations : public QObject {
    Q_OBJECT

private slots:
    // A fixed clock stamps the same dates on every run.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }

    // Each writer leaves exactly one journal entry under its name and tells the views once;
    // taken back, the book is as before, row for row; done again, as after.
    void everyWriterIsOneOperation_data() {
        // Only the key goes through the data table; the Case, with its std::function, is looked up
        // from cases() in the test.
        QTest::addColumn<QString>("key");
        for (const auto& [key, c] : cases())
            QTest::newRow(qPrintable(key)) << key;
    }
    void everyWriterIsOneOperation() {
        QFETCH(QString, key);
        const Case& c = cases().at(key);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillOperationsBook(b);
        const QStringList before = bookRows(b);
        QList<BookChanges> notes;
        // Each call of the listener is one notification. Its flags are kept to check that there
        // was exactly one and that it names the journal.
        b.setChangeListener([&](BookChanges what, const QList<qint64>&, bool) { notes << what; });
        c.run(b);
        // A failed check inside run only left the lambda, so the test stops here instead of going
        // on after a half-done write.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().testFlag(BookChange::Journal));
        const QList<JournalEntry> entries = Journal::entries(b);
        // The fixture wrote no entries, so exactly one entry here is the writer's own.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().name, c.name);
        const QStringList after = bookRows(b);
        // A writer that changed nothing would make the undo and redo comparisons prove nothing.
        QVERIFY(after != before);
        // 'period' is the one case with undoable false: it still leaves its entry, but nextUndo
        // offers nothing.
        if (!c.undoable) {
            QVERIFY(!Journal::nextUndo(b));
            return;
        }
        QCOMPARE(Journal::nextUndo(b)->id, entries.first().id);
        const UndoOutcome undone = Journal::undo(b);
        QVERIFY2(undone.done, qPrintable(undone.refusal));
        QCOMPARE(bookRows(b), before);
        const UndoOutcome redone = Journal::redo(b);
        QVERIFY2(redone.done, qPrintable(redone.refusal));
        QCOMPARE(bookRows(b), after);
        // Undo and redo are journaled too: the writer's entry plus one for each makes 3.
        QCOMPARE(Journal::entries(b).size(), 3);
    }

    // The guard holds in every build: the tests build with NDEBUG (RelWithDebInfo) as a release
    // does, and nothing turns it off. Every way of writing through the program's connection is
    // refused outside an operation, a second connection of the program as well.
    void writeOutsideAnOperationIsRefused_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("book") << "book";
        QTest::newRow("query") << "query";
        QTest::newRow("second book") << "second book";
    }
    void writeOutsideAnOperationIsRefused() {
        QFETCH(QString, way);
#ifndef NDEBUG
        qInfo("a build without NDEBUG");
#endif
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const QStringList before = bookRows(b, true);
        // There is no where clause: if it went through, it would rename all main categories.
        const QString sql = "update Hauptkat set Hauptkategorie = 'x'";
        if (way == "book") {
            // Book::exec reports the refusal as a DbError.
            QVERIFY_THROWS_EXCEPTION(DbError, b.exec(sql));
        } else if (way == "query") {
            // A bare QSqlQuery on the same connection bypasses Book, and its refusal shows only as
            // exec returning false.
            QSqlQuery q(b.database());
            QVERIFY(!q.exec(sql));
        } else {
            // A second Book on the same file is another connection of the program and is refused
            // the same way.
            Book second;
            QVERIFY(second.open(b.path()));
            QVERIFY_THROWS_EXCEPTION(DbError, Query(second, sql).exec());
        }
        QCOMPARE(bookRows(b, true), before);
        // Reading stays free, and so does a write inside an operation.
        QCOMPARE(Query::scalar(b, "select count(*) from Hauptkat").toInt(), 10);
        // Inside an Operation the same kind of write passes, and commit records one journal entry.
        Operation op(b, "Kategorie umbenannt", OperationKind::Category);
        b.exec("update Hauptkat set Hauptkategorie = 'x' where KategorieNr = 1");
        op.commit();
        QCOMPARE(Journal::entries(b).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOperations)
#include "test_operations.moc"
