#pragma once

#include "store/journal.h"
#include "store/journalrecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class Book;

// How the change journal reads to a user: each recorded row as lines of table, record, column, value before
// and after, with the values of bookings in the form the program shows them (dates as dd.MM.yyyy, amounts in
// euro, category names instead of numbers).
namespace JournalTexts {

// The kinds offered in the window's filter, in the order of the list.
QList<OperationKind> kinds();
// "15.03.2025 14:02:11"
QString timeText(const QDateTime& time);
// The program that wrote an entry: its user and host, and its instance's id.
QString programText(const JournalEntry& entry);
// What "Rückgängig: <Name>" names for an entry: the operation an undo or redo is about.
QString subjectOf(const JournalEntry& entry);

// One changed value of a recorded row. An inserted row lists its filled columns with an
// empty before, a deleted one with an empty after.
struct Line {
    QString table;  // as the windows name it: "Buchungen", "Firmen"
    QString record; // "Buchung vom 15.03.2025, -12,50 €, Auto / Tanken", "Stadtwerke (Nr. 7)"
    QString change; // "neu", "geändert", "gelöscht"
    QString column; // as the windows label it: "Summe", "Passwort"
    QString before;
    QString after;
};

// Category names, bookings and the names of rows are looked up once for all lines read
// through one instance.
class Reader {
public:
    explicit Reader(Book& book) : m_book(book), m_records(book) {}
    QVector<Line> lines(const JournalRow& row);
    // What a row is about, in a few words (see Line::record).
    QString record(const JournalRow& row);
    // A stored value as the window shows it; column names the meaning where the table is
    // known, and side holds the other columns of the same row (for the sub-category).
    QString value(const QString& table, const QString& column, const QVariant& value,
                  const QList<QPair<QString, QVariant>>& side);

private:
    QString mainName(qint64 nr);
    QString subName(qint64 mainNr, qint64 subNr);
    // A booking as it stands now: date, amount and categories.
    QString booking(qint64 nr);
    qint64 mainOfBooking(qint64 nr);
    // A row of another table by the value that names it and its number.
    QString otherRecord(const JournalRow& row);
    // A part of a split booking in words: "Einkauf / Drogerie: -20,37 € – Shampoo".
    QString partText(const QString& table, const QList<QPair<QString, QVariant>>& columns);

    Book& m_book;
    JournalRecords m_records;
    QHash<qint64, QString> m_mains;
    QHash<QPair<qint64, qint64>, QString> m_subs;
    qint64 m_key = 0; // the booking whose row is being read
};

// A long value (a note sheet, a remark) cut for a list or a printed page.
QString shortened(const QString& text, int length = 160);

} // namespace JournalTexts
