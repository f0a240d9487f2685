#include "csvstatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A column mapping as it is stored with a book's import profile: JSON.

namespace StatementImport {

bool CsvColumnMapping::isComplete() const {
    return bookingDate >= 0 && (amount >= 0 || (debit >= 0 && credit >= 0));
}

int CsvColumnMapping::lastColumn() const {
    int last = -1;
    for (int c : {bookingDate, valueDate, amount, debitCreditFlag, debit, credit, currency, counterparty,
                  payer, payee, counterpartyIban, counterpartyBic, bookingText, endToEndId, mandateReference,
                  creditorId, status, account})
        last = std::max(last, c);
    for (int c : purpose)
        last = std::max(last, c);
    return last;
}

namespace {
// The column fields by their stored names.
struct ColumnField {
    const char* name;
    int CsvColumnMapping::*member;
};
const ColumnField kColumnFields[] = {
    {"bookingDate", &CsvColumnMapping::bookingDate},
    {"valueDate", &CsvColumnMapping::valueDate},
    {"amount", &CsvColumnMapping::amount},
    {"debitCreditFlag", &CsvColumnMapping::debitCreditFlag},
    {"debit", &CsvColumnMapping::debit},
    {"credit", &CsvColumnMapping::credit},
    {"currency", &CsvColumnMapping::currency},
    {"counterparty", &CsvColumnMapping::counterparty},
    {"payer", &CsvColumnMapping::payer},
    {"payee", &CsvColumnMapping::payee},
    {"counterpartyIban", &CsvColumnMapping::counterpartyIban},
    {"counterpartyBic", &CsvColumnMapping::counterpartyBic},
    {"bookingText", &CsvColumnMapping::bookingText},
    {"endToEndId", &CsvColumnMapping::endToEndId},
    {"mandateReference", &CsvColumnMapping::mandateReference},
    {"creditorId", &CsvColumnMapping::creditorId},
    {"status", &CsvColumnMapping::status},
    {"account", &CsvColumnMapping::account},
};
constexpr int kMaxColumn = 999;
} // namespace

QByteArray CsvColumnMapping::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("separator"), QString(separator));
    o.insert(QStringLiteral("skipRows"), skipRows);
    o.insert(QStringLiteral("hasHeader"), hasHeader);
    o.insert(QStringLiteral("dateFormat"), dateFormat);
    o.insert(QStringLiteral("decimalComma"), decimalComma);
    for (const ColumnField& f : kColumnFields)
        if (this->*f.member >= 0)
            o.insert(QLatin1String(f.name), this->*f.member);
    QJsonArray p;
    for (int c : purpose)
        p.append(c);
    o.insert(QStringLiteral("purpose"), p);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CsvColumnMapping> CsvColumnMapping::fromJson(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    auto column = [](const QJsonValue& v, int* out) {
        if (v.isUndefined()) {
            *out = -1;
            return true;
        }
        if (!v.isDouble())
            return false;
        const double d = v.toDouble();
        if (d < -1 || d > kMaxColumn || d != int(d))
            return false;
        *out = int(d);
        return true;
    };
    CsvColumnMapping m;
    const QString sep = o.value(QStringLiteral("separator")).toString();
    if (sep.size() != 1 || sep.at(0) == QLatin1Char('"') || sep.at(0) == QLatin1Char('\n'))
        return std::nullopt;
    m.separator = sep.at(0);
    const QJsonValue skip = o.value(QStringLiteral("skipRows"));
    if (!skip.isDouble() || skip.toDouble() < 0 || skip.toDouble() > 10000)
        return std::nullopt;
    m.skipRows = skip.toInt();
    m.hasHeader = o.value(QStringLiteral("hasHeader")).toBool(true);
    m.dateFormat = o.value(QStringLiteral("dateFormat")).toString();
    m.decimalComma = o.value(QStringLiteral("decimalComma")).toBool(true);
    for (const ColumnField& f : kColumnFields)
        if (!column(o.value(QLatin1String(f.name)), &(m.*f.member)))
            return std::nullopt;
    for (const QJsonValue v : o.value(QStringLiteral("purpose")).toArray()) {
        int c = -1;
        if (!column(v, &c) || c < 0)
            return std::nullopt;
        m.purpose.append(c);
    }
    if (!m.isComplete())
        return std::nullopt;
    return m;
}

} // namespace StatementImport
