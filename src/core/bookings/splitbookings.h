#pragma once

#include "bookingstore.h"

#include <QList>

class Book;

// The split operations of a booking: each is a named operation of its own over the
// booking store.
namespace Bookings {

// Splits booking nr into its parts, or replaces the parts of a split booking ("Buchung
// aufgeteilt", "Aufteilung geändert"); a refusal throws DbError and writes nothing.
void splitBooking(Book& book, qint64 nr, const QList<BookingPart>& parts);
// Makes a split booking one booking of its first part's categories again ("Aufteilung
// aufgehoben"); false when it was not split.
bool removeSplit(Book& book, qint64 nr);

} // namespace Bookings
