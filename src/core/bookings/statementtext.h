#pragma once

#include "bookings/statementline.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// Pieces the statement readers share: decoding, German dates and amounts, IBANs, the
// SEPA keywords inside a purpose, the import keys and the common messages.
namespace StatementImport {

// "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940)."
QString notAStatementText();
// "Die Datei hat eine unbekannte Zeichenkodierung."
QString unknownEncodingText();
// The refusals of a file beyond kMaxFileBytes and of a statement beyond kMaxEntries.
StatementResult fileTooLarge(StatementFormat format = StatementFormat::Unknown);
StatementResult tooManyEntries(StatementFormat format);

// A failed result: no lines, the message prefixed with "Zeile N: " when line > 0.
StatementResult failure(StatementFormat format, StatementProblem problem, int line, const QString& text);

struct DecodedText {
    QString text;
    bool ok = false;
    int badLine = 0; // where the first undecodable byte stands
};
// UTF-8 (with or without BOM) or UTF-16 with BOM; otherwise Windows-1252. Bytes that are
// neither (NUL, the unassigned 0x81/0x8D/0x8F/0x90/0x9D, control characters) refuse
// the file: UTF-16 without BOM and binary files end here.
DecodedText decodeText(const QByteArray& bytes);

// dd.MM.yyyy, d.M.yy and yyyy-MM-dd; two-digit years are 2000..2069, else 19xx.
QDate parseDate(QStringView text);
// With an explicit Qt format; a two-digit year field ("yy") likewise lands in 2000..2069.
QDate parseDate(QStringView text, const QString& format);

// A statement amount in German notation ("-1.234,56", "+12,00", "12,00-", "12,00 S",
// "12,00 EUR"), or with a decimal point when decimalComma is false ("-1,234.56").
std::optional<Money> parseAmount(QString text, bool decimalComma = true);
// An unsigned amount whose only separator is sep ("1234.56" in XML, "1234,56" in MT940).
std::optional<Money> parsePlainAmount(QStringView text, QChar sep);

// Upper case without spaces.
QString compactIban(const QString& text);
// True when text (compact) is an IBAN with a valid check number.
bool isValidIban(const QString& compact);
// The first valid IBAN written anywhere in text (with or without spaces), else empty.
QString findIban(const QString& text);

// True when both texts name the same account: the same IBAN, or a German IBAN and the
// "BLZ/Kontonummer" it is made of. bankCodeOfB is a bank code given apart from b (an
// account number alone then counts with it). Empty texts name no account.
bool sameAccount(const QString& a, const QString& b, const QString& bankCodeOfB = QString());

// A line whose counterparty is given with the own account (ownAccount) names the own side,
// not the other party: its name goes to ownerNames and the line keeps no counterparty.
// Returns whether it did.
bool dropOwnSide(StatementLine& line, const QString& ownAccount, QStringList* ownerNames);

// Two names of a party compared as a person reads them: blanks, commas, case and the order
// of the words aside ("Mustermann, Max" is "Max Mustermann").
bool sameName(const QString& a, const QString& b);
// The words of a name in that form, lower case and sorted: equal for the same name.
QString nameKey(const QString& name);

// The SEPA keywords German banks write into a purpose ("EREF+...SVWZ+..."). Returns false
// when text has none of them.
struct SepaFields {
    QString purpose; // SVWZ+, else the text outside any keyword
    QString endToEndId;
    QString mandateReference;
    QString creditorId;
    QString otherParty; // ABWA+ / ABWE+
    QString iban;
    QString bic;
};
bool splitSepaPurpose(const QString& text, SepaFields* out);
// Applies the fields found in line.purpose to the line, filling only what is empty.
void applySepaPurpose(StatementLine& line);

// Sets importKey of every line; see the definition for what goes into it.
void assignImportKeys(QList<StatementLine>& lines);

// Fills accountIban, the period (from the lines when the file gave none) and the keys.
void finishResult(StatementResult& result);

} // namespace StatementImport
