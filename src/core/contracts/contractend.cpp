/*
 * Builds the texts of the contract-end dialog and writes or clears a cost centre's contract end.
 * setEnd reads the row and refuses the placeholder, an unknown number or a date before the
 * contract start. Otherwise it writes the end and deletes the payments from the next day on, both
 * inside one Operation. liftEnd clears the end in an Operation of its own. Both writes go through
 * writeEnd.
 */
#include "contractend.h"

#include "costcentretable.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

namespace {

// endlos is bound to true exactly when end is invalid, so the flag always follows the date written
// with it.
void writeEnd(Book& book, qint64 nr, const QDate& end) {
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Vertragsende = :Vertragsende, endlos = :endlos where "
                           "KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Vertragsende"), end);
    q.bind(QStringLiteral("endlos"), !end.isValid());
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
}

} // namespace

// Example: start 1.3., today 15.1. gives 1.3.; today 20.4. gives 20.4.; with no valid start, today
// is used.
QDate endDialogStart(const CostCentre& c, const QDate& today) {
    return c.contractStart.isValid() && today < c.contractStart ? c.contractStart : today;
}

QString endDialogCaption(const QString& name) {
    return QStringLiteral("Vertragsende setzen: ") + name;
}

QString setEndQuestion(const QString& name, const QDate& end) {
    return QStringLiteral("Die Kostenstelle \"  ") + name + QStringLiteral(" \" zum \" ") +
           CostCentreTable::dateText(end) + QStringLiteral(" wirklich beenden?");
}

QString liftEndQuestion(const QString& name) {
    return QStringLiteral("Soll bei der Kostenstelle \"  ") + name +
           QStringLiteral(" \" das Vertragsende aufgehoben werden?");
}

QString setEnd(Book& book, qint64 nr, const QDate& end) {
    const auto c = read(book, nr);
    if (!c || nr == kPlaceholder)
        return CostCentreTable::notFoundText();
    // An invalid end gets the same text; an end on the start day itself passes, since only an
    // earlier date is refused.
    if (!end.isValid() || (c->contractStart.isValid() && end < c->contractStart))
        return QStringLiteral("Das Vertragsende darf nicht vor dem Vertragsbeginn liegen!");
    Operation op(book, QStringLiteral("Vertragsende %1 gesetzt").arg(CostCentreTable::dateText(end)),
                 OperationKind::Contract);
    writeEnd(book, nr, end);
    // Payments on the end date stay; a stored time of day must not make them "later".
    CostCentreTable::deletePaymentsFrom(book, nr, end.addDays(1));
    // The end and the payment deletion share one Operation, which is committed only after both
    // have run.
    op.commit();
    return QString();
}

void liftEnd(Book& book, qint64 nr) {
    if (nr == kPlaceholder)
        return;
    Operation op(book, QStringLiteral("Vertragsende aufgehoben"), OperationKind::Contract);
    writeEnd(book, nr, QDate());
    op.commit();
}

} // namespace CostCentres
