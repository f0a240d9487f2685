#include "bookingdelete.h"

#include "app/messages.h"
#include "store/query.h"

namespace BookingDelete {

QString question(const QString& dateText, const QString& amountText) {
    return QStringLiteral("Soll der Datensatz vom  ") + dateText + QStringLiteral("  /  ") + amountText +
           QStringLiteral(" €   wirklich gelöscht werden ?");
}

bool buchungLoeschen(Book& book, qint64 nr) {
    Query row(book, QStringLiteral("select * from Zahlungen_TB where Nr = :Nr"));
    row.bind(QStringLiteral("Nr"), nr);
    row.open();
    if (row.isEmpty())
        return false;
    const QString date = row.date(QStringLiteral("Zahlungsdatum")).toString(QStringLiteral("dd.MM.yyyy"));
    const QString amount = row.money(QStringLiteral("Zahlungsbetrag")).toText();
    if (!Messages::confirm(question(date, amount)))
        return false;
    Query q(book, QStringLiteral("delete From Zahlungen_TB where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    const bool done = q.exec() > 0;
    book.noteChanged(BookChange::Bookings, {nr});
    return done;
}

} // namespace BookingDelete
