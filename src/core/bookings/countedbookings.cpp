#include "countedbookings.h"

#include "store/book.h"

namespace Bookings {

bool hasSplitParts(Book& book) {
    return book.isOpen() && book.hasTable(QStringLiteral("Splitbuchungen_TB"));
}

QString countedBookings(Book& book) {
    if (!hasSplitParts(book))
        return QStringLiteral("Zahlungen_TB");
    // The engine pushes a statement's conditions on date and categories into both halves,
    // so the date index serves either.
    return QStringLiteral(
        "(select Nr, Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, Kat_id, Unterkat_id, "
        "Adressen_id, Kundennummer_id, Ohnewertung, abgleich, Karte, Infos, 0 as SplitNr from Zahlungen_TB z "
        "where not exists (select 1 from Splitbuchungen_TB t where t.Zahlungs_Nr = z.Nr) "
        "union all select z.Nr, z.Zahlungsdatum, s.Betrag, s.Einnahme, z.Kassenbon, z.Fristen_id, s.Kat_id, "
        "s.Unterkat_id, z.Adressen_id, z.Kundennummer_id, z.Ohnewertung, z.abgleich, z.Karte, s.Infos, s.SplitNr "
        "from Splitbuchungen_TB s join Zahlungen_TB z on z.Nr = s.Zahlungs_Nr) as Zahlungen_TB");
}

} // namespace Bookings
