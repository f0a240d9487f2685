#include "accesstakeovervalues.h"

#include "sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>

namespace AccessTakeOver {
namespace {

quint32 le16(const unsigned char* p) {
    return qFromLittleEndian<quint16>(p);
}

quint32 valueLe32(const unsigned char* p) {
    return qFromLittleEndian<quint32>(p);
}

// The memo header's length word: the flags above, the length in bytes below.
constexpr quint32 InRow = 0x80000000u;
constexpr quint32 OnePage = 0x40000000u;
constexpr quint32 LengthBits = 0x3fffffffu;
constexpr int LongValueHeader = 12;

// One row of a page of long values (page number << 8 | row number); empty when the page
// is no data page, is missing from the file or has no such row.
std::optional<QByteArray> longValuePiece(MdbHandle* mdb, quint32 pageRow) {
    const quint32 page = pageRow >> 8;
    const int row = int(pageRow & 0xff);
    const auto pageSize = int(mdb->fmt->pg_size);
    const int rowCountAt = mdb->fmt->row_count_offset;
    if (page == 0 || mdb_read_alt_pg(mdb, page) != pageSize)
        return std::nullopt;
    const unsigned char* p = mdb->alt_pg_buf;
    if (p[0] != 0x01)
        return std::nullopt;
    const int rows = int(le16(p + rowCountAt));
    if (row >= rows)
        return std::nullopt;
    const quint32 start = le16(p + rowCountAt + 2 + 2 * row);
    const int end = row == 0 ? pageSize : int(le16(p + rowCountAt + 2 * row) & 0x1fff);
    const int from = int(start & 0x1fff);
    // A row marked deleted, or one that reaches into the row offsets, is no piece of a value.
    if ((start & 0x8000) || from < rowCountAt + 2 + 2 * rows || from > end || end > pageSize)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(p + from), end - from);
}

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
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_OLE:
        return false;
    default:
        return true;
    }
}

bool textColumn(int type) {
    return type == MDB_TEXT || type == MDB_MEMO;
}

QString decodeText(MdbHandle* mdb, const unsigned char* bytes, size_t length) {
    if (mdb->f->jet_version == MDB_VER_JET3) {
        // libmdb converts the code page (set before the file was opened).
        QByteArray utf8(qsizetype(length * 4 + 1), '\0');
        mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(bytes), length, utf8.data(),
                          size_t(utf8.size()));
        return QString::fromUtf8(utf8.constData(), qstrnlen(utf8.constData(), size_t(utf8.size())));
    }
    // libmdb's own conversion turns characters beyond the basic plane into "?", so the
    // UTF-16 is read here.
    QString text;
    if (length >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        // Compressed: one byte per character, a zero byte switching to two bytes per
        // character and back.
        text.reserve(qsizetype(length));
        bool compressed = true;
        for (size_t i = 2; i < length;) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(char16_t(bytes[i]));
                ++i;
            } else if (i + 1 < length) {
                text += QChar(char16_t(le16(bytes + i)));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.resize(qsizetype(length / 2));
    for (size_t k = 0; k < length / 2; ++k)
        text[qsizetype(k)] = QChar(char16_t(le16(bytes + 2 * k)));
    return text;
}

LongValue readLongValue(MdbHandle* mdb, const unsigned char* head, int available) {
    if (available < LongValueHeader)
        return {ValueFault::TooShort, {}};
    const quint32 word = valueLe32(head);
    const qint64 length = word & LengthBits;
    LongValue v;
    if (word & InRow) {
        if (available - LongValueHeader < length)
            return {ValueFault::Incomplete, {}};
        v.bytes = QByteArray(reinterpret_cast<const char*>(head + LongValueHeader), qsizetype(length));
        return v;
    }
    quint32 next = valueLe32(head + 4);
    if (word & OnePage) {
        const std::optional<QByteArray> piece = longValuePiece(mdb, next);
        if (!piece || piece->size() < length)
            return {ValueFault::Incomplete, {}};
        v.bytes = piece->left(qsizetype(length));
        return v;
    }
    // A chain: each piece starts with the place of the next one, the last with 0. A page
    // lost on the way ends the chain early, which the length shows.
    v.bytes.reserve(qsizetype(qMin<qint64>(length, 16 << 20)));
    for (int pieces = 0; v.bytes.size() < length; ++pieces) {
        if (next == 0 || pieces > 1 << 20)
            return {ValueFault::Incomplete, {}};
        const std::optional<QByteArray> piece = longValuePiece(mdb, next);
        if (!piece || piece->size() < 4)
            return {ValueFault::Incomplete, {}};
        next = valueLe32(reinterpret_cast<const unsigned char*>(piece->constData()));
        v.bytes.append(piece->constData() + 4, qMin<qint64>(piece->size() - 4, length - v.bytes.size()));
    }
    return v;
}

QString textValue(MdbHandle* mdb, const Column& c, const MdbField* cracked, ValueFault* fault) {
    const int len = c.col->cur_value_len;
    if (cracked ? cracked->is_null : len == 0)
        return QString();
    if (c.col->cur_value_start < 0 || c.col->cur_value_start + len > int(sizeof mdb->pg_buf)) {
        *fault = ValueFault::OutsidePage;
        return QString();
    }
    const unsigned char* v = mdb->pg_buf + c.col->cur_value_start;
    if (c.type == MDB_TEXT) {
        const QString text = decodeText(mdb, v, size_t(len));
        return text.isNull() ? QStringLiteral("") : text;
    }
    const LongValue memo = readLongValue(mdb, v, len);
    if (memo.fault != ValueFault::None) {
        *fault = memo.fault;
        return QString();
    }
    QString text = decodeText(mdb, reinterpret_cast<const unsigned char*>(memo.bytes.constData()),
                              size_t(memo.bytes.size()));
    // As long as a memo fits the limit in any case, its UTF-8 need not be counted.
    if (size_t(text.size()) * 3 >= BindSize - 1 && size_t(text.toUtf8().size()) >= BindSize - 1) {
        *fault = ValueFault::TooLong;
        return QString();
    }
    return text.isNull() ? QStringLiteral("") : text;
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
    if (textColumn(c.type)) {
        ValueFault fault = ValueFault::None;
        const QString text = textValue(mdb, c, cracked, &fault);
        if (fault != ValueFault::None)
            return {fault, {}};
        sqlite3_bind_text16(s, p, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        return {};
    }
    const unsigned char* v = mdb->pg_buf + c.col->cur_value_start;
    if (c.col->cur_value_start < 0 || c.col->cur_value_start + len > int(sizeof mdb->pg_buf))
        return {ValueFault::OutsidePage, {}};
    if (c.type == MDB_OLE) {
        const LongValue object = readLongValue(mdb, v, len);
        if (object.fault != ValueFault::None)
            return {object.fault, {}};
        sqlite3_bind_blob64(s, p, object.bytes.isNull() ? "" : object.bytes.constData(),
                            sqlite3_uint64(object.bytes.size()), SQLITE_TRANSIENT);
        return {};
    }
    if (!boundColumn(c.type))
        return bindFixed(s, p, c, v, len);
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
    case ValueFault::Incomplete:
        return QStringLiteral("ein Wert der Spalte \"%1\" ist nicht vollständig erhalten").arg(column);
    default:
        return QString();
    }
}

} // namespace AccessTakeOver
