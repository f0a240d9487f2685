/*
 * Checks that BookingIndex, an in-memory copy of the bookings, gives the same rows, order, sums,
 * texts, landing rows, side sums and previews as the SQL path of Analysis::BookingFigures.
 * generate() fills a book from a seeded random source with fixed costs, single bookings and rows
 * in unusual stored forms. viewDiff() asks BookingFigures once without the index and once with it
 * and reports the first difference, and indexDiff() with freshDiff() compare a kept-up index
 * against a freshly loaded one. initTestCase builds one shared book and index that several tests
 * only read. The tests that write, load in the background, read a big book or store odd rows each
 * open a book of their own.
 */
#include "analysis/bookingfigures.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingindex.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsums.h"
#include "bookings/moving.h"
#include "bookings/reconcile.h"
#include "bookings/transfer.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <atomic>
#include <random>
#include <sqlite3.h>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_bookingindex {

using namespace Bookings;

namespace {

// Adds a main category with fixed values for the other three columns and returns its new key, so
// callers can hang subcategories and bookings on it.
qint64 insertMain(Book& book, const QString& name) {
    FixtureWrites fixture(book);
    Query q(book,
            "insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values (:n, 0, "
            "-1, 50)");
    q.bind("n", name);
    q.exec();
    return q.lastInsertId();
}

// Adds a subcategory under the given main key and returns the subcategory's new key.
qint64 insertSub(Book& book, qint64 main, const QString& name) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Unterkat (KategorieNr, Unterkategorie) values (:k, :n)");
    q.bind("k", main);
    q.bind("n", name);
    q.exec();
    return q.lastInsertId();
}

// Writes two rows: first a company, then a cost centre tied to that company's new key. The
// customer number is derived from the company key, e.g. company 4 gives "KD-28". Only the cost
// centre's key is returned, so callers that need the company read it back.
qint64 insertCostCentre(Book& book, const QString& companyName, const QString& name, qint64 category,
                        qint64 subcategory, int interval, bool income) {
    FixtureWrites fixture(book);
    Query a(book, "insert into Adressen_TB (Firma) values (:f)");
    a.bind("f", companyName);
    a.exec();
    Query k(book, "insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, "
                  "hauptkat_id, unterkat_id, Frist_id, Ordnung, Register_ID, ueberwachen, Merkzettel_ID) "
                  "values (:a, :kn, :b, :e, :k, :u, :f, 0, 0, 0, 0)");
    k.bind("a", a.lastInsertId());
    k.bind("kn", "KD-" + QString::number(a.lastInsertId() * 7));
    k.bind("b", name);
    k.bind("e", income);
    k.bind("k", category);
    k.bind("u", subcategory);
    k.bind("f", interval);
    k.exec();
    return k.lastInsertId();
}

// One booking row as loose QVariants, so a test can store nulls, text dates, integers or words in
// any column. date and amount start null; every key field defaults to 1 and every flag to 0.
struct Raw {
    QVariant date, amount, income = 0, receipt = 0, interval = 1, category = 1, subcategory = 1, company = 1,
                           costCentre = 1, excludedFromEvaluation = 0, reconciled = 0, card = 0;
};

// Binds each Raw field unchanged to its column, so whatever type a test put in the QVariant is
// what the engine stores. Returns the new booking number.
qint64 insertRaw(Book& book, const Raw& r) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, "
                  "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Ohnewertung, abgleich, Karte) values "
                  "(:d, :b, :e, :kb, :f, :k, :u, :a, :kn, :ow, :ab, :ka)");
    q.bind("d", r.date);
    q.bind("b", r.amount);
    q.bind("e", r.income);
    q.bind("kb", r.receipt);
    q.bind("f", r.interval);
    q.bind("k", r.category);
    q.bind("u", r.subcategory);
    q.bind("a", r.company);
    q.bind("kn", r.costCentre);
    q.bind("ow", r.excludedFromEvaluation);
    q.bind("ab", r.reconciled);
    q.bind("ka", r.card);
    q.exec();
    return q.lastInsertId();
}

// Keys of the generated book's own names.
struct Names {
    // Keys returned by generate() for the categories and subcategories it creates, so tests can
    // refer to them.
    qint64 aerzte = 0, haus1 = 0, haus2 = 0, arzt = 0;
    qint64 sonstigesAerzte = 0, sonstigesHaus = 0, oel = 0, aepfel = 0, apfel = 0;
};

