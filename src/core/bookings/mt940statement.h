#pragma once

#include "bookings/statementline.h"

#include <QByteArray>

// SWIFT MT940 statements as German banks still offer them, with the structured :86: of
// the German banking industry (?00 Buchungstext, ?20..?29 and ?60..?63 Verwendungszweck,
// ?30..?33 the other side) and the SEPA keywords (EREF+, SVWZ+, ...) in the purpose.
namespace StatementImport {

// Reads every statement of the file (records :20: to :62F:, parted by "-" lines).
StatementResult readMt940(const QByteArray& bytes);

} // namespace StatementImport
