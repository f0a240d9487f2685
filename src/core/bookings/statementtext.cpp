/*
 * Holds the helpers the statement readers share: decoding raw bytes into text, parsing
 * German-style dates and amounts, recognising and comparing IBANs and German account numbers,
 * splitting SEPA keyword purposes and building failure results. decodeText rejects a file at the
 * first line it cannot read, and failure turns that line number into a "Zeile n:" prefix.
 * applySepaPurpose and dropOwnSide rewrite a single StatementLine in place. finishResult
 * normalises all lines, fills the account, period and owner names when a reader left them empty,
 * and stamps the import keys last, so the keys hash the lines exactly as they are returned.
 */
#include "statementtext.h"

#include "app/textfile.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace StatementImport {

namespace {

// Counts the newlines before offset, so the result is 1-based: an offset inside the third line
// gives 3. offset must not exceed the array size.
int lineOfOffset(const QByteArray& bytes, qsizetype offset) {
    return int(QByteArrayView(bytes).first(offset).count('\n')) + 1;
}

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and values past
// U+10FFFF included), or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes, qsizetype from) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = from;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // For each lead byte, len is the number of continuation bytes and lo..hi is the allowed
        // range of the first one. E0, ED, F0 and F4 narrow that range to exclude overlong forms,
        // surrogates and code points past U+10FFFF.
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            // C0, C1, F5..FF and stray continuation bytes can never start a sequence.
            return i;
        }
        // A sequence cut off by the end of the data counts as invalid at its lead byte.
        if (i + len >= n)
            return i;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return i;
        for (int k = 2; k <= len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        // For example, E2 82 AC has len 2 and passes every check, so i advances by 3.
        i += len + 1;
    }
    return -1;
}

bool isUnassignedCp1252(unsigned char b) {
    // These five byte values have no character in Windows-1252, so a file containing them can be
    // neither UTF-8 nor that code page.
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Control characters have no place in a statement; tab, line ends, form feed and a
// DOS end-of-file mark do.
qsizetype firstControlChar(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A)
            return i;
    }
    return -1;
}