// A book over four years with every kind of booking: fixed costs of several intervals
// (incomes and expenses), single bookings, reconciled and open ones, "Ohne Wertung", card
// payments, names with umlauts, equal names under different keys, many bookings of one
// day, bookings with a time of day, amounts too big for 32 bits, and rows the view does
// not list (an unknown company, no date). A larger book has more single bookings and each
// contract several times over.
Names generate(Book& book, unsigned seed, int singles = 1500, int contractCopies = 1) {
    // Everything up to the commit at the end runs in this one transaction.
    Names n;
    Transaction t(book);
    // Two mains share the name "Haus" under different keys, and "arzt" and "Ärzte" differ only by
    // case and umlaut, which the name sorts must order.
    n.aerzte = insertMain(book, QString::fromUtf8("Ärzte"));
    n.haus1 = insertMain(book, "Haus");
    n.haus2 = insertMain(book, "Haus");
    n.arzt = insertMain(book, "arzt");
    n.sonstigesAerzte = insertSub(book, n.aerzte, "Sonstiges");
    n.sonstigesHaus = insertSub(book, n.haus1, "Sonstiges");
    // The heating-oil subcategory sits under the second "Haus", not the first.
    n.oel = insertSub(book, n.haus2, QString::fromUtf8("Öl"));
    n.aepfel = insertSub(book, n.arzt, QString::fromUtf8("Äpfel"));
    n.apfel = insertSub(book, n.arzt, "apfel");

    struct Contract {
        qint64 costCentre, company, category, subcategory;
        int interval, day;
        double amount;
    };
    // Creates a cost centre that counts as income when the amount is positive. It then reads back
    // the company key from the new cost-centre row, because insertCostCentre returns only the
    // cost-centre key.
    auto contract = [&](const char* companyName, const char* description, qint64 category, qint64 sub,
                        int interval, int day, double amount) {
        const qint64 costCentre =
            insertCostCentre(book, QString::fromUtf8(companyName), QString::fromUtf8(description), category,
                             sub, interval, amount > 0);
        const qint64 company =
            Query::scalar(book, "select Adressen_id from Kundennummer_TB where KundenNr = :k",
                          {{"k", costCentre}})
                .toLongLong();
        return Contract{costCentre, company, category, sub, interval, day, amount};
    };
    QList<Contract> contracts;
    for (int copy = 0; copy < contractCopies; ++copy) {
        // Each copy moves its contract days by three, e.g. copy 3 (shift 9) puts the salary on the
        // 19th and electricity on the 10th.
        const int shift = copy * 3; // another day of the month for each copy
        contracts << contract("Ulmo GmbH", "Gehalt Anna", 3, 9, 2, 28 - shift, 3240.00)
                  << contract("Stadtwerke", "Strom", 2, 1, 2, 1 + shift, -86.00)
                  << contract("Ölhandel Müller", "Heizöl", n.haus2, n.oel, 4, 15 + shift, -412.37)
                  << contract("Hansa", "KFZ-Versicherung", 1, 5, 6, 31 - shift, -512.40)
                  << contract("Dr. Zahn", "Zahnzusatz", n.aerzte, n.sonstigesAerzte, 5, 10 + shift, -17.50)
                  << contract("Ulmo GmbH", "Bonus", 3, 9, 6, 15 + shift, 500.00);
    }
    const QDate today(2025, 6, 30); // bookings up to here are mostly reconciled
    std::mt19937 rng(seed);
    // True for about `percent` in a hundred draws; chance(20) holds when rng() % 100 is 0 to 19.
    // Each call consumes one draw, so the book depends on the seed and on the order of calls.
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    // Months to advance, indexed by interval key. The contracts use keys 2, 4, 5 and 6, which step
    // by 1, 3, 6 and 12 months.
    const int steps[] = {0, 0, 1, 2, 3, 6, 12, 24};
    for (const Contract& c : contracts) {
        // From January 2022 through December 2025. The heating oil (interval 4, step 3) lands in
        // January, April, July and October of each year, 16 bookings in all.
        for (QDate m(2022, 1, 1); m.year() <= 2025; m = m.addMonths(steps[c.interval])) {
            // Clamps the contract day to the month's length: day 31 in April becomes the 30th, and
            // in February the 28th or the 29th.
            const QDate d(m.year(), m.month(), std::min(c.day, m.daysInMonth()));
            Raw r;
            r.date = d;
            // About one booking in five is 1.25 higher, so a series is not all one amount; an
            // expense of -86.00 then becomes -84.75.
            r.amount = c.amount + (chance(20) ? 1.25 : 0);
            // Flags use -1 for yes and 0 for no, as the rows in this book do.
            r.income = c.amount > 0 ? -1 : 0;
            r.interval = c.interval;
            r.category = c.category;
            r.subcategory = c.subcategory;
            r.company = c.company;
            r.costCentre = c.costCentre;
            // Bookings before the fixed today are stored reconciled and later ones open, so the
            // open filters and open sums have rows to find.
            r.reconciled = d < today ? -1 : 0;
            insertRaw(book, r);
        }
    }

    struct Kind {
        qint64 category, sub;
        bool income;
    };
    // Each pair is a category and subcategory for single bookings. The literal keys are not
    // created by generate(); they come from the new book. Some pairs join a main with a
    // subcategory created under another main, or with subcategory 1.
    const QList<Kind> kinds = {{1, 2, false},
                               {1, 3, false},
                               {2, 7, false},
                               {2, 8, false},
                               {3, 9, true},
                               {n.aerzte, n.sonstigesAerzte, false},
                               {n.haus1, n.sonstigesHaus, false},
                               {n.haus2, n.oel, false},
                               {n.arzt, n.aepfel, false},
                               {n.arzt, n.apfel, false},
                               {n.haus1, 1, false},
                               {8, 29, false},
                               {n.haus2, n.sonstigesAerzte, false},
                               {6, 23, false}};
    // Repeated amounts, including zero, give the amount sort many ties to break.
    const double tied[] = {-10, -12.5, 20, -99.99, 0};
    auto single = [&](const QVariant& date) {
        const Kind& k = kinds[int(rng() % kinds.size())];
        // One draw in four takes a tied amount; otherwise rng() % 50000 + 1 gives 1 to 50000
        // cents, i.e. 0.01 to 500.00.
        double amount = chance(25) ? tied[rng() % 5] : double(int(rng() % 50000) + 1) / 100.0;
        // Expense kinds are made negative nine times in ten; the rest stay positive. Income kinds
        // keep the sign they drew, so a tied -10 stays an expense.
        if (!k.income && !chance(10))
            amount = -std::abs(amount);
        Raw r;
        r.date = date;
        r.amount = amount;
        // The income flag follows the sign, not the kind, and an amount of zero counts as no
        // income.
        r.income = amount > 0 ? -1 : 0;
        r.category = k.category;
        r.subcategory = k.sub;
        // Because of the &&, chance(70) draws only for dates before today, so later draws shift
        // with the dates drawn earlier.
        r.reconciled = date.toDate() < today && chance(70) ? -1 : 0;
        r.excludedFromEvaluation = chance(6) ? -1 : 0;
        r.card = chance(30) ? -1 : 0;
        r.receipt = chance(40) ? -1 : 0;
        return insertRaw(book, r);
    };
    const QDate first(2022, 1, 1);
    for (int i = 0; i < singles; ++i)
        single(first.addDays(rng() % 1461));
    // Twenty-five more bookings on one day, so ties within a single date meet the sort's tie
    // rules.
    for (int i = 0; i < 25; ++i)
        single(QDate(2024, 3, 15));

    // Forms the program meets in older or foreign books.
    auto raw = [&](const QVariant& date, const QVariant& amount) {
        Raw r;
        r.date = date;
        r.amount = amount;
        return r;
    };
    // The date is stored as text with a time of day instead of a bare date.
    Raw r = raw("2024-03-15 10:30:00", -7.5);
    insertRaw(book, r);
    r = raw("2024-03-31 23:59:59", 44.0); // after the bare last day: outside "between"
    r.income = -1;
    r.reconciled = -1;
    insertRaw(book, r);
    // A booking at noon on the last day of the year with interval 2 and category 2, each set
    // instead of left at the default.
    r = raw("2024-12-31 12:00:00", -60.0);
    r.interval = 2;
    r.category = 2;
    insertRaw(book, r);
    // Four decimal places, down to the ten-thousandth.
    r = raw("2025-01-01 00:00:00", -1234.5678);
    insertRaw(book, r);
    r = raw(QDate(2024, 3, 15), QVariant()); // no amount
    insertRaw(book, r);
    r = raw(QDate(2024, 3, 18), -350000.0); // a house: more than 32 bits of ten-thousandths
    r.category = n.haus1;
    r.subcategory = n.sonstigesHaus;
    insertRaw(book, r);
    r = raw("2024-03-18 09:00:00", 2147483.6475); // one past the 32-bit range
    r.income = -1;
    insertRaw(book, r);
    // -214748.3648 is -2147483648 ten-thousandths, the lowest value of a signed 32-bit integer.
    r = raw(QDate(2023, 6, 1), -214748.3648); // the lowest that still fits
    insertRaw(book, r);
    r = raw(QVariant(), -5.0); // no date: never listed
    insertRaw(book, r);
    r = raw(QDate(2024, 3, 20), -19.0); // unknown company: not listed, yet in the category sums
    r.category = 1;
    r.subcategory = 2;
    r.company = 999;
    insertRaw(book, r);
    r = raw(QDate(2024, 3, 21), -23.0); // no interval
    r.interval = QVariant();
    insertRaw(book, r);
    r = raw(QDate(2024, 3, 15), -3.0); // flags stored as empty or as +1
    r.reconciled = QVariant();
    r.card = 1;
    r.excludedFromEvaluation = 1;
    r.income = QVariant();
    insertRaw(book, r);
    // Stores the flags as +1 on a positive amount, beside the empty flags of the row above.
    r = raw(QDate(2024, 3, 16), 3.0);
    r.reconciled = 1;
    r.income = 1;
    insertRaw(book, r);

    // Points the first row of this table at category 1 and subcategory 2, and the second at the
    // second "Haus" with subcategory 0. The preview check at the end of sideSumsMatchTheBook
    // expects its second slot to hold heating oil.
    FixtureWrites fixture(book);
    Query(book, "update Ueberwachungstabelle set hK_nr = 1, uk_nr = 2 where UeNr = 1").exec();
    Query w(book, "update Ueberwachungstabelle set hK_nr = :k, uk_nr = 0 where UeNr = 2");
    w.bind("k", n.haus2);
    w.exec();
    t.commit();
    return n;
}

