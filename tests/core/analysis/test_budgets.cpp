/*
 * Checks budgets against the booking data: setting a budget with its checks and journal entries,
 * versions that start in a given month, the monthly plan-and-actual report, the traffic-light
 * state with its percentage, and the overrun notices. Each test builds a book, either through
 * BookingFixture or openNewBook, and sets budgets with set(). It reads the actual figures through
 * BookingFigures, using either the booking index or a null index, and passes them with the budgets
 * and category names to makeReport. init() fixes the clock at 15 October 2026 before every test,
 * and cleanup() resets it afterwards.
 */
#include "analysis/bookingfigures.h"
#include "analysis/budgetevaluation.h"
#include "analysis/budgets.h"
#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/bookingindex.h"
#include "store/journal.h"
#include "store/query.h"

#include <QtTest>
#include <map>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_budgets {

using namespace Budgets;

namespace {

// Standard categories: 1 Auto (5 Versicherung), 2 Einkauf (7 Drogerie, 8 Essen / Trinken),
// 3 Gehalt (9 Ulmo, 10 Nuvia).
const Key kShopping{2, 0, false};
// Sub-category 0 stands for the whole main category, as scanned() shows, so bookings of kChemist
// (Einkauf / Drogerie) also count towards kShopping.
const Key kChemist{2, 7, false};
const Key kInsurance{1, 5, false};
// The third field marks an income key; scanned() matches it against the Einnahme column.
const Key kSalary{3, 0, true};

// Gives one amount text to every month from the start month on; set() parses the text in the
// German format, as in "1.234,50".
Input everyMonth(const Key& key, int year, int month, const QString& amount) {
    Input in;
    in.key = key;
    in.fromYear = year;
    in.fromMonth = month;
    in.amount = amount;
    return in;
}

// amounts[0] is January: the refusal for amounts[2] names "März". A month left with empty text
// still counts as planned at zero, as the insurance plan {"", "", "600"} shows below. Texts beyond
// the twelfth are dropped.
Input perMonth(const Key& key, int year, int month, const QStringList& amounts) {
    Input in = everyMonth(key, year, month, QString());
    in.everyMonth = false;
    for (int m = 0; m < 12 && m < amounts.size(); ++m)
        in.amounts[size_t(m)] = amounts.at(m);
    return in;
}

// QVERIFY2 returns only from this helper, so the calling test goes on after recording the failure
// and the refusal text.
void setBudget(Book& book, const Input& in) {
    const Outcome out = set(book, in);
    QVERIFY2(out.ok, qPrintable(out.refusal));
}

// Appends a no-break space and the euro sign, the form the overrun notice uses for the plan, e.g.
// "400,00 €".
QString budgetEur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

// What a plain reading of every booking gives for one key and month, in ten-thousandths
// of the amount spent (expense) or received (income).
qint64 scanned(Book& book, const Key& key, int year, int month) {
    // Reads every booking unfiltered and does the filtering in C++, so the expected figure depends
    // on neither the booking index nor the queries of BookingFigures.
    Query q(
        book,
        "select Zahlungsdatum, Zahlungsbetrag, Einnahme, Ohnewertung, Kat_id, Unterkat_id from Zahlungen_TB");
    q.open();
    qint64 sum = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QDate d = q.date("Zahlungsdatum");
        // Bookings "Ohne Wertung" never count towards a budget, whatever their month.
        if (d.year() != year || d.month() != month || q.boolean("Ohnewertung"))
            continue;
        // A key with sub 0 accepts any sub-category of its main category.
        if (q.integer("Kat_id") != key.main || (key.sub != 0 && q.integer("Unterkat_id") != key.sub))
            continue;
        // A booking counts only when its Einnahme flag equals key.income.
        if (q.boolean("Einnahme") != key.income)
            continue;
        const qint64 raw = q.money("Zahlungsbetrag").raw();
        // Expenses are stored negative, so flipping the sign gives the amount spent as a positive
        // figure: -100,00 € is raw -1,000,000 and adds 1,000,000.
        sum += key.income ? raw : -raw;
    }
    return sum;
}

} // namespace

