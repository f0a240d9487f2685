/*
 * Reads back what the program exported so tests can check it. parseCsv splits semicolon-separated
 * text with doubled quotes and CRLF records. readSheet opens an xlsx archive through zipEntry and
 * resolves the cells of the first worksheet. Each cell's style index leads to the number format
 * and bold flag taken from the styles, and string cells are looked up in the shared strings. Cells
 * come back keyed by their reference such as "B3".
 */
#include "spreadsheetreader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

// Quotes may open and close anywhere in a field, and a doubled quote inside quotes stands for one
// quote. Only CRLF ends a record, so a lone LF or CR stays in the field. "a;\"b;c\"\r\n1;2" gives
// [a, b;c] and [1, 2].
QVector<QStringList> parseCsv(const QString& text) {
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            record << field;
            records << record;
            record.clear();
            field.clear();
            any = false;
            ++i;
        } else {
            field += c;
        }
    }
    // any keeps a last record that has no closing CRLF. Text ending in CRLF adds no empty record,
    // and empty text gives no records.
    if (any) {
        record << field;
        records << record;
    }
    return records;
}

// Returns an empty array if the archive or entry cannot be opened or fewer bytes than stated can
// be read.
QByteArray zipEntry(const QString& archive, const QString& entry) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    const QByteArray name = entry.toUtf8();
    if (zip_stat(z, name.constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name.constData(), 0)) {
            bytes.resize(qsizetype(st.size));
            if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
            zip_fclose(f);
        }
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(z);
    return bytes;
}

namespace {

struct Style {
    QString format;
    bool bold = false;
};

// Style indexes are the positions of the xf elements in cellXfs. Formats are looked up as each xf
// is read, so only numFmt elements earlier in the XML count. An unknown id gives an empty format.
QVector<Style> readStyles(const QByteArray& xml) {
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {14, QStringLiteral("mm-dd-yy")}};
    QVector<bool> fontBold;
    QVector<Style> styles;
    QXmlStreamReader r(xml);
    bool inFonts = false, inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.name();
        if (r.isStartElement()) {
            if (name == QLatin1String("numFmt"))
                formats.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                               r.attributes().value(QLatin1String("formatCode")).toString());
            else if (name == QLatin1String("fonts"))
                inFonts = true;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inFonts && name == QLatin1String("font"))
                fontBold << false;
            else if (inFonts && name == QLatin1String("b") && !fontBold.isEmpty())
                fontBold.last() = true;
            else if (inCellXfs && name == QLatin1String("xf")) {
                // fontBold.value returns false for a fontId beyond the fonts read.
                Style s;
                s.format = formats.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
                s.bold = fontBold.value(r.attributes().value(QLatin1String("fontId")).toInt());
                styles << s;
            }
        } else if (r.isEndElement()) {
            if (name == QLatin1String("fonts"))
                inFonts = false;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
        }
    }
    return styles;
}

// Each si starts a new string, and every t inside it is appended. Rich text runs are therefore
// joined, and list positions match the shared string indexes.
QStringList readSharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            strings << QString();
        else if (r.isStartElement() && r.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += r.readElementText();
    }
    return strings;
}

} // namespace

// Cell state is carried from the start of a c element to its end. A cell without v or inline text
// is still recorded with an empty value and its format.
QMap<QString, SheetCell> readSheet(const QString& xlsxPath) {
    const QVector<Style> styles = readStyles(zipEntry(xlsxPath, QStringLiteral("xl/styles.xml")));
    const QStringList shared = readSharedStrings(zipEntry(xlsxPath, QStringLiteral("xl/sharedStrings.xml")));
    QMap<QString, SheetCell> cells;
    QXmlStreamReader r(zipEntry(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    SheetCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("c")) {
                ref = r.attributes().value(QLatin1String("r")).toString();
                type = r.attributes().value(QLatin1String("t")).toString();
                // A missing or out-of-range s attribute gives style 0, or an empty Style, which is
                // shown as "General".
                const Style style = styles.value(r.attributes().value(QLatin1String("s")).toInt());
                cell = SheetCell();
                cell.format = style.format.isEmpty() ? QStringLiteral("General") : style.format;
                cell.bold = style.bold;
            } else if (r.name() == QLatin1String("v")) {
                const QString v = r.readElementText();
                // Type s is an index into the shared strings. A missing or n type marks a number,
                // and other types keep their raw text without the number flag.
                if (type == QLatin1String("s")) {
                    cell.value = shared.value(v.toInt());
                } else if (type.isEmpty() || type == QLatin1String("n")) {
                    cell.value = v;
                    cell.number = true;
                } else {
                    cell.value = v;
                }
            } else if (r.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                cell.value += r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            cells.insert(ref, cell);
        }
    }
    return cells;
}
