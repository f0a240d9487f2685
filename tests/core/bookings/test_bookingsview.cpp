/*
 * Tests the booking list and the figures derived from it, each against its own fixture book built
 * through BookingFixture. Covered are loading a filtered list, summing it, computing the month
 * preview and target balance, placing the cursor, and creating indexes. Each test adds rows, then
 * loads a BookingList through a BookingFilter and checks either the amounts in list order or the
 * sums computed from them. Raw SQL changes run inside a FixtureWrites scope or through
 * fixtureExec. previewInJanuary fixes the clock, cleanup resets it after every test function, and
 * failedSumsAreReported drops tables so that the reads must report failure.
 */
#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/bookingfilter.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsview.h"
#include "bookings/bookingsums.h"
#include "testsupport.h"

#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_bookingsview {

using namespace Bookings;

namespace {

// Only year and month are set; everything else keeps the filter's defaults, which the tests use as
// a month view of all categories in ascending date order.
BookingFilter month(int y, int m) {
    BookingFilter f;
    f.year = y;
    f.month = m;
    return f;
}

// List order is kept, so comparing with an expected list checks both which rows were loaded and
// how they are sorted.
QList<double> amounts(const BookingList& l) {
    QList<double> out;
    for (const auto& r : l.rows)
        out << r.amount.toDouble();
    return out;
}

Money eur(double v) {
    return Money::fromDouble(v);
}

} // namespace

class TestBookingsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs cleanup after every test function; without the reset, the clock fixed in
    // previewInJanuary would carry over into later tests.
    void cleanup() { Clock::reset(); }

    void sumsOfAMonth() {
        TestHome home;
        BookingFixture fx(home.file("s.mdb"));
        const QDate d(2024, 3, 10);
        fx.add(d, 1000, true);                 // reconciled income
        fx.add(d, -200, false);                // open expense
        fx.add(d.addDays(1), -50, true, true); // "Ohne Wertung": listed, not summed
        BookingFixture::Row fixedRow;
        fixedRow.date = d;
        fixedRow.amount = -30;
        // A non-zero interval makes this row the fixed cost; its cost centre and company come from
        // the fixture helpers.
        fixedRow.interval = 2;
        fixedRow.costCentre = int(fx.addCostCentre("Stadtwerke", "Strom", 1, 2));
        fixedRow.company = int(fx.addressOf(fixedRow.costCentre));
        fx.add(fixedRow);

        BookingList l = BookingList::load(fx.book, month(2024, 3));
        QCOMPARE(l.size(), 4);
        // Worked figures: income 1000, single expense -200 and fixed -30 give expenses of -230 and
        // a balance of 770, with the unrated -50 left out of both. listedTotal adds every listed
        // row, unrated included: 1000 - 200 - 50 - 30 = 720.
        BookingSums s = computeSums(l, false);
        QCOMPARE(s.incomeTotal(), eur(1000));
        QCOMPARE(s.expenseTotal(), eur(-230));
        QCOMPARE(s.singleExpense, eur(-200));
        QCOMPARE(s.fixedExpense, eur(-30));
        QCOMPARE(s.balance(), eur(770));
        QCOMPARE(s.openSingleExpense, eur(-200));
        QCOMPARE(s.openFixedExpense, eur(-30));
        // Only reconciled rows that count enter here, which leaves the 1000 income; the reconciled
        // -50 is unrated and drops out.
        QCOMPARE(s.reconciledBalance(), eur(1000));
        QCOMPARE(s.listedTotal, eur(720));
        QCOMPARE(s.rows, 4);
        QCOMPARE(s.fixed, 1);
        QCOMPARE(s.single, 3);
        // The reconciled count covers the 1000 and the -50 rows, while the open expenses are the
        // -200 and the unreconciled fixed -30.
        QCOMPARE(s.reconciled, 2);
        QCOMPARE(s.incomes, 1);
        QCOMPARE(s.openIncomes, 0);
        // The currency text uses German grouping, a decimal comma and a no-break space before the
        // euro sign.
        QCOMPARE(s.incomeTotal().toCurrency(), QString::fromUtf8("1.000,00\u00a0€"));

        // "OW" down: only the unrated booking is listed, and now it counts.
        BookingFilter unrated = month(2024, 3);
        unrated.onlyUnrated = true;
        l = BookingList::load(fx.book, unrated);
        // The second argument true lets unrated rows count, so the lone -50 becomes the balance.
        s = computeSums(l, true);
        QCOMPARE(s.rows, 1);
        QCOMPARE(s.balance(), eur(-50));

        // The sums switch with the income still open: the balance leaves it out.
        {
            // The raw update runs inside the FixtureWrites scope, which ends before the list is
            // reloaded.
            FixtureWrites fixture(fx.book);
            Query(fx.book, "update Zahlungen_TB set abgleich = 0 where Zahlungsbetrag = 1000").exec();
        }
        s = computeSums(BookingList::load(fx.book, month(2024, 3)), false);
        // With the 1000 now open, shownBalance(true) keeps only the expenses (-230), while
        // shownBalance(false) still adds the income: 1000 - 230 = 770.
        QCOMPARE(s.shownBalance(true), eur(-230));
        QCOMPARE(s.shownBalance(false), eur(770));
        QCOMPARE(s.reconciledIncomes(), 0);
        QCOMPARE(s.incomes, 1);
        QCOMPARE(s.openIncome, eur(1000));
    }

    void nextMonthAndTarget() {
        TestHome home;
        BookingFixture fx(home.file("n.mdb"));
        fx.add(QDate(2024, 12, 31), 7, true); // this month: not counted
        fx.add(QDate(2025, 1, 1), 100, true);
        fx.add(QDate(2025, 1, 31), -40, true);
        fx.add(QDate(2025, 1, 15), -999, false); // open: not counted
        fx.add(QDate(2025, 2, 1), 5, true);      // after the month
        // For December 2024 the next month is January 2025, giving reconciled 100 - 40 = 60; the
        // open -999, the 31 December 7 and the 1 February 5 stay out. For November the next month
        // is December, which yields the 7.
        QCOMPARE(nextMonthBalance(fx.book, 2024, 12).value, eur(60));
        QCOMPARE(nextMonthBalance(fx.book, 2024, 11).value, eur(7));
        // Column, table and a condition ending in the date column are passed as text, and the
        // bounds are day.month.year strings with the later date first. Only the reconciled January
        // income matches, giving 100.
        const auto incomes = sumBetween(fx.book, "Zahlungsbetrag", "Zahlungen_TB",
                                        "Einnahme and abgleich and Zahlungsdatum", "31.1.2025", "01.1.2025");
        QVERIFY(incomes.ok());
        QCOMPARE(incomes.value, eur(100));

        struct Case {
            const char* cash;
            const char* further;
            CashRule rule;
            std::optional<double> target;
        };
        // Read from the cases, the target is the reconciled balance minus cash minus the further
        // amount, with the next-month value zero: 1000 - 50 - 100 = 850, and 1000 - 0 - (-25,5) =
        // 1025,5. A further amount that is no number, such as "abc", gives no target.
        const Case cases[] = {
            {"50", "100", CashRule::Rebuild, 850.0}, // next month empty: reconciled balance - 150
            {"", "0", CashRule::Rebuild, 1000.0},
            {",", "0", CashRule::Rebuild, 1000.0},      // the rebuild reads "," as no cash
            {",", "0", CashRule::Typing, std::nullopt}, // typing: not a number
            {"0", "-25,5", CashRule::Typing, 1025.5},
            {"12,", "abc", CashRule::Rebuild, std::nullopt},
        };
        for (const Case& c : cases) {
            const auto t = targetBalance(eur(1000), Money(), QString::fromUtf8(c.further),
                                         QString::fromUtf8(c.cash), c.rule);
            QVERIFY2(t.has_value() == c.target.has_value(), c.cash);
            if (t)
                QCOMPARE(*t, eur(*c.target));
        }
        QCOMPARE(normalisedFurtherAmount("-"), QString("0"));
        QCOMPARE(normalisedFurtherAmount(""), QString("0"));
        QCOMPARE(normalisedFurtherCaption(""), QString("???:"));
        QCOMPARE(normalisedFurtherCaption("Miete"), QString("Miete:"));
        QCOMPARE(normalisedFurtherCaption("Miete:"), QString("Miete:"));
    }

    void previewInJanuary() {
        TestHome home;
        BookingFixture fx(home.file("p.mdb"));
        {
            FixtureWrites fixture(fx.book);
            // Watch slot 1 follows main 1 with sub 2, and slot 2 follows main 2 as a whole, with
            // sub 0.
            Query(fx.book, "update Ueberwachungstabelle set hK_nr = 1, uk_nr = 2 where UeNr = 1")
                .exec(); // Auto / Tanken
            Query(fx.book, "update Ueberwachungstabelle set hK_nr = 2, uk_nr = 0 where UeNr = 2")
                .exec(); // Einkauf
        }
        BookingFixture::Row r;
        r.category = 1;
        r.subcategory = 2;
        r.excludedFromEvaluation = true; // counted anyway
        // Twelve months of 2023 at -60 each give a previous-year total of -720 and an average of
        // -60.
        for (int m = 1; m <= 12; ++m) {
            r.date = QDate(2023, m, 5);
            r.amount = -60;
            fx.add(r);
        }
        r.date = QDate(2024, 1, 3);
        r.amount = -45;
        fx.add(r);
        // Same main with another sub, so the -500 stays out of slot 1, whose January holds just
        // the -45.
        r.subcategory = 3; // Wartung: not in slot 1
        r.amount = -500;
        fx.add(r);
        // An income of 20 under main category 2 lands in slot 2.
        fx.add(QDate(2024, 1, 9), 20, false, false, 2);
        BookingFixture::Row fixedRow;
        fixedRow.date = QDate(2024, 4, 1);
        fixedRow.amount = -1200;
        // A fixed cost of -1200 every six months, dated April 2024, shows as 1.200,00 for the year
        // and 100,00 per month (1200 / 12).
        fixedRow.interval = 6;
        fx.add(fixedRow);

        // Today is fixed at 15 January 2024 for the previews below.
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
        // In January the to-date span is the whole previous year, so 2023 with 12 months.
        const Preview p = computePreview(fx.book, 2024, 1, Clock::today());
        QCOMPARE(p.toDateTitle, QString::fromUtf8("2023  (bis einschließlich Dezember)"));
        QCOMPARE(p.monthTitle, QString::fromUtf8("ges. Jan. 2024"));
        QCOMPARE(p.previousYearTitle, QString::fromUtf8("Ø - 2023"));
        QVERIFY(!p.otherYear);
        QCOMPARE(p.slot[0].month, eur(-45));
        QCOMPARE(p.slot[0].toDate, eur(-720));
        QCOMPARE(p.slot[0].months, 12);
        QCOMPARE(p.slot[0].toDateAverage, eur(-60));
        QCOMPARE(p.slot[0].previousYearAverage, eur(-60));
        QCOMPARE(p.slot[1].month, eur(20));
        QCOMPARE(Preview::toDateText(p.slot[0]),
                 QString::fromUtf8("-720,00\u00a0€  /  Ø 12 Monate >>   -60,00\u00a0€"));
        QCOMPARE(p.fixedText, QString::fromUtf8("(Fest 2024)   1.200,00\u00a0€"));
        QCOMPARE(p.fixedMonthlyText, QString::fromUtf8("monatl. Ø      100,00\u00a0€"));

        // March of this year: up to and including February; a future year is "ungültig".
        const Preview march = computePreview(fx.book, 2024, 3, Clock::today());
        QCOMPARE(march.toDateTitle, QString::fromUtf8("2024  (bis einschließlich Februar)"));
        QCOMPARE(march.slot[0].months, 2);
        QCOMPARE(march.slot[0].toDate, eur(-45));
        // 2025 is not today's year, so otherYear is set, the previous-year figures are invalid,
        // and no fixed cost falls in it.
        const Preview later = computePreview(fx.book, 2025, 6, Clock::today());
        QVERIFY(later.otherYear);
        QVERIFY(!later.previousYearValid);
        QCOMPARE(later.toDateTitle, QString::fromUtf8("Gesamt und monatlicher Ø - 2025"));
        QCOMPARE(later.fixedText, QString::fromUtf8("(Fest 2025)   0,00\u00a0€"));
    }

    void filters_data() {
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<double>>("expected");
        // Enum values pass through the data table as ints and are cast back in filters().
        const int none = int(AmountFilter::None), above = int(AmountFilter::Above),
                  atMost = int(AmountFilter::AtMost);
        const int all = int(KindFilter::All), fixed = int(KindFilter::Fixed),
                  single = int(KindFilter::Single);
        // The May rows in date order are 100, -50, 0, -20 and the fixed -80; the June row lies
        // outside the month view.
        QTest::newRow("all") << none << "?" << all << false << QList<double>{100, -50, 0, -20, -80};
        QTest::newRow("+ > with ?: incomes") << above << "?" << all << false << QList<double>{100};
        // With "?" the threshold acts as zero: Above keeps strictly positive rows and AtMost keeps
        // zero and below.
        QTest::newRow("- < with ?: zero and below")
            << atMost << "?" << all << false << QList<double>{-50, 0, -20, -80};
        // A threshold of 50 with AtMost keeps -50 and -80 but not -20, so the expense's size is
        // compared.
        QTest::newRow("- < 50: expenses of 50 or more")
            << atMost << "50" << all << false << QList<double>{-50, -80};
        QTest::newRow("+ > 99") << above << "99" << all << false << QList<double>{100};
        // An empty threshold behaves like "?".
        QTest::newRow("+ > empty") << above << "" << all << false << QList<double>{100};
        QTest::newRow("Fest") << none << "?" << fixed << false << QList<double>{-80};
        QTest::newRow("Singel") << none << "?" << single << false << QList<double>{100, -50, 0, -20};
        // Only open rows are kept, so the reconciled 100 and -20 drop out.
        QTest::newRow("OA") << none << "?" << all << true << QList<double>{-50, 0, -80};
    }
    void filters() {
        QFETCH(int, amount);
        QFETCH(QString, threshold);
        QFETCH(int, kind);
        QFETCH(bool, open);
        QFETCH(QList<double>, expected);
        TestHome home;
        BookingFixture fx(home.file("f.mdb"));
        fx.add(QDate(2024, 5, 1), 100, true);
        fx.add(QDate(2024, 5, 2), -50);
        fx.add(QDate(2024, 5, 3), 0);
        fx.add(QDate(2024, 5, 4), -20, true);
        BookingFixture::Row r;
        r.date = QDate(2024, 5, 5);
        r.amount = -80;
        r.interval = 2;
        fx.add(r);
        fx.add(QDate(2024, 6, 1), 5); // another month
        BookingFilter f = month(2024, 5);
        f.amount = AmountFilter(amount);
        f.threshold = threshold;
        f.kind = KindFilter(kind);
        f.onlyOpen = open;
        QCOMPARE(amounts(BookingList::load(fx.book, f)), expected);
    }

    void periodsCategoriesAndTitles() {
        TestHome home;
        BookingFixture fx(home.file("t.mdb"));
        // The fifth argument is the main category number, with 1 for Auto and 2 for Einkauf.
        fx.add(QDate(2023, 12, 31), -1, false, false, 1);
        fx.add(QDate(2024, 1, 1), -2, false, false, 1);
        fx.add(QDate(2024, 7, 14), -3, false, false, 2);
        fx.add(QDate(2024, 12, 31), -4, false, false, 1);
        fx.add(QDate(2025, 1, 1), -5, false, false, 1);
        BookingFixture::Row r;
        r.date = QDate(2024, 7, 14);
        r.amount = -6;
        r.category = 1;
        r.subcategory = 2; // Auto / Tanken
        fx.add(r);

        BookingFilter f = month(2024, 12);
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-4}));
        QCOMPARE(periodTitle(f, QString()), QString("Dezember 2024 / Alle Kategorien"));
        // The year view takes all of 2024 in date order: 1 January, both 14 July rows, then 31
        // December.
        f.period = PeriodKind::Year;
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-2, -3, -6, -4}));
        QCOMPARE(periodTitle(f, QString()), QString("Jahr 2024 / Alle Kategorien"));
        // Up to the end also adds 2023's -1 but still stops before 2025's -5.
        f.period = PeriodKind::UpToEnd;
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-1, -2, -3, -6, -4}));
        f.allCategories = false;
        // Main Auto drops the -3 booked under main 2; adding sub Tanken below leaves only the -6.
        f.main = "Auto";
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-1, -2, -6, -4}));
        QCOMPARE(periodTitle(f, QString()), QString("Alles bis Ende 2024 / Auto"));
        f.sub = "Tanken";
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-6}));
        QCOMPARE(periodTitle(f, QString()), QString("Alles bis Ende 2024 / Auto / Tanken"));
        f.allCategories = true;
        f.dayMode = true;
        // Day mode picks both 14 July rows regardless of the period, and the title starts with the
        // day text passed in.
        f.dayDate = QDate(2024, 7, 14);
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-3, -6}));
        QCOMPARE(periodTitle(f, "14.07.2024"), QString("14.07.2024 / Alle Kategorien"));
        // A name with a quote is a value, not SQL.
        f.dayMode = false;
        f.allCategories = false;
        // The name is bound as a value, so the quote matches no category and the list comes back
        // empty instead of matching every row.
        f.main = "Auto' or 1=1 --";
        f.sub.clear();
        QVERIFY(BookingList::load(fx.book, f).isEmpty());
    }

    void sortingKeepsReconciledFirst() {
        TestHome home;
        BookingFixture fx(home.file("o.mdb"));
        fx.add(QDate(2024, 2, 1), -1, false);
        fx.add(QDate(2024, 2, 1), -2, true);
        fx.add(QDate(2024, 2, 2), -3, false);
        fx.add(QDate(2024, 2, 2), -4, true);
        BookingFilter f = month(2024, 2);
        // On the same day reconciled rows come first: -2 before -1 and -4 before -3. Descending
        // reverses the dates but keeps reconciled rows first within each day.
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-2, -1, -4, -3}));
        f.descending = true;
        QCOMPARE(amounts(BookingList::load(fx.book, f)), (QList<double>{-4, -3, -2, -1}));
        // Names in German order: umlauts with their letters, case ignored.
        {
            FixtureWrites fixture(fx.book);
            // Adds the main category Ärzte so that sorting by name can be checked with an umlaut.
            Query(fx.book,
                  "insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values "
                  "('Ärzte', -1, -1, 11)")
                .exec();
        }
        fx.add(QDate(2024, 2, 3), -5, false, false, 11); // Ärzte
        fx.add(QDate(2024, 2, 3), -6, false, false, 10); // Urlaub
        f.descending = false;
        f.sortField = "Hauptkategorie";
        const BookingList l = BookingList::load(fx.book, f);
        // Ärzte sorts before Auto, so Ä is placed with A rather than after Z.
        QCOMPARE(l.text(l.at(0).main), QString::fromUtf8("Ärzte"));
        QCOMPARE(l.text(l.at(1).main), QString("Auto"));
        QCOMPARE(l.text(l.at(1).main), QString("Auto"));
        QCOMPARE(l.at(1).reconciled, true); // within a name reconciled first
        QCOMPARE(l.text(l.at(l.size() - 1).main), QString("Urlaub"));
    }

    void cursorLanding() {
        TestHome home;
        BookingFixture fx(home.file("c.mdb"));
        // 40 bookings in March 2024, one each on days 1..20, twice.
        for (int i = 0; i < 40; ++i)
            fx.add(QDate(2024, 3, 1 + i / 2), -1 - i);
        const BookingList big = BookingList::load(fx.book, month(2024, 3));
        QCOMPARE(big.size(), 40);
        const QDate today(2024, 3, 10);
        // Backward scan: the last booking dated on or before tomorrow (11.03.).
        QCOMPARE(big.at(landingRow(big, true, 0, today)).date, QDate(2024, 3, 11));
        QCOMPARE(landingRow(big, true, 0, today), 21);
        // A remembered booking number wins when it is in the list, and an unknown number falls
        // back to the date rule.
        QCOMPARE(landingRow(big, true, big.at(5).nr, today), 5);   // remembered booking
        QCOMPARE(landingRow(big, true, 999999, today), 21);        // not found: by date
        QCOMPARE(landingRow(big, false, big.at(5).nr, today), 39); // outside month view: last
        // With today on 1 February, tomorrow falls before every row, so the result is the last
        // row.
        QCOMPARE(landingRow(big, true, 0, QDate(2024, 2, 1)), 39); // none qualifies: last

        // Fewer than 36 rows: forward to the first row from tomorrow on, one back.
        BookingFilter f = month(2024, 3);
        f.amount = AmountFilter::AtMost;
        // AtMost 21 keeps -21 to -40, that is i = 20 to 39 on days 11 to 20: 20 rows, few enough
        // for the forward rule.
        f.threshold = "21"; // amounts -21 .. -40: days 11..20
        const BookingList small = BookingList::load(fx.book, f);
        QCOMPARE(small.size(), 20);
        // Tomorrow is 13 March; days 11 and 12 fill rows 0 to 3, 13 March starts at row 4, and one
        // back gives 3.
        QCOMPARE(landingRow(small, true, 0, QDate(2024, 3, 12)), 3);  // 13.03. is row 4
        // The first row already qualifies; one back would be -1, so the result stays at 0.
        QCOMPARE(landingRow(small, true, 0, QDate(2024, 3, 1)), 0);   // first row qualifies
        QCOMPARE(landingRow(small, true, 0, QDate(2024, 3, 31)), 19); // none: last
        // An empty list gives -1, meaning no row.
        QCOMPARE(landingRow(BookingList(), true, 0, today), -1);
    }

    // A sum that cannot be read is reported as failed, never as 0,00 €.
    void failedSumsAreReported() {
        TestHome home;
        BookingFixture fx(home.file("e.mdb"));
        fx.add(QDate(2024, 4, 2), 10, true);
        const auto missing =
            sumBetween(fx.book, "Zahlungsbetrag", "KeineTabelle", "x", "31.1.2025", "01.1.2025");
        QVERIFY(!missing.ok());
        QVERIFY(!missing.error.isEmpty());
        // 31.2. is no valid date and "x" is none either, so the result fails instead of summing
        // nothing.
        QVERIFY(
            !sumBetween(fx.book, "Zahlungsbetrag", "Zahlungen_TB", "Zahlungsdatum", "31.2.2025", "x").ok());

        // Without the watch table both slots fail and an error is set, but the fixed-cost figure
        // still reads.
        fixtureExec(fx.book, "drop table Ueberwachungstabelle");
        Preview p = computePreview(fx.book, 2024, 3, QDate(2024, 3, 10));
        QVERIFY(!p.slot[0].ok && !p.slot[1].ok);
        QVERIFY(p.fixedOk);
        QVERIFY(!p.error.isEmpty());
        QVERIFY(!readWatchSlots(fx.book).ok());

        // With the bookings table gone, the next-month balance, the category sum and the
        // fixed-cost figure all fail, and the fixed text shows "n.v." instead of an amount.
        fixtureExec(fx.book, "drop view Abfrage2");
        fixtureExec(fx.book, "drop table Zahlungen_TB");
        QVERIFY(!nextMonthBalance(fx.book, 2024, 3).ok());
        QVERIFY(!categorySum(fx.book, {1, 0}, 2024, 4, false).ok());
        p = computePreview(fx.book, 2024, 3, QDate(2024, 3, 10));
        QVERIFY(!p.fixedOk);
        QVERIFY(p.fixedText.endsWith("n.v."));
    }

    void indexesAreIdempotent() {
        TestHome home;
        BookingFixture fx(home.file("i.mdb"));
        // Lists the tw_ index names from sqlite_master, sorted and comma-joined, so two calls can
        // be compared as a single string.
        const auto indexes = [&] {
            return Query::scalar(fx.book, "select group_concat(name) from (select name from sqlite_master "
                                          "where type = 'index' and name like 'tw_%' order by name)")
                .toString();
        };
        ensureIndexes(fx.book);
        const QString once = indexes();
        QVERIFY(once.contains("tw_Zahlungen_Datum") && once.contains("tw_Zahlungen_Kat"));
        // A second call must leave exactly the same set of indexes.
        ensureIndexes(fx.book);
        QCOMPARE(indexes(), once);
        // Index names must not show up among the book's tables.
        QVERIFY(!fx.book.tables().contains("tw_Zahlungen_Datum"));
    }
};

} // namespace test_bookingsview

// The class is named with its namespace because it lives inside test_bookingsview.
QTEST_GUILESS_MAIN(test_bookingsview::TestBookingsView)
#include "test_bookingsview.moc"
