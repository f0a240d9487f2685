#pragma once

#include "budgets.h"

#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Bookings {
class BookingIndex;
}

// Plan against actual of the budgets. What counts: a booking counts in the month of its
// date (a fixed cost booked ahead in the month it is booked in), as the category it is
// booked in (a transfer from another book too); bookings "Ohne Wertung" never count.
// Expenses count as positive amounts for an expense budget, incomes for an income budget.
namespace Budgets {

// The booked sums of a span of years, per main and sub-category, kind and month.
class Actuals {
public:
    Actuals() = default;
    Actuals(int firstYear, int lastYear);

    int firstYear() const { return m_first; }
    int lastYear() const { return m_last; }
    // sub 0: the whole main category. Zero outside the span.
    Money at(const Key& key, int year, int month) const;
    // Counts one booking; amount as stored (expenses negative).
    void add(qint64 main, qint64 sub, bool income, int year, int month, qint64 amountRaw);

private:
    std::vector<qint64>* slot(qint64 main, qint64 sub);
    int m_first = 0, m_last = -1;
    std::map<std::pair<qint64, qint64>, std::vector<qint64>> m_sums; // [year][kind][month]
    friend Actuals actualsFromIndex(const Bookings::BookingIndex&, int, int);
};

// From the copy of the bookings in memory (fast) or from the book (when that copy cannot
// serve it). Throws DbError (the book).
Actuals actualsFromIndex(const Bookings::BookingIndex& index, int firstYear, int lastYear);
Actuals actualsFromBook(Book& book, int firstYear, int lastYear);

// How far a plan is used: expenses green below 80 %, yellow up to 100 %, red above; an
// income is green once the plan is reached and yellow before.
enum class State { Green, Yellow, Red };
State stateOf(Money plan, Money actual, bool income);
// The percentage of the plan used, rounded down to a tenth; nothing without a plan.
std::optional<double> percentOf(Money plan, Money actual);

struct Line {
    Key key;
    QString name;
    bool total = false;    // one of the sums of all budgeted categories
    bool inTotals = false; // counted in the sums (a sub-category whose main category has a
                           // budget of the same kind is part of that one)
    std::array<Money, 12> plan{}, actual{};
    std::array<bool, 12> planned{}; // a budget holds in the month

    // The year up to and including month: the months with a plan only. The sums of all
    // budgeted categories count a category's actual only in its planned months too.
    Money planUpTo(int month) const;
    Money actualUpTo(int month) const;
    bool plannedUpTo(int month) const;
};

struct Report {
    int year = 0;
    int month = 0;
    std::vector<Line> lines; // expenses first, then incomes; by name
    Line expenses, incomes;  // the sums (total = true)
    bool hasExpenses() const;
    bool hasIncomes() const;
};

using NameOf = std::function<QString(const Key& key)>; // empty: the category no longer exists
// The lines of every budget holding in some month of the year, against the actuals.
Report makeReport(const QList<Budget>& budgets, const Actuals& actuals, int year, int month,
                  const NameOf& nameOf);
NameOf namesFromIndex(const Bookings::BookingIndex& index);
NameOf namesFromBook(Book& book);

// Tells when bookings take an expense budget over its plan in a month, once: a month over
// its plan is told when it was not over before, and again only after it went back under.
class OverrunWatch {
public:
    // Takes the months over their plan as they are now, telling nothing (a book opened,
    // the budgets changed).
    void reset(const QList<Budget>& budgets, const Actuals& actuals, const NameOf& nameOf);
    // The months over their plan now that were not before, as messages ("Budget Einkauf im
    // Dezember überschritten: 412,30 von 400,00 €").
    QStringList follow(const QList<Budget>& budgets, const Actuals& actuals, const NameOf& nameOf);
    bool hasBaseline() const { return m_baseline; }
    // The span of years the actuals must cover: from the first budget to the year after
    // the last booking or today; false without any budget.
    static bool spanOf(const QList<Budget>& budgets, int lastYear, int* first, int* last);

private:
    struct Over {
        Key key;
        int year, month;
        auto operator<=>(const Over&) const = default;
    };
    std::map<Over, QString> overs(const QList<Budget>& budgets, const Actuals& actuals,
                                  const NameOf& nameOf) const;
    std::set<Over> m_over;
    bool m_baseline = false;
};

} // namespace Budgets
