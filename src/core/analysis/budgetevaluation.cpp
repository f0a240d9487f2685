/*
 * Compares budgets with what was booked. Actuals holds raw month sums per main and sub category
 * for a span of years, filled from the in-memory copy or from one SQL read. makeReport builds one
 * line per budgeted category of a year, plus income and expense totals, taking each month's plan
 * through versionsOf and versionIn. OverrunWatch checks expense budgets against the actuals and,
 * across calls of follow, reports only overruns that were not there the time before.
 */
#include "budgetevaluation.h"

#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "bookings/bookingindex.h"
#include "bookings/countedbookings.h"
#include "categories/categories.h"
#include "store/query.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace Budgets {

// ---- actuals ----------------------------------------------------------------------------

Actuals::Actuals(int firstYear, int lastYear) : m_first(firstYear), m_last(lastYear) {}

// Each key gets its vector on first use: 24 slots per year, the 12 expense months then the 12
// income months; a span whose last year is before the first gets none.
std::vector<qint64>* Actuals::slot(qint64 main, qint64 sub) {
    auto& v = m_sums[{main, sub}];
    if (v.empty())
        v.assign(size_t(std::max(0, m_last - m_first + 1)) * 24, 0);
    return &v;
}

void Actuals::add(qint64 main, qint64 sub, bool income, int year, int month, qint64 amountRaw) {
    if (year < m_first || year > m_last)
        return;
    // With first year 2020, a March 2022 income lands at 2 * 24 + 12 + 2 = 62.
    const size_t at = size_t(year - m_first) * 24 + (income ? 12 : 0) + size_t(month - 1);
    // The main category's slot (sub 0) takes every booking, its sub-categories' included; a sub
    // slot takes only its own.
    if (sub != 0)
        (*slot(main, sub))[at] += amountRaw;
    (*slot(main, 0))[at] += amountRaw;
}

Money Actuals::at(const Key& key, int year, int month) const {
    // Years outside the span, a month outside 1 to 12, or a key never booked read as a default
    // Money.
    if (year < m_first || year > m_last || month < 1 || month > 12)
        return Money();
    const auto it = m_sums.find({key.main, key.sub});
    if (it == m_sums.end())
        return Money();
    const qint64 raw = it->second[size_t(year - m_first) * 24 + (key.income ? 12 : 0) + size_t(month - 1)];
    // Expenses are stored negative; an expense budget counts what was spent.
    return Money::fromRaw(key.income ? raw : -raw);
}

Actuals actualsFromIndex(const Bookings::BookingIndex& index, int firstYear, int lastYear) {
    Actuals a(firstYear, lastYear);
    if (lastYear < firstYear)
        return a;
    const auto& rows = index.rows();
    const qint64 from = Bookings::IndexRow::dayKey(QDate(firstYear, 1, 1));
    const qint64 to = Bookings::IndexRow::dayKey(QDate(lastYear + 1, 1, 1));
    // Rows are in date order, so the search finds the first booking of the first year.
    auto begin = std::lower_bound(rows.begin(), rows.end(), from,
                                  [](const Bookings::IndexRow& r, qint64 k) { return r.dateKey() < k; });
    // The slots of a key combination, looked up once for all its bookings.
    struct Slots {
        std::vector<qint64>* sub = nullptr;
        std::vector<qint64>* main = nullptr;
        bool known = false;
    };
    std::vector<Slots> byKeys;
    qint32 lastDay = Bookings::IndexRow::kNoDay;
    size_t monthOffset = 0;
    for (auto it = begin; it != rows.end() && it->dateKey() < to; ++it) {
        const Bookings::IndexRow& r = *it;
        if (r.excludedFromEvaluation() || r.amountEmpty() || !r.counted())
            continue;
        if (r.keys >= byKeys.size())
            byKeys.resize(size_t(r.keys) + 1);
        Slots& s = byKeys[r.keys];
        if (!s.known) {
            s.known = true;
            const Bookings::RowKeys& k = index.keys(r);
            // A booking without category gets no slot and is skipped below, as the SQL read leaves
            // out a null Kat_id; sub-category 0 counts as none.
            if (k.category != Bookings::IndexRow::kNoKey) {
                s.main = a.slot(k.category, 0);
                if (k.subcategory != Bookings::IndexRow::kNoKey && k.subcategory != 0)
                    s.sub = a.slot(k.category, k.subcategory);
            }
        }
        if (!s.main)
            continue;
        // Consecutive rows often share a day, so the date is converted only when the day changes.
        if (r.day != lastDay) {
            lastDay = r.day;
            const QDate d = QDate::fromJulianDay(r.day);
            monthOffset = size_t(d.year() - firstYear) * 24 + size_t(d.month() - 1);
        }
        const size_t at = monthOffset + (r.income() ? 12 : 0);
        const qint64 amount = index.amount(r);
        (*s.main)[at] += amount;
        if (s.sub)
            (*s.sub)[at] += amount;
    }
    return a;
}

