#pragma once

#include "bookings/statementline.h"

#include <QByteArray>

// ISO 20022 bank-to-customer statements (camt.053, the versions German banks deliver).
namespace StatementImport {

// Reads every statement of the document. A DTD is refused before anything else is read,
// so no entity is ever expanded and nothing outside the file is fetched. Entries not yet
// booked (status other than BOOK) are listed in pendingLines. An entry that batches
// several transactions each with its own amount gives one line per transaction.
StatementResult readCamt053(const QByteArray& bytes);

} // namespace StatementImport