// Reads exactly len ASCII digits starting at from. Any other character, or running past the end,
// returns false without touching out.
bool readNumber(QStringView s, qsizetype from, qsizetype len, int* out) {
    if (from + len > s.size())
        return false;
    int v = 0;
    for (qsizetype i = from; i < from + len; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

int fullYear(int twoDigits) {
    // Two-digit years are split at 70: 69 becomes 2069 and 70 becomes 1970.
    return twoDigits < 70 ? 2000 + twoDigits : 1900 + twoDigits;
}

// Lengths of the IBANs most often met on German statements; others are taken at their
// longest valid reading.
int ibanLength(const QString& country) {
    static const QHash<QString, int> lengths = {
        {QStringLiteral("DE"), 22}, {QStringLiteral("AT"), 20}, {QStringLiteral("CH"), 21},
        {QStringLiteral("NL"), 18}, {QStringLiteral("BE"), 16}, {QStringLiteral("LU"), 20},
        {QStringLiteral("FR"), 27}, {QStringLiteral("IT"), 27}, {QStringLiteral("ES"), 24},
        {QStringLiteral("PL"), 28}, {QStringLiteral("DK"), 18}, {QStringLiteral("GB"), 22},
        {QStringLiteral("IE"), 22}, {QStringLiteral("LI"), 21}, {QStringLiteral("CZ"), 24},
    };
    // A result of 0 means the country is not listed, which makes findIban accept any length that
    // passes the check.
    return lengths.value(country, 0);
}

// These are the keywords of SEPA purpose text; splitSepaPurpose treats one as a tag only when a
// '+' follows it.
const char* const kSepaTags[] = {"EREF", "KREF", "MREF", "CRED", "DEBT", "COAM",
                                 "OAMT", "SVWZ", "ABWA", "ABWE", "IBAN", "BIC"};

} // namespace

QString notAStatementText() {
    return QStringLiteral("Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940).");
}

QString unknownEncodingText() {
    return QStringLiteral("Die Datei hat eine unbekannte Zeichenkodierung.");
}

StatementResult fileTooLarge(StatementFormat format) {
    return failure(
        format, StatementProblem::TooLarge, 0,
        QStringLiteral("Die Datei ist größer als %1 MB und wird nicht eingelesen; so groß ist kein "
                       "Kontoauszug.")
            .arg(kMaxFileBytes / (1024 * 1024)));
}

StatementResult tooManyEntries(StatementFormat format) {
    return failure(
        format, StatementProblem::TooLarge, 0,
        QStringLiteral("Die Datei enthält mehr als %1 Umsätze und wird nicht eingelesen; so viele hat "
                       "kein Kontoauszug.")
            .arg(QLocale(QLocale::German).toString(kMaxEntries)));
}

StatementResult failure(StatementFormat format, StatementProblem problem, int line, const QString& text) {
    StatementResult r;
    r.format = format;
    r.problem = problem;
    r.errorLine = line;
    r.error = line > 0 ? QStringLiteral("Zeile %1: %2").arg(line).arg(text) : text;
    return r;
}

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText r;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        r.text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (utf16.hasError()) {
            r.badLine = 1;
            r.text.clear();
            return r;
        }
    } else {
        // Without a UTF-16 mark, a NUL byte means the file is binary or UTF-16 without a mark.
        if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
            r.badLine = lineOfOffset(bytes, nul);
            return r;
        }
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        // Validity is checked from just after a UTF-8 mark, if there is one; a fully valid file is
        // decoded as UTF-8 even without a mark.
        const qsizetype bad = firstInvalidUtf8(bytes, bom ? 3 : 0);
        if (bad < 0) {
            r.text = QString::fromUtf8(QByteArrayView(bytes).sliced(bom ? 3 : 0));
        } else {
            // A file that says it is UTF-8 and is not is damaged, not Windows-1252.
            if (bom) {
                r.badLine = lineOfOffset(bytes, bad);
                return r;
            }
            // The bytes from the first invalid position on are checked for values Windows-1252
            // leaves unassigned. One of them rejects the file at its line; otherwise the whole
            // file goes to TextFile::decode.
            for (qsizetype i = bad; i < bytes.size(); ++i) {
                if (isUnassignedCp1252(static_cast<unsigned char>(bytes.at(i)))) {
                    r.badLine = lineOfOffset(bytes, i);
                    return r;
                }
            }
            r.text = TextFile::decode(bytes);
        }
    }
    if (const qsizetype ctl = firstControlChar(r.text); ctl >= 0) {
        r.badLine = int(QStringView(r.text).first(ctl).count(QLatin1Char('\n'))) + 1;
        r.text.clear();
        return r;
    }
    // Only trailing end-of-file marks are dropped; any elsewhere stay in the text.
    while (r.text.endsWith(QChar(0x1A)))
        r.text.chop(1);
    r.ok = true;
    return r;
}

QDate parseDate(QStringView text) {
    const QStringView s = text.trimmed();
    int d = 0, m = 0, y = 0;
    // The ISO form yyyy-MM-dd is tried first and must be exactly 10 characters.
    if (s.size() == 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        if (readNumber(s, 0, 4, &y) && readNumber(s, 5, 2, &m) && readNumber(s, 8, 2, &d))
            return QDate(y, m, d);
        return {};
    }
    const qsizetype p1 = s.indexOf(QLatin1Char('.'));
    const qsizetype p2 = p1 < 0 ? -1 : s.indexOf(QLatin1Char('.'), p1 + 1);
    // The day takes 1 or 2 characters before the first dot and the month 1 or 2 between the dots.
    // A missing second dot gives p2 = -1, which fails the same test.
    if (p1 < 1 || p1 > 2 || p2 - p1 < 2 || p2 - p1 > 3)
        return {};
    const qsizetype yearLen = s.size() - p2 - 1;
    if (!readNumber(s, 0, p1, &d) || !readNumber(s, p1 + 1, p2 - p1 - 1, &m) ||
        (yearLen != 2 && yearLen != 4) || !readNumber(s, p2 + 1, yearLen, &y))
        return {};
    return QDate(yearLen == 2 ? fullYear(y) : y, m, d);
}

