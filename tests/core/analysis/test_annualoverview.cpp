#include "analysis/annualoverview.h"
#include "analysis/bookingfigures.h"
#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/bookingindex.h"
#include "categories/categorytreedata.h"
#include "store/query.h"

#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_annualoverview {

using namespace Analysis;

namespace {

QString eur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

// The month cells of a row as the grid shows them: empty or the amount.
QStringList cells(const OverviewRow& r) {
    QStringList out;
    for (int m = 0; m < 12; ++m)
        out << (r.shown[size_t(m)] ? r.months[size_t(m)].toCurrency() : QString());
    return out;
}

// A year of three contracts and some noise around them:
//   Strom (Auto, expense): January to March, a refund in March;
//   Versicherung (Auto, expense): June, and a refund larger than the premium in June;
//   Gehalt (Gehalt, income): January and February, one booking with a time of day;
//   Alt (Einkauf, inactive): bookings that the overview leaves out;
//   Leer (Einkauf, expense): bookings only in the year before;
//   single bookings without a contract, which no row counts.
struct YearFixture {
    TestHome home;
    BookingFixture fx{home.file("a.mdb")};
    qint64 electricity = 0, insurance = 0, salary = 0, retired = 0, previousYearOnly = 0;

    YearFixture() {
        electricity = fx.addCostCentre("Stadtwerke", "Strom", 1, 2);
        insurance = fx.addCostCentre("Hansa", "Versicherung", 1, 6);
        salary = fx.addCostCentre("Ulmo", "Gehalt", 3, 2, true);
        retired = fx.addCostCentre("Altfirma", "Alt", 2, 2);
        previousYearOnly = fx.addCostCentre("Leerfirma", "Leer", 2, 2);
        FixtureWrites fixture(fx.book);
        Query(fx.book, "update Kundennummer_TB set inaktiv = -1 where Beschreibung = 'Alt'").exec();
        auto book = [&](qint64 costCentre, int category, const QDate& d, double amount) {
            TestBooking r;
            r.date = d;
            r.amount = amount;
            r.category = category;
            r.interval = 2;
            r.costCentre = int(costCentre);
            r.company = int(fx.addressOf(costCentre));
            fx.add(r);
        };
        book(electricity, 1, QDate(2024, 1, 15), -80);
        book(electricity, 1, QDate(2024, 2, 15), -80);
        book(electricity, 1, QDate(2024, 3, 15), -85.5);
        book(electricity, 1, QDate(2024, 3, 20), 20);
        book(electricity, 1, QDate(2023, 12, 15), -80);
        book(electricity, 1, QDate(2025, 1, 15), -80);
        book(insurance, 1, QDate(2024, 6, 1), -500);
        book(insurance, 1, QDate(2024, 6, 30), 600);
        book(salary, 3, QDate(2024, 1, 31), 3000);
        book(salary, 3, QDate(2024, 2, 29), 3000.123);
        Query q(fx.book,
                "update Zahlungen_TB set Zahlungsdatum = '2024-02-29 18:30:00' where Zahlungsdatum = "
                "'2024-02-29'");
        q.exec();
        book(retired, 2, QDate(2024, 5, 1), -40);
        book(previousYearOnly, 2, QDate(2023, 5, 1), -40);
        fx.add(QDate(2024, 4, 2), -12.5, false, false, 2);
        fx.add(QDate(2024, 4, 3), 99, false, false, 3);
    }
};

} // namespace

