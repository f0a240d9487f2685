#pragma once

#include "store/book.h"

#include <QString>

// Deleting one booking. The caller asks questionFor() first and deletes on OK.
namespace BookingDelete {

// "Soll der Datensatz vom  " date "  /  " amount " €   wirklich gelöscht werden ?"
QString question(const QString& dateText, const QString& amountText);

// The question for booking nr (its date and amount); empty when there is no such booking.
QString questionFor(Book& book, qint64 nr);

// Deletes the booking; true when it was deleted.
bool remove(Book& book, qint64 nr);

} // namespace BookingDelete
