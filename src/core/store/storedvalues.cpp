#include "storedvalues.h"

#include "sqlfunctions.h"

#include <QString>
#include <sqlite3.h>

namespace StoredValues {

namespace {

int digits(const unsigned char* s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

} // namespace

std::optional<Flag> exactFlag(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return Flag::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, col);
        if (d == -1)
            return Flag::MinusOne;
        if (d == 0)
            return Flag::Zero;
        if (d == 1)
            return Flag::One;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool flag(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT: {
        const QString t =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))).trimmed();
        return !(t.isEmpty() || t == QLatin1String("0") ||
                 t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    default:
        return sqlite3_column_int64(st, col) != 0;
    }
}

std::optional<DateParts> dateParts(const unsigned char* s, int n) {
    if (!s || n < 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    return DateParts{digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2)};
}

std::optional<int> secondOfDay(const unsigned char* s, int n) {
    if (!s || n != 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const int hh = digits(s, 11, 2), mm = digits(s, 14, 2), ss = digits(s, 17, 2);
    if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59)
        return std::nullopt;
    return hh * 3600 + mm * 60 + ss;
}

QDate date(sqlite3_stmt* st, int col) {
    const auto* s = sqlite3_column_text(st, col);
    const int n = sqlite3_column_bytes(st, col);
    if (!s || n == 0)
        return QDate();
    if (const auto p = dateParts(s, n); p && p->year >= 0 && p->month >= 0 && p->day >= 0)
        return QDate(p->year, p->month, p->day);
    return SqlFunctions::parseStoredDateTime(QString::fromUtf8(reinterpret_cast<const char*>(s), n)).date();
}

} // namespace StoredValues
