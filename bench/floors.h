#pragma once

#include <QString>
#include <functional>

namespace Bookings {
class BookingIndex;
}

// The floors the benchmarks set their figures beside, measured in the same run: what the
// engine alone needs to read the same columns, what std::sort alone needs for the same keys.
namespace Floors {

// Median milliseconds of the engine reading every booking's columns of the copy in memory
// on one connection, each value taken as the copy takes it, nothing kept.
double engineReadMs(const QString& bookPath, int runs);

// Median milliseconds of std::sort over the keys the bookings view sorts every booking by
// for a column of the grid (the column, then reconciled before open, then the place in date
// order), as a plain program would hold them: one 64-bit word each.
// between (may be empty) runs before each of them, untimed here: what is set beside the floor
// alternates with it, so that both see the same machine.
double stdSortMs(const Bookings::BookingIndex& index, int column, int runs,
                 const std::function<void()>& between = {});

} // namespace Floors
