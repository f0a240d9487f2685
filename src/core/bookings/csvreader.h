#pragma once

#include <QString>
#include <QStringList>

namespace StatementImport {

// Splits text into rows one at a time. A quote opens a quoted field only at the start of
// a field, so a stray quote in a line about the account does not swallow the table.
class CsvReader {
public:
    CsvReader(const QString& text, QChar separator) : m_text(text), m_sep(separator) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool failed() const { return m_failed; }
    int errorLine() const { return m_errorLine; }

    // The next row and the line it begins on; false at the end or on an open quote.
    bool next(QStringList* cells, int* line);

private:
    void skipLineEnd();
    // From the opening quote to past the closing one; text after it up to the separator
    // is taken as it stands.
    bool readQuoted(QString* field);

    const QString& m_text;
    QChar m_sep;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_failed = false;
    int m_errorLine = 0;
};

} // namespace StatementImport
