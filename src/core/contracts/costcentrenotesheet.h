#pragma once

#include "store/book.h"

#include <QPair>
#include <QString>
#include <QVector>

// The note sheet a cost centre links to (Merkzettel_ID → Mekzetteltabelle): the choices
// of the edit dialog and the texts of the jump to the sheet.
namespace CostCentres {

// Note sheets to link: ID and name in tab order; "kein Merkzettel" is id 0.
QVector<QPair<qint64, QString>> noteSheets(Book& book);
QString noNoteSheet(); // "kein Merkzettel"
// The sheet's name; empty for 0 or a sheet that is gone.
QString noteSheetName(Book& book, qint64 id);
// "    Springe zum Merkzettel: Name" / "    Springe zum Merkzettel:         n.v."
QString noteButtonCaption(const QString& sheetName);
QString noteMenuText(const QString& sheetName); // "Zum Merkzettel: " + name
// Asked when the note button is used without a linked sheet.
QString noNoteSheetQuestion();

} // namespace CostCentres
