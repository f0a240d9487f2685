#pragma once

// Every figure over the bookings of a book is asked here: the bookings view with its sums,
// the next month's balance and the preview beside it, the annual overview with the
// fixed-cost totals, the fixed-cost evaluation, the yearly sums, the charts, the budgets'
// actuals and the search. Each answer comes from the copy of the bookings in memory when
// it is ready and from SQL on the book before (or when the copy cannot serve the book);
// both answer alike, and the tests hold them to it through this one class.
//
// A BookingFigures is a light handle: take one when asking (of(session)), never keep it
// across a change of the copy.

#include "analysis/annualoverview.h"
#include "analysis/budgetevaluation.h"
#include "analysis/chartsums.h"
#include "analysis/fixedcostevaluation.h"
#include "bookings/bookingindex.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsearch.h"
#include "bookings/bookingsums.h"

#include <memory>
#include <optional>
#include <vector>

class Book;
class BookSession;

namespace Analysis {

class BookingFigures {
public:
    // copy: answered from it when given and ready, else from the book.
    BookingFigures(Book& book, const Bookings::BookingIndex* copy);
    // The session's book, with its copy when that is ready.
    static BookingFigures of(BookSession& session);

    bool fromCopy() const { return m_copy != nullptr; }
    Book& book() const { return m_book; }
    const Bookings::BookingIndex* copy() const { return m_copy; }

    // The bookings view: its rows in the grid's order and the sums of the panel. From the
    // copy the rows are positions into it (indexView), from SQL a list. Throws DbError.
    struct BookingsView {
        bool fromCopy = false;
        Bookings::IndexView indexView;
        Bookings::BookingList list;
        Bookings::BookingSums sums;
    };
    // room: the memory of a view no longer shown, used again by the copy.
    BookingsView bookings(const Bookings::BookingFilter& filter, std::vector<qint32> room = {}) const;

    // The reconciled incomes and expenses of the month after (year, month).
    Bookings::Checked<Money> nextMonthBalance(int year, int month) const;
    Bookings::Preview preview(int year, int month, const QDate& today) const;

    // The annual overview of one year for "alle" or a main category and, when withTotals,
    // the fixed-cost totals per main category beside it: both from one read of the year's
    // bookings. Never throws: a failure is in the overview's error and the totals'.
    struct AnnualYear {
        AnnualOverview overview;
        std::optional<Bookings::Checked<QVector<Bookings::FixedCostRow>>> totals;
    };
    AnnualYear annualYear(const QString& scope, int year, bool withTotals,
                          const Progress& progress = {}) const;
    AnnualOverview annualOverview(const QString& scope, int year, const Progress& progress = {}) const;
    Bookings::Checked<QVector<Bookings::FixedCostRow>> fixedCostTotals(int year) const;

    FixedCostEvaluation fixedCostEvaluation(const EvaluationMode& mode, const EvaluationScope& scope,
                                            int year) const;
    YearlySums yearlySums(const QString& main, const QString& sub, int firstYear, bool withoutCurrentYear,
                          const QDate& today) const;

    // Where the charts read their bookings.
    Charts::Source charts() const;

    // The budgets' booked sums of a span of years, and the names of their categories.
    // actuals throws DbError.
    Budgets::Actuals budgetActuals(int firstYear, int lastYear) const;
    Budgets::NameOf budgetNames() const;
    // The year of the latest booking the copy holds; nothing from SQL (not worth a read).
    std::optional<int> latestBookingYear() const;

    // The bookings a search finds in the whole book. Throws DbError (SQL).
    std::shared_ptr<const Bookings::SearchHits> search(const Bookings::SearchQuery& query) const;

private:
    Book& m_book;
    const Bookings::BookingIndex* m_copy;
};

} // namespace Analysis
