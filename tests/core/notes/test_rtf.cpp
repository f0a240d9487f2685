/*
 * Tests the RTF reader and writer against QTextDocument. A rich page is written, read back and
 * compared through plain-string descriptions of its blocks, runs and lists. Data-driven cases feed
 * small RTF bodies, fixture files, plain text and damaged input to RtfReader::readRtf. The helpers
 * in the anonymous namespace turn a document into comparable strings (blockTexts, describe,
 * describeChars, listShape) and check written bytes (isAscii, balanced), so the assertions compare
 * visible formatting rather than how Qt splits text into fragments. Fmt and buildRichDocument
 * build the round-trip input, and each test makes its own documents, so no state is shared between
 * tests.
 */
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// Reads a named file from the TW_FIXTURES directory. qFatal ends the whole run when the file
// cannot be opened, so a missing fixture never passes as empty input.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(TW_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return f.readAll();
}

// Wraps a body in a header with code page 1252 and a font table whose font 0 is Arial, and closes
// the outer group after the body. Bodies may still switch code page or add tables of their own, as
// several text rows do.
QByteArray rtf(const QByteArray& body) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}" + body + "}";
}

// Collects the text of each block in document order. An empty document still gives one empty
// string, because a QTextDocument always holds at least one block.
QStringList blockTexts(const QTextDocument& doc) {
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

// Returns the first block whose text contains the substring, or an invalid block when none does,
// so callers pass substrings that are unique in their document.
QTextBlock blockOf(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b;
    return {};
}

// The format of the first character of text in doc.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    const QTextCursor found = doc.find(text);
    // When the text is not found, an empty format comes back, which describeChars reports as the
    // default font with no flags.
    if (found.isNull())
        return {};
    // QTextCursor takes a non-const document; this cursor only reads a format and never edits.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // QTextCursor::charFormat reports the character before the cursor, so one step past the match
    // start yields the format of the match's first character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QString family(const QTextDocument& doc, const QTextCharFormat& f) {
    // Falls back to the document's default family when the format names none, so an inherited font
    // and an explicit one of the same family describe alike.
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    return families.isEmpty() ? doc.defaultFont().family() : families.first();
}

double points(const QTextDocument& doc, const QTextCharFormat& f) {
    // Same fallback for the size: without an explicit point size, the default font's size is
    // reported.
    return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
}

// What a reader of the page sees of a character format.
QString describeChars(const QTextDocument& doc, const QTextCharFormat& f) {
    // Builds strings such as "Arial 16 bold". Fmt{Arial, 16, bold} gives exactly that, while a
    // plain format in a Segoe UI 11 document gives "Segoe UI 11".
    QString d = family(doc, f) + QLatin1Char(' ') + QString::number(points(doc, f));
    // Any weight from DemiBold up counts as bold, so a reader that maps bold to either weight
    // still matches.
    if (f.fontWeight() >= QFont::DemiBold)
        d += QLatin1String(" bold");
    if (f.fontItalic())
        d += QLatin1String(" italic");
    if (f.underlineStyle() != QTextCharFormat::NoUnderline)
        d += QLatin1String(" underline") + QString::number(f.underlineStyle());
    if (f.fontStrikeOut())
        d += QLatin1String(" strike");
    if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
        d += QLatin1String(" valign") + QString::number(f.verticalAlignment());
    // Colours are only listed when the property is present, so an explicit black and no colour at
    // all describe differently.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        d += QLatin1String(" fg") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        d += QLatin1String(" bg") + f.background().color().name();
    if (f.isAnchor())
        d += QLatin1String(" link:") + f.anchorHref();
    return d;
}

// Bullet lists have no marker text worth comparing; numbered styles get their item text ("1.",
// "a)") checked instead.
bool isBullet(QTextListFormat::Style s) {
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle ||
           s == QTextListFormat::ListSquare;
}

QString alignmentName(Qt::Alignment a) {
    // Only horizontal flags are kept. AlignLeft, AlignLeading and no flag at all map to "left",
    // and AlignTrailing counts as "right".
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("centre");
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// One line per block (alignment, list, margins) and one per run of equal character formats.
QStringList describe(const QTextDocument& doc) {
    QStringList lines;
    // Lists are named by the order in which they are first met, not by pointer, so two documents
    // with equally ordered lists give equal indices.
    QList<const QTextList*> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QString line = QStringLiteral("block ") + alignmentName(bf.alignment());
        // List blocks report style, indent, list index and marker text; margins are described only
        // for blocks outside lists.
        if (const QTextList* list = b.textList()) {
            if (!lists.contains(list))
                lists << list;
            const QTextListFormat lf = list->format();
            line += QStringLiteral(" list%1 style%2 indent%3 '%4'")
                        .arg(lists.indexOf(list))
                        .arg(lf.style())
                        .arg(lf.indent())
                        .arg(isBullet(lf.style()) ? QString() : list->itemText(b));
        } else {
            line += QStringLiteral(" margins %1 %2 %3")
                        .arg(bf.leftMargin())
                        .arg(bf.textIndent())
                        .arg(bf.rightMargin());
        }
        line += QStringLiteral(" space %1 %2").arg(bf.topMargin()).arg(bf.bottomMargin());
        // An empty block has no fragments, so the size in its block character format (the
        // paragraph mark) is the only trace of that line's height.
        if (b.text().isEmpty())
            line += QStringLiteral(" empty line of ") + QString::number(points(doc, b.charFormat()));
        lines << line;
        // Adjacent fragments with equal descriptions are merged into one run, so a document that
        // Qt splits differently, for example on properties describeChars ignores, still compares
        // equal.
        QString runText, runFormat;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString f = describeChars(doc, it.fragment().charFormat());
            // A run is flushed only when the description changes and text has gathered; the first
            // fragment never flushes an empty run.
            if (f != runFormat && !runText.isEmpty()) {
                lines << QStringLiteral("  [%1] %2").arg(runText, runFormat);
                runText.clear();
            }
            runFormat = f;
            runText += it.fragment().text();
        }
        if (!runText.isEmpty())
            lines << QStringLiteral("  [%1] %2").arg(runText, runFormat);
    }
    return lines;
}