class TestBudgets : public QObject {
    Q_OBJECT

private slots:
    // With today at 15 October 2026, a booking dated in November 2026 lies ahead of today, which
    // rulesOfWhatCounts relies on.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 10, 15), QTime(12, 0))); }
    void cleanup() { Clock::reset(); }

    // A generated book of two years against a plain scan of its bookings: every month and
    // the year to date of a main category's monthly budget, a sub-category's budget per
    // month that changes in June, a yearly bill in March and an income budget; the sums
    // leave out a sub-category whose main category has a budget of its own.
    void planAgainstActualMatchesAPlainScan() {
        TestHome home;
        BookingFixture fx(home.file("a.mdb"));
        // A fixed seed for this linear congruential step makes every run generate the same 800
        // bookings.
        quint32 seed = 12345;
        auto next = [&seed](quint32 n) {
            seed = seed * 1103515245u + 12345u;
            // Drops the eight low bits, which vary least in such a generator, before taking the
            // remainder.
            return (seed >> 8) % n;
        };
        // {2, 7} appears twice, so Drogerie gets about a third of the bookings.
        const int cats[][2] = {{2, 7}, {2, 8}, {1, 5}, {1, 2}, {3, 9}, {2, 7}};
        for (int i = 0; i < 800; ++i) {
            TestBooking b;
            // 730 days from 1 January 2025 covers 2025 and 2026 to 31 December.
            b.date = QDate(2025, 1, 1).addDays(int(next(730)));
            const int* c = cats[next(6)];
            b.category = c[0];
            b.subcategory = c[1];
            // From 0,01 to 200,00 in whole cents.
            const double amount = double(next(20000)) / 100.0 + 0.01;
            // Category 3 is always positive; about one in fifteen of the others is positive too.
            b.amount = (b.category == 3 || next(15) == 0) ? amount : -amount; // some refunds
            b.excludedFromEvaluation = next(10) == 0;
            b.interval = next(4) == 0 ? 2 : 1; // fixed costs, some booked ahead of today
            fx.add(b);
        }
        setBudget(fx.book, everyMonth(kShopping, 2025, 3, "400"));
        setBudget(fx.book,
                  perMonth(kChemist, 2025, 1,
                           {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "1.120,50"}));
        // Starts a second version of the chemist budget in June 2026, so its months from then on
        // are planned at 80.
        setBudget(fx.book, everyMonth(kChemist, 2026, 6, "80"));
        setBudget(fx.book, perMonth(kInsurance, 2025, 1, {"", "", "600"}));
        setBudget(fx.book, everyMonth(kSalary, 2025, 1, "3.000"));
        const QList<Budget> budgets = all(fx.book);
        // Five rows: the two chemist versions are kept apart.
        QCOMPARE(budgets.size(), 5);

        QVERIFY(fx.session.isIndexReady());
        const Actuals fromIndex =
            Analysis::BookingFigures(fx.book, &fx.session.bookingIndex()).budgetActuals(2025, 2026);
        // The null index makes BookingFigures read the book itself; both results must agree month
        // by month.
        const Actuals fromBook = Analysis::BookingFigures(fx.book, nullptr).budgetActuals(2025, 2026);
        auto plan = [](const Key& k, int year, int month) -> std::optional<qint64> {
            const qint64 euro = 10000;
            if (k == kShopping)
                return year * 12 + month >= 2025 * 12 + 3 ? std::optional<qint64>(400 * euro) : std::nullopt;
            if (k == kChemist)
                return year == 2026 && month >= 6 ? 80 * euro : month == 12 ? 11205000 : month * 10 * euro;
            if (k == kInsurance)
                return month == 3 ? 600 * euro : 0;
            return 3000 * euro;
        };
        for (int year : {2025, 2026}) {
            const Report r =
                makeReport(budgets, fromIndex, year, 12, namesFromIndex(fx.session.bookingIndex()));
            const Report sql = makeReport(budgets, fromBook, year, 12, namesFromBook(fx.book));
            // Five budget rows make four lines, because both chemist versions fall into one line.
            QCOMPARE(int(r.lines.size()), 4);
            QStringList names;
            for (const Line& l : r.lines)
                names << l.name + (l.inTotals ? "" : " (in der Hauptkategorie)");
            QCOMPARE(names, (QStringList{"Auto / Versicherung", "Einkauf",
                                         "Einkauf / Drogerie (in der Hauptkategorie)", "Gehalt"}));
            qint64 expensePlan = 0, expenseActual = 0;
            for (size_t i = 0; i < r.lines.size(); ++i) {
                const Line& l = r.lines[i];
                // Both sources must give the lines in the same order.
                QCOMPARE(sql.lines[i].name, l.name);
                qint64 ytdPlan = 0, ytdActual = 0;
                for (int m = 1; m <= 12; ++m) {
                    const qint64 expected = scanned(fx.book, l.key, year, m);
                    QCOMPARE(l.actual[size_t(m - 1)].raw(), expected);
                    QCOMPARE(sql.lines[i].actual[size_t(m - 1)].raw(), expected);
                    const auto p = plan(l.key, year, m);
                    QCOMPARE(l.planned[size_t(m - 1)], p.has_value());
                    QCOMPARE(l.plan[size_t(m - 1)].raw(), p.value_or(0));
                    // The year to date and the sums count the months with a plan only.
                    if (!p)
                        continue;
                    ytdPlan += *p;
                    ytdActual += expected;
                    // The expense sums take only lines that count in the totals and are not
                    // income.
                    if (l.inTotals && !l.key.income) {
                        expensePlan += *p;
                        expenseActual += expected;
                    }
                }
                QCOMPARE(l.planUpTo(12).raw(), ytdPlan);
                QCOMPARE(l.actualUpTo(12).raw(), ytdActual);
            }
            QCOMPARE(r.expenses.planUpTo(12).raw(), expensePlan);
            QCOMPARE(r.expenses.actualUpTo(12).raw(), expenseActual);
            // Twelve months at 3.000 € give 360,000,000 raw.
            QCOMPARE(r.incomes.planUpTo(12).raw(), 12 * 3000 * 10000LL);
        }
        // The year to date stops at the month shown.
        const Report june =
            makeReport(budgets, fromIndex, 2026, 6, namesFromIndex(fx.session.bookingIndex()));
        // Gehalt sorts last among the names.
        const Line& salary = june.lines.back();
        // Up to June: 6 × 3.000 € = 1.800.000 cents, with the later months left out.
        QCOMPARE(salary.planUpTo(june.month), Money::fromCents(6 * 300000));
    }

