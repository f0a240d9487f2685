/*
 * Tests splitting one payment into parts, each with its own category, amount and note, and how
 * those parts take part in the rest of the book. The tests cover journal entries with undo and
 * redo, the journal chain check, changing the payment, moving, deleting and closed periods. The
 * clock is fixed around every test, so the dates written do not depend on the day of the run.
 * `SplitBook` inserts payments inside their own committed `Operation` and reads parts back from
 * `Splitbuchungen_TB` as "main/sub amount info" strings, with "+" after an income amount. A
 * refusal is checked three ways: by the `DbError` text, by no part and no journal row being
 * written, and by `partsRefusal` giving the same text without writing anything.
 */
#include "app/clock.h"
#include "bookings/bookingdelete.h"
#include "bookings/moving.h"
#include "bookings/splitbookings.h"
#include "splitparts.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journalcheck.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

// The standard categories of a new book: 2 "Einkauf" with 7 "Drogerie" and 8 "Essen /
// Trinken", 3 "Gehalt" with 10 "Nuvia", 4 "Gesundheit" with 11 "Apotheke", 8 "Steuern" with
// 30 "Lohnsteuerhilfe".
namespace {

// Each pair is main category and subcategory, as listed in the comment above.
const CategoryPair kFood{2, 8}, kDrugstore{2, 7}, kPharmacy{4, 11}, kPay{3, 10}, kTaxHelp{8, 30};

struct SplitBook {
    TestHome home;
    Book book;
    SplitBook() { openNewBook(book, home.file("split.mdb")); }

    // Each call is one committed `Operation`, and so one journal entry. `income` follows the sign
    // of the amount. Interval 1 is the default, while the fixed-cost refusal passes 2.
    qint64 book1(const QDate& day, double amount, CategoryPair category, qint64 interval = 1,
                 const QString& info = QString(), qint64 importNr = 0) {
        Operation op(book, QStringLiteral("Buchung"), OperationKind::Booking);
        NewBooking b;
        b.date = day;
        b.amount = Money::fromDouble(amount);
        b.income = amount > 0;
        b.category = category;
        b.interval = interval;
        b.info = info;
        b.importNr = importNr;
        const qint64 nr = BookingStore(book).insert(b);
        op.commit();
        return nr;
    }
    // The parts as "main/sub amount info", in their order.
    QStringList parts(qint64 nr) {
        QStringList out;
        Query q(book,
                QStringLiteral("select Kat_id, Unterkat_id, Betrag, Einnahme, Infos from Splitbuchungen_TB "
                               "where Zahlungs_Nr = :Nr order by SplitNr"));
        q.bind(QStringLiteral("Nr"), nr);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("%1/%2 %3%4 %5")
                       .arg(q.integer("Kat_id"))
                       .arg(q.integer("Unterkat_id"))
                       .arg(q.money("Betrag").toText(false))
                       .arg(q.boolean("Einnahme") ? "+" : "")
                       .arg(q.text("Infos"));
        return out;
    }
    // Counts the parts of the whole book, not of one payment.
    qint64 allParts() { return Query::scalar(book, "select count(*) from Splitbuchungen_TB").toLongLong(); }
    // Counts every journal row; a refused split must leave this count unchanged.
    qint64 entries() { return Query::scalar(book, "select count(*) from Protokoll_TB").toLongLong(); }
    // Joins every column of the payment row with "|", so any changed column changes the string.
    QString payment(qint64 nr) {
        Query q(book, "select * from Zahlungen_TB where Nr = :Nr");
        q.bind("Nr", nr);
        q.open();
        QStringList values;
        for (int i = 0; i < q.fieldNames().size(); ++i)
            values << q.value(i).toString();
        return values.join('|');
    }
    QString lastEntryName() { return Journal::entries(book).last().name; }
};

// The three parts sum to -50,00 - 20,37 - 14,00 = -84,37, the amount that the tests' payments use.
const QList<BookingPart> kReceipt = {splitPart(kFood, -50.00, "Essen"), splitPart(kDrugstore, -20.37),
                                     splitPart(kPharmacy, -14.00, "Geschenk")};

} // namespace

