/*
 * Writes a cost centre's remarks to the Infos column of Kundennummer_TB inside an Operation, and
 * builds the question asked before saving them.
 */
#include "costcentreremarks.h"

#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

void setRemarks(Book& book, qint64 nr, const QString& info) {
    Operation op(book, QStringLiteral("Infos der Kostenstelle geändert"), OperationKind::Contract);
    Query q(book, QStringLiteral("update Kundennummer_TB set Infos = :Infos where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Infos"), info);
    q.bind(QStringLiteral("KundenNr"), nr);
    // The update runs before commit, so it belongs to the operation opened above.
    q.exec();
    op.commit();
}

QString remarksQuestion(const QString& name) {
    return QStringLiteral("Sollen die Änderungen der Bemerkungen zu \"  ") + name +
           QStringLiteral(" \" gespeichert werden ?");
}

} // namespace CostCentres
