#include "eventmarks.h"

#include "store/query.h"

namespace {

// Opens the row that stands for the day: the only one, else the first single-day row,
// else the first row of all. Returns false when the day has no event.
bool eventOfDay(Book& book, const QDate& date, Query& q) {
    q.setSql(QStringLiteral("select * from Event_Tabelle where Termin = :Termin"));
    q.bind(QStringLiteral("Termin"), date);
    q.open();
    if (q.isEmpty())
        return false;
    if (q.recordCount() == 1)
        return true;
    Query single(book, QStringLiteral("select * from Event_Tabelle where not multi and Termin = :Termin"));
    single.bind(QStringLiteral("Termin"), date);
    single.open();
    if (!single.isEmpty())
        q = single;
    q.first();
    return true;
}

} // namespace

QString eventCodeOn(Book& book, const QDate& date) {
    Query q(book);
    if (!eventOfDay(book, date, q))
        return QString();
    return q.text(QStringLiteral("Event_kurz"));
}

EventColours eventColoursOn(Book& book, const QDate& date) {
    Query q(book);
    if (!eventOfDay(book, date, q))
        return EventColours{};
    return EventColours{int(q.integer(QStringLiteral("Farbe"))), int(q.integer(QStringLiteral("S_Farbe")))};
}

bool hasEventsFromMonth(Book& book, int year, int month) {
    const QDate dayBefore = QDate(year, month, 1).addDays(-1);
    return Query::scalar(book, QStringLiteral("select count(*) from Event_Tabelle where Termin > :Termin"),
                         {{QStringLiteral("Termin"), dayBefore}}, 0)
               .toLongLong() > 0;
}

QHash<QDate, EventMark> eventMarks(Book& book, const QDate& from, const QDate& to) {
    Query q(book, QStringLiteral("select Termin, Event_kurz, Farbe, S_Farbe, multi from Event_Tabelle where "
                                 "Termin >= :von and Termin < :bis order by ID"));
    q.bind(QStringLiteral("von"), from);
    q.bind(QStringLiteral("bis"), to.addDays(1));
    q.open();
    QHash<QDate, EventMark> marks;
    QHash<QDate, bool> singleDay; // the day's mark comes from a single-day event
    for (q.first(); !q.eof(); q.next()) {
        const QDate day = q.date(QStringLiteral("Termin"));
        const bool multi = q.boolean(QStringLiteral("multi"));
        const auto it = marks.constFind(day);
        if (it != marks.constEnd() && (singleDay.value(day) || multi))
            continue;
        marks.insert(day, EventMark{q.text(QStringLiteral("Event_kurz")),
                                    EventColours{int(q.integer(QStringLiteral("Farbe"))),
                                                 int(q.integer(QStringLiteral("S_Farbe")))}});
        singleDay.insert(day, !multi);
    }
    return marks;
}
