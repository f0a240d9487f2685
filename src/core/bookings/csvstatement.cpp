#include "csvstatement.h"

#include "statementtext.h"

#include "csvdetail.h"
#include "csvreader.h"

#include <QHash>

namespace StatementImport {

using namespace CsvDetail;

namespace {

QString cell(const QStringList& cells, int column) {
    return column >= 0 && column < cells.size() ? cells.at(column).trimmed() : QString();
}

bool isPendingMark(const QString& text) {
    const QString t = text.toLower();
    return t.contains(QLatin1String("vorgemerkt")) || t == QLatin1String("offen") ||
           t == QLatin1String("pending") || t == QLatin1String("nicht gebucht") ||
           t == QLatin1String("ausstehend");
}

// Some banks close the table with rows of the same width holding the balances.
bool isBalanceRow(const QStringList& cells, const CsvColumnMapping& m) {
    if (!cell(cells, m.counterparty).isEmpty() || !cell(cells, m.payer).isEmpty() ||
        !cell(cells, m.payee).isEmpty())
        return false;
    static const QStringList words = {QStringLiteral("anfangssaldo"),    QStringLiteral("endsaldo"),
                                      QStringLiteral("schlusssaldo"),    QStringLiteral("alterkontostand"),
                                      QStringLiteral("neuerkontostand"), QStringLiteral("kontostand")};
    for (const QString& c : cells)
        if (c.size() < 20 && words.contains(captionKey(c)))
            return true;
    return false;
}

bool isEmptyRow(const QStringList& cells) {
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

struct RowError {
    int line = 0;
    QString text;
};

std::optional<Money> amountOf(const QStringList& cells, const CsvColumnMapping& m, RowError* err) {
    auto parse = [&](int column, bool* empty) -> std::optional<Money> {
        const QString t = cell(cells, column);
        *empty = t.isEmpty();
        if (t.isEmpty())
            return Money();
        auto v = parseAmount(t, m.decimalComma);
        if (!v)
            err->text = QStringLiteral("Der Betrag \"%1\" ist keine Zahl.").arg(t);
        return v;
    };
    bool empty = false;
    if (m.amount >= 0) {
        auto v = parse(m.amount, &empty);
        if (!v)
            return std::nullopt;
        if (empty) {
            err->text = QStringLiteral("Der Betrag fehlt.");
            return std::nullopt;
        }
        if (m.debitCreditFlag >= 0) {
            const QString flag = cell(cells, m.debitCreditFlag).toUpper();
            if (flag == QLatin1String("S") || flag == QLatin1String("SOLL"))
                return -v->abs();
            if (flag == QLatin1String("H") || flag == QLatin1String("HABEN"))
                return v->abs();
            err->text = QStringLiteral("Das Soll/Haben-Kennzeichen \"%1\" ist weder S noch H.")
                            .arg(cell(cells, m.debitCreditFlag));
            return std::nullopt;
        }
        return v;
    }
    bool debitEmpty = false, creditEmpty = false;
    const auto debit = parse(m.debit, &debitEmpty);
    if (!debit)
        return std::nullopt;
    const auto credit = parse(m.credit, &creditEmpty);
    if (!credit)
        return std::nullopt;
    if (debitEmpty && creditEmpty) {
        err->text = QStringLiteral("Der Betrag fehlt.");
        return std::nullopt;
    }
    if (!debit->isZero() && !credit->isZero()) {
        err->text = QStringLiteral("Soll und Haben sind beide gefüllt.");
        return std::nullopt;
    }
    return debit->isZero() ? credit->abs() : -debit->abs();
}

// One data row into a line; false with the reason in err.
bool lineOf(const QStringList& cells, const CsvColumnMapping& m, StatementLine* out, RowError* err) {
    StatementLine l;
    const QString dateText = cell(cells, m.bookingDate);
    if (dateText.isEmpty()) {
        err->text = QStringLiteral("Das Buchungsdatum fehlt.");
        return false;
    }
    l.bookingDate = parseDate(dateText, m.dateFormat);
    if (!l.bookingDate.isValid()) {
        err->text = QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(dateText);
        return false;
    }
    if (m.valueDate == m.bookingDate) {
        l.valueDate = l.bookingDate;
    } else if (const QString valueText = cell(cells, m.valueDate); !valueText.isEmpty()) {
        l.valueDate = parseDate(valueText, m.dateFormat);
        if (!l.valueDate.isValid()) {
            err->text = QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(valueText);
            return false;
        }
    }
    const auto amount = amountOf(cells, m, err);
    if (!amount)
        return false;
    l.amount = *amount;
    l.currency = cell(cells, m.currency).toUpper();
    if (m.counterparty >= 0)
        l.counterparty = cell(cells, m.counterparty);
    if (l.counterparty.isEmpty() && (m.payer >= 0 || m.payee >= 0)) {
        const QString payer = cell(cells, m.payer);
        const QString payee = cell(cells, m.payee);
        l.counterparty =
            l.amount.isNegative() ? (payee.isEmpty() ? payer : payee) : (payer.isEmpty() ? payee : payer);
    }
    l.counterpartyIban = compactIban(cell(cells, m.counterpartyIban));
    l.counterpartyBic = cell(cells, m.counterpartyBic);
    QStringList parts;
    for (int c : m.purpose) {
        const QString p = cell(cells, c);
        if (!p.isEmpty())
            parts.append(p);
    }
    l.purpose = parts.join(QLatin1Char(' ')).simplified();
    l.bookingText = cell(cells, m.bookingText);
    l.endToEndId = cell(cells, m.endToEndId);
    if (l.endToEndId.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0)
        l.endToEndId.clear();
    l.mandateReference = cell(cells, m.mandateReference);
    l.creditorId = cell(cells, m.creditorId);
    l.account = compactIban(cell(cells, m.account));
    applySepaPurpose(l);
    *out = l;
    return true;
}

// The owner a line about the account names ("Kontoinhaber:";"Erika Mustermann").
QString ownerOf(const QStringList& cells) {
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
        const QString key = captionKey(cells.at(i));
        if (key != QLatin1String("kontoinhaber") && key != QLatin1String("kontoinhaberin") &&
            key != QLatin1String("inhaber") && key != QLatin1String("kunde"))
            continue;
        for (qsizetype j = i + 1; j < cells.size(); ++j)
            if (!cells.at(j).trimmed().isEmpty())
                return cells.at(j).simplified();
    }
    return {};
}

// The owner of a table with a payer and a payee column is the name standing on the own
// side (the payer of money going out, the payee of money coming in) of most lines, when the
// lines about the account do not name it. A line whose direction points at the owner takes
// the other name.
void passOverOwner(StatementResult& result, const QList<QPair<QString, QString>>& payerPayee) {
    if (result.ownerNames.isEmpty()) {
        QHash<QString, int> ownSide;
        QHash<QString, QString> shown;
        for (qsizetype i = 0; i < payerPayee.size(); ++i) {
            const auto& [payer, payee] = payerPayee.at(i);
            const QString name = (result.lines.at(i).amount.isNegative() ? payer : payee).simplified();
            if (name.isEmpty())
                continue;
            ++ownSide[name.toCaseFolded()];
            shown.insert(name.toCaseFolded(), name);
        }
        QString best;
        int most = 0, second = 0;
        for (auto it = ownSide.cbegin(); it != ownSide.cend(); ++it) {
            if (it.value() > most) {
                second = most;
                most = it.value();
                best = it.key();
            } else if (it.value() > second) {
                second = it.value();
            }
        }
        if (most >= 2 && most > second)
            result.ownerNames.append(shown.value(best));
    }
    auto isOwner = [&result](const QString& name) {
        return std::any_of(result.ownerNames.cbegin(), result.ownerNames.cend(),
                           [&name](const QString& o) { return sameName(o, name); });
    };
    for (qsizetype i = 0; i < payerPayee.size(); ++i) {
        StatementLine& l = result.lines[i];
        const auto& [payer, payee] = payerPayee.at(i);
        if (!isOwner(l.counterparty))
            continue;
        const QString other = sameName(l.counterparty, payer) ? payee : payer;
        if (!other.trimmed().isEmpty() && !isOwner(other))
            l.counterparty = other;
        else if (l.counterpartyIban.isEmpty())
            l.counterparty.clear(); // the line names nobody but the owner
    }
}

bool looksTabular(const QString& text) {
    for (QChar sep : kSeparators) {
        CsvReader reader(text, sep);
        QStringList cells;
        int line = 0;
        int wideRows = 0;
        for (int row = 0; row < 20 && reader.next(&cells, &line); ++row)
            if (cells.size() >= 3)
                ++wideRows;
        if (wideRows >= 2)
            return true;
    }
    return false;
}

// The mapping the rows are read with: the given one, else the one the header shows.
// Nothing when there is none; failed is then the result to give back.
std::optional<CsvColumnMapping>
usableMapping(const QString& text, const std::optional<CsvColumnMapping>& given, StatementResult& failed) {
    const StatementFormat csv = StatementFormat::Csv;
    std::optional<CsvColumnMapping> mapping = given ? given : detectCsvMapping(text);
    if (!mapping) {
        if (looksTabular(text))
            failed = failure(csv, StatementProblem::NoKnownColumns, 0,
                             QStringLiteral("Die Spalten der CSV-Datei wurden nicht erkannt. "
                                            "Bitte ordnen Sie Buchungstag und Betrag den Spalten zu."));
        else
            failed = failure(csv, StatementProblem::NotAStatement, 0, notAStatementText());
        return std::nullopt;
    }
    if (!mapping->isComplete()) {
        failed =
            failure(csv, StatementProblem::NoKnownColumns, 0,
                    QStringLiteral("Die Zuordnung der Spalten braucht einen Buchungstag und einen Betrag."));
        return std::nullopt;
    }
    return mapping;
}

// The lines about the account before the table often name its IBAN and its owner.
void readAccountLines(CsvReader& reader, int rows, StatementResult& result) {
    QStringList cells;
    int line = 0;
    for (int row = 0; row < rows && reader.next(&cells, &line); ++row) {
        if (result.accountIban.isEmpty())
            for (const QString& c : std::as_const(cells))
                if (const QString iban = findIban(c); !iban.isEmpty()) {
                    result.accountIban = iban;
                    break;
                }
        if (const QString owner = ownerOf(cells); !owner.isEmpty())
            result.ownerNames.append(owner);
    }
}

// The rows of the table after its header, read into statement lines.
class TableRows {
public:
    TableRows(CsvColumnMapping& m, const QStringList& header, bool mappingGiven)
        : m_mapping(m), m_header(header) {
        // The columns a row cannot do without; rows after the table with fewer are the
        // bank's closing lines, anywhere else they are an error.
        m_needed = std::max(m.bookingDate, std::max(m.amount, std::max(m.debit, m.credit))) + 1;
        m_needed = std::max(m_needed, m.debitCreditFlag + 1);
        // The older cooperative-bank layout writes "S"/"H" into a column without caption
        // right after the amount.
        m_guessFlag = m.hasHeader && m.debitCreditFlag < 0 && m.amount >= 0 && !mappingGiven &&
                      m.amount + 1 < header.size() && header.at(m.amount + 1).trimmed().isEmpty();
    }

