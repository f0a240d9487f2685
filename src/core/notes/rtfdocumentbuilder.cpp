#include "notes/rtfdocumentbuilder.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace Rtf {

namespace {

// 1/96 inch, the document's unit, is 15 twips.
constexpr double kTwipsPerUnit = 15.0;
// Each item added to a QTextList makes the document touch all its items, so a list grows
// to at most this many items and then goes on as a new list (numbering starts again).
constexpr int kMaxListItems = 1000;

// The text of a HYPERLINK field instruction's target, "" for other fields.
QString hyperlinkTarget(const QString& instruction) {
    const QString s = instruction.trimmed();
    static const QString kName = QStringLiteral("HYPERLINK");
    if (!s.startsWith(kName, Qt::CaseInsensitive))
        return {};
    struct Arg {
        QString text;
        bool isSwitch = false;
    };
    std::vector<Arg> args;
    qsizetype i = kName.size();
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        Arg a;
        const bool quoted = s[i] == QLatin1Char('"');
        if (quoted)
            ++i;
        else
            a.isSwitch = s[i] == QLatin1Char('\\');
        while (i < s.size()) {
            const QChar c = s[i];
            if (quoted ? c == QLatin1Char('"') : c.isSpace())
                break;
            // In field codes a backslash is written twice and escapes a quote.
            if (c == QLatin1Char('\\') && i + 1 < s.size() &&
                (s[i + 1] == QLatin1Char('\\') || (quoted && s[i + 1] == QLatin1Char('"')))) {
                a.text += s[i + 1];
                i += 2;
                continue;
            }
            a.text += c;
            ++i;
        }
        if (quoted)
            ++i;
        args.push_back(a);
    }
    QString url, location;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k].isSwitch) {
            const QString sw = args[k].text.toLower();
            if (sw == QLatin1String("\\l") && k + 1 < args.size())
                location = args[++k].text;
            else if ((sw == QLatin1String("\\o") || sw == QLatin1String("\\t")) && k + 1 < args.size())
                ++k;
            continue;
        }
        if (url.isEmpty())
            url = args[k].text;
    }
    if (!location.isEmpty())
        url += QLatin1Char('#') + location;
    return url;
}

} // namespace

DocumentBuilder::DocumentBuilder(QTextDocument* doc) : m_cur(doc) {}

int DocumentBuilder::charsetOf(const GroupState& st) const {
    if (st.dest == Dest::FontTable)
        return m_fontCharset;
    const auto it = m_fonts.find(st.chr.font >= 0 ? st.chr.font : m_defaultFont);
    return it != m_fonts.end() ? it->second.charset : -1;
}

void DocumentBuilder::enter(Dest dest) {
    switch (dest) {
    case Dest::FontTable:
        m_fontNumber = -1;
        m_fontCharset = -1;
        m_fontName.clear();
        break;
    case Dest::ColorTable:
        m_rgbSeen = false;
        break;
    case Dest::ListText:
        m_marker.clear();
        break;
    case Dest::List:
        m_listDefs.emplace_back();
        break;
    case Dest::ListLevel:
        if (!m_listDefs.empty())
            m_listDefs.back().levels.emplace_back();
        break;
    case Dest::Override:
        m_overrideListId = 0;
        m_overrideLs = 0;
        break;
    default:
        break;
    }
}

void DocumentBuilder::leave(const GroupState& st) {
    if (st.dest == Dest::FontTable)
        commitFont();
    else if (st.dest == Dest::FieldInst && st.field >= 0)
        m_fields[size_t(st.field)].href = hyperlinkTarget(m_fields[size_t(st.field)].instruction);
}

int DocumentBuilder::addField() {
    m_fields.emplace_back();
    return int(m_fields.size()) - 1;
}

bool DocumentBuilder::isHyperlink(int field) const {
    return !m_fields[size_t(field)].href.isEmpty();
}

void DocumentBuilder::beginFont(int number) {
    commitFont();
    m_fontNumber = number;
}

void DocumentBuilder::setFontCharset(int charset) {
    m_fontCharset = charset;
}

void DocumentBuilder::setColorComponent(int component, int value) {
    m_rgb[component] = std::clamp(value, 0, 255);
    m_rgbSeen = true;
}

