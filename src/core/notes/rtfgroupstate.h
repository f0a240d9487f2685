#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <Qt>

// What a group of rich text carries. Opening a group copies the enclosing group's state,
// closing it drops the copy, so a format set inside braces ends with them.
namespace Rtf {

// The deepest list level a paragraph can have.
constexpr int kMaxLevel = 9;

// Where the text of a group goes: onto the page or into one of the tables.
enum class Dest : quint8 {
    Text,
    FontTable,
    ColorTable,
    FieldInst,
    ListText,
    Pn,
    PnTextAfter,
    PnTextBefore,
    ListTable,
    List,
    ListLevel,
    LevelText,
    OverrideTable,
    Override,
};

struct CharProps {
    int font = -1; // -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    int underline = QTextCharFormat::NoUnderline;
    int valign = QTextCharFormat::AlignNormal;
    int fore = -1; // colour table index; -1 or an empty entry: automatic
    int back = -1;
    int link = -1; // the hyperlink field this text is the result of
    bool operator==(const CharProps&) const = default;
};

// Numbering of the older kind, given in a {\*\pn ...} group.
struct PnProps {
    enum Kind : quint8 { None, Bullet, Numbered };
    Kind kind = None;
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int level = 0; // 0: taken from the indent
    int start = 1;
    QString before, after;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int ls = 0;
    int ilvl = 0;
    PnProps pn;
};

struct GroupState {
    Dest dest = Dest::Text;
    bool star = false; // the group started with \*: skipped unless its first word is known
    int uc = 1;        // fallback characters after \u
    int field = -1;    // the field this group belongs to
    CharProps chr;
    ParaProps para;
};

} // namespace Rtf