    // Reads every row; the failure to give back when a row is wrong.
    std::optional<StatementResult> read(CsvReader& reader, StatementResult& result) {
        const StatementFormat csv = StatementFormat::Csv;
        CsvColumnMapping& m = m_mapping;
        QStringList cells;
        int line = 0;
        RowError shortRow;
        while (reader.next(&cells, &line)) {
            if (isEmptyRow(cells) || (m.hasHeader && cells == m_header))
                continue;
            if (cells.size() < m_needed) {
                if (shortRow.line == 0) {
                    shortRow.line = line;
                    shortRow.text = QStringLiteral("Die Zeile hat %1 Spalten, erwartet werden mindestens %2.")
                                        .arg(cells.size())
                                        .arg(m_needed);
                }
                continue;
            }
            if (shortRow.line != 0)
                return failure(csv, StatementProblem::Malformed, shortRow.line, shortRow.text);
            if (m_guessFlag) {
                const QString flag = cell(cells, m.amount + 1).toUpper();
                if (flag == QLatin1String("S") || flag == QLatin1String("H"))
                    m.debitCreditFlag = m.amount + 1;
                m_guessFlag = false;
            }
            if (isPendingMark(cell(cells, m.status)) || isPendingMark(cell(cells, m.bookingDate))) {
                result.pendingLines.append(line);
                continue;
            }
            if (isBalanceRow(cells, m))
                continue;
            StatementLine l;
            RowError err;
            if (!lineOf(cells, m, &l, &err))
                return failure(csv, StatementProblem::Malformed, line, err.text);
            l.sourceLine = line;
            if (l.account.isEmpty())
                l.account = result.accountIban;
            settleParties(l, cells, result);
            if (result.lines.size() >= kMaxEntries)
                return tooManyEntries(csv);
            result.lines.append(l);
        }
        if (twoNames())
            passOverOwner(result, m_payerPayee);
        return std::nullopt;
    }

private:
    // With a payer and a payee column the direction says which one is the other party, but
    // a returned debit names its parties as the debit did: both names are kept, and the one
    // that is the owner's is passed over once the owner is known.
    bool twoNames() const { return m_mapping.payer >= 0 && m_mapping.payee >= 0; }

