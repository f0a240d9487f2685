/*
 * Computes the money figures the booking views show: totals over a loaded booking list, sums over
 * date ranges of the counted bookings, the target balance from typed cash and further amounts, and
 * a preview of two watched categories and the year's fixed costs. Every database read goes through
 * sumOf or catches DbError itself, so a failing query comes back as a failed Checked value instead
 * of throwing. computePreview feeds those reads into assemblePreview, which takes the category sum
 * as a function and keeps only the first error message while still filling in every figure.
 */
#include "bookingsums.h"

#include "app/monthname.h"
#include "app/notavailable.h"
#include "bookingfilter.h"
#include "bookinglist.h"
#include "countedbookings.h"
#include "store/query.h"

#include <cmath>

namespace Bookings {

namespace {

// Zero-padded year-month-day text, e.g. iso(2024, 2, 1) gives "2024-02-01"; the range queries bind
// it as the bounds for Zahlungsdatum.
QString iso(int y, int m, int d) {
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// "1.2.2024", "01.02.2024": the date texts the sums are asked with.
QDate parseDateText(const QString& text) {
    // Parts are day, month, year, so "1.2.2024" is 1 February 2024; a part that is not a number,
    // or a day the month lacks, gives an invalid date.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QDate();
    bool a = false, b = false, c = false;
    const QDate d(parts[2].toInt(&c), parts[1].toInt(&b), parts[0].toInt(&a));
    return a && b && c ? d : QDate();
}

// Adds the amounts the statement selects (its first column), each rounded to
// ten-thousandths, as integers.
Checked<Money> sumOf(Book& book, const QString& sql, const QVariantHash& params) {
    // Null values are skipped; a DbError anywhere becomes a failed result carrying its message.
    try {
        Query q(book, sql);
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        Money sum;
        for (q.first(); !q.eof(); q.next()) {
            const QVariant v = q.value(0);
            if (!v.isNull())
                sum += Money::fromDouble(v.toDouble());
        }
        return {sum, QString()};
    } catch (const DbError& e) {
        return Checked<Money>::failed(e.message());
    }
}

} // namespace

// Rounds to the nearest raw unit, halves away from zero: raw 10 over 4 is 2.5 and gives 3.
// Dividing by zero gives zero instead of failing.
Money divided(Money m, int n) {
    if (n == 0)
        return Money();
    return Money::fromRaw(std::llround(double(m.raw()) / n));
}

// Counts always come from the payment row; the money of a split payment comes from its parts. With
// owDown set, bookings excluded from evaluation still count in the income and expense sums;
// listedTotal takes every row either way.
BookingSums computeSums(const BookingList& list, bool owDown) {
    BookingSums s;
    s.rows = list.size();
    auto addMoney = [&](const BookingRow& r, bool single) {
        s.listedTotal += r.amount;
        if (owDown || !r.excludedFromEvaluation) {
            if (r.income) {
                (single ? s.singleIncome : s.fixedIncome) += r.amount;
                if (!r.reconciled)
                    s.openIncome += r.amount;
            } else {
                (single ? s.singleExpense : s.fixedExpense) += r.amount;
                if (!r.reconciled)
                    (single ? s.openSingleExpense : s.openFixedExpense) += r.amount;
            }
        }
    };
    for (const BookingRow& r : list.rows) {
        const bool single = list.isSingle(r);
        if (single)
            ++s.single;
        else
            ++s.fixed;
        if (r.income) {
            ++s.incomes;
            if (!r.reconciled)
                ++s.openIncomes;
        }
        if (r.reconciled)
            ++s.reconciled;
        if (r.parts == 0) {
            addMoney(r, single);
            continue;
        }
        // A split payment's money is that of its parts, each in its own direction.
        const auto [from, to] = list.partsOf(r.nr);
        for (size_t i = from; i < to; ++i)
            addMoney(list.parts[i], list.isSingle(list.parts[i]));
    }
    return s;
}

// The end comes before the begin, both as "d.m.yyyy" texts. field, table and condition go into the
// statement unchanged, so condition must end with the column the between applies to, e.g. "... and
// Zahlungsdatum".
Checked<Money> sumBetween(Book& book, const QString& field, const QString& table, const QString& condition,
                          const QString& end, const QString& begin) {
    const QDate from = parseDateText(begin), to = parseDateText(end);
    if (!from.isValid() || !to.isValid())
        return Checked<Money>::failed(QStringLiteral("Ungültiger Zeitraum: %1 bis %2").arg(begin, end));
    return sumOf(book,
                 QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" where ") + condition + QStringLiteral(" between :Beginn and :Ende"),
                 {{QStringLiteral("Beginn"), from}, {QStringLiteral("Ende"), to}});
}

// Nets the reconciled bookings of the month after the given one: expenses are stored negative, so
// incomes plus expenses is the balance. December 2024 looks at 01.1.2025 to 31.1.2025. A failing
// income sum returns before the expense sum is asked.
Checked<Money> nextMonthBalance(Book& book, int year, int month) {
    int m = month + 1, y = year;
    if (m > 12) {
        m = 1;
        ++y;
    }
    const QString first = QStringLiteral("01.%1.%2").arg(m).arg(y);
    // The last day comes from daysInMonth, so February 2024 ends on the 29th.
    const QString last = QStringLiteral("%1.%2.%3").arg(QDate(y, m, 1).daysInMonth()).arg(m).arg(y);
    const Checked<Money> incomes =
        sumBetween(book, QStringLiteral("Zahlungsbetrag"), countedBookings(book),
                   QStringLiteral("Einnahme and abgleich and Zahlungsdatum"), last, first);
    if (!incomes.ok())
        return incomes;
    const Checked<Money> expenses =
        sumBetween(book, QStringLiteral("Zahlungsbetrag"), countedBookings(book),
                   QStringLiteral("not Einnahme and abgleich and Zahlungsdatum"), last, first);
    if (!expenses.ok())
        return expenses;
    return {incomes.value + expenses.value, QString()};
}

// Empty text counts as zero; under CashRule::Rebuild "0" and a lone comma are zero too. Anything
// else goes to Money::parse, whose nullopt marks text it cannot read.
std::optional<Money> cashValue(const QString& text, CashRule rule) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    if (rule == CashRule::Rebuild && (t == QLatin1String("0") || t == QLatin1String(",")))
        return Money();
    return Money::parse(t);
}