// Style, indent and list number of each block ("-" outside lists).
QString listShape(const QTextDocument& doc) {
    // Each token is style/indent/L-index/item text. For example "-4/1/L2/1." is ListDecimal at
    // indent 1 in the third list met, item "1.". A bullet ends in "/" because its item text is
    // left out, and a lone "-" is a block outside any list.
    QStringList parts;
    QList<const QTextList*> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        if (!list) {
            parts << QStringLiteral("-");
            continue;
        }
        if (!lists.contains(list))
            lists << list;
        parts << QStringLiteral("%1/%2/L%3/%4")
                     .arg(list->format().style())
                     .arg(list->format().indent())
                     .arg(lists.indexOf(list))
                     .arg(isBullet(list->format().style()) ? QString() : list->itemText(b));
    }
    return parts.join(QLatin1Char(' '));
}

// Writer output has to be 7-bit; any byte of 0x80 or above fails this check.
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Braces balance when escaped ones are left out.
bool balanced(const QByteArray& bytes) {
    // Counts open groups. For "{a\}}" the depth goes to 1, the escaped brace is skipped, and the
    // last brace brings it back to 0, so the bytes balance.
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\') {
            ++i;
            continue;
        }
        depth += bytes[i] == '{' ? 1 : bytes[i] == '}' ? -1 : 0;
        // A closing brace before its opening one fails at once, even if the totals would balance
        // later.
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// Describes a character format with designated initializers; fields left at their defaults add no
// property to the format.
struct Fmt {
    QString family{};
    double size = 0;
    bool bold = false, italic = false, strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QColor fg{}, bg{};
    QString href{};
    QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
    // Italic, strike and underline are always set, even when false. Family, size, colours, link
    // and vertical alignment are set only when given, so unset ones inherit the default font
    // through family() and points().
    QTextCharFormat make() const {
        QTextCharFormat f;
        if (!family.isEmpty())
            f.setFontFamilies({family});
        if (size > 0)
            f.setFontPointSize(size);
        if (bold)
            f.setFontWeight(QFont::Bold);
        f.setFontItalic(italic);
        f.setFontStrikeOut(strike);
        f.setUnderlineStyle(underline);
        if (fg.isValid())
            f.setForeground(fg);
        if (bg.isValid())
            f.setBackground(bg);
        if (!href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(href);
        }
        if (valign != QTextCharFormat::AlignNormal)
            f.setVerticalAlignment(valign);
        return f;
    }
};