QDate parseDate(QStringView text, const QString& format) {
    if (format.isEmpty())
        return parseDate(text);
    QDate date = QDate::fromString(text.trimmed().toString(), format);
    // A pattern with yy but not yyyy gives years in the 1900s; those before 1970 move on a
    // century, so the split matches fullYear.
    if (date.isValid() && format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy")) &&
        date.year() < 1970)
        date = date.addYears(100);
    return date;
}

std::optional<Money> parseAmount(QString text, bool decimalComma) {
    QString t = text.trimmed();
    // Currency marks are stripped: an EUR suffix in any case and the euro sign anywhere in the
    // text.
    if (t.endsWith(QLatin1String("EUR"), Qt::CaseInsensitive))
        t.chop(3);
    t.remove(QChar(0x20AC));
    t = t.trimmed();
    bool negate = false;
    bool suffixSign = false;
    // A trailing " S" makes the amount negative, " H" keeps it positive, and a trailing '-'
    // negates it, so "12,50 S" ends up as -12,50.
    if (t.size() > 2 && t.at(t.size() - 2) == QLatin1Char(' ') &&
        (t.back() == QLatin1Char('S') || t.back() == QLatin1Char('H'))) {
        negate = t.back() == QLatin1Char('S');
        suffixSign = true;
        t.chop(2);
    } else if (t.size() > 1 && t.back() == QLatin1Char('-')) {
        negate = true;
        suffixSign = true;
        t.chop(1);
    }
    t = t.trimmed();
    // A suffix sign together with a leading sign is ambiguous and is rejected.
    if (suffixSign && (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))))
        return std::nullopt;
    // Without a decimal comma, the English form is rewritten into the German one passed to
    // Money::parse. "1,234.56" becomes "1234,56", while "1.234,56" is refused because its comma
    // follows the dot.
    if (!decimalComma) {
        if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')) &&
            t.lastIndexOf(QLatin1Char(',')) > t.indexOf(QLatin1Char('.')))
            return std::nullopt;
        t.remove(QLatin1Char(','));
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    std::optional<Money> m = Money::parse(t);
    if (m && negate)
        m = -m->abs();
    return m;
}

std::optional<Money> parsePlainAmount(QStringView text, QChar sep) {
    // Accepts only digits plus at most one sep, and never sep as the first character; thousands
    // groups and signs are not allowed, and the text may have at most 24 characters. "12.5" with
    // '.' becomes "12,5", while a second '.' fails.
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 24)
        return std::nullopt;
    qsizetype sepAt = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == sep && sepAt < 0 && i > 0)
            sepAt = i;
        else if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
    }
    QString german = t.toString();
    if (sepAt >= 0)
        german[sepAt] = QLatin1Char(',');
    return Money::parse(german);
}

QString compactIban(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out.append(c.toUpper());
    return out;
}

// Expects the compact upper-case form that compactIban produces: 15 to 34 characters, starting
// with two letters A–Z and then two digits.
bool isValidIban(const QString& s) {
    if (s.size() < 15 || s.size() > 34)
        return false;
    if (!s.at(0).isUpper() || !s.at(1).isUpper() || s.at(0).unicode() > 'Z' || s.at(1).unicode() > 'Z' ||
        !s.at(2).isDigit() || !s.at(3).isDigit())
        return false;
    // The check: the number with its first four characters moved to the end, letters as
    // 10..35, leaves 1 when divided by 97.
    int rest = 0;
    // Reading index (k+4) % size walks the rotated string without building it. The remainder is
    // reduced after every step, and each letter enters as two digits (×100), so rest stays below
    // 97 and the next value below 9735.
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t c = s.at((k + 4) % s.size()).unicode();
        if (c >= '0' && c <= '9')
            rest = (rest * 10 + (c - '0')) % 97;
        else if (c >= 'A' && c <= 'Z')
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
        else
            return false;
    }
    return rest == 1;
}

