/*
 * Exercises the booking store against a newly created book file. Each test opens a book through
 * StoreBook, wraps its writes in an Operation, and reads the results back with plain SQL. Inserts,
 * changes, moves and removals go through a BookingStore made on that book, and a commit ends each
 * operation. The tests check the stored column values and the refusal of unknown or mismatched
 * categories. They also check that a failing write rolls back every earlier write of the same
 * operation together with its journal entry, and that a write with no open operation throws
 * DbError.
 */
#include "bookings/bookingstore.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <functional>

// The standard categories of a new book: 1 "Auto" with 2 "Tanken" …, 2 "Einkauf" with
// 7 "Drogerie", 3 "Gehalt" with 9 "Ulmo".
namespace {

// Each instance owns its own TestHome, so every test starts from a newly opened book with the
// standard categories and no bookings.
struct StoreBook {
    TestHome home;
    Book book;
    StoreBook() { openNewBook(book, home.file("store.mdb")); }

    // The condition is pasted into the SQL text, so callers pass a literal filter; the default "1"
    // is always true and counts every booking.
    qint64 count(const QString& where = QStringLiteral("1")) {
        return Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB where ") + where)
            .toLongLong();
    }
    // Tests compare this count before and after an operation to see whether it left exactly one
    // journal entry or none.
    qint64 journalEntries() {
        return Query::scalar(book, QStringLiteral("select count(*) from Protokoll_TB")).toLongLong();
    }
    // The column name is pasted into the statement, while the booking number is bound as :Nr.
    QVariant column(qint64 nr, const QString& name) {
        return Query::scalar(book, QStringLiteral("select %1 from Zahlungen_TB where Nr = :Nr").arg(name),
                             {{QStringLiteral("Nr"), nr}});
    }
};

// Amounts are given as positive figures and stored negated, so expense(day, 30, …) writes -30, as
// the Zahlungsbetrag check below shows.
NewBooking expense(const QDate& day, double amount, CategoryPair category) {
    NewBooking b;
    b.date = day;
    b.amount = Money::fromDouble(-amount);
    b.category = category;
    return b;
}

} // namespace

class TestBookingStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesByNumbers() {
        StoreBook s;
        // The operation must exist before the store writes; writeOutsideOperationRefused shows
        // that without one the insert throws.
        Operation op(s.book, QStringLiteral("Buchungen"), OperationKind::Booking);
        BookingStore store(s.book);
        // A fixed cost ahead leaves remark and flags empty; a booking of the window sets them.
        NewBooking fixed = expense({2027, 5, 1}, 30, {1, 2});
        // An interval of 2 reads back as Fristen_id 2.
        fixed.interval = 2;
        fixed.costCentre = 1;
        const qint64 a = store.insert(fixed);
        NewBooking own = expense({2027, 5, 2}, 12.5, {2, 7});
        own.info = QStringLiteral("Seife");
        own.receipt = own.card = true;
        own.excludedFromEvaluation = own.reconciled = false;
        const qint64 b = store.insert(own);
        // Commit ends the operation so that both rows stay for the reads below.
        op.commit();

        QCOMPARE(s.column(a, "Zahlungsdatum").toString(), QStringLiteral("2027-05-01"));
        QCOMPARE(s.column(a, "Zahlungsbetrag").toDouble(), -30.0);
        QCOMPARE(s.column(a, "Fristen_id").toLongLong(), 2);
        for (const char* unset : {"Infos", "Kassenbon", "Ohnewertung", "abgleich", "Karte", "Import_id"})
            QVERIFY2(s.column(a, unset).isNull(), unset);
        QCOMPARE(s.column(b, "Infos").toString(), QStringLiteral("Seife"));
        // Booleans are stored as -1 for true and 0 for false, as the checks on Kassenbon and
        // abgleich show.
        QCOMPARE(s.column(b, "Kassenbon").toInt(), -1);
        QCOMPARE(s.column(b, "abgleich").toInt(), 0);
        QCOMPARE(s.column(b, "Kat_id").toLongLong(), 2);
        QCOMPARE(s.column(b, "Unterkat_id").toLongLong(), 7);

