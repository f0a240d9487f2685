#include "notes/rtfreader.h"

#include "notes/rtfcodepage.h"
#include "notes/rtfkeywords.h"
#include "notes/rtflists.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using namespace Rtf;

// 1/96 inch, the document's unit, is 15 twips.
constexpr double kTwipsPerUnit = 15.0;
constexpr int kMaxLevel = 9;
// Each item added to a QTextList makes the document touch all its items, so a list grows
// to at most this many items and then goes on as a new list (numbering starts again).
constexpr int kMaxListItems = 1000;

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

struct State {
    Dest dest = Dest::Text;
    bool star = false;
    int uc = 1;
    int field = -1;
    CharProps chr;
    ParaProps para;
};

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

class Parser {
public:
    Parser(const QByteArray& in, QTextDocument* doc) : m_in(in), m_cur(doc) {}
    bool run(QString* warning);

private:
    // The end of the input: the last paragraph; then whether the input was damaged, with
    // the German warning.
    void finishPage();
    bool damaged(QString* warning) const;

    // tokens; controlWord() and hexByte() read from the byte after the backslash (after
    // "\\'") and return where reading goes on
    qsizetype controlWord(qsizetype i);
    qsizetype hexByte(qsizetype i);
    void openGroup();
    void closeGroup();
    void popGroup();
    void word(std::string_view name, bool hasParam, int param);
    void destination(Kw kw, State& st);
    // A group's first word that makes it a destination; false for one the page does not
    // use, which is then skipped.
    bool textDestination(Kw kw, State& st);
    bool listDestination(Kw kw, State& st);
    void documentWord(Kw kw, int param, State& st);
    void tableWord(Kw kw, int param, State& st);
    void characterWord(const KwEntry& e, bool on, int param, CharProps& chr);
    void paragraphWord(Kw kw, int param, State& st);
    void numberingWord(Kw kw, int param, Dest dest);
    void symbol(char c);
    void byte(unsigned char b);
    void skipGroup();

    // text
    void flushBytes();
    void addText(const QString& s);
    void emitText(const QString& s, const CharProps& p);
    void flushText();
    int codePage(const State& st) const;

    // paragraphs and tables
    void endParagraph(const State& st, bool last);
    void applyParagraph(const State& st);
    ListChoice chooseList(const ParaProps& p) const;
    // A paragraph of a list table (\\ls): the list its level describes.
    ListChoice chooseFromListTable(const ParaProps& p) const;
    void addToList(const ListChoice& c, int ls);
    QTextCharFormat format(const CharProps& p) const;
    QColor color(int index) const;
    void commitFont();
    void commitColor();

    const QByteArray& m_in;
    QTextCursor m_cur;

    std::vector<State> m_stack;
    int m_skip = 0;   // depth inside a skipped group
    int m_ucSkip = 0; // fallback characters of \u still to pass over
    bool m_mainClosed = false;
    bool m_cutOff = false, m_stray = false, m_tooDeep = false;

    QByteArray m_bytes; // \'xx and raw bytes not yet decoded
    QString m_text;     // page text not yet inserted, in m_textProps
    CharProps m_textProps;
    bool m_blockPending = false; // the next text starts a new block
    QString m_marker;            // \pntext or \listtext of the current paragraph

    int m_codePage = 1252;
    int m_deff = 0;
    struct Font {
        QString name;
        int charset = -1;
    };
    std::map<int, Font> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_rgb[3] = {0, 0, 0};
    bool m_rgbSeen = false;

    struct Field {
        QString instruction;
        QString href;
    };
    std::vector<Field> m_fields;

    struct Level {
        int nfc = 0;
        QString text;
    };
    struct ListDef {
        std::vector<Level> levels;
    };
    std::vector<ListDef> m_listDefs;
    std::map<int, size_t> m_listById;
    int m_overrideListId = 0, m_overrideLs = 0;
    std::map<int, int> m_listIdByLs;
    PnProps m_pn;

    std::array<QTextList*, kMaxLevel + 1> m_legacyLists{};
    std::array<QTextList*, kMaxLevel + 1> m_lastLegacyLists{}; // kept across interruptions
    std::map<std::pair<int, int>, QTextList*> m_lsLists;
};

