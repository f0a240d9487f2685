/*
 * Routes every figure request either to the in-memory copy of the bookings or to SQL on the book,
 * the choice being made once at construction. Each method tests m_copy and calls the matching pair
 * of functions, so both paths take the same arguments and give the same types. annualYear reads
 * the year's month sums once and builds both the overview and the fixed-cost totals from them. It
 * turns a DbError into an error text instead of throwing.
 */
#include "bookingfigures.h"

#include "session/booksession.h"
#include "store/engineerror.h"

namespace Analysis {

BookingFigures::BookingFigures(Book& book, const Bookings::BookingIndex* copy)
    : m_book(book), m_copy(copy && copy->isReady() ? copy : nullptr) {}

BookingFigures BookingFigures::of(BookSession& session) {
    return BookingFigures(session.book(), session.isIndexReady() ? &session.bookingIndex() : nullptr);
}

BookingFigures::BookingsView BookingFigures::bookings(const Bookings::BookingFilter& filter,
                                                      std::vector<qint32> room) const {
    BookingsView v;
    v.fromCopy = fromCopy();
    // From the copy the sums come with the view; from SQL the loaded list is summed afterwards,
    // honouring onlyUnrated.
    if (m_copy) {
        v.indexView = m_copy->query(filter, std::move(room));
        v.sums = v.indexView.sums;
    } else {
        v.list = Bookings::BookingList::load(m_book, filter);
        v.sums = Bookings::computeSums(v.list, filter.onlyUnrated);
    }
    return v;
}

Bookings::Checked<Money> BookingFigures::nextMonthBalance(int year, int month) const {
    // The copy's answer cannot fail, so its error text is empty.
    if (m_copy)
        return {m_copy->nextMonthBalance(year, month), QString()};
    return Bookings::nextMonthBalance(m_book, year, month);
}

Bookings::Preview BookingFigures::preview(int year, int month, const QDate& today) const {
    return m_copy ? m_copy->preview(year, month, today)
                  : Bookings::computePreview(m_book, year, month, today);
}

BookingFigures::AnnualYear BookingFigures::annualYear(const QString& scope, int year, bool withTotals,
                                                      const Progress& progress) const {
    AnnualYear out;
    QHash<qint64, MonthSums> sums;
    try {
        // One read of the year serves the overview and the totals alike.
        sums = m_copy ? costCentreMonthSums(*m_copy, year) : costCentreMonthSums(m_book, year);
    } catch (const DbError& e) {
        // An empty engine message is replaced, so the overview and the totals carry a readable
        // reason.
        const QString why =
            e.message().isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : e.message();
        out.overview = failedOverview(scope, year, why);
        // Without withTotals the optional stays empty, telling the caller no totals were asked
        // for.
        if (withTotals)
            out.totals = Bookings::Checked<QVector<Bookings::FixedCostRow>>::failed(why);
        return out;
    }
    out.overview = overviewFromSums(m_book, scope, year, sums, progress);
    if (withTotals)
        out.totals = fixedCostTotalsFromSums(m_book, sums);
    return out;
}

AnnualOverview BookingFigures::annualOverview(const QString& scope, int year,
                                              const Progress& progress) const {
    return annualYear(scope, year, false, progress).overview;
}

Bookings::Checked<QVector<Bookings::FixedCostRow>> BookingFigures::fixedCostTotals(int year) const {
    try {
        return fixedCostTotalsFromSums(m_book, m_copy ? costCentreMonthSums(*m_copy, year)
                                                      : costCentreMonthSums(m_book, year));
    } catch (const DbError& e) {
        // Here the engine's message is passed on as it is, even when it is empty.
        return Bookings::Checked<QVector<Bookings::FixedCostRow>>::failed(e.message());
    }
}

FixedCostEvaluation BookingFigures::fixedCostEvaluation(const EvaluationMode& mode,
                                                        const EvaluationScope& scope, int year) const {
    return computeEvaluation(m_book, m_copy, mode, scope, year);
}

YearlySums BookingFigures::yearlySums(const QString& main, const QString& sub, int firstYear,
                                      bool withoutCurrentYear, const QDate& today) const {
    return computeYearlySums(m_book, m_copy, main, sub, firstYear, withoutCurrentYear, today);
}

Charts::Source BookingFigures::charts() const {
    return Charts::Source(m_book, m_copy);
}

Budgets::Actuals BookingFigures::budgetActuals(int firstYear, int lastYear) const {
    return m_copy ? Budgets::actualsFromIndex(*m_copy, firstYear, lastYear)
                  : Budgets::actualsFromBook(m_book, firstYear, lastYear);
}

Budgets::NameOf BookingFigures::budgetNames() const {
    return m_copy ? Budgets::namesFromIndex(*m_copy) : Budgets::namesFromBook(m_book);
}

std::optional<int> BookingFigures::latestBookingYear() const {
    // The rows are kept in date order (forYears searches them by date), so the last one is the
    // latest; an empty copy, SQL, or an undated last row gives nothing.
    if (!m_copy || m_copy->rows().empty() || !m_copy->rows().back().hasDate())
        return std::nullopt;
    return m_copy->rows().back().date().year();
}

std::shared_ptr<const Bookings::SearchHits> BookingFigures::search(const Bookings::SearchQuery& query) const {
    return m_copy ? Bookings::findBookings(*m_copy, query) : Bookings::findBookings(m_book, query);
}

} // namespace Analysis
