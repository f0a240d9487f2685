/*
 * Reads the note sheets from Mekzetteltabelle and builds the texts for jumping to a linked sheet.
 * noteSheets fills the edit dialog's choices. noteSheetName turns a stored Merkzettel_ID into the
 * name that noteButtonCaption and noteMenuText then show, and an empty name there stands for no
 * linked sheet.
 */
#include "costcentrenotesheet.h"

#include "store/query.h"

namespace CostCentres {

QVector<QPair<qint64, QString>> noteSheets(Book& book) {
    // Reihenfolge sets the tab order, and ID breaks ties, so sheets with the same position still
    // come out in a fixed order.
    Query q(book, QStringLiteral("select ID, Blattname from Mekzetteltabelle order by Reihenfolge, ID"));
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Blattname"))});
    return out;
}

QString noNoteSheet() {
    return QStringLiteral("kein Merkzettel");
}

QString noteSheetName(Book& book, qint64 id) {
    if (id == 0)
        return QString();
    return Query::scalar(book, QStringLiteral("select Blattname from Mekzetteltabelle where ID = :ID"),
                         {{QStringLiteral("ID"), id}})
        .toString();
}

QString noteButtonCaption(const QString& sheetName) {
    // An empty name, as noteSheetName gives for id 0, shows n.v. in place of a sheet.
    return sheetName.isEmpty() ? QStringLiteral("    Springe zum Merkzettel:         n.v.")
                               : QStringLiteral("    Springe zum Merkzettel: ") + sheetName;
}

QString noteMenuText(const QString& sheetName) {
    return QStringLiteral("Zum Merkzettel: ") + sheetName;
}

QString noNoteSheetQuestion() {
    return QStringLiteral(
        "Es ist noch kein Merkzettel zugeordnet, soll trotzdem zu den Merkzetteln navigiert werden ?");
}

} // namespace CostCentres
