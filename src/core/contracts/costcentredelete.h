#pragma once

#include "store/book.h"

#include <QString>

// Deleting a cost centre: only one that no booking points to, never the placeholder.
namespace CostCentres {

// True when a booking points to the cost centre.
bool hasBookings(Book& book, qint64 nr);
QString deleteRefusal(Book& book, qint64 nr);
QString deleteQuestion(const QString& name);
// Deletes when no booking points to it; returns the refusal otherwise.
QString remove(Book& book, qint64 nr);

} // namespace CostCentres
