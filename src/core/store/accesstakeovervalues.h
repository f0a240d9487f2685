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

// Memo values are handed over through buffers of this size; a longer one is refused
// rather than cut.
constexpr size_t BindSize = 1 << 20;

struct Column {
    MdbColumn* col = nullptr;
    QString name;
    int type = 0;
    bool counter = false;
    QByteArray bound; // text, memo, binary objects: filled by libmdb
    int boundLength = 0;
};

// The column's type in the new book's "Create TABLE".
QString ddlType(const Column& c, int jetVersion);
// Whether libmdb hands the column's values over through a bound buffer (texts, memos,
// objects) rather than in the row's page.
bool boundColumn(int type);

// A little-endian double of the file.
double leDouble(const void* p);

// Why a value could not be taken over.
enum class ValueFault { None, OutsidePage, TooShort, BadDate, Missing, TooLong };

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