// A TestBooking with only date and amount set.
TestBooking booking(const QDate& d, double amount) {
    TestBooking b;
    b.date = d;
    b.amount = amount;
    return b;
}

// Booking numbers in the order the SQL list holds them.
QList<qint64> nrsOf(const BookingList& l) {
    QList<qint64> out;
    for (const BookingRow& r : l.rows)
        out << r.nr;
    return out;
}

// Booking numbers in view order, read through rowAt() so the index's own mapping from view
// position to row is used.
QList<qint64> nrsOf(const BookingIndex& index, const IndexView& v) {
    QList<qint64> out;
    for (int i = 0; i < v.size(); ++i)
        out << index.rowAt(v, i)->nr;
    return out;
}

// Lists every field that differs as "name: x / y"; money is shown as raw values so differences
// below a cent show up. Empty when all fields agree.
QString sumsDiff(const BookingSums& a, const BookingSums& b) {
    QStringList d;
    auto money = [&](const char* name, Money x, Money y) {
        if (x != y)
            d << QStringLiteral("%1: %2 / %3").arg(name).arg(x.raw()).arg(y.raw());
    };
    auto count = [&](const char* name, int x, int y) {
        if (x != y)
            d << QStringLiteral("%1: %2 / %3").arg(name).arg(x).arg(y);
    };
    money("fixedIncome", a.fixedIncome, b.fixedIncome);
    money("singleIncome", a.singleIncome, b.singleIncome);
    money("fixedExpense", a.fixedExpense, b.fixedExpense);
    money("singleExpense", a.singleExpense, b.singleExpense);
    money("openIncome", a.openIncome, b.openIncome);
    money("openFixedExpense", a.openFixedExpense, b.openFixedExpense);
    money("openSingleExpense", a.openSingleExpense, b.openSingleExpense);
    money("listedTotal", a.listedTotal, b.listedTotal);
    count("rows", a.rows, b.rows);
    count("fixed", a.fixed, b.fixed);
    count("single", a.single, b.single);
    count("reconciled", a.reconciled, b.reconciled);
    count("incomes", a.incomes, b.incomes);
    count("openIncomes", a.openIncomes, b.openIncomes);
    return d.join(QStringLiteral(", "));
}

// Empty when the index shows the filter exactly as the SQL view does.
QString viewDiff(Book& book, const BookingIndex& index, const BookingFilter& f) {
    // A null index makes BookingFigures answer from SQL; passing the index lets it answer from the
    // copy.
    const Analysis::BookingFigures::BookingsView fromSql =
        Analysis::BookingFigures(book, nullptr).bookings(f);
    const Analysis::BookingFigures::BookingsView fromCopy =
        Analysis::BookingFigures(book, &index).bookings(f);
    // If the figures fell back to SQL even though an index was given, the comparison would prove
    // nothing, so that is reported as a difference.
    if (!fromCopy.fromCopy)
        return QStringLiteral("the copy is not ready");
    const QList<qint64> expected = nrsOf(fromSql.list), actual = nrsOf(index, fromCopy.indexView);
    if (expected != actual) {
        // Finds the first position that differs. With expected [5, 8, 9] and actual [5, 9] it
        // stops at 1 and reports "rows differ at 1 (3 / 2 rows): 8 / 9". value() gives 0 past the
        // end of the shorter list.
        int i = 0;
        while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
            ++i;
        return QStringLiteral("rows differ at %1 (%2 / %3 rows): %4 / %5")
            .arg(i)
            .arg(expected.size())
            .arg(actual.size())
            .arg(expected.value(i))
            .arg(actual.value(i));
    }
    const QString sums = sumsDiff(fromSql.sums, fromCopy.sums);
    return sums.isEmpty() ? QString() : QStringLiteral("sums: ") + sums;
}

// One line naming every field of a filter, used in the failure messages. The two-argument arg()
// calls fill %5 with %6 and %11 through %13 in one step.
QString describe(const BookingFilter& f) {
    return QStringLiteral(
               "period %1 %2-%3 day %4 | cat %5/%6 | kind %7 ow %8 oa %9 amount %10 '%11' | sort %12%13")
        .arg(int(f.period))
        .arg(f.year)
        .arg(f.month)
        .arg(f.dayMode ? f.dayDate.toString(Qt::ISODate) : QStringLiteral("-"))
        .arg(f.allCategories ? QStringLiteral("*") : f.main, f.sub)
        .arg(int(f.kind))
        .arg(f.onlyUnrated)
        .arg(f.onlyOpen)
        .arg(int(f.amount))
        .arg(f.threshold, f.sortField, f.descending ? QStringLiteral(" desc") : QString());
}

