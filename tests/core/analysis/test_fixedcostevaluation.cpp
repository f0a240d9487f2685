/*
 * Checks the yearly fixed-cost and one-off evaluation that BookingFigures builds. It compares
 * months, total, caption, labels, colour, highest and lowest month and the detail bars against
 * sums worked out by hand from a small book. EvalFixture writes that book: contract bookings
 * carrying interval 2 and a cost centre, and one-off bookings that leave both at their defaults.
 * Each test builds a fresh fixture and hands BookingFigures either a loaded Bookings::BookingIndex
 * or nullptr, so the same figures are checked from the book and from the copy in memory. Amounts
 * are compared as the German currency texts Money prints.
 */
#include "analysis/bookingfigures.h"
#include "analysis/fixedcostevaluation.h"
#include "bookingfixture.h"
#include "bookings/bookingindex.h"
#include "store/query.h"

#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_fixedcostevaluation {

using namespace Analysis;

namespace {

// Builds the text Money::toCurrency is expected to print: the German amount, a no-break space
// (U+00A0) and the euro sign (U+20AC). A plain space would not compare equal.
QString fixedCostEur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

// Turns the monthly sums into currency texts, so a whole year compares in one QCOMPARE and a
// failure shows which month differs.
QStringList monthTexts(const FixedCostEvaluation& e) {
    QStringList out;
    for (const Money& m : e.months)
        out << m.toCurrency();
    return out;
}

// Months 1 to 12 as currency texts; the given ones filled, the rest 0,00 €.
QStringList monthsWith(std::initializer_list<std::pair<int, const char*>> filled) {
    QStringList out;
    for (int i = 0; i < 12; ++i)
        out << fixedCostEur("0,00");
    for (const auto& [month, text] : filled)
        out[month - 1] = fixedCostEur(text);
    return out;
}

// Fixed bookings of an expense and an income contract, and one-off bookings of two
// categories in both directions.
struct EvalFixture {
    // Declared before fx, because fx's initializer calls home.file and members are built in
    // declaration order.
    TestHome home;
    BookingFixture fx{home.file("e.mdb")};

    EvalFixture() {
        // The returned number is the cost centre's KundenNr, as the update below uses it and the
        // contract bookings store it in costCentre.
        const qint64 electricity = fx.addCostCentre("Stadtwerke", "Strom", 2, 2); // Einkauf
        const qint64 car = fx.addCostCentre("Hansa", "KFZ-Versicherung", 1, 6);   // Auto
        const qint64 salary = fx.addCostCentre("Ulmo", "Gehalt", 3, 2, true);     // Gehalt
        FixtureWrites fixture(fx.book);
        // Sets the car cost centre's unterkat_id to 5, the sub-category its bookings below carry,
        // which the Auto / Versicherung rows expect.
        Query(fx.book, "update Kundennummer_TB set unterkat_id = 5 where KundenNr = " + QString::number(car))
            .exec();
        // A contract booking: interval 2 and a cost centre. The sums expected in monthlySums show
        // these rows only in the fixed mode.
        auto fixed = [&](qint64 costCentre, int category, int sub, const QDate& d, double amount) {
            TestBooking r;
            r.date = d;
            r.amount = amount;
            r.category = category;
            r.subcategory = sub;
            r.interval = 2;
            r.costCentre = int(costCentre);
            fx.add(r);
        };
        auto single = [&](int category, int sub, const QDate& d, double amount) {
            TestBooking r;
            r.date = d;
            r.amount = amount;
            r.category = category;
            r.subcategory = sub;
            fx.add(r);
        };
        fixed(electricity, 2, 1, QDate(2024, 1, 5), -80);
        fixed(electricity, 2, 1, QDate(2024, 2, 5), -90);
        // The +15 turns up in February's fixed income (3.100 + 15 = 3.115), not as 15 less in
        // February's fixed expenses, which stay at 90.
        fixed(electricity, 2, 1, QDate(2024, 2, 20), 15); // a refund, still a booking of the contract
        fixed(car, 1, 5, QDate(2024, 3, 1), -500);
        // Booked in 2023, so a 2024 evaluation must leave it out. Only the 2024 car booking makes
        // March 500.
        fixed(car, 1, 5, QDate(2023, 3, 1), -480);
        fixed(salary, 3, 9, QDate(2024, 1, 31), 3000);
        fixed(salary, 3, 9, QDate(2024, 2, 29), 3100);
        single(1, 2, QDate(2024, 1, 10), -60);   // Auto / Tanken
        // With all categories chosen, one-off expenses alone count: 60 + 30,50 = 90,50 in January.
        // With Auto chosen, the two net: -60 + 100 = 40.
        single(1, 2, QDate(2024, 1, 11), 100);   // Auto / Tanken, money back
        single(1, 3, QDate(2024, 4, 1), -250);   // Auto / Wartung
        single(2, 8, QDate(2024, 1, 12), -30.5); // Einkauf / Essen
        // Income, so it is absent from the one-off expenses of all categories, yet Gehalt still
        // gets a 400 detail bar.
        single(3, 9, QDate(2024, 5, 1), 400);    // Gehalt, a bonus
    }
};

} // namespace

