#include "eventmarks.h"

#include "store/query.h"

namespace {

// Opens the row that stands for the day: the only one, else the first single-day row,
// else the first row of all. Returns false when the day has no event.
bool eventDesTages(Book& book, const QDate& date, Query& q) {
    q.setSql(QStringLiteral("select * from Event_Tabelle where Termin = :Termin"));
    q.bind(QStringLiteral("Termin"), date);
    q.open();
    if (q.isEmpty())
        return false;
    if (q.recordCount() == 1)
        return true;
    Query einzel(book, QStringLiteral("select * from Event_Tabelle where not multi and Termin = :Termin"));
    einzel.bind(QStringLiteral("Termin"), date);
    einzel.open();
    if (!einzel.isEmpty())
        q = einzel;
    q.first();
    return true;
}

} // namespace

QString eventCodeOn(Book& book, const QDate& date) {
    Query q(book);
    if (!eventDesTages(book, date, q))
        return QString();
    return q.text(QStringLiteral("Event_kurz"));
}

EventFarben eventColoursOn(Book& book, const QDate& date) {
    Query q(book);
    if (!eventDesTages(book, date, q))
        return EventFarben{};
    return EventFarben{int(q.integer(QStringLiteral("Farbe"))), int(q.integer(QStringLiteral("S_Farbe")))};
}

bool eventsAbMonat(Book& book, int jahr, int monat) {
    const QDate vortag = QDate(jahr, monat, 1).addDays(-1);
    return Query::scalar(book, QStringLiteral("select count(*) from Event_Tabelle where Termin > :Termin"),
                         {{QStringLiteral("Termin"), vortag}}, 0)
               .toLongLong() > 0;
}

QHash<QDate, EventMarke> eventMarken(Book& book, const QDate& von, const QDate& bis) {
    Query q(book, QStringLiteral("select Termin, Event_kurz, Farbe, S_Farbe, multi from Event_Tabelle where "
                                 "Termin >= :von and Termin < :bis order by ID"));
    q.bind(QStringLiteral("von"), von);
    q.bind(QStringLiteral("bis"), bis.addDays(1));
    q.open();
    QHash<QDate, EventMarke> marken;
    QHash<QDate, bool> einzeltag; // the day's mark comes from a single-day event
    for (q.first(); !q.eof(); q.next()) {
        const QDate tag = q.date(QStringLiteral("Termin"));
        const bool multi = q.boolean(QStringLiteral("multi"));
        const auto it = marken.constFind(tag);
        if (it != marken.constEnd() && (einzeltag.value(tag) || multi))
            continue;
        marken.insert(tag, EventMarke{q.text(QStringLiteral("Event_kurz")),
                                      EventFarben{int(q.integer(QStringLiteral("Farbe"))),
                                                  int(q.integer(QStringLiteral("S_Farbe")))}});
        einzeltag.insert(tag, !multi);
    }
    return marken;
}
