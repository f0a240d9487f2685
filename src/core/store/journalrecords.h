#pragma once

#include "app/money.h"
#include "book.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

class RawStatement;

// What the journal window names a recorded row by, as it stands in the book now: a booking by
// its date, amount and categories, another row by the value that names it (a company by its
// name). Each lookup is one prepared statement used again, so that the rows of a large entry
// are named quickly; answers are kept for the life of the object.
class JournalRecords {
public:
    explicit JournalRecords(Book& book);
    ~JournalRecords();
    JournalRecords(const JournalRecords&) = delete;
    JournalRecords& operator=(const JournalRecords&) = delete;

    struct Booking {
        bool found = false;
        QDate date;
        Money amount;
        qint64 main = 0;
        QString mainName, subName;
    };
    // Throws DbError.
    Booking booking(qint64 nr);
    // The value of the table's naming column (BookTable::nameColumn) in the row with this key;
    // empty when the row is gone or its table has no such column. Throws DbError.
    QString name(const QString& table, const QString& key);

private:
    Book& m_book;
    std::unique_ptr<RawStatement> m_booking;
    QHash<qint64, Booking> m_bookings;
    QHash<QString, std::shared_ptr<RawStatement>> m_nameStatements;
    QHash<QString, QString> m_names;
};
