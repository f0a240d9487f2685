#pragma once

#include "bookings/bookingstore.h"

#include <QString>

// One part of a split booking for a test: an amount above zero is an income part.
inline BookingPart testPart(CategoryPair category, double amount, const QString& info = QString()) {
    BookingPart p;
    p.category = category;
    p.amount = Money::fromDouble(amount);
    p.income = amount > 0;
    p.info = info;
    return p;
}