// Ten base filters that the tests pick by index: 0 is March 2024, 3 the year 2024, 6 everything up
// to the end of 2025, 7 March 2024 on the 15th, and 9 the day 15 March 2024 with the up-to-end
// period.
QList<BookingFilter> periods() {
    QList<BookingFilter> out;
    auto add = [&](PeriodKind k, int y, int m, QDate day = QDate()) {
        BookingFilter f;
        f.period = k;
        f.year = y;
        f.month = m;
        f.dayMode = day.isValid();
        f.dayDate = day;
        out << f;
    };
    add(PeriodKind::Month, 2024, 3);
    add(PeriodKind::Month, 2024, 12);
    add(PeriodKind::Month, 2022, 1);
    add(PeriodKind::Year, 2024, 5);
    add(PeriodKind::Year, 2025, 5);
    add(PeriodKind::UpToEnd, 2023, 5);
    add(PeriodKind::UpToEnd, 2025, 5);
    add(PeriodKind::Month, 2024, 3, QDate(2024, 3, 15));
    add(PeriodKind::Year, 2024, 3, QDate(2024, 3, 31));
    add(PeriodKind::UpToEnd, 2025, 5, QDate(2024, 3, 15)); // the day button with "alles bis Ende"
    return out;
}

struct Category {
    const char* main;
    const char* sub;
};
// The first entry, with null names, stands for all categories; an entry with a null sub selects a
// whole main category.
const Category kCategories[] = {{nullptr, nullptr},  {"Auto", nullptr},     {"Auto", "Tanken"},
                                {"Haus", nullptr},   {"Haus", "Sonstiges"}, {"Ärzte", nullptr},
                                {"Gehalt", nullptr}, {"Steuern", nullptr}};

// A null main turns on allCategories and leaves both names empty.
void setCategory(BookingFilter& f, const Category& c) {
    f.allCategories = !c.main;
    f.main = c.main ? QString::fromUtf8(c.main) : QString();
    f.sub = c.sub ? QString::fromUtf8(c.sub) : QString();
}

// Every booking of both indexes, field by field, and the names they lead to.
QString indexDiff(const BookingIndex& a, const BookingIndex& b) {
    // Compares position by position, so both indexes must hold their rows in the same order as
    // well as the same rows.
    if (a.size() != b.size())
        return QStringLiteral("size %1 / %2").arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i) {
        const IndexRow &x = a.rows()[size_t(i)], &y = b.rows()[size_t(i)];
        const RowKeys &kx = a.keys(x), &ky = b.keys(y);
        // Checks the number, day, amount, flag bits, keys and listed state, then resolves the
        // names through each index's own tables, so a rename shows up even when the keys agree.
        // Stops at the first difference.
        if (x.nr != y.nr || x.day != y.day || a.amount(x) != b.amount(y) || x.bits != y.bits ||
            !kx.sameKeys(ky) || kx.listed != ky.listed)
            return QStringLiteral("row %1: Nr %2 / %3").arg(i).arg(x.nr).arg(y.nr);
        if (a.mainName(kx.category) != b.mainName(ky.category) ||
            a.subName(kx.subcategory) != b.subName(ky.subcategory) ||
            a.companyName(kx.company) != b.companyName(ky.company) ||
            a.costCentreName(kx.costCentre) != b.costCentreName(ky.costCentre))
            return QStringLiteral("names of Nr %1").arg(x.nr);
    }
    return QString();
}

// Each column both ways, with each kind, the open and "Ohne Wertung" buttons and the
// first `amounts` amount buttons, on the base period and category.
void checkSortsWithFilters(Book& book, const BookingIndex& index, const BookingFilter& base,
                           const Category& c, int amounts) {
    // The two arrays pair up by position: no amount filter, at most 50, above 12,5 written with a
    // decimal comma, and above with the same "?" threshold used for the unfiltered case. With
    // amounts = 2 only the first two are tried.
    const QString thresholds[] = {"?", "50", "12,5", "?"};
    const AmountFilter kinds[] = {AmountFilter::None, AmountFilter::AtMost, AmountFilter::Above,
                                  AmountFilter::Above};
    // Runs ColumnCount × 2 × 3 × 4 × amounts filters. Bit 1 of flags selects only unrated bookings
    // and bit 2 only open ones.
    for (int col = 0; col < ColumnCount; ++col)
        for (bool desc : {false, true})
            for (KindFilter kind : {KindFilter::All, KindFilter::Fixed, KindFilter::Single})
                for (int flags = 0; flags < 4; ++flags)
                    for (int a = 0; a < amounts; ++a) {
                        BookingFilter f = base;
                        setCategory(f, c);
                        f.sortField = columnField(col);
                        f.descending = desc;
                        f.kind = kind;
                        f.onlyUnrated = flags & 1;
                        f.onlyOpen = flags & 2;
                        f.amount = kinds[a];
                        f.threshold = thresholds[a];
                        const QString diff = viewDiff(book, index, f);
                        QVERIFY2(diff.isEmpty(), qPrintable(describe(f) + ": " + diff));
                    }
}

// A kept-up index must equal one read fresh from the same book, rows and names alike.
QString freshDiff(Book& book, const BookingIndex& index) {
    BookingIndex fresh;
    fresh.load(book);
    return indexDiff(index, fresh);
}

} // namespace

// The book and index built in initTestCase are shared by the tests that only read; each test that
// writes opens a book of its own.
class TestBookingIndex : public QObject {
    Q_OBJECT

    TestHome* m_home = nullptr;
    Book m_book;
    Names m_names;
    BookingIndex m_index;

private Q_SLOTS:
    // Seed 7 fixes the shared book. If the index is not ready, the failure message carries its
    // reason.
    void initTestCase() {
        m_home = new TestHome;
        openNewBook(m_book, m_home->file("g.mdb"));
        m_names = generate(m_book, 7);
        m_index.load(m_book);
        QVERIFY2(m_index.isReady(), qPrintable(m_index.unusableReason()));
    }
    // The book is closed before the home holding its file is deleted.
    void cleanupTestCase() {
        m_book.close();
        delete m_home;
    }

    // Every period, category and filter button: the same rows in the same order, and
    // the same sums to the ten-thousandth.
    void filtersMatchTheView() {
        // The pairing differs from checkSortsWithFilters: index 1 is above with "?", 2 at most 50
        // and 3 above 12,5.
        const QString thresholds[] = {"?", "?", "50", "12,5"};
        const AmountFilter amounts[] = {AmountFilter::None, AmountFilter::Above, AmountFilter::AtMost,
                                        AmountFilter::Above};
        int cases = 0, nonEmpty = 0;
        for (BookingFilter f : periods()) {
            for (const Category& c : kCategories) {
                setCategory(f, c);
                for (KindFilter kind : {KindFilter::All, KindFilter::Fixed, KindFilter::Single}) {
                    f.kind = kind;
                    for (int flags = 0; flags < 4; ++flags) {
                        f.onlyUnrated = flags & 1;
                        f.onlyOpen = flags & 2;
                        for (int a = 0; a < 4; ++a) {
                            f.amount = amounts[a];
                            f.threshold = thresholds[a];
                            const QString diff = viewDiff(m_book, m_index, f);
                            QVERIFY2(diff.isEmpty(), qPrintable(describe(f) + ": " + diff));
                            ++cases;
                            nonEmpty += m_index.query(f).size() > 0;
                        }
                    }
                }
            }
        }
        // More than a quarter must return rows, e.g. over 960 of 3840.
        QVERIFY(nonEmpty > cases / 4); // the cases are not trivially empty
    }

