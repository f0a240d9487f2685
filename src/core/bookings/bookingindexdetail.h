#pragma once

// What the parts of the booking index share and nobody else uses: the copy as it is read,
// the order of its rows and a few small helpers. Not for use outside the index.

#include "bookingindex.h"

#include <QByteArray>
#include <atomic>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace Bookings {

struct BookingIndex::Snapshot {
    std::vector<IndexRow> rows;
    KeyCombinations keys;
    std::unordered_map<qint32, qint64> big;
    RemarkTexts remarks;
    std::vector<PartRef> parts; // by payment, then SplitNr
    RemarkTexts partRemarks;    // by SplitNr
    std::map<qint64, QString> odd;
    std::vector<NameTable::Entry> mains, subs, intervals, companies, costCentres;
    std::vector<CostCentreInfo> costCentreInfo;
    QVector<WatchSlot> watch;
    QString watchError;
    qint64 dataVersion = -1;
};

namespace IndexDetail {

// The columns of a booking the copy holds, in the order readRow() takes them; the remark
// (kRemarkColumn) last.
extern const char* const kRowColumns;
constexpr int kRemarkColumn = 13;

qint64 dataVersion(sqlite3* db);

// What one row of kRowColumns holds.
struct ReadRow {
    IndexRow row; // without its key combination and amount
    RowKeys keys;
    qint64 amount = 0;
};

// Reads one row of kRowColumns. False (with the reason) when a value has a form the
// index cannot order or compare exactly as the engine does.
bool readRow(sqlite3_stmt* st, ReadRow& out, QString& why);
// The remark of the row just read, into the remarks.
void readRemark(sqlite3_stmt* st, qint32 nr, RemarkTexts& remarks, int column = kRemarkColumn);

// The parts of the split payments numbered above ?1 up to ?2, in the order of their rows;
// the remark (kPartRemarkColumn) last.
extern const char* const kPartColumns;
constexpr int kPartRemarkColumn = 6;
// The part just read (kPartColumns) as a row after its payment's: the payment's date,
// flags and keys but for the categories, its own amount and direction. False (with the
// reason) when a value has a form the index does not reproduce.
bool readPart(sqlite3_stmt* st, const ReadRow& payment, ReadRow& out, qint32& splitNr, QString& why);
// Whether the book holds the table of parts.
bool hasPartTable(sqlite3* db);
// Where rows read from the book go: the copy itself or a part of it being read.
struct RowSink {
    std::vector<IndexRow>& rows;
    KeyCombinations& keys;
    std::unordered_map<qint32, qint64>& big;
    std::vector<PartRef>& parts;
    RemarkTexts& partRemarks;
    std::map<qint64, QString>& odd;
};
// Puts payments (read by readRow(), ascending numbers, all numbered above after up to upTo)
// into out, each split payment marked and followed by its part rows, read with partSt
// (kPartColumns; null when the book has no parts). A payment with a part the copy does not
// reproduce is odd instead.
void addPayments(sqlite3_stmt* partSt, qint64 after, qint64 upTo, std::vector<ReadRow>& payments, RowSink& out);
// An amount kept in the row, or in the side table by its number.
void putAmount(IndexRow& r, qint64 amount, std::unordered_map<qint32, qint64>& big);
// The name tables, for the snapshot and for apply().
void readNameTables(sqlite3* db, BookChanges what, BookingIndex::Snapshot& s);
// Reads the whole book. With path, a big book's upper half of numbers is read at the same
// time on a connection of its own, which halves the wait on a machine of two cores.
std::unique_ptr<BookingIndex::Snapshot> readSnapshot(sqlite3* db, const std::atomic<bool>* cancel = nullptr,
                                                     const QByteArray& path = QByteArray());
// A reading that is no longer wanted stops early.
struct Cancelled {};

// Room for the bookings of a while, so that new ones do not move all rows at once.
inline size_t headroom(size_t rows) {
    return rows + rows / 64 + 1024;
}

// Orders the rows by date, then reconciled before open (the engine's order of the stored
// flag), then number: the order the grid shows by date.
bool baseLess(const IndexRow& a, const IndexRow& b);
// Sorts the rows read by number into that order.
void sortRows(std::vector<IndexRow>& rows);
// Sorts distinct words in place, the highest `bits` bits first (the bits above are equal in
// every word given); for quint32 and quint64.
template <typename Word> void sortWords(Word* a, size_t n, int bits);

inline int bitWidth(quint64 v) {
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

inline int daysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

inline bool sqlTrue(StoredFlag f) {
    return f == StoredFlag::MinusOne || f == StoredFlag::One;
}

} // namespace IndexDetail
} // namespace Bookings
