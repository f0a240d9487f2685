#pragma once

// A part of a split booking for the tests: its categories, its signed amount (an income part
// positive) and its remark.

#include "bookings/bookingstore.h"

inline BookingPart splitPart(CategoryPair category, double amount, const QString& info = QString()) {
    BookingPart p;
    p.category = category;
    p.amount = Money::fromDouble(amount);
    p.income = amount > 0;
    p.info = info;
    return p;
}
