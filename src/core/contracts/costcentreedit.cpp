/*
 * Turns a stored cost centre into the edit dialog's values, checks an edit and writes it. update
 * opens one Operation and repeats editRefusal inside it. It then writes the row and moves every
 * booking of the cost centre to the new category pair, committing only after both. A DbError from
 * any of these steps becomes the save-failed text. setInactive changes the single column through
 * CostCentreTable::setColumn.
 */
#include "costcentreedit.h"

#include "bookings/bookingstore.h"
#include "costcentretable.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

namespace {

void updateRow(Book& book, qint64 nr, const Edit& e) {
    // An unticked box with an invalid date also counts as no date. Then fruehstkuendigung,
    // kuendigmonat and kuendigjahr are cleared together, never half filled. Example: 15.6.2027
    // writes month 6 and year 2027.
    const bool noDate = e.noCancellationDate || !e.earliestCancellation.isValid();
    const QVariant none = CostCentreTable::nullInt();
    Query q(book);
    // Only the columns the edit dialog owns are written; contract end, endlos, interval, first
    // payment day and the income side stay as stored.
    q.add(QStringLiteral("update Kundennummer_TB set Beschreibung = :Beschreibung, Adressen_id = "
                         ":Adressen_id,  Kundennummer = :Kundennummer,steuerrelevant = "
                         ":steuerrelevant,ueberwachen =:ueberwachen,fruehstkuendigung = "
                         ":fruehstkuendigung,Vertragsbeginn = :Vertragsbeginn, "));
    q.add(QStringLiteral("hauptkat_id = :hauptkat_id, unterkat_id = :unterkat_id, inaktiv = :inaktiv, "
                         "Laufzeittxt = :Laufzeittxt,kuendigmonat = :kuendigmonat,kuendigjahr = "
                         ":kuendigjahr,Merkzettel_ID = :Merkzettel_ID where KundenNr = :KundenNr"));
    // Name and customer number are trimmed on write, matching the trimmed keys that editRefusal
    // compared.
    q.bind(QStringLiteral("Beschreibung"), e.name.trimmed());
    q.bind(QStringLiteral("Adressen_id"), e.company);
    q.bind(QStringLiteral("Kundennummer"), e.customerNumber.trimmed());
    q.bind(QStringLiteral("steuerrelevant"), e.taxRelevant);
    q.bind(QStringLiteral("ueberwachen"), e.watched);
    q.bind(QStringLiteral("fruehstkuendigung"), noDate ? QDate() : e.earliestCancellation);
    q.bind(QStringLiteral("Vertragsbeginn"), e.contractStart);
    q.bind(QStringLiteral("hauptkat_id"), e.category);
    q.bind(QStringLiteral("unterkat_id"), e.subcategory);
    q.bind(QStringLiteral("inaktiv"), e.inactive);
    q.bind(QStringLiteral("Laufzeittxt"), e.termText);
    q.bind(QStringLiteral("kuendigmonat"), noDate ? none : QVariant(e.earliestCancellation.month()));
    q.bind(QStringLiteral("kuendigjahr"), noDate ? none : QVariant(e.earliestCancellation.year()));
    q.bind(QStringLiteral("Merkzettel_ID"), e.noteSheet);
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
}

// Every booking of the cost centre follows its categories; the company stays.
void moveBookingsToCategories(Book& book, qint64 nr, const Edit& e) {
    BookingStore(book).moveCostCentre(nr, {e.category, e.subcategory});
}

} // namespace

// The dialog's "no date" box starts ticked exactly when no earliest cancellation is stored.
Edit editFrom(const CostCentre& c) {
    Edit e;
    e.name = c.name;
    e.customerNumber = c.customerNumber;
    e.company = c.company;
    e.taxRelevant = c.taxRelevant;
    e.category = c.category;
    e.subcategory = c.subcategory;
    e.contractStart = c.contractStart;
    e.noCancellationDate = !c.earliestCancellation.isValid();
    e.earliestCancellation = c.earliestCancellation;
    e.watched = c.watched;
    e.termText = c.termText;
    e.noteSheet = c.noteSheet;
    e.inactive = c.inactive;
    return e;
}

QString editRefusal(Book& book, qint64 nr, const Edit& e) {
    using CostCentreTable::foldedKey;
    // The checks run in a fixed order, and the first failing one decides the text returned.
    if (e.name.trimmed().isEmpty() || e.customerNumber.trimmed().isEmpty())
        return CostCentreTable::emptyFieldsText();
    if (nr == kPlaceholder || !read(book, nr))
        return CostCentreTable::notFoundText();
    const CostCentreTable::Taken t = CostCentreTable::taken(book);
    // t.names and t.numbers map a folded key to a KundenNr. A hit is a clash only when it belongs
    // to another row, so a cost centre keeping its own name or number passes.
    if (const auto it = t.names.constFind(foldedKey(e.name.trimmed())); it != t.names.constEnd() && *it != nr)
        return QStringLiteral("Es besteht schon eine Kostenstelle, mit der gleichen \" Beschreibung \" !");
    if (const auto it = t.numbers.constFind(foldedKey(e.customerNumber.trimmed()));
        it != t.numbers.constEnd() && *it != nr)
        return QStringLiteral("Diese \" Kundennummer \" ist schon vergeben!");
    if (!CostCentreTable::companyExists(book, e.company))
        return CostCentreTable::noCompanyText();
    if (const QString c = CostCentreTable::categoryRefusal(book, e.category, e.subcategory); !c.isEmpty())
        return c;
    // A ticked "no date" box lets an invalid cancellation date pass; a valid contract start is
    // always required.
    if (!e.contractStart.isValid() || (!e.noCancellationDate && !e.earliestCancellation.isValid()))
        return QStringLiteral("Bitte gültige Daten für Vertragsbeginn und Kündigung angeben!");
    return QString();
}

QString update(Book& book, qint64 nr, const Edit& e) {
    // The try also covers opening the Operation and the checks, so a DbError from any step yields
    // the save-failed text rather than reaching the caller.
    try {
        Operation op(book, QStringLiteral("Kostenstelle geändert"), OperationKind::Contract);
        const QString refusal = editRefusal(book, nr, e);
        // Returning here leaves op uncommitted; nothing has been written yet.
        if (!refusal.isEmpty())
            return refusal;
        updateRow(book, nr, e);
        moveBookingsToCategories(book, nr, e);
        op.commit();
    } catch (const DbError& err) {
        return CostCentreTable::saveFailedText(err.message());
    }
    return QString();
}

void setInactive(Book& book, qint64 nr, bool inactive) {
    // The placeholder is skipped without a message.
    if (nr == kPlaceholder)
        return;
    CostCentreTable::setColumn(book, nr, QStringLiteral("inaktiv"), inactive,
                               inactive ? QStringLiteral("Kostenstelle inaktiv gesetzt")
                                        : QStringLiteral("Kostenstelle aktiv gesetzt"));
}

} // namespace CostCentres