bool Parser::run(QString* warning) {
    m_stack.reserve(64);
    m_stack.push_back(State{});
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
            if (i >= n)
                break;
            const auto c2 = static_cast<unsigned char>(p[i]);
            if ((c2 >= 'a' && c2 <= 'z') || (c2 >= 'A' && c2 <= 'Z')) {
                i = controlWord(i);
            } else if (c2 == '\'') {
                i = hexByte(i + 1);
            } else {
                ++i;
                if (m_skip == 0)
                    symbol(char(c2));
            }
        } else if (m_skip == 0) {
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
    if (i + 1 < n && p[i] == '-' && p[i + 1] >= '0' && p[i + 1] <= '9') {
        negative = true;
        ++i;
    }
    qint64 value = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9') {
        hasParam = true;
        if (value < (qint64(1) << 40))
            value = value * 10 + (p[i] - '0');
        ++i;
    }
    if (i < n && p[i] == ' ')
        ++i;
    if (negative)
        value = -value;
    const int param = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    if (name == "bin") {
        // Binary data counts as one character and is never text of the page.
        if (m_skip == 0 && m_ucSkip > 0)
            --m_ucSkip;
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
    if (m_stack.size() > 1)
        m_cutOff = true;
    // The last paragraph takes the formats of the innermost open group of the page's text.
    const State* last = &m_stack.front();
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (it->dest == Dest::Text) {
            last = &*it;
            break;
        }
    endParagraph(*last, true);
}

bool Parser::damaged(QString* warning) const {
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
    if (m_skip > 0) {
        ++m_skip;
        return;
    }
    flushBytes();
    m_ucSkip = 0;
    if (m_mainClosed && m_stack.size() == 1)
        m_stray = true;
    if (int(m_stack.size()) > RtfReader::kMaxDepth) {
        m_tooDeep = true;
        m_skip = 1;
        return;
    }
    State st = m_stack.back();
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
    if (m_stack.size() <= 1) {
        m_stray = true;
        return;
    }
    popGroup();
}

void Parser::popGroup() {
    State popped = std::move(m_stack.back());
    m_stack.pop_back();
    State& parent = m_stack.back();
    if (popped.dest != parent.dest) {
        switch (popped.dest) {
        case Dest::FontTable:
            commitFont();
            break;
        case Dest::FieldInst:
            if (popped.field >= 0)
                m_fields[size_t(popped.field)].href =
                    hyperlinkTarget(m_fields[size_t(popped.field)].instruction);
            break;
        case Dest::Pn:
            parent.para.pn = m_pn;
            break;
        default:
            break;
        }
    }
    if (m_stack.size() == 1 && !m_mainClosed) {
        m_mainClosed = true;
        if (popped.dest == Dest::Text)
            endParagraph(popped, true);
    }
}

void Parser::skipGroup() {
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
    State& st = m_stack.back();
    const bool star = st.star;
    st.star = false;
    const KwEntry* e = lookup(name);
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
        endParagraph(st, false);
    else if (e->kw == Kw::Char)
        addText(QString(QChar(char16_t(e->arg))));
}