class TestSplitBookings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixed before each test and reset after it by cleanup.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    // Split, change, undo and redo, and the way back to one booking; the payment row never
    // changes while it is split.
    void splitChangeUndoRedo() {
        SplitBook s;
        const qint64 nr = s.book1({2027, 4, 10}, -84.37, kFood);
        // Taken before splitting, to show that the payment row itself is never written while it is
        // split.
        const QString row = s.payment(nr);

        Bookings::splitBooking(s.book, nr, kReceipt);
        QCOMPARE(s.lastEntryName(), QStringLiteral("Buchung aufgeteilt"));
        QCOMPARE(s.parts(nr), (QStringList{"2/8 -50,00 Essen", "2/7 -20,37 ", "4/11 -14,00 Geschenk"}));
        QCOMPARE(s.payment(nr), row);
        QCOMPARE(BookingStore(s.book).parts(nr).size(), 3);

        // Splitting an already split payment replaces all of its parts and is journalled under a
        // different name.
        Bookings::splitBooking(s.book, nr, {splitPart(kFood, -70.00), splitPart(kDrugstore, -14.37)});
        QCOMPARE(s.lastEntryName(), QStringLiteral("Aufteilung geändert"));
        QCOMPARE(s.parts(nr), (QStringList{"2/8 -70,00 ", "2/7 -14,37 "}));

        // The booking's own history lists the entries of its parts.
        JournalFilter ofBooking;
        ofBooking.bookingNr = nr;
        // The three entries are the insert, the split and the change of the split.
        QCOMPARE(Journal::entries(s.book, ofBooking).size(), 3);

        // The first undo brings back the three parts, the second removes every part, and redo
        // restores the three.
        QVERIFY(Journal::undo(s.book).done);
        QCOMPARE(s.parts(nr).size(), 3);
        QVERIFY(Journal::undo(s.book).done);
        QCOMPARE(s.allParts(), 0);
        QVERIFY(Journal::redo(s.book).done);
        QCOMPARE(s.parts(nr).size(), 3);
        QCOMPARE(s.payment(nr), row);

        // Undoing the split leaves the payment with its own category, 2/8. A second call returns
        // false because no parts are left.
        QVERIFY(Bookings::removeSplit(s.book, nr));
        QCOMPARE(s.lastEntryName(), QStringLiteral("Aufteilung aufgehoben"));
        QCOMPARE(s.allParts(), 0);
        QCOMPARE(Query::scalar(s.book, "select Kat_id || '/' || Unterkat_id from Zahlungen_TB").toString(),
                 QStringLiteral("2/8"));
        QVERIFY(!Bookings::removeSplit(s.book, nr));

        // The chain of the journal covers the parts: a part changed behind the program's back is found.
        Bookings::splitBooking(s.book, nr, kReceipt);
        QVERIFY(JournalChain::check(s.book.path()).clean());
        fixtureExec(s.book, "update Splitbuchungen_TB set Betrag = -1 where Kat_id = 4");
        QVERIFY(!JournalChain::check(s.book.path()).clean());
    }

    // A net salary: pay as an income part, deductions as expense parts.
    void incomeWithDeductions() {
        SplitBook s;
        const qint64 nr = s.book1({2027, 4, 1}, 2000.00, kPay);
        // 3100,00 - 1100,00 = 2000,00, the payment's amount; the income part shows "+".
        Bookings::splitBooking(s.book, nr, {splitPart(kPay, 3100.00), splitPart(kTaxHelp, -1100.00)});
        QCOMPARE(s.parts(nr), (QStringList{"3/10 3100,00+ ", "8/30 -1100,00 "}));
    }

    // For "short", the parts are -50,00 + -30,00 = -80,00 against -84,37, leaving -4,37. For
    // "category", sub 10 belongs to main 3, not 2. For "fraction", -50,005 has three decimals.
    void refusedPartsWriteNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("short") << "short"
                               << "Die Teile ergeben -80,00\u00a0€, die Buchung beträgt -84,37\u00a0€ (Rest "
                                  "-4,37\u00a0€). Die Teile müssen zusammen genau den Betrag der Buchung "
                                  "ergeben; es wurde nichts aufgeteilt.";
        QTest::newRow("one part") << "one"
                                  << "Eine Aufteilung braucht mindestens zwei Teile.";
        QTest::newRow("zero") << "zero"
                              << "Teil 3: der Betrag fehlt.";
        QTest::newRow("fraction of a cent")
            << "fraction"
            << "Teil 1: der Betrag -50,0050 hat mehr als zwei Nachkommastellen.";
        QTest::newRow("sign against direction")
            << "sign"
            << "Teil 1: eine Einnahme hat einen positiven, eine Ausgabe einen negativen Betrag.";
        QTest::newRow("category")
            << "category"
            << "Teil 2: Die Unterkategorie Nr. 10 gehört nicht zur Hauptkategorie Nr. 2; "
               "es wurde nichts gebucht.";
        QTest::newRow("fixed cost") << "fixed"
                                    << "Eine Buchung fester Kosten kann nicht aufgeteilt werden.";
        QTest::newRow("transfer") << "transfer"
                                  << "Eine Umbuchung auf ein anderes Konto kann nicht aufgeteilt werden.";
        QTest::newRow("no booking") << "missing"
                                    << "Die Buchung Nr. 99 gibt es nicht; es wurde nichts aufgeteilt.";
    }
    void refusedPartsWriteNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        SplitBook s;
        // Interval 2 makes the payment fixed-cost, and an info starting "Umbuchung nach:" makes it
        // a transfer.
        qint64 nr = s.book1({2027, 4, 10}, -84.37, kFood, kind == "fixed" ? 2 : 1,
                            kind == "transfer" ? "Umbuchung nach:   Giro / Bank/Ohne" : QString());
        QList<BookingPart> parts = {splitPart(kFood, -50.00), splitPart(kDrugstore, -34.37)};
        if (kind == "short")
            parts[1].amount = Money::fromDouble(-30.00);
        else if (kind == "one")
            parts = {splitPart(kFood, -84.37)};
        else if (kind == "zero")
            parts << splitPart(kPharmacy, 0);
        else if (kind == "fraction")
            parts = {splitPart(kFood, -50.005), splitPart(kDrugstore, -34.365)};
        else if (kind == "sign")
            parts[0].income = true;
        else if (kind == "category")
            parts[1].category = {2, 10};
        else if (kind == "missing")
            nr = 99;
        // The journal count is taken before the attempt, to show that a refusal writes no entry.
        const qint64 entries = s.entries();
        try {
            Bookings::splitBooking(s.book, nr, parts);
            QFAIL("not refused");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(s.allParts(), 0);
        QCOMPARE(s.entries(), entries);
        // `partsRefusal` returns the same text as the thrown error, so the check can be made
        // without writing.
        QCOMPARE(BookingStore(s.book).partsRefusal(nr, parts), message);
    }

    // A split payment's amount changes only together with parts that make it up.
    void changeKeepsPartsInStep() {
        SplitBook s;
        const qint64 nr = s.book1({2027, 4, 10}, -84.37, kFood);
        Bookings::splitBooking(s.book, nr, kReceipt);
        ChangedBooking changed{
            QDate(2027, 4, 11), Money::fromDouble(-90.00), false, kFood, "Markt", false, false, false, false};
        {
            Operation op(s.book, QStringLiteral("Buchung geändert"), OperationKind::Booking);
            // Changing the amount of a split payment alone is refused. The `Operation` is left
            // uncommitted, and the amount stays -84,37.
            QVERIFY_THROWS_EXCEPTION(DbError, BookingStore(s.book).change(nr, changed));
        }
        QCOMPARE(Query::scalar(s.book, "select Zahlungsbetrag from Zahlungen_TB").toDouble(), -84.37);
        {
            Operation op(s.book, QStringLiteral("Buchung geändert"), OperationKind::Booking);
            BookingStore store(s.book);
            // kReceipt sums to -84,37, not the new -90,00, so it is refused; -60,00 + -30,00
            // matches and is accepted in the same `Operation`.
            QVERIFY_THROWS_EXCEPTION(DbError, store.changeSplit(nr, changed, kReceipt));
            QVERIFY(store.changeSplit(nr, changed, {splitPart(kFood, -60.00), splitPart(kPharmacy, -30.00)}));
            op.commit();
        }
        QCOMPARE(Query::scalar(s.book, "select Zahlungsbetrag from Zahlungen_TB").toDouble(), -90.0);
        QCOMPARE(s.parts(nr), (QStringList{"2/8 -60,00 ", "4/11 -30,00 "}));
        // The same amount keeps the parts as they are.
        changed.info = QStringLiteral("Wochenmarkt");
        Operation op(s.book, QStringLiteral("Buchung geändert"), OperationKind::Booking);
        QVERIFY(BookingStore(s.book).change(nr, changed));
        op.commit();
        QCOMPARE(s.parts(nr).size(), 2);
    }

    // Deleting a payment deletes its parts; moving moves the chosen parts.
    void deleteAndMove() {
        SplitBook s;
        // Two payments are split the same way, so parts moved from b can be told apart from a's
        // unchanged parts.
        const qint64 a = s.book1({2027, 4, 10}, -84.37, kFood);
        const qint64 b = s.book1({2027, 4, 11}, -84.37, kFood);
        Bookings::splitBooking(s.book, a, kReceipt);
        Bookings::splitBooking(s.book, b, kReceipt);

        const QList<BookingPart> parts = BookingStore(s.book).parts(b);
        // Parts are moved by their own numbers; the returned count is 2, one for each part given.
        QCOMPARE(MoveBookings::move(s.book, {}, QString::fromUtf8("Gesundheit"), "Apotheke",
                                    {parts.at(0).nr, parts.at(1).nr}),
                 2);
        QCOMPARE(s.lastEntryName(), QStringLiteral("2 Buchungen nach Gesundheit / Apotheke verschoben"));
        // The third part was already Gesundheit / Apotheke, so all three now read 4/11.
        QCOMPARE(s.parts(b), (QStringList{"4/11 -50,00 Essen", "4/11 -20,37 ", "4/11 -14,00 Geschenk"}));
        QCOMPARE(s.parts(a).first(), QStringLiteral("2/8 -50,00 Essen"));

        // Deleting payment a deletes its three parts, leaves b's parts alone, and undo restores
        // them.
        QVERIFY(BookingDelete::remove(s.book, a));
        QCOMPARE(s.parts(a), QStringList());
        QCOMPARE(s.parts(b).size(), 3);
        QVERIFY(Journal::undo(s.book).done);
        QCOMPARE(s.parts(a).size(), 3);
    }

    // A closed period refuses parts of its payments like the payments themselves.
    void closedPeriodRefusesParts() {
        SplitBook s;
        const qint64 closed = s.book1({2027, 4, 1}, -84.37, kFood);
        const qint64 open = s.book1({2027, 4, 10}, -84.37, kFood);
        Bookings::splitBooking(s.book, open, kReceipt);
        // The period closes on 02.04.2027: the payment of 01.04. lies inside it, the one of 10.04.
        // after it.
        PeriodClosing::close(s.book, QDate(2027, 4, 2));
        const QString refused =
            "Die Buchung Nr. %1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum (bis "
            "02.04.2027) und kann nicht mehr geändert werden. Eine Korrektur ist nur noch als "
            "Stornobuchung möglich.";
        try {
            Bookings::splitBooking(s.book, closed, kReceipt);
            QFAIL("not refused");
        } catch (const ClosedPeriodError& e) {
            QCOMPARE(e.message(), refused.arg(closed));
        }
        // The refused split wrote no parts.
        QCOMPARE(s.parts(closed), QStringList());
        // The parts of a payment after the closed period stay free to change.
        Bookings::splitBooking(s.book, open, {splitPart(kFood, -80.00), splitPart(kDrugstore, -4.37)});
        QCOMPARE(s.parts(open).size(), 2);
        // A part moved onto a payment of the closed period.
        const qint64 partNr = BookingStore(s.book).parts(open).first().nr;
        Operation op(s.book, QStringLiteral("Teil umgehängt"), OperationKind::Booking);
        // A raw update reassigns a part to the closed payment inside an open `Operation`.
        Query move(s.book, "update Splitbuchungen_TB set Zahlungs_Nr = :Zahlung where SplitNr = :Teil");
        move.bind("Zahlung", closed);
        move.bind("Teil", partNr);
        move.exec();
        try {
            // The closed-period refusal comes at commit and names the closed payment that the part
            // was moved onto.
            op.commit();
            QFAIL("not refused");
        } catch (const ClosedPeriodError& e) {
            QCOMPARE(e.message(), refused.arg(closed));
        }
    }
};

QTEST_GUILESS_MAIN(TestSplitBookings)
#include "test_splitbookings.moc"
