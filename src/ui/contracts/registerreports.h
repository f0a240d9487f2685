#pragma once

#include "contracts/registers.h"
#include "ui/common/reportprinter.h"

#include <QColor>
#include <QDate>
#include <QFont>

// The printed pages of the paper filing: the sheet of one register, the list of receipt
// folders and the spine label of a folder.
namespace RegisterReports {

// A4, one line per cost centre in the register's order; a contract without end has its
// "Vertragsende" cell marked.
Report registerSheet(const QString& registerName, const QVector<Registers::Entry>& lines,
                     const QDate& printDate);
// A4, "Kassenzettel-Register": every folder with its number.
Report folderRegister(const QVector<ReceiptFolders::Folder>& folders);
// 65 × 180 mm, the text turned to run up the spine, bold, in the given font and colour
// (made smaller when it would not fit).
Report spineLabel(const QString& text, const QFont& font, const QColor& colour);

// The text of a spine label as every output shows it: the font, made smaller until the
// text fits into roomMm (not below 6 pt), and the text, shortened only below that.
struct SpineText {
    QString text;
    QFont font;
};
SpineText spineText(const QString& text, const QFont& font, double roomMm);

} // namespace RegisterReports
