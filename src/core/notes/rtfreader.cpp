/*
 * Recognises RTF, counts its paragraphs with a cheap scan, and loads bytes into a QTextDocument,
 * either as plain text or through Rtf::Parser.
 */
#include "notes/rtfreader.h"

#include "notes/rtfcodepage.h"
#include "notes/rtfparser.h"

#include <QStringDecoder>
#include <QTextDocument>
#include <algorithm>

bool RtfReader::isRtf(const QByteArray& data) {
    qsizetype i = 0;
    // Only spaces, tabs and line breaks may come before the signature.
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

qsizetype RtfReader::paragraphCount(const QByteArray& rtf, qsizetype atMost) {
    if (!isRtf(rtf))
        return std::min(atMost + 1, rtf.count('\n') + 1);
    qsizetype count = 1;
    const qsizetype n = rtf.size();
    // The scan stops as soon as count exceeds atMost.
    for (qsizetype i = 0; i < n && count <= atMost; ++i) {
        if (rtf.at(i) != '\\' || i + 1 >= n)
            continue;
        const char next = rtf.at(i + 1);
        // A backslash followed by a line break is a paragraph mark.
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
        // Only these four words are counted, wherever they stand, since groups are not tracked.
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
    // Undo is switched off while loading, so loading leaves no history, and restored afterwards.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    bool ok = true;
    if (!isRtf(rtf)) {
        QByteArray bytes = rtf;
        // A UTF-8 byte order mark is removed before decoding.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        // Bytes that are not valid UTF-8 are read as Windows-1252 instead.
        if (utf8.hasError())
            text = RtfCodePage::decode(bytes, 1252);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        doc->setPlainText(text);
    } else {
        const qsizetype start = rtf.indexOf('{');
        // Blanks before the first brace, which isRtf allows, are cut off.
        const QByteArray body = start > 0 ? rtf.mid(start) : rtf;
        Rtf::Parser parser(body, doc);
        ok = parser.run(warning);
        // Setting the mark format of the first paragraph after its text leaves that
        // paragraph without layout (a page of one paragraph then shows blank in an editor):
        // the whole text is laid out anew.
        doc->markContentsDirty(0, doc->characterCount());
    }
    doc->setUndoRedoEnabled(undo);
    return ok;
}
