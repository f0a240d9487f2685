/*
 * Free functions for the bookings view's data beyond its list: creating indexes, loading one
 * booking's details from the Abfrage2 query, changing its flags and remarks, listing shops, and
 * storing the chosen period in the settings row. Each write first opens an Operation with a
 * caption and a kind, and reaches commit only after every earlier step has returned. An exception
 * before that point leaves the Operation uncommitted.
 */
#include "bookingsview.h"

#include "bookingstore.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/settingsrow.h"

namespace Bookings {

void ensureIndexes(Book& book) {
    // Returns without doing anything when the book is closed or has no payments table. IF NOT
    // EXISTS makes repeated calls harmless.
    if (!book.isOpen() || !book.hasTable(QStringLiteral("Zahlungen_TB")))
        return;
    // Index names carry the program's prefix so they never meet a table of the schema.
    book.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS tw_Zahlungen_Datum ON Zahlungen_TB (Zahlungsdatum)"));
    // The column order Kat_id, Unterkat_id, Zahlungsdatum serves a filter on both category ids
    // with the date as the last key.
    book.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS tw_Zahlungen_Kat ON Zahlungen_TB (Kat_id, Unterkat_id, Zahlungsdatum)"));
}

// When no row matches, the result keeps found false and the struct's defaults (cost centre and
// company numbers 1, single true), so callers must test found before using any field.
BookingDetails loadDetails(Book& book, qint64 nr) {
    BookingDetails d;
    d.nr = nr;
    Query q(book, QStringLiteral("select * from Abfrage2 where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    q.open();
    if (q.isEmpty())
        return d;
    d.found = true;
    d.costCentre = q.text(QStringLiteral("Beschreibung"));
    d.customerNumber = q.text(QStringLiteral("Kundennummer"));
    // A field that reads as a valid date is shown as dd.MM.yyyy. Otherwise its raw text is kept,
    // so an odd stored value is shown as it is rather than dropped.
    auto dateText = [&](const QString& field) {
        const QDate date = q.date(field);
        return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : q.text(field);
    };
    d.contractStart = dateText(QStringLiteral("Vertragsbeginn"));
    d.contractEnd = dateText(QStringLiteral("Vertragsende"));
    d.company = q.text(QStringLiteral("Firma"));
    d.website = q.text(QStringLiteral("Internet"));
    // Both joined tables have an Infos column, so the table prefix tells cost-centre info apart
    // from booking info.
    d.costCentreInfo = q.text(QStringLiteral("Kundennummer_TB.Infos"));
    d.bookingInfo = q.text(QStringLiteral("Zahlungen_TB.Infos"));
    d.openingHours = q.text(QStringLiteral("Oeffnungszeiten"));
    d.notes = q.text(QStringLiteral("Anmerkungen"));
    d.costCentreNr = q.integer(QStringLiteral("KundenNr"));
    d.companyNr = q.integer(QStringLiteral("AdressenNr"));
    // Only FristenNr 1 counts as the one-off interval; every other number counts as not single.
    d.single = q.integer(QStringLiteral("FristenNr")) == 1;
    d.receipt = q.boolean(QStringLiteral("Kassenbon"));
    d.main = q.text(QStringLiteral("Hauptkategorie"));
    d.sub = q.text(QStringLiteral("Unterkategorie"));
    return d;
}

void setExcludedFromEvaluation(Book& book, qint64 nr, bool value) {
    Operation op(
        book, value ? QStringLiteral("Buchung ohne Wertung") : QStringLiteral("Buchung wieder mit Wertung"),
        OperationKind::Booking);
    BookingStore(book).setExcludedFromEvaluation(nr, value);
    op.commit();
}

void setReceipt(Book& book, qint64 nr, bool value) {
    Operation op(book, value ? QStringLiteral("Kassenbon vermerkt") : QStringLiteral("Kassenbon entfernt"),
                 OperationKind::Booking);
    BookingStore(book).setReceipt(nr, value);
    op.commit();
}

void saveRemark(Book& book, RemarkTarget target, qint64 id, const QString& text) {
    // The Operation kind follows the target: Booking for booking remarks, Contract for cost-centre
    // info, and Company for both company targets.
    Operation op(book, QStringLiteral("Bemerkung geändert"),
                 target == RemarkTarget::Booking      ? OperationKind::Booking
                 : target == RemarkTarget::CostCentre ? OperationKind::Contract
                                                      : OperationKind::Company);
    // Booking remarks go through BookingStore and return early. The switch below therefore only
    // builds SQL for the cost-centre and company tables; its Booking case is empty only so that
    // every enumerator is listed.
    if (target == RemarkTarget::Booking) {
        BookingStore(book).setRemark(id, text);
        op.commit();
        return;
    }
    Query q(book);
    switch (target) {
    case RemarkTarget::CostCentre:
        // For CostCentre the id is a KundenNr; for the two company targets below it is an
        // AdressenNr.
        q.setSql(QStringLiteral("update Kundennummer_TB set Infos = :Infos where KundenNr = :KundenNr"));
        q.bind(QStringLiteral("Infos"), text);
        q.bind(QStringLiteral("KundenNr"), id);
        break;
    case RemarkTarget::Booking:
        break;
    case RemarkTarget::CompanyInfo:
        q.setSql(QStringLiteral(
            "update Adressen_TB set Anmerkungen = :Anmerkungen where AdressenNr = :AdressenNr"));
        q.bind(QStringLiteral("Anmerkungen"), text);
        q.bind(QStringLiteral("AdressenNr"), id);
        break;
    case RemarkTarget::OpeningHours:
        q.setSql(QStringLiteral(
            "update Adressen_TB set Oeffnungszeiten = :Oeffnungszeiten where AdressenNr = :AdressenNr"));
        q.bind(QStringLiteral("Oeffnungszeiten"), text);
        q.bind(QStringLiteral("AdressenNr"), id);
        break;
    }
    q.exec();
    op.commit();
}

QStringList shopNames(Book& book) {
    // Every shop row ordered by Ordnung, taking only the Laden column; an empty table gives an
    // empty list.
    Query q(book, QStringLiteral("select * from TblLaden order by Ordnung"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("Laden"));
    return names;
}

void savePeriod(Book& book, int periodKind, int year) {
    Operation op(book, QStringLiteral("Zeitraum gemerkt"), OperationKind::View);
    // Both values are written in one call. year is stored as text, while periodKind is passed as a
    // number. A false result throws DbError before commit.
    if (!SettingsRow::write(book, {{QStringLiteral("letzteauswahl"), periodKind},
                                   {QStringLiteral("startjahr"), QString::number(year)}}))
        throw DbError(QStringLiteral("Die Einstellungszeile der Datenbank fehlt."));
    op.commit();
}

} // namespace Bookings
