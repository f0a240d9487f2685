#pragma once

// The year views of the analysis: the annual overview (what each cost centre paid or
// received per month of one year, with income, expense and difference totals and the
// chart of them), the fixed-cost totals per main category beside it, and the yearly
// sums of one category over several years ("Jahres-Summen").
//
// Every figure is read in one grouped pass per request, asked through BookingFigures
// (bookingfigures.h): from the session's copy of the bookings in memory when it is ready,
// else with one grouped statement on the book.

#include "app/money.h"
#include "bookings/bookingsums.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

class Book;

namespace Bookings {
class BookingIndex;
}

namespace Analysis {

using MonthSums = std::array<Money, 12>;

// "alle" for every cost centre, else one main category by name.
QString allScope();

// A cost centre as the overview lists it.
struct OverviewCostCentre {
    qint64 nr = 0;
    QString name; // Beschreibung
    qint64 mainNr = 0;
    bool income = false; // Einnahmen
};

// The active cost centres of the scope, the placeholder left out: for "alle" ordered by
// main category, else those of the main category. Inactive ones are not shown in the
// overview (the edit dialog promises so). Throws DbError.
QVector<OverviewCostCentre> overviewCostCentres(Book& book, const QString& scope);

// The bookings of every cost centre (not the placeholder) summed per month of one year.
// One grouped statement on the book (throws DbError), or one pass over the index.
QHash<qint64, MonthSums> costCentreMonthSums(Book& book, int year);
QHash<qint64, MonthSums> costCentreMonthSums(const Bookings::BookingIndex& index, int year);

// Column 0 of the grid: a name longer than 36 characters is cut to 34 and "...".
QString overviewName(const QString& name);

struct OverviewRow {
    enum class Kind { CostCentre, Blank, Income, Expense, Difference };
    Kind kind = Kind::CostCentre;
    QString name;                 // column 0
    Money total;                  // column 2
    MonthSums months{};           // columns 4 to 15; a zero month shows an empty cell
    std::array<bool, 12> shown{}; // the month cell holds a figure
    bool totalShown = false;
    int colourGroup = 0; // cost centres: 1, 2 (income) or 3, 4 (expense), alternating by main category
};

// One point of a chart series: the month (1 to 12) and its value.
struct MonthPoint {
    int month = 0;
    Money value;
};

struct AnnualOverview {
    int year = 0;
    QString scope; // "alle" or the main category
    QVector<OverviewRow> rows;
    int costCentreRows = 0;
    bool hasIncome = false, hasExpense = false;
    MonthSums income{}, expense{}; // positive and negative month sums of the cost centres
    Money incomeTotal, expenseTotal;
    QString incomeLine, expenseLine; // the chart caption lines, empty when not present
    QString chartTitle;
    QString statusText; // "Jahresübersicht / 3 aktive Kostenstellen 2024"
    // The chart: bars where the series' own month is not zero; the line where income and
    // expense of the month are both not zero.
    QVector<MonthPoint> incomeBars, expenseBars, differenceLine;
    QString error; // the figures could not be read; rows are then empty
};

using Progress = std::function<void(int value, int maximum)>;

// The overview from its facts: the cost centres in list order and their month sums.
// progress (may be empty) counts the cost centres when there are more than 4 and is
// called with a maximum of 0 at the end.
AnnualOverview assembleOverview(const QVector<OverviewCostCentre>& centres,
                                const QHash<qint64, MonthSums>& sums, const QString& scope, int year,
                                const Progress& progress = {});

// The overview from the year's month sums of every cost centre (costCentreMonthSums);
// the cost centres are read from the book. Never throws: a failure is in error.
AnnualOverview overviewFromSums(Book& book, const QString& scope, int year,
                                const QHash<qint64, MonthSums>& sums, const Progress& progress = {});
// An overview that could not be read.
AnnualOverview failedOverview(const QString& scope, int year, const QString& error);

// The side panel from the same month sums: the year's total of each main category over
// the same cost centres and bookings as the grid for "alle" (so inactive cost centres are
// left out of both).
Bookings::Checked<QVector<Bookings::FixedCostRow>>
fixedCostTotalsFromSums(Book& book, const QHash<qint64, MonthSums>& sums);

// ---- yearly sums of one category ("Jahres-Summen") -------------------------------------

// The first year of the range is kept between the current year - 10 and - 1.
int clampFirstYear(int year, const QDate& today);

struct YearlySums {
    bool categoryChosen = false;
    QString title; // "Jahres gesamt Summen / Auto / Tanken"
    int firstYear = 0, currentYear = 0, currentMonth = 0;
    struct Year {
        int year = 0;
        Money sum, average; // both shown empty when the sum is zero
    };
    QVector<Year> pastYears; // first year .. current year - 1
    // The current year over its completed months (from February on).
    bool currentShown = false;
    int completedMonths = 0;
    Money currentSum, currentAverage, projection;
    Money monthSum; // the current month so far
    Money rangeTotal;
    QDate rangeFrom, rangeTo;
    QString rangeLabel;            // "(Ges.-Summe: 01.01.2016 - 31.12.2025)"
    QString periodLabel;           // "Zeitraum: 10 Jahre"
    QString currentYearHint;       // "(Summen vergangener 2 Monate)" or "Summe und Ø erst ab Feb. 2026"
    QString monthLabel;            // "Summe vom Monat März 2026"
    QString chartMonthLabel;       // "(2 Monate, 2026)" or "Monate"
    bool previousPositive = false; // the previous year's sum is above 0: green, else red
    bool expense = false;          // the chart turns the sign
    QString error;
};

// For the root (main empty) only the texts of "no category" are set.
YearlySums computeYearlySums(Book& book, const Bookings::BookingIndex* index, const QString& main,
                             const QString& sub, int firstYear, bool withoutCurrentYear, const QDate& today);

// Money times a whole number divided by another, rounded to ten-thousandths.
Money scaled(Money m, int times, int divisor);

} // namespace Analysis
