/*
 * Tokenises an RTF byte stream in one pass and drives a DocumentBuilder. run() sends braces to
 * openGroup/closeGroup, control words and \'xx escapes to their readers, and other bytes to
 * byte(). Each open group is a GroupState on m_stack, copied from its parent on open, so formats
 * are inherited and come back on close; word() sends each keyword, by its range in Kw, to the
 * destination, document, table, character, paragraph or numbering handler. Raw and escaped bytes
 * gather in m_bytes and are decoded only when something else comes, so flushBytes() runs before
 * any step that can change the destination or code page. Damage is kept in three flags and
 * reported at the end.
 */
#include "notes/rtfparser.h"

#include "notes/rtfcodepage.h"
#include "notes/rtfreader.h"

#include <QStringList>
#include <algorithm>
#include <cctype>
#include <climits>

namespace Rtf {

// The bottom stack entry stands for text outside any group; closeGroup never pops it.
bool Parser::run(QString* warning) {
    m_stack.reserve(64);
    m_stack.push_back(GroupState{});
    const char* p = m_in.constData();
    const qsizetype n = m_in.size();
    qsizetype i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(p[i++]);
        if (c == '{') {
            openGroup();
        } else if (c == '}') {
            closeGroup();
        } else if (c == '\\') {
            // A backslash as the very last byte ends reading.
            if (i >= n)
                break;
            const auto c2 = static_cast<unsigned char>(p[i]);
            if ((c2 >= 'a' && c2 <= 'z') || (c2 >= 'A' && c2 <= 'Z')) {
                // controlWord reads from the first letter after the backslash, and hexByte from
                // the byte after the quote.
                i = controlWord(i);
            } else if (c2 == '\'') {
                i = hexByte(i + 1);
            } else {
                // Other control symbols are one character long. They are consumed even inside a
                // skipped group, so an escaped brace does not change the skip depth.
                ++i;
                if (m_skip == 0)
                    symbol(char(c2));
            }
        } else if (m_skip == 0) {
            // Bytes inside a skipped group are dropped.
            byte(c);
        }
    }
    finishPage();
    return !damaged(warning);
}

qsizetype Parser::controlWord(qsizetype i) {
    const char* p = m_in.constData();
    const qsizetype n = m_in.size();
    const qsizetype start = i;
    while (i < n && ((p[i] >= 'a' && p[i] <= 'z') || (p[i] >= 'A' && p[i] <= 'Z')))
        ++i;
    const std::string_view name(p + start, size_t(i - start));
    bool negative = false, hasParam = false;
    // A minus counts only when a digit follows; otherwise it is left to be read as the next byte.
    if (i + 1 < n && p[i] == '-' && p[i + 1] >= '0' && p[i + 1] <= '9') {
        negative = true;
        ++i;
    }
    qint64 value = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9') {
        hasParam = true;
        // Digits past 2^40 are still consumed but no longer added, so the value cannot overflow
        // before it is clamped to int below.
        if (value < (qint64(1) << 40))
            value = value * 10 + (p[i] - '0');
        ++i;
    }
    // One space after a word is its delimiter, not text.
    if (i < n && p[i] == ' ')
        ++i;
    if (negative)
        value = -value;
    const int param = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    if (name == "bin") {
        // Binary data counts as one character and is never text of the page.
        if (m_skip == 0 && m_ucSkip > 0)
            --m_ucSkip;
        // The \bin count jumps over that many bytes without parsing them, using the unclamped
        // value. A count past the input's end marks the input as cut off, and a zero or negative
        // count leaves i where it is.
        if (value > n - i) {
            m_cutOff = true;
            value = n - i;
        }
        return value > 0 ? i + value : i;
    }
    if (m_skip == 0)
        word(name, hasParam, param);
    return i;
}

qsizetype Parser::hexByte(qsizetype i) {
    const char* p = m_in.constData();
    const qsizetype n = m_in.size();
    int v = 0, digits = 0;
    // At most two hex digits are read, so "\'4g" takes only the 4 and "\'" with no digit adds
    // nothing. Example: "\'e4" gives v = 14 * 16 + 4 = 228.
    while (digits < 2 && i < n && std::isxdigit(static_cast<unsigned char>(p[i]))) {
        const char h = p[i];
        v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        ++digits;
        ++i;
    }
    if (m_skip == 0 && digits > 0) {
        if (m_ucSkip > 0)
            --m_ucSkip;
        else
            m_bytes.append(char(v));
    }
    return i;
}

