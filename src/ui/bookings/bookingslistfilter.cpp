/*
 * Builds the booking filter for each new list from the view state, the filter bar and the sort
 * kept here. It also keeps the filter of the list on screen, which text() puts into words.
 */
#include "bookingslistfilter.h"

#include "bookingsfilterbar.h"
#include "session/booksession.h"

#include <algorithm>

using namespace Bookings;

BookingFilter BookingsListFilter::make(const ViewState& vs, const BookingsFilterBar& bar, bool allCategories) const {
    BookingFilter f;
    // An out-of-range stored kind is clamped, so 5 becomes 2 and -1 becomes 0.
    f.period = PeriodKind(std::clamp(vs.periodKind, 0, 2));
    f.year = vs.year;
    f.month = vs.month;
    bar.applyTo(f);
    // An empty main category counts as every category, just like the tree's all flag. A
    // subcategory narrows the list only at tree level 3.
    f.allCategories = allCategories || vs.selection.all || vs.selection.main.isEmpty();
    if (!f.allCategories) {
        f.main = vs.selection.main;
        f.sub = vs.selection.level == 3 ? vs.selection.sub : QString();
    }
    f.sortField = m_sortField;
    f.descending = m_descending;
    return f;
}

void BookingsListFilter::sortBy(const QString& field) {
    // A different column keeps the current direction, so a list sorted descending stays descending
    // on its new column.
    if (field == m_sortField)
        m_descending = !m_descending;
    else
        m_sortField = field;
}

void BookingsListFilter::reset(bool withSort) {
    if (withSort) {
        m_sortField = QStringLiteral("Zahlungsdatum");
        m_descending = false;
    }
    m_lastAll = true;
}

void BookingsListFilter::resorted() {
    // Only the sort of the shown filter follows; its other filters stay as they were listed.
    m_shown.sortField = m_sortField;
    m_shown.descending = m_descending;
}

QString BookingsListFilter::text() const {
    const QString filters = filterDescription(m_shown);
    return filters.isEmpty() ? QString() : QStringLiteral("Filter: ") + filters;
}