// The character set, the default font and Unicode characters.
void Parser::documentWord(Kw kw, int param, State& st) {
    switch (kw) {
    case Kw::Ansi:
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
        m_deff = param;
        break;
    case Kw::Uc:
        st.uc = std::clamp(param, 0, 1000);
        break;
    case Kw::U:
        if (param >= -32768 && param <= 65535)
            addText(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
        m_ucSkip = st.uc;
        break;
    default:
        break;
    }
}

// Entries of the font, colour and list tables.
void Parser::tableWord(Kw kw, int param, State& st) {
    switch (kw) {
    case Kw::F:
        if (st.dest == Dest::FontTable) {
            commitFont();
            m_fontNumber = param;
        } else {
            st.chr.font = param;
        }
        break;
    case Kw::FCharset:
        if (st.dest == Dest::FontTable)
            m_fontCharset = param;
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (st.dest == Dest::ColorTable) {
            m_rgb[int(kw) - int(Kw::Red)] = std::clamp(param, 0, 255);
            m_rgbSeen = true;
        }
        break;
    case Kw::ListId:
        if (st.dest == Dest::List && !m_listDefs.empty()) {
            m_listById[param] = m_listDefs.size() - 1;
        } else if (st.dest == Dest::Override) {
            m_overrideListId = param;
            if (m_overrideLs)
                m_listIdByLs[m_overrideLs] = param;
        }
        break;
    case Kw::LevelNfc:
        if (st.dest == Dest::ListLevel && !m_listDefs.empty() && !m_listDefs.back().levels.empty())
            m_listDefs.back().levels.back().nfc = param;
        break;
    default:
        break;
    }
}

// Character formatting of the current group.
void Parser::characterWord(const KwEntry& e, bool on, int param, CharProps& chr) {
    switch (e.kw) {
    case Kw::Plain: {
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
void Parser::paragraphWord(Kw kw, int param, State& st) {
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
        if (st.dest == Dest::Override) {
            m_overrideLs = param;
            if (m_overrideListId)
                m_listIdByLs[param] = m_overrideListId;
        } else {
            st.para.ls = param;
        }
        break;
    case Kw::Ilvl:
        st.para.ilvl = std::clamp(param, 0, kMaxLevel - 1);
        break;
    default:
        break;
    }
}

// The numbering of paragraphs written before list tables existed.
void Parser::numberingWord(Kw kw, int param, Dest dest) {
    switch (kw) {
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

void Parser::destination(Kw kw, State& st) {
    if (!textDestination(kw, st) && !listDestination(kw, st))
        skipGroup();
}

bool Parser::textDestination(Kw kw, State& st) {
    switch (kw) {
    case Kw::FontTable:
        st.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontCharset = -1;
        m_fontName.clear();
        return true;
    case Kw::ColorTable:
        st.dest = Dest::ColorTable;
        m_rgbSeen = false;
        return true;
    case Kw::Field:
        st.field = int(m_fields.size());
        m_fields.emplace_back();
        return true;
    case Kw::FldInst:
        if (st.field < 0 || st.dest != Dest::Text)
            return false;
        st.dest = Dest::FieldInst;
        return true;
    case Kw::FldRslt:
        if (st.field >= 0 && st.dest == Dest::Text && !m_fields[size_t(st.field)].href.isEmpty())
            st.chr.link = st.field;
        return true;
    case Kw::ListText:
        if (st.dest != Dest::Text)
            return false;
        st.dest = Dest::ListText;
        m_marker.clear();
        return true;
    case Kw::Pn:
        if (st.dest != Dest::Text)
            return false;
        st.dest = Dest::Pn;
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

bool Parser::listDestination(Kw kw, State& st) {
    switch (kw) {
    case Kw::ListTable:
        st.dest = Dest::ListTable;
        return true;
    case Kw::List:
        if (st.dest != Dest::ListTable)
            return false;
        st.dest = Dest::List;
        m_listDefs.emplace_back();
        return true;
    case Kw::ListLevel:
        if (st.dest != Dest::List || m_listDefs.empty())
            return false;
        st.dest = Dest::ListLevel;
        m_listDefs.back().levels.emplace_back();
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
        m_overrideListId = 0;
        m_overrideLs = 0;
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
    State& st = m_stack.back();
    switch (c) {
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
    case '\r':
    case '\n':
        if (st.dest == Dest::Text)
            endParagraph(st, false);
        break;
    default:
        break;
    }
}

void Parser::byte(unsigned char b) {
    if (b == '\r' || b == '\n')
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (b < 0x20) {
        if (b == '\t') {
            flushBytes();
            addText(QStringLiteral("\t"));
        }
        return;
    }
    if (m_mainClosed && m_stack.size() == 1 && b != ' ')
        m_stray = true;
    m_bytes.append(char(b));
}

int Parser::codePage(const State& st) const {
    int charset = -1;
    if (st.dest == Dest::FontTable) {
        charset = m_fontCharset;
    } else {
        const auto it = m_fonts.find(st.chr.font >= 0 ? st.chr.font : m_deff);
        if (it != m_fonts.end())
            charset = it->second.charset;
    }
    const int page = RtfCodePage::forCharset(charset);
    return page ? page : m_codePage;
}

void Parser::flushBytes() {
    if (m_bytes.isEmpty())
        return;
    const QString s = RtfCodePage::decode(m_bytes, codePage(m_stack.back()));
    m_bytes.clear();
    addText(s);
}

void Parser::addText(const QString& s) {
    State& st = m_stack.back();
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
    case Dest::PnTextAfter:
        m_pn.after += s;
        break;
    case Dest::PnTextBefore:
        m_pn.before += s;
        break;
    case Dest::LevelText:
        if (!m_listDefs.empty() && !m_listDefs.back().levels.empty())
            m_listDefs.back().levels.back().text += s;
        break;
    default:
        break;
    }
}

void Parser::emitText(const QString& s, const CharProps& p) {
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

void Parser::flushText() {
    if (m_text.isEmpty())
        return;
    m_cur.insertText(m_text, format(m_textProps));
    m_text.clear();
}

QColor Parser::color(int index) const {
    if (index < 0 || size_t(index) >= m_colors.size())
        return {};
    return m_colors[size_t(index)];
}

QTextCharFormat Parser::format(const CharProps& p) const {
    QTextCharFormat f;
    const auto font = m_fonts.find(p.font >= 0 ? p.font : m_deff);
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

void Parser::commitFont() {
    const QString name = m_fontName.trimmed();
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_fonts[m_fontNumber] = Font{name, m_fontCharset};
    m_fontName.clear();
    m_fontNumber = -1;
    m_fontCharset = -1;
}

void Parser::commitColor() {
    m_colors.push_back(m_rgbSeen ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
    m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
    m_rgbSeen = false;
}

// A paragraph mark; the mark that ends the text (last) does not start a new block.
void Parser::endParagraph(const State& st, bool last) {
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

void Parser::applyParagraph(const State& st) {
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

ListChoice Parser::chooseList(const ParaProps& p) const {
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

ListChoice Parser::chooseFromListTable(const ParaProps& p) const {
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
void Parser::addToList(const ListChoice& c, int ls) {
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

} // namespace

bool RtfReader::isRtf(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

qsizetype RtfReader::paragraphCount(const QByteArray& rtf, qsizetype atMost) {
    if (!isRtf(rtf))
        return std::min(atMost + 1, rtf.count('\n') + 1);
    qsizetype count = 1;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n && count <= atMost; ++i) {
        if (rtf.at(i) != '\\' || i + 1 >= n)
            continue;
        const char next = rtf.at(i + 1);
        if (next == '\r' || next == '\n') {
            ++count;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n &&
               ((rtf.at(end) >= 'a' && rtf.at(end) <= 'z') || (rtf.at(end) >= 'A' && rtf.at(end) <= 'Z')))
            ++end;
        const QByteArrayView word = QByteArrayView(rtf).sliced(i + 1, end - i - 1);
        if (word == "par" || word == "page" || word == "sect" || word == "row")
            ++count;
        // An escaped backslash is text, not the start of the next word.
        i = std::max(i + 1, end - 1);
    }
    return count;
}

bool RtfReader::readRtf(const QByteArray& rtf, QTextDocument* doc, QString* warning) {
    if (warning)
        warning->clear();
    doc->clear();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    bool ok = true;
    if (!isRtf(rtf)) {
        QByteArray bytes = rtf;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = RtfCodePage::decode(bytes, 1252);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        doc->setPlainText(text);
    } else {
        const qsizetype start = rtf.indexOf('{');
        const QByteArray body = start > 0 ? rtf.mid(start) : rtf;
        Parser parser(body, doc);
        ok = parser.run(warning);
        // Setting the mark format of the first paragraph after its text leaves that
        // paragraph without layout (a page of one paragraph then shows blank in an editor):
        // the whole text is laid out anew.
        doc->markContentsDirty(0, doc->characterCount());
    }
    doc->setUndoRedoEnabled(undo);
    return ok;
}
