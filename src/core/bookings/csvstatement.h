#pragma once

#include "bookings/statementline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Statement tables as German banks export them: ';'-separated (',' and tab too), quoted
// fields with doubled quotes and line breaks, some lines about the account before the
// table, German dates and amounts.
namespace StatementImport {

// Which column holds what; -1 when the file has no such column. Recognised from the
// captions of the header row, or set by the user once and stored per book as a profile.
struct CsvColumnMapping {
    QChar separator = QLatin1Char(';');
    int skipRows = 0;      // rows before the header row (before the data without one)
    bool hasHeader = true; // the row after skipRows names the columns
    QString dateFormat;    // a Qt date format; empty reads dd.MM.yyyy, dd.MM.yy, yyyy-MM-dd
    bool decimalComma = true;

    int bookingDate = -1;
    int valueDate = -1;
    // Either one signed amount column (its sign turned by debitCreditFlag when there is
    // one: "S" debit, "H" credit), or a debit and a credit column.
    int amount = -1;
    int debitCreditFlag = -1;
    int debit = -1;
    int credit = -1;
    int currency = -1;
    int counterparty = -1;
    // A payer and a payee column instead of one counterparty column: the payee is the
    // counterparty of money going out, the payer of money coming in.
    int payer = -1;
    int payee = -1;
    int counterpartyIban = -1;
    int counterpartyBic = -1;
    QList<int> purpose; // joined with a space
    int bookingText = -1;
    int endToEndId = -1;
    int mandateReference = -1;
    int creditorId = -1;
    int status = -1;  // "vorgemerkt" there leaves the row out
    int account = -1; // the own account

    // A date column and an amount (or a debit and a credit column).
    bool isComplete() const;
    // The highest column index in use.
    int lastColumn() const;

    QByteArray toJson() const;
    // Nothing when the text is no mapping of this kind.
    static std::optional<CsvColumnMapping> fromJson(const QByteArray& json);

    bool operator==(const CsvColumnMapping&) const = default;
};

// The raw table as the mapping dialog shows it.
struct CsvTable {
    QList<QStringList> rows;
    QList<int> lines; // the file line each row begins on
    QChar separator;
    bool ok = false;
    QString error; // German, naming the line
};

// Splits decoded text into rows; separator null guesses it (';', tab, ',') from the
// header row or, lacking one, from the widest of the first rows. maxRows < 0 reads all.
CsvTable readCsvTable(const QString& text, QChar separator = QChar(), int maxRows = -1);
// Decodes first; an undecodable file gives the encoding message.
CsvTable readCsvTable(const QByteArray& bytes, QChar separator = QChar(), int maxRows = -1);

// The mapping read from the captions of the header row, when the text has one.
std::optional<CsvColumnMapping> detectCsvMapping(const QString& text);

// Reads a whole table with the given mapping, or with the one recognised from its
// captions. Rows the bank marks as pending are listed in pendingLines, not read. The
// bank's balance rows ("Anfangssaldo", "Alter Kontostand", ...) and lines after the table
// with fewer columns are left out; a short row inside the table is an error.
StatementResult readCsv(const QByteArray& bytes, const std::optional<CsvColumnMapping>& mapping = {});

} // namespace StatementImport