void DocumentBuilder::setListId(int id) {
    if (!m_listDefs.empty())
        m_listById[id] = m_listDefs.size() - 1;
}

void DocumentBuilder::setLevelNumberFormat(int nfc) {
    if (!m_listDefs.empty() && !m_listDefs.back().levels.empty())
        m_listDefs.back().levels.back().nfc = nfc;
}

void DocumentBuilder::setOverrideListId(int id) {
    m_overrideListId = id;
    if (m_overrideLs)
        m_listIdByLs[m_overrideLs] = id;
}

void DocumentBuilder::setOverrideLs(int ls) {
    m_overrideLs = ls;
    if (m_overrideListId)
        m_listIdByLs[ls] = m_overrideListId;
}

void DocumentBuilder::addText(const GroupState& st, const QString& s) {
    switch (st.dest) {
    case Dest::Text:
        emitText(s, st.chr);
        break;
    case Dest::FontTable:
        for (QChar c : s) {
            if (c == QLatin1Char(';'))
                commitFont();
            else
                m_fontName += c;
        }
        break;
    case Dest::ColorTable:
        for (QChar c : s)
            if (c == QLatin1Char(';'))
                commitColor();
        break;
    case Dest::FieldInst:
        m_fields[size_t(st.field)].instruction += s;
        break;
    case Dest::ListText:
        m_marker += s;
        break;
    case Dest::LevelText:
        if (!m_listDefs.empty() && !m_listDefs.back().levels.empty())
            m_listDefs.back().levels.back().text += s;
        break;
    default:
        break;
    }
}

void DocumentBuilder::emitText(const QString& s, const CharProps& p) {
    if (p.hidden)
        return;
    if (m_blockPending) {
        flushText();
        m_cur.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_blockPending = false;
    }
    if (!(p == m_textProps)) {
        flushText();
        m_textProps = p;
    }
    // Characters that would break the document's own structure never get in.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x2029 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1 ||
            u == 0xFEFF)
            continue;
        m_text += c;
    }
}

void DocumentBuilder::flushText() {
    if (m_text.isEmpty())
        return;
    m_cur.insertText(m_text, format(m_textProps));
    m_text.clear();
}

QColor DocumentBuilder::color(int index) const {
    if (index < 0 || size_t(index) >= m_colors.size())
        return {};
    return m_colors[size_t(index)];
}

QTextCharFormat DocumentBuilder::format(const CharProps& p) const {
    QTextCharFormat f;
    const auto font = m_fonts.find(p.font >= 0 ? p.font : m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies({font->second.name});
    f.setFontPointSize(p.halfPoints / 2.0);
    f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(p.italic);
    f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(p.underline));
    f.setFontStrikeOut(p.strike);
    if (p.valign != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(p.valign));
    if (const QColor c = color(p.fore); c.isValid())
        f.setForeground(c);
    if (const QColor c = color(p.back); c.isValid())
        f.setBackground(c);
    if (p.link >= 0) {
        f.setAnchor(true);
        f.setAnchorHref(m_fields[size_t(p.link)].href);
    }
    return f;
}

void DocumentBuilder::commitFont() {
    const QString name = m_fontName.trimmed();
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_fonts[m_fontNumber] = Font{name, m_fontCharset};
    m_fontName.clear();
    m_fontNumber = -1;
    m_fontCharset = -1;
}