        {
            Operation change(s.book, QStringLiteral("Ändern"), OperationKind::Booking);
            BookingStore st(s.book);
            // The change is given as one brace list; its amount of 99 is stored as given rather
            // than negated, and with the third value true Einnahme reads back -1.
            QVERIFY(st.change(
                b,
                {QDate(2027, 6, 3), Money::fromDouble(99), true, {3, 9}, "Lohn", false, false, false, true}));
            // move returns the number of rows it moved, here both a and b onto main 1, sub 1.
            QCOMPARE(st.move({a, b}, {1, 1}), 2);
            QVERIFY(st.setCompany(a, 1));
            // A number with no row is reported as false rather than thrown.
            QVERIFY(!st.remove(12345));
            change.commit();
        }
        QCOMPARE(s.column(b, "Zahlungsbetrag").toDouble(), 99.0);
        QCOMPARE(s.column(b, "Einnahme").toInt(), -1);
        QCOMPARE(s.count("Kat_id = 1 and Unterkat_id = 1"), 2);

        {
            Operation del(s.book, QStringLiteral("Löschen"), OperationKind::Booking);
            BookingStore st(s.book);
            // Both belong to cost centre 1; only b (now on 3 June) lies on or after 1 June.
            QCOMPARE(st.removeCostCentreFrom(1, {2027, 6, 1}), QList<qint64>{b});
            QVERIFY(st.remove(a));
            del.commit();
        }
        QCOMPARE(s.count(), 0);
    }

    // Each row names a main and a sub category and the expected pair; mainNr 0 marks a refusal.
    void categoriesByName_data() {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<qint64>("mainNr");
        QTest::addColumn<qint64>("subNr");
        QTest::newRow("both") << "Auto"
                              << "Tanken" << qint64(1) << qint64(2);
        // An empty sub name, or one that belongs to another main, falls back to sub 1 rather than
        // failing, as long as the main exists.
        QTest::newRow("no sub: Ohne") << "Auto"
                                      << "" << qint64(1) << qint64(1);
        QTest::newRow("sub of another main: Ohne") << "Auto"
                                                   << "Drogerie" << qint64(1) << qint64(1);
        QTest::newRow("unknown main") << "Lotto"
                                      << "" << qint64(0) << qint64(0);
    }
    void categoriesByName() {
        QFETCH(QString, main);
        QFETCH(QString, sub);
        QFETCH(qint64, mainNr);
        QFETCH(qint64, subNr);
        StoreBook s;
        QString refusal;
        const auto pair = BookingStore::categoryByName(s.book, main, sub, &refusal);
        // A pair is expected exactly when mainNr is non-zero; otherwise the refusal text must name
        // the missing main.
        QCOMPARE(pair.has_value(), mainNr != 0);
        if (pair) {
            QCOMPARE(pair->main, mainNr);
            QCOMPARE(pair->sub, subNr);
        } else {
            QCOMPARE(refusal, QStringLiteral("Die Hauptkategorie \"%1\" gibt es nicht mehr.").arg(main));
        }
    }

    // A category that does not exist is refused with its reason; the operation around the
    // write rolls back and leaves neither a row nor a journal entry.
    void unknownCategoryRefused_data() {
        QTest::addColumn<int>("write");
        QTest::addColumn<qint64>("mainNr");
        QTest::addColumn<qint64>("subNr");
        QTest::addColumn<QString>("message");
        const QString noMain =
            QStringLiteral("Die Hauptkategorie Nr. 99 gibt es nicht; es wurde nichts gebucht.");
        const QString foreignSub = QStringLiteral(
            "Die Unterkategorie Nr. 7 gehört nicht zur Hauptkategorie Nr. 1; es wurde nichts gebucht.");
        // Every write kind gets both bad pairs, giving six rows: main 99 does not exist, and sub 7
        // is not under main 1.
        for (int write : {0, 1, 2}) {
            const char* name = write == 0 ? "insert" : write == 1 ? "change" : "move";
            QTest::addRow("%s, unknown main", name) << write << qint64(99) << qint64(1) << noMain;
            QTest::addRow("%s, sub of another main", name) << write << qint64(1) << qint64(7) << foreignSub;
        }
    }
    void unknownCategoryRefused() {
        QFETCH(int, write);
        QFETCH(qint64, mainNr);
        QFETCH(qint64, subNr);
        QFETCH(QString, message);
        StoreBook s;
        qint64 nr = 0;
        {
            Operation op(s.book, QStringLiteral("Vorher"), OperationKind::Booking);
            // This committed row is the one that change and move aim at; its category 1/2 and
            // amount -10 must survive the refused operation.
            nr = BookingStore(s.book).insert(expense({2027, 1, 5}, 10, {1, 2}));
            op.commit();
        }
        // The snapshot is taken after the committed setup, so the final check sees only what the
        // refused operation might add.
        const qint64 entries = s.journalEntries();
        QString error;
        // The Operation lives inside the try block, so when DbError leaves the block the operation
        // is destroyed without its commit ever being reached.
        try {
            Operation op(s.book, QStringLiteral("Abgelehnt"), OperationKind::Booking);
            BookingStore store(s.book);
            store.insert(expense({2027, 1, 6}, 1, {1, 2})); // written first, rolled back with the rest
            const CategoryPair to{mainNr, subNr};
            if (write == 0)
                store.insert(expense({2027, 1, 6}, 20, to));
            else if (write == 1)
                store.change(
                    nr,
                    {QDate(2027, 1, 6), Money::fromDouble(-20), false, to, {}, false, false, false, false});
            else
                store.move({nr}, to);
            op.commit();
        } catch (const DbError& e) {
            error = e.message();
        }
        // If nothing throws, error stays empty and this comparison fails, so the refusal itself is
        // part of the check.
        QCOMPARE(error, message);
        // Only the setup row remains; the extra 1,00 insert made inside the refused operation is
        // gone as well.
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.count("Kat_id = 1 and Unterkat_id = 2 and Zahlungsbetrag = -10"), 1);
        QCOMPARE(s.journalEntries(), entries);
    }

    // A series goes through one prepared insert inside one transaction: all rows and one
    // journal entry, or, when a row fails, none.
    void bulkInsertInOneTransaction() {
        StoreBook s;
        const qint64 entries = s.journalEntries();
        {
            Operation op(s.book, QStringLiteral("Festkosten eingetragen"), OperationKind::FixedCost);
            BookingStore store(s.book);
            QList<qint64> nrs;
            // m % 12 + 1 runs through months 2 to 12 and then 1, twice: m = 11 gives December, m =
            // 12 January and m = 13 February again; the amounts are 1 to 24.
            for (int m = 1; m <= 24; ++m)
                nrs << store.insert(expense({2027, m % 12 + 1, 1}, m, {1, 3}));
            QCOMPARE(nrs.size(), 24);
            // Numbers come out consecutive, so 24 inserts span first to first + 23.
            QCOMPARE(nrs.last() - nrs.first(), 23);
            // The writes stay inside the operation's open transaction until commit.
            QVERIFY(s.book.inTransaction());
            op.commit();
        }
        QCOMPARE(s.count(), 24);
        // One operation yields one journal entry for all 24 rows, and that entry carries the
        // operation's name.
        QCOMPARE(s.journalEntries(), entries + 1);
        QCOMPARE(Query::scalar(s.book, "select Name from Protokoll_TB order by ProtokollNr desc limit 1")
                     .toString(),
                 QStringLiteral("Festkosten eingetragen"));

        // The fifth row uses sub 8 under main 1, which the store refuses, and the four rows
        // written before it go with it.
        QVERIFY_THROWS_EXCEPTION(DbError, [&] {
            Operation op(s.book, QStringLiteral("Festkosten eingetragen"), OperationKind::FixedCost);
            BookingStore store(s.book);
            for (int m = 1; m <= 5; ++m)
                store.insert(expense({2028, m, 1}, m, {1, m == 5 ? 8 : 3}));
            op.commit();
        }());
        // Both the row count and the journal are unchanged from after the first series.
        QCOMPARE(s.count(), 24);
        QCOMPARE(s.journalEntries(), entries + 1);
    }

    // Outside an operation the book refuses the write; nothing is stored.
    void writeOutsideOperationRefused() {
        StoreBook s;
        // No Operation is open, so insert throws DbError and stores nothing.
        QVERIFY_THROWS_EXCEPTION(DbError, BookingStore(s.book).insert(expense({2027, 1, 1}, 5, {1, 2})));
        QCOMPARE(s.count(), 0);
    }
};

// Runs the tests without a GUI application; the moc include below supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBookingStore)
#include "test_bookingstore.moc"
