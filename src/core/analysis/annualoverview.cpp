/*
 * Builds the annual overview of cost centres and the yearly sums of one category. Month sums come
 * either from SQL over the counted bookings or from a ready BookingIndex. assembleOverview turns
 * cost centres and sums into shown rows, sum rows, a status line and chart series, in that order,
 * because each step reads totals the one before it fills. overviewFromSums and
 * fixedCostTotalsFromSums catch DbError and return an error result. computeYearlySums derives its
 * labels and range from today and clamps the first year. It sums full past years, the current
 * year's completed months and a projection.
 */
#include "annualoverview.h"

#include "annualqueries.h"
#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "bookings/bookingindex.h"
#include "bookings/countedbookings.h"
#include "categories/categories.h"
#include "store/engineerror.h"
#include "store/query.h"

#include <algorithm>
#include <cmath>

namespace Analysis {

// The scope value that means every main category. overviewCostCentres compares against it, and
// fixedCostTotalsFromSums uses it to read all centres.
QString allScope() {
    return QStringLiteral("alle");
}

// With all scopes the centres are ordered by main category, then number. Centres of one main are
// therefore adjacent, which the colour alternation and the fixed-cost grouping rely on. An unknown
// scope name returns an empty list without a query. Numbers 0 and 1 and inactive centres are never
// returned.
QVector<OverviewCostCentre> overviewCostCentres(Book& book, const QString& scope) {
    Query q(book);
    if (scope == allScope()) {
        q.setSql(QStringLiteral(
            "select * from Kundennummer_TB where KundenNr > :KundenNr order by hauptkat_id, KundenNr"));
    } else {
        const std::optional<qint64> main = mainNumber(book, scope);
        if (!main)
            return {};
        q.setSql(
            QStringLiteral("select * from Kundennummer_TB where hauptkat_id = :hauptkat_id and KundenNr > "
                           ":KundenNr order by KundenNr"));
        q.bind(QStringLiteral("hauptkat_id"), *main);
    }
    q.bind(QStringLiteral("KundenNr"), 1);
    q.open();
    QVector<OverviewCostCentre> out;
    for (q.first(); !q.eof(); q.next()) {
        if (q.boolean(QStringLiteral("inaktiv")))
            continue;
        out.append({q.integer(QStringLiteral("KundenNr")), q.text(QStringLiteral("Beschreibung")),
                    q.integer(QStringLiteral("hauptkat_id")), q.boolean(QStringLiteral("Einnahmen"))});
    }
    return out;
}

QHash<qint64, MonthSums> costCentreMonthSums(Book& book, int year) {
    // Amounts are rounded to four decimals and summed as integers: 12.345 becomes 123450. The date
    // range is half-open, from 1 January of the year to 1 January of the next.
    Query q(book,
            QStringLiteral("SELECT Kundennummer_id, %1 AS Monat, "
                           "SUM(CAST(round(Zahlungsbetrag * 10000) AS INTEGER)) AS summe FROM %2 "
                           "where Kundennummer_id > :KundenNr and Zahlungsdatum >= :Beginn and "
                           "Zahlungsdatum < :Ende GROUP BY Kundennummer_id, Monat")
                .arg(QLatin1String(kMonthKey), Bookings::countedBookings(book)));
    q.bind(QStringLiteral("KundenNr"), 1);
    q.bind(QStringLiteral("Beginn"), QDate(year, 1, 1));
    q.bind(QStringLiteral("Ende"), QDate(year + 1, 1, 1));
    q.open();
    QHash<qint64, MonthSums> out;
    for (q.first(); !q.eof(); q.next()) {
        int y = 0, m = 0;
        // Rows whose month key cannot be parsed, or whose sum is null, are skipped.
        if (!yearMonth(q.value(1), &y, &m) || q.value(2).isNull())
            continue;
        out[q.value(0).toLongLong()][size_t(m - 1)] += rawSum(q.value(2));
    }
    return out;
}

QHash<qint64, MonthSums> costCentreMonthSums(const Bookings::BookingIndex& index, int year) {
    QHash<qint64, MonthSums> out;
    // Matches the SQL version: rows without a cost centre key, or with a key of 1 or less, are
    // left out.
    forYears(index, year, year, [&](const Bookings::IndexRow& r) {
        const qint32 kunden = index.keys(r).costCentre;
        if (kunden == Bookings::IndexRow::kNoKey || kunden <= 1)
            return;
        out[kunden][size_t(r.date().month() - 1)] += index.money(r);
    });
    return out;
}

QString overviewName(const QString& name) {
    // Names longer than 36 characters are cut to 34 plus "...": a 40-character name becomes 37.
    return name.size() > 36 ? name.left(34) + QStringLiteral("...") : name;
}

namespace {

// One row per cost centre with a month that is not zero, coloured by the alternating main
// categories; the months are summed into the overview's income and expense.
void addCostCentreRows(AnnualOverview& o, const QVector<OverviewCostCentre>& centres,
                       const QHash<qint64, MonthSums>& sums, const Progress& progress) {
    const int count = int(centres.size());
    // Progress is reported only with a callback and more than four centres. step is count/20, at
    // least 1. For example, 100 centres report at 5, 10, … 100, and 7 centres report at every one.
    // The last centre is always reported even when count is not a multiple of step.
    const bool counted = progress && count > 4;
    // The bar advances in steps of about 5 %, so that a long list does not spend its
    // time drawing the bar.
    const int step = std::max(1, count / 20);
    if (counted)
        progress(0, count);

    bool flag = false;
    qint64 previousMain = 0;
    bool anyListed = false;
    for (int i = 0; i < count; ++i) {
        const OverviewCostCentre& c = centres.at(i);
        // Set for each centre, including centres whose row ends up hidden, so sum rows can appear
        // with zero totals.
        if (c.income)
            o.hasIncome = true;
        else
            o.hasExpense = true;
        OverviewRow row;
        row.kind = OverviewRow::Kind::CostCentre;
        row.name = overviewName(c.name);
        bool any = false;
        if (const auto it = sums.constFind(c.nr); it != sums.constEnd()) {
            for (int m = 0; m < 12; ++m) {
                const Money v = it.value()[size_t(m)];
                if (v.isZero())
                    continue;
                any = true;
                row.months[size_t(m)] = v;
                row.shown[size_t(m)] = true;
                row.total += v;
                // The month's sign, not the centre's income flag, decides whether it counts as
                // income or expense.
                if (v.isNegative())
                    o.expense[size_t(m)] += v;
                else
                    o.income[size_t(m)] += v;
            }
        }
        if (any) {
            // The colour flips only between shown rows of different main categories, so hidden
            // centres do not disturb the alternation. Groups 1 and 2 are income, 3 and 4 are
            // expense.
            if (anyListed && c.mainNr != previousMain)
                flag = !flag;
            previousMain = c.mainNr;
            anyListed = true;
            row.totalShown = true;
            row.colourGroup = c.income ? (flag ? 2 : 1) : (flag ? 4 : 3);
            o.rows.append(row);
        }
        if (counted && ((i + 1) % step == 0 || i + 1 == count))
            progress(i + 1, count);
    }
    // Counts only the shown centre rows, taken before the blank and sum rows are appended.
    o.costCentreRows = int(o.rows.size());
}

// A row of sums below the cost centres; a month shows where shown says so.
OverviewRow sumRow(OverviewRow::Kind kind, const QString& name, const MonthSums& months, Money total,
                   bool (*shown)(Money)) {
    OverviewRow r;
    r.kind = kind;
    r.name = name;
    for (int m = 0; m < 12; ++m) {
        r.months[size_t(m)] = months[size_t(m)];
        r.shown[size_t(m)] = shown(months[size_t(m)]);
    }
    r.total = total;
    r.totalShown = true;
    return r;
}

// After a blank row: the income, the expenses and, where there are both, their difference;
// with the average lines of the chart.
void addSumRows(AnnualOverview& o) {
    // The yearly totals are summed from the month arrays filled in addCostCentreRows, so that
    // function must run first.
    for (int m = 0; m < 12; ++m) {
        o.incomeTotal += o.income[size_t(m)];
        o.expenseTotal += o.expense[size_t(m)];
    }
    // The blank row appears only when at least one centre was read.
    if (o.hasIncome || o.hasExpense) {
        OverviewRow blank;
        blank.kind = OverviewRow::Kind::Blank;
        o.rows.append(blank);
    }
    if (o.hasIncome) {
        o.rows.append(sumRow(OverviewRow::Kind::Income, QStringLiteral("jährl./monatl. Einnahmen ges."),
                             o.income, o.incomeTotal, [](Money v) { return v > Money(); }));
        o.incomeLine = QStringLiteral("Einnahmenschnitt (monatlich) ") +
                       Bookings::divided(o.incomeTotal, 12).toCurrency();
    }
    if (o.hasExpense) {
        o.rows.append(sumRow(OverviewRow::Kind::Expense, QStringLiteral("jährl./monatl. Ausgaben ges."),
                             o.expense, o.expenseTotal, [](Money v) { return v.isNegative(); }));
        o.expenseLine = QStringLiteral("Ausgabenschnitt (monatlich) ") +
                        Bookings::divided(o.expenseTotal, 12).toCurrency();
    }
    if (o.hasIncome && o.hasExpense) {
        MonthSums difference{};
        // Expenses are stored negative, so adding them gives the net: income 500 with expense -320
        // gives 180.
        for (int m = 0; m < 12; ++m)
            difference[size_t(m)] = o.income[size_t(m)] + o.expense[size_t(m)];
        o.rows.append(sumRow(OverviewRow::Kind::Difference, QStringLiteral("Differenz Einnahmen/Ausgaben"),
                             difference, o.incomeTotal + o.expenseTotal,
                             [](Money v) { return !v.isZero(); }));
    }
}

// The status line, the chart's title and its series.
void describeForChart(AnnualOverview& o) {
    o.statusText = QStringLiteral("Jahresübersicht / ") + QString::number(o.costCentreRows) +
                   QStringLiteral(" aktive Kostenstellen ") + QString::number(o.year);
    // With both lines the title adds the monthly average of the net total. Otherwise it is
    // whichever line exists, and empty when neither does.
    if (!o.incomeLine.isEmpty() && !o.expenseLine.isEmpty())
        o.chartTitle = o.incomeLine + QStringLiteral("   /   ") + o.expenseLine +
                       QStringLiteral("   /   Guthabenschnitt (monatlich) = ") +
                       Bookings::divided(o.incomeTotal + o.expenseTotal, 12).toCurrency();
    else
        o.chartTitle = o.incomeLine.isEmpty() ? o.expenseLine : o.incomeLine;

    // Each bar series has its point where its own month is not zero, so a category of
    // expenses alone draws its bars too; the difference needs both.
    for (int m = 0; m < 12; ++m) {
        const Money in = o.income[size_t(m)], out = o.expense[size_t(m)];
        // Points use month numbers 1 to 12, not indexes.
        if (!in.isZero())
            o.incomeBars.append({m + 1, in});
        if (!out.isZero())
            o.expenseBars.append({m + 1, out});
        if (!in.isZero() && !out.isZero())
            o.differenceLine.append({m + 1, in + out});
    }
}

} // namespace

AnnualOverview assembleOverview(const QVector<OverviewCostCentre>& centres,
                                const QHash<qint64, MonthSums>& sums, const QString& scope, int year,
                                const Progress& progress) {
    AnnualOverview o;
    o.year = year;
    o.scope = scope;
    addCostCentreRows(o, centres, sums, progress);
    addSumRows(o);
    describeForChart(o);
    // Uses the same condition as the counted progress in addCostCentreRows and resets the bar once
    // the overview is built.
    if (progress && centres.size() > 4)
        progress(0, 0);
    return o;
}

namespace {

QString failure(const DbError& e) {
    // Falls back to a fixed text when the database error has no message.
    return e.message().isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : e.message();
}

} // namespace

AnnualOverview failedOverview(const QString& scope, int year, const QString& error) {
    // An error overview has no rows or series, only the error and its status line.
    AnnualOverview o;
    o.year = year;
    o.scope = scope;
    o.error = error;
    o.statusText = QStringLiteral("Jahresübersicht nicht lesbar: ") + o.error;
    return o;
}

AnnualOverview overviewFromSums(Book& book, const QString& scope, int year,
                                const QHash<qint64, MonthSums>& sums, const Progress& progress) {
    try {
        // The cost centre query may throw DbError; the sums are already computed by the caller.
        return assembleOverview(overviewCostCentres(book, scope), sums, scope, year, progress);
    } catch (const DbError& e) {
        return failedOverview(scope, year, failure(e));
    }
}

Bookings::Checked<QVector<Bookings::FixedCostRow>>
fixedCostTotalsFromSums(Book& book, const QHash<qint64, MonthSums>& sums) {
    try {
        // The same cost centres and sums as the grid for "alle", grouped by main category.
        const QVector<OverviewCostCentre> centres = overviewCostCentres(book, allScope());
        QHash<qint64, QString> names;
        for (const auto& [nr, name] : Categories::mainEntries(book))
            names.insert(nr, name);
        QVector<Bookings::FixedCostCategory> categories;
        // Categories are formed from consecutive runs of the same main number, which holds because
        // the all-scope query orders by main category. A category takes the income flag of its
        // first centre, and "Fehler" as its name when the main is unknown. Its total sums all
        // twelve months of its centres.
        for (const OverviewCostCentre& c : centres) {
            if (categories.isEmpty() || categories.last().mainNr != c.mainNr)
                categories.append(
                    {int(c.mainNr), c.income, names.value(c.mainNr, QStringLiteral("Fehler")), Money()});
            if (const auto it = sums.constFind(c.nr); it != sums.constEnd())
                for (const Money& m : it.value())
                    categories.last().total += m;
        }
        return {Bookings::fixedCostRows(categories), QString()};
    } catch (const DbError& e) {
        return Bookings::Checked<QVector<Bookings::FixedCostRow>>::failed(e.message());
    }
}

// ---- yearly sums ----------------------------------------------------------------------

int clampFirstYear(int year, const QDate& today) {
    // With today's year Y the result lies from Y-10 to Y-1: a request for Y+3 becomes Y-1, and one
    // for Y-20 becomes Y-10.
    return std::clamp(year, today.year() - 10, today.year() - 1);
}

// A zero divisor gives zero. Otherwise the raw value is scaled in double and rounded to the
// nearest raw unit: raw 300 with times 12 and divisor 3 gives 1200.
Money scaled(Money m, int times, int divisor) {
    if (divisor == 0)
        return Money();
    return Money::fromRaw(std::llround(double(m.raw()) * times / divisor));
}

namespace {

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The category's sums per year and month from first to last year.
QHash<int, MonthSums> categoryMonthSums(Book& book, const Bookings::BookingIndex* index, qint64 main,
                                        qint64 sub, int first, int last) {
    QHash<int, MonthSums> out;
    // The index is used only when it is ready; otherwise the same sums come from SQL. A sub of 0
    // means the whole main category. The year range runs from 1 January of first to 1 January
    // after last.
    if (index && index->isReady()) {
        forYears(*index, first, last, [&](const Bookings::IndexRow& r) {
            const Bookings::RowKeys& k = index->keys(r);
            if (k.category != main || (sub > 0 && k.subcategory != sub))
                return;
            const QDate d = r.date();
            out[d.year()][size_t(d.month() - 1)] += index->money(r);
        });
        return out;
    }
    Query q(book);
    q.add(QStringLiteral("SELECT %1 AS Monat, SUM(CAST(round(Zahlungsbetrag * 10000) AS INTEGER)) AS summe "
                         "FROM %2 "
                         "where Kat_id = :Kat_id")
              .arg(QLatin1String(kMonthKey), Bookings::countedBookings(book)));
    if (sub > 0)
        q.add(QStringLiteral(" and Unterkat_id = :Unterkat_id"));
    q.add(QStringLiteral(" and Zahlungsdatum >= :Beginn and Zahlungsdatum < :Ende GROUP BY Monat"));
    q.bind(QStringLiteral("Kat_id"), main);
    if (sub > 0)
        q.bind(QStringLiteral("Unterkat_id"), sub);
    q.bind(QStringLiteral("Beginn"), QDate(first, 1, 1));
    q.bind(QStringLiteral("Ende"), QDate(last + 1, 1, 1));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        int y = 0, m = 0;
        if (!yearMonth(q.value(0), &y, &m) || q.value(1).isNull())
            continue;
        out[y][size_t(m - 1)] += rawSum(q.value(1));
    }
    return out;
}

} // namespace

