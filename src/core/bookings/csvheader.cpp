#include "csvdetail.h"
#include "csvreader.h"

#include <QHash>

// Recognising the header row of a statement table by the captions German banks use.

namespace StatementImport {
namespace CsvDetail {

namespace {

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

// The column of the mapping a role fills with one column; nothing for the roles that
// gather several columns (currency, purpose, booking text) and for an unknown caption.
int* columnFor(CsvColumnMapping& m, Role role) {
    switch (role) {
    case Role::BookingDate:
        return &m.bookingDate;
    case Role::ValueDate:
        return &m.valueDate;
    case Role::Amount:
        return &m.amount;
    case Role::DebitCreditFlag:
        return &m.debitCreditFlag;
    case Role::Debit:
        return &m.debit;
    case Role::Credit:
        return &m.credit;
    case Role::Counterparty:
        return &m.counterparty;
    case Role::Payer:
        return &m.payer;
    case Role::Payee:
        return &m.payee;
    case Role::Iban:
        return &m.counterpartyIban;
    case Role::Bic:
        return &m.counterpartyBic;
    case Role::EndToEnd:
        return &m.endToEndId;
    case Role::Mandate:
        return &m.mandateReference;
    case Role::Creditor:
        return &m.creditorId;
    case Role::Status:
        return &m.status;
    case Role::Account:
        return &m.account;
    case Role::None:
    case Role::Currency:
    case Role::Purpose:
    case Role::BookingText:
        break;
    }
    return nullptr;
}

// The columns of a header row by their captions, before the choices between them.
struct HeaderColumns {
    CsvColumnMapping mapping;
    QHash<int, int> rankOf; // role -> rank of the column taken
    QList<int> currencies;
    QList<int> bookingTexts;
};

HeaderColumns columnsByCaption(const QStringList& cells) {
    HeaderColumns h;
    for (int i = 0; i < cells.size(); ++i) {
        const Caption c = roleOf(captionKey(cells.at(i)));
        if (c.role == Role::Currency) {
            h.currencies.append(i);
        } else if (c.role == Role::Purpose) {
            h.mapping.purpose.append(i);
        } else if (c.role == Role::BookingText) {
            h.bookingTexts.append(i);
        } else if (int* slot = columnFor(h.mapping, c.role)) {
            const int r = static_cast<int>(c.role);
            if (*slot < 0 || c.rank < h.rankOf.value(r)) {
                *slot = i;
                h.rankOf.insert(r, c.rank);
            }
        }
    }
    return h;
}

// The mapping a header row gives, or nothing when it is no header row.
std::optional<CsvColumnMapping> mappingFromHeader(const QStringList& cells) {
    HeaderColumns h = columnsByCaption(cells);
    CsvColumnMapping& m = h.mapping;
    if (m.bookingDate < 0 && m.valueDate >= 0)
        m.bookingDate = m.valueDate;
    // A lone "Soll" or "Haben" column is no pair; with an amount column it is no use.
    if (m.amount >= 0 || m.debit < 0 || m.credit < 0)
        m.debit = m.credit = -1;
    // With two currency columns (balance and amount), the one after the amount counts.
    for (int c : std::as_const(h.currencies))
        if (m.currency < 0 || (m.amount >= 0 && c > m.amount && (m.currency < m.amount)))
            m.currency = c;
    // Without a purpose column the bank writes the whole text into "Buchungstext", and
    // the kind of entry stands in "Vorgang".
    if (m.purpose.isEmpty()) {
        for (int c : std::as_const(h.bookingTexts))
            if (captionKey(cells.at(c)) == QLatin1String("buchungstext"))
                m.purpose.append(c);
        h.bookingTexts.removeIf([&m](int c) { return m.purpose.contains(c); });
    }
    if (!h.bookingTexts.isEmpty())
        m.bookingText = h.bookingTexts.first();
    if (m.counterparty >= 0 && (m.payer >= 0 || m.payee >= 0) && h.rankOf.value(int(Role::Counterparty)) > 0)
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

} // namespace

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

} // namespace CsvDetail

std::optional<CsvColumnMapping> detectCsvMapping(const QString& text) {
    for (QChar sep : CsvDetail::kSeparators) {
        const CsvDetail::HeaderFind f = CsvDetail::findHeader(text, sep);
        if (f.found)
            return f.mapping;
    }
    return std::nullopt;
}

} // namespace StatementImport
