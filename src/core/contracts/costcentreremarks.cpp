#include "costcentreremarks.h"

#include "store/query.h"

namespace CostCentres {

void setRemarks(Book& book, qint64 nr, const QString& infos) {
    Query q(book, QStringLiteral("update Kundennummer_TB set Infos = :Infos where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Infos"), infos);
    q.bind(QStringLiteral("KundenNr"), nr);
    if (q.exec() > 0)
        book.noteChanged(BookChange::CostCentres);
}

QString remarksQuestion(const QString& name) {
    return QStringLiteral("Sollen die Änderungen der Bemerkungen zu \"  ") + name +
           QStringLiteral(" \" gespeichert werden ?");
}

} // namespace CostCentres