    // What counts: the month of the booking's date (a fixed cost booked ahead too), never a
    // booking "Ohne Wertung", a transfer from another book as the category it is booked in.
    void rulesOfWhatCounts() {
        TestHome home;
        BookingFixture fx(home.file("a.mdb"));
        auto add = [&](const QDate& d, double amount, bool excludedFromEvaluation, int interval,
                       const QString& info) {
            TestBooking b;
            b.date = d;
            b.amount = amount;
            b.category = 2;
            b.subcategory = 7;
            b.excludedFromEvaluation = excludedFromEvaluation;
            b.interval = interval;
            b.info = info;
            fx.add(b);
        };
        // October gets 100 + 20 = 120 €. The 50 € booking is "Ohne Wertung", the 30 € booking
        // falls in November, and the 7 € booking falls in September.
        add(QDate(2026, 10, 2), -100, false, 1, "Markt");
        add(QDate(2026, 10, 3), -50, true, 1, "ohne Wertung");
        add(QDate(2026, 11, 1), -30, false, 2, "Vertrag, im Voraus gebucht");
        // The info text names a transfer from another book, yet the booking counts in category 2 /
        // 7 like any other.
        add(QDate(2026, 10, 20), -20, false, 1, "Umbuchung von Haushalt.mdb");
        add(QDate(2026, 9, 30), -7, false, 1, "Vormonat");
        setBudget(fx.book, everyMonth(kShopping, 2026, 1, "400"));
        const Actuals a =
            Analysis::BookingFigures(fx.book, &fx.session.bookingIndex()).budgetActuals(2026, 2026);
        const Report r = makeReport(all(fx.book), a, 2026, 10, namesFromIndex(fx.session.bookingIndex()));
        // actual[9] is October: 100 + 20 = 120 €, i.e. 12000 cents.
        QCOMPARE(r.lines.front().actual[9], Money::fromCents(12000));
        // November holds the 30 € booked ahead of today.
        QCOMPARE(r.lines.front().actual[10], Money::fromCents(3000));
        // 120 € in October plus 7 € in September gives 127 €; the November booking lies past the
        // month shown.
        QCOMPARE(r.lines.front().actualUpTo(10), Money::fromCents(12700));
        // Ten planned months at 400 € = 4.000 €.
        QCOMPARE(r.lines.front().planUpTo(10), Money::fromCents(400000));
        // at() takes a calendar month from 1, unlike the zero-based actual[] array.
        QCOMPARE(Analysis::BookingFigures(fx.book, nullptr).budgetActuals(2026, 2026).at(kShopping, 2026, 10),
                 Money::fromCents(12000));
    }

