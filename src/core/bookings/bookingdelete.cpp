/*
 * Builds the German delete question from a booking's stored date and amount, and deletes a booking
 * inside an Operation recorded as a booking change.
 */
#include "bookingdelete.h"

#include "bookingstore.h"
#include "store/operation.h"
#include "store/query.h"

namespace BookingDelete {

QString question(const QString& dateText, const QString& amountText) {
    return QStringLiteral("Soll der Datensatz vom  ") + dateText + QStringLiteral("  /  ") + amountText +
           QStringLiteral(" €   wirklich gelöscht werden ?");
}

QString questionFor(Book& book, qint64 nr) {
    Query row(book, QStringLiteral("select * from Zahlungen_TB where Nr = :Nr"));
    row.bind(QStringLiteral("Nr"), nr);
    row.open();
    // No row for nr gives an empty string, which tells the caller there is no such booking.
    if (row.isEmpty())
        return {};
    return question(row.date(QStringLiteral("Zahlungsdatum")).toString(QStringLiteral("dd.MM.yyyy")),
                    row.money(QStringLiteral("Zahlungsbetrag")).toText());
}

bool remove(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Buchung gelöscht"), OperationKind::Booking);
    const bool done = BookingStore(book).remove(nr);
    // Committed whether or not remove() found the row; its result is returned only afterwards.
    op.commit();
    return done;
}

} // namespace BookingDelete
