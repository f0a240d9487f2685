/*
 * Writes a QTextDocument as RTF in two passes. collect() visits every block and fragment so that
 * fonts and colours are numbered in order of first use. run() then writes the header with the font
 * and colour tables, and one \pard paragraph per block. charProps() formats a fragment and also
 * enters its font and colour in the tables, which is why collect() calls it and discards the
 * result; later calls find the same indices. Each list marker is written both as \pntext text and
 * as \*\pn numbering, and numbered items are counted per list as blocks come in document order.
 */
#include "notes/rtfwriter.h"

#include "notes/rtfcodepage.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <utility>

namespace {

// 1440 twips per inch divided by 96 units per inch gives 15.
constexpr double kWriterTwipsPerUnit = 15.0; // 1/96 inch

// Document units as twips, within the 22 inches readers accept.
int twips(double units) {
    // Example: 48 units give 720 twips, and 3000 units clamp to 31680.
    return qRound(std::clamp(units * kWriterTwipsPerUnit, -31680.0, 31680.0));
}

bool isBullet(QTextListFormat::Style s) {
    // Unlike Rtf::isBullet, an undefined list style is written as a bullet too.
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle ||
           s == QTextListFormat::ListSquare || s == QTextListFormat::ListStyleUndefined;
}

// Bullets as rich-edit controls and word processors write them: a character of a symbol font.
struct BulletGlyph {
    const char* font;
    int charset;
    const char* text;
};
// Any style other than circle or square, undefined included, gets the disc glyph.
BulletGlyph bulletGlyph(QTextListFormat::Style s) {
    if (s == QTextListFormat::ListCircle)
        return {"Courier New", 0, "o"};
    if (s == QTextListFormat::ListSquare)
        return {"Wingdings", 2, "\\'a7"};
    return {"Symbol", 2, "\\'b7"};
}

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) {}
    QByteArray run();

private:
    void collect();
    int fontIndex(const QString& family, int charset = 0);
    int colorIndex(const QColor& c);
    QString family(const QTextCharFormat& f) const;
    double pointSize(const QTextCharFormat& f) const;
    QByteArray charProps(const QTextCharFormat& f);
    void block(const QTextBlock& b);
    void listMarker(const QTextList* list);

    const QTextDocument& m_doc;
    QByteArray m_out;
    QStringList m_fonts;
    QList<int> m_charsets;
    QHash<QString, int> m_fontIndex;
    // Colour table entries. RTF index 0 is the empty entry written before them, so colorIndex adds
    // 1.
    QList<QRgb> m_colors;
    // The number of items written so far for each list.
    QHash<const QTextList*, int> m_itemCounts;
};

QByteArray word(const char* name, int value) {
    return QByteArray(name) + QByteArray::number(value);
}

// Text as RTF: ASCII as is, the rest of Windows-1252 as \'xx, everything else as \uN with "?"
// for readers without Unicode.
void appendText(QByteArray& out, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Backslash and braces are escaped with a backslash.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u == 0x00AD) {
            out += "\\-";
        } else if (u == 0x2011) {
            out += "\\_";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20 || u == 0x7F || u == 0x2029 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1) {
            // structure of the document, not text
        } else if (const unsigned char b = RtfCodePage::to1252(c)) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

// Backslashes and quotes get a backslash so the quoted target stays one field argument.
QByteArray fieldArgument(const QString& s) {
    QString quoted;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QByteArray out;
    appendText(out, quoted);
    return out;
}

QByteArray Writer::run() {
    collect();
    // Font 0 is the default font, entered first by collect(), which matches \deff0.
    m_out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        m_out += "{" + word("\\f", i) + "\\fnil" + word("\\fcharset", m_charsets[i]) + ' ';
        appendText(m_out, m_fonts[i]);
        m_out += ";}";
    }
    // The colour table begins with an empty entry, so colours are numbered from 1.
    m_out += "}\r\n{\\colortbl ;";
    for (const QRgb c : std::as_const(m_colors))
        m_out += word("\\red", qRed(c)) + word("\\green", qGreen(c)) + word("\\blue", qBlue(c)) + ';';
    m_out += "}\r\n{\\*\\generator Talerwerk2;}\\viewkind4\\uc1 \r\n";
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        block(b);
    m_out += "}\r\n";
    return m_out;
}

