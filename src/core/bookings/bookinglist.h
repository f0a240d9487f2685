#pragma once

#include "app/money.h"
#include "bookingfilter.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Book;

namespace Bookings {

// Texts that repeat from row to row (interval, categories, company, cost centre) are
// kept once; rows refer to them by index.
class StringPool {
public:
    StringPool();
    quint32 intern(const char* utf8, int length);
    quint32 intern(const QString& text);
    const QString& at(quint32 index) const { return m_texts.at(index); }
    int size() const { return int(m_texts.size()); }
    // Rank of each text in German alphabetical order, for sorting by name.
    QVector<int> germanRanks() const;

private:
    QVector<QString> m_texts;
    QHash<QByteArray, quint32> m_index;
};

// One row of the bookings grid: what the grid, the counts and the sums need.
struct BookingRow {
    qint64 nr = 0;
    Money amount;
    QDate date;
    // The names, as indexes into the list's pool.
    quint32 interval = 0; // the interval's Zahlungsweise
    quint32 main = 0;
    quint32 sub = 0;
    quint32 company = 0;
    quint32 costCentre = 0; // cost centre's description
    quint32 customerNumber = 0;
    qint32 costCentreNr = 1;
    qint32 companyNr = 1;
    qint32 intervalNr = 1;
    qint32 splitNr = 0; // a part of a split payment (nr is its payment's): its own number
    int parts = 0;      // a split payment: how many parts it has
    bool income = false;
    bool receipt = false;
    bool excludedFromEvaluation = false;
    bool reconciled = false;
    bool card = false;
};

// The rows of one opened view, in the order of the query.
class BookingList {
public:
    std::vector<BookingRow> rows;
    // The view of all bookings: the parts of its split payments, by payment and SplitNr; the
    // sums count them in place of their payments.
    std::vector<BookingRow> parts;
    StringPool pool;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    const BookingRow& at(int i) const { return rows[size_t(i)]; }
    const QString& text(quint32 index) const { return pool.at(index); }
    // Single bookings are those of the one-off interval (key 1), whatever its label.
    static bool isSingle(const BookingRow& r) { return r.intervalNr == 1; }
    int indexOfNr(qint64 nr) const; // -1 when not listed
    // The parts of a listed split payment: a range of parts.
    std::pair<size_t, size_t> partsOf(qint64 nr) const;

    // Opens the view for the filter and reads every row. Throws DbError.
    static BookingList load(Book& book, const BookingFilter& filter);
};

// Where the cursor lands after a rebuild: in month view the remembered booking, else
// the last booking up to tomorrow; outside month view the last row. -1 with no rows.
int landingRow(const BookingList& list, bool monthView, qint64 rememberedNr, const QDate& today);
// The same over any n rows given by their numbers and dates.
int landingRow(int n, const std::function<qint64(int)>& nrAt, const std::function<QDate(int)>& dateAt,
               bool monthView, qint64 rememberedNr, const QDate& today);

} // namespace Bookings