void Parser::finishPage() {
    flushBytes();
    m_skip = 0;
    // Any group still open at the end means the input was cut off.
    if (m_stack.size() > 1)
        m_cutOff = true;
    // The last paragraph takes the formats of the innermost open group of the page's text.
    const GroupState* last = &m_stack.front();
    // The stack is searched from the top. When no group holds page text, the bottom entry is used.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (it->dest == Dest::Text) {
            last = &*it;
            break;
        }
    m_doc.endParagraph(*last, true);
}

bool Parser::damaged(QString* warning) const {
    // Each flag adds its own sentence to the warning. The warning is cleared even for undamaged
    // input.
    const bool broken = m_cutOff || m_stray || m_tooDeep;
    if (warning) {
        warning->clear();
        if (broken) {
            QStringList why;
            if (m_cutOff)
                why << QStringLiteral("Der Text bricht vorzeitig ab.");
            if (m_stray)
                why << QStringLiteral("Er enthält überzählige schließende Klammern.");
            if (m_tooDeep)
                why << QStringLiteral("Zu tief verschachtelte Teile wurden übersprungen.");
            *warning = QStringLiteral("Der RTF-Text ist beschädigt; geladen wurde, was lesbar war. ") +
                       why.join(QLatin1Char(' '));
        }
    }
    return broken;
}

void Parser::openGroup() {
    // Inside a skipped group only the nesting depth is counted.
    if (m_skip > 0) {
        ++m_skip;
        return;
    }
    // Bytes before the brace are decoded with the outer group's code page, before the new group
    // can change the font.
    flushBytes();
    m_ucSkip = 0;
    // A new group at top level after the main group has closed is stray content.
    if (m_mainClosed && m_stack.size() == 1)
        m_stray = true;
    // Past kMaxDepth the group is skipped whole instead of pushed, which bounds the stack size.
    if (int(m_stack.size()) > RtfReader::kMaxDepth) {
        m_tooDeep = true;
        m_skip = 1;
        return;
    }
    GroupState st = m_stack.back();
    // \* applies only to the group it opens, so the copy starts without it.
    st.star = false;
    m_stack.push_back(std::move(st));
}

void Parser::closeGroup() {
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    flushBytes();
    m_ucSkip = 0;
    // A closing brace with only the bottom entry left has no group to close.
    if (m_stack.size() <= 1) {
        m_stray = true;
        return;
    }
    popGroup();
}

void Parser::popGroup() {
    GroupState popped = std::move(m_stack.back());
    m_stack.pop_back();
    GroupState& parent = m_stack.back();
    // A group that set its own destination reports leaving it, except a {\*\pn} group, which hands
    // its numbering to the parent's paragraph.
    if (popped.dest != parent.dest) {
        if (popped.dest == Dest::Pn)
            parent.para.pn = m_pn;
        else
            m_doc.leave(popped);
    }
    // The first time the stack falls back to the bottom entry, the main group has ended. If it
    // held page text, its last paragraph is closed here.
    if (m_stack.size() == 1 && !m_mainClosed) {
        m_mainClosed = true;
        if (popped.dest == Dest::Text)
            m_doc.endParagraph(popped, true);
    }
}

void Parser::skipGroup() {
    // The group to skip was pushed before its first word arrived, so it is popped here. m_skip = 1
    // then passes over the rest, and the group's own closing brace brings the count back to 0.
    if (m_stack.size() > 1)
        popGroup();
    m_skip = 1;
}

