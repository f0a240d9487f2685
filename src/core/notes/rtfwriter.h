#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF 1 in Windows-1252 (pure ASCII bytes): a font and a colour table
// built from the document, the character and paragraph formats RtfReader knows, bullet and
// numbered lists in the form word processors and rich-edit controls show, and hyperlinks as
// HYPERLINK fields. Characters outside Windows-1252 are written as \uN with "?" as fallback.
class RtfWriter {
public:
    static QByteArray writeRtf(const QTextDocument& doc);
};