Actuals actualsFromBook(Book& book, int firstYear, int lastYear) {
    Actuals a(firstYear, lastYear);
    if (lastYear < firstYear)
        return a;
    // The span is half-open: from the first of January of firstYear up to, but not including, that
    // of the year after lastYear.
    Query q(book, QStringLiteral("select Kat_id, Unterkat_id, Einnahme, Zahlungsdatum, Zahlungsbetrag from ") +
                      Bookings::countedBookings(book) +
                      QStringLiteral(" where Zahlungsdatum >= :from and Zahlungsdatum < :to and "
                                 "(Ohnewertung is null or Ohnewertung = 0) and Kat_id is not null"));
    q.bind(QStringLiteral("from"), QDate(firstYear, 1, 1).toString(Qt::ISODate));
    q.bind(QStringLiteral("to"), QDate(lastYear + 1, 1, 1).toString(Qt::ISODate));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QDate d = q.date(QStringLiteral("Zahlungsdatum"));
        // An unreadable date is skipped; a null Einnahme counts as expense, and a null
        // sub-category as 0, which fills the main slot only.
        if (!d.isValid())
            continue;
        const bool income =
            !q.isNull(QStringLiteral("Einnahme")) && q.integer(QStringLiteral("Einnahme")) != 0;
        const qint64 sub =
            q.isNull(QStringLiteral("Unterkat_id")) ? 0 : q.integer(QStringLiteral("Unterkat_id"));
        const qint64 main = q.integer(QStringLiteral("Kat_id"));
        const qint64 raw = q.money(QStringLiteral("Zahlungsbetrag")).raw();
        a.add(main, sub, income, d.year(), d.month(), raw);
    }
    return a;
}

// ---- states -----------------------------------------------------------------------------

std::optional<double> percentOf(Money plan, Money actual) {
    // There is no percentage for a plan of zero or less. The result is cut down, not rounded, to
    // tenths: 123.45 of 1000 gives 12.3.
    if (plan.raw() <= 0)
        return std::nullopt;
    return std::floor(double(actual.raw()) * 1000.0 / double(plan.raw())) / 10.0;
}

State stateOf(Money plan, Money actual, bool income) {
    // An income budget is green once reached, yellow before.
    if (income)
        return actual >= plan ? State::Green : State::Yellow;
    // Spending above plan is red; with a plan of 100, 79.99 is green while 80 up to 100 is yellow.
    if (actual > plan)
        return State::Red;
    // Below 80 % in ten-thousandths, without rounding: 5 * actual < 4 * plan.
    return actual.raw() * 5 < plan.raw() * 4 ? State::Green : State::Yellow;
}

// ---- the report -------------------------------------------------------------------------

Money Line::planUpTo(int month) const {
    Money m;
    for (int i = 0; i < month; ++i)
        m += plan[size_t(i)];
    return m;
}

Money Line::actualUpTo(int month) const {
    // Only months with a plan: what was booked before a budget began is no part of it.
    Money m;
    for (int i = 0; i < month; ++i)
        if (planned[size_t(i)])
            m += actual[size_t(i)];
    return m;
}

bool Line::plannedUpTo(int month) const {
    // month must be 0 to 12, as it is used as an end position into the array.
    return std::any_of(planned.begin(), planned.begin() + month, [](bool b) { return b; });
}

bool Report::hasExpenses() const {
    return std::any_of(lines.begin(), lines.end(), [](const Line& l) { return !l.key.income; });
}

bool Report::hasIncomes() const {
    return std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.key.income; });
}

