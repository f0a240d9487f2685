#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sqlite3.h>

// mdbtools.h wraps glib in extern "C"; glib's C++ parts must come first.
#include <glib.h>
#include <mdbtools.h>

// How the columns and values of an Access file become the book's: the column types of the
// new tables and each value as the book stores it. Internal to the take-over.
namespace AccessTakeOver {

// Memo values of this size in UTF-8 or more are refused rather than cut; the few column
// types read through libmdb's text are handed over in buffers of this size.
constexpr size_t BindSize = 1 << 20;

struct Column {
    MdbColumn* col = nullptr;
    QString name;
    int type = 0;
    bool counter = false;
    QByteArray bound; // types read as libmdb's text (numeric, replication ids): filled by libmdb
    int boundLength = 0;
};

// The column's type in the new book's "Create TABLE".
QString ddlType(const Column& c, int jetVersion);
// Whether the column's values are taken as libmdb's text through a bound buffer rather
// than read from the row's bytes (numbers, dates, texts, memos and objects are read here).
bool boundColumn(int type);
// Whether the column holds text (TEXT or memo).
bool textColumn(int type);

// A little-endian double of the file.
double leDouble(const void* p);

// Why a value could not be taken over.
enum class ValueFault { None, OutsidePage, TooShort, BadDate, Incomplete, TooLong };

// A text as the file stores it: Jet 4 keeps UTF-16 (characters beyond the basic plane as
// surrogate pairs) or its compressed form; Jet 3 the code page the header names.
QString decodeText(MdbHandle* mdb, const unsigned char* bytes, size_t length);

// The bytes of a memo or binary object whose header (12 bytes) starts at head, with
// available bytes of the row from there: kept in the row itself, on one page of long
// values or spread over a chain of them. Every piece is checked against its page, and the
// pieces must add up to the length the header gives.
struct LongValue {
    ValueFault fault = ValueFault::None;
    QByteArray bytes;
};
LongValue readLongValue(MdbHandle* mdb, const unsigned char* head, int available);

// The text of c in the row libmdb fetched last; null for a missing value. A memo that
// cannot be read whole sets *fault.
QString textValue(MdbHandle* mdb, const Column& c, const MdbField* cracked, ValueFault* fault);

struct BoundValue {
    ValueFault fault = ValueFault::None;
    std::optional<qint64> number; // the value of a whole-number column
};

// Binds c's value in the row libmdb fetched last to parameter p of s, as the book stores
// it. cracked: the value as the row's null mask gives it, or null for a row libmdb alone
// could read.
BoundValue bindValue(sqlite3_stmt* s, int p, MdbHandle* mdb, const Column& c, const MdbField* cracked);

// What a fault other than TooLong says about the file, for the message of a damaged file.
QString damageOf(ValueFault fault, const QString& column);

} // namespace AccessTakeOver
