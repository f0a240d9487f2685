/*
 * Decides whether a cost centre may be deleted, and deletes it. remove runs deleteRefusal again
 * inside its own Operation, so the check the dialog made earlier is repeated right before the
 * delete statement.
 */
#include "costcentredelete.h"

#include "costcentre.h"
#include "costcentretable.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

bool hasBookings(Book& book, qint64 nr) {
    // limit 1 stops at the first booking found; the test needs only existence, not a count.
    return CostCentreTable::exists(
        book, QStringLiteral("select Nr from Zahlungen_TB where Kundennummer_id = :Kundennummer_id limit 1"),
        {{QStringLiteral("Kundennummer_id"), nr}});
}

QString deleteRefusal(Book& book, qint64 nr) {
    if (nr == kPlaceholder)
        return QStringLiteral("Die Kostenstelle \"Keine Angabe\" kann nicht gelöscht werden!");
    if (hasBookings(book, nr))
        return QStringLiteral(
            "Diese Kostenstelle kann nicht gelöscht werden, da noch Buchungen vorhanden sind!  "
            "\n\r\n\r           Tipp: Nicht mehr benötigte Kostenstelle, auf \" inaktiv \" "
            "setzen!");
    return QString();
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll die Kostenstelle \" ") + name +
           QStringLiteral(" \" wirklich gelöscht werden ?");
}

QString remove(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Kostenstelle gelöscht"), OperationKind::Contract);
    const QString refusal = deleteRefusal(book, nr);
    // Returning here leaves op uncommitted, and the delete statement is never run.
    if (!refusal.isEmpty())
        return refusal;
    Query q(book, QStringLiteral("delete From Kundennummer_TB where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
    op.commit();
    return QString();
}

} // namespace CostCentres