// Fonts and colours in the order of their first use (charProps enters them in the tables);
// font 0 is the document's default font.
void Writer::collect() {
    fontIndex(m_doc.defaultFont().family());
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList* list = b.textList(); list && isBullet(list->format().style())) {
            const BulletGlyph g = bulletGlyph(list->format().style());
            fontIndex(QString::fromLatin1(g.font), g.charset);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it)
            charProps(it.fragment().charFormat());
        charProps(b.charFormat());
    }
}

int Writer::fontIndex(const QString& family, int charset) {
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.cend())
        return *it;
    m_fonts << family;
    m_charsets << charset;
    // Fonts are keyed by family alone, so a family keeps the charset it was first entered with.
    return m_fontIndex[family] = int(m_fonts.size() - 1);
}

int Writer::colorIndex(const QColor& c) {
    // Alpha is forced opaque, so colours that differ only in alpha share an entry. The search is
    // linear over the table.
    const QRgb rgb = c.rgb() | 0xFF000000u;
    qsizetype i = m_colors.indexOf(rgb);
    if (i < 0) {
        m_colors << rgb;
        i = m_colors.size() - 1;
    }
    return int(i) + 1;
}

QString Writer::family(const QTextCharFormat& f) const {
    // The first font family of the format is used; without one, the default font's family.
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return m_doc.defaultFont().family();
}

double Writer::pointSize(const QTextCharFormat& f) const {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
        return f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    const QFont d = m_doc.defaultFont();
    if (d.pointSizeF() > 0)
        return d.pointSizeF();
    return d.pixelSize() > 0 ? d.pixelSize() * 0.75 : 12.0;
}

QByteArray Writer::charProps(const QTextCharFormat& f) {
    QByteArray p =
        word("\\f", fontIndex(family(f))) + word("\\fs", qRound(std::clamp(pointSize(f), 0.5, 1638.0) * 2));
    // DemiBold and heavier weights are written as bold.
    if (f.fontWeight() >= QFont::DemiBold)
        p += "\\b";
    if (f.fontItalic())
        p += "\\i";
    QTextCharFormat::UnderlineStyle ul = f.underlineStyle();
    // fontUnderline without an underline style counts as a single line.
    if (ul == QTextCharFormat::NoUnderline && f.fontUnderline())
        ul = QTextCharFormat::SingleUnderline;
    switch (ul) {
    case QTextCharFormat::NoUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        break;
    case QTextCharFormat::DashUnderline:
        p += "\\uldash";
        break;
    case QTextCharFormat::DotLine:
        p += "\\uld";
        break;
    case QTextCharFormat::DashDotLine:
        p += "\\uldashd";
        break;
    case QTextCharFormat::DashDotDotLine:
        p += "\\uldashdd";
        break;
    case QTextCharFormat::WaveUnderline:
        p += "\\ulwave";
        break;
    default:
        p += "\\ul";
        break;
    }
    if (f.fontStrikeOut())
        p += "\\strike";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p += "\\sub";
    // A colour is written only when a brush is set; otherwise no \cf or \highlight is written.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p += word("\\cf", colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p += word("\\highlight", colorIndex(f.background().color()));
    return p;
}

QString alphaNumber(int n, bool upper) {
    QString s;
    // Bijective base 26: 1 is a, 26 is z, 27 is aa, 28 is ab; zero or less gives an empty string.
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QChar((upper ? 'A' : 'a') + (n - 1) % 26));
    return s;
}

QString romanNumber(int n, bool upper) {
    static const std::pair<int, const char*> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    // Numbers outside 1..4999 fall back to decimal digits.
    if (n <= 0 || n >= 5000)
        return QString::number(n);
    QString s;
    // Greedy over the table: 1994 gives m, cm, xc, iv.
    for (const auto& [value, text] : parts)
        for (; n >= value; n -= value)
            s += QLatin1String(text);
    return upper ? s.toUpper() : s;
}

