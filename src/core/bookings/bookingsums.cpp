#include "bookingsums.h"

#include "bookingfilter.h"
#include "bookinglist.h"
#include "store/query.h"

#include <cmath>

namespace Bookings {

namespace {

QString iso(int y, int m, int d) {
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// "1.2.2024", "01.02.2024": the date texts the sums are asked with.
QDate parseDateText(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QDate();
    bool a = false, b = false, c = false;
    const QDate d(parts[2].toInt(&c), parts[1].toInt(&b), parts[0].toInt(&a));
    return a && b && c ? d : QDate();
}

Money sumOf(Book& book, const QString& sql, const QVariantHash& params) {
    try {
        const QVariant v = Query::scalar(book, sql, params);
        return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
    } catch (const DbError&) {
        return Money();
    }
}

} // namespace

Money divided(Money m, int n) {
    if (n == 0)
        return Money();
    return Money::fromRaw(std::llround(double(m.raw()) / n));
}

BookingSums computeSums(const BookingList& list, bool owDown) {
    BookingSums s;
    s.rows = list.size();
    for (const BookingRow& r : list.rows) {
        const bool single = list.isSingle(r);
        if (single)
            ++s.single;
        else
            ++s.fixed;
        if (r.einnahme) {
            ++s.incomes;
            if (!r.abgleich)
                ++s.openIncomes;
        }
        s.listedTotal += r.amount;
        if (owDown || !r.ohnewertung) {
            if (r.einnahme) {
                (single ? s.singleIncome : s.fixedIncome) += r.amount;
                if (!r.abgleich)
                    s.openIncome += r.amount;
            } else {
                (single ? s.singleExpense : s.fixedExpense) += r.amount;
                if (!r.abgleich)
                    (single ? s.openSingleExpense : s.openFixedExpense) += r.amount;
            }
        }
        if (r.abgleich)
            ++s.reconciled;
    }
    return s;
}

double GetSumFromTable(Book& book, const QString& field, const QString& table, const QString& condition,
                       const QString& end, const QString& begin) {
    const QDate from = parseDateText(begin), to = parseDateText(end);
    if (!from.isValid() || !to.isValid())
        return 0;
    try {
        Query q(book, QStringLiteral("SELECT SUM(") + field + QStringLiteral(") AS summe FROM ") + table +
                          QStringLiteral(" where ") + condition +
                          QStringLiteral(" between :Beginn and :Ende"));
        q.bind(QStringLiteral("Beginn"), from);
        q.bind(QStringLiteral("Ende"), to);
        q.open();
        if (q.isEmpty() || q.value(0).isNull())
            return 0;
        return q.value(0).toDouble();
    } catch (const DbError&) {
        return 0;
    }
}

Money nextMonthBalance(Book& book, int year, int month) {
    int m = month + 1, y = year;
    if (m > 12) {
        m = 1;
        ++y;
    }
    const QString first = QStringLiteral("01.%1.%2").arg(m).arg(y);
    const QString last = QStringLiteral("%1.%2.%3").arg(QDate(y, m, 1).daysInMonth()).arg(m).arg(y);
    Money sum = Money::fromDouble(
        GetSumFromTable(book, QStringLiteral("Zahlungsbetrag"), QStringLiteral("Zahlungen_TB"),
                        QStringLiteral("Einnahme and abgleich and Zahlungsdatum"), last, first));
    sum += Money::fromDouble(
        GetSumFromTable(book, QStringLiteral("Zahlungsbetrag"), QStringLiteral("Zahlungen_TB"),
                        QStringLiteral("not Einnahme and abgleich and Zahlungsdatum"), last, first));
    return sum;
}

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

std::optional<Money> targetBalance(Money reconciledBalance, Money nextMonth, const QString& furtherAmount,
                                   const QString& cash, CashRule rule) {
    const auto further = furtherAmountValue(furtherAmount);
    const auto c = cashValue(cash, rule);
    if (!further || !c)
        return std::nullopt;
    return reconciledBalance + nextMonth - *further - *c;
}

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

QVector<WatchSlot> readWatchSlots(Book& book) {
    QVector<WatchSlot> watch(2);
    try {
        Query q(book, QStringLiteral("select * from Ueberwachungstabelle order by UeNr"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int nr = int(q.integer(QStringLiteral("UeNr")));
            if (nr == 1 || nr == 2)
                watch[nr - 1] = {int(q.integer(QStringLiteral("hK_nr"))),
                                 int(q.integer(QStringLiteral("uk_nr")))};
        }
    } catch (const DbError&) {
    }
    return watch;
}

Money categorySum(Book& book, const WatchSlot& slot, int year, int month, bool upToMonth) {
    if (slot.mainNr <= 0)
        return Money();
    const QString from = upToMonth ? iso(year, 1, 1) : iso(year, month, 1);
    const QString to = month >= 12 ? iso(year + 1, 1, 1) : iso(year, month + 1, 1);
    QString sql =
        QStringLiteral("SELECT SUM(Zahlungsbetrag) AS summe FROM Zahlungen_TB where Kat_id = :Kat_id");
    QVariantHash params{
        {QStringLiteral("Kat_id"), slot.mainNr}, {QStringLiteral("Von"), from}, {QStringLiteral("Bis"), to}};
    if (slot.subNr > 0) {
        sql += QStringLiteral(" and Unterkat_id = :Unterkat_id");
        params.insert(QStringLiteral("Unterkat_id"), slot.subNr);
    }
    sql += QStringLiteral(" and Zahlungsdatum >= :Von and Zahlungsdatum < :Bis");
    return sumOf(book, sql, params);
}

QString Preview::toDateText(const WatchFigures& f) {
    return f.toDate.toCurrency() + QStringLiteral("  /  Ø ") + QString::number(f.months) +
           QStringLiteral(" Monate >>   ") + f.toDateAverage.toCurrency();
}

Preview computePreview(Book& book, int y, int m, const QDate& today) {
    Preview p;
    const int thisYear = today.year();
    p.previousYearTitle = QStringLiteral("Ø - ") + QString::number(y - 1);
    p.monthTitle = QStringLiteral("ges. ") + monthShortTitle(m) + QLatin1Char(' ') + QString::number(y);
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
    const QVector<WatchSlot> watch = readWatchSlots(book);
    for (int i = 0; i < 2; ++i) {
        WatchFigures& f = p.slot[i];
        f.month = categorySum(book, watch[i], y, m, false);
        if (p.otherYear) {
            f.toDate = categorySum(book, watch[i], y, 12, true);
            f.months = 12;
        } else {
            f.toDate = categorySum(book, watch[i], py, pm, true);
            f.months = pm;
        }
        f.toDateAverage = divided(f.toDate, f.months);
        if (p.previousYearValid)
            f.previousYearAverage = divided(categorySum(book, watch[i], y - 1, 12, true), 12);
    }
    const Money fixed =
        sumOf(book,
              QStringLiteral("SELECT SUM(Zahlungsbetrag) AS summe FROM Zahlungen_TB where Zahlungsbetrag < 0 "
                             "and Fristen_id > 1 and Zahlungsdatum >= :Von and Zahlungsdatum < :Bis"),
              {{QStringLiteral("Von"), iso(y, 1, 1)}, {QStringLiteral("Bis"), iso(y + 1, 1, 1)}});
    p.yearFixedCosts = fixed.abs();
    p.fixedText = QStringLiteral("(Fest ") + QString::number(y) + QStringLiteral(")   ") +
                  p.yearFixedCosts.toCurrency();
    p.fixedMonthlyText = QStringLiteral("monatl. Ø      ") + divided(p.yearFixedCosts, 12).toCurrency();
    return p;
}

QVector<FixedCostRow> summengridfuellen(Book& book, const QString& year) {
    QVector<FixedCostRow> out;
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok)
        return out;
    QVector<int> mains;
    try {
        Query q(book,
                QStringLiteral(
                    "select  DISTINCT(hauptkat_id) from Kundennummer_TB where KundenNr > :KundenNr order by "
                    "hauptkat_id"));
        q.bind(QStringLiteral("KundenNr"), 1);
        q.open();
        for (q.first(); !q.eof(); q.next())
            mains << int(q.value(0).toLongLong());
    } catch (const DbError&) {
        return out;
    }
    if (mains.isEmpty())
        return out;
    int previous = mains.first();
    bool flag = false;
    for (int k : std::as_const(mains)) {
        if (out.size() >= 19)
            break;
        bool income = false;
        try {
            Query q(book, QStringLiteral("select * from Kundennummer_TB where hauptkat_id = :hauptkat_id "));
            q.bind(QStringLiteral("hauptkat_id"), k);
            q.open();
            income = !q.isEmpty() && q.boolean(QStringLiteral("Einnahmen"));
        } catch (const DbError&) {
        }
        Money total;
        try {
            Query q(book,
                    QStringLiteral(
                        "SELECT SUM(Zahlungsbetrag) AS summe FROM Zahlungen_TB where Kat_id = :Kat_id and "
                        "Fristen_ID > :Fristen_ID and Zahlungsdatum between :Beginn and :Ende"));
            q.bind(QStringLiteral("Kat_id"), k);
            q.bind(QStringLiteral("Fristen_ID"), 1);
            q.bind(QStringLiteral("Beginn"), QDate(y, 1, 1));
            q.bind(QStringLiteral("Ende"), QDate(y, 12, 31));
            q.open();
            total = q.isEmpty() ? Money() : q.money(QStringLiteral("summe"));
        } catch (const DbError&) {
        }
        if (total.isZero())
            continue;
        if (k != previous) {
            flag = !flag;
            previous = k;
        }
        QString name = QStringLiteral("Fehler");
        try {
            Query q(book, QStringLiteral("select * from Hauptkat where KategorieNr = :KategorieNr"));
            q.bind(QStringLiteral("KategorieNr"), k);
            q.open();
            if (!q.isEmpty())
                name = q.text(QStringLiteral("Hauptkategorie"));
        } catch (const DbError&) {
        }
        const QString group = income ? (flag ? QStringLiteral("2") : QStringLiteral("1"))
                                     : (flag ? QStringLiteral("4") : QStringLiteral("3"));
        out.append({name, total, group});
    }
    return out;
}

} // namespace Bookings
