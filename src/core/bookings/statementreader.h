#pragma once

#include "bookings/csvstatement.h"
#include "bookings/statementline.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The one entry point for a bank statement file: finds its format and reads it.
namespace StatementImport {

// From the content; the file name's extension only settles a tie.
StatementFormat detectFormat(const QByteArray& bytes, const QString& fileName = QString());

// Reads bytes in the format found. A CSV table is read with the given column mapping,
// or with the one recognised from its captions. On failure no lines are returned and
// error names the line.
StatementResult readStatement(const QByteArray& bytes, const QString& fileName = QString(),
                              const std::optional<CsvColumnMapping>& csvMapping = {});

// The bytes of the statement file at path (at most kMaxFileBytes); nothing, with the
// German reason in error, when it cannot be read or is too large.
std::optional<QByteArray> loadStatementFile(const QString& path, QString* error);

} // namespace StatementImport