void DocumentBuilder::commitColor() {
    m_colors.push_back(m_rgbSeen ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
    m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
    m_rgbSeen = false;
}

void DocumentBuilder::endParagraph(const GroupState& st, bool last) {
    flushText();
    if (m_blockPending) {
        if (last)
            return;
        m_cur.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    applyParagraph(st);
    m_blockPending = true;
    m_marker.clear();
}

void DocumentBuilder::applyParagraph(const GroupState& st) {
    const ParaProps& p = st.para;
    const ListChoice list = chooseList(p);
    QTextBlockFormat bf;
    if (p.align != Qt::AlignLeft)
        bf.setAlignment(p.align);
    if (!list.valid()) {
        if (p.li)
            bf.setLeftMargin(p.li / kTwipsPerUnit);
        if (p.fi)
            bf.setTextIndent(p.fi / kTwipsPerUnit);
    }
    if (p.ri)
        bf.setRightMargin(p.ri / kTwipsPerUnit);
    if (p.sb)
        bf.setTopMargin(p.sb / kTwipsPerUnit);
    if (p.sa)
        bf.setBottomMargin(p.sa / kTwipsPerUnit);
    m_cur.setBlockFormat(bf);
    CharProps mark = st.chr;
    mark.link = -1;
    m_cur.setBlockCharFormat(format(mark));
    if (list.valid())
        addToList(list, p.ls);
    else
        m_legacyLists.fill(nullptr);
}

ListChoice DocumentBuilder::chooseList(const ParaProps& p) const {
    if (p.ls > 0)
        return chooseFromListTable(p);
    ListChoice c;
    const int fromIndent = std::clamp((p.li + 360) / 720, 1, kMaxLevel);
    switch (p.pn.kind) {
    case PnProps::Bullet:
        c.style = bulletStyle(p.pn.before.trimmed().isEmpty() ? QChar() : p.pn.before.trimmed()[0]);
        c.level = fromIndent;
        return c;
    case PnProps::Numbered:
        c.style = p.pn.style;
        c.level = p.pn.level > 0 ? p.pn.level : fromIndent;
        c.prefix = p.pn.before;
        c.suffix = p.pn.after;
        c.start = p.pn.start;
        return c;
    default:
        break;
    }
    c = guessFromMarker(m_marker);
    c.level = fromIndent;
    return c;
}

ListChoice DocumentBuilder::chooseFromListTable(const ParaProps& p) const {
    const Level* level = nullptr;
    if (const auto id = m_listIdByLs.find(p.ls); id != m_listIdByLs.end())
        if (const auto def = m_listById.find(id->second); def != m_listById.end()) {
            const auto& levels = m_listDefs[def->second].levels;
            if (!levels.empty())
                level = &levels[std::min(size_t(p.ilvl), levels.size() - 1)];
        }
    ListChoice c;
    if (level) {
        if (level->nfc == 255) // no number: an indented paragraph
            return c;
        c = choiceFromListLevel(level->nfc, level->text);
    } else {
        c = guessFromMarker(m_marker);
        if (!c.valid())
            c.style = QTextListFormat::ListDisc;
    }
    c.level = p.ilvl + 1;
    return c;
}

// Consecutive items of one kind and level form one list; items of a deeper level end at the
// next item above them. Lists of a list table keep counting across other paragraphs.
void DocumentBuilder::addToList(const ListChoice& c, int ls) {
    QTextListFormat f;
    f.setStyle(c.style);
    f.setIndent(c.level);
    if (!isBullet(c.style)) {
        if (!c.prefix.isEmpty())
            f.setNumberPrefix(c.prefix);
        if (c.suffix != QLatin1String("."))
            f.setNumberSuffix(c.suffix);
    }
    const auto sameKind = [&f](QTextList* l) {
        if (!l)
            return false;
        const QTextListFormat o = l->format();
        return o.style() == f.style() && o.numberPrefix() == f.numberPrefix() &&
               o.numberSuffix() == f.numberSuffix();
    };
    const auto join = [this, &f, &sameKind](QTextList*& slot) {
        if (sameKind(slot) && slot->count() < kMaxListItems)
            slot->add(m_cur.block());
        else
            slot = m_cur.createList(f);
    };
    if (ls > 0) {
        m_legacyLists.fill(nullptr);
        for (int l = c.level + 1; l <= kMaxLevel; ++l)
            m_lsLists.erase({ls, l});
        join(m_lsLists[{ls, c.level}]);
        return;
    }
    for (int l = c.level + 1; l <= kMaxLevel; ++l)
        m_legacyLists[size_t(l)] = nullptr;
    QTextList*& slot = m_legacyLists[size_t(c.level)];
    // An item numbered on from an interrupted list of the same kind joins it again.
    const int start = c.start;
    QTextList* before = m_lastLegacyLists[size_t(c.level)];
    if (!slot && start > 1 && sameKind(before) && before->count() == start - 1)
        slot = before;
    join(slot);
    m_lastLegacyLists[size_t(c.level)] = slot;
}

} // namespace Rtf
