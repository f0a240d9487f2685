#include "accesstakeovervalues.h"

#include "sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace AccessTakeOver {
namespace {

// Days since 30.12.1899 with the time of day as fraction; before that day the whole
// number is negative and the fraction still counts forward from midnight.
QString storedDateTime(double value) {
    if (!std::isfinite(value) || value < -700000 || value > 3000000)
        return QString();
    const double whole = std::trunc(value);
    qint64 ms = qRound64(std::fabs(value - whole) * 86400000.0);
    qint64 days = qint64(whole);
    // Access keeps seconds; a remainder from the binary fraction is rounded away.
    ms = (ms + 500) / 1000 * 1000;
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return SqlFunctions::storeDateTime(QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms))));
}

// Currency is a count of ten-thousandths: turned into its decimal text first, so the stored
// number is the one nearest to exactly that amount.
double moneyValue(qint64 scaled) {
    const bool negative = scaled < 0;
    const quint64 abs = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    const QByteArray text = QByteArray(negative ? "-" : "") + QByteArray::number(abs / 10000) + '.' +
                            QByteArray::number(abs % 10000).rightJustified(4, '0');
    return text.toDouble();
}

// A single-precision number as the shortest decimal that reads back as the same single:
// 1.1 stays 1.1 and does not turn into 1.10000002384.
double singleValue(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(res.ptr - buf)).toDouble();
}

template <typename T> T fromPage(const unsigned char* v) {
    T x;
    std::memcpy(&x, v, sizeof x);
    return x;
}

// The bytes a number or date takes in the row.
int fixedSize(int type) {
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    default:
        return 8;
    }
}

// A value kept in the row's page: numbers and dates, short binary values.
BoundValue bindFixed(sqlite3_stmt* s, int p, const Column& c, const unsigned char* v, int len) {
    BoundValue b;
    if (c.type != MDB_BINARY && len < fixedSize(c.type)) {
        b.fault = ValueFault::TooShort;
        return b;
    }
    switch (c.type) {
    case MDB_BYTE:
        b.number = v[0];
        break;
    case MDB_INT:
        b.number = fromPage<qint16>(v);
        break;
    case MDB_LONGINT:
        b.number = fromPage<qint32>(v);
        break;
    case MDB_MONEY:
        sqlite3_bind_double(s, p, moneyValue(fromPage<qint64>(v)));
        break;
    case MDB_FLOAT:
        sqlite3_bind_double(s, p, singleValue(fromPage<float>(v)));
        break;
    case MDB_DOUBLE:
        sqlite3_bind_double(s, p, leDouble(v));
        break;
    case MDB_DATETIME: {
        const QByteArray text = storedDateTime(leDouble(v)).toUtf8();
        if (text.isEmpty())
            b.fault = ValueFault::BadDate;
        else
            sqlite3_bind_text(s, p, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case MDB_BINARY:
        sqlite3_bind_blob(s, p, v, len, SQLITE_TRANSIENT);
        break;
    default:
        break;
    }
    if (b.number)
        sqlite3_bind_int64(s, p, *b.number);
    return b;
}

} // namespace

QString ddlType(const Column& c, int jetVersion) {
    switch (c.type) {
    case MDB_BOOL:
        return QStringLiteral("yesno");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return c.counter ? QStringLiteral("Counter PRIMARY KEY") : QStringLiteral("long");
    case MDB_MONEY:
        return QStringLiteral("currency");
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return QStringLiteral("float");
    case MDB_DATETIME:
        return QStringLiteral("datetime");
    case MDB_TEXT: {
        const int chars = jetVersion == 0 ? c.col->col_size : c.col->col_size / 2;
        return QStringLiteral("TEXT(%1)").arg(qMax(1, chars));
    }
    case MDB_OLE:
    case MDB_BINARY:
        return QStringLiteral("oleobject");
    default:
        return QStringLiteral("memo");
    }
}

bool boundColumn(int type) {
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
        return false;
    default:
        return true;
    }
}

double leDouble(const void* p) {
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

BoundValue bindValue(sqlite3_stmt* s, int p, MdbHandle* mdb, const Column& c, const MdbField* cracked) {
    const int len = c.col->cur_value_len;
    if (c.type == MDB_BOOL) {
        // The value of a yes/no column is its bit in the row's null mask (libmdb gives a
        // true value no length).
        const bool yes = cracked ? !cracked->is_null : len == 0;
        sqlite3_bind_int64(s, p, yes ? -1 : 0);
        return {};
    }
    if (cracked ? cracked->is_null : len == 0) {
        sqlite3_bind_null(s, p);
        return {};
    }
    const unsigned char* v = mdb->pg_buf + c.col->cur_value_start;
    if (c.col->cur_value_start < 0 || c.col->cur_value_start + len > int(sizeof mdb->pg_buf))
        return {ValueFault::OutsidePage, {}};
    if (!boundColumn(c.type))
        return bindFixed(s, p, c, v, len);
    if (c.type == MDB_OLE) {
        size_t size = 0;
        void* data = mdb_ole_read_full(mdb, c.col, &size);
        if (!data && size > 0)
            return {ValueFault::Missing, {}};
        sqlite3_bind_blob64(s, p, data ? data : "", size, SQLITE_TRANSIENT);
        g_free(data);
        return {};
    }
    if (size_t(c.boundLength) >= BindSize - 1)
        return {ValueFault::TooLong, {}};
    sqlite3_bind_text(s, p, c.bound.constData(), c.boundLength, SQLITE_TRANSIENT);
    return {};
}

QString damageOf(ValueFault fault, const QString& column) {
    switch (fault) {
    case ValueFault::OutsidePage:
        return QStringLiteral("ein Wert der Spalte \"%1\" liegt außerhalb der Seite").arg(column);
    case ValueFault::TooShort:
        return QStringLiteral("ein Wert der Spalte \"%1\" ist zu kurz").arg(column);
    case ValueFault::BadDate:
        return QStringLiteral("ein Datum der Spalte \"%1\" ist ungültig").arg(column);
    case ValueFault::Missing:
        return QStringLiteral("ein Wert der Spalte \"%1\" fehlt").arg(column);
    default:
        return QString();
    }
}

} // namespace AccessTakeOver
