#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

// A table for spreadsheet programs, written as CSV in the German dialect or as an Excel
// workbook (.xlsx). The rows are asked for one at a time, so a long list is never held
// twice. Both files are written whole or not at all: a full disk, a folder without write
// access or a cancel leaves no file behind and an existing file as it was.
namespace TableExport {

enum class Kind { Text, Date, Money };

struct Column {
    QString title;
    Kind kind = Kind::Text;
    double width = 12;    // in characters, for the workbook
    bool wrap = false;    // several lines, shown wrapped in the workbook
    bool centred = false; // short marks ("x"), centred in the workbook
};

// One cell; the field that counts is the one of the column's kind.
struct Value {
    QString text;
    QDate date; // invalid: an empty cell
    Money money;
    bool empty = false; // a money cell without value
};

struct Table {
    QString title;     // the workbook's title and what the table shows
    QString sheetName; // the workbook's sheet
    QVector<Column> columns;
    int rows = 0;
    // Fills the cells of row r (one value per column).
    std::function<void(int r, QVector<Value>& cells)> row;
};

enum class Encoding { Utf8, Windows1252 };

// Called now and then with the rows written so far; false cancels the export.
using Progress = std::function<bool(int done, int total)>;

struct Result {
    bool ok = false;
    bool cancelled = false;
    QString error;    // German, naming the file, when not ok
    int replaced = 0; // CSV in Windows-1252: characters written as "?"
    int cut = 0;      // workbook: texts cut to the 32.767 characters a cell holds
};

// The CSV bytes: ";" between fields, "\r\n" after each record, a header line with the
// titles, decimal comma without grouping, dates as dd.MM.yyyy, fields quoted where they
// hold ";", quotes, line breaks or blanks at an end; UTF-8 starts with a byte-order
// mark. A text a spreadsheet would take as a formula gets a leading apostrophe.
QByteArray csv(const Table& table, Encoding encoding, int* replaced = nullptr);
// One field as csv() writes it (without the encoding).
QString csvField(const Value& value, Kind kind);
// The amount as a spreadsheet reads a number: "-1234,50"; four decimals where the cents
// do not say all.
QString plainAmount(Money money);

Result writeCsv(const Table& table, const QString& path, Encoding encoding, const Progress& progress = {});
Result writeXlsx(const Table& table, const QString& path, const Progress& progress = {});

// The rows a workbook sheet holds below its header line.
constexpr int kMaxXlsxRows = 1048575;
constexpr int kMaxCellText = 32767;

} // namespace TableExport
