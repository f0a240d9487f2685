/*
 * Supports moving single bookings between categories. load lists the one-off bookings of a main
 * and sub-category together with the matching parts of split payments. isSource tells whether a
 * chosen target would change nothing. move gives the chosen rows the target categories through
 * BookingStore in one Operation.
 */
#include "moving.h"

#include "bookingstore.h"
#include "countedbookings.h"
#include "store/operation.h"
#include "store/query.h"

namespace MoveBookings {

QList<Entry> load(Book& book, const QString& main, const QString& sub) {
    // The names joined as the bookings view joins them: a booking it does not list is not
    // offered either.
    const QString names = QStringLiteral(
        " join Fristen_TB f on f.FristenNr = z.Fristen_id join Adressen_TB a on a.AdressenNr = z.Adressen_id "
        "join Kundennummer_TB k on k.KundenNr = z.Kundennummer_id ");
    // Categories are matched by name; Fristen_id = 1 selects the one-off interval.
    const QString chosen = QStringLiteral("where h.Hauptkategorie = :Hauptkategorie and u.Unterkategorie = "
                                          ":Unterkategorie and z.Fristen_id = 1");
    QString sql =
        QStringLiteral("select z.Zahlungsdatum as Datum, z.Zahlungsbetrag as Betrag, f.Zahlungsweise as "
                       "Zyklus, z.Infos as Bemerkung, z.Nr as Nr, 0 as Teil from Zahlungen_TB z join "
                       "Hauptkat h on h.KategorieNr = z.Kat_id join Unterkat u on u.Nr = z.Unterkat_id") +
        names + chosen;
    // Only when the book has split parts: a payment with parts is left out. Each part is listed
    // with its own categories and amount but its payment's date, interval and number; an empty
    // part remark falls back to the payment's via nullif and coalesce.
    if (Bookings::hasSplitParts(book))
        sql +=
            QStringLiteral(" and not exists (select 1 from Splitbuchungen_TB t where t.Zahlungs_Nr = z.Nr) "
                           "union all select z.Zahlungsdatum, s.Betrag, f.Zahlungsweise, "
                           "coalesce(nullif(s.Infos, ''), z.Infos), z.Nr, s.SplitNr from Splitbuchungen_TB s "
                           "join Zahlungen_TB z on z.Nr = s.Zahlungs_Nr join Hauptkat h on h.KategorieNr = "
                           "s.Kat_id join Unterkat u on u.Nr = s.Unterkat_id") +
            names + chosen;
    // The first select's aliases name the union's columns, so whole bookings (Teil 0) and parts
    // sort together by date and number, and parts follow by SplitNr.
    Query q(book, sql + QStringLiteral(" order by Datum, Nr, Teil"));
    q.bind(QStringLiteral("Hauptkategorie"), main);
    q.bind(QStringLiteral("Unterkategorie"), sub);
    q.open();
    QList<Entry> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.date(QStringLiteral("Datum")), q.money(QStringLiteral("Betrag")),
                    q.text(QStringLiteral("Zyklus")), q.text(QStringLiteral("Bemerkung")),
                    q.integer(QStringLiteral("Nr")), q.integer(QStringLiteral("Teil"))});
    return out;
}

bool isSource(const QString& sourceMain, const QString& sourceSub, const QString& targetMain,
              const QString& targetSub) {
    if (targetMain != sourceMain)
        return false;
    if (targetSub == sourceSub)
        return true;
    // Example: source Auto / Ohne with target Auto and an empty sub-category is the source; target
    // Auto / Ohne is too.
    return sourceSub == QLatin1String("Ohne") && targetSub.isEmpty();
}

int move(Book& book, const QList<qint64>& numbers, const QString& targetMain, const QString& targetSub,
         const QList<qint64>& parts) {
    QString refusal;
    const auto target = BookingStore::categoryByName(book, targetMain, targetSub, &refusal);
    // Thrown before the Operation is opened, so nothing is changed.
    if (!target)
        throw DbError(refusal);
    // Example: two bookings and one part give 3 and the plural description.
    const qsizetype count = numbers.size() + parts.size();
    Operation op(
        book,
        count == 1
            ? QStringLiteral("Buchung nach %1 / %2 verschoben").arg(targetMain, targetSub)
            : QStringLiteral("%1 Buchungen nach %2 / %3 verschoben").arg(count).arg(targetMain, targetSub),
        OperationKind::Booking);
    BookingStore store(book);
    // Each list is passed on only when it is not empty; the result is the sum of the rows both
    // calls changed.
    int changed = numbers.isEmpty() ? 0 : store.move(numbers, *target);
    if (!parts.isEmpty())
        changed += store.moveParts(parts, *target);
    op.commit();
    return changed;
}

} // namespace MoveBookings
