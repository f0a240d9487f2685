/*
 * Maps the list marks found in RTF to a QTextList style with a prefix and a suffix. The marks can
 * be a bullet character, a marker text read as plain text, or the number format and level text of
 * a list table's level. bulletStyle turns one character into a disc, circle or square, and both
 * guessFromMarker and the bullet case of choiceFromListLevel end in it. Each function starts from
 * a default ListChoice. When the input names no list, it returns that default unchanged, whose
 * undefined style makes valid() false.
 */
#include "rtflists.h"

#include <algorithm>

namespace Rtf {

// Any character not listed here, including a null QChar, falls back to a disc.
QTextListFormat::Style bulletStyle(QChar c) {
    switch (c.unicode()) {
    case 'o':
    case 0x25CB:
    case 0x25E6:
    case 0xF06F:
        return QTextListFormat::ListCircle;
    case 0x00A7:
    case 0x25A0:
    case 0x25AA:
    case 0xF0A7:
    case 0xF06E:
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

bool isBullet(QTextListFormat::Style s) {
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle ||
           s == QTextListFormat::ListSquare;
}

ListChoice guessFromMarker(QString marker) {
    ListChoice c;
    marker = marker.trimmed();
    if (marker.isEmpty())
        return c;
    // A lone non-alphanumeric character, or the letter o, is a bullet. Any other single letter or
    // digit has no '.' or ')' and so gives no list.
    if (marker.size() == 1 && (!marker[0].isLetterOrNumber() || marker[0] == QLatin1Char('o'))) {
        c.style = bulletStyle(marker[0]);
        return c;
    }
    const QChar last = marker.back();
    if (last != QLatin1Char('.') && last != QLatin1Char(')'))
        return c;
    const QString body = marker.left(marker.size() - 1);
    // An empty body, as in the marker ")", is not a number. Example: "12)" gives decimal with
    // suffix ")", "b." gives lower alpha, and "ab." gives no list.
    bool digits = !body.isEmpty();
    for (QChar ch : body)
        digits = digits && ch.isDigit();
    if (digits)
        c.style = QTextListFormat::ListDecimal;
    else if (body.size() == 1 && body[0].isLower())
        c.style = QTextListFormat::ListLowerAlpha;
    else if (body.size() == 1 && body[0].isUpper())
        c.style = QTextListFormat::ListUpperAlpha;
    else
        return c;
    c.suffix = QString(last);
    return c;
}

ListChoice choiceFromListLevel(int nfc, QString levelText) {
    ListChoice c;
    switch (nfc) {
    case 23: {
        QString t = levelText;
        // A first character below 0x20 is the level text's length and is dropped before the bullet
        // character is read; an empty text gives a disc.
        if (!t.isEmpty() && t[0].unicode() < 0x20)
            t.remove(0, 1);
        c.style = bulletStyle(t.isEmpty() ? QChar() : t[0]);
        return c;
    }
    case 1:
        c.style = QTextListFormat::ListUpperRoman;
        break;
    case 2:
        c.style = QTextListFormat::ListLowerRoman;
        break;
    case 3:
        c.style = QTextListFormat::ListUpperAlpha;
        break;
    case 4:
        c.style = QTextListFormat::ListLowerAlpha;
        break;
    default:
        c.style = QTextListFormat::ListDecimal;
        break;
    }
    // The level text is its length, then the text with \'0N for the numbers.
    QString t = levelText;
    if (!t.isEmpty() && t[0].unicode() < 0x20)
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char(';')))
        t.chop(1);
    // first is the position of the first number placeholder, a control character. The text before
    // it becomes the prefix and the text after the run of placeholders the suffix. Example: length
    // char, '(', placeholder, ')' gives prefix "(" and suffix ")". Without a placeholder, the
    // default empty prefix and "." stay.
    const qsizetype first =
        std::find_if(t.begin(), t.end(), [](QChar ch) { return ch.unicode() < 0x20; }) - t.begin();
    if (first < t.size()) {
        qsizetype after = first;
        while (after < t.size() && t[after].unicode() < 0x20)
            ++after;
        c.prefix = t.left(first);
        c.suffix = t.mid(after);
        // Numbers of the levels above ("1.1.") are beyond a QTextList.
        if (std::any_of(c.suffix.begin(), c.suffix.end(), [](QChar ch) { return ch.unicode() < 0x20; }))
            c.suffix = QStringLiteral(".");
    }
    return c;
}

} // namespace Rtf
