#pragma once

#include "app/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a bank statement file yields before anything is matched against the book or
// written: one StatementLine per booked entry, or an error and no lines at all.
namespace StatementImport {

struct StatementLine {
    QDate bookingDate;
    QDate valueDate;  // null when the bank gives none
    Money amount;     // negative when money left the account
    QString currency; // ISO code; "EUR" when the file names none
    QString account;  // the own account (IBAN, else "BLZ/Kontonummer") when the file names it
    QString counterparty;
    QString counterpartyIban; // may hold an old account number when the bank gives no IBAN
    QString counterpartyBic;  // may hold a BLZ likewise
    QString purpose;          // the Verwendungszweck, its parts joined
    QString bookingText;      // the bank's kind of entry ("Lastschrift", "Gutschrift", ...)
    QString bankReference;    // the bank's own reference of the entry
    QString endToEndId;
    QString mandateReference;
    QString creditorId;
    int sourceLine = 0; // 1-based line of the file where the entry begins
    // Hex SHA-256 that finds the line again on a second import; see assignImportKeys().
    QString importKey;
};

enum class StatementFormat { Unknown, Csv, Camt053, Mt940 };

enum class StatementProblem {
    None,
    NotAStatement,   // no known format
    UnknownEncoding, // neither UTF-8 nor Windows-1252
    NoKnownColumns,  // a table, but its columns must be assigned by hand
    Malformed,       // a line that cannot be read; errorLine names it
    Unreadable,      // the file could not be opened
    TooLarge,        // beyond what any statement holds (kMaxFileBytes, kMaxEntries)
};

// Limits no bank statement comes near; beyond them a file is refused rather than read,
// which would hold the program for many seconds and much memory.
constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
constexpr int kMaxEntries = 50000;

struct StatementResult {
    StatementFormat format = StatementFormat::Unknown;
    QList<StatementLine> lines;
    QString accountIban; // of the first statement, when the file names one
    // Names the file gives for the account's own side (its owner, or the name beside the
    // own account in an entry). Never a counterparty to learn from.
    QStringList ownerNames;
    QDate periodFrom;
    QDate periodTo;
    std::optional<Money> openingBalance; // of the first statement
    std::optional<Money> closingBalance; // of the last statement
    // Source lines of entries the bank marks as not yet booked ("vorgemerkt", PDNG). They
    // are left out, not refused: they come again, booked, in a later statement.
    QList<int> pendingLines;

    StatementProblem problem = StatementProblem::None;
    int errorLine = 0; // 1-based; 0 when the error concerns the whole file
    QString error;     // German, naming the line

    bool ok() const { return problem == StatementProblem::None; }
};

} // namespace StatementImport