void Parser::word(std::string_view name, bool hasParam, int param) {
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    flushBytes();
    GroupState& st = m_stack.back();
    const bool star = st.star;
    st.star = false;
    const KwEntry* e = lookup(name);
    // Under \*, only destination keywords (up to Kw::SkipDest) are accepted.
    if (!e || (star && e->kw > Kw::SkipDest)) {
        // Unknown words are ignored; an unknown group marked \* is skipped whole.
        if (star)
            skipGroup();
        return;
    }
    // The words come in groups of one kind, in the order of Kw.
    const bool on = !hasParam || param != 0;
    if (e->kw <= Kw::SkipDest)
        destination(e->kw, st);
    else if (e->kw <= Kw::U)
        documentWord(e->kw, param, st);
    else if (e->kw <= Kw::LevelNfc)
        tableWord(e->kw, param, st);
    else if (e->kw <= Kw::Hidden)
        characterWord(*e, on, param, st.chr);
    else if (e->kw <= Kw::Ilvl)
        paragraphWord(e->kw, param, st);
    else if (e->kw <= Kw::PnLowerRoman)
        numberingWord(e->kw, param, st.dest);
    else if (e->kw == Kw::Par && st.dest == Dest::Text)
        m_doc.endParagraph(st, false);
    else if (e->kw == Kw::Char)
        addText(QString(QChar(char16_t(e->arg))));
}