    // Every column the grid sorts by, both ways, with German order for names and the
    // ties of the view (reconciled first, then date and number).
    void sortsMatchTheView() {
        // Four bases (month, year, up to end, one day) with all categories and the whole "Haus",
        // each open or not, over every column both ways.
        const QList<BookingFilter> all = periods();
        for (const BookingFilter& base : {all[0], all[3], all[6], all[7]}) {
            for (const Category& c : {kCategories[0], kCategories[3]}) {
                for (bool open : {false, true}) {
                    for (int col = 0; col < ColumnCount; ++col) {
                        for (bool desc : {false, true}) {
                            BookingFilter f = base;
                            setCategory(f, c);
                            f.onlyOpen = open;
                            f.sortField = columnField(col);
                            f.descending = desc;
                            const QString diff = viewDiff(m_book, m_index, f);
                            QVERIFY2(diff.isEmpty(), qPrintable(describe(f) + ": " + diff));
                        }
                    }
                }
            }
        }
        // A click on a column title sorts the rows shown, from whatever order they were in,
        // as a fresh view in that order would.
        for (const BookingFilter& base : {all[3], all[6]}) {
            BookingFilter from = base;
            for (int col = 0; col < ColumnCount; ++col) {
                for (bool desc : {false, true}) {
                    BookingFilter f = base;
                    f.sortField = columnField(col);
                    f.descending = desc;
                    IndexView v = m_index.query(from);
                    QVERIFY(m_index.sortView(v, f.sortField, f.descending));
                    QVERIFY2(v.rows == m_index.query(f).rows, qPrintable(describe(from) + " -> " + describe(f)));
                    from = f;
                }
            }
        }
        // Names sort in German order: "Ärzte" and "arzt" with the a's, before "Auto".
        BookingFilter f = all[6];
        // Collects each main name once per run of equal names, then checks the first three. "arzt"
        // comes before "Ärzte" because a and Ä compare alike and "arzt" is a prefix of "arzte".
        f.sortField = "Hauptkategorie";
        const IndexView v = m_index.query(f);
        QStringList seen;
        for (int i = 0; i < v.size(); ++i) {
            const QString name = m_index.mainName(m_index.keys(*m_index.rowAt(v, i)).category);
            if (seen.isEmpty() || seen.last() != name)
                seen << name;
        }
        QCOMPARE(seen.mid(0, 3), (QStringList{"arzt", QString::fromUtf8("Ärzte"), "Auto"}));
    }

    // Every sort with every filter button, over every booking and over a day of "alles bis
    // Ende": a sort keeps what the filter left, in the view's order.
    void sortsWithEveryFilter() {
        // The up-to-end period and the day of "alles bis Ende", each with all categories and with
        // the whole "Haus", with all four amount filters.
        const QList<BookingFilter> all = periods();
        for (const BookingFilter& base : {all[6], all[9]})
            for (const Category& c : {kCategories[0], kCategories[3]})
                checkSortsWithFilters(m_book, m_index, base, c, 4);
    }

    // The same on a second, larger book: several contracts of each kind and ten times the
    // single bookings.
    void largerBookMatchesTheView() {
        // Seed 19, 15000 single bookings and four copies of each of the six contracts. The ten
        // periods are compared unsorted first, then sorts are checked with the first two amount
        // filters only, to bound the run time.
        TestHome home;
        Book book;
        openNewBook(book, home.file("gross.mdb"));
        generate(book, 19, 15000, 4);
        BookingIndex index;
        index.load(book);
        QVERIFY2(index.isReady(), qPrintable(index.unusableReason()));
        QVERIFY(index.size() > 15000);
        const QList<BookingFilter> all = periods();
        for (const BookingFilter& f : all) {
            const QString diff = viewDiff(book, index, f);
            QVERIFY2(diff.isEmpty(), qPrintable(describe(f) + ": " + diff));
        }
        checkSortsWithFilters(book, index, all[6], kCategories[0], 2);
        checkSortsWithFilters(book, index, all[3], kCategories[4], 2);
    }

    // What the grid and the details show of each row, from the names by key.
    void rowsShowTheSameTexts() {
        // Compares the up-to-end period row by row against BookingList: numbers, dates, money, the
        // names looked up by key, the keys and every flag.
        BookingFilter f = periods()[6];
        const BookingList list = BookingList::load(m_book, f);
        const IndexView v = m_index.query(f);
        QCOMPARE(v.size(), list.size());
        for (int i = 0; i < v.size(); ++i) {
            const BookingRow& e = list.at(i);
            const IndexRow& r = *m_index.rowAt(v, i);
            const RowKeys& k = m_index.keys(r);
            QCOMPARE(r.nr, e.nr);
            QCOMPARE(r.date(), e.date);
            QCOMPARE(m_index.money(r), e.amount);
            QCOMPARE(m_index.intervalName(k.interval), list.text(e.interval));
            QCOMPARE(m_index.mainName(k.category), list.text(e.main));
            QCOMPARE(m_index.subName(k.subcategory), list.text(e.sub));
            QCOMPARE(m_index.companyName(k.company), list.text(e.company));
            QCOMPARE(m_index.costCentreName(k.costCentre), list.text(e.costCentre));
            QCOMPARE(m_index.customerNumber(k.costCentre), list.text(e.customerNumber));
            QCOMPARE(k.costCentre, e.costCentreNr);
            QCOMPARE(k.company, e.companyNr);
            QCOMPARE(k.interval, e.intervalNr);
            QCOMPARE(m_index.isSingle(r), BookingList::isSingle(e));
            QCOMPARE(r.income(), e.income);
            QCOMPARE(r.receipt(), e.receipt);
            QCOMPARE(r.excludedFromEvaluation(), e.excludedFromEvaluation);
            QCOMPARE(r.reconciled(), e.reconciled);
            QCOMPARE(r.card(), e.card);
        }
        // The cursor lands on the same row.
        for (qint64 remembered : {qint64(0), list.isEmpty() ? 0 : list.at(3).nr, qint64(999999)}) {
            for (bool month : {false, true})
                QCOMPARE(landingRow(m_index, v, month, remembered, QDate(2024, 3, 10)),
                         landingRow(list, month, remembered, QDate(2024, 3, 10)));
        }
    }