QString findIban(const QString& text) {
    // Splitting on white space, ';', ',' and ':' lets an IBAN written in groups of four be glued
    // back together word by word.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[\\s;,:]+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& first = words.at(i);
        // A starting word needs two leading letters and at least four characters.
        if (first.size() < 4 || !first.at(0).isLetter() || !first.at(1).isLetter())
            continue;
        const int wanted = ibanLength(first.left(2).toUpper());
        QString joined;
        QString best;
        // Words are appended until 34 characters are reached. For a listed country only the exact
        // length counts, so a DE start is accepted only once the joined text has 22 characters and
        // passes the check; for other countries best keeps the longest valid reading.
        for (qsizetype j = i; j < words.size() && joined.size() < 34; ++j) {
            joined += words.at(j).toUpper();
            if (wanted > 0 ? joined.size() == wanted && isValidIban(joined) : isValidIban(joined))
                best = joined;
        }
        // The first starting word that yields an IBAN wins, and later words are not tried.
        if (!best.isEmpty())
            return best;
    }
    return {};
}

namespace {

// Bank code and account number without leading zeros, from a German IBAN or from
// "BLZ/Kontonummer"; empty when text is neither.
QPair<QString, QString> germanAccount(const QString& text, const QString& bankCode) {
    const QString t = compactIban(text);
    // Accepts ASCII digits only, because isDigit alone would also accept digits from other
    // scripts.
    auto digits = [](QStringView s) {
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        return !s.isEmpty();
    };
    auto account = [](QString n) {
        while (n.startsWith(QLatin1Char('0')))
            n.remove(0, 1);
        return n;
    };
    // For a valid DE IBAN, the bank code is the 8 characters after the check digits and the
    // account is the last 10 with leading zeros dropped.
    if (t.size() == 22 && t.startsWith(QLatin1String("DE")) && isValidIban(t))
        return {t.mid(4, 8), account(t.mid(12))};
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    // Handles "BLZ/Kontonummer" with an eight-digit code before the slash.
    if (slash == 8 && digits(QStringView(t).first(8)) && digits(QStringView(t).sliced(9)))
        return {t.left(8), account(t.mid(9))};
    const QString code = compactIban(bankCode);
    // A bare account number of up to 10 digits counts only when an eight-digit bank code is given
    // separately.
    if (code.size() == 8 && digits(code) && digits(t) && t.size() <= 10)
        return {code, account(t)};
    return {};
}

} // namespace

bool sameAccount(const QString& a, const QString& b, const QString& bankCodeOfB) {
    // Both sides are compacted first, so spacing and case never make equal IBANs differ; an empty
    // side never matches.
    const QString ca = compactIban(a), cb = compactIban(b);
    if (ca.isEmpty() || cb.isEmpty())
        return false;
    if (ca == cb)
        return true;
    // Only b gets a separate bank code, so a must carry its own. A match also needs a non-empty
    // German pair: an own DE IBAN matches a "BLZ/account" form of the same account.
    const auto ga = germanAccount(ca, QString());
    const auto gb = germanAccount(cb, bankCodeOfB);
    return !ga.first.isEmpty() && ga == gb;
}

// When the counterparty is the own account, its fields are cleared and its name is added to
// ownerNames. Returns whether that happened.
bool dropOwnSide(StatementLine& line, const QString& ownAccount, QStringList* ownerNames) {
    if (line.counterpartyIban.isEmpty() ||
        !sameAccount(ownAccount, line.counterpartyIban, line.counterpartyBic))
        return false;
    if (ownerNames && !line.counterparty.trimmed().isEmpty())
        ownerNames->append(line.counterparty.simplified());
    line.counterparty.clear();
    line.counterpartyIban.clear();
    line.counterpartyBic.clear();
    return true;
}