// The character set, the default font and Unicode characters.
void Parser::documentWord(Kw kw, int param, GroupState& st) {
    switch (kw) {
    case Kw::Ansi:
        // Each charset word sets the document's code page. \ansicpg with a zero or negative value
        // keeps the previous one.
        m_codePage = 1252;
        break;
    case Kw::AnsiCpg:
        if (param > 0)
            m_codePage = param;
        break;
    case Kw::Mac:
        m_codePage = 10000;
        break;
    case Kw::Pc:
        m_codePage = 437;
        break;
    case Kw::Pca:
        m_codePage = 850;
        break;
    case Kw::Deff:
        m_doc.setDefaultFont(param);
        break;
    case Kw::Uc:
        st.uc = std::clamp(param, 0, 1000);
        break;
    case Kw::U:
        // Negative parameters are the signed 16-bit form, so -10 becomes 65526. Values out of
        // range add nothing but still skip their fallbacks.
        if (param >= -32768 && param <= 65535)
            addText(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
        m_ucSkip = st.uc;
        break;
    default:
        break;
    }
}

// Entries of the font, colour and list tables.
void Parser::tableWord(Kw kw, int param, GroupState& st) {
    switch (kw) {
    case Kw::F:
        // \f inside the font table starts a font entry; elsewhere it selects the font of the text.
        if (st.dest == Dest::FontTable) {
            m_doc.beginFont(param);
        } else {
            st.chr.font = param;
        }
        break;
    case Kw::FCharset:
        if (st.dest == Dest::FontTable)
            m_doc.setFontCharset(param);
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (st.dest == Dest::ColorTable)
            m_doc.setColorComponent(int(kw) - int(Kw::Red), param);
        break;
    case Kw::ListId:
        if (st.dest == Dest::List)
            m_doc.setListId(param);
        else if (st.dest == Dest::Override)
            m_doc.setOverrideListId(param);
        break;
    case Kw::LevelNfc:
        if (st.dest == Dest::ListLevel)
            m_doc.setLevelNumberFormat(param);
        break;
    default:
        break;
    }
}

// Character formatting of the current group.
void Parser::characterWord(const KwEntry& e, bool on, int param, CharProps& chr) {
    switch (e.kw) {
    case Kw::Plain: {
        // \plain resets the character formats but keeps the hyperlink, so the rest of a field
        // result stays linked.
        const int link = chr.link;
        chr = CharProps{};
        chr.link = link;
        break;
    }
    case Kw::B:
        chr.bold = on;
        break;
    case Kw::I:
        chr.italic = on;
        break;
    case Kw::Ul:
        // e.arg holds the underline style given by this keyword's table entry.
        chr.underline = on ? e.arg : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlNone:
        chr.underline = QTextCharFormat::NoUnderline;
        break;
    case Kw::Strike:
        chr.strike = on;
        break;
    case Kw::Hidden:
        chr.hidden = on;
        break;
    case Kw::Fs:
        // Sizes are in half points. A missing, zero or negative size gives 24 (12 pt), and the
        // upper bound is 3276.
        chr.halfPoints = param > 0 ? std::min(param, 3276) : 24;
        break;
    case Kw::Cf:
        chr.fore = param;
        break;
    case Kw::Cb:
        chr.back = param;
        break;
    case Kw::Super:
        chr.valign = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case Kw::Sub:
        chr.valign = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case Kw::NoSuperSub:
        chr.valign = QTextCharFormat::AlignNormal;
        break;
    default:
        break;
    }
}

// Paragraph formatting of the current group, with the list a paragraph belongs to.
void Parser::paragraphWord(Kw kw, int param, GroupState& st) {
    switch (kw) {
    case Kw::Pard:
        st.para = ParaProps{};
        break;
    case Kw::Ql:
        st.para.align = Qt::AlignLeft;
        break;
    case Kw::Qc:
        st.para.align = Qt::AlignHCenter;
        break;
    case Kw::Qr:
        st.para.align = Qt::AlignRight;
        break;
    case Kw::Qj:
        st.para.align = Qt::AlignJustify;
        break;
    case Kw::Li:
        // Indents are twips, clamped to ±31680.
        st.para.li = std::clamp(param, -31680, 31680);
        break;
    case Kw::Ri:
        st.para.ri = std::clamp(param, -31680, 31680);
        break;
    case Kw::Fi:
        st.para.fi = std::clamp(param, -31680, 31680);
        break;
    case Kw::Sb:
        st.para.sb = std::clamp(param, 0, 31680);
        break;
    case Kw::Sa:
        st.para.sa = std::clamp(param, 0, 31680);
        break;
    case Kw::Ls:
        // Inside an override entry \ls numbers the override; in text it selects the paragraph's
        // list.
        if (st.dest == Dest::Override)
            m_doc.setOverrideLs(param);
        else
            st.para.ls = param;
        break;
    case Kw::Ilvl:
        // ilvl is kept within 0 to kMaxLevel - 1.
        st.para.ilvl = std::clamp(param, 0, kMaxLevel - 1);
        break;
    default:
        break;
    }
}

// The numbering of paragraphs written before list tables existed.
void Parser::numberingWord(Kw kw, int param, Dest dest) {
    switch (kw) {
    // Kind, level and start are taken only inside a {\*\pn} group, while the style words below are
    // taken wherever they occur.
    case Kw::PnBullet:
        if (dest == Dest::Pn)
            m_pn.kind = PnProps::Bullet;
        break;
    case Kw::PnBody:
        if (dest == Dest::Pn)
            m_pn.kind = PnProps::Numbered;
        break;
    case Kw::PnCont:
        if (dest == Dest::Pn)
            m_pn.kind = PnProps::None;
        break;
    case Kw::PnLevel:
        if (dest == Dest::Pn) {
            m_pn.kind = PnProps::Numbered;
            m_pn.level = std::clamp(param, 1, kMaxLevel);
        }
        break;
    case Kw::PnStart:
        if (dest == Dest::Pn)
            m_pn.start = std::max(param, 0);
        break;
    case Kw::PnDec:
        m_pn.style = QTextListFormat::ListDecimal;
        break;
    case Kw::PnUpperAlpha:
        m_pn.style = QTextListFormat::ListUpperAlpha;
        break;
    case Kw::PnLowerAlpha:
        m_pn.style = QTextListFormat::ListLowerAlpha;
        break;
    case Kw::PnUpperRoman:
        m_pn.style = QTextListFormat::ListUpperRoman;
        break;
    case Kw::PnLowerRoman:
        m_pn.style = QTextListFormat::ListLowerRoman;
        break;
    default:
        break;
    }
}

void Parser::destination(Kw kw, GroupState& st) {
    // A destination word that neither handler accepts is not used here, so its whole group is
    // skipped.
    if (!textDestination(kw, st) && !listDestination(kw, st))
        skipGroup();
}

bool Parser::textDestination(Kw kw, GroupState& st) {
    switch (kw) {
    case Kw::FontTable:
        st.dest = Dest::FontTable;
        m_doc.enter(st.dest);
        return true;
    case Kw::ColorTable:
        st.dest = Dest::ColorTable;
        m_doc.enter(st.dest);
        return true;
    case Kw::Field:
        // A field group keeps its parent's destination. Only its index is stored, so the fldinst
        // and fldrslt groups inside it can find it.
        st.field = m_doc.addField();
        return true;
    case Kw::FldInst:
        // A field instruction is read only inside a field in page text; otherwise its group is
        // skipped.
        if (st.field < 0 || st.dest != Dest::Text)
            return false;
        st.dest = Dest::FieldInst;
        return true;
    case Kw::FldRslt:
        // The result of a field that is not a hyperlink is read as plain text. Returning true here
        // means a result is never skipped.
        if (st.field >= 0 && st.dest == Dest::Text && m_doc.isHyperlink(st.field))
            st.chr.link = st.field;
        return true;
    case Kw::ListText:
        if (st.dest != Dest::Text)
            return false;
        st.dest = Dest::ListText;
        m_doc.enter(st.dest);
        return true;
    case Kw::Pn:
        if (st.dest != Dest::Text)
            return false;
        st.dest = Dest::Pn;
        // Each {\*\pn} group starts from fresh numbering.
        m_pn = PnProps{};
        return true;
    case Kw::PnTextAfter:
    case Kw::PnTextBefore:
        if (st.dest != Dest::Pn)
            return false;
        st.dest = kw == Kw::PnTextAfter ? Dest::PnTextAfter : Dest::PnTextBefore;
        (kw == Kw::PnTextAfter ? m_pn.after : m_pn.before).clear();
        return true;
    default:
        return false;
    }
}

bool Parser::listDestination(Kw kw, GroupState& st) {
    switch (kw) {
    case Kw::ListTable:
        // Table groups nest: listtable holds list, list holds listlevel, and listlevel holds
        // leveltext. A table word outside its parent is skipped.
        st.dest = Dest::ListTable;
        return true;
    case Kw::List:
        if (st.dest != Dest::ListTable)
            return false;
        st.dest = Dest::List;
        m_doc.enter(st.dest);
        return true;
    case Kw::ListLevel:
        if (st.dest != Dest::List)
            return false;
        st.dest = Dest::ListLevel;
        m_doc.enter(st.dest);
        return true;
    case Kw::LevelText:
        if (st.dest != Dest::ListLevel)
            return false;
        st.dest = Dest::LevelText;
        return true;
    case Kw::OverrideTable:
        st.dest = Dest::OverrideTable;
        return true;
    case Kw::Override:
        if (st.dest != Dest::OverrideTable)
            return false;
        st.dest = Dest::Override;
        m_doc.enter(st.dest);
        return true;
    default:
        return false;
    }
}

void Parser::symbol(char c) {
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    flushBytes();
    GroupState& st = m_stack.back();
    switch (c) {
    // \* marks the current group, and word() reads the mark on the next control word.
    case '*':
        st.star = true;
        break;
    case '~':
        addText(QString(QChar(0x00A0)));
        break;
    case '-':
        addText(QString(QChar(0x00AD)));
        break;
    case '_':
        addText(QString(QChar(0x2011)));
        break;
    case '\\':
    case '{':
    case '}':
        addText(QString(QLatin1Char(c)));
        break;
    // A backslash before a line break is a paragraph mark, like \par.
    case '\r':
    case '\n':
        if (st.dest == Dest::Text)
            m_doc.endParagraph(st, false);
        break;
    default:
        break;
    }
}

void Parser::byte(unsigned char b) {
    // Plain line breaks in RTF are not text.
    if (b == '\r' || b == '\n')
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    // Control bytes other than tab are dropped. A tab flushes first so that the bytes before it
    // keep their order.
    if (b < 0x20) {
        if (b == '\t') {
            flushBytes();
            addText(QStringLiteral("\t"));
        }
        return;
    }
    // Non-blank text after the main group has closed is stray.
    if (m_mainClosed && m_stack.size() == 1 && b != ' ')
        m_stray = true;
    m_bytes.append(char(b));
}

int Parser::codePage(const GroupState& st) const {
    // The charset of the group's font decides the code page. When it maps to none (0), the
    // document's code page is used.
    const int page = RtfCodePage::forCharset(m_doc.charsetOf(st));
    return page ? page : m_codePage;
}

void Parser::flushBytes() {
    if (m_bytes.isEmpty())
        return;
    // Decoding uses the innermost group's code page, which is why bytes are flushed before group
    // and format changes.
    const QString s = RtfCodePage::decode(m_bytes, codePage(m_stack.back()));
    m_bytes.clear();
    addText(s);
}

void Parser::addText(const QString& s) {
    GroupState& st = m_stack.back();
    // Text inside {\pntxta} or {\pntxtb} becomes part of the numbering, not the page.
    if (st.dest == Dest::PnTextAfter)
        m_pn.after += s;
    else if (st.dest == Dest::PnTextBefore)
        m_pn.before += s;
    else
        m_doc.addText(st, s);
}

} // namespace Rtf
