/*
 * Builds a book of six payments, three of them split into parts, and checks each figure of
 * BookingFigures and the related free functions two ways: by SQL with no index, and from the
 * BookingIndex copy in memory. Most checks also compare against sums of the scanned rows.
 * SplitBook owns the book, the index and the scan, and scan() must run again after any write for
 * the expectations to match. Writes made after construction reach the index only through the
 * change listener's noted numbers, which follow() hands to index.apply before rescanning. Each
 * test builds its own SplitBook, and init/cleanup pin the clock around it.
 */
#include "analysis/bookingfigures.h"
#include "analysis/savings.h"
#include "app/clock.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingstore.h"
#include "bookings/moving.h"
#include "bookings/splitbookings.h"
#include "splitparts.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <map>

// Every figure over a book with split payments, read by SQL and from the copy in memory,
// against a plain scan of the bookings as they are counted: the payments without parts as
// they are, and each part of a split payment with its own categories, amount and direction
// and its payment's date and flags.
namespace SplitFiguresTest {

using namespace Analysis;
using namespace Bookings;

// The standard categories of a new book.
const CategoryPair kFood{2, 8}, kDrugstore{2, 7}, kPharmacy{4, 11}, kPay{3, 10}, kTaxHelp{8, 30};
// Main category numbers equal to the .main of the pairs above: 2 for food and drugstore, 4 for
// pharmacy, 8 for the tax part. The pay's main, 3, appears as a literal further down.
constexpr qint64 kShopping = 2, kHealth = 4, kTaxes = 8;

// One payment as inserted: a positive amount makes it income, interval 1 makes it a single booking
// in the scan, and non-empty parts split it after insertion.
struct Payment {
    QDate date;
    double amount;
    CategoryPair category;
    bool reconciled = false, excluded = false;
    qint64 interval = 1;
    QString info;
    QList<BookingPart> parts;
};

// A counted row of the scan.
struct Counted {
    // splitNr stays 0 for a row read from a payment without parts and holds the part's nr
    // otherwise.
    qint64 nr = 0, splitNr = 0;
    QDate date;
    qint64 amount = 0; // ten-thousandths
    CategoryPair category;
    // single is true when the payment's Fristen_id is 1; for a split payment, income and category
    // come from the part.
    bool income = false, reconciled = false, excluded = false, single = true;
};

// The fixture each test builds afresh: a new book file under its own TestHome, filled from
// payments(), with the index loaded and the scan taken.
struct SplitBook {
    TestHome home;
    Book book;
    QList<qint64> nrs;   // of the payments, in the order of payments()
    QList<Counted> rows; // the scan: every counted row
    BookingIndex index;
    QList<qint64> noted; // the bookings the last writes named
    // Once any write reports all, this stays true; unlike noted, it is never cleared below.
    bool notedAll = false;

    // The order here fixes the indexes used through nrs: 0 for the receipt, 2 for the plain
    // payment and 3 for the excluded one. Parts add up to their payment: -50 - 20.37 - 14 =
    // -84.37, 3000 - 1000 = 2000, and -25 - 15 = -40.
    static QList<Payment> payments() {
        return {
            // A receipt split in three, one part in a category of its own.
            {{2026, 4, 10},
             -84.37,
             kFood,
             true,
             false,
             1,
             "Markt",
             {splitPart(kFood, -50, "Essen"), splitPart(kDrugstore, -20.37),
              splitPart(kPharmacy, -14, "Geschenk")}},
            // A salary paid net: the pay as income, the deduction as an expense in a
            // category that has no other booking.
            {{2026, 4, 28},
             2000,
             kPay,
             true,
             false,
             1,
             QString(),
             {splitPart(kPay, 3000), splitPart(kTaxHelp, -1000, "Lohnsteuer")}},
            {{2026, 4, 5}, -30, kFood, false, false, 1, "Bäcker", {}},
            // Excluded from the evaluations, split.
            {{2026, 4, 12},
             -40,
             kDrugstore,
             false,
             true,
             1,
             QString(),
             {splitPart(kFood, -25), splitPart(kDrugstore, -15)}},
            {{2026, 5, 3}, -12.5, kPharmacy, false, false, 1, QString(), {}},
            // A fixed cost, never split.
            {{2026, 4, 20}, -100, kFood, true, false, 2, QString(), {}},
        };
    }