std::optional<Money> furtherAmountValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    return Money::parse(t);
}

// Reconciled balance plus next month's net, less the further amount and the cash, e.g. 1000 + 200
// - 50 - 30 = 1120; nothing when either typed text cannot be read.
std::optional<Money> targetBalance(Money reconciledBalance, Money nextMonth, const QString& furtherAmount,
                                   const QString& cash, CashRule rule) {
    const auto further = furtherAmountValue(furtherAmount);
    const auto c = cashValue(cash, rule);
    if (!further || !c)
        return std::nullopt;
    return reconciledBalance + nextMonth - *further - *c;
}

// An empty entry or a lone minus sign is stored as "0".
QString normalisedFurtherAmount(const QString& typed) {
    const QString t = typed.trimmed();
    return t.isEmpty() || t == QLatin1String("-") ? QStringLiteral("0") : t;
}

QString normalisedFurtherCaption(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QStringLiteral("???:");
    return t.endsWith(QLatin1Char(':')) ? t : t + QLatin1Char(':');
}

// There are always two slots: the rows with UeNr 1 and 2 fill them, other rows are ignored, and a
// missing row leaves its slot default. On a DbError the slots read so far stay and the message is
// set.
Checked<QVector<WatchSlot>> readWatchSlots(Book& book) {
    Checked<QVector<WatchSlot>> watch;
    watch.value.resize(2);
    try {
        Query q(book, QStringLiteral("select * from Ueberwachungstabelle order by UeNr"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int nr = int(q.integer(QStringLiteral("UeNr")));
            if (nr == 1 || nr == 2)
                watch.value[nr - 1] = {int(q.integer(QStringLiteral("hK_nr"))),
                                       int(q.integer(QStringLiteral("uk_nr")))};
        }
    } catch (const DbError& e) {
        watch.error = e.message();
    }
    return watch;
}

// A slot without a main category gives an empty sum without asking the database. The range is
// half-open: year 2024, month 3 with upToMonth runs from 2024-01-01 up to 2024-04-01, and month 12
// ends at the next year's first day. The sub-category filters only when it is above zero.
Checked<Money> categorySum(Book& book, const WatchSlot& slot, int year, int month, bool upToMonth) {
    if (slot.mainNr <= 0)
        return {};
    const QString from = upToMonth ? iso(year, 1, 1) : iso(year, month, 1);
    const QString to = month >= 12 ? iso(year + 1, 1, 1) : iso(year, month + 1, 1);
    QString sql = QStringLiteral("SELECT Zahlungsbetrag FROM ") + countedBookings(book) +
                  QStringLiteral(" where Kat_id = :Kat_id");
    QVariantHash params{
        {QStringLiteral("Kat_id"), slot.mainNr}, {QStringLiteral("Von"), from}, {QStringLiteral("Bis"), to}};
    if (slot.subNr > 0) {
        sql += QStringLiteral(" and Unterkat_id = :Unterkat_id");
        params.insert(QStringLiteral("Unterkat_id"), slot.subNr);
    }
    sql += QStringLiteral(" and Zahlungsdatum >= :Von and Zahlungsdatum < :Bis");
    return sumOf(book, sql, params);
}

// Fixed costs are expenses (negative amounts) whose Fristen_id is above 1, the single booking, in
// the given calendar year.
Checked<Money> yearFixedExpenses(Book& book, int year) {
    return sumOf(book,
                 QStringLiteral("SELECT Zahlungsbetrag FROM ") + countedBookings(book) +
                     QStringLiteral(" where Zahlungsbetrag < 0 and Fristen_id > 1 and Zahlungsdatum >= :Von and "
                                    "Zahlungsdatum < :Bis"),
                 {{QStringLiteral("Von"), iso(year, 1, 1)}, {QStringLiteral("Bis"), iso(year + 1, 1, 1)}});
}

QString Preview::toDateText(const WatchFigures& f) {
    return f.toDate.toCurrency() + QStringLiteral("  /  Ø ") + QString::number(f.months) +
           QStringLiteral(" Monate >>   ") + f.toDateAverage.toCurrency();
}

// For a year other than today's, the to-date figure covers all twelve months of y; for this year
// it covers January to the month before m, so m = 1 looks at all of the year before with 12
// months. The previous year's average is asked only when y is not after today's year.
Preview assemblePreview(const Checked<QVector<WatchSlot>>& watch, const CategorySumFn& sum,
                        const Checked<Money>& fixedExpenses, int y, int m, const QDate& today) {
    Preview p;
    const int thisYear = today.year();
    p.previousYearTitle = QStringLiteral("Ø - ") + QString::number(y - 1);
    p.monthTitle = QStringLiteral("ges. ") + shortMonthName(m) + QLatin1Char(' ') + QString::number(y);
    p.otherYear = y != thisYear;
    p.previousYearValid = y <= thisYear;
    p.previousYearTitleHighlighted = p.previousYearValid;
    int pm = m - 1, py = y;
    if (pm < 1) {
        pm = 12;
        --py;
    }
    p.toDateTitle = p.otherYear ? QStringLiteral("Gesamt und monatlicher Ø - ") + QString::number(y)
                                : QString::number(py) + QStringLiteral("  (bis einschließlich ") +
                                      monthName(pm) + QLatin1Char(')');
    auto note = [&](const QString& error) {
        if (p.error.isEmpty())
            p.error = error;
    };
    for (int i = 0; i < 2; ++i) {
        WatchFigures& f = p.slot[i];
        if (!watch.ok()) {
            f.ok = false;
            note(watch.error);
            continue;
        }
        // QVector::value gives a default slot when the vector is shorter than two.
        const WatchSlot& slot = watch.value.value(i);
        // A failed sum marks the slot and records its error, yet its value is still used so the
        // other figures show.
        auto take = [&](const Checked<Money>& c) {
            if (!c.ok()) {
                f.ok = false;
                note(c.error);
            }
            return c.value;
        };
        f.month = take(sum(slot, y, m, false));
        if (p.otherYear) {
            f.toDate = take(sum(slot, y, 12, true));
            f.months = 12;
        } else {
            f.toDate = take(sum(slot, py, pm, true));
            f.months = pm;
        }
        f.toDateAverage = divided(f.toDate, f.months);
        if (p.previousYearValid)
            f.previousYearAverage = divided(take(sum(slot, y - 1, 12, true)), 12);
    }
    p.fixedOk = fixedExpenses.ok();
    if (!p.fixedOk)
        note(fixedExpenses.error);
    // Expenses are negative, so the absolute value shows the cost as positive.
    p.yearFixedCosts = fixedExpenses.value.abs();
    p.fixedText = QStringLiteral("(Fest ") + QString::number(y) + QStringLiteral(")   ") +
                  (p.fixedOk ? p.yearFixedCosts.toCurrency() : notAvailable());
    p.fixedMonthlyText = QStringLiteral("monatl. Ø      ") +
                         (p.fixedOk ? divided(p.yearFixedCosts, 12).toCurrency() : notAvailable());
    return p;
}

Preview computePreview(Book& book, int y, int m, const QDate& today) {
    return assemblePreview(
        readWatchSlots(book),
        [&book](const WatchSlot& slot, int year, int month, bool upTo) {
            return categorySum(book, slot, year, month, upTo);
        },
        yearFixedExpenses(book, y), y, m, today);
}

// At most 19 rows; categories with a zero total are skipped. The flag flips whenever the main
// category changes, so neighbouring main categories alternate group codes: income "1"/"2", expense
// "3"/"4". Mains 5, 5, 7 give flag false, false, true.
QVector<FixedCostRow> fixedCostRows(const QVector<FixedCostCategory>& categories) {
    QVector<FixedCostRow> out;
    if (categories.isEmpty())
        return out;
    int previous = categories.first().mainNr;
    bool flag = false;
    for (const FixedCostCategory& c : categories) {
        if (out.size() >= 19)
            break;
        if (c.total.isZero())
            continue;
        if (c.mainNr != previous) {
            flag = !flag;
            previous = c.mainNr;
        }
        const QString group = c.income ? (flag ? QStringLiteral("2") : QStringLiteral("1"))
                                       : (flag ? QStringLiteral("4") : QStringLiteral("3"));
        out.append({c.name, c.total, group});
    }
    return out;
}

} // namespace Bookings