    // A budget that begins in May: what was spent before is no part of its year to date
    // nor of the sums, while the month itself still shows what was booked in it.
    void theYearToDateCountsPlannedMonthsOnly() {
        TestHome home;
        BookingFixture fx(home.file("a.mdb"));
        for (const auto& [date, amount] :
             {std::pair{QDate(2026, 2, 10), -300.0}, std::pair{QDate(2026, 4, 20), -118.4}}) {
            TestBooking b;
            b.date = date;
            b.amount = amount;
            b.category = 2;
            b.subcategory = 8;
            fx.add(b);
        }
        // The plan starts in May, so January to April have none.
        setBudget(fx.book, everyMonth(kShopping, 2026, 5, "400"));
        setBudget(fx.book, everyMonth(kSalary, 2026, 1, "3.000"));
        const Actuals a =
            Analysis::BookingFigures(fx.book, &fx.session.bookingIndex()).budgetActuals(2026, 2026);
        const Report r = makeReport(all(fx.book), a, 2026, 5, namesFromIndex(fx.session.bookingIndex()));
        const Line& shopping = r.lines.front();
        QCOMPARE(shopping.name, QString("Einkauf"));
        // February still shows the 300 € booked in it.
        QCOMPARE(shopping.actual[1], Money::fromCents(30000));
        QCOMPARE(shopping.planUpTo(5), Money::fromCents(40000));
        // The 118,40 € in April lies before the plan starts, so the year to date through May is
        // zero.
        QCOMPARE(shopping.actualUpTo(5), Money());
        // A plan with nothing spent gives 0 %, not an empty percentage.
        QCOMPARE(percentOf(shopping.planUpTo(5), shopping.actualUpTo(5)), std::optional<double>(0.0));
        // The expense sums leave out a month with no plan, even when it has bookings.
        QCOMPARE(r.expenses.actual[1], Money());
        QCOMPARE(r.expenses.actualUpTo(5), Money());
        QCOMPARE(r.expenses.planUpTo(5), Money::fromCents(40000));
        QVERIFY(!r.expenses.planned[3]);
    }