QString nameKey(const QString& name) {
    // The name is case-folded, commas become spaces and the words are sorted, so "B, A" and "a b"
    // give the same key.
    QString plain = name.toCaseFolded();
    plain.replace(QLatin1Char(','), QLatin1Char(' '));
    QStringList words = plain.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::sort(words.begin(), words.end());
    return words.join(QLatin1Char(' '));
}

bool sameName(const QString& a, const QString& b) {
    return nameKey(a) == nameKey(b);
}

bool splitSepaPurpose(const QString& text, SepaFields* out) {
    struct Hit {
        qsizetype at;
        QLatin1String tag;
    };
    QList<Hit> hits;
    // Looks for a tag at each upper-case letter. After a hit, the index jumps past the tag and the
    // loop's ++i skips the '+'.
    for (qsizetype i = 0; i + 4 < text.size(); ++i) {
        if (!text.at(i).isUpper())
            continue;
        for (const char* tag : kSepaTags) {
            const QLatin1String t(tag);
            if (QStringView(text).sliced(i).startsWith(t) && i + t.size() < text.size() &&
                text.at(i + t.size()) == QLatin1Char('+')) {
                hits.append({i, t});
                i += t.size();
                break;
            }
        }
    }
    if (hits.isEmpty())
        return false;
    // A lone "BIC+" or the like in the middle of free text is no keyword.
    const bool keyed = hits.first().at == 0 || std::any_of(hits.cbegin(), hits.cend(), [](const Hit& h) {
                           return h.tag == QLatin1String("SVWZ") || h.tag == QLatin1String("EREF");
                       });
    // Text counts as keyword text only when it starts with a tag or contains SVWZ or EREF
    // somewhere.
    if (!keyed)
        return false;
    SepaFields f;
    // The text before the first tag becomes the purpose when there is no SVWZ.
    QString freeText = text.left(hits.first().at);
    QString svwz;
    bool hasSvwz = false;
    for (qsizetype k = 0; k < hits.size(); ++k) {
        // Each value runs from just after its tag's '+' to the next tag, so "EREF+123 SVWZ+Rent"
        // gives EREF "123" and SVWZ "Rent".
        const qsizetype from = hits.at(k).at + hits.at(k).tag.size() + 1;
        const qsizetype to = k + 1 < hits.size() ? hits.at(k + 1).at : text.size();
        const QString value = text.mid(from, to - from).simplified();
        const QLatin1String tag = hits.at(k).tag;
        if (tag == QLatin1String("SVWZ")) {
            // Several SVWZ parts are joined with spaces.
            svwz += (svwz.isEmpty() ? QString() : QStringLiteral(" ")) + value;
            hasSvwz = true;
        } else if (tag == QLatin1String("EREF")) {
            // NOTPROVIDED in any case means there is no reference, so it is dropped.
            if (value.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) != 0)
                f.endToEndId = value;
        } else if (tag == QLatin1String("MREF")) {
            f.mandateReference = value;
        } else if (tag == QLatin1String("CRED")) {
            f.creditorId = value;
        } else if (tag == QLatin1String("ABWA") || tag == QLatin1String("ABWE")) {
            // ABWA and ABWE share otherParty, and the first one found wins.
            if (f.otherParty.isEmpty())
                f.otherParty = value;
        } else if (tag == QLatin1String("IBAN")) {
            f.iban = compactIban(value);
        } else if (tag == QLatin1String("BIC")) {
            f.bic = value;
        }
    }
    // KREF, DEBT, COAM and OAMT only end the previous value; their own values are not kept. out is
    // written only on success.
    f.purpose = hasSvwz ? svwz.simplified() : freeText.simplified();
    *out = f;
    return true;
}

