/*
 * Computes one year of fixed bookings of one direction, or of one-off bookings, month by month,
 * with the total, the average, the highest and lowest month and a breakdown by category.
 * computeEvaluation first sets the captions, then turns the scope's names into a Filter of
 * category numbers. It reads Totals either from a ready BookingIndex or with one grouped statement
 * on the book. Both paths pass every row through the same Filter::accepts and Filter::add, so they
 * add up alike. addMonths then sign-adjusts the months, and addDetails pairs the per-key sums with
 * names; a DbError clears all figures and keeps its message.
 */
#include "fixedcostevaluation.h"

#include "annualqueries.h"
#include "bookings/bookingfilter.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsums.h"
#include "bookings/countedbookings.h"
#include "store/engineerror.h"
#include "store/query.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Analysis {

// An empty main name stands for every category; a sub name is appended only when set, so main
// "Auto" and sub "Tanken" give "Auto / Tanken".
QString EvaluationScope::text() const {
    if (main.isEmpty())
        return allScope();
    return sub.isEmpty() ? main : main + QStringLiteral(" / ") + sub;
}

QString openingCaption(int year) {
    return QStringLiteral("monatliche Festkosten ") + QString::number(year);
}

QString detailName(const QString& name) {
    // Only names above 14 characters are cut: a 15-character name becomes its first 12 plus "...",
    // while a 14-character name stays whole.
    return name.size() > 14 ? name.left(12) + QStringLiteral("...") : name;
}

void sortDetails(QVector<DetailBar>& bars, bool ascending) {
    // stable_sort keeps bars of equal value in their incoming category order; descending swaps the
    // arguments instead of using >, so the comparison stays a strict ordering.
    std::stable_sort(bars.begin(), bars.end(), [ascending](const DetailBar& a, const DetailBar& b) {
        return ascending ? a.value < b.value : b.value < a.value;
    });
}

namespace {

// The value an absent key takes, so the index path and the statement path (null columns) compare
// against the same marker.
constexpr qint64 kNoKey = Bookings::IndexRow::kNoKey;

// How a booking's Einnahme reads in a condition: true, false, or neither (empty).
enum CostDirection { Expense = 0, Income = 1, Neither = 2 };

// What one pass adds up: the months of the evaluation and the year per category or
// sub-category for the details.
struct Totals {
    MonthSums months{};
    std::map<qint64, Money> byKey;
};

// all is true when no main category is chosen; main is only used when all is false, sub only when
// bySub is true.
struct Filter {
    EvaluationMode mode;
    bool all = true;
    bool bySub = false; // a sub-category is chosen
    qint64 main = 0, sub = 0;

