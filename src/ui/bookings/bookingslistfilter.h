#pragma once

#include "bookings/bookingfilter.h"

class BookingsFilterBar;
struct ViewState;

// What the bookings tab lists: the period and tree selection of the session's view state
// with the filter bar's switches, the sort chosen in the grid's header, whether the last
// list took every category, and the filter of the list shown now.
class BookingsListFilter {
public:
    // The filter for the next list; allCategories overrides the tree's choice.
    Bookings::BookingFilter make(const ViewState& view, const BookingsFilterBar& bar, bool allCategories) const;

    // A click on a column's header: the same column again turns the order round.
    void sortBy(const QString& field);
    const QString& sortField() const { return m_sortField; }
    bool descending() const { return m_descending; }
    int sortColumn() const { return Bookings::columnOfField(m_sortField); }
    // The period panel's reset: every category again, optionally the sort by date.
    void reset(bool withSort);

    bool lastAll() const { return m_lastAll; }
    void setLastAll(bool all) { m_lastAll = all; }

    // The list shown, and its filters in words (empty: none beyond period and category).
    const Bookings::BookingFilter& shown() const { return m_shown; }
    void setShown(const Bookings::BookingFilter& filter) { m_shown = filter; }
    // The rows shown were sorted anew in place.
    void resorted();
    QString text() const;

private:
    QString m_sortField = QStringLiteral("Zahlungsdatum");
    bool m_descending = false;
    bool m_lastAll = true;
    Bookings::BookingFilter m_shown;
};