// A page with every format the codec keeps.
void buildRichDocument(QTextDocument& doc) {
    // The round trip reads back into a document with this same default font, since runs without a
    // family or size are described through it.
    doc.setDefaultFont(QFont(QStringLiteral("Segoe UI"), 11));
    QTextCursor c(&doc);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    // Centred title in Arial 16 bold; it is the block that alignmentName reports as "centre".
    c.insertText(QStringLiteral("Haushaltsbuch"), Fmt{.family = "Arial", .size = 16, .bold = true}.make());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // A fresh character format for the new block keeps the previous run's bold from leaking into
    // the paragraph mark.
    c.insertBlock(right, QTextCharFormat());
    c.insertText(QStringLiteral("kursiv "), Fmt{.italic = true}.make());
    c.insertText(QStringLiteral("gepunktet "), Fmt{.underline = QTextCharFormat::DotLine}.make());
    c.insertText(QStringLiteral("gewellt "), Fmt{.underline = QTextCharFormat::WaveUnderline}.make());
    c.insertText(QStringLiteral("durch"), Fmt{.strike = true}.make());
    c.insertText(QStringLiteral("hoch"), Fmt{.valign = QTextCharFormat::AlignSuperScript}.make());
    // A subscript that also carries its own size, so vertical alignment and size have to survive
    // together.
    c.insertText(QStringLiteral("tief"), Fmt{.size = 8, .valign = QTextCharFormat::AlignSubScript}.make());

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLeftMargin(20);
    justified.setRightMargin(30);
    // A negative first-line indent together with left and right margins and spacing above and
    // below; describe prints all five values.
    justified.setTextIndent(-10);
    justified.setTopMargin(4);
    justified.setBottomMargin(10);
    c.insertBlock(justified, QTextCharFormat());
    c.insertText(QStringLiteral("rot "), Fmt{.fg = QColor(200, 0, 0)}.make());
    c.insertText(QStringLiteral("gelb hinterlegt "), Fmt{.bg = QColor(255, 255, 0)}.make());
    // A tab inside a run whose colours both differ from those of the neighbouring runs.
    c.insertText(QStringLiteral("beides\tTab"),
                 Fmt{.fg = QColor(0, 0, 255), .bg = QColor(255, 255, 0)}.make());
    // QChar::LineSeparator breaks the line inside one block; the writer emits it as \line (see
    // writtenCharacters).
    c.insertText(QStringLiteral("eins") + QChar(QChar::LineSeparator) + QStringLiteral("zwei "),
                 QTextCharFormat());
    // Characters that need escaping or lie outside Windows-1252: braces, a backslash, umlauts, the
    // euro sign, Greek letters, an emoji stored as a surrogate pair, and a no-break space.
    c.insertText(QStringLiteral("{Klammern} \\ Rückstrich äöüß ÄÖÜ € Ωμέγα 😀 a") + QChar(0xA0) +
                     QStringLiteral("b"),
                 Fmt{.family = "Courier New", .size = 9.5}.make());

    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Siehe "), QTextCharFormat());
    // Two adjacent runs share one href but differ in format. The href holds quotes, an ampersand
    // and a backslash, which the writer has to carry through the field instruction.
    c.insertText(QStringLiteral("Preise"), Fmt{.underline = QTextCharFormat::SingleUnderline,
                                               .fg = QColor(0, 0, 255),
                                               .href = "https://example.org/preise?a=1&b=\"2\"\\x"}
                                               .make());
    c.insertText(QStringLiteral(" fett"),
                 Fmt{.bold = true, .href = "https://example.org/preise?a=1&b=\"2\"\\x"}.make());
    c.insertText(QStringLiteral(" und "), QTextCharFormat());
    c.insertText(QStringLiteral("Bank"), Fmt{.href = "mailto:bank@example.org"}.make());

    QTextListFormat disc;
    disc.setStyle(QTextListFormat::ListDisc);
    disc.setIndent(1);
    QTextListFormat circle;
    circle.setStyle(QTextListFormat::ListCircle);
    circle.setIndent(2);
    QTextListFormat square;
    square.setStyle(QTextListFormat::ListSquare);
    square.setIndent(3);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // The pointer is kept so that Käse can rejoin this disc list after the nested lists.
    QTextList* bullets = c.createList(disc);
    c.insertText(QStringLiteral("Milch"));
    // insertBlock() with no arguments copies the current block format, list membership included,
    // so Brot becomes the second disc item. A fresh QTextBlockFormat, as on the next insertBlock,
    // leaves the list before createList makes a new one.
    c.insertBlock();
    c.insertText(QStringLiteral("Brot"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(circle);
    c.insertText(QStringLiteral("Vollkorn"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(square);
    c.insertText(QStringLiteral("Roggen"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Käse rejoins the first list, so listShape shows it as L0 again after the circle and square
    // lists.
    bullets->add(c.block());
    c.insertText(QStringLiteral("Käse"));

    QTextBlockFormat plain;
    c.insertBlock(plain, QTextCharFormat());
    c.insertText(QStringLiteral("Zwischen den Listen"));

    QTextListFormat decimal;
    decimal.setStyle(QTextListFormat::ListDecimal);
    decimal.setIndent(1);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextList* numbers = c.createList(decimal);
    c.insertText(QStringLiteral("Erstens"));
    c.insertBlock();
    c.insertText(QStringLiteral("Zweitens"));
    QTextListFormat alpha;
    alpha.setStyle(QTextListFormat::ListLowerAlpha);
    alpha.setIndent(2);
    // With the suffix, the items read "a)" and "b)" rather than "a." and "b.".
    alpha.setNumberSuffix(QStringLiteral(")"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(alpha);
    c.insertText(QStringLiteral("Unterpunkt a"));
    c.insertBlock();
    c.insertText(QStringLiteral("Unterpunkt b"));
    // An interruption; the third item still counts on from the first two.
    c.insertBlock(plain, QTextCharFormat());
    c.insertText(QStringLiteral("Einschub"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Adding to the earlier list makes Drittens item "3." despite the sub-list and the plain line
    // in between.
    numbers->add(c.block());
    c.insertText(QStringLiteral("Drittens"));

    QTextListFormat upperRoman;
    upperRoman.setStyle(QTextListFormat::ListUpperRoman);
    upperRoman.setIndent(1);
    c.insertBlock(plain, QTextCharFormat());
    c.insertText(QStringLiteral("Römisch:"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(upperRoman);
    c.insertText(QStringLiteral("Kapitel"));
    QTextListFormat upperAlpha;
    upperAlpha.setStyle(QTextListFormat::ListUpperAlpha);
    upperAlpha.setIndent(1);
    // Prefix and suffix make the marker "(A)".
    upperAlpha.setNumberPrefix(QStringLiteral("("));
    upperAlpha.setNumberSuffix(QStringLiteral(")"));
    c.insertBlock(plain, QTextCharFormat());
    c.insertText(QStringLiteral("Buchstaben:"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(upperAlpha);
    c.insertText(QStringLiteral("Anhang"));
    QTextListFormat lowerRoman;
    lowerRoman.setStyle(QTextListFormat::ListLowerRoman);
    lowerRoman.setIndent(2);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(lowerRoman);
    c.insertText(QStringLiteral("klein"));

    // An empty line of a large size, then a last plain line.
    c.insertBlock(plain, Fmt{.size = 20}.make());
    c.insertBlock(plain, QTextCharFormat());
    c.insertText(QStringLiteral("Ende"));
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes the rich page, checks the raw bytes, reads them back and compares descriptions, list
    // shapes and a second write.
    void roundTripKeepsEveryFormat() {
        QTextDocument doc;
        buildRichDocument(doc);
        const QByteArray bytes = RtfWriter::writeRtf(doc);
        QVERIFY(isAscii(bytes));
        QVERIFY(balanced(bytes));
        // The header has to match the one the writer always starts with, including the font table
        // opening.
        QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl"));
        QVERIFY(bytes.contains("{\\colortbl ;"));
        // Lists as older readers and word processors show them.
        QVERIFY(bytes.contains("{\\pntext\\f"));
        QVERIFY(bytes.contains("\\pnlvlblt"));
        QVERIFY(bytes.contains("\\pnlvlbody"));
        // Links are written as HYPERLINK fields with the target quoted in the instruction.
        QVERIFY(bytes.contains("{\\field{\\*\\fldinst{HYPERLINK \"mailto:bank@example.org\"}}"));

        QTextDocument back;
        // Without the same default font, runs with no explicit family or size would describe
        // differently in the two documents.
        back.setDefaultFont(doc.defaultFont()); // as the editor would have it
        QString warning;
        QVERIFY(RtfReader::readRtf(bytes, &back, &warning));
        // A successful read leaves the warning empty.
        QVERIFY(warning.isEmpty());
        QCOMPARE(describe(back), describe(doc));
        QCOMPARE(listShape(back), listShape(doc));
        // Writing what was read gives the same bytes.
        QCOMPARE(RtfWriter::writeRtf(back), bytes);
    }

    // An empty document still writes RTF that reads back as exactly one empty block.
    void emptyDocumentRoundTrip() {
        QTextDocument doc;
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(RtfWriter::writeRtf(doc), &back));
        QCOMPARE(back.blockCount(), 1);
        QVERIFY(back.isEmpty());
    }

    // Checks text, alignment, character formats and lists read from a word-processor fixture. The
    // list shape traces as six plain blocks, two disc bullets, a nested circle at indent 2 (L1),
    // Käse back in L0, decimal items 1. to 3. in L2, and two closing plain blocks.
    void wordProcessorFile() {
        QTextDocument doc;
        QString warning;
        QVERIFY(RtfReader::readRtf(fixture("wordprocessor.rtf"), &doc, &warning));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        const QStringList expected = {
            QStringLiteral("Einkaufsliste"),
            QStringLiteral("München, den 1. März"),
            QStringLiteral(
                "Grüße an fette und unterstrichene und durchgestrichene Wörter, rote Schrift und gelb "
                "markiert, Courier 10 und groß."),
            QStringLiteral("Preis: 12,50 € oder € mit Unicode; zwei Ersatzzeichen: Ω Ende; ohne Ersatz: π."),
            QStringLiteral("Siehe die Preisliste für mehr."),
            QStringLiteral("Spalte1\tSpalte2") + QChar(QChar::LineSeparator) + QStringLiteral("zweite Zeile"),
            QStringLiteral("Milch"),
            QStringLiteral("Brot"),
            QStringLiteral("Vollkorn"),
            QStringLiteral("Käse"),
            QStringLiteral("Erstens"),
            QStringLiteral("Zweitens"),
            QStringLiteral("Drittens"),
            QStringLiteral("Escapes: { } \\ a") + QChar(0xA0) + QStringLiteral("b weich") + QChar(0xAD) +
                QStringLiteral("trennen nicht") + QChar(0x2011) + QStringLiteral("trennen ") + QChar(0x2014) +
                QStringLiteral(" ") + QChar(0x201C) + QStringLiteral("zitiert") + QChar(0x201D),
            QStringLiteral("Schluss"),
        };
        // The whole block list is compared, so any extra or lost paragraph fails here before the
        // format checks run.
        QCOMPARE(blockTexts(doc), expected);

        QCOMPARE(alignmentName(blockOf(doc, "Einkaufsliste").blockFormat().alignment()),
                 QStringLiteral("centre"));
        QCOMPARE(alignmentName(blockOf(doc, "München").blockFormat().alignment()), QStringLiteral("right"));
        QCOMPARE(alignmentName(blockOf(doc, "Grüße").blockFormat().alignment()), QStringLiteral("left"));
        QCOMPARE(describeChars(doc, formatOf(doc, "Einkaufsliste")), QStringLiteral("Arial 16 bold"));
        QCOMPARE(describeChars(doc, formatOf(doc, "München")), QStringLiteral("Arial 11 italic"));
        QCOMPARE(describeChars(doc, formatOf(doc, "fette")), QStringLiteral("Arial 11 bold"));
        QCOMPARE(describeChars(doc, formatOf(doc, "unterstrichene")), QStringLiteral("Arial 11 underline1"));
        QCOMPARE(describeChars(doc, formatOf(doc, "durchgestrichene")), QStringLiteral("Arial 11 strike"));
        QCOMPARE(describeChars(doc, formatOf(doc, "rote")), QStringLiteral("Arial 11 fg#ff0000"));
        QCOMPARE(describeChars(doc, formatOf(doc, "gelb")), QStringLiteral("Arial 11 bg#ffff00"));
        QCOMPARE(describeChars(doc, formatOf(doc, "Courier")), QStringLiteral("Courier New 10"));
        QCOMPARE(describeChars(doc, formatOf(doc, "groß")), QStringLiteral("Arial 18"));
        QCOMPARE(describeChars(doc, formatOf(doc, "Wörter")), QStringLiteral("Arial 11"));
        // The link run keeps its underline and colour as ordinary formatting next to its href.
        QCOMPARE(describeChars(doc, formatOf(doc, "die Preisliste")),
                 QStringLiteral("Arial 11 underline1 fg#0000ff link:https://www.example.org/preise?a=1&b=2"));
        // Text after the field result must no longer carry the anchor.
        QVERIFY(!formatOf(doc, "für mehr").isAnchor());

        // Bullets with a second level inside, then a numbered list.
        QCOMPARE(listShape(doc), QStringLiteral("- - - - - - -1/1/L0/ -1/1/L0/ -2/2/L1/ -1/1/L0/ -4/1/L2/1. "
                                                "-4/1/L2/2. -4/1/L2/3. - -"));
    }

    // Checks the fixture richedit.rtf the same way: three plain blocks, two bullets, a decimal
    // list numbered 1. and 2. as L1, and two plain blocks.
    void richEditStream() {
        QTextDocument doc;
        QString warning;
        QVERIFY(RtfReader::readRtf(fixture("richedit.rtf"), &doc, &warning));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        const QStringList expected = {
            QStringLiteral("Erste Zeile mit fett und kursiv."),
            QStringLiteral("Mitte"),
            QStringLiteral("Rechts"),
            QStringLiteral("Punkt eins"),
            QStringLiteral("Punkt zwei"),
            QStringLiteral("Nummer eins"),
            QStringLiteral("Nummer zwei"),
            QStringLiteral("https://example.org/"),
            QStringLiteral("Привет äöüß €"),
        };
        QCOMPARE(blockTexts(doc), expected);
        QCOMPARE(describeChars(doc, formatOf(doc, "fett")), QStringLiteral("Segoe UI 11 bold"));
        QCOMPARE(describeChars(doc, formatOf(doc, "kursiv")), QStringLiteral("Segoe UI 11 italic"));
        QCOMPARE(describeChars(doc, formatOf(doc, "Mitte")), QStringLiteral("Segoe UI 14 bold fg#c00000"));
        QCOMPARE(alignmentName(blockOf(doc, "Mitte").blockFormat().alignment()), QStringLiteral("centre"));
        QCOMPARE(alignmentName(blockOf(doc, "Rechts").blockFormat().alignment()), QStringLiteral("right"));
        QCOMPARE(describeChars(doc, formatOf(doc, "Rechts")), QStringLiteral("Segoe UI 11"));
        QCOMPARE(listShape(doc), QStringLiteral("- - - -1/1/L0/ -1/1/L0/ -4/1/L1/1. -4/1/L1/2. - -"));
        QCOMPARE(formatOf(doc, "https").anchorHref(), QStringLiteral("https://example.org/"));
        // The space after paragraphs (\sa200) survives.
        QCOMPARE(blockOf(doc, "Erste").blockFormat().bottomMargin(), 200 / 15.0);
    }

    // Each row is an RTF body wrapped by rtf() and the expected block texts joined by "|".
    void text_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // blocks joined by "|"
        const QString ls = QChar(QChar::LineSeparator);
        // A final \par closes the last paragraph without adding an empty one; a second \par (next
        // row) adds one empty trailing block.
        QTest::newRow("final mark adds no line") << QByteArray("a\\par ") << "a";
        QTest::newRow("empty line at the end") << QByteArray("a\\par\\par ") << "a|";
        QTest::newRow("leading empty line") << QByteArray("\\par a") << "|a";
        QTest::newRow("no final mark") << QByteArray("a\\par b") << "a|b";
        QTest::newRow("page and section breaks") << QByteArray("a\\page b\\sect c") << "a|b|c";
        // A backslash followed by a raw newline acts as a paragraph mark.
        QTest::newRow("backslash newline") << QByteArray("a\\\nb") << "a|b";
        QTest::newRow("line and tab") << QByteArray("a\\line b\\tab c\td") << "a" + ls + "b\tc\td";
        // Raw CR and LF bytes in RTF are not text and vanish.
        QTest::newRow("newlines are not text") << QByteArray("a\r\nb\nc") << "abc";
        QTest::newRow("escaped braces") << QByteArray("\\{\\}\\\\") << "{}\\";
        QTest::newRow("special spaces and hyphens") << QByteArray("\\~\\-\\_\\emspace\\enspace\\bullet")
                                                    << QString(QChar(0xA0)) + QChar(0xAD) + QChar(0x2011) +
                                                           QChar(0x2003) + QChar(0x2002) + QChar(0x2022);
        QTest::newRow("quotes and dashes")
            << QByteArray("\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\emdash")
            << QString(QChar(0x2018)) + QChar(0x2019) + QChar(0x201C) + QChar(0x201D) + QChar(0x2013) +
                   QChar(0x2014);
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("\\'e4\\'f6\\'fc\\'df\\'c4\\'80\\'84\\'93") << "äöüßÄ€„“";
        // Raw bytes of 0x80 and above are decoded with the document code page, like \' escapes.
        QTest::newRow("raw high bytes") << QByteArray("K\xe4se") << "Käse";
        QTest::newRow("Unicode with fallback") << QByteArray("\\u8364\\'80x") << "€x";
        QTest::newRow("two fallback bytes") << QByteArray("\\uc2\\u8364\\'80\\'80x") << "€x";
        QTest::newRow("no fallback") << QByteArray("\\uc0\\u228 x") << "äx";
        // A control word counts as one fallback character, so \emdash is skipped rather than
        // shown.
        QTest::newRow("fallback is a control word") << QByteArray("\\u8364\\emdash x") << "€x";
        QTest::newRow("fallback ends with the group") << QByteArray("{\\uc3\\u228 a}b") << "äb";
        // Negative values wrap by 65536: -3913 + 65536 = 61623, which is U+F0B7.
        QTest::newRow("negative Unicode") << QByteArray("\\u-3913?") << QString(QChar(0xF0B7));
        // -10179 and -8704 wrap to 0xD83D and 0xDE00, a surrogate pair that joins into one emoji.
        QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << QStringLiteral("😀");
        QTest::newRow("Cyrillic code page") << QByteArray("\\ansicpg1251\\'cf\\'f0\\'e8") << "При";
        // Font f1 declares its own charset, so its bytes decode differently from those under f0,
        // which follows \ansicpg1252.
        QTest::newRow("font charset wins")
            << QByteArray("{\\fonttbl{\\f1\\fcharset238 Arial;}}\\f1\\'b9\\'e6\\f0\\'e4") << "ąćä";
        QTest::newRow("Mac code page") << QByteArray("\\mac\\'8a") << "ä";
        // A \* group with an unknown destination is dropped whole; without the star (next row)
        // only the unknown word is ignored and its text is kept.
        QTest::newRow("star group skipped") << QByteArray("{\\*\\unbekannt x}y") << "y";
        QTest::newRow("unknown word ignored") << QByteArray("{\\unbekannt x}y") << "xy";
        QTest::newRow("info and style sheet skipped")
            << QByteArray("{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}x") << "x";
        QTest::newRow("picture skipped") << QByteArray("{\\pict\\pngblip 89504e47}x") << "x";
        QTest::newRow("hidden text") << QByteArray("{\\v versteckt}sichtbar") << "sichtbar";
        // After the space that ends \bin3, three raw bytes "{}}" are consumed, so their braces
        // never touch the nesting.
        QTest::newRow("binary data skipped") << QByteArray("a\\bin3 {}}b") << "ab";
        // Inside a skipped group, \bin2 still consumes "}}", so the group closes only at the third
        // brace and "ok" is read.
        QTest::newRow("binary inside a skipped group") << QByteArray("{\\*\\x\\bin2 }}}ok") << "ok";
        // Fields that are not HYPERLINK show only their \fldrslt text.
        QTest::newRow("other fields show their result")
            << QByteArray("{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}") << "3";
        // Each \cell ends with a tab and \row ends the paragraph, giving "A\tB\t" and then x.
        QTest::newRow("table cells") << QByteArray("\\trowd\\cellx100\\cellx200 A\\cell B\\cell\\row x")
                                     << "A\tB\t|x";
        // \pntext marker text and the \pn group describe the list but never reach the page text.
        QTest::newRow("list marker text is not page text")
            << QByteArray("{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}a\\par") << "a";
        // Text after the outer group closes is still read.
        QTest::newRow("text after the end") << QByteArray("a\\par}b") << "a|b";
    }
    // The return value is not checked here; only the resulting text is compared.
    void text() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QTextDocument doc;
        RtfReader::readRtf(rtf(body), &doc);
        QCOMPARE(blockTexts(doc).join(QLatin1Char('|')), text);
    }

    void lists_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shape");
        // In the expectations, \ls1 leads through the override table to list 7, whose level 0
        // gives markers "1)" and level 1 "a."; \ls2 leads to list 8, whose only level has no
        // number.
        const QByteArray table =
            "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00);}}"
            "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid7}"
            "{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid8}}"
            "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}";
        // \ilvl1 puts c in a second list at indent 2, and d back at level 0 continues with "3)".
        QTest::newRow("list table with suffix and levels")
            << table + "\\pard\\ls1 a\\par b\\par\\ilvl1 c\\par\\ilvl0 d\\par"
            << "-4/1/L0/1) -4/1/L0/2) -5/2/L1/a. -4/1/L0/3)";
        // A list-table list keeps counting after a plain paragraph interrupts it, so b is "2)".
        QTest::newRow("list table lists count on after other text")
            << table + "\\pard\\ls1 a\\par\\pard x\\par\\pard\\ls1 b\\par"
            << "-4/1/L0/1) - -4/1/L0/2)";
        QTest::newRow("level without number is no list") << table + "\\pard\\ls2 a\\par"
                                                         << "-";
        // With no list table, the \listtext marker "1." decides that \ls9 is a decimal list.
        QTest::newRow("unknown list, numbered marker")
            << QByteArray("{\\listtext 1.\\tab}\\pard\\ls9 a\\par{\\listtext 2.\\tab}b\\par")
            << "-4/1/L0/1. -4/1/L0/2.";
        // An unknown list without any marker falls back to a disc bullet.
        QTest::newRow("unknown list without marker") << QByteArray("\\pard\\ls9 a\\par") << "-1/1/L0/";
        // A \'b7 marker reads as a disc and "a)" as lower alpha with suffix, each in its own list.
        QTest::newRow("marker only") << QByteArray("{\\pntext \\'b7\\tab}a\\par{\\pntext a)\\tab}b\\par")
                                     << "-1/1/L0/ -5/1/L1/a)";
        // \pard ends the list, so b stands outside it.
        QTest::newRow("pard ends the list")
            << QByteArray("{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}a\\par\\pard b\\par") << "-1/1/L0/ -";
        // Bullet levels come from \li: 720 gives indent 1, 1440 gives indent 2 in a new list L1,
        // and 720 again returns to L0.
        QTest::newRow("bullet levels from the indent")
            << QByteArray("{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li720 a\\par\\li1440 b\\par\\li720 c\\par")
            << "-1/1/L0/ -1/2/L1/ -1/1/L0/";
        // A marker of "o" gives ListCircle (-2) and \'a7 gives ListSquare (-3).
        QTest::newRow("bullet shapes")
            << QByteArray(
                   "{\\*\\pn\\pnlvlblt{\\pntxtb o}}a\\par\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'a7}}b\\par")
            << "-2/1/L0/ -3/1/L1/";
        // \pnucrm gives upper roman "I.", and \pnlcltr with text before "(" and after ")" gives
        // "(a)".
        QTest::newRow("numbering styles")
            << QByteArray("{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta .}}a\\par\\pard"
                          "{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}b\\par")
            << "-8/1/L0/I. -5/1/L1/(a)";
        // A \pnstart equal to the next expected number continues the earlier list: after two
        // items, \pnstart3 yields "3." in L0.
        QTest::newRow("interrupted numbering continues at its start number")
            << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par b\\par\\pard x\\par"
                          "{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}c\\par")
            << "-4/1/L0/1. -4/1/L0/2. - -4/1/L0/3.";
        // \pnstart1 after an item has been counted starts a new list L1 from 1.
        QTest::newRow("numbering started again")
            << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par\\pard x\\par"
                          "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}b\\par")
            << "-4/1/L0/1. - -4/1/L1/1.";
        // A continuation paragraph (\pnlvlcont) is not a list item.
        QTest::newRow("continuation paragraph") << QByteArray("{\\*\\pn\\pnlvlcont}a\\par") << "-";
    }
    void lists() {
        QFETCH(QByteArray, body);
        QFETCH(QString, shape);
        QTextDocument doc;
        QVERIFY(RtfReader::readRtf(rtf(body), &doc));
        QCOMPARE(listShape(doc), shape);
    }

    // A group's formats end with its closing brace, wherever in a paragraph it closes; the
    // paragraph mark takes the formats of the group it stands in.
    void groupFormats_data() {
        // A closing brace restores the formats that were in force before its group opened.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("runs");  // describe() of the page
        QTest::addColumn<QStringList>("marks"); // the character format of each paragraph mark
        // Font 1 is Courier New; colour 1 is #c00000 and colour 2 is #0000ff (index 0 is the empty
        // entry before the first semicolon).
        const QByteArray tables = "{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                                  "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue255;}";
        // Every block here is plain: left aligned, no margins, no spacing.
        const QString block = QStringLiteral("block left margins 0 0 0 space 0 0");
        QTest::newRow("font and colour closed mid-paragraph")
            << tables + "a{\\f1\\cf1\\b b}c\\par"
            << QStringList{block, "  [a] Arial 12", "  [b] Courier New 12 bold fg#c00000", "  [c] Arial 12"}
            << QStringList{"Arial 12"};
        QTest::newRow("nested groups close one by one")
            << tables + "a{\\f1 b{\\cf2\\i c}d}e"
            << QStringList{block,
                           "  [a] Arial 12",
                           "  [b] Courier New 12",
                           "  [c] Courier New 12 italic fg#0000ff",
                           "  [d] Courier New 12",
                           "  [e] Arial 12"}
            << QStringList{"Arial 12"};
        // The \par inside the group gives the first paragraph mark Courier New red, while the
        // second mark is back to Arial.
        QTest::newRow("paragraph mark inside the group")
            << tables + "a{\\f1\\cf1 b\\par}c\\par"
            << QStringList{block, "  [a] Arial 12", "  [b] Courier New 12 fg#c00000", block, "  [c] Arial 12"}
            << QStringList{"Courier New 12 fg#c00000", "Arial 12"};
        // \plain inside the group drops bold for b; closing the group brings bold back for c.
        QTest::newRow("plain inside a group, then closed")
            << tables + "\\b a{\\plain\\cf1 b}c"
            << QStringList{block, "  [a] Arial 12 bold", "  [b] Arial 12 fg#c00000", "  [c] Arial 12 bold"}
            << QStringList{"Arial 12 bold"};
    }
    void groupFormats() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, runs);
        QFETCH(QStringList, marks);
        QTextDocument doc;
        // The header has no tables here because each body brings its own font and colour tables.
        QVERIFY(RtfReader::readRtf("{\\rtf1\\ansi\\deff0" + body + "}", &doc));
        QCOMPARE(describe(doc), runs);
        QStringList markFormats;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            markFormats << describeChars(doc, b.charFormat());
        QCOMPARE(markFormats, marks);
    }

    void hyperlinks_data() {
        QTest::addColumn<QByteArray>("instruction");
        QTest::addColumn<QString>("href");
        QTest::newRow("quoted") << QByteArray("HYPERLINK \"https://example.org/a?b=1\"")
                                << "https://example.org/a?b=1";
        // A bare target, with blanks around the instruction, is taken up to the next blank.
        QTest::newRow("bare") << QByteArray(" HYPERLINK https://example.org/ ") << "https://example.org/";
        // The C++ "\\\\o" is RTF "\\o", an escaped backslash, so the field text holds the switch
        // \o with a tooltip, which is ignored; the keyword is matched in any case.
        QTest::newRow("lower case with tooltip")
            << QByteArray("hyperlink \"https://example.org/\" \\\\o \"Tipp\"") << "https://example.org/";
        // A \l location alone becomes a fragment href "#Anker".
        QTest::newRow("location only") << QByteArray("HYPERLINK \\\\l \"Anker\"") << "#Anker";
        // Eight C++ backslashes are four in RTF, two in the field text, and one in the href after
        // the doubled backslashes are undone.
        QTest::newRow("file path with doubled backslashes")
            << QByteArray("HYPERLINK \"C:\\\\\\\\Ordner\\\\\\\\a.txt\"") << "C:\\Ordner\\a.txt";
        // An empty expected href means the result text must not be an anchor at all.
        QTest::newRow("not a link") << QByteArray("PAGE \\\\* MERGEFORMAT") << "";
    }
    void hyperlinks() {
        QFETCH(QByteArray, instruction);
        QFETCH(QString, href);
        QTextDocument doc;
        QVERIFY(RtfReader::readRtf(
            rtf("vor {\\field{\\*\\fldinst{" + instruction + "}}{\\fldrslt Ziel}} nach"), &doc));
        // The instruction text never appears on the page; only the result does.
        QCOMPARE(doc.toPlainText(), QStringLiteral("vor Ziel nach"));
        const QTextCharFormat f = formatOf(doc, "Ziel");
        QCOMPARE(f.isAnchor(), !href.isEmpty());
        QCOMPARE(f.anchorHref(), href);
        QVERIFY(!formatOf(doc, "nach").isAnchor());
    }

    void writtenCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("umlauts") << QStringLiteral("äöüß ÄÖÜ")
                                 << QByteArray("\\'e4\\'f6\\'fc\\'df \\'c4\\'d6\\'dc");
        QTest::newRow("euro sign") << QStringLiteral("12 €") << QByteArray("12 \\'80");
        QTest::newRow("outside Windows-1252") << QStringLiteral("Ω") << QByteArray("\\u937?");
        QTest::newRow("surrogate pair") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
        QTest::newRow("braces and backslash") << QStringLiteral("{a}\\") << QByteArray("\\{a\\}\\\\");
        QTest::newRow("tab and line break")
            << QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + "c" << QByteArray("a\\tab b\\line c");
        // The no-break space is written as \~ rather than as a code page byte.
        QTest::newRow("no-break space") << QStringLiteral("a") + QChar(0xA0) + "b" << QByteArray("a\\~b");
    }
    void writtenCharacters() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        QTextDocument doc;
        QTextCursor(&doc).insertText(text);
        const QByteArray bytes = RtfWriter::writeRtf(doc);
        QVERIFY(isAscii(bytes));
        // On failure the written bytes are printed, so the mismatch can be seen.
        QVERIFY2(bytes.contains(written), bytes.constData());
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(bytes, &back));
        // Reading the written bytes has to give back exactly the inserted text in one block.
        QCOMPARE(blockTexts(back), QStringList{text});
    }

    // Input without an RTF header is read as plain text, one block per line.
    void plainText_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("Einkauf\nKäse") << "Einkauf|Käse";
        // A UTF-8 byte order mark is dropped rather than kept as text.
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBFMilch") << "Milch";
        // A lone \xe4 is not valid UTF-8, so the bytes are decoded as Windows-1252 instead; CR LF
        // and a lone CR each end a line, and \x80 becomes the euro sign.
        QTest::newRow("Windows-1252 with CR LF") << QByteArray("K\xe4se\r\n\x80\rx") << "Käse|€|x";
        // Braces and control words without the \rtf header stay literal text.
        QTest::newRow("braces but no header") << QByteArray("{\\b nicht fett}") << "{\\b nicht fett}";
        // Blanks and line ends before the header still count as RTF.
        QTest::newRow("header after blanks") << QByteArray(" \r\n{\\rtf1 ja}") << "ja";
    }
    void plainText() {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QTextDocument doc;
        QString warning;
        QVERIFY(RtfReader::readRtf(data, &doc, &warning));
        QVERIFY(warning.isEmpty());
        QCOMPARE(blockTexts(doc).join(QLatin1Char('|')), text);
    }

    // Reading replaces the document's content and leaves nothing to undo.
    void replacesContentWithoutUndo() {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("alt"));
        // The precondition: the insert above has to be undoable before the read.
        QVERIFY(doc.isUndoAvailable());
        QVERIFY(RtfReader::readRtf(rtf("neu"), &doc));
        QCOMPARE(doc.toPlainText(), QStringLiteral("neu"));
        QVERIFY(!doc.isUndoAvailable());
        // The undo stack is cleared, but undo stays enabled for later edits.
        QVERIFY(doc.isUndoRedoEnabled());
    }

    void damagedInput_data() {
        QTest::addColumn<QByteArray>("data");
        // With ok -1 the outcome is not checked; present and absent are substrings expected in or
        // kept out of the plain text.
        QTest::addColumn<int>("ok"); // 1 read whole, 0 damaged, -1 either
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");

        const QByteArray full = fixture("wordprocessor.rtf");
        // Cutting the fixture at any of these fractions has to fail with a warning; the empty
        // present string always matches.
        for (const int percent : {5, 25, 50, 75, 90, 99}) {
            const QByteArray name = "cut off at " + QByteArray::number(percent) + "%";
            QTest::newRow(name.constData()) << full.left(full.size() * percent / 100) << 0 << ""
                                            << "";
        }
        QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 abc\\pa") << 0 << "abc"
                                               << "";
        QTest::newRow("cut in a hex byte") << QByteArray("{\\rtf1 abc\\'e") << 0 << "abc"
                                           << "";
        QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 abc\\") << 0 << "abc"
                                             << "";
        QTest::newRow("cut in the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << 0 << ""
                                               << "";
        QTest::newRow("header only") << QByteArray("{\\rtf1") << 0 << ""
                                     << "";
        // The length 12 keeps the terminating NUL after the 11 characters, so a line end and NUL
        // after the closing brace do not count as damage.
        QTest::newRow("line end and NUL after the end") << QByteArray("{\\rtf1 a}\r\n", 12) << 1 << "a"
                                                        << "";
        // Empty input reads without error.
        QTest::newRow("empty") << QByteArray() << 1 << ""
                               << "";
        // Extra closing braces mark the input damaged, but text after them is still read.
        QTest::newRow("too many closing braces") << QByteArray("{\\rtf1 a}}} b}") << 0 << "b"
                                                 << "";
        QTest::newRow("closing braces missing") << QByteArray("{\\rtf1{{{ a\\par b") << 0 << "b"
                                                << "";
        // Malformed hex escapes are not damage: the letters after \' stay as text, giving "azzb".
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb\\'}") << 1 << "azzb"
                                 << "";
        // Numbers far beyond the integer range must not make the read fail, and the text before
        // them stays.
        QTest::newRow("huge numbers")
            << QByteArray(
                   "{\\rtf1 \\fs99999999999999999999 a\\u99999999999 b\\uc99999999999\\li-9999999999 c\\par}")
            << 1 << "a"
            << "";
        // An over-large \bin count consumes the rest of the input, so xyz is lost and the read
        // fails.
        QTest::newRow("huge binary count") << QByteArray("{\\rtf1 a\\bin999999999999 xyz}") << 0 << "a"
                                           << "xyz";
        // A negative \bin count skips nothing.
        QTest::newRow("negative binary count") << QByteArray("{\\rtf1 a\\bin-5 b}") << 1 << "ab"
                                               << "";
        // A 200000-letter control word is ignored as unknown, and the text on both sides is kept.
        QTest::newRow("endless control word") << "{\\rtf1 a\\" + QByteArray(200000, 'x') + " b}" << 1 << "ab"
                                              << "";

        // 10000 nested groups exceed the depth limit: the read fails, the deep text is dropped,
        // and "ende" after the groups close still appears.
        const QByteArray deep =
            "{\\rtf1 start " + QByteArray(10000, '{') + "tief" + QByteArray(10000, '}') + " ende}";
        QTest::newRow("10000 nested groups") << deep << 0 << "ende"
                                             << "tief";
        QTest::newRow("10000 open groups") << "{\\rtf1 start" + QByteArray(10000, '{') + "x" << 0 << "start"
                                           << "x";
        // kMaxDepth - 1 inner groups plus the outer \rtf1 group reach exactly kMaxDepth levels,
        // which is still allowed; one more level (next row) is rejected.
        const QByteArray limit = "{\\rtf1 start " + QByteArray(RtfReader::kMaxDepth - 1, '{') + "tief" +
                                 QByteArray(RtfReader::kMaxDepth - 1, '}') + " ende}";
        QTest::newRow("nested to the limit") << limit << 1 << "tief"
                                             << "";
        QTest::newRow("nested one beyond") << "{\\rtf1 " + QByteArray(RtfReader::kMaxDepth, '{') + "tief" +
                                                  QByteArray(RtfReader::kMaxDepth, '}') + "}"
                                           << 0 << ""
                                           << "tief";

        // A fixed seed makes the noise the same on each run, so a failure can be reproduced.
        QRandomGenerator random(20240301);
        QByteArray noise(1 << 20, Qt::Uninitialized);
        // fillRange writes size / 4 32-bit words, which covers the whole buffer since 1 << 20 is
        // divisible by 4.
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        // Without a header the noise is read as plain text, so the read has to succeed.
        QTest::newRow("random bytes") << noise << 1 << ""
                                      << "";
        QTest::newRow("random bytes after a header") << "{\\rtf1 " + noise << -1 << ""
                                                     << "";
        // Noise made of the characters that matter to the reader.
        QByteArray syntax(1 << 20, Qt::Uninitialized);
        const char alphabet[] = "{}\\\\\\'*uc0123456789-binpard;tx ";
        for (char& c : syntax)
            c = alphabet[random.bounded(int(sizeof alphabet) - 1)];
        QTest::newRow("random syntax") << "{\\rtf1 " + syntax << -1 << ""
                                       << "";

        // 30000 paragraphs with two formatted groups each check that the read stays within the
        // time limit.
        QByteArray many = "{\\rtf1{\\fonttbl{\\f0 Arial;}}";
        for (int i = 0; i < 30000; ++i)
            many += "{\\b x}{\\i y}\\par ";
        QTest::newRow("many paragraphs") << many + "ende}" << 1 << "ende"
                                         << "";
        // 20000 items in one numbered list check that numbering does not slow the read beyond the
        // limit.
        QByteArray items = "{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}";
        for (int i = 0; i < 20000; ++i)
            items += "Punkt\\par ";
        QTest::newRow("long numbered list") << items + "}" << 1 << "Punkt"
                                            << "";
    }
    // For each row, reads the data, writes the result again, and checks time, outcome, warning and
    // text.
    void damagedInput() {
        QFETCH(QByteArray, data);
        QFETCH(int, ok);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        QTextDocument doc;
        QString warning;
        QElapsedTimer timer;
        timer.start();
        const bool read = RtfReader::readRtf(data, &doc, &warning);
        // Whatever was read can be written again.
        QVERIFY(isAscii(RtfWriter::writeRtf(doc)));
        // Each row, including the 1 MiB noise, must finish in under 5000 ms; the elapsed time is
        // printed on failure.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        // Rows marked -1 may either succeed or fail.
        if (ok >= 0)
            QCOMPARE(read, ok == 1);
        // A warning is given exactly when the read reports failure.
        QCOMPARE(warning.isEmpty(), read);
        const QString text = doc.toPlainText();
        QVERIFY(text.contains(present));
        // An empty absent string means nothing is required to be missing.
        if (!absent.isEmpty())
            QVERIFY(!text.contains(absent));
    }
};

// QTEST_MAIN supplies main, which runs every private slot; each _data slot feeds rows to the test
// of the same name.
QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