// The marker as text for readers without numbering ({\pntext}) and as numbering ({\*\pn}).
void Writer::listMarker(const QTextList* list) {
    const QTextListFormat lf = list->format();
    if (isBullet(lf.style())) {
        const BulletGlyph g = bulletGlyph(lf.style());
        const QByteArray font = word("\\f", fontIndex(QString::fromLatin1(g.font), g.charset));
        // font.mid(1) drops the leading backslash, so "\f2" becomes "\pnf2" inside the \pn group.
        m_out += "{\\pntext" + font + ' ' + g.text + "\\tab}{\\*\\pn\\pnlvlblt\\pn" + font.mid(1) +
                 "\\pnindent0{\\pntxtb " + g.text + "}}";
        return;
    }
    // Blocks come in document order, so counting them numbers the items without a search.
    const int number = ++m_itemCounts[list];
    const char* kind = "\\pndec";
    QString text = QString::number(number);
    switch (lf.style()) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        kind = lf.style() == QTextListFormat::ListLowerAlpha ? "\\pnlcltr" : "\\pnucltr";
        text = alphaNumber(number, lf.style() == QTextListFormat::ListUpperAlpha);
        break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        kind = lf.style() == QTextListFormat::ListLowerRoman ? "\\pnlcrm" : "\\pnucrm";
        text = romanNumber(number, lf.style() == QTextListFormat::ListUpperRoman);
        break;
    default:
        break;
    }
    // A missing suffix property means "."; a suffix that is set but empty stays empty.
    const QString suffix =
        lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix() : QStringLiteral(".");
    m_out += "{\\pntext\\f0 ";
    appendText(m_out, lf.numberPrefix() + text + suffix);
    // \pnstart carries each item's own number, so a reader of the \pn group shows the same number
    // as the \pntext.
    m_out += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0" + word("\\pnstart", number) + kind;
    if (!lf.numberPrefix().isEmpty()) {
        m_out += "{\\pntxtb ";
        appendText(m_out, lf.numberPrefix());
        m_out += '}';
    }
    m_out += "{\\pntxta ";
    appendText(m_out, suffix);
    m_out += "}}";
}

void Writer::block(const QTextBlock& b) {
    const QTextBlockFormat bf = b.blockFormat();
    m_out += "\\pard";
    if (const QTextList* list = b.textList()) {
        listMarker(list);
        // List items get a hanging indent of 360 twips and 720 twips per list indent, with the
        // indent clamped to 1..9; an indent of 2 gives \li1440.
        m_out += "\\fi-360" + word("\\li", 720 * std::clamp(list->format().indent(), 1, 9));
    } else {
        // Outside lists, the left indent is the margin plus the indent levels times the document's
        // indent width.
        const double left = bf.leftMargin() + bf.indent() * m_doc.indentWidth();
        // Zero values are left out.
        if (const int li = twips(left))
            m_out += word("\\li", li);
        if (const int fi = twips(bf.textIndent()))
            m_out += word("\\fi", fi);
    }
    if (const int ri = twips(bf.rightMargin()))
        m_out += word("\\ri", ri);
    if (const int sb = twips(bf.topMargin()))
        m_out += word("\\sb", sb);
    if (const int sa = twips(bf.bottomMargin()))
        m_out += word("\\sa", sa);
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify)
        m_out += "\\qj";
    else if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & (Qt::AlignRight | Qt::AlignTrailing))
        m_out += "\\qr";
    // \plain resets character formats, so each run's properties are written from scratch.
    m_out += "\\plain ";

    // A run of fragments with one link target is the result of one HYPERLINK field.
    QString openLink;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        const QString link = f.isAnchor() ? f.anchorHref() : QString();
        // A change of link closes the open field result and, when the new fragment has a link,
        // opens a new field.
        if (link != openLink) {
            if (!openLink.isEmpty())
                m_out += "}}";
            if (!link.isEmpty())
                m_out += "{\\field{\\*\\fldinst{HYPERLINK \"" + fieldArgument(link) + "\"}}{\\fldrslt";
            openLink = link;
        }
        QByteArray text;
        appendText(text, frag.text());
        // Fragments whose text escapes to nothing, only structure characters, are not written.
        if (!text.isEmpty())
            m_out += '{' + charProps(f) + ' ' + text + '}';
    }
    if (!openLink.isEmpty())
        m_out += "}}";
    // The paragraph mark carries the size of an empty line.
    m_out += charProps(b.charFormat()) + "\\par\r\n";
}

} // namespace

QByteArray RtfWriter::writeRtf(const QTextDocument& doc) {
    // A new Writer for each call, so tables and item counts never carry over between documents.
    return Writer(doc).run();
}