    SplitBook() {
        openNewBook(book, home.file("splitfigures.mdb"));
        for (const Payment& p : payments()) {
            // Each insert runs in its own Operation, committed before splitBooking is called on
            // the new number outside that scope.
            qint64 nr = 0;
            {
                Operation op(book, QStringLiteral("Buchung"), OperationKind::Booking);
                NewBooking b;
                b.date = p.date;
                b.amount = Money::fromDouble(p.amount);
                // The direction follows the sign of the amount: a positive amount is income,
                // anything else an expense.
                b.income = p.amount > 0;
                b.category = p.category;
                b.interval = p.interval;
                b.info = p.info;
                b.reconciled = p.reconciled;
                b.excludedFromEvaluation = p.excluded;
                nr = BookingStore(book).insert(b);
                op.commit();
            }
            if (!p.parts.isEmpty())
                splitBooking(book, nr, p.parts);
            nrs << nr;
        }
        // The index is loaded and the listener installed only after every insert, which keeps the
        // setup writes out of noted, so the tests see only their own writes.
        index.load(book);
        book.setChangeListener([this](BookChanges, const QList<qint64>& changed, bool all) {
            noted += changed;
            notedAll = notedAll || all;
        });
        scan();
    }

    // The bookings as counted, read plainly from both tables.
    void scan() {
        rows.clear();
        Query pay(book, "select Nr, Zahlungsdatum, Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id, abgleich, "
                        "Ohnewertung, Fristen_id from Zahlungen_TB order by Nr");
        pay.open();
        for (pay.first(); !pay.eof(); pay.next()) {
            Counted c;
            c.nr = pay.integer("Nr");
            c.date = pay.date("Zahlungsdatum");
            c.reconciled = pay.boolean("abgleich");
            c.excluded = pay.boolean("Ohnewertung");
            // Interval 1 counts as single; the fixed cost with interval 2 is the only payment that
            // does not.
            c.single = pay.integer("Fristen_id") == 1;
            const QList<BookingPart> parts = BookingStore(book).parts(c.nr);
            // A payment without parts gives one row with its own amount, direction and category.
            if (parts.isEmpty()) {
                c.amount = pay.money("Zahlungsbetrag").raw();
                c.income = pay.boolean("Einnahme");
                c.category = {pay.integer("Kat_id"), pay.integer("Unterkat_id")};
                rows << c;
            }
            // A split payment gives no row of its own, only one row per part, each copying the
            // payment's date and flags. The receipt therefore yields three rows that sum to
            // -84.37.
            for (const BookingPart& p : parts) {
                Counted r = c;
                r.splitNr = p.nr;
                r.amount = p.amount.raw();
                r.income = p.income;
                r.category = p.category;
                rows << r;
            }
        }
    }

    // Hands the numbers noted since the last clear to the index as bookings changes, then rescans
    // so the expectations see the same state. Callers clear noted before each write.
    void follow() {
        index.apply(book, BookChange::Bookings, noted, notedAll);
        scan();
    }