    // The booking's kind, direction and category as the statements select them.
    bool accepts(qint64 fristen, qint64 kat, qint64 unterkat, int direction) const {
        // Fixed mode needs an interval key above 1 and the chosen direction, so a booking whose
        // direction is Neither never counts; one-off mode needs interval exactly 1 and takes both
        // directions.
        if (mode.fixed) {
            if (fristen == kNoKey || fristen <= 1)
                return false;
            if (direction != (mode.income ? Income : Expense))
                return false;
        } else if (fristen != 1) {
            return false;
        }
        if (!all && kat != main)
            return false;
        if (bySub && unterkat != sub)
            return false;
        return true;
    }
    void add(Totals& t, int month, qint64 kat, qint64 unterkat, int direction, Money amount) const {
        // One-off bookings of every category: only the expenses count, while one
        // category nets both directions (the caption says so).
        if (mode.fixed || !all || direction == Expense)
            t.months[size_t(month - 1)] += amount;
        // byKey is filled only without a chosen sub-category, keyed by main category for every
        // category and by sub-category for one main category; keyless bookings still count in the
        // months.
        if (!bySub) {
            const qint64 key = all ? kat : unterkat;
            if (key != kNoKey)
                t.byKey[key] += amount;
        }
    }
};

// MinusOne and One both read as income and Zero as expense; anything else is Neither, matching the
// value 2 the statement's CASE gives for an empty Einnahme.
int costDirectionOf(const Bookings::IndexRow& r) {
    switch (r.stored(Bookings::IndexRow::Income)) {
    case Bookings::StoredFlag::MinusOne:
    case Bookings::StoredFlag::One:
        return Income;
    case Bookings::StoredFlag::Zero:
        return Expense;
    default:
        return Neither;
    }
}

// Walks only the rows of the one year and applies the filter row by row in memory.
Totals fromIndex(const Bookings::BookingIndex& index, const Filter& f, int year) {
    Totals t;
    forYears(index, year, year, [&](const Bookings::IndexRow& r) {
        const int dir = costDirectionOf(r);
        const Bookings::RowKeys& k = index.keys(r);
        if (f.accepts(k.interval, k.category, k.subcategory, dir))
            f.add(t, r.date().month(), k.category, k.subcategory, dir, index.money(r));
    });
    return t;
}

// The statement sums amounts scaled by 10000 as integers and groups by month, category,
// sub-category, interval and direction. Its WHERE narrows like Filter::accepts, and each grouped
// row still passes accepts and add, so the result matches fromIndex.
Totals fromBook(Book& book, const Filter& f, int year) {
    Query q(book);
    q.add(QStringLiteral("SELECT %1 AS Monat, Kat_id, Unterkat_id, Fristen_ID, ")
              .arg(QLatin1String(kMonthKey)));
    q.add(QStringLiteral(
        "CASE WHEN Einnahme THEN 1 WHEN NOT Einnahme THEN 0 ELSE 2 END AS Richtung, "
        "SUM(CAST(round(Zahlungsbetrag * 10000) AS INTEGER)) AS summe FROM ") +
          Bookings::countedBookings(book) + QStringLiteral(" where"));
    if (f.mode.fixed)
        q.add(f.mode.income ? QStringLiteral(" Einnahme and Fristen_ID > :Fristen_ID")
                            : QStringLiteral(" not Einnahme and Fristen_ID > :Fristen_ID"));
    else
        q.add(QStringLiteral(" Fristen_ID = :Fristen_ID"));
    if (!f.all)
        q.add(QStringLiteral(" and Kat_id = :Kat_id"));
    if (f.bySub)
        q.add(QStringLiteral(" and Unterkat_id = :Unterkat_id"));
    q.add(QStringLiteral(" and Zahlungsdatum >= :Beginn and Zahlungsdatum < :Ende "
                         "GROUP BY Monat, Kat_id, Unterkat_id, Fristen_ID, Richtung"));
    // The bound 1 serves both conditions: Fristen_ID > 1 for fixed bookings, = 1 for one-off
    // bookings.
    q.bind(QStringLiteral("Fristen_ID"), 1);
    if (!f.all)
        q.bind(QStringLiteral("Kat_id"), f.main);
    if (f.bySub)
        q.bind(QStringLiteral("Unterkat_id"), f.sub);
    q.bind(QStringLiteral("Beginn"), QDate(year, 1, 1));
    // The end is exclusive: January 1 of the next year, so every day of the year counts, including
    // December 31.
    q.bind(QStringLiteral("Ende"), QDate(year + 1, 1, 1));
    q.open();
    Totals t;
    // A null column becomes kNoKey, as in the index.
    auto key = [&](int col) { return q.value(col).isNull() ? kNoKey : q.value(col).toLongLong(); };
    for (q.first(); !q.eof(); q.next()) {
        int y = 0, month = 0;
        // Rows whose month cannot be read, or whose sum is null, are skipped.
        if (!yearMonth(q.value(0), &y, &month) || q.value(5).isNull())
            continue;
        // The statement's 0, 1 and 2 are the values of Expense, Income and Neither.
        const int dir = int(q.value(4).toLongLong());
        if (f.accepts(key(3), key(1), key(2), dir))
            f.add(t, month, key(1), key(2), dir, rawSum(q.value(5)));
    }
    return t;
}

// The categories (or sub-categories) that get a detail bar, in number order.
QVector<qint64> detailKeys(Book& book, const Filter& f, const Totals& t) {
    // In fixed mode the keys come from Kundennummer_TB, whether or not they have bookings in the
    // year; keys without a sum are dropped later in addDetails.
    QVector<qint64> keys;
    if (!f.mode.fixed) {
        // Those with one-off bookings; any without one in the year would have no bar.
        for (const auto& [key, sum] : t.byKey)
            keys.append(key);
        return keys;
    }
    Query q(book);
    const QString direction = f.mode.income ? QStringLiteral("Einnahmen") : QStringLiteral("not Einnahmen");
    if (f.all)
        q.setSql(QStringLiteral("select DISTINCT(hauptkat_id) from Kundennummer_TB where ") + direction +
                 QStringLiteral(" and Frist_id > :Frist_id order by hauptkat_id"));
    else {
        q.setSql(QStringLiteral("select DISTINCT(unterkat_id) from Kundennummer_TB where hauptkat_id = "
                                ":hauptkat_id and ") +
                 direction + QStringLiteral(" and Frist_id > :Frist_id order by unterkat_id"));
        q.bind(QStringLiteral("hauptkat_id"), f.main);
    }
    q.bind(QStringLiteral("Frist_id"), 1);
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (!q.value(0).isNull())
            keys.append(q.value(0).toLongLong());
    return keys;
}

// Maps category numbers to names: the main categories for every category, else the sub-categories
// of the chosen main category.
QHash<qint64, QString> names(Book& book, const Filter& f) {
    QHash<qint64, QString> out;
    Query q(book);
    if (f.all) {
        q.setSql(QStringLiteral("select KategorieNr, Hauptkategorie from Hauptkat"));
    } else {
        q.setSql(QStringLiteral("select Nr, Unterkategorie from Unterkat where Kategorienr = :Kategorienr"));
        q.bind(QStringLiteral("Kategorienr"), f.main);
    }
    q.open();
    for (q.first(); !q.eof(); q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// The caption and the labels of the figures, by what is evaluated.
void describe(FixedCostEvaluation& e, const EvaluationMode& mode, const EvaluationScope& scope) {
    const QString yearText = QString::number(e.year);
    const QString scopeText = scope.text();
    if (!mode.fixed) {
        // One-off bookings of every category are the expenses alone; one category nets
        // its income and expenses and shows the result without sign.
        e.caption =
            (scope.all() ? QStringLiteral("monatliche Ausgaben / Singel Buchungen ")
                         : QStringLiteral("monatlicher Saldo Einnahmen/Ausgaben / Singel Buchungen ")) +
            yearText + QStringLiteral(" / ") + scopeText;
        e.averageLabel = QStringLiteral("Singel Buchungen, Ø pro Monat:");
        e.highestLabel = QStringLiteral("Max. monatliche Singel Buchungen:");
        e.lowestLabel = QStringLiteral("Min. monatliche Singel Buchungen:");
    } else if (mode.income) {
        e.caption = QStringLiteral("monatliche Einnahmen / Feste Einnahmen ") + yearText +
                    QStringLiteral(" / ") + scopeText;
        e.averageLabel = QStringLiteral("Einnahmen, Ø pro Monat:");
        e.highestLabel = QStringLiteral("Max. monatliche feste Einnahmen:");
        e.lowestLabel = QStringLiteral("Min. monatliche feste Einnahmen:");
        // One-off bookings keep Colour::None, so their values show plain.
        e.valueColour = FixedCostEvaluation::Colour::Income;
    } else {
        e.caption = QStringLiteral("monatliche Ausgaben / Festkosten ") + yearText + QStringLiteral(" / ") +
                    scopeText;
        e.averageLabel = QStringLiteral("Ausgaben, Ø pro Monat:");
        e.highestLabel = QStringLiteral("Max. monatliche Festkosten:");
        e.lowestLabel = QStringLiteral("Min. monatliche Festkosten:");
        e.valueColour = FixedCostEvaluation::Colour::Expense;
    }
}

// A sum as the evaluation shows it: one-off bookings without sign, expenses as positive.
Money adjusted(const EvaluationMode& mode, Money sum) {
    // For example, a fixed expense month of -250 shows as 250, an income month stays as it is, and
    // a one-off sum of -80 shows as 80.
    if (!mode.fixed)
        return sum.abs();
    return mode.income ? sum : -sum;
}

// The filter for the scope's categories; none when a category of it is gone.
std::optional<Filter> filterFor(Book& book, const EvaluationMode& mode, const EvaluationScope& scope) {
    // A scope of every category needs no lookup; a main name, or a sub name within it, that is not
    // found yields nullopt.
    Filter f;
    f.mode = mode;
    f.all = scope.all();
    if (f.all)
        return f;
    const std::optional<qint64> main = mainNumber(book, scope.main);
    if (!main)
        return std::nullopt;
    f.main = *main;
    if (!scope.sub.isEmpty()) {
        const std::optional<qint64> sub = subNumber(book, scope.sub, *main);
        if (!sub)
            return std::nullopt;
        f.bySub = true;
        f.sub = *sub;
    }
    return f;
}

// The months with their total, average, highest and lowest.
void addMonths(FixedCostEvaluation& e, const EvaluationMode& mode, const Totals& t) {
    // The total adds the adjusted months, and the average always divides by 12, even when months
    // are empty.
    for (int m = 0; m < 12; ++m) {
        e.months[size_t(m)] = adjusted(mode, t.months[size_t(m)]);
        e.total += e.months[size_t(m)];
    }
    e.average = Bookings::divided(e.total, 12);
    // Highest and lowest start from January, so that a year of negative months has
    // its highest month too.
    e.highest = e.lowest = e.months[0];
    // Strict > and < keep the earliest month on ties; if all months are 0, highest and lowest are
    // 0 and both months stay 1.
    for (int m = 1; m < 12; ++m) {
        if (e.months[size_t(m)] > e.highest) {
            e.highest = e.months[size_t(m)];
            e.highestMonth = m + 1;
        }
        if (e.months[size_t(m)] < e.lowest) {
            e.lowest = e.months[size_t(m)];
            e.lowestMonth = m + 1;
        }
    }
}

// One bar per category (or sub-category) with a sum above zero.
void addDetails(FixedCostEvaluation& e, Book& book, const Filter& f, const Totals& t) {
    const QHash<qint64, QString> known = names(book, f);
    for (qint64 key : detailKeys(book, f, t)) {
        const auto it = t.byKey.find(key);
        // A key with no sum gets zero, and zero or negative values are skipped, so each bar is
        // above zero.
        const Money value = it == t.byKey.end() ? Money() : adjusted(f.mode, it->second);
        if (!(value > Money()))
            continue;
        // A number without a known name shows "Fehler" for a main category and an empty name for a
        // sub-category.
        const QString name = known.contains(key) ? known.value(key)
                             : f.all             ? QStringLiteral("Fehler")
                                                 : QString();
        e.details.append({detailName(name), value});
    }
}

} // namespace

// The caption and labels are set before the try, so they remain even when a database error clears
// the figures.
FixedCostEvaluation computeEvaluation(Book& book, const Bookings::BookingIndex* index,
                                      const EvaluationMode& mode, const EvaluationScope& scope, int year) {
    FixedCostEvaluation e;
    e.year = year;
    describe(e, mode, scope);
    // Details are offered only when no sub-category is chosen, in line with the bySub test below.
    e.detailsAvailable = scope.sub.isEmpty();
    try {
        const std::optional<Filter> f = filterFor(book, mode, scope);
        if (!f)
            return e; // a category that is gone has no bookings
        // The index is used only when it is given and ready; otherwise the book is queried.
        const Totals t = index && index->isReady() ? fromIndex(*index, *f, year) : fromBook(book, *f, year);
        addMonths(e, mode, t);
        if (!f->bySub)
            addDetails(e, book, *f, t);
    } catch (const DbError& ex) {
        // An empty error message is replaced by a generic one, so error is never empty after a
        // failure.
        e.error = ex.message().isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : ex.message();
        e.months = MonthSums{};
        e.total = e.average = e.highest = e.lowest = Money();
        e.details.clear();
    }
    return e;
}

} // namespace Analysis
