#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads rich text (RTF) into a QTextDocument: fonts, colours, bold, italic, underline, strike,
// sizes, alignment, indents, bullet and numbered lists, tabs, line breaks, hyperlink fields and
// text in any Windows code page or Unicode. Whatever else a writer puts in (style sheets,
// pictures, document info, unknown groups) is passed over.
class RtfReader {
public:
    // Groups nested deeper than this are skipped.
    static constexpr int kMaxDepth = 1000;

    // Replaces the content of doc with rtf. Bytes that do not start with "{\rtf" are loaded as
    // plain text (UTF-8, else Windows-1252). Damaged input (cut off, unbalanced braces, nested
    // too deep) loads as far as it is readable and gives false with a German warning; reading
    // never takes more than linear time. The undo history of doc is left empty.
    static bool readRtf(const QByteArray& rtf, QTextDocument* doc, QString* warning = nullptr);

    // True when data starts (after blanks) with "{\rtf".
    static bool isRtf(const QByteArray& data);

    // The paragraphs rtf makes, counted without reading it (paragraph marks; lines for text
    // that is not RTF). Counting stops beyond atMost.
    static qsizetype paragraphCount(const QByteArray& rtf, qsizetype atMost);
};