class TestFixedCostEvaluation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Month by month for each kind, direction and scope, from the book and from the copy
    // in memory.
    void monthlySums_data() {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("caption");
        // Every row is added twice, tagged (book) and (index). monthlySums picks its source from
        // the tag, so both sources must give the same figures.
        for (bool index : {false, true}) {
            const QByteArray from = index ? " (index)" : " (book)";
            // 80 in January, 90 in February and 500 in March, with the 2023 car booking outside
            // the year: 80 + 90 + 500 = 670.
            QTest::newRow("fixed expenses, all" + from)
                << true << false << QString() << QString()
                << monthsWith({{1, "80,00"}, {2, "90,00"}, {3, "500,00"}}) << fixedCostEur("670,00")
                << "monatliche Ausgaben / Festkosten 2024 / alle";
            // January's 3.000 salary; February's 3.100 salary plus the 15 electricity refund.
            QTest::newRow("fixed income, all" + from)
                << true << true << QString() << QString() << monthsWith({{1, "3.000,00"}, {2, "3.115,00"}})
                << fixedCostEur("6.115,00") << "monatliche Einnahmen / Feste Einnahmen 2024 / alle";
            // Auto is main category 1, which only the car contract uses, so electricity drops out.
            QTest::newRow("fixed expenses, main" + from)
                << true << false << "Auto" << QString() << monthsWith({{3, "500,00"}})
                << fixedCostEur("500,00") << "monatliche Ausgaben / Festkosten 2024 / Auto";
            QTest::newRow("fixed expenses, sub" + from)
                << true << false << "Auto"
                << "Versicherung" << monthsWith({{3, "500,00"}}) << fixedCostEur("500,00")
                << "monatliche Ausgaben / Festkosten 2024 / Auto / Versicherung";
            // One-off bookings of every category: the expenses alone.
            QTest::newRow("one-off, all" + from)
                << false << false << QString() << QString() << monthsWith({{1, "90,50"}, {4, "250,00"}})
                << fixedCostEur("340,50") << "monatliche Ausgaben / Singel Buchungen 2024 / alle";
            // One category nets both directions and shows the result without sign.
            QTest::newRow("one-off, main" + from)
                << false << false << "Auto" << QString() << monthsWith({{1, "40,00"}, {4, "250,00"}})
                << fixedCostEur("290,00")
                << "monatlicher Saldo Einnahmen/Ausgaben / Singel Buchungen 2024 / Auto";
            // Only Tanken's two January bookings remain (-60 + 100 = 40). Wartung's April 250
            // belongs to another sub-category.
            QTest::newRow("one-off, sub" + from)
                << false << false << "Auto"
                << "Tanken" << monthsWith({{1, "40,00"}}) << fixedCostEur("40,00")
                << "monatlicher Saldo Einnahmen/Ausgaben / Singel Buchungen 2024 / Auto / Tanken";
        }
    }
    void monthlySums() {
        QFETCH(bool, fixed);
        QFETCH(bool, income);
        QFETCH(QString, main);
        QFETCH(QString, sub);
        QFETCH(QStringList, months);
        QFETCH(QString, total);
        QFETCH(QString, caption);
        EvalFixture f;
        // The index is loaded for every row but handed over only for the (index) rows.
        Bookings::BookingIndex index;
        index.load(f.fx.book);
        const bool fromIndex = QString(QTest::currentDataTag()).contains("index");
        const FixedCostEvaluation e = BookingFigures(f.fx.book, fromIndex ? &index : nullptr)
                                          .fixedCostEvaluation({fixed, income}, {main, sub}, 2024);
        QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
        QCOMPARE(monthTexts(e), months);
        QCOMPARE(e.total.toCurrency(), total);
        QCOMPARE(e.caption, caption);
        // Detail bars exist for all categories and for a main category, never below a
        // sub-category.
        QCOMPARE(e.detailsAvailable, sub.isEmpty());
    }

    void labelsAndColoursFollowTheMode() {
        EvalFixture f;
        const FixedCostEvaluation income =
            BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({true, true}, {}, 2024);
        QCOMPARE(income.averageLabel, QString("Einnahmen, Ø pro Monat:"));
        QCOMPARE(income.highestLabel, QString("Max. monatliche feste Einnahmen:"));
        QCOMPARE(income.lowestLabel, QString("Min. monatliche feste Einnahmen:"));
        QCOMPARE(income.valueColour, FixedCostEvaluation::Colour::Income);
        // 6.115 / 12 = 509,583…, shown as 509,58. The average runs over all twelve months, the
        // empty ones included.
        QCOMPARE(income.average.toCurrency(), fixedCostEur("509,58"));
        // February's 3.115 is above January's 3.000.
        QCOMPARE(income.highestMonth, 2);
        QCOMPARE(income.lowestMonth, 3); // the first month at 0
        const FixedCostEvaluation expense =
            BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({true, false}, {}, 2024);
        QCOMPARE(expense.averageLabel, QString("Ausgaben, Ø pro Monat:"));
        QCOMPARE(expense.highestLabel, QString("Max. monatliche Festkosten:"));
        QCOMPARE(expense.lowestLabel, QString("Min. monatliche Festkosten:"));
        QCOMPARE(expense.valueColour, FixedCostEvaluation::Colour::Expense);
        const FixedCostEvaluation single =
            BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({false, false}, {}, 2024);
        QCOMPARE(single.averageLabel, QString("Singel Buchungen, Ø pro Monat:"));
        QCOMPARE(single.highestLabel, QString("Max. monatliche Singel Buchungen:"));
        QCOMPARE(single.lowestLabel, QString("Min. monatliche Singel Buchungen:"));
        QCOMPARE(single.valueColour, FixedCostEvaluation::Colour::None);
        QCOMPARE(openingCaption(2024), QString("monatliche Festkosten 2024"));
    }

    // Highest and lowest start from January: with every month negative the highest is
    // the one nearest to zero, not none.
    void highestAndLowestWithEveryMonthNegative() {
        TestHome home;
        BookingFixture fx(home.file("n.mdb"));
        const qint64 salary = fx.addCostCentre("Ulmo", "Gehalt", 3, 2, true);
        // Two ties: -10,50 in October and December, -90 in May and June. The expected months show
        // the earlier month wins each tie.
        const double amounts[12] = {-50, -20, -70, -20, -90, -90, -30, -40, -60, -10.5, -80, -10.5};
        for (int m = 1; m <= 12; ++m) {
            TestBooking r;
            r.date = QDate(2024, m, 3);
            r.amount = amounts[m - 1];
            r.category = 3;
            r.interval = 2;
            r.costCentre = int(salary);
            const qint64 nr = fx.add(r);
            // Money given back on an income contract is still a booking of it.
            FixtureWrites fixture(fx.book);
            // -1 is how the .mdb's Yes/No column holds true. It marks each negative booking as
            // income, so it enters the income evaluation.
            Query q(fx.book, "update Zahlungen_TB set Einnahme = -1 where Nr = :n");
            q.bind("n", nr);
            q.exec();
        }
        const FixedCostEvaluation e =
            BookingFigures(fx.book, nullptr).fixedCostEvaluation({true, true}, {}, 2024);
        QCOMPARE(e.highestMonth, 10); // the first of the two -10,50
        QCOMPARE(e.highest.toCurrency(), fixedCostEur("-10,50"));
        QCOMPARE(e.lowestMonth, 5);
        QCOMPARE(e.lowest.toCurrency(), fixedCostEur("-90,00"));
    }

    void yearWithoutBookings() {
        EvalFixture f;
        const FixedCostEvaluation e =
            BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({true, false}, {}, 2019);
        QCOMPARE(monthTexts(e), monthsWith({}));
        QVERIFY(e.total.isZero());
        QVERIFY(e.average.isZero());
        // With every month at zero no month beats January, so highest and lowest both stay at
        // month 1.
        QCOMPARE(e.highestMonth, 1);
        QCOMPARE(e.lowestMonth, 1);
        QVERIFY(e.details.isEmpty());
    }

    // One bar per main category (or sub-category) with a value above 0, in number order,
    // then sorted either way.
    void detailBars() {
        EvalFixture f;
        FixtureWrites fixture(f.fx.book);
        // Gives main category 2 a 24-character name, so its bar shows the shortened form.
        Query(f.fx.book,
              "update Hauptkat set Hauptkategorie = 'Einkauf und Lebensmittel' where KategorieNr = 2")
            .exec();
        auto bars = [](const FixedCostEvaluation& e) {
            QStringList out;
            for (const DetailBar& b : e.details)
                out << b.name + "=" + b.value.toText();
            return out;
        };
        FixedCostEvaluation e =
            BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({true, false}, {}, 2024);
        // Auto 500 (category 1) comes before Einkauf 80 + 90 = 170 (category 2), in category
        // number order; the +15 refund is not subtracted.
        QCOMPARE(bars(e), QStringList({"Auto=500,00", "Einkauf und ...=170,00"}));
        // true sorts ascending by value, false descending.
        sortDetails(e.details, true);
        QCOMPARE(bars(e), QStringList({"Einkauf und ...=170,00", "Auto=500,00"}));
        sortDetails(e.details, false);
        QCOMPARE(bars(e), QStringList({"Auto=500,00", "Einkauf und ...=170,00"}));

        // One-off: every category's net without sign, Gehalt's bonus included.
        e = BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({false, false}, {}, 2024);
        // Auto: -60 + 100 - 250 = -210, shown as 210; Einkauf 30,50; Gehalt's 400 bonus gets a bar
        // although it is income.
        QCOMPARE(bars(e), QStringList({"Auto=210,00", "Einkauf und ...=30,50", "Gehalt=400,00"}));
        Bookings::BookingIndex index;
        index.load(f.fx.book);
        QCOMPARE(bars(BookingFigures(f.fx.book, &index).fixedCostEvaluation({false, false}, {}, 2024)),
                 bars(e));

        // A main category: its sub-categories; a sub-category: none.
        e = BookingFigures(f.fx.book, &index).fixedCostEvaluation({false, false}, {"Auto", QString()}, 2024);
        // Both sub-categories of Auto show their nets: Tanken -60 + 100 = 40, Wartung 250.
        QCOMPARE(bars(e), QStringList({"Tanken=40,00", "Wartung=250,00"}));
        e = BookingFigures(f.fx.book, nullptr).fixedCostEvaluation({true, false}, {"Auto", QString()}, 2024);
        QCOMPARE(bars(e), QStringList({"Versicherung=500,00"}));
        e = BookingFigures(f.fx.book, nullptr)
                .fixedCostEvaluation({true, false}, {"Auto", "Versicherung"}, 2024);
        QVERIFY(e.details.isEmpty());
        QVERIFY(!e.detailsAvailable);
        // 14 characters stay whole; 15 are cut to the first 12 plus "...", which is how "Einkauf
        // und Lebensmittel" became "Einkauf und ...".
        QCOMPARE(detailName("12345678901234"), QString("12345678901234"));
        QCOMPARE(detailName("123456789012345"), QString("123456789012..."));
    }
};

} // namespace test_fixedcostevaluation

QTEST_GUILESS_MAIN(test_fixedcostevaluation::TestFixedCostEvaluation)
#include "test_fixedcostevaluation.moc"
