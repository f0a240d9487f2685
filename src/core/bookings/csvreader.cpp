#include "csvreader.h"

#include "csvdetail.h"
#include "csvstatement.h"
#include "statementtext.h"

namespace StatementImport {

bool CsvReader::next(QStringList* cells, int* line) {
    cells->clear();
    if (atEnd() || m_failed)
        return false;
    *line = m_line;
    QString field;
    bool quoted = false;
    bool started = false; // a character other than a blank was seen in the field
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('"') && !started) {
            // Blanks before the opening quote do not belong to the field.
            field.clear();
            quoted = started = true;
            if (!readQuoted(&field))
                return false;
            continue;
        }
        if (c == m_sep) {
            cells->append(quoted ? field : field.trimmed());
            field.clear();
            quoted = started = false;
            ++m_pos;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            skipLineEnd();
            break;
        }
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            started = true;
        field.append(c);
        ++m_pos;
    }
    cells->append(quoted ? field : field.trimmed());
    return true;
}

void CsvReader::skipLineEnd() {
    if (m_text.at(m_pos) == QLatin1Char('\r') && m_pos + 1 < m_text.size() &&
        m_text.at(m_pos + 1) == QLatin1Char('\n'))
        ++m_pos;
    ++m_pos;
    ++m_line;
}

bool CsvReader::readQuoted(QString* field) {
    const int quoteLine = m_line;
    const qsizetype n = m_text.size();
    ++m_pos;
    while (m_pos < n) {
        const QChar q = m_text.at(m_pos);
        if (q == QLatin1Char('"')) {
            if (m_pos + 1 < n && m_text.at(m_pos + 1) == QLatin1Char('"')) {
                field->append(QLatin1Char('"'));
                m_pos += 2;
                continue;
            }
            ++m_pos;
            return true;
        }
        if (q == QLatin1Char('\r') || q == QLatin1Char('\n')) {
            skipLineEnd();
            field->append(QLatin1Char('\n'));
            continue;
        }
        field->append(q);
        ++m_pos;
    }
    m_failed = true;
    m_errorLine = quoteLine;
    return false;
}

CsvTable readCsvTable(const QString& text, QChar separator, int maxRows) {
    CsvTable t;
    t.separator = separator.isNull() ? CsvDetail::guessSeparator(text) : separator;
    CsvReader reader(text, t.separator);
    QStringList cells;
    int line = 0;
    while ((maxRows < 0 || t.rows.size() < maxRows) && reader.next(&cells, &line)) {
        t.rows.append(cells);
        t.lines.append(line);
    }
    if (reader.failed()) {
        t.error = QStringLiteral("Zeile %1: Ein Feld in Anführungszeichen wird nicht geschlossen.")
                      .arg(reader.errorLine());
        return t;
    }
    t.ok = true;
    return t;
}

CsvTable readCsvTable(const QByteArray& bytes, QChar separator, int maxRows) {
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.ok) {
        CsvTable t;
        t.error = QStringLiteral("Zeile %1: %2").arg(decoded.badLine).arg(unknownEncodingText());
        return t;
    }
    return readCsvTable(decoded.text, separator, maxRows);
}

} // namespace StatementImport
