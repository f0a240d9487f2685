#pragma once

// What the parts of the CSV statement reader share and nobody else uses.

#include "csvstatement.h"

#include <QChar>
#include <QString>

namespace StatementImport::CsvDetail {

// The separators tried, in this order.
inline constexpr QChar kSeparators[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};

// A caption in a comparable form: lower case, umlauts spelled out, letters and digits only
// ("Betrag (€)" -> "betrag", "Zahlungsempfänger*in" -> "zahlungsempfaengerin").
QString captionKey(const QString& caption);

struct HeaderFind {
    CsvColumnMapping mapping;
    bool found = false;
    int widest = 0; // cells of the widest row seen
};

// Looks for the header row among the first rows with one separator.
HeaderFind findHeader(const QString& text, QChar separator);
// The separator of the header row, else of the widest of the first rows.
QChar guessSeparator(const QString& text);

} // namespace StatementImport::CsvDetail