    // The sums beside the view: next month and the preview.
    void sideSumsMatchTheBook() {
        // One BookingFigures answers from SQL and one from the index; fromCopy() confirms the
        // second really uses the copy.
        const Analysis::BookingFigures sql(m_book, nullptr), copy(m_book, &m_index);
        QVERIFY(copy.fromCopy());
        // 2021 and 2026 lie outside the generated years, so months with no bookings are compared
        // as well.
        for (int y = 2021; y <= 2026; ++y) {
            for (int m = 1; m <= 12; ++m) {
                const Checked<Money> next = sql.nextMonthBalance(y, m);
                QVERIFY(next.ok());
                QCOMPARE(copy.nextMonthBalance(y, m).value, next.value);
            }
            QCOMPARE(m_index.yearFixedExpenses(y), yearFixedExpenses(m_book, y).value);
        }
        // March 2024 holds an income at 23:59:59 on its last day; "between" the bare
        // dates leaves it out, as the engine does.
        QVERIFY(!m_index.nextMonthBalance(2024, 2).isZero());

        // Two todays, three years and three months give 18 previews, each compared slot by slot
        // and in its texts.
        for (const QDate today : {QDate(2024, 3, 10), QDate(2025, 1, 5)}) {
            for (int y : {2023, 2024, 2025}) {
                for (int m : {1, 3, 12}) {
                    const Preview a = sql.preview(y, m, today);
                    const Preview b = copy.preview(y, m, today);
                    QVERIFY(a.error.isEmpty());
                    QVERIFY(b.error.isEmpty());
                    for (int s = 0; s < 2; ++s) {
                        QCOMPARE(b.slot[s].month, a.slot[s].month);
                        QCOMPARE(b.slot[s].toDate, a.slot[s].toDate);
                        QCOMPARE(b.slot[s].months, a.slot[s].months);
                        QCOMPARE(b.slot[s].toDateAverage, a.slot[s].toDateAverage);
                        QCOMPARE(b.slot[s].previousYearAverage, a.slot[s].previousYearAverage);
                    }
                    QCOMPARE(b.fixedText, a.fixedText);
                    QCOMPARE(b.fixedMonthlyText, a.fixedMonthlyText);
                    QCOMPARE(b.toDateTitle, a.toDateTitle);
                }
            }
        }
        QVERIFY(!m_index.preview(2024, 3, QDate(2024, 3, 10)).slot[1].toDate.isZero()); // heating oil
    }

    // Each write through the core, followed by apply(), leaves the index as a fresh load.
    void followsEveryWrite() {
        // Each step writes through the core or behind it, tells the index by hand with apply(),
        // then compares the index with a fresh load and with the SQL view for March 2024 and for
        // everything up to the end. The listener collects what the book reports; it is checked
        // only at the end.
        TestHome home;
        Book book;
        openNewBook(book, home.file("w.mdb"));
        const Names n = generate(book, 11);
        Book other;
        openNewBook(other, home.file("other.mdb"));
        BookingIndex index;
        index.load(book);
        QList<qint64> noted;
        bool all = false;
        BookChanges what;
        book.setChangeListener([&](BookChanges w, const QList<qint64>& nrs, bool a) {
            what |= w;
            noted += nrs;
            all = all || a;
        });
        auto follow = [&](const char* step, BookChanges w, const QList<qint64>& nrs) {
            index.apply(book, w, nrs, false);
            const QString diff = freshDiff(book, index);
            QVERIFY2(diff.isEmpty(), qPrintable(QString::fromUtf8(step) + ": " + diff));
            for (const BookingFilter& f : {periods()[0], periods()[6]}) {
                const QString view = viewDiff(book, index, f);
                QVERIFY2(view.isEmpty(), qPrintable(QString::fromUtf8(step) + ": " + view));
            }
        };

        BookingEntry::Row row;
        row.date = QDate(2024, 3, 15);
        row.amount = Money::fromDouble(-42.42);
        row.category = 1;
        row.subcategory = 2;
        // The insert's returned number is the one noted to the index.
        const qint64 a = BookingEntry::insertBooking(book, row);
        follow("insert", BookChange::Bookings, {a});

        // Moving the date across years sends the booking to another place in date order, and the
        // category change sends it under the first "Haus".
        row.date = QDate(2023, 7, 1); // to another place in date order
        row.category = n.haus1;
        row.subcategory = n.sonstigesHaus;
        row.reconciled = true;
        BookingEntry::updateBooking(book, a, row);
        follow("change", BookChange::Bookings, {a});

        // The first three numbers of March 2024 in view order, taken after the steps above.
        const QList<qint64> firstOfMarch =
            nrsOf(index, index.query(periods()[0])).mid(0, 3); // three bookings of March 2024
        // Moves the three bookings to another category and subcategory given by name; 3 is the
        // count it must report.
        QCOMPARE(MoveBookings::move(book, firstOfMarch, "Steuern", "Grundstück"), 3);
        follow("move", BookChange::Bookings, firstOfMarch);

        QVERIFY(Reconcile::toggle(book, firstOfMarch[0]));
        follow("reconcile", BookChange::Bookings, {firstOfMarch[0]});

        {
            FixtureWrites behindTheIndex(book);
            Query del(book, "delete from Zahlungen_TB where Nr = :n");
            del.bind("n", firstOfMarch[1]);
            del.exec();
        }
        // 987654 is expected not to exist, so apply() must accept numbers of bookings it cannot
        // find.
        follow("delete", BookChange::Bookings, {firstOfMarch[1], qint64(987654)});

        // The highest number goes and another booking takes it over; a number noted twice
        // is still one row.
        const qint64 highest = Query::scalar(book, "select max(Nr) from Zahlungen_TB").toLongLong();
        {
            FixtureWrites behindTheIndex(book);
            Query dropHighest(book, "delete from Zahlungen_TB where Nr = :n");
            dropHighest.bind("n", highest);
            dropHighest.exec();
        }
        follow("delete the highest", BookChange::Bookings, {highest});
        row.date = QDate(2022, 2, 2);
        const qint64 next = BookingEntry::insertBooking(book, row);
        follow("insert above all", BookChange::Bookings, {next});
        // Noting the same number a second time must not add a second row.
        follow("noted again", BookChange::Bookings, {next});
        {
            FixtureWrites behindTheIndex(book);
            Query renumber(book, "update Zahlungen_TB set Nr = :high where Nr = :nr");
            renumber.bind("high", highest);
            renumber.bind("nr", next);
            renumber.exec();
        }
        // Both numbers are noted: the old one is now gone and the top one is held by another
        // booking.
        follow("renumber", BookChange::Bookings, {next, highest});

        {
            // The other book gets the 'Konto' main category so the transfer has a target there.
            // Only this book's index follows the transfer, through the source booking's number.
            FixtureWrites fixture(other);
            fixtureExec(other,
                        "insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values "
                        "('Konto', 0, -1, 12)");
        }
        Transfer::Request t;
        t.date = QDate(2024, 3, 15);
        t.amountText = "50";
        t.sourceEntry = "  A";
        t.targetEntry = "  B";
        t.sourceMain = "Auto";
        t.sourceSub = "Tanken";
        t.targetMain = "Konto";
        t.targetSub = "Ohne";
        const Transfer::Result moved = Transfer::execute(book, other, t);
        QVERIFY2(moved.ok, qPrintable(moved.message));
        follow("transfer", BookChange::Bookings, {moved.sourceNr});

        // A fixed-cost series in one transaction.
        const BookingEntry::CostCentre cc = BookingEntry::costCentre(book, "Strom");
        QVERIFY(cc.found);
        QList<qint64> series;
        {
            Transaction tx(book);
            for (int m = 1; m <= 12; ++m) {
                BookingEntry::Row fixed;
                fixed.date = QDate(2026, m, 3);
                fixed.amount = Money::fromDouble(-90);
                series << BookingEntry::insertFixedCost(book, fixed, cc);
            }
            tx.commit();
        }
        follow("series", BookChange::Bookings, series);

        // Names: a renamed category, a company that goes away (its bookings leave the
        // view), an interval renamed; written behind the index, which is told by hand.
        auto behind = [&book](const QString& sql) {
            FixtureWrites fixture(book);
            Query(book, sql).exec();
        };
        behind("update Hauptkat set Hauptkategorie = 'Aachen' where KategorieNr = 2");
        follow("rename category", BookChange::Categories, {});
        behind("delete from Adressen_TB where Firma = 'Stadtwerke'");
        follow("remove company", BookChange::Companies, {});
        behind("update Fristen_TB set Zahlungsweise = 'zweimonatlich' where FristenNr = 3");
        follow("rename interval", BookChange::Intervals, {});
        behind("update Kundennummer_TB set Beschreibung = 'Lohn' where Beschreibung = 'Gehalt Anna'");
        follow("rename cost centre", BookChange::CostCentres, {});

        // Many or unknown bookings: a full reload.
        behind("update Zahlungen_TB set abgleich = 0 where Zahlungsdatum >= '2025-01-01'");
        // With all set and no numbers, apply() must reload everything; here many bookings change
        // behind it.
        index.apply(book, BookChange::Bookings, {}, true);
        QCOMPARE(freshDiff(book, index), QString());

        // The book's own note carries what apply() needs.
        noted.clear();
        all = false;
        what = {};
        book.noteChanged(BookChange::Bookings, {a});
        QCOMPARE(noted, QList<qint64>{a});
        QVERIFY(!all);
        QVERIFY(what.testFlag(BookChange::Bookings));
        index.apply(book, what, noted, all);
        QCOMPARE(freshDiff(book, index), QString());
        other.close();
    }