// In January completedMonths is 0, so the current year's sum and average are not shown and the
// hint names February instead. rangeTo is 31 December of last year without the current year, and
// otherwise the last day of the current month. The period counts the years from firstYear to
// rangeTo's year, inclusive.
YearlySums computeYearlySums(Book& book, const Bookings::BookingIndex* index, const QString& main,
                             const QString& sub, int firstYear, bool withoutCurrentYear, const QDate& today) {
    YearlySums s;
    s.currentYear = today.year();
    s.currentMonth = today.month();
    s.firstYear = clampFirstYear(firstYear, today);
    s.completedMonths = s.currentMonth - 1;
    s.currentShown = s.completedMonths > 0;
    s.currentYearHint = s.currentShown
                            ? QStringLiteral("(Summen vergangener ") + QString::number(s.completedMonths) +
                                  QStringLiteral(" Monate)")
                            : QStringLiteral("Summe und Ø erst ab Feb. ") + QString::number(s.currentYear);
    s.monthLabel = QStringLiteral("Summe vom Monat ") + monthName(s.currentMonth) + QLatin1Char(' ') +
                   QString::number(s.currentYear);
    s.chartMonthLabel = s.currentShown ? QStringLiteral("(") + QString::number(s.completedMonths) +
                                             QStringLiteral(" Monate, ") + QString::number(s.currentYear) +
                                             QLatin1Char(')')
                                       : QStringLiteral("Monate");
    // Without a main category only the labels are filled and no query runs.
    if (main.isEmpty()) {
        s.title = QStringLiteral("Jahres gesamt Summen / Bitte eine Kategorie Wähen");
        s.rangeLabel = QStringLiteral("(von - bis)");
        s.periodLabel = QStringLiteral("Zeitraum:");
        return s;
    }
    s.categoryChosen = true;
    s.title = QStringLiteral("Jahres gesamt Summen / ") + main +
              (sub.isEmpty() ? QString() : QStringLiteral(" / ") + sub);
    s.rangeFrom = QDate(s.firstYear, 1, 1);
    s.rangeTo = withoutCurrentYear ? QDate(s.currentYear - 1, 12, 31)
                                   : QDate(s.currentYear, s.currentMonth, 1).addMonths(1).addDays(-1);
    s.rangeLabel = QStringLiteral("(Ges.-Summe: ") + dateText(s.rangeFrom) + QStringLiteral(" - ") +
                   dateText(s.rangeTo) + QLatin1Char(')');
    s.periodLabel = QStringLiteral("Zeitraum: ") + QString::number(s.rangeTo.year() - s.firstYear + 1) +
                    QStringLiteral(" Jahre");
    try {
        const std::optional<qint64> mainNr = mainNumber(book, main);
        // A sub of 0 means no subcategory filter. A named sub that is not found leaves subNr
        // empty, as an unknown main does, and then every sum stays zero.
        std::optional<qint64> subNr = qint64(0);
        if (mainNr && !sub.isEmpty())
            subNr = subNumber(book, sub, *mainNr);
        QHash<int, MonthSums> sums;
        if (mainNr && subNr)
            sums = categoryMonthSums(book, index, *mainNr, *subNr, s.firstYear, s.currentYear);
        auto yearSum = [&](int y, int upToMonth) {
            Money total;
            const auto it = sums.constFind(y);
            if (it != sums.constEnd())
                for (int m = 0; m < upToMonth; ++m)
                    total += it.value()[size_t(m)];
            return total;
        };
        Money overall;
        // Past years run from firstYear up to, but not including, the current year, each with
        // twelve months and a monthly average.
        for (int y = s.firstYear; y < s.currentYear; ++y) {
            const Money sum = yearSum(y, 12);
            s.pastYears.append({y, sum, Bookings::divided(sum, 12)});
            s.rangeTotal += sum;
            overall += sum;
        }
        if (s.currentShown) {
            s.currentSum = yearSum(s.currentYear, s.completedMonths);
            // The average divides by the completed months and the projection scales them to
            // twelve: -600 over 3 months gives -200 and -2400.
            s.currentAverage = Bookings::divided(s.currentSum, s.completedMonths);
            s.projection = scaled(s.currentSum, 12, s.completedMonths);
            overall += s.currentSum;
        }
        const auto cy = sums.constFind(s.currentYear);
        // The current month's running sum, set whether or not the current year's completed months
        // are shown.
        if (cy != sums.constEnd())
            s.monthSum = cy.value()[size_t(s.currentMonth - 1)];
        if (!withoutCurrentYear)
            s.rangeTotal += yearSum(s.currentYear, s.currentMonth);
        s.previousPositive = yearSum(s.currentYear - 1, 12) > Money();
        // overall covers the past years plus the completed months; the current month is left out.
        s.expense = overall.isNegative();
    } catch (const DbError& e) {
        s.error = e.message().isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : e.message();
    }
    return s;
}

} // namespace Analysis