    // Sums the raw amounts of the scan rows that take accepts; the result is 0 when none does.
    qint64 scanSum(const std::function<bool(const Counted&)>& take) const {
        qint64 sum = 0;
        for (const Counted& c : rows)
            if (take(c))
                sum += c.amount;
        return sum;
    }
};

// A filter for the year 2026. An empty main selects all categories; otherwise main and sub are
// matched by name.
BookingFilter view(PeriodKind period, int month, const QString& main = QString(),
                   const QString& sub = QString()) {
    BookingFilter f;
    f.period = period;
    f.year = 2026;
    f.month = month;
    f.allCategories = main.isEmpty();
    f.main = main;
    f.sub = sub;
    return f;
}

// A view's rows as "nr" for a payment (with "*" when split) and "nr/splitNr" for a part,
// with the amount.
QStringList rowsOf(const BookingFigures::BookingsView& v, const BookingIndex* index) {
    QStringList out;
    // The copy path holds positions into index->rows(), so index must be non-null there; the SQL
    // path never reads it.
    if (v.fromCopy) {
        for (int i = 0; i < v.indexView.size(); ++i) {
            const size_t at = size_t(v.indexView.rows[size_t(i)]);
            const IndexRow& r = index->rows()[at];
            // A part shows its part number from partNrAt at the same position, a split payment a
            // trailing "*", and any other row its number alone.
            const QString id = r.isPart()    ? QStringLiteral("%1/%2").arg(r.nr).arg(index->partNrAt(at))
                               : r.isSplit() ? QStringLiteral("%1*").arg(r.nr)
                                             : QString::number(r.nr);
            out << id + QLatin1Char(' ') + index->money(r).toText(false);
        }
        return out;
    }
    // From SQL, splitNr > 0 marks a part and parts > 0 marks a split payment listed once.
    for (const BookingRow& r : v.list.rows) {
        const QString id = r.splitNr > 0 ? QStringLiteral("%1/%2").arg(r.nr).arg(r.splitNr)
                           : r.parts > 0 ? QStringLiteral("%1*").arg(r.nr)
                                         : QString::number(r.nr);
        out << id + QLatin1Char(' ') + r.amount.toText(false);
    }
    return out;
}

// Packs every sum and the three line counts into one string, so a single QCOMPARE checks them all
// and prints all of them on a mismatch.
QString sumsText(const BookingSums& s) {
    return QStringLiteral("Einnahmen %1, Ausgaben %2, offen %3, Liste %4, Zeilen %5/%6/%7")
        .arg(s.incomeTotal().toText(false), s.expenseTotal().toText(false), s.openIncome.toText(false),
             s.listedTotal.toText(false))
        .arg(s.rows)
        .arg(s.single)
        .arg(s.reconciled);
}

// The sums the panel shows for a set of counted rows (each row a line of the list).
QString expectedSums(const QList<Counted>& counted, int lines, int singleLines, int reconciledLines) {
    BookingSums s;
    for (const Counted& c : counted) {
        const Money m = Money::fromRaw(c.amount);
        // The listed total takes every row, excluded ones too; the other sums skip excluded rows.
        s.listedTotal += m;
        if (c.excluded)
            continue;
        // Income goes to single or fixed by the row's interval, and also to the open income while
        // unreconciled. Expenses have no open figure.
        if (c.income) {
            (c.single ? s.singleIncome : s.fixedIncome) += m;
            if (!c.reconciled)
                s.openIncome += m;
        } else {
            (c.single ? s.singleExpense : s.fixedExpense) += m;
        }
    }
    // Line counts are passed in because, in the view of all bookings, a split payment is one line
    // even though it has several counted rows.
    s.rows = lines;
    s.single = singleLines;
    s.reconciled = reconciledLines;
    return sumsText(s);
}

// Both readings of one class, the copy's checked to be the copy.
struct BothPaths {
    BookingFigures sql, copy;
    // sql gets no index and so reads by SQL; copy reads s.index, which the tests keep current
    // through follow().
    explicit BothPaths(SplitBook& s) : sql(s.book, nullptr), copy(s.book, &s.index) {}
};

} // namespace SplitFiguresTest

// Lets QTest carry BookingFilter as a data column for QFETCH.
Q_DECLARE_METATYPE(Bookings::BookingFilter)

using namespace SplitFiguresTest;

class TestSplitFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the clock after every 2026 booking, so views and yearly sums treat all of them as past;
    // cleanup restores the real clock.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    // The bookings view: all bookings list a split payment once and sum its parts; a
    // category's view lists the parts of that category with their payment's date.
    void bookingsViews_data() {
        QTest::addColumn<BookingFilter>("filter");
        QTest::addColumn<QList<qint64>>("mains"); // the scan's categories (empty: all)
        // 0 accepts any subcategory of the scan's categories.
        QTest::addColumn<qint64>("sub");
        QTest::newRow("alle, April") << view(PeriodKind::Month, 4) << QList<qint64>() << qint64(0);
        QTest::newRow("alle, Jahr") << view(PeriodKind::Year, 4) << QList<qint64>() << qint64(0);
        QTest::newRow("Einkauf, April")
            << view(PeriodKind::Month, 4, "Einkauf") << QList<qint64>{kShopping} << qint64(0);
        QTest::newRow("Einkauf / Drogerie, Jahr")
            << view(PeriodKind::Year, 4, "Einkauf", "Drogerie") << QList<qint64>{kShopping} << kDrugstore.sub;
        // Only the tax part of the salary lies in this main category, so the view lists that part
        // alone.
        QTest::newRow("Steuern (nur ein Teil)")
            << view(PeriodKind::Year, 1, "Steuern") << QList<qint64>{kTaxes} << qint64(0);
        QTest::newRow("Gesundheit, bis Ende")
            << view(PeriodKind::UpToEnd, 1, "Gesundheit") << QList<qint64>{kHealth} << qint64(0);
    }
    void bookingsViews() {
        QFETCH(BookingFilter, filter);
        QFETCH(QList<qint64>, mains);
        QFETCH(qint64, sub);
        SplitBook s;
        BothPaths both(s);
        QVERIFY(both.copy.fromCopy());
        const BookingFigures::BookingsView bySql = both.sql.bookings(filter);
        const BookingFigures::BookingsView byCopy = both.copy.bookings(filter);

        // A month view spans its month, e.g. month 4 gives [2026-04-01, 2026-05-01). Year views
        // span 2026, and the view up to the end starts at year 1 and ends before 2027.
        const QDate from = filter.period == PeriodKind::Month  ? QDate(2026, filter.month, 1)
                           : filter.period == PeriodKind::Year ? QDate(2026, 1, 1)
                                                               : QDate(1, 1, 1);
        const QDate to = filter.period == PeriodKind::Month ? from.addMonths(1) : QDate(2027, 1, 1);
        auto inView = [&](const Counted& c) {
            return c.date >= from && c.date < to &&
                   (mains.isEmpty() ||
                    (mains.contains(c.category.main) && (sub == 0 || c.category.sub == sub)));
        };
        QList<Counted> counted;
        for (const Counted& c : s.rows)
            if (inView(c))
                counted << c;
        // Rows sort by date, then payment number, then part number, the order both readings are
        // expected to list them in. The parts of one payment stay together because they share its
        // date and number.
        std::stable_sort(counted.begin(), counted.end(), [](const Counted& a, const Counted& b) {
            return a.date != b.date ? a.date < b.date : a.nr != b.nr ? a.nr < b.nr : a.splitNr < b.splitNr;
        });
        QStringList expectedRows;
        int lines = 0, single = 0, reconciled = 0;
        qint64 lastPayment = -1;
        for (const Counted& c : counted) {
            // In the all view, the first part seen prints "nr*" with the sum of every scan row of
            // that payment, and the remaining parts are skipped. The receipt thus shows once with
            // -84,37.
            if (mains.isEmpty() && c.splitNr > 0) {
                // The view of all bookings lists the payment once.
                if (c.nr == lastPayment)
                    continue;
                lastPayment = c.nr;
                const qint64 total = s.scanSum([&](const Counted& o) { return o.nr == c.nr; });
                expectedRows << QStringLiteral("%1* %2").arg(c.nr).arg(Money::fromRaw(total).toText(false));
            } else {
                expectedRows << (c.splitNr > 0 ? QStringLiteral("%1/%2").arg(c.nr).arg(c.splitNr)
                                               : QString::number(c.nr)) +
                                    QLatin1Char(' ') + Money::fromRaw(c.amount).toText(false);
            }
            // Counts go per printed line, so in the all view a split payment adds one line and at
            // most one single or reconciled flag.
            ++lines;
            single += c.single;
            reconciled += c.reconciled;
        }
        QCOMPARE(rowsOf(bySql, nullptr), expectedRows);
        QCOMPARE(rowsOf(byCopy, &s.index), expectedRows);
        // The sums use every counted row, parts included; parts total the same as their payments,
        // so the all view agrees too.
        const QString sums = expectedSums(counted, lines, single, reconciled);
        QCOMPARE(sumsText(bySql.sums), sums);
        QCOMPARE(sumsText(byCopy.sums), sums);
    }

    // Every evaluation beside the view, by SQL and from the copy, equals the scan.
    void evaluations() {
        SplitBook s;
        BothPaths both(s);
        const auto april = [](const Counted& c) {
            return c.date >= QDate(2026, 4, 1) && c.date < QDate(2026, 5, 1);
        };

        // Next month's balance: the reconciled rows of April.
        const qint64 balance = s.scanSum([&](const Counted& c) { return april(c) && c.reconciled; });
        // April's reconciled rows are the receipt (-84.37), both salary parts (3000 and -1000) and
        // the fixed cost (-100), so the balance is 1815.63.
        for (const BookingFigures* f : {&both.sql, &both.copy})
            QCOMPARE(f->nextMonthBalance(2026, 3).value.raw(), balance);

        // The watched categories of the preview: every row of the category counts.
        for (const WatchSlot slot : {WatchSlot{2, 0}, WatchSlot{8, 30}, WatchSlot{4, 11}, WatchSlot{3, 0}}) {
            // {2,0} takes a whole main, {8,30} only the salary's tax part, {4,11} the receipt's
            // pharmacy part (-14, since the May payment lies outside April), and {3,0} the pay
            // part.
            const qint64 expected = s.scanSum([&](const Counted& c) {
                return april(c) && c.category.main == slot.mainNr &&
                       (slot.subNr == 0 || c.category.sub == slot.subNr);
            });
            QCOMPARE(categorySum(s.book, slot, 2026, 4, false).value.raw(), expected);
            QCOMPARE(s.index.categorySum(slot, 2026, 4, false).raw(), expected);
        }
        // Only the payment with interval 2 is a fixed cost, so both readings give -100.
        QCOMPARE(s.index.yearFixedExpenses(2026), yearFixedExpenses(s.book, 2026).value);
        QCOMPARE(s.index.yearFixedExpenses(2026).raw(), Money::fromDouble(-100).raw());

        // The yearly sums of a main category.
        for (const char* main : {"Einkauf", "Steuern", "Gehalt"}) {
            // Gehalt maps to 3, the pay's main. The expected sum has no exclusion filter, so
            // excluded rows count: Einkauf sums -50 - 20.37 - 30 - 25 - 15 - 100 = -240.37.
            const qint64 mainNr = QByteArray(main) == "Einkauf"   ? kShopping
                                  : QByteArray(main) == "Steuern" ? kTaxes
                                                                  : 3;
            const qint64 expected = s.scanSum([&](const Counted& c) { return c.category.main == mainNr; });
            for (const BookingFigures* f : {&both.sql, &both.copy}) {
                // With 2027-04-15 as today, the first past year reported must be 2026.
                const YearlySums y = f->yearlySums(main, QString(), 2026, false, QDate(2027, 4, 15));
                QVERIFY2(y.error.isEmpty(), qPrintable(y.error));
                QCOMPARE(y.pastYears.value(0).year, 2026);
                QCOMPARE(y.pastYears.value(0).sum.raw(), expected);
            }
        }

        // The one-off evaluation by category counts the parts of single payments.
        const FixedCostEvaluation bySql = both.sql.fixedCostEvaluation({false, false}, {"Einkauf", ""}, 2026);
        const FixedCostEvaluation byCopy =
            both.copy.fixedCostEvaluation({false, false}, {"Einkauf", ""}, 2026);
        const qint64 shopping =
            s.scanSum([&](const Counted& c) { return april(c) && c.single && c.category.main == kShopping; });
        // months[3] is checked against the April scan, and only by magnitude, so its sign is not
        // tested. The April single shopping rows sum to -140.37, the excluded parts included.
        QCOMPARE(bySql.months[3].raw(), byCopy.months[3].raw());
        QCOMPARE(qAbs(bySql.months[3].raw()), qAbs(shopping));
        QCOMPARE(bySql.total, byCopy.total);

        // The charts read every counted row with its direction and rating.
        auto chartSums = [](const Charts::Source& source) {
            std::map<QString, qint64> out;
            source.forEach(QDate(2026, 1, 1), QDate(2027, 1, 1), [&](const Charts::Row& r) {
                out[QStringLiteral("%1/%2 %3 %4")
                        .arg(r.category)
                        .arg(r.subcategory)
                        .arg(int(r.direction))
                        .arg(r.unrated)] += r.amount.raw();
            });
            return out;
        };
        // Keys combine category, subcategory, direction and the unrated flag, which the scan side
        // fills from excluded, so excluded parts land in keys of their own.
        std::map<QString, qint64> charted;
        for (const Counted& c : s.rows)
            charted[QStringLiteral("%1/%2 %3 %4")
                        .arg(c.category.main)
                        .arg(c.category.sub)
                        .arg(int(c.income ? Charts::Row::Direction::Income : Charts::Row::Direction::Expense))
                        .arg(c.excluded)] += c.amount;
        // Confirms that each reading takes its intended source before the sums are compared.
        QVERIFY(!both.sql.charts().usesIndex());
        QVERIFY(both.copy.charts().usesIndex());
        QVERIFY(chartSums(both.sql.charts()) == charted);
        QVERIFY(chartSums(both.copy.charts()) == charted);

        // The budgets' actuals: rated rows by category and direction.
        const Budgets::Actuals sqlActuals = both.sql.budgetActuals(2026, 2026);
        const Budgets::Actuals copyActuals = both.copy.budgetActuals(2026, 2026);
        // Key {3,0,true} is the pay as income and the others are expenses; excluded rows are left
        // out here.
        for (const Budgets::Key key :
             {Budgets::Key{kShopping, 0, false}, Budgets::Key{kShopping, 7, false},
              Budgets::Key{kTaxes, 30, false}, Budgets::Key{3, 0, true}, Budgets::Key{kHealth, 11, false}}) {
            const qint64 spent = s.scanSum([&](const Counted& c) {
                return april(c) && !c.excluded && c.income == key.income && c.category.main == key.main &&
                       (key.sub == 0 || c.category.sub == key.sub);
            });
            // Spending is compared negated, so the tax part's -1000 is expected as 1000, while
            // income keeps its sign.
            const qint64 expected = key.income ? spent : -spent;
            QCOMPARE(sqlActuals.at(key, 2026, 4).raw(), expected);
            QCOMPARE(copyActuals.at(key, 2026, 4).raw(), expected);
        }

        // The annual overview and the fixed-cost totals: both readings alike.
        const BookingFigures::AnnualYear a = both.sql.annualYear(QStringLiteral("alle"), 2026, true);
        // No scan figure is checked here: the two readings are only compared with each other, and
        // the totals only by size.
        const BookingFigures::AnnualYear b = both.copy.annualYear(QStringLiteral("alle"), 2026, true);
        QCOMPARE(a.overview.income, b.overview.income);
        QCOMPARE(a.overview.expense, b.overview.expense);
        QCOMPARE(a.totals->value.size(), b.totals->value.size());

        // The savings display sums a main category of the book by its parts.
        Savings::List list;
        // Savings::compute reads the book through its path. The expected sum has no date filter,
        // so all rows of main 2 count, giving -240.37 as in the yearly sums.
        Savings::Item item;
        item.path = s.book.path();
        item.main = QStringLiteral("Einkauf");
        list.items << item;
        const Savings::Total total = Savings::compute(list, QDate(2026, 12, 31));
        QVERIFY2(total.ok, qPrintable(total.error));
        QCOMPARE(total.total.raw(), s.scanSum([](const Counted& c) { return c.category.main == kShopping; }));
    }

    // The search finds a part by its remark, amount and category; the payment is found, and a
    // category's view shows the part that was found.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("payment");  // index into payments()
        QTest::addColumn<int>("part");     // index into its parts
        QTest::addColumn<QString>("main"); // the category whose view shows the part
        // Lower-case text finds the remark "Geschenk" on the receipt's third part, which lies in
        // the pharmacy category.
        QTest::newRow("Bemerkung eines Teils") << "geschenk" << 0 << 2 << "Gesundheit";
        // The amount of the receipt's drugstore part.
        QTest::newRow("Betrag eines Teils") << "20,37" << 0 << 1 << "Einkauf";
        // Matches the name of the category of the salary's second part.
        QTest::newRow("Kategorie eines Teils") << "Lohnsteuerhilfe" << 1 << 1 << "Steuern";
        // An amount and a month together still narrow the hits to the same part.
        QTest::newRow("Betrag eines Teils und Monat") << "1000 4.2026" << 1 << 1 << "Steuern";
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(int, payment);
        QFETCH(int, part);
        QFETCH(QString, main);
        SplitBook s;
        BothPaths both(s);
        const SearchQuery query = SearchQuery::parse(text);
        QVERIFY(query.error.isEmpty());
        const qint64 nr = s.nrs.at(payment);
        const QList<BookingPart> parts = BookingStore(s.book).parts(nr);
        for (const BookingFigures* f : {&both.sql, &both.copy}) {
            const std::shared_ptr<const SearchHits> hits = f->search(query);
            // Exactly one payment is hit, and of its parts only the one at index part is marked.
            QVERIFY(hits->contains(nr));
            QCOMPARE(hits->count(), 1);
            for (int i = 0; i < parts.size(); ++i)
                QCOMPARE(hits->containsPart(parts.at(i).nr), i == part);
            // The all view shows the hit payment as one line, and a category view shows just the
            // found part as "nr/partNr". For the SQL view, rowsOf ignores the index pointer.
            BookingFilter all = view(PeriodKind::Year, 1);
            all.search = hits;
            QCOMPARE(rowsOf(f->bookings(all), &s.index).size(), 1);
            BookingFilter category = view(PeriodKind::Year, 1, main);
            category.search = hits;
            const QStringList shown = rowsOf(f->bookings(category), &s.index);
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().startsWith(QStringLiteral("%1/%2 ").arg(nr).arg(parts.at(part).nr)),
                     qPrintable(shown.first()));
        }
    }

    // The copy follows the writes of parts: a part moved, a split changed and lifted, each
    // noted by its payment's number only.
    void copyFollowsPartWrites() {
        SplitBook s;
        const qint64 receipt = s.nrs.at(0), excluded = s.nrs.at(3);
        const QList<BookingPart> parts = BookingStore(s.book).parts(receipt);
        // Builds fresh BothPaths each time, so both readings see the current book and index; they
        // are compared with each other, not with the scan.
        auto sameViews = [&](const char* step) {
            for (const BookingFilter& f : {view(PeriodKind::Year, 1), view(PeriodKind::Year, 1, "Gesundheit"),
                                           view(PeriodKind::Year, 1, "Einkauf")}) {
                BothPaths both(s);
                const BookingFigures::BookingsView a = both.sql.bookings(f), b = both.copy.bookings(f);
                QVERIFY2(rowsOf(a, nullptr) == rowsOf(b, &s.index), step);
                QVERIFY2(sumsText(a.sums) == sumsText(b.sums), step);
            }
        };

        // The move offers the single bookings of a category and the parts in it, never a split
        // payment itself nor a fixed cost.
        QStringList offered;
        // Lists the rows of Einkauf / "Essen / Trinken" in date order: the plain payment with part
        // number 0, then the food parts of the receipt and of the excluded payment. The fixed cost
        // of that category is left out, and the excluded payment's part has an empty remark.
        for (const MoveBookings::Entry& e : MoveBookings::load(s.book, "Einkauf", "Essen / Trinken"))
            offered << QStringLiteral("%1/%2 %3 %4")
                           .arg(e.nr)
                           .arg(e.partNr)
                           .arg(e.amount.toText(false), e.remark);
        const qint64 excludedFood = BookingStore(s.book).parts(excluded).at(0).nr;
        QCOMPARE(offered, (QStringList{QStringLiteral("%1/0 -30,00 Bäcker").arg(s.nrs.at(2)),
                                       QStringLiteral("%1/%2 -50,00 Essen").arg(receipt).arg(parts.at(0).nr),
                                       QStringLiteral("%1/%2 -25,00 ").arg(excluded).arg(excludedFood)}));

        // Moving the receipt's food part reports one moved entry and notes only the receipt's
        // number, not all.
        QCOMPARE(MoveBookings::move(s.book, {}, "Gesundheit", "Apotheke", {parts.at(0).nr}), 1);
        QCOMPARE(s.noted, QList<qint64>{receipt});
        QVERIFY(!s.notedAll);
        s.follow();
        sameViews("moved");
        // The moved -50 joins the receipt's -14 and the May -12.5, giving -64 - 12.5 = -76.5 in
        // Health for 2026.
        QCOMPARE(
            s.scanSum([](const Counted& c) { return c.category.main == kHealth && c.date.year() == 2026; }),
            Money::fromDouble(-64 - 12.5).raw());

        // Clearing noted before each write makes follow() apply just that write's numbers.
        s.noted.clear();
        // Re-splitting keeps the total: -80 - 4.37 = -84.37.
        splitBooking(s.book, receipt, {splitPart(kFood, -80), splitPart(kTaxHelp, -4.37, "Rest")});
        s.follow();
        sameViews("changed");

        s.noted.clear();
        QVERIFY(removeSplit(s.book, excluded));
        QCOMPARE(s.noted, QList<qint64>{excluded});
        s.follow();
        sameViews("lifted");
        // Two parts remain for the receipt and two for the salary.
        QCOMPARE(s.index.parts().size(), size_t(4));

        // A freshly loaded index must equal the followed one position by position, in numbers,
        // bits and part numbers, so the incremental updates must match a full load.
        BookingIndex fresh;
        fresh.load(s.book);
        QCOMPARE(fresh.size(), s.index.size());
        for (int i = 0; i < fresh.size(); ++i) {
            const IndexRow &a = fresh.rows()[size_t(i)], &b = s.index.rows()[size_t(i)];
            QCOMPARE(a.nr, b.nr);
            QCOMPARE(a.bits, b.bits);
            QCOMPARE(fresh.partNrAt(size_t(i)), s.index.partNrAt(size_t(i)));
        }
    }
};

QTEST_MAIN(TestSplitFigures)
#include "test_splitfigures.moc"
