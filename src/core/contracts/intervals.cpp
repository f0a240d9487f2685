#include "intervals.h"

#include "store/query.h"

namespace Intervals {

int monthStep(qint64 interval) {
    switch (interval) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 6;
    case 6:
        return 12;
    default:
        return interval > 6 ? 24 : 0;
    }
}

QString stepLabel(qint64 interval) {
    switch (monthStep(interval)) {
    case 1:
        return QStringLiteral("monatlich");
    case 2:
        return QStringLiteral("alle 2 Monate");
    case 3:
        return QStringLiteral("alle 3 Monate");
    case 6:
        return QStringLiteral("1/2 jährlich");
    case 12:
        return QStringLiteral("jährlich");
    case 24:
        return QStringLiteral("alle 2 Jahre");
    default:
        return QString();
    }
}

QVector<Interval> all(Book& book) {
    Query q(book, QStringLiteral("select * from Fristen_TB order by FristenNr"));
    q.open();
    QVector<Interval> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("FristenNr")), q.text(QStringLiteral("Zahlungsweise"))});
    return out;
}

QVector<Interval> wizardChoices(Book& book) {
    QVector<Interval> out;
    for (const Interval& i : all(book))
        if (monthStep(i.nr) > 0 && i.label != QLatin1String("inaktiv"))
            out.append(i);
    return out;
}

std::optional<qint64> numberOf(Book& book, const QString& label) {
    Query q(book, QStringLiteral("select * from Fristen_TB where Zahlungsweise = :Zahlungsweise order by "
                                 "FristenNr"));
    q.bind(QStringLiteral("Zahlungsweise"), label);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("FristenNr"));
}

std::optional<QString> nameOf(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select * from Fristen_TB where FristenNr = :FristenNr"));
    q.bind(QStringLiteral("FristenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Zahlungsweise"));
}

QDate nthPayment(const QDate& anchor, int step, int k) {
    // QDate::addMonths keeps the day where it exists and takes the month's last day
    // otherwise; counting from the anchor every time lets the day come back.
    return anchor.addMonths(step * k);
}

namespace {

int monthIndex(const QDate& d) {
    return d.year() * 12 + d.month() - 1;
}

bool atMonthEnd(const QDate& d) {
    return d.day() == d.daysInMonth();
}

} // namespace

int anchorDay(const QVector<QDate>& payments, int step) {
    if (payments.isEmpty())
        return 0;
    const QDate last = payments.last();
    if (!atMonthEnd(last) || step <= 0)
        return last.day();
    // Walk back over the run of payments one step apart that all sit where a series on
    // one day would put them; the largest month-end day seen is the anchor, a payment
    // before its month's end names it exactly.
    int day = last.day();
    QDate later = last;
    for (qsizetype i = payments.size() - 2; i >= 0 && day < 31; --i) {
        const QDate d = payments.at(i);
        if (monthIndex(later) - monthIndex(d) != step)
            break;
        if (atMonthEnd(d)) {
            day = std::max(day, d.day());
        } else {
            if (d.day() > day)
                day = d.day();
            break;
        }
        later = d;
    }
    return day;
}

QDate stepFrom(const QDate& last, int day, int step, int k) {
    const QDate month = QDate(last.year(), last.month(), 1).addMonths(step * k);
    return QDate(month.year(), month.month(), std::min(day, month.daysInMonth()));
}

QDate step(const QDate& date, CalendarStep how) {
    switch (how) {
    case CalendarStep::MonthBack:
        return date.addMonths(-1);
    case CalendarStep::MonthForward:
        return date.addMonths(1);
    case CalendarStep::YearBack:
        return date.addYears(-1);
    case CalendarStep::YearForward:
        return date.addYears(1);
    }
    return date;
}

} // namespace Intervals
