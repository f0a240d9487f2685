#include "bookings/reconcile.h"
#include "store/journal.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// A book with the standard categories: category 1 "Auto" / sub 2 "Tanken", category 2 "Einkauf" /
// sub 7 "Drogerie"; interval 1 is the one-off interval, 3 and 4 fixed ones.
struct TestBook {
    Book book;
    explicit TestBook(const QString& path) { openNewBook(book, path); }
    qint64 add(const QDate& d, double amount, bool reconciled = false, bool card = false, int interval = 1,
               int category = 1, int subcategory = 2) {
        return addTestBooking(book, {.date = d,
                                     .amount = amount,
                                     .category = category,
                                     .subcategory = subcategory,
                                     .interval = interval,
                                     .reconciled = reconciled,
                                     .card = card,
                                     .info = QStringLiteral("x")});
    }
    QVariantList rows(const QString& columns) {
        Query q(book, "select " + columns + " from Zahlungen_TB order by Nr");
        q.open();
        QVariantList out;
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldNames().size(); ++i)
                out << q.value(i);
        return out;
    }
};

QList<double> listedAmounts(const Reconcile::Listing& l) {
    QList<double> out;
    for (const auto& r : l.rows)
        out << r.amount.toDouble();
    return out;
}

} // namespace

class TestReconcile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toggleAsksBeforeUnticking() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        const qint64 nr = a.add(QDate(2025, 3, 5), -20);
        Reconcile::ToggleCheck check = Reconcile::checkToggle(a.book, nr);
        QVERIFY(check.exists);
        QVERIFY(check.question.isEmpty());
        QVERIFY(Reconcile::toggle(a.book, nr));
        QCOMPARE(a.rows("abgleich"), QVariantList{-1});
        check = Reconcile::checkToggle(a.book, nr);
        QVERIFY(check.exists);
        QCOMPARE(check.question, QString("Für \" Auto / Tanken \" den Abgleich löschen? "));
        QVERIFY(Reconcile::toggle(a.book, nr));
        QCOMPARE(a.rows("abgleich"), QVariantList{0});
        QVERIFY(!Reconcile::checkToggle(a.book, 999).exists);
        // "Rückgängig: ..." names what the toggle did.
        QStringList names;
        for (const JournalEntry& e : Journal::entries(a.book))
            if (e.kind == OperationKind::Booking)
                names << e.name;
        QCOMPARE(names.mid(names.size() - 2),
                 (QStringList{"Buchung abgeglichen", "Abgleich der Buchung gelöscht"}));
    }

    // A toggle tells the book which booking changed; an unknown one changes nothing and
    // tells nothing.
    void toggleTellsTheBook() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        const qint64 nr = a.add(QDate(2025, 3, 5), -20, true);
        const qint64 other = a.add(QDate(2025, 3, 6), -30);
        QList<QList<qint64>> told;
        a.book.setChangeListener([&](BookChanges what, const QList<qint64>& nrs, bool) {
            if (what.testFlag(BookChange::Bookings))
                told << nrs;
        });
        QVERIFY(!Reconcile::toggle(a.book, 999));
        QVERIFY(told.isEmpty());
        QVERIFY(Reconcile::toggle(a.book, nr));
        QVERIFY(Reconcile::toggle(a.book, other));
        QCOMPARE(told, (QList<QList<qint64>>{{nr}, {other}}));
        QCOMPARE(a.rows("abgleich"), (QVariantList{0, -1}));
    }

    void rangeOfMarch() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        auto r = Reconcile::range(a.book, 3, 2025, 5);
        QCOMPARE(r.text(), QString("31.03.2025 - 31.03.2025")); // empty month: one day
        a.add(QDate(2025, 3, 3), -5, true);                     // reconciled ones do not count
        a.add(QDate(2025, 3, 20), -5);
        a.add(QDate(2025, 3, 5), -5);
        a.add(QDate(2025, 2, 27), -8, false, true);
        a.add(QDate(2025, 2, 28), -9, true, true);
        a.add(QDate(2025, 4, 1), -9, false, true);
        r = Reconcile::range(a.book, 3, 2025, 5);
        QCOMPARE(r.text(), QString("28.02.2025 - 31.03.2025"));
        QCOMPARE(r.text().size(), 23);
        Reconcile::Options o;
        o.cardAndFixed = false;
        const auto l = Reconcile::load(a.book, o, 3, 2025, 5);
        QCOMPARE(l.rows.size(), 4); // 28.02. to 31.03., reconciled ones included
        QCOMPARE(l.rows.first().date, QDate(2025, 2, 28));
        QCOMPARE(l.openCount, 2);
        QCOMPARE(l.firstOpenRow(), 2);
        QCOMPARE(l.total, Money::fromCents(-2400));
        // Without the automatic range: the month alone, optionally the open ones only.
        o.autoRange = false;
        QCOMPARE(Reconcile::load(a.book, o, 3, 2025, 5).rows.size(), 3);
        o.openOnly = true;
        QCOMPARE(Reconcile::load(a.book, o, 3, 2025, 5).rows.size(), 2);
    }

    // The lead days reach back over month and year ends; the month's last day is the end,
    // in leap years too.
    void rangeOverMonthAndYearEnds_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("earliestOpen");
        QTest::addColumn<int>("leadDays");
        QTest::addColumn<QString>("range");
        QTest::newRow("into the old year")
            << 1 << 2025 << QDate(2025, 1, 2) << 5 << "28.12.2024 - 31.01.2025";
        QTest::newRow("leap February") << 2 << 2024 << QDate(2024, 2, 10) << 0 << "10.02.2024 - 29.02.2024";
        QTest::newRow("plain February") << 2 << 2025 << QDate(2025, 2, 1) << 1 << "31.01.2025 - 28.02.2025";
        QTest::newRow("open on the last day")
            << 12 << 2025 << QDate(2025, 12, 31) << 0 << "31.12.2025 - 31.12.2025";
    }
    void rangeOverMonthAndYearEnds() {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QDate, earliestOpen);
        QFETCH(int, leadDays);
        QFETCH(QString, range);
        TestHome home;
        TestBook a(home.file("A.mdb"));
        a.add(earliestOpen, -1, false, true);
        a.add(earliestOpen.addDays(-1), -2, true, true); // reconciled: does not move the begin
        QCOMPARE(Reconcile::range(a.book, month, year, leadDays).text(), range);
        Reconcile::Options o;
        const auto l = Reconcile::load(a.book, o, month, year, leadDays);
        QCOMPARE(l.range.text(), range);
        QCOMPARE(l.openCount, 1);
        QCOMPARE(l.rows.last().amount.toDouble(), -1.0); // the last day belongs to the range
    }

    void leadDaysAreReducedToAtMost22Rows() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        // Earliest open booking on 05.03.2025; 5 lead days reach back to 28.02.
        for (int d = 0; d < 10; ++d) // two a day on 28.02. .. 04.03.
            a.add(QDate(2025, 2, 28).addDays(d / 2), -1, true, true);
        for (int i = 0; i < 20; ++i)
            a.add(QDate(2025, 3, 5 + i % 20), -1, false, true);
        Reconcile::Options o;
        o.autoReduce = true;
        auto l = Reconcile::load(a.book, o, 3, 2025, 5);
        QCOMPARE(l.rows.size(), 22);
        QCOMPARE(l.leadDays, 1);
        QCOMPARE(l.range.text(), QString("04.03.2025 - 31.03.2025"));
        // Without reduction all 30 are listed.
        o.autoReduce = false;
        l = Reconcile::load(a.book, o, 3, 2025, 5);
        QCOMPARE(l.rows.size(), 30);
        QCOMPARE(l.leadDays, 5);
        // More than 22 rows even at 0 lead days: the reduction stops at 0.
        for (int i = 0; i < 5; ++i)
            a.add(QDate(2025, 3, 6), -1, false, true);
        o.autoReduce = true;
        l = Reconcile::load(a.book, o, 3, 2025, 5);
        QCOMPARE(l.leadDays, 0);
        QCOMPARE(l.rows.size(), 25);
        // The manual range never reduces.
        o.autoRange = false;
        QCOMPARE(Reconcile::load(a.book, o, 3, 2025, 5).leadDays, 5);
    }

    void cardAndFixedOnly_data() {
        QTest::addColumn<bool>("cardAndFixed");
        QTest::addColumn<bool>("fixedOnly");
        QTest::addColumn<QList<double>>("listed");
        QTest::addColumn<int>("open");
        QTest::newRow("all") << false << false << QList<double>{-1, -2, -3, -4, -5} << 4;
        QTest::newRow("nur EC/Visa und feste Buchungen")
            << true << false << QList<double>{-2, -3, -4, -5} << 3;
        QTest::newRow("Feste Buchungen") << false << true << QList<double>{-3, -4, -5} << 2;
        QTest::newRow("both: the first wins") << true << true << QList<double>{-2, -3, -4, -5} << 3;
    }
    void cardAndFixedOnly() {
        QFETCH(bool, cardAndFixed);
        QFETCH(bool, fixedOnly);
        QFETCH(QList<double>, listed);
        QFETCH(int, open);
        TestHome home;
        TestBook a(home.file("A.mdb"));
        a.add(QDate(2025, 3, 10), -1);                  // cash single
        a.add(QDate(2025, 3, 11), -2, false, true);     // card single
        a.add(QDate(2025, 3, 12), -3, false, false, 3); // fixed cash
        a.add(QDate(2025, 3, 13), -4, false, true, 4);  // fixed card
        a.add(QDate(2025, 3, 14), -5, true, false, 3);  // fixed, reconciled
        Reconcile::Options o;
        o.cardAndFixed = cardAndFixed;
        o.fixedOnly = fixedOnly;
        const auto l = Reconcile::load(a.book, o, 3, 2025, 0);
        QCOMPARE(listedAmounts(l), listed);
        // The count field counts the open ones the filter lets through.
        QCOMPARE(l.openCount, open);
    }

    // Without the automatic range the month is listed in date order, then by main category;
    // "Feste Buchungen" applies, the card filter does not, and the count field counts every
    // open booking of the month.
    void manualRange() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        a.add(QDate(2025, 3, 12), -1, false, false, 1, 2, 7); // Einkauf, same day as below
        a.add(QDate(2025, 3, 12), -2, false, false, 3);       // Auto, fixed
        a.add(QDate(2025, 3, 2), -3, true, true);
        a.add(QDate(2025, 2, 28), -4); // other month
        a.add(QDate(2025, 4, 1), -5, false, false, 3);
        Reconcile::Options o;
        o.autoRange = false;
        auto l = Reconcile::load(a.book, o, 3, 2025, 3);
        QCOMPARE(listedAmounts(l), (QList<double>{-3, -2, -1}));
        QCOMPARE(l.openCount, 2);
        QCOMPARE(l.firstOpenRow(), 1);
        QCOMPARE(l.range.text(), QString("09.03.2025 - 31.03.2025"));
        QCOMPARE(l.rows.at(2).main, QString("Einkauf"));
        QCOMPARE(l.rows.at(2).sub, QString("Drogerie"));
        QVERIFY(l.rows.at(2).single);
        QVERIFY(!l.rows.at(1).single);
        QVERIFY(l.rows.at(0).card && l.rows.at(0).reconciled);
        o.fixedOnly = true;
        l = Reconcile::load(a.book, o, 3, 2025, 3);
        QCOMPARE(listedAmounts(l), QList<double>{-2});
        QCOMPARE(l.openCount, 2);
        o.fixedOnly = false;
        o.cardAndFixed = false;
        QCOMPARE(listedAmounts(Reconcile::load(a.book, o, 3, 2025, 3)), (QList<double>{-3, -2, -1}));
    }

    void everythingReconciled() {
        TestHome home;
        TestBook a(home.file("A.mdb"));
        a.add(QDate(2025, 3, 31), -1, true, true);
        a.add(QDate(2025, 3, 30), -2, true, true);
        Reconcile::Options o;
        const auto l = Reconcile::load(a.book, o, 3, 2025, 5);
        // The range shrinks to the last day.
        QCOMPARE(l.range.text(), QString("31.03.2025 - 31.03.2025"));
        QCOMPARE(listedAmounts(l), QList<double>{-1});
        QCOMPARE(l.openCount, 0);
        QCOMPARE(l.firstOpenRow(), -1);
    }
};

QTEST_GUILESS_MAIN(TestReconcile)
#include "test_reconcile.moc"
