/*
 * Looks up one cost centre by name or number and formats the detail panel's texts. find and read
 * share CostCentreTable's select, which also fetches the referenced names, and turn the row into a
 * CostCentre through fromRow. numberOf and nameOf read Kundennummer_TB directly for the plain
 * mapping. Each lookup returns nothing for a missing row.
 */
#include "costcentre.h"

#include "app/notavailable.h"
#include "costcentretable.h"
#include "store/query.h"

namespace CostCentres {

std::optional<CostCentre> find(Book& book, const QString& name) {
    // The placeholder is excluded, and when several rows share the name the lowest KundenNr wins
    // through the ordering.
    Query q(book, CostCentreTable::selectWithNames() +
                      QStringLiteral("where k.Beschreibung = :Beschreibung and k.KundenNr <> :Platzhalter "
                                     "order by k.KundenNr"));
    q.bind(QStringLiteral("Beschreibung"), name);
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return CostCentreTable::fromRow(q);
}

// read has no placeholder filter, so callers such as setEnd and editRefusal test nr against
// kPlaceholder themselves.
std::optional<CostCentre> read(Book& book, qint64 nr) {
    Query q(book, CostCentreTable::selectWithNames() + QStringLiteral("where k.KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return CostCentreTable::fromRow(q);
}

// Unlike find, numberOf does not exclude the placeholder; with duplicate names the lowest number
// is returned.
std::optional<qint64> numberOf(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select KundenNr from Kundennummer_TB where Beschreibung = :Beschreibung "
                                 "order by KundenNr"));
    q.bind(QStringLiteral("Beschreibung"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("KundenNr"));
}

std::optional<QString> nameOf(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select Beschreibung from Kundennummer_TB where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Beschreibung"));
}

// Only both parts zero count as not entered; month 3 with year 0 still gives "3 / 0".
QString cancellationText(const CostCentre& c) {
    if (c.cancellationMonth == 0 && c.cancellationYear == 0)
        return notAvailable();
    return QString::number(c.cancellationMonth) + QStringLiteral(" / ") + QString::number(c.cancellationYear);
}

QString stateText(const CostCentre& c) {
    return c.inactive ? QStringLiteral("inaktiv") : QStringLiteral("aktiv");
}

QString bookingsCaption(bool income) {
    return income ? QStringLiteral("Eingetragene Einnahmen") : QStringLiteral("Eingetragene Ausgaben");
}

QString amountCaption(bool income) {
    return income ? QStringLiteral("Einnahme:") : QStringLiteral("Ausgabe:");
}

QString noCostCentreSelected() {
    return QStringLiteral("Es wurde keine Kostenstelle ausgewählt! ");
}

} // namespace CostCentres
