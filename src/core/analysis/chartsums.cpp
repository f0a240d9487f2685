/*
 * Computes the chart figures from Rows that Source::forEach hands over, either by binary search
 * over the in-memory BookingIndex or by SQL over the counted bookings with the date range applied
 * after parsing. mainPie and subPie (through pieOf), monthChart and yearChart each pass forEach a
 * lambda that filters rows by category, booking kind and income side and adds their Money into
 * sums. The pies are then walked in the order of the category name lists, keeping only categories
 * with a sum of the pie's sign. divided() turns totals into averages, rounding half away from
 * zero.
 */
#include "chartsums.h"

#include "bookings/bookingindex.h"
#include "bookings/countedbookings.h"
#include "categories/categories.h"
#include "store/query.h"

#include <algorithm>
#include <map>

namespace Charts {

namespace {

using Direction = Row::Direction;

// A null Einnahme gives Unknown, zero gives Expense, and any other stored value gives Income.
Direction directionOf(Bookings::StoredFlag f) {
    switch (f) {
    case Bookings::StoredFlag::Null:
        return Direction::Unknown;
    case Bookings::StoredFlag::Zero:
        return Direction::Expense;
    default:
        return Direction::Income;
    }
}

// OneOff means interval 1 and Fixed any other interval; a row without an interval matches neither
// and counts only under All.
bool kindMatches(const Row& r, BookingKind kind) {
    switch (kind) {
    case BookingKind::All:
        return true;
    case BookingKind::OneOff:
        return r.hasInterval && r.interval == 1;
    case BookingKind::Fixed:
        return r.hasInterval && r.interval != 1;
    }
    return true;
}

// The income restriction of one side: while netting every direction counts.
bool sideMatches(const Row& r, std::optional<bool> incomeSide) {
    if (!incomeSide)
        return true;
    // A row of Unknown direction never matches a side, so it is only counted while netting.
    return r.direction == (*incomeSide ? Direction::Income : Direction::Expense);
}

// The dates a filter covers: one month, or January up to the month (or December).
QPair<QDate, QDate> periodOf(const Filter& f) {
    // The month is clamped so a stray 0 or 13 cannot make an invalid date. With month 3 the period
    // is Jan 1 to Apr 1 under upToMonth, the whole year otherwise; the end date is exclusive.
    const int month = std::clamp(f.month, 1, 12);
    if (f.monthMode)
        return {QDate(f.year, month, 1), QDate(f.year, month, 1).addMonths(1)};
    const int last = f.upToMonth ? month : 12;
    return {QDate(f.year, 1, 1), QDate(f.year, last, 1).addMonths(1)};
}

Pie pieOf(const Source& source, const Filter& f, bool income, std::optional<qint64> mainNumber) {
    const auto [from, to] = periodOf(f);
    const std::optional<bool> side = f.netting ? std::nullopt : std::optional<bool>(income);
    std::map<qint64, Money> sums, unrated;
    source.forEach(from, to, [&](const Row& r) {
        if (!kindMatches(r, f.kind) || !sideMatches(r, side))
            return;
        if (mainNumber && r.category != *mainNumber)
            return;
        // In a drill-down the slices are sub-categories of one main category, otherwise main
        // categories.
        const qint64 key = mainNumber ? r.subcategory : r.category;
        sums[key] += r.amount;
        if (r.unrated)
            unrated[key] += r.amount;
    });
    Pie pie;
    const auto names = mainNumber ? source.subCategories(*mainNumber) : source.mainCategories();
    // Walking the name list gives alphabetical slices and drops sums of numbers with no named
    // entry.
    for (const auto& [key, name] : names) {
        const auto it = sums.find(key);
        if (it == sums.end())
            continue;
        const Money sum = it->second;
        // Only sums of the pie's sign count: positive for income, negative for expense. Zero sums
        // appear in neither, and while netting a category whose refunds exceed its costs leaves
        // the expense pie.
        if (income ? sum.raw() > 0 : sum.raw() < 0) {
            pie.slices.append({key, name, sum});
            pie.total += sum;
            // Unrated amounts are added only for slices that were kept, so the unrated part never
            // exceeds what total holds.
            if (const auto u = unrated.find(key); u != unrated.end())
                pie.unrated += u->second;
        }
    }
    return pie;
}

} // namespace

Source::Source(Book& book, const Bookings::BookingIndex* index)
    : m_book(book), m_index(index && index->isReady() ? index : nullptr) {}

void Source::forEach(const QDate& from, const QDate& to, const std::function<void(const Row&)>& visit) const {
    // An invalid or empty range visits nothing, which also keeps the SQL year bounds sensible.
    if (!from.isValid() || !to.isValid() || to <= from)
        return;
    if (m_index) {
        const auto& rows = m_index->rows();
        // partition_point needs rows sorted by date key; the two searches give the first row at
        // from and the first row at to, so the loop covers [from, to).
        const qint64 fromKey = Bookings::IndexRow::dayKey(from), toKey = Bookings::IndexRow::dayKey(to);
        auto at = [&](qint64 key) {
            return std::partition_point(rows.begin(), rows.end(),
                                        [key](const Bookings::IndexRow& r) { return r.dateKey() < key; });
        };
        for (auto it = at(fromKey), end = at(toKey); it != end; ++it) {
            if (!it->counted())
                continue; // its parts count
            Row r;
            r.date = it->date();
            const Bookings::RowKeys& k = m_index->keys(*it);
            r.category = k.category;
            r.subcategory = k.subcategory;
            r.hasInterval = k.interval != Bookings::IndexRow::kNoKey;
            r.interval = k.interval;
            r.direction = directionOf(it->stored(Bookings::IndexRow::Income));
            r.amount = m_index->money(*it);
            r.unrated = it->excludedFromEvaluation();
            visit(r);
        }
        return;
    }
    // By year, then by the parsed date: stored dates may carry a time of day.
    Query q(m_book, QStringLiteral("select Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                                   "Unterkat_id, Ohnewertung from ") +
                        Bookings::countedBookings(m_book) +
                        QStringLiteral(" where Year(Zahlungsdatum) between :von and :bis order by Zahlungsdatum"));
    q.bind(QStringLiteral("von"), from.year());
    // to is exclusive, so the upper year is that of the day before; an end of January 1 keeps the
    // year to the previous one.
    q.bind(QStringLiteral("bis"), to.addDays(-1).year());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Row r;
        r.date = q.date(QStringLiteral("Zahlungsdatum"));
        // The SQL filters by year only, so the exact bounds are applied here to the parsed date.
        if (!r.date.isValid() || r.date < from || r.date >= to)
            continue;
        const auto key = [&](const QString& field, qint64 none) {
            return q.isNull(field) ? none : q.integer(field);
        };
        r.category = key(QStringLiteral("Kat_id"), Bookings::IndexRow::kNoKey);
        r.subcategory = key(QStringLiteral("Unterkat_id"), Bookings::IndexRow::kNoKey);
        r.hasInterval = !q.isNull(QStringLiteral("Fristen_id"));
        // Without Fristen_id the interval is 0 and hasInterval false, so kindMatches counts the
        // row only under All.
        r.interval = key(QStringLiteral("Fristen_id"), 0);
        if (q.isNull(QStringLiteral("Einnahme")))
            r.direction = Direction::Unknown;
        else
            r.direction = q.integer(QStringLiteral("Einnahme")) != 0 ? Direction::Income : Direction::Expense;
        r.amount = q.money(QStringLiteral("Zahlungsbetrag"));
        r.unrated = q.boolean(QStringLiteral("Ohnewertung"));
        visit(r);
    }
}

QDate Source::firstBookingDate() const {
    // The index rows are sorted by date, so the first row with a date is the earliest booking.
    if (m_index) {
        for (const auto& r : m_index->rows())
            if (r.hasDate())
                return r.date();
        return QDate();
    }
    Query q(m_book,
            QStringLiteral(
                "select min(Zahlungsdatum) as erstes from Zahlungen_TB where Zahlungsdatum is not null"));
    q.open();
    return q.isEmpty() ? QDate() : q.date(QStringLiteral("erstes"));
}

QVector<QPair<qint64, QString>> Source::mainCategories() const {
    return Categories::mainEntries(m_book);
}

QVector<QPair<qint64, QString>> Source::subCategories(qint64 mainNumber) const {
    return Categories::subEntries(m_book, mainNumber);
}

qint64 Source::mainNumber(const QString& name) const {
    for (const auto& [key, n] : mainCategories())
        if (n == name)
            return key;
    return 0;
}

qint64 Source::subNumber(qint64 mainNumber, const QString& name) const {
    for (const auto& [key, n] : subCategories(mainNumber))
        if (n == name)
            return key;
    return 0;
}

Pie mainPie(const Source& source, const Filter& filter, bool income) {
    return pieOf(source, filter, income, std::nullopt);
}

Pie subPie(const Source& source, const Filter& filter, bool income, qint64 mainNumber) {
    return pieOf(source, filter, income, mainNumber);
}

MonthChart monthChart(const Source& source, const Filter& filter, qint64 mainNumber,
                      std::optional<qint64> subNumber, std::optional<bool> incomeSide) {
    MonthChart c;
    // upToMonth with month 4 gives four bars, January to April; otherwise twelve.
    const int months = filter.upToMonth ? std::clamp(filter.month, 1, 12) : 12;
    c.bars.resize(months);
    const std::optional<bool> side = filter.netting ? std::nullopt : incomeSide;
    source.forEach(QDate(filter.year, 1, 1), QDate(filter.year, months, 1).addMonths(1), [&](const Row& r) {
        if (r.category != mainNumber || (subNumber && r.subcategory != *subNumber))
            return;
        if (!kindMatches(r, filter.kind) || !sideMatches(r, side))
            return;
        // forEach limits dates to the bar months, so month − 1 is always a valid bar index.
        c.bars[r.date.month() - 1] += r.amount;
    });
    // With only the months up to the running one, that month is left out of the average;
    // in January no month has passed and there is no average yet.
    c.withoutRunningMonth = filter.upToMonth;
    // With upToMonth and month 4 the average runs over three months (January–March) and April's
    // bar is shown but left out; in January averageMonths is 0.
    c.averageMonths = filter.upToMonth ? months - 1 : 12;
    // The max keeps one pass when averageMonths is 0, so in January total still holds the running
    // month's bar even though there is no average.
    for (int m = 0; m < std::max(c.averageMonths, 1); ++m)
        c.total += c.bars[m];
    if (c.hasAverage())
        c.average = divided(c.total, c.averageMonths);
    return c;
}

YearChart yearChart(const Source& source, qint64 mainNumber, std::optional<qint64> subNumber, int from,
                    int to, const QDate& today) {
    YearChart c;
    if (from > to || to - from > 100 || from < 1 || to > 9999)
        return c;
    std::map<int, Money> sums;
    int firstMonth = 13;
    const int thisYear = today.year(), thisMonth = today.month();
    source.forEach(QDate(from, 1, 1), QDate(to + 1, 1, 1), [&](const Row& r) {
        const int y = r.date.year();
        // firstMonth is taken before the category filter, so it is the first booking of year
        // `from` in any category.
        if (y == from)
            firstMonth = std::min(firstMonth, r.date.month());
        if (r.category != mainNumber || (subNumber && r.subcategory != *subNumber))
            return;
        // The running year counts its completed months only.
        if (y == thisYear && r.date.month() >= thisMonth)
            return;
        sums[y] += r.amount;
    });
    c.firstMonth = firstMonth <= 12 ? firstMonth : 0;
    for (int y = from; y <= to; ++y) {
        YearPoint p;
        p.year = y;
        p.sum = sums[y];
        c.total += p.sum;
        // The divisor counts the months that can hold bookings: with first bookings in April of
        // year `from` it is 12 − 3 = 9; in January of the running year it is 0 and perMonth stays
        // empty.
        int months = 12;
        if (y == thisYear)
            months = thisMonth - 1;
        else if (y == from && c.firstMonth > 0)
            months = 12 - (c.firstMonth - 1);
        if (months > 0)
            p.perMonth = divided(p.sum, months);
        c.points.append(p);
    }
    return c;
}

QPair<int, int> initialYears(const Source& source, const QDate& today) {
    // In January the running year has no completed month yet, so the range ends with the previous
    // year.
    const int to = today.month() == 1 ? today.year() - 1 : today.year();
    const QDate first = source.firstBookingDate();
    int from = first.isValid() ? first.year() : 2015;
    // At most 8 years back, and from is kept below to so the range spans at least two years.
    from = std::max(from, today.year() - 8);
    if (from >= to)
        from = to - 1;
    return {from, to};
}

Money divided(Money m, int n) {
    if (n <= 0)
        return Money();
    const qint64 raw = m.raw();
    const qint64 half = n / 2;
    // Adding half the divisor before the truncating division rounds half away from zero: raw 5
    // over 2 gives (5 + 1) / 2 = 3, raw −5 gives −3.
    const qint64 q = raw >= 0 ? (raw + half) / n : -((-raw + half) / n);
    return Money::fromRaw(q);
}

} // namespace Charts
