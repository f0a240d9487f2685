/*
 * Wraps the booking store's split calls in named Operations. splitBooking renames its operation
 * when the booking already has parts. removeSplit moves the booking onto its first part's
 * categories before dropping the parts; it returns false without committing when there were none.
 */
#include "splitbookings.h"

#include "store/book.h"
#include "store/operation.h"

namespace Bookings {

void splitBooking(Book& book, qint64 nr, const QList<BookingPart>& parts) {
    Operation op(book, QStringLiteral("Buchung aufgeteilt"), OperationKind::Booking);
    BookingStore store(book);
    if (!store.parts(nr).isEmpty())
        op.setName(QStringLiteral("Aufteilung geändert"));
    store.setParts(nr, parts);
    op.commit();
}

bool removeSplit(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Aufteilung aufgehoben"), OperationKind::Booking);
    BookingStore store(book);
    const QList<BookingPart> parts = store.parts(nr);
    if (parts.isEmpty())
        return false;
    store.move({nr}, parts.first().category);
    store.removeParts(nr);
    op.commit();
    return true;
}

} // namespace Bookings
