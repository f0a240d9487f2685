#pragma once

#include <QString>
#include <QTextListFormat>

// What kind of list a paragraph of rich text belongs to, from the marks a writer leaves:
// the bullet character, the number format of a list table's level, the marker text.
namespace Rtf {

struct ListChoice {
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    int level = 1;
    int start = 1; // the number of the item, when the writer gave it
    QString prefix, suffix = QStringLiteral(".");
    bool valid() const { return style != QTextListFormat::ListStyleUndefined; }
};

// The bullet a character stands for: circle, square, else a disc.
QTextListFormat::Style bulletStyle(QChar c);
bool isBullet(QTextListFormat::Style s);
// What a reader that does not know list tables would show: "·", "1.", "a)".
ListChoice guessFromMarker(QString marker);
// The list a level of a list table describes by its number format (nfc) and level text;
// the format 255 (no number) is the caller's to handle.
ListChoice choiceFromListLevel(int nfc, QString levelText);

} // namespace Rtf