class TestAnnualOverview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // Every month cell and year total of the grid against the bookings above, from the
    // book and from the copy in memory alike.
    void gridAgreesWithTheBookings_data() {
        QTest::addColumn<bool>("fromIndex");
        QTest::newRow("book") << false;
        QTest::newRow("index") << true;
    }
    void gridAgreesWithTheBookings() {
        QFETCH(bool, fromIndex);
        YearFixture y;
        Bookings::BookingIndex index;
        index.load(y.fx.book);
        QVERIFY(index.isReady());
        const AnnualOverview o =
            BookingFigures(y.fx.book, fromIndex ? &index : nullptr).annualOverview(allScope(), 2024);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));

        struct Expected {
            OverviewRow::Kind kind;
            QString name;
            QStringList months; // Januar … Dezember
            QString total;
            int group;
        };
        const QString none;
        auto months = [&](std::initializer_list<std::pair<int, const char*>> filled) {
            QStringList m;
            for (int i = 0; i < 12; ++i)
                m << none;
            for (const auto& [month, text] : filled)
                m[month - 1] = eur(text);
            return m;
        };
        using K = OverviewRow::Kind;
        const QVector<Expected> expected = {
            {K::CostCentre, "Strom", months({{1, "-80,00"}, {2, "-80,00"}, {3, "-65,50"}}), eur("-225,50"),
             3},
            {K::CostCentre, "Versicherung", months({{6, "100,00"}}), eur("100,00"), 3},
            {K::CostCentre, "Gehalt", months({{1, "3.000,00"}, {2, "3.000,12"}}), eur("6.000,12"), 2},
            {K::Blank, QString(), months({}), QString(), 0},
            // The refund of June is an income of that month.
            {K::Income, "jährl./monatl. Einnahmen ges.",
             months({{1, "3.000,00"}, {2, "3.000,12"}, {6, "100,00"}}), eur("6.100,12"), 0},
            {K::Expense, "jährl./monatl. Ausgaben ges.",
             months({{1, "-80,00"}, {2, "-80,00"}, {3, "-65,50"}}), eur("-225,50"), 0},
            {K::Difference, "Differenz Einnahmen/Ausgaben",
             months({{1, "2.920,00"}, {2, "2.920,12"}, {3, "-65,50"}, {6, "100,00"}}), eur("5.874,62"), 0},
        };
        QCOMPARE(o.rows.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const OverviewRow& r = o.rows.at(i);
            const Expected& e = expected.at(i);
            QCOMPARE(r.kind, e.kind);
            QCOMPARE(r.name, e.name);
            QCOMPARE(cells(r), e.months);
            QCOMPARE(r.totalShown ? r.total.toCurrency() : QString(), e.total);
            QCOMPARE(r.colourGroup, e.group);
        }
        QCOMPARE(o.costCentreRows, 3);
        QCOMPARE(o.statusText, QString("Jahresübersicht / 3 aktive Kostenstellen 2024"));
        QCOMPARE(o.chartTitle, QString("Einnahmenschnitt (monatlich) ") + eur("508,34") +
                                   "   /   Ausgabenschnitt (monatlich) " + eur("-18,79") +
                                   "   /   Guthabenschnitt (monatlich) = " + eur("489,55"));
        QCOMPARE(o.incomeBars.size(), 3);
        QCOMPARE(o.expenseBars.size(), 3);
        QCOMPARE(o.differenceLine.size(), 2); // January and February have both
        QCOMPARE(o.differenceLine.at(1).value.toCurrency(), eur("2.920,12"));
    }

    // One main category of expense contracts alone: no income or difference row, the
    // expense row last, the title the expense line alone, and its bars are drawn.
    void expensesAloneDrawTheirBars() {
        YearFixture y;
        const AnnualOverview o = BookingFigures(y.fx.book, nullptr).annualOverview("Auto", 2024);
        QCOMPARE(o.rows.size(), 4); // Strom, Versicherung, blank, expenses
        QCOMPARE(o.rows.last().kind, OverviewRow::Kind::Expense);
        QVERIFY(!o.hasIncome);
        QCOMPARE(o.chartTitle, QString("Ausgabenschnitt (monatlich) ") + eur("-18,79"));
        QCOMPARE(o.expenseBars.size(), 3);
        QCOMPARE(o.expenseBars.first().month, 1);
        QCOMPARE(o.expenseBars.first().value.toCurrency(), eur("-80,00"));
        // June's refund is an income bar of its own, and no month has both.
        QCOMPARE(o.incomeBars.size(), 1);
        QCOMPARE(o.incomeBars.first().month, 6);
        QVERIFY(o.differenceLine.isEmpty());
        QCOMPARE(o.statusText, QString("Jahresübersicht / 2 aktive Kostenstellen 2024"));
    }

    // Inactive cost centres are in no row, no total and no tree node of the tab; a main
    // category whose only contract is inactive is not offered.
    void inactiveCostCentresAreLeftOut() {
        YearFixture y;
        const AnnualOverview shopping = BookingFigures(y.fx.book, nullptr).annualOverview("Einkauf", 2024);
        QCOMPARE(shopping.costCentreRows, 0);
        QVERIFY(shopping.hasExpense); // "Leer" is active, without bookings this year
        for (const OverviewRow& r : BookingFigures(y.fx.book, nullptr).annualOverview(allScope(), 2024).rows)
            QVERIFY(r.name != "Alt");
        const QVector<OverviewCostCentre> all = overviewCostCentres(y.fx.book, allScope());
        QCOMPARE(all.size(), 4);

        FixtureWrites fixture(y.fx.book);
        Query(y.fx.book, "update Kundennummer_TB set inaktiv = -1 where Beschreibung = 'Leer'").exec();
        CategoryTreeOptions o;
        o.mode = CategoryTreeOptions::Mode::Annual;
        QStringList nodes;
        for (const CategoryNode& n : buildCategoryTree(y.fx.book, o).root.children)
            nodes << n.text;
        QCOMPARE(nodes, QStringList({"Auto", "Gehalt"}));
    }

    // The totals beside the grid are the grid's own figures for "alle" per main category:
    // the inactive contract of Einkauf counts in neither, so Einkauf has no total, and the
    // colours of the categories shown alternate.
    void sideTotalsAreTheGridsSums_data() {
        QTest::addColumn<bool>("fromIndex");
        QTest::newRow("book") << false;
        QTest::newRow("index") << true;
    }
    void sideTotalsAreTheGridsSums() {
        QFETCH(bool, fromIndex);
        YearFixture y;
        Bookings::BookingIndex index;
        index.load(y.fx.book);
        const Bookings::BookingIndex* source = fromIndex ? &index : nullptr;
        const auto totals = BookingFigures(y.fx.book, source).fixedCostTotals(2024);
        QVERIFY2(totals.ok(), qPrintable(totals.error));
        QStringList rows;
        for (const Bookings::FixedCostRow& r : totals.value) {
            rows << r.name + " " + r.total.toCurrency() + " " + r.colourGroup;
            Money grid;
            for (const OverviewRow& g : BookingFigures(y.fx.book, source).annualOverview(r.name, 2024).rows)
                if (g.kind == OverviewRow::Kind::CostCentre)
                    grid += g.total;
            QCOMPARE(r.total, grid);
        }
        QCOMPARE(rows, QStringList({"Auto " + eur("-125,50") + " 3", "Gehalt " + eur("6.000,12") + " 2"}));
    }

    // At most 19 categories are listed; a book that cannot be read gives no figures.
    void sideTotalsStopAfterNineteen() {
        TestHome home;
        BookingFixture fx(home.file("g19.mdb"));
        for (int i = 0; i < 22; ++i) {
            FixtureWrites fixture(fx.book);
            Query q(fx.book, "insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) "
                             "values (:n, -1, -1, 0)");
            q.bind("n", QString("K%1").arg(i, 2, 10, QChar('0')));
            q.exec();
            const int category = int(q.lastInsertId());
            TestBooking r;
            r.date = QDate(2024, 5, 1);
            r.amount = -10;
            r.category = category;
            r.interval = 2;
            r.costCentre = int(fx.addCostCentre(QString("F%1").arg(i), "V", category, 2));
            r.company = int(fx.addressOf(r.costCentre));
            fx.add(r);
        }
        const auto rows = BookingFigures(fx.book, nullptr).fixedCostTotals(2024).value;
        QCOMPARE(rows.size(), 19);
        QCOMPARE(rows.first().name, QString("K00"));
        QCOMPARE(rows.last().name, QString("K18"));

        FixtureWrites fixture(fx.book);
        fixtureExec(fx.book, "drop view Abfrage2");
        fixtureExec(fx.book, "drop table Zahlungen_TB");
        QVERIFY(!BookingFigures(fx.book, nullptr).fixedCostTotals(2024).ok());
    }

    void longNamesAreCutAndGroupsAlternate() {
        QCOMPARE(overviewName(QString(36, 'x')), QString(36, 'x'));
        QCOMPARE(overviewName(QString(37, 'x')), QString(34, 'x') + "...");

        // Groups alternate when the main category changes between listed rows; a row
        // that is dropped does not count as a change.
        QVector<OverviewCostCentre> centres = {{10, "A", 1, false},
                                               {11, "B", 1, true},
                                               {12, "C", 2, false},
                                               {13, "D", 3, false},
                                               {14, "E", 4, true}};
        QHash<qint64, MonthSums> sums;
        for (qint64 nr : {10, 11, 12, 14})
            sums[nr][0] = Money::fromCents(nr == 11 || nr == 14 ? 100 : -100);
        QVector<std::pair<int, int>> progress;
        const AnnualOverview o = assembleOverview(centres, sums, allScope(), 2024, [&](int v, int m) {
            progress.append({v, m});
        });
        QVector<int> groups;
        for (int i = 0; i < o.costCentreRows; ++i)
            groups << o.rows.at(i).colourGroup;
        QCOMPARE(groups, QVector<int>({3, 1, 4, 1}));
        // Five cost centres are counted, and the bar is hidden at the end.
        QCOMPARE(progress.first(), std::make_pair(0, 5));
        QCOMPARE(progress.at(progress.size() - 2), std::make_pair(5, 5));
        QCOMPARE(progress.last(), std::make_pair(0, 0));
        progress.clear();
        assembleOverview(centres.mid(0, 4), sums, allScope(), 2024, [&](int v, int m) {
            progress.append({v, m});
        });
        QVERIFY(progress.isEmpty());
    }

    // A book that cannot be read shows no figures and says why.
    void unreadableBookGivesNoFigures() {
        YearFixture y;
        FixtureWrites fixture(y.fx.book);
        fixtureExec(y.fx.book, "drop table Zahlungen_TB");
        const AnnualOverview o = BookingFigures(y.fx.book, nullptr).annualOverview(allScope(), 2024);
        QVERIFY(!o.error.isEmpty());
        QVERIFY(o.rows.isEmpty());
        QVERIFY(o.statusText.startsWith("Jahresübersicht nicht lesbar: "));
    }

    void yearlySums_data() {
        QTest::addColumn<bool>("fromIndex");
        QTest::newRow("book") << false;
        QTest::newRow("index") << true;
    }
    // Past years, the completed months of this year with average and projection, this
    // month, and the total over the range with and without this year.
    void yearlySums() {
        QFETCH(bool, fromIndex);
        TestHome home;
        BookingFixture fx(home.file("y.mdb"));
        auto add = [&](const QDate& d, double amount, int category, int sub) {
            TestBooking r;
            r.date = d;
            r.amount = amount;
            r.category = category;
            r.subcategory = sub;
            fx.add(r);
        };
        add(QDate(2020, 6, 1), -120, 1, 2); // Tanken
        add(QDate(2022, 3, 1), -240, 1, 2);
        add(QDate(2022, 7, 1), -60, 1, 3); // Wartung
        add(QDate(2023, 12, 31), -24, 1, 2);
        add(QDate(2024, 1, 10), -30, 1, 2);
        add(QDate(2024, 2, 10), -15, 1, 2);
        add(QDate(2024, 3, 5), -50, 1, 2); // this month
        add(QDate(2024, 3, 25), -5, 1, 2); // this month, still ahead
        add(QDate(2022, 3, 1), 999, 2, 7); // another category
        Bookings::BookingIndex index;
        index.load(fx.book);
        const Bookings::BookingIndex* source = fromIndex ? &index : nullptr;
        const QDate today(2024, 3, 20);

        YearlySums s = BookingFigures(fx.book, source).yearlySums("Auto", "Tanken", 2021, false, today);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.title, QString("Jahres gesamt Summen / Auto / Tanken"));
        QCOMPARE(s.pastYears.size(), 3);
        QCOMPARE(s.pastYears.at(0).year, 2021);
        QVERIFY(s.pastYears.at(0).sum.isZero());
        QCOMPARE(s.pastYears.at(1).sum.toCurrency(), eur("-240,00"));
        QCOMPARE(s.pastYears.at(1).average.toCurrency(), eur("-20,00"));
        QCOMPARE(s.pastYears.at(2).sum.toCurrency(), eur("-24,00"));
        QVERIFY(s.currentShown);
        QCOMPARE(s.completedMonths, 2);
        QCOMPARE(s.currentSum.toCurrency(), eur("-45,00"));
        QCOMPARE(s.currentAverage.toCurrency(), eur("-22,50"));
        QCOMPARE(s.projection.toCurrency(), eur("-270,00"));
        QCOMPARE(s.monthSum.toCurrency(), eur("-55,00"));
        QCOMPARE(s.rangeTotal.toCurrency(), eur("-364,00")); // up to the end of March
        QCOMPARE(s.rangeLabel, QString("(Ges.-Summe: 01.01.2021 - 31.03.2024)"));
        QCOMPARE(s.periodLabel, QString("Zeitraum: 4 Jahre"));
        QCOMPARE(s.currentYearHint, QString("(Summen vergangener 2 Monate)"));
        QCOMPARE(s.monthLabel, QString("Summe vom Monat März 2024"));
        QCOMPARE(s.chartMonthLabel, QString("(2 Monate, 2024)"));
        QVERIFY(!s.previousPositive);
        QVERIFY(s.expense);

        s = BookingFigures(fx.book, source).yearlySums("Auto", QString(), 2021, true, today);
        QCOMPARE(s.pastYears.at(1).sum.toCurrency(), eur("-300,00")); // Wartung too
        QCOMPARE(s.rangeTotal.toCurrency(), eur("-324,00"));
        QCOMPARE(s.rangeLabel, QString("(Ges.-Summe: 01.01.2021 - 31.12.2023)"));
        QCOMPARE(s.periodLabel, QString("Zeitraum: 3 Jahre"));

        // In January this year has no figures yet.
        s = BookingFigures(fx.book, source).yearlySums("Auto", "Tanken", 2021, false, QDate(2024, 1, 20));
        QVERIFY(!s.currentShown);
        QCOMPARE(s.currentYearHint, QString("Summe und Ø erst ab Feb. 2024"));
        QCOMPARE(s.chartMonthLabel, QString("Monate"));
        QCOMPARE(s.monthSum.toCurrency(), eur("-30,00"));

        // The root asks for a category.
        s = BookingFigures(fx.book, source).yearlySums(QString(), QString(), 2021, false, today);
        QVERIFY(!s.categoryChosen);
        QCOMPARE(s.title, QString("Jahres gesamt Summen / Bitte eine Kategorie Wähen"));
        QCOMPARE(s.rangeLabel, QString("(von - bis)"));
        QCOMPARE(s.periodLabel, QString("Zeitraum:"));
    }

    void firstYearStaysWithinTenYears_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("too early") << 2010 << 2014;
        QTest::newRow("earliest") << 2014 << 2014;
        QTest::newRow("inside") << 2020 << 2020;
        QTest::newRow("last year") << 2023 << 2023;
        QTest::newRow("this year") << 2024 << 2023;
    }
    void firstYearStaysWithinTenYears() {
        QFETCH(int, asked);
        QFETCH(int, kept);
        QCOMPARE(clampFirstYear(asked, QDate(2024, 5, 1)), kept);
    }
};

} // namespace test_annualoverview

QTEST_GUILESS_MAIN(test_annualoverview::TestAnnualOverview)
#include "test_annualoverview.moc"
