#include "analysis/bookingfigures.h"
#include "analysis/chartsums.h"
#include "bookings/bookingindex.h"
#include "testsupport.h"

#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(Charts::Filter)

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_chartsums {

using namespace Charts;

namespace {

// Standard categories: 1 Auto (2 Tanken, 3 Wartung), 2 Einkauf (7 Drogerie), 3 Gehalt (9 Ulmo,
// 10 Nuvia), 4 Gesundheit (11 Apotheke).
struct ChartBook {
    TestHome home;
    Book book;
    std::unique_ptr<Bookings::BookingIndex> index;

    ChartBook() {
        openNewBook(book, home.file("c.mdb"));
        auto add = [&](QDate d, double amount, int category, int sub, int interval = 1) {
            TestBooking b;
            b.date = d;
            b.amount = amount;
            b.category = category;
            b.subcategory = sub;
            b.interval = interval;
            addTestBooking(book, b);
        };
        add({2025, 1, 10}, -50, 1, 2);       // Auto / Tanken
        add({2025, 3, 5}, -30.25, 1, 3);     // Auto / Wartung
        add({2025, 3, 6}, 20, 1, 2);         // refund in an expense category
        add({2025, 3, 7}, -10, 2, 7);        // Einkauf / Drogerie
        add({2025, 2, 1}, 1000, 3, 9, 2);    // Gehalt / Ulmo, a contract
        add({2025, 3, 1}, 2000, 3, 10);      // Gehalt / Nuvia, single
        add({2025, 3, 20}, -12.5, 4, 11, 2); // Gesundheit, a contract
        add({2025, 3, 21}, 12.5, 4, 11);     // Gesundheit refund: zero net
        add({2025, 7, 1}, -99, 1, 2);        // after the months up to March
        add({2024, 12, 31}, -1000, 1, 2);    // the year before
    }
    // Both ways of reading must give the same figures.
    Source source(bool fromIndex) {
        if (!fromIndex)
            return Analysis::BookingFigures(book, nullptr).charts();
        index = std::make_unique<Bookings::BookingIndex>();
        index->load(book);
        if (!index->isReady())
            qFatal("index not ready: %s", qPrintable(index->unusableReason()));
        return Analysis::BookingFigures(book, index.get()).charts();
    }
};

QString text(const Pie& p) {
    QStringList parts;
    for (const Slice& s : p.slices)
        parts << s.name + "=" + s.sum.toText(false);
    return parts.join(" ") + " | " + p.total.toText(false);
}

Filter yearFilter(int month, bool upTo) {
    Filter f;
    f.year = 2025;
    f.month = month;
    f.upToMonth = upTo;
    return f;
}

} // namespace

class TestChartSums : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pies_data() {
        QTest::addColumn<bool>("fromIndex");
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("expected");
        for (bool idx : {false, true}) {
            const QByteArray via = idx ? " (index)" : " (sql)";
            Filter upToMarch = yearFilter(3, true);
            QTest::newRow("expenses up to March" + via)
                << idx << upToMarch << false << "Auto=-80,25 Einkauf=-10,00 Gesundheit=-12,50 | -102,75";
            QTest::newRow("incomes up to March" + via)
                << idx << upToMarch << true << "Auto=20,00 Gehalt=3000,00 Gesundheit=12,50 | 3032,50";
            Filter netting = upToMarch;
            netting.netting = true;
            // The refund lowers the slice; a category that nets to zero has none.
            QTest::newRow("expenses netted" + via)
                << idx << netting << false << "Auto=-60,25 Einkauf=-10,00 | -70,25";
            QTest::newRow("incomes netted" + via) << idx << netting << true << "Gehalt=3000,00 | 3000,00";
            Filter whole = yearFilter(3, false);
            QTest::newRow("whole year" + via)
                << idx << whole << false << "Auto=-179,25 Einkauf=-10,00 Gesundheit=-12,50 | -201,75";
            Filter month = yearFilter(1, false);
            month.monthMode = true;
            QTest::newRow("January alone" + via) << idx << month << false << "Auto=-50,00 | -50,00";
            Filter fixed = upToMarch;
            fixed.kind = BookingKind::Fixed;
            QTest::newRow("contracts only" + via) << idx << fixed << true << "Gehalt=1000,00 | 1000,00";
            Filter single = upToMarch;
            single.kind = BookingKind::OneOff;
            QTest::newRow("single only" + via)
                << idx << single << false << "Auto=-80,25 Einkauf=-10,00 | -90,25";
        }
    }
    void pies() {
        QFETCH(bool, fromIndex);
        QFETCH(Filter, filter);
        QFETCH(bool, income);
        QFETCH(QString, expected);
        ChartBook b;
        QCOMPARE(text(mainPie(b.source(fromIndex), filter, income)), expected);
    }

    // Bookings "Ohne Wertung" count in the pies like every other; each pie tells the part of
    // its total they make, only within the slices it shows.
    void unratedBookingsCountAndAreNamed() {
        ChartBook b;
        auto add = [&](QDate d, double amount, int category, int sub) {
            TestBooking t;
            t.date = d;
            t.amount = amount;
            t.category = category;
            t.subcategory = sub;
            t.excludedFromEvaluation = true;
            addTestBooking(b.book, t);
        };
        add({2025, 3, 22}, -20, 4, 11); // Gesundheit: its slice grows
        add({2025, 3, 23}, 5, 1, 2);    // a refund in Auto: the income side
        add({2025, 3, 24}, 7, 2, 7);    // Einkauf: an income slice, netted none
        add({2025, 3, 25}, -8, 2, 7);
        for (bool fromIndex : {false, true}) {
            const Source s = b.source(fromIndex);
            const Pie expenses = mainPie(s, yearFilter(3, true), false);
            QCOMPARE(text(expenses), QString("Auto=-80,25 Einkauf=-18,00 Gesundheit=-32,50 | -130,75"));
            QCOMPARE(expenses.unrated, Money::fromCents(-2800));
            Filter netting = yearFilter(3, true);
            netting.netting = true;
            const Pie incomes = mainPie(s, netting, true);
            QCOMPARE(text(incomes), QString("Gehalt=3000,00 | 3000,00"));
            QCOMPARE(incomes.unrated, Money());
            QCOMPARE(mainPie(s, yearFilter(3, true), true).unrated, Money::fromCents(1200));
            QCOMPARE(subPie(s, yearFilter(3, true), false, 4).unrated, Money::fromCents(-2000));
        }
    }

    void drillDown() {
        ChartBook b;
        for (bool fromIndex : {false, true}) {
            const Source s = b.source(fromIndex);
            const qint64 auto_ = s.mainNumber("Auto");
            QCOMPARE(auto_, 1);
            const Pie expenses = subPie(s, yearFilter(3, true), false, auto_);
            QCOMPARE(text(expenses), QString("Tanken=-50,00 Wartung=-30,25 | -80,25"));
            QCOMPARE(expenses.slices.at(1).key, 3);
            QCOMPARE(text(subPie(s, yearFilter(3, true), true, auto_)), QString("Tanken=20,00 | 20,00"));
            QCOMPARE(s.subNumber(auto_, "Wartung"), 3);
            QCOMPARE(s.mainNumber("Gibt es nicht"), 0);
        }
    }

    void monthAverage() {
        ChartBook b;
        for (bool fromIndex : {false, true}) {
            const Source s = b.source(fromIndex);
            // January with only the months up to the running one: nothing has passed yet.
            MonthChart jan = monthChart(s, yearFilter(1, true), 1, std::nullopt, false);
            QCOMPARE(jan.bars.size(), 1);
            QCOMPARE(jan.bars.at(0).toText(false), QString("-50,00"));
            QVERIFY(!jan.hasAverage());
            QCOMPARE(jan.total.toText(false), QString("-50,00"));

            // Up to March: the average over January and February, March left out.
            MonthChart march = monthChart(s, yearFilter(3, true), 1, std::nullopt, false);
            QCOMPARE(march.bars.size(), 3);
            QCOMPARE(march.bars.at(2).toText(false), QString("-30,25"));
            QCOMPARE(march.averageMonths, 2);
            QVERIFY(march.withoutRunningMonth);
            QCOMPARE(march.total.toText(false), QString("-50,00"));
            QCOMPARE(march.average.toText(false), QString("-25,00"));

            // The whole year over twelve months; a sub-category alone.
            MonthChart year = monthChart(s, yearFilter(3, false), 1, 2, false);
            QCOMPARE(year.bars.size(), 12);
            QCOMPARE(year.averageMonths, 12);
            QCOMPARE(year.total.toText(false), QString("-149,00"));
            QCOMPARE(year.average.raw(), qint64(-124167)); // -12,41666… rounded
            // Netting counts the refund in March.
            Filter net = yearFilter(3, false);
            net.netting = true;
            QCOMPARE(monthChart(s, net, 1, 2, false).bars.at(2).toText(false), QString("20,00"));
        }
    }

    void years() {
        ChartBook b;
        for (bool fromIndex : {false, true}) {
            const Source s = b.source(fromIndex);
            // Today is 15 March 2025: the running year counts January and February only.
            const YearChart c = yearChart(s, 1, std::nullopt, 2024, 2025, QDate(2025, 3, 15));
            QCOMPARE(c.points.size(), 2);
            QCOMPARE(c.firstMonth, 12); // the first booking of 2024 is in December
            QCOMPARE(c.points.at(0).sum.toText(false), QString("-1000,00"));
            QCOMPARE(c.points.at(0).perMonth->toText(false), QString("-1000,00")); // one month of 2024
            QCOMPARE(c.points.at(1).sum.toText(false), QString("-50,00"));
            QCOMPARE(c.points.at(1).perMonth->toText(false), QString("-25,00"));
            QCOMPARE(c.total.toText(false), QString("-1050,00"));
            // In January the running year has no completed month and no average.
            const YearChart jan = yearChart(s, 1, 2, 2024, 2025, QDate(2025, 1, 20));
            QCOMPARE(jan.points.at(1).sum.toText(false), QString("0,00"));
            QVERIFY(!jan.points.at(1).perMonth);
            QVERIFY(yearChart(s, 1, std::nullopt, 2025, 2024, QDate(2025, 3, 1)).points.isEmpty());
            QCOMPARE(yearChart(s, 1, std::nullopt, 2023, 2023, QDate(2025, 3, 1)).firstMonth, 0);
        }
    }

    void initialRange_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("March") << QDate(2025, 3, 15) << 2024 << 2025;
        QTest::newRow("January stops at the year before") << QDate(2025, 1, 15) << 2023 << 2024;
        QTest::newRow("at most eight years back") << QDate(2040, 6, 1) << 2032 << 2040;
    }
    void initialRange() {
        QFETCH(QDate, today);
        QFETCH(int, from);
        QFETCH(int, to);
        ChartBook b;
        QCOMPARE(initialYears(b.source(false), today), qMakePair(from, to));
        QCOMPARE(initialYears(b.source(true), today), qMakePair(from, to));
    }

    void emptyBook() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("e.mdb"));
        const Source s(book);
        QVERIFY(mainPie(s, yearFilter(3, false), false).slices.isEmpty());
        QCOMPARE(initialYears(s, QDate(2025, 6, 1)), qMakePair(2017, 2025));
    }

    void division_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("n");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("exact") << qint64(120000) << 12 << qint64(10000);
        QTest::newRow("rounds up") << qint64(20) << 3 << qint64(7);
        QTest::newRow("negative rounds away") << qint64(-20) << 3 << qint64(-7);
        QTest::newRow("nothing to divide by") << qint64(5) << 0 << qint64(0);
    }
    void division() {
        QFETCH(qint64, raw);
        QFETCH(int, n);
        QFETCH(qint64, expected);
        QCOMPARE(divided(Money::fromRaw(raw), n).raw(), expected);
    }
};

} // namespace test_chartsums

QTEST_MAIN(test_chartsums::TestChartSums)
#include "test_chartsums.moc"
