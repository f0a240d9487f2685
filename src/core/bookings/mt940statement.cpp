#include "mt940statement.h"

#include "statementtext.h"

#include <QStringList>

namespace StatementImport {

namespace {

const StatementFormat kMt940 = StatementFormat::Mt940;

struct Record {
    QString tag; // "61", "60F", ...
    QString content;
    int line = 0;
};

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool allDigits(QStringView s) {
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return !s.isEmpty();
}

// ":61:" or ":60F:" at the start of a line: the tag, else empty.
QString tagOf(const QString& line, qsizetype* contentAt) {
    if (line.size() < 4 || line.at(0) != QLatin1Char(':') || !isDigit(line.at(1)) || !isDigit(line.at(2)))
        return {};
    qsizetype end = 3;
    if (line.size() > 4 && line.at(3).isLetter() && line.at(4) == QLatin1Char(':'))
        end = 4;
    if (line.at(end) != QLatin1Char(':'))
        return {};
    *contentAt = end + 1;
    return line.mid(1, end - 1);
}

// Records with their continuation lines; the SWIFT block wrapper ("{1:...}{4:", "-}")
// and the "-" lines between statements fall away.
QList<Record> recordsOf(const QString& text) {
    QList<Record> out;
    bool open = false;
    // Line by line through the one text, without a copy of it in lines.
    qsizetype at = 0;
    for (int i = 0; at <= text.size(); ++i) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            end = text.size();
        QString l = text.sliced(at, end - at);
        at = end + 1;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (l.startsWith(QLatin1Char('{'))) {
            const qsizetype body = l.indexOf(QLatin1String("{4:"));
            if (body < 0)
                continue;
            l = l.mid(body + 3);
        }
        const QString trimmed = l.trimmed();
        if (trimmed == QLatin1String("-") || trimmed == QLatin1String("-}")) {
            open = false;
            continue;
        }
        qsizetype contentAt = 0;
        const QString tag = tagOf(l, &contentAt);
        if (!tag.isEmpty()) {
            out.append({tag, l.mid(contentAt), int(i) + 1});
            open = true;
        } else if (open) {
            out.last().content += QLatin1Char('\n') + l;
        }
    }
    return out;
}

QString accountOf(const QString& text) {
    const QString t = text.trimmed();
    const QString compact = compactIban(t);
    if (isValidIban(compact))
        return compact;
    // Some banks append the currency to the IBAN.
    if (compact.size() > 3 && isValidIban(compact.chopped(3)))
        return compact.chopped(3);
    return t;
}

// "C240131EUR1234,56": the balance with its sign.
std::optional<Money> balanceOf(const QString& content, QString* currency) {
    const QString t = content.trimmed();
    if (t.size() < 11 || (t.at(0) != QLatin1Char('C') && t.at(0) != QLatin1Char('D')) ||
        !allDigits(QStringView(t).sliced(1, 6)))
        return std::nullopt;
    const auto value = parsePlainAmount(QStringView(t).sliced(10), QLatin1Char(','));
    if (!value)
        return std::nullopt;
    *currency = t.mid(7, 3);
    return t.at(0) == QLatin1Char('D') ? -*value : *value;
}

// The entry date (MMTT) that may follow the value date at *pos; *booking stays the value
// date without one. Advances *pos past it.
bool readEntryDate(const QString& first, qsizetype* pos, const QDate& value, QDate* booking, QString* err) {
    if (*pos + 4 > first.size() || !allDigits(QStringView(first).sliced(*pos, 4)))
        return true;
    // The entry date has no year: it lies within half a year of the value date, so a value
    // date in early January may come with an entry date in late December.
    const int month = first.mid(*pos, 2).toInt();
    const int day = first.mid(*pos + 2, 2).toInt();
    int year = value.year();
    if (month - value.month() > 6)
        --year;
    else if (value.month() - month > 6)
        ++year;
    *booking = QDate(year, month, day);
    if (!booking->isValid()) {
        *err = QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(first.mid(*pos, 4));
        return false;
    }
    *pos += 4;
    return true;
}

// The debit or credit mark at *pos as the sign of the amount (C, D, and RC, RD for
// reversals); 0 without a mark. Advances *pos past it.
int readSign(const QString& first, qsizetype* pos) {
    const QStringView mark = QStringView(first).sliced(*pos);
    if (mark.startsWith(QLatin1String("RC"))) {
        *pos += 2;
        return -1; // a credit taken back
    }
    if (mark.startsWith(QLatin1String("RD"))) {
        *pos += 2;
        return 1; // a debit taken back
    }
    if (mark.startsWith(QLatin1Char('C'))) {
        *pos += 1;
        return 1;
    }
    if (mark.startsWith(QLatin1Char('D'))) {
        *pos += 1;
        return -1;
    }
    return 0;
}

// The booking line ":61:". Returns false with the reason.
bool readEntryLine(const QString& content, StatementLine* out, QString* supplement, QString* err) {
    const qsizetype br = content.indexOf(QLatin1Char('\n'));
    const QString first = (br < 0 ? content : content.left(br)).trimmed();
    *supplement = br < 0 ? QString() : content.mid(br + 1).trimmed();
    const qsizetype n = first.size();
    if (n < 6 || !allDigits(QStringView(first).first(6))) {
        *err = QStringLiteral("Die Umsatzzeile beginnt nicht mit einem Valutadatum (JJMMTT): \"%1\".")
                   .arg(first);
        return false;
    }
    const QString valueText = first.left(6);
    const QDate value(2000 + valueText.left(2).toInt(), valueText.mid(2, 2).toInt(),
                      valueText.mid(4, 2).toInt());
    if (!value.isValid()) {
        *err = QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(valueText);
        return false;
    }
    qsizetype pos = 6;
    QDate booking = value;
    if (!readEntryDate(first, &pos, value, &booking, err))
        return false;
    const int sign = readSign(first, &pos);
    if (sign == 0) {
        *err = QStringLiteral("Die Umsatzzeile hat kein Soll/Haben-Kennzeichen (C, D, RC oder RD).");
        return false;
    }
    // The funds code: the third letter of the currency, before the amount.
    if (pos + 1 < n && first.at(pos).isLetter() && isDigit(first.at(pos + 1)))
        ++pos;
    qsizetype typeAt = pos;
    while (typeAt < n && first.at(typeAt) != QLatin1Char('N') && first.at(typeAt) != QLatin1Char('F') &&
           first.at(typeAt) != QLatin1Char('S'))
        ++typeAt;
    const QString amountText = first.mid(pos, typeAt - pos);
    if (amountText.isEmpty()) {
        *err = QStringLiteral("Der Betrag fehlt.");
        return false;
    }
    const auto amount = parsePlainAmount(amountText, QLatin1Char(','));
    if (!amount || !amountText.contains(QLatin1Char(','))) {
        *err = QStringLiteral("Der Betrag \"%1\" ist keine Zahl.").arg(amountText);
        return false;
    }
    if (typeAt + 4 > n) {
        *err = QStringLiteral("Die Umsatzzeile hat keinen Buchungsschlüssel.");
        return false;
    }
    const QString references = first.mid(typeAt + 4);
    const qsizetype slashes = references.indexOf(QLatin1String("//"));
    StatementLine l;
    l.valueDate = value;
    l.bookingDate = booking;
    l.amount = sign < 0 ? -*amount : *amount;
    if (slashes >= 0)
        l.bankReference = references.mid(slashes + 2).trimmed();
    *out = l;
    return true;
}

// The German structured :86:: "166?00GUTSCHRIFT?20EREF+...?32Name". Line breaks fall
// anywhere, even inside a field, so the lines are joined without a gap.
void readDetails(const QString& content, StatementLine* l) {
    QString text = content;
    text.remove(QLatin1Char('\r'));
    const bool structured =
        text.size() >= 4 && allDigits(QStringView(text).first(3)) && text.at(3) == QLatin1Char('?');
    if (!structured) {
        l->purpose = text.split(QLatin1Char('\n')).join(QLatin1Char(' ')).simplified();
        applySepaPurpose(*l);
        return;
    }
    text.remove(QLatin1Char('\n'));
    QStringList purposeParts;
    QString name;
    QString account;
    QString iban;
    qsizetype i = 3;
    const qsizetype n = text.size();
    while (i + 2 < n) {
        if (text.at(i) != QLatin1Char('?') || !isDigit(text.at(i + 1)) || !isDigit(text.at(i + 2))) {
            ++i;
            continue;
        }
        const int code = text.mid(i + 1, 2).toInt();
        qsizetype j = i + 3;
        while (j + 2 < n &&
               !(text.at(j) == QLatin1Char('?') && isDigit(text.at(j + 1)) && isDigit(text.at(j + 2))))
            ++j;
        if (j + 2 >= n)
            j = n;
        const QString value = text.mid(i + 3, j - i - 3);
        if (code == 0)
            l->bookingText = value.trimmed();
        else if ((code >= 20 && code <= 29) || (code >= 60 && code <= 63))
            purposeParts.append(value);
        else if (code == 30)
            l->counterpartyBic = value.trimmed();
        else if (code == 31)
            account = value.trimmed();
        else if (code == 32 || code == 33)
            name += value;
        else if (code == 38)
            iban = value.trimmed();
        i = j;
    }
    // SEPA purposes are cut into pieces of 27 characters anywhere, even inside a word;
    // older free texts put one item in each piece.
    const QString glued = purposeParts.join(QString());
    SepaFields sepa;
    l->purpose = splitSepaPurpose(glued, &sepa) ? glued : purposeParts.join(QLatin1Char(' '));
    l->counterparty = name.trimmed();
    l->counterpartyIban = compactIban(iban.isEmpty() ? account : iban);
    applySepaPurpose(*l);
}

} // namespace