    void settleParties(StatementLine& l, const QStringList& cells, StatementResult& result) {
        if (!twoNames()) {
            dropOwnSide(l, l.account, &result.ownerNames);
            return;
        }
        // The one account column may then show the own account; it says nothing of the names.
        if (sameAccount(l.account, l.counterpartyIban, l.counterpartyBic)) {
            l.counterpartyIban.clear();
            l.counterpartyBic.clear();
        }
        m_payerPayee.append({cell(cells, m_mapping.payer), cell(cells, m_mapping.payee)});
    }

    CsvColumnMapping& m_mapping;
    const QStringList& m_header;
    int m_needed = 0;
    bool m_guessFlag = false;
    QList<QPair<QString, QString>> m_payerPayee;
};

} // namespace

StatementResult readCsv(const QByteArray& bytes, const std::optional<CsvColumnMapping>& given) {
    const StatementFormat csv = StatementFormat::Csv;
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge(csv);
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.ok)
        return failure(csv, StatementProblem::UnknownEncoding, decoded.badLine, unknownEncodingText());
    const QString& text = decoded.text;
    StatementResult failed;
    std::optional<CsvColumnMapping> m = usableMapping(text, given, failed);
    if (!m)
        return failed;

    StatementResult result;
    result.format = csv;
    CsvReader reader(text, m->separator);
    readAccountLines(reader, m->skipRows, result);
    QStringList header;
    int line = 0;
    if (m->hasHeader)
        reader.next(&header, &line);
    TableRows rows(*m, header, given.has_value());
    if (std::optional<StatementResult> wrong = rows.read(reader, result))
        return *wrong;
    if (reader.failed())
        return failure(csv, StatementProblem::Malformed, reader.errorLine(),
                       QStringLiteral("Ein Feld in Anführungszeichen wird nicht geschlossen."));
    finishResult(result);
    return result;
}

} // namespace StatementImport
