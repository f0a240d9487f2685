#pragma once

// The journal's tables as a whole: created with the book, brought from an earlier shape into
// the current one, purged up to a day, and measured. The entries themselves are read and
// taken back through Journal.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <functional>

class Book;

class JournalTables {
public:
    // "Protokoll bereinigen bis <Datum>": removes the entries up to and including that day;
    // journalled itself. Returns the number of entries removed. The entries of a closed
    // period younger than ten years stay (the closings themselves and whatever touched a
    // booking dated up to the last closing).
    static int purgeUntil(Book& book, const QDate& until);
    // The entries purgeUntil would remove.
    static QList<qint64> purgeable(Book& book, const QDate& until);

    // The journal's tables, created by the schema.
    static void createTables(Book& book);
    // Brings the entries of the earlier, larger shape into the current one (same numbers, the
    // bookings they touched unchanged); leaveOut drops an entry by its changeset.
    static void compactTables(Book& book, const std::function<bool(const QByteArray&)>& leaveOut);
    // Bytes the journal takes in the book file (for the benchmarks and the window's status).
    static qint64 storedBytes(Book& book);
};