StatementResult readMt940(const QByteArray& bytes) {
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge(kMt940);
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.ok)
        return failure(kMt940, StatementProblem::UnknownEncoding, decoded.badLine, unknownEncodingText());
    const QList<Record> records = recordsOf(decoded.text);

    StatementResult result;
    result.format = kMt940;
    QString account;
    QString currency;
    bool sawStatement = false;
    bool sawOpening = false;
    std::optional<StatementLine> entry;
    QString supplement;
    bool entryHasDetails = false;
    auto flush = [&] {
        if (!entry)
            return;
        if (!entryHasDetails && !supplement.isEmpty())
            entry->purpose = supplement;
        // Some banks fill the other party's fields of a returned debit with the own account.
        dropOwnSide(*entry, entry->account, &result.ownerNames);
        result.lines.append(*entry);
        entry.reset();
    };
    for (const Record& r : records) {
        if (r.tag == QLatin1String("20")) {
            flush();
            sawStatement = true;
        } else if (r.tag == QLatin1String("25")) {
            account = accountOf(r.content);
            if (result.accountIban.isEmpty() && isValidIban(account))
                result.accountIban = account;
        } else if (r.tag == QLatin1String("60F") || r.tag == QLatin1String("60M")) {
            const auto balance = balanceOf(r.content, &currency);
            if (!balance)
                return failure(kMt940, StatementProblem::Malformed, r.line,
                               QStringLiteral("Der Saldo \"%1\" ist nicht lesbar.").arg(r.content.trimmed()));
            if (!sawOpening)
                result.openingBalance = balance;
            sawOpening = true;
        } else if (r.tag == QLatin1String("61")) {
            flush();
            if (result.lines.size() >= kMaxEntries)
                return tooManyEntries(kMt940);
            StatementLine l;
            QString err;
            if (!readEntryLine(r.content, &l, &supplement, &err))
                return failure(kMt940, StatementProblem::Malformed, r.line, err);
            l.sourceLine = r.line;
            l.account = account;
            l.currency = currency;
            entry = l;
            entryHasDetails = false;
        } else if (r.tag == QLatin1String("86")) {
            // A :86: after the closing balance speaks of the whole statement.
            if (entry && !entryHasDetails) {
                readDetails(r.content, &*entry);
                entryHasDetails = true;
            }
        } else if (r.tag == QLatin1String("62F") || r.tag == QLatin1String("62M")) {
            flush();
            QString closingCurrency;
            const auto balance = balanceOf(r.content, &closingCurrency);
            if (!balance)
                return failure(kMt940, StatementProblem::Malformed, r.line,
                               QStringLiteral("Der Saldo \"%1\" ist nicht lesbar.").arg(r.content.trimmed()));
            result.closingBalance = balance;
        }
    }
    flush();
    if (!sawStatement)
        return failure(kMt940, StatementProblem::NotAStatement, 0, notAStatementText());
    finishResult(result);
    return result;
}

} // namespace StatementImport
