#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// A small writer of Access-format files (Jet 4, 4 KiB pages), for tests only: it lays out
// the catalog, one table definition per table, data pages, long-value pages for memo and
// binary values and the pages' usage maps, so that the program's take-over can be run on
// files made here. It writes no indexes, queries or properties.
namespace Jet4 {

enum class Type : quint8 {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
};

struct Column {
    QString name;
    Type type = Type::Long;
    int length = 0;       // characters of a Text column
    bool counter = false; // auto-numbered Long
};

// Values of a row, one per column: an invalid QVariant is null. Bool: bool; Byte, Int,
// Long: integer; Money: the amount as decimal text ("-12.3456"); Float, Double: double;
// DateTime: QDate or QDateTime, or a double for the stored day number itself; Text and
// Memo: QString; Ole and Binary: QByteArray.
using Row = QVariantList;

struct Table {
    QString name;
    QList<Column> columns;
    QList<Row> rows;
    QSet<int> deleted; // indexes into rows that are written and then marked deleted
};

class Writer {
public:
    void addTable(const Table& table) { m_tables << table; }
    // A database password in the file header (the file's pages stay readable).
    void setPassword(const QString& password) { m_password = password; }
    // Text columns of up to 255 characters stored in the compressed form where possible.
    void setCompressText(bool on) { m_compress = on; }

    QByteArray build() const;
    bool write(const QString& path, QString* error = nullptr) const;

    // The stored day number of a date and time (days since 30.12.1899, the fraction the
    // time of day, also before that day).
    static double dayNumber(const QDateTime& dt);

private:
    QList<Table> m_tables;
    QString m_password;
    bool m_compress = true;
};

} // namespace Jet4
