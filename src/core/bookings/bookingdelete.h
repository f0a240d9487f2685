#pragma once

#include "store/book.h"

#include <QString>

// Deleting one booking after asking.
namespace BookingDelete {

// "Soll der Datensatz vom  " date "  /  " amount " €   wirklich gelöscht werden ?"
QString question(const QString& dateText, const QString& amountText);

// Asks the question for the booking (OK / Cancel through Messages) and deletes it on
// OK. Returns true when the booking was deleted.
bool buchungLoeschen(Book& book, qint64 nr);

} // namespace BookingDelete