    // Another program writes to the file: the index notices by the engine's data version;
    // writes of this connection do not count.
    void reloadsAfterAnotherConnection() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("x.mdb"));
        generate(book, 3);
        BookingIndex index;
        index.load(book);
        QVERIFY(!index.changedExternally(book));
        const qint64 own = addTestBooking(book, booking(QDate(2024, 5, 1), -1));
        QVERIFY(!index.changedExternally(book));
        index.apply(book, BookChange::Bookings, {own}, false);

        // A second connection to the same file writes a booking. The index must see it, and
        // reloadIfChangedExternally() must report true once and then false.
        Book second;
        QVERIFY(second.open(book.path()));
        addTestBooking(second, booking(QDate(2024, 5, 2), -2));
        QVERIFY(index.changedExternally(book));
        QVERIFY(index.reloadIfChangedExternally(book));
        QVERIFY(!index.changedExternally(book));
        QVERIFY(!index.reloadIfChangedExternally(book));
        QCOMPARE(freshDiff(book, index), QString());
        second.close();
    }

    // Reading in a worker thread while this connection writes: the result is current.
    void loadsInTheBackground() {
        // beginLoad reads in the background and the callback runs when reading ends. ready is
        // atomic because the callback may run on the worker thread.
        TestHome home;
        Book book;
        openNewBook(book, home.file("b.mdb"));
        generate(book, 5);
        BookingIndex index;
        std::atomic<bool> ready = false;
        index.beginLoad(book, [&] { ready = true; });
        QVERIFY(index.loading());
        QVERIFY(!index.isLoaded());
        // A booking written while the load runs, and noted, must be in the index once finishLoad()
        // has merged the read.
        const qint64 during = addTestBooking(book, booking(QDate(2024, 3, 15), -77));
        index.apply(book, BookChange::Bookings, {during}, false);
        QVERIFY(index.finishLoad(book, true));
        QVERIFY(ready);
        QVERIFY(!index.loading());
        QVERIFY(index.isReady());
        QVERIFY(index.findNr(during));
        QCOMPARE(freshDiff(book, index), QString());
        QCOMPARE(viewDiff(book, index, periods()[0]), QString());

        // A reload in the background of a loaded index keeps serving the old rows.
        index.beginLoad(book);
        const qint64 second = addTestBooking(book, booking(QDate(2024, 3, 16), -78));
        index.apply(book, BookChange::Bookings, {second}, false);
        QVERIFY(index.findNr(second));
        QVERIFY(index.finishLoad(book, true));
        QCOMPARE(freshDiff(book, index), QString());
    }

    // A big book is read in two halves at once, each sorted by date in its own thread and
    // merged: the view and the remarks are those of the book.
    void readsABigBookInTwoHalves() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("gross.mdb"));
        {
            FixtureWrites fixture(book);
            Transaction t(book);
            sqlite3* db = book.handle();
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db,
                                        "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, "
                                        "Fristen_id, Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Infos, "
                                        "abgleich) values (?,?,?,1,?,1,1,1,?,?)",
                                        -1, &st, nullptr),
                     SQLITE_OK);
            std::mt19937 rng(5);
            for (int i = 0; i < 210000; ++i) {
                // The later numbers lie earlier, and the halves cross each other's dates.
                const QByteArray date =
                    QDate(2024, 12, 31).addDays(-(i % 105000) - int(rng() % 30)).toString(Qt::ISODate).toUtf8();
                // SQLITE_TRANSIENT makes the engine copy the date, whose buffer is replaced on the
                // next pass.
                sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
                // rng() % 5000 gives 0 to 49.99 after dividing by 100, so amounts run from -1.00
                // to -50.99.
                sqlite3_bind_double(st, 2, -1.0 - int(rng() % 5000) / 100.0);
                sqlite3_bind_int(st, 3, 0);
                sqlite3_bind_int(st, 4, 1 + int(rng() % 10));
                // Every seventh row, i = 0, 7, 14 and so on, gets a two-line remark: 30000 of the
                // 210000 rows, the count checked at the end.
                if (i % 7 == 0)
                    sqlite3_bind_text(st, 5, "Beleg 12\nzweite Zeile", -1, SQLITE_STATIC);
                else
                    sqlite3_bind_null(st, 5);
                sqlite3_bind_int(st, 6, rng() % 2 ? -1 : 0);
                QCOMPARE(sqlite3_step(st), SQLITE_DONE);
                // Reset clears the step so the statement can be reused; bindings are replaced on
                // the next pass.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            t.commit();
        }
        BookingIndex index;
        index.load(book);
        QVERIFY(index.isReady());
        // Everything up to the end of 2024, with all other filter fields at their defaults.
        BookingFilter all;
        all.period = PeriodKind::UpToEnd;
        all.year = 2024;
        QCOMPARE(viewDiff(book, index, all), QString());
        QCOMPARE(index.remarks().count(), 30000);
    }

    // A booking in a form the index cannot reproduce hands the view back to SQL until it
    // is gone; so does a failed read.
    void oddRowsMakeTheIndexStepAside() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("o.mdb"));
        addTestBooking(book, booking(QDate(2024, 3, 1), -1));
        // A date in day.month.year text; the fields not named keep their Raw defaults.
        const qint64 odd = insertRaw(book, {.date = "15.03.2024", .amount = -2.0});
        BookingIndex index;
        index.load(book);
        QVERIFY(index.isLoaded());
        // The index is loaded but refuses to answer, and its reason names the odd booking's
        // number.
        QVERIFY(!index.isReady());
        QVERIFY2(index.unusableReason().contains(QString::number(odd)), qPrintable(index.unusableReason()));
        FixtureWrites fixture(book);
        // Rewriting the date in ISO form and noting the booking makes the index ready again
        // without a full load.
        Query(book, "update Zahlungen_TB set Zahlungsdatum = '2024-03-15' where Nr = " + QString::number(odd))
            .exec();
        index.apply(book, BookChange::Bookings, {odd}, false);
        QVERIFY(index.isReady());
        QCOMPARE(viewDiff(book, index, periods()[0]), QString());

        // A word stored as the amount makes the index unusable again, and deleting the booking
        // makes it ready once more.
        Query(book, "update Zahlungen_TB set Zahlungsbetrag = 'zwölf' where Nr = " + QString::number(odd))
            .exec();
        index.apply(book, BookChange::Bookings, {odd}, false);
        QVERIFY(!index.isReady());
        Query(book, "delete from Zahlungen_TB where Nr = " + QString::number(odd)).exec();
        index.apply(book, BookChange::Bookings, {odd}, false);
        QVERIFY(index.isReady());

        // With the bookings table gone, load() must throw DbError instead of returning.
        fixtureExec(book, "drop view Abfrage2");
        fixtureExec(book, "drop table Zahlungen_TB");
        QVERIFY_THROWS_EXCEPTION(DbError, index.load(book));
    }

    // Each form the index cannot reproduce is named in the reason, with the booking's number.
    void oddFormsAreNamed_data() {
        // Each row changes one column of an otherwise plain booking: the date, the amount, the
        // card flag or the cost-centre key. The last column holds the reason text expected for it.
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("reason");
        const QVariant day("2024-03-15");
        QTest::newRow("date in another form") << QVariant("15.03.2024") << QVariant(-2.0) << QVariant(0)
                                              << QVariant(1) << "Datum in unerwarteter Form";
        QTest::newRow("no such day") << QVariant("2024-02-30") << QVariant(-2.0) << QVariant(0) << QVariant(1)
                                     << "ungültiges Datum";
        QTest::newRow("hour 25") << QVariant("2024-03-15 25:00:00") << QVariant(-2.0) << QVariant(0)
                                 << QVariant(1) << "Uhrzeit in unerwarteter Form";
        QTest::newRow("date as a number")
            << QVariant(20240315) << QVariant(-2.0) << QVariant(0) << QVariant(1) << "Datum ist kein Text";
        QTest::newRow("amount as a word")
            << day << QVariant("zwölf") << QVariant(0) << QVariant(1) << "Betrag ist keine Zahl";
        QTest::newRow("amount too large")
            << day << QVariant(2e12) << QVariant(0) << QVariant(1) << "Betrag außerhalb des Bereichs";
        QTest::newRow("flag 2") << day << QVariant(-2.0) << QVariant(2) << QVariant(1)
                                << "Ja/Nein-Feld mit unerwartetem Wert";
        QTest::newRow("key 1.5") << day << QVariant(-2.0) << QVariant(0) << QVariant(1.5)
                                 << "Schlüssel mit unerwartetem Wert";
        QTest::newRow("key as a word")
            << day << QVariant(-2.0) << QVariant(0) << QVariant("eins") << "Schlüssel mit unerwartetem Wert";
    }

    // One normal booking comes first, so the whole reason, "Buchung Nr. N: ..." with the odd
    // booking's number, must name only the odd row.
    void oddFormsAreNamed() {
        QFETCH(QVariant, date);
        QFETCH(QVariant, amount);
        QFETCH(QVariant, flag);
        QFETCH(QVariant, key);
        QFETCH(QString, reason);
        TestHome home;
        Book book;
        openNewBook(book, home.file("f.mdb"));
        addTestBooking(book, booking(QDate(2024, 3, 1), -1));
        Raw r;
        r.date = date;
        r.amount = amount;
        r.card = flag;
        r.costCentre = key;
        const qint64 odd = insertRaw(book, r);
        BookingIndex index;
        index.load(book);
        QVERIFY(!index.isReady());
        QCOMPARE(index.unusableReason(), QStringLiteral("Buchung Nr. %1: %2").arg(odd).arg(reason));
    }
};

} // namespace test_bookingindex

// Runs the tests without a GUI application object; the class is named with its namespace, and the
// moc output included below supplies the Q_OBJECT code for this source file.
QTEST_GUILESS_MAIN(test_bookingindex::TestBookingIndex)
#include "test_bookingindex.moc"
