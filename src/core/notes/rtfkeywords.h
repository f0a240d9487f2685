#pragma once

#include <string_view>

// The control words of rich text that the reader acts on, each with the group of words it
// belongs to.
namespace Rtf {

// The control words in groups of one kind; Parser::word hands each group to its handler
// by the group's last word, so a new word goes into its group.
enum class Kw {
    // destinations
    FontTable,
    ColorTable,
    Field,
    FldInst,
    FldRslt,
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
    SkipDest,
    // document
    Ansi,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    Uc,
    U,
    // tables
    F,
    FCharset,
    Red,
    Green,
    Blue,
    ListId,
    LevelNfc,
    // character
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Fs,
    Cf,
    Cb,
    Super,
    Sub,
    NoSuperSub,
    Hidden,
    // paragraph
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Ls,
    Ilvl,
    // legacy numbering
    PnBullet,
    PnBody,
    PnCont,
    PnLevel,
    PnStart,
    PnDec,
    PnUpperAlpha,
    PnLowerAlpha,
    PnUpperRoman,
    PnLowerRoman,
    // breaks and characters
    Par,
    Char,
};

struct KwEntry {
    Kw kw;
    int arg = 0; // the character of Kw::Char, the line style of Kw::Ul
};

// The entry of a control word; nullptr for a word the reader passes over.
const KwEntry* lookup(std::string_view word);

} // namespace Rtf