Report makeReport(const QList<Budget>& budgets, const Actuals& actuals, int year, int month,
                  const NameOf& nameOf) {
    Report r;
    r.year = year;
    r.month = month;
    std::set<Key> keys;
    for (const Budget& b : budgets)
        keys.insert(b.key);
    for (const Key& key : keys) {
        const QList<Budget> versions = versionsOf(budgets, key);
        Line line;
        line.key = key;
        line.name = nameOf(key);
        // A key whose name comes back empty gets no line.
        if (line.name.isEmpty())
            continue;
        bool any = false;
        for (int m = 1; m <= 12; ++m) {
            line.actual[size_t(m - 1)] = actuals.at(key, year, m);
            if (const Budget* v = versionIn(versions, year, m)) {
                line.plan[size_t(m - 1)] = v->amounts[size_t(m - 1)];
                line.planned[size_t(m - 1)] = true;
                any = true;
            }
        }
        // Only keys with a plan in at least one month of the year are listed; actuals of unplanned
        // months are still filled in.
        if (any)
            r.lines.push_back(line);
    }
    // A sub-category's budget is part of its main category's of the same kind.
    for (Line& l : r.lines)
        l.inTotals = l.key.sub == 0 || std::none_of(r.lines.begin(), r.lines.end(), [&](const Line& o) {
                         // Main actuals already include the sub-categories', so a sub line enters
                         // the totals only when its main category has no line of the same kind.
                         return o.key.sub == 0 && o.key.main == l.key.main && o.key.income == l.key.income;
                     });
    // Expenses come before incomes, each sorted by name; the sort is stable, so equal names keep
    // key order.
    std::stable_sort(r.lines.begin(), r.lines.end(), [](const Line& a, const Line& b) {
        if (a.key.income != b.key.income)
            return !a.key.income;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    r.expenses.total = r.incomes.total = true;
    r.expenses.name = QStringLiteral("Summe Ausgaben");
    r.incomes.name = QStringLiteral("Summe Einnahmen");
    r.incomes.key.income = true;
    for (const Line& l : r.lines) {
        if (!l.inTotals)
            continue;
        Line& t = l.key.income ? r.incomes : r.expenses;
        for (size_t m = 0; m < 12; ++m) {
            // Only planned months enter a total, so a total's month is planned when any counted
            // line's month is.
            if (!l.planned[m])
                continue;
            t.plan[m] += l.plan[m];
            t.actual[m] += l.actual[m];
            t.planned[m] = true;
        }
    }
    return r;
}

NameOf namesFromIndex(const Bookings::BookingIndex& index) {
    // The returned function keeps a reference to index, which must outlive it; an unknown main or
    // sub gives an empty name, which drops the key from a report.
    return [&index](const Key& key) -> QString {
        if (!index.mains().contains(qint32(key.main)))
            return QString();
        const QString main = index.mainName(qint32(key.main));
        if (key.sub == 0)
            return main;
        if (!index.subs().contains(qint32(key.sub)))
            return QString();
        return main + QStringLiteral(" / ") + index.subName(qint32(key.sub));
    };
}

NameOf namesFromBook(Book& book) {
    return [&book](const Key& key) { return keyName(book, key); };
}

// ---- overruns ---------------------------------------------------------------------------

bool OverrunWatch::spanOf(const QList<Budget>& budgets, int lastYear, int* first, int* last) {
    if (budgets.isEmpty())
        return false;
    // The span starts at the earliest fromYear and ends at lastYear, or at that start when
    // lastYear is earlier.
    int f = budgets.first().fromYear;
    for (const Budget& b : budgets)
        f = std::min(f, b.fromYear);
    *first = f;
    *last = std::max(f, lastYear);
    return true;
}

std::map<OverrunWatch::Over, QString>
OverrunWatch::overs(const QList<Budget>& budgets, const Actuals& actuals, const NameOf& nameOf) const {
    std::map<Over, QString> out;
    std::set<Key> keys;
    for (const Budget& b : budgets)
        if (!b.key.income)
            keys.insert(b.key);
    for (const Key& key : keys) {
        const QList<Budget> versions = versionsOf(budgets, key);
        QString name;
        // Only months from the later of the actuals' first year and the first version's start are
        // checked.
        for (int y = std::max(actuals.firstYear(), versions.first().fromYear); y <= actuals.lastYear(); ++y)
            for (int m = 1; m <= 12; ++m) {
                const Budget* v = versionIn(versions, y, m);
                if (!v)
                    continue;
                const Money plan = v->amounts[size_t(m - 1)];
                const Money actual = actuals.at(key, y, m);
                // Only spending above the plan counts; spending exactly the plan is no overrun.
                if (actual <= plan)
                    continue;
                // The name is read once per key, at its first overrun; a null string marks it as
                // not yet read.
                if (name.isNull())
                    name = nameOf(key);
                // An empty name ends this year's months; it stays empty, so every later year stops
                // at its first overrun too and the key gets no message.
                if (name.isEmpty())
                    break;
                out[{key, y, m}] = QStringLiteral("Budget %1 im %2 überschritten: %3 von %4")
                                       .arg(name, monthName(m), actual.toText(), plan.toCurrency());
            }
    }
    return out;
}

void OverrunWatch::reset(const QList<Budget>& budgets, const Actuals& actuals, const NameOf& nameOf) {
    // Takes the current overruns as known without telling them, so the next follow reports only
    // new ones.
    m_over.clear();
    for (const auto& o : overs(budgets, actuals, nameOf))
        m_over.insert(o.first);
    m_baseline = true;
}

QStringList OverrunWatch::follow(const QList<Budget>& budgets, const Actuals& actuals, const NameOf& nameOf) {
    const auto now = overs(budgets, actuals, nameOf);
    QStringList told;
    std::set<Over> next;
    for (const auto& [over, message] : now) {
        next.insert(over);
        // An overrun is told only once a baseline exists; one that vanishes leaves the set and is
        // told again when it returns.
        if (m_baseline && !m_over.contains(over))
            told << message;
    }
    m_over = std::move(next);
    m_baseline = true;
    return told;
}

} // namespace Budgets
