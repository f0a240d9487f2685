#pragma once

#include <QDate>
#include <QtGlobal>
#include <optional>

struct sqlite3_stmt;

// The stored forms of dates and yes/no fields, read straight from an engine row by the
// readers of many rows (the bookings list and the copy of the bookings in memory).
namespace StoredValues {

// A yes/no field as stored: NULL, -1 (yes, as the program writes it), 0, or 1 (yes, as
// other programs write it). The order of the values is the engine's sort order.
enum class Flag : quint8 { Null = 0, MinusOne = 1, Zero = 2, One = 3 };
// The stored value of a yes/no column; nothing for any other value (text, other numbers).
std::optional<Flag> exactFlag(sqlite3_stmt* st, int col);
// A yes/no column as the views read it: NULL, 0, empty text, "0" and "false" are no,
// anything else is yes.
bool flag(sqlite3_stmt* st, int col);

// The numbers of a text that starts like a stored date ("yyyy-MM-dd": dashes at 4 and 7);
// a part that is not all digits is -1. Nothing for a text of another shape.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};
std::optional<DateParts> dateParts(const unsigned char* text, int length);
// The second of the day of "yyyy-MM-dd HH:mm:ss"; nothing for another form or a time out
// of range.
std::optional<int> secondOfDay(const unsigned char* text, int length);
// The date of a column: the stored form read directly, any other text as the engine's
// functions read it (SqlFunctions::parseStoredDateTime); invalid for NULL.
QDate date(sqlite3_stmt* st, int col);

} // namespace StoredValues
