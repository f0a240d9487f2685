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

QString eventkurz_zu_tag(Book& book, const QDate& date) {
    Query q(book);
    if (!eventDesTages(book, date, q))
        return QString();
    return q.text(QStringLiteral("Event_kurz"));
}

EventFarben eventfarben_zu_tag(Book& book, const QDate& date) {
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