void applySepaPurpose(StatementLine& line) {
    SepaFields f;
    if (!splitSepaPurpose(line.purpose, &f))
        return;
    // The purpose is always replaced; every other field is taken from the purpose only if the line
    // has no value there yet.
    line.purpose = f.purpose;
    if (line.endToEndId.isEmpty())
        line.endToEndId = f.endToEndId;
    if (line.mandateReference.isEmpty())
        line.mandateReference = f.mandateReference;
    if (line.creditorId.isEmpty())
        line.creditorId = f.creditorId;
    if (line.counterparty.isEmpty())
        line.counterparty = f.otherParty;
    if (line.counterpartyIban.isEmpty())
        line.counterpartyIban = f.iban;
    if (line.counterpartyBic.isEmpty())
        line.counterpartyBic = f.bic;
}

// The import key finds a bank line again when the same statement, or one that overlaps
// it, is imported once more. It is the hex SHA-256 over the own account, the booking
// date, the amount, the counterparty, the purpose and the bank's reference (text with its
// white space evened out), and a count of the identical lines before it in the same
// file: two equal coffees on one day stay two bookings, and reading either file again
// gives the same keys. The value date, currency and booking text stay out, as banks fill
// them in late or word them differently. The same entry read from another format of the
// same bank (CSV against CAMT) may word its purpose otherwise and get another key.
void assignImportKeys(QList<StatementLine>& lines) {
    // Counts how often each base, meaning all fields without the count, has appeared so far.
    QHash<QByteArray, int> seen;
    // Fields are joined with the unit separator byte so that text shifted between neighbouring
    // fields ("ab"+"c" against "a"+"bc") cannot give the same base.
    const char sep = '\x1f';
    for (StatementLine& l : lines) {
        QByteArray base = compactIban(l.account).toUtf8();
        base += sep;
        base += l.bookingDate.toString(Qt::ISODate).toLatin1();
        base += sep;
        base += QByteArray::number(l.amount.raw());
        base += sep;
        base += l.counterparty.simplified().toUtf8();
        base += sep;
        base += l.purpose.simplified().toUtf8();
        base += sep;
        base += l.bankReference.trimmed().toUtf8();
        // The count is read before it is appended: the first of two identical lines gets 0 and the
        // second gets 1, so each keeps a distinct key that is the same on every import.
        const int earlier = seen[base]++;
        base += sep;
        base += QByteArray::number(earlier);
        l.importKey = QString::fromLatin1(QCryptographicHash::hash(base, QCryptographicHash::Sha256).toHex());
    }
}

void finishResult(StatementResult& result) {
    for (StatementLine& l : result.lines) {
        l.counterparty = l.counterparty.simplified();
        l.purpose = l.purpose.simplified();
        l.bookingText = l.bookingText.simplified();
        // An empty currency defaults to EUR.
        if (l.currency.isEmpty())
            l.currency = QStringLiteral("EUR");
    }
    // This runs only when the reader set no account: the first line whose account is a valid IBAN
    // supplies it.
    if (result.accountIban.isEmpty())
        for (const StatementLine& l : std::as_const(result.lines))
            if (isValidIban(compactIban(l.account))) {
                result.accountIban = compactIban(l.account);
                break;
            }
    // The period is filled from the earliest and latest booking dates only when neither end is
    // set; a half-set period is left alone.
    if (!result.periodFrom.isValid() && !result.periodTo.isValid())
        for (const StatementLine& l : std::as_const(result.lines)) {
            if (!result.periodFrom.isValid() || l.bookingDate < result.periodFrom)
                result.periodFrom = l.bookingDate;
            if (!result.periodTo.isValid() || l.bookingDate > result.periodTo)
                result.periodTo = l.bookingDate;
        }
    // Owner names are deduplicated with sameName, and the first spelling is kept.
    QStringList owners;
    for (const QString& n : std::as_const(result.ownerNames)) {
        const QString name = n.simplified();
        if (!name.isEmpty() && std::none_of(owners.cbegin(), owners.cend(),
                                            [&name](const QString& o) { return sameName(o, name); }))
            owners.append(name);
    }
    result.ownerNames = owners;
    // Keys are assigned last, so they hash the normalised lines exactly as returned.
    assignImportKeys(result.lines);
}

} // namespace StatementImport
