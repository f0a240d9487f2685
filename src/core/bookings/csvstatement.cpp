#include "csvstatement.h"

#include "statementtext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace StatementImport {

namespace {

// Splits text into rows one at a time. A quote opens a quoted field only at the start of
// a field, so a stray quote in a line about the account does not swallow the table.
class CsvReader {
public:
    CsvReader(const QString& text, QChar separator) : m_text(text), m_sep(separator) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool failed() const { return m_failed; }
    int errorLine() const { return m_errorLine; }

    // The next row and the line it begins on; false at the end or on an open quote.
    bool next(QStringList* cells, int* line) {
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

private:
    void skipLineEnd() {
        if (m_text.at(m_pos) == QLatin1Char('\r') && m_pos + 1 < m_text.size() &&
            m_text.at(m_pos + 1) == QLatin1Char('\n'))
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    // From the opening quote to past the closing one; text after it up to the separator
    // is taken as it stands.
    bool readQuoted(QString* field) {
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

    const QString& m_text;
    QChar m_sep;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_failed = false;
    int m_errorLine = 0;
};

enum class Role {
    None,
    BookingDate,
    ValueDate,
    Amount,
    DebitCreditFlag,
    Debit,
    Credit,
    Currency,
    Counterparty,
    Payer,
    Payee,
    Iban,
    Bic,
    Purpose,
    BookingText,
    EndToEnd,
    Mandate,
    Creditor,
    Status,
    Account,
};

struct Caption {
    Role role;
    int rank; // the lower wins where several captions of one role stand in a row
};

// A caption in a comparable form: lower case, umlauts spelled out, letters and digits only
// ("Betrag (€)" -> "betrag", "Zahlungsempfänger*in" -> "zahlungsempfaengerin").
QString captionKey(const QString& caption) {
    QString out;
    out.reserve(caption.size() + 4);
    for (QChar c : caption.toLower()) {
        switch (c.unicode()) {
        case 0xE4:
            out += QLatin1String("ae");
            break;
        case 0xF6:
            out += QLatin1String("oe");
            break;
        case 0xFC:
            out += QLatin1String("ue");
            break;
        case 0xDF:
            out += QLatin1String("ss");
            break;
        default:
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                out += c;
        }
    }
    return out;
}

const QHash<QString, Caption>& knownCaptions() {
    static const QHash<QString, Caption> captions = [] {
        QHash<QString, Caption> h;
        auto add = [&h](Role role, int rank, std::initializer_list<const char*> keys) {
            for (const char* k : keys)
                h.insert(QString::fromLatin1(k), {role, rank});
        };
        add(Role::BookingDate, 0, {"buchungstag", "buchungsdatum", "buchung", "datum", "buchungstagdatum"});
        add(Role::ValueDate, 0,
            {"valuta", "valutadatum", "wertstellung", "wertstellungvaluta", "wertstellungsdatum",
             "wertdatum"});
        add(Role::Amount, 0,
            {"betrag", "betrageur", "umsatz", "umsatzineur", "umsatzeur", "betragineur", "betragwaehrung"});
        add(Role::DebitCreditFlag, 0, {"sollhaben", "sh", "sollhabenkennzeichen"});
        add(Role::Debit, 0, {"soll", "ausgang", "sollbetrag", "belastung", "ausgaben", "sollineur"});
        add(Role::Credit, 0, {"haben", "eingang", "habenbetrag", "gutschrift", "einnahmen", "habenineur"});
        add(Role::Currency, 0, {"waehrung", "whrg", "currency"});
        add(Role::Counterparty, 0,
            {"beguenstigterzahlungspflichtiger", "empfaengerzahlungspflichtiger", "namezahlungsbeteiligter",
             "auftraggeberempfaenger", "zahlungsbeteiligter", "gegenpartei"});
        add(Role::Counterparty, 1, {"name", "empfaenger", "beguenstigter", "auftraggeber"});
        // The older cooperative-bank layout names the account holder here, the other side
        // in "Empfänger/Zahlungspflichtiger".
        add(Role::Counterparty, 2, {"auftraggeberzahlungsempfaenger"});
        add(Role::Payer, 0, {"zahlungspflichtiger", "zahlungspflichtige"});
        add(Role::Payee, 0, {"zahlungsempfaengerin", "zahlungsempfaenger"});
        add(Role::Iban, 0,
            {"kontonummeriban", "ibanzahlungsbeteiligter", "iban", "gegenkontoiban", "ibangegenkonto"});
        add(Role::Iban, 1, {"kontonr", "kontonummer", "gegenkonto"});
        add(Role::Bic, 0,
            {"bicswiftcode", "biczahlungsbeteiligter", "bicswiftcodezahlungsbeteiligter", "bic"});
        add(Role::Bic, 1, {"blz", "bankleitzahl"});
        add(Role::BookingText, 0,
            {"buchungstext", "umsatztyp", "umsatzart", "buchungsart", "vorgang", "art"});
        add(Role::EndToEnd, 0,
            {"kundenreferenzendtoend", "kundenreferenz", "endtoendreferenz", "endtoendid"});
        add(Role::Mandate, 0, {"mandatsreferenz", "mandatsref"});
        add(Role::Creditor, 0,
            {"glaeubigerid", "glaeubigeridentifikation", "glaeubigeridentifikationsnummer"});
        add(Role::Status, 0, {"status", "info", "buchungsstatus"});
        add(Role::Account, 0, {"auftragskonto", "ibanauftragskonto"});
        return h;
    }();
    return captions;
}

Caption roleOf(const QString& key) {
    if (key.startsWith(QLatin1String("verwendungszweck")) || key == QLatin1String("vorgangverwendungszweck"))
        return {Role::Purpose, 0};
    return knownCaptions().value(key, {Role::None, 0});
}

// The mapping a header row gives, or nothing when it is no header row.
std::optional<CsvColumnMapping> mappingFromHeader(const QStringList& cells) {
    CsvColumnMapping m;
    QHash<int, int> rankOf; // role -> rank of the column taken
    QList<int> currencies;
    QList<int> bookingTexts;
    auto take = [&](int* slot, Role role, int rank, int column) {
        const int r = static_cast<int>(role);
        if (*slot < 0 || rank < rankOf.value(r)) {
            *slot = column;
            rankOf.insert(r, rank);
        }
    };
    for (int i = 0; i < cells.size(); ++i) {
        const Caption c = roleOf(captionKey(cells.at(i)));
        switch (c.role) {
        case Role::None:
            break;
        case Role::BookingDate:
            take(&m.bookingDate, c.role, c.rank, i);
            break;
        case Role::ValueDate:
            take(&m.valueDate, c.role, c.rank, i);
            break;
        case Role::Amount:
            take(&m.amount, c.role, c.rank, i);
            break;
        case Role::DebitCreditFlag:
            take(&m.debitCreditFlag, c.role, c.rank, i);
            break;
        case Role::Debit:
            take(&m.debit, c.role, c.rank, i);
            break;
        case Role::Credit:
            take(&m.credit, c.role, c.rank, i);
            break;
        case Role::Currency:
            currencies.append(i);
            break;
        case Role::Counterparty:
            take(&m.counterparty, c.role, c.rank, i);
            break;
        case Role::Payer:
            take(&m.payer, c.role, c.rank, i);
            break;
        case Role::Payee:
            take(&m.payee, c.role, c.rank, i);
            break;
        case Role::Iban:
            take(&m.counterpartyIban, c.role, c.rank, i);
            break;
        case Role::Bic:
            take(&m.counterpartyBic, c.role, c.rank, i);
            break;
        case Role::Purpose:
            m.purpose.append(i);
            break;
        case Role::BookingText:
            bookingTexts.append(i);
            break;
        case Role::EndToEnd:
            take(&m.endToEndId, c.role, c.rank, i);
            break;
        case Role::Mandate:
            take(&m.mandateReference, c.role, c.rank, i);
            break;
        case Role::Creditor:
            take(&m.creditorId, c.role, c.rank, i);
            break;
        case Role::Status:
            take(&m.status, c.role, c.rank, i);
            break;
        case Role::Account:
            take(&m.account, c.role, c.rank, i);
            break;
        }
    }
    if (m.bookingDate < 0 && m.valueDate >= 0)
        m.bookingDate = m.valueDate;
    // A lone "Soll" or "Haben" column is no pair; with an amount column it is no use.
    if (m.amount >= 0 || m.debit < 0 || m.credit < 0)
        m.debit = m.credit = -1;
    // With two currency columns (balance and amount), the one after the amount counts.
    for (int c : std::as_const(currencies))
        if (m.currency < 0 || (m.amount >= 0 && c > m.amount && (m.currency < m.amount)))
            m.currency = c;
    // Without a purpose column the bank writes the whole text into "Buchungstext", and
    // the kind of entry stands in "Vorgang".
    if (m.purpose.isEmpty()) {
        for (int c : std::as_const(bookingTexts))
            if (captionKey(cells.at(c)) == QLatin1String("buchungstext"))
                m.purpose.append(c);
        bookingTexts.removeIf([&m](int c) { return m.purpose.contains(c); });
    }
    if (!bookingTexts.isEmpty())
        m.bookingText = bookingTexts.first();
    if (m.counterparty >= 0 && (m.payer >= 0 || m.payee >= 0) && rankOf.value(int(Role::Counterparty)) > 0)
        m.counterparty = -1;
    // Only one of the pair: it names the other side whatever the direction.
    if ((m.payer < 0) != (m.payee < 0)) {
        if (m.counterparty < 0)
            m.counterparty = std::max(m.payer, m.payee);
        m.payer = m.payee = -1;
    }
    if (!m.isComplete())
        return std::nullopt;
    return m;
}

struct HeaderFind {
    CsvColumnMapping mapping;
    bool found = false;
    int widest = 0; // cells of the widest row seen
};

// Looks for the header row among the first rows with one separator.
HeaderFind findHeader(const QString& text, QChar separator) {
    HeaderFind f;
    CsvReader reader(text, separator);
    QStringList cells;
    int line = 0;
    for (int row = 0; row < 100 && reader.next(&cells, &line); ++row) {
        f.widest = std::max(f.widest, int(cells.size()));
        if (cells.size() < 2)
            continue;
        if (auto m = mappingFromHeader(cells)) {
            m->separator = separator;
            m->skipRows = row;
            f.mapping = *m;
            f.found = true;
            return f;
        }
    }
    return f;
}

const QChar kSeparators[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};

QChar guessSeparator(const QString& text) {
    for (QChar sep : kSeparators)
        if (findHeader(text, sep).found)
            return sep;
    QChar best = QLatin1Char(';');
    int widest = 0;
    for (QChar sep : kSeparators) {
        const int w = findHeader(text, sep).widest;
        if (w > widest) {
            widest = w;
            best = sep;
        }
    }
    return best;
}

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

} // namespace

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

CsvTable readCsvTable(const QString& text, QChar separator, int maxRows) {
    CsvTable t;
    t.separator = separator.isNull() ? guessSeparator(text) : separator;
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

std::optional<CsvColumnMapping> detectCsvMapping(const QString& text) {
    for (QChar sep : kSeparators) {
        const HeaderFind f = findHeader(text, sep);
        if (f.found)
            return f.mapping;
    }
    return std::nullopt;
}

StatementResult readCsv(const QByteArray& bytes, const std::optional<CsvColumnMapping>& given) {
    const StatementFormat csv = StatementFormat::Csv;
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge(csv);
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.ok)
        return failure(csv, StatementProblem::UnknownEncoding, decoded.badLine, unknownEncodingText());
    const QString& text = decoded.text;

    std::optional<CsvColumnMapping> mapping = given ? given : detectCsvMapping(text);
    if (!mapping) {
        if (looksTabular(text))
            return failure(csv, StatementProblem::NoKnownColumns, 0,
                           QStringLiteral("Die Spalten der CSV-Datei wurden nicht erkannt. "
                                          "Bitte ordnen Sie Buchungstag und Betrag den Spalten zu."));
        return failure(csv, StatementProblem::NotAStatement, 0, notAStatementText());
    }
    CsvColumnMapping m = *mapping;
    if (!m.isComplete())
        return failure(
            csv, StatementProblem::NoKnownColumns, 0,
            QStringLiteral("Die Zuordnung der Spalten braucht einen Buchungstag und einen Betrag."));

    StatementResult result;
    result.format = csv;
    CsvReader reader(text, m.separator);
    QStringList cells;
    int line = 0;
    QStringList header;
    // The lines about the account before the table often name its IBAN and its owner.
    for (int row = 0; row < m.skipRows && reader.next(&cells, &line); ++row) {
        if (result.accountIban.isEmpty())
            for (const QString& c : std::as_const(cells))
                if (const QString iban = findIban(c); !iban.isEmpty()) {
                    result.accountIban = iban;
                    break;
                }
        if (const QString owner = ownerOf(cells); !owner.isEmpty())
            result.ownerNames.append(owner);
    }
    if (m.hasHeader)
        reader.next(&header, &line);

    // The columns a row cannot do without; rows after the table with fewer are the
    // bank's closing lines, anywhere else they are an error.
    int needed = std::max(m.bookingDate, std::max(m.amount, std::max(m.debit, m.credit))) + 1;
    needed = std::max(needed, m.debitCreditFlag + 1);
    // The older cooperative-bank layout writes "S"/"H" into a column without caption
    // right after the amount.
    bool guessFlag = m.hasHeader && m.debitCreditFlag < 0 && m.amount >= 0 && !given &&
                     m.amount + 1 < header.size() && header.at(m.amount + 1).trimmed().isEmpty();

    // With a payer and a payee column the direction says which one is the other party, but
    // a returned debit names its parties as the debit did: both names are kept, and the one
    // that is the owner's is passed over once the owner is known.
    const bool twoNames = m.payer >= 0 && m.payee >= 0;
    QList<QPair<QString, QString>> payerPayee;

    RowError shortRow;
    while (reader.next(&cells, &line)) {
        if (isEmptyRow(cells) || (m.hasHeader && cells == header))
            continue;
        if (cells.size() < needed) {
            if (shortRow.line == 0) {
                shortRow.line = line;
                shortRow.text = QStringLiteral("Die Zeile hat %1 Spalten, erwartet werden mindestens %2.")
                                    .arg(cells.size())
                                    .arg(needed);
            }
            continue;
        }
        if (shortRow.line != 0)
            return failure(csv, StatementProblem::Malformed, shortRow.line, shortRow.text);
        if (guessFlag) {
            const QString flag = cell(cells, m.amount + 1).toUpper();
            if (flag == QLatin1String("S") || flag == QLatin1String("H"))
                m.debitCreditFlag = m.amount + 1;
            guessFlag = false;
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
        if (twoNames) {
            // The one account column may then show the own account; it says nothing of the names.
            if (sameAccount(l.account, l.counterpartyIban, l.counterpartyBic)) {
                l.counterpartyIban.clear();
                l.counterpartyBic.clear();
            }
            payerPayee.append({cell(cells, m.payer), cell(cells, m.payee)});
        } else {
            dropOwnSide(l, l.account, &result.ownerNames);
        }
        if (result.lines.size() >= kMaxEntries)
            return tooManyEntries(csv);
        result.lines.append(l);
    }
    if (reader.failed())
        return failure(csv, StatementProblem::Malformed, reader.errorLine(),
                       QStringLiteral("Ein Feld in Anführungszeichen wird nicht geschlossen."));
    if (twoNames)
        passOverOwner(result, payerPayee);
    finishResult(result);
    return result;
}

} // namespace StatementImport
