#pragma once

#include <QString>

class Book;

// Fills a new book with realistic bookings: the standard categories, companies and cost
// centres whose fixed costs are booked at their interval over ten years up to the end of
// this year, and single bookings spread over the same years up to today.
namespace BookGen {

struct Stats {
    int fixed = 0;
    int single = 0;
    int split = 0; // single bookings split into parts
    int parts = 0;
};

// Creates the book file at path (it must not exist) and fills it with about `bookings`
// rows. With splitPercent, that share of all bookings are single payments split into three
// parts (a shopping receipt: food, drugstore goods and something else; some parts with a
// remark of their own). Throws DbError on failure.
Stats generate(const QString& path, int bookings, unsigned seed = 42, int splitPercent = 0);

} // namespace BookGen