    void states_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("percent");
        const int green = int(State::Green), yellow = int(State::Yellow), red = int(State::Red);
        // The percentage is cut to one decimal, not rounded: 319,99 of 400 is 79.9975 % and reads
        // "79.9", and 400,01 of 400 reads "100" yet is red.
        QTest::newRow("below 80 %") << "400"
                                    << "319,99" << false << green << "79.9";
        QTest::newRow("80 % exactly") << "400"
                                      << "320" << false << yellow << "80";
        QTest::newRow("100 % exactly") << "400"
                                       << "400" << false << yellow << "100";
        QTest::newRow("a cent over") << "400"
                                     << "400,01" << false << red << "100";
        QTest::newRow("nothing spent") << "400"
                                       << "0" << false << green << "0";
        // With a plan of zero there is no percentage, and any spending is red.
        QTest::newRow("no plan, spent") << "0"
                                        << "5" << false << red << "";
        // For income the colours turn round: falling short is yellow and reaching the plan is
        // green, e.g. 3.200 of 3.000 reads "106.6".
        QTest::newRow("income short") << "3.000"
                                      << "2.999" << true << yellow << "99.9";
        QTest::newRow("income reached") << "3.000"
                                        << "3.200" << true << green << "106.6";
    }
    void states() {
        QFETCH(QString, plan);
        QFETCH(QString, actual);
        QFETCH(bool, income);
        QFETCH(int, state);
        QFETCH(QString, percent);
        // Every text in the table must parse; the dereference assumes it did.
        const Money p = *Money::parse(plan), a = *Money::parse(actual);
        QCOMPARE(int(stateOf(p, a, income)), state);
        const auto pc = percentOf(p, a);
        // A missing percentage compares as the empty string.
        QCOMPARE(pc ? QString::number(*pc) : QString(), percent);
    }

    void refusals_data() {
        QTest::addColumn<qint64>("main");
        QTest::addColumn<qint64>("sub");
        QTest::addColumn<bool>("every");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no category") << qint64(0) << qint64(0) << true << "10"
                                     << "Bitte eine Hauptkategorie wählen.";
        // Sub-category 5 belongs to main category 1 (Auto), not to 2.
        QTest::newRow("sub of another") << qint64(2) << qint64(5) << true << "10"
                                        << "Die Unterkategorie gehört nicht zu dieser Hauptkategorie.";
        // Text holding only spaces is refused as empty.
        QTest::newRow("empty") << qint64(2) << qint64(0) << true << "  "
                               << "Bitte einen Betrag eingeben.";
        QTest::newRow("letters")
            << qint64(2) << qint64(0) << true << "12x"
            << "Der Betrag \"12x\" ist keine gültige Zahl. Bitte nur Ziffern und ein Komma "
               "eingeben, z.B. 1.234,50.";
        QTest::newRow("negative")
            << qint64(2) << qint64(0) << true << "-5"
            << "Der Betrag \"-5\" ist negativ. Ein Budget wird ohne Vorzeichen eingegeben.";
        QTest::newRow("zero")
            << qint64(2) << qint64(0) << true << "0,00"
            << "Ein Budget von 0,00 € plant nichts. Bitte einen Betrag über 0 eingeben oder das "
               "Budget löschen.";
        // every = false puts the text into amounts[2], which is why the message names March.
        QTest::newRow("month letters")
            << qint64(2) << qint64(0) << false << "abc"
            << "Der Betrag \"abc\" im März ist keine gültige Zahl. Bitte nur Ziffern und "
               "ein Komma eingeben, z.B. 1.234,50.";
        // amounts[2] gets the empty text, and the other months stay unset.
        QTest::newRow("all months empty") << qint64(2) << qint64(0) << false << ""
                                          << "Bitte für mindestens einen Monat einen Betrag über 0 eingeben.";
        QTest::newRow("too large") << qint64(2) << qint64(0) << true << "999.999.999.999"
                                   << "Der Betrag ist zu groß.";
    }
    void refusals() {
        QFETCH(qint64, main);
        QFETCH(qint64, sub);
        QFETCH(bool, every);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        TestHome home;
        Book book;
        openNewBook(book, home.file("a.mdb"));
        Input in = everyMonth({main, sub, false}, 2026, 1, amount);
        if (!every) {
            in.everyMonth = false;
            in.amounts[2] = amount;
        }
        const Outcome out = set(book, in);
        QVERIFY(!out.ok);
        QCOMPARE(out.refusal, refusal);
        // A refused input writes neither a budget row nor a journal entry.
        QCOMPARE(Query::scalar(book, "select count(*) from Budget_TB").toInt(), 0);
        QVERIFY(Journal::entries(book).isEmpty());
    }

    // A budget set again from the same month replaces that version; one from a later month
    // holds from there, the months before keep their plan. Each write is one named entry of
    // the journal, and taking back the deletion brings every version back.
    void versionsAndTheJournal() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("a.mdb"));
        setBudget(book, everyMonth(kShopping, 2026, 1, "300"));
        // The same start month replaces the 300 with 350; it does not add a version.
        setBudget(book, everyMonth(kShopping, 2026, 1, "350"));
        setBudget(book, everyMonth(kShopping, 2026, 7, "1.234,50"));
        const QList<Budget> versions = versionsOf(all(book), kShopping);
        QCOMPARE(versions.size(), 2);
        // No version covers a month before January 2026.
        QVERIFY(!versionIn(versions, 2025, 12));
        // June 2026 still falls under the January version; amounts[5] is June.
        QCOMPARE(versionIn(versions, 2026, 6)->amounts[5], Money::fromCents(35000));
        // The July version holds on into 2027; amounts[1] is February.
        QCOMPARE(versionIn(versions, 2027, 2)->amounts[1], Money::fromCents(123450));

        const Outcome removed = remove(book, kShopping);
        QVERIFY(removed.ok);
        // remove() deletes every version of the key at once.
        QCOMPARE(Query::scalar(book, "select count(*) from Budget_TB").toInt(), 0);
        QStringList names;
        for (const JournalEntry& e : Journal::entries(book)) {
            names << e.name;
            QCOMPARE(int(e.kind), int(OperationKind::Budget));
        }
        // The replacing write is an entry of its own too, so there are three entries for setting a
        // budget.
        QCOMPARE(names, (QStringList{"Budget Einkauf festgelegt", "Budget Einkauf festgelegt",
                                     "Budget Einkauf festgelegt", "Budget Einkauf gelöscht"}));
        // Undoing the single deletion entry restores both versions.
        QVERIFY(Journal::undo(book).done);
        QCOMPARE(versionsOf(all(book), kShopping).size(), 2);
        QCOMPARE(remove(book, kChemist).refusal, QString("Für diese Kategorie ist kein Budget festgelegt."));
    }

    // An expense budget's month is told when it goes over its plan, once; again only after
    // it went back under. Income budgets and months over their plan before are not news.
    void overrunIsToldOnce() {
        TestHome home;
        BookingFixture fx(home.file("a.mdb"));
        setBudget(fx.book, everyMonth(kShopping, 2026, 1, "400"));
        setBudget(fx.book, everyMonth(kSalary, 2026, 1, "10"));
        // Pushes November over its 400 before the watch takes its first look, so it is never told.
        fx.add(QDate(2026, 11, 3), -500, false, false, 2); // over before the watch starts
        // 500 € of Gehalt against a plan of 10 € is an income overrun, which is never news.
        fx.add(QDate(2026, 11, 4), 500.0, false, false, 3);
        OverrunWatch watch;
        auto follow = [&] {
            const QList<Budget> b = all(fx.book);
            int first = 0, last = 0;
            // Asks for the span of years around 2027 that the budgets need, and reads the actuals
            // for just that span.
            OverrunWatch::spanOf(b, 2027, &first, &last);
            return watch.follow(
                b, Analysis::BookingFigures(fx.book, &fx.session.bookingIndex()).budgetActuals(first, last),
                namesFromIndex(fx.session.bookingIndex()));
        };
        // The first call only records which months are already over.
        QVERIFY(follow().isEmpty()); // the first look only takes the state
        TestBooking b;
        b.date = QDate(2026, 12, 5);
        b.category = 2;
        b.subcategory = 8;
        b.amount = -300;
        fx.add(b);
        // December is at 300 of 400, so there is nothing to tell.
        QVERIFY(follow().isEmpty());
        b.amount = -112.30;
        const qint64 second = fx.add(b);
        // 300 + 112,30 = 412,30 € passes 400 €, so the December overrun is told now.
        QCOMPARE(follow(),
                 QStringList{"Budget Einkauf im Dezember überschritten: 412,30 von " + budgetEur("400,00")});
        b.amount = -5;
        fx.add(b);
        // December stays over, so it is not told a second time.
        QVERIFY(follow().isEmpty());
        {
            // Deletes the 112,30 € booking straight in the table, putting December back to 305 €,
            // under its plan.
            FixtureWrites fixture(fx.book);
            Query del(fx.book, "delete from Zahlungen_TB where Nr = :n");
            del.bind("n", second);
            del.exec();
        }
        // Without this notice the index would still hold the deleted booking.
        fx.book.noteChanged(BookChange::Bookings, {second});
        QVERIFY(follow().isEmpty());
        b.amount = -200;
        fx.add(b);
        // Back under, then over again at 305 + 200 = 505 €, so December is told once more.
        QCOMPARE(follow(),
                 QStringList{"Budget Einkauf im Dezember überschritten: 505,00 von " + budgetEur("400,00")});
    }
};

} // namespace test_budgets

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(test_budgets::TestBudgets)
#include "test_budgets.moc"
