#pragma once

// The bookings as the evaluations count them: a payment without parts as it is, and in place
// of a split payment each of its parts with the part's categories, amount, direction and
// remark and the payment's date, flags, interval, company and cost centre. Every figure read
// by SQL reads this instead of Zahlungen_TB, as the copy in memory counts its part rows in
// place of their payments.

#include <QString>

class Book;

namespace Bookings {

// A table expression to put after "from" in place of Zahlungen_TB: it has the columns of
// Zahlungen_TB that the evaluations read (Nr, Zahlungsdatum, Zahlungsbetrag, Einnahme,
// Kassenbon, Fristen_id, Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Ohnewertung,
// abgleich, Karte, Infos), SplitNr (0 for a payment without parts) and the name
// Zahlungen_TB, so that a statement reads it unchanged. A book without split bookings gets
// the table itself.
QString countedBookings(Book& book);
// Whether the book can hold split bookings.
bool hasSplitParts(Book& book);

} // namespace Bookings
