#pragma once

#include "bookings/bookingfilter.h"

#include <QObject>

class BookingsGrid;
class BookingsModel;
class QShortcut;
class QWidget;
class SearchBar;

namespace Analysis {
class BookingFigures;
}

// The search of the bookings list around its search bar: Ctrl+F anywhere in the tab puts
// the cursor into the field, F3 / Shift+F3 step through the hits the grid lists, and
// Escape in the field or in the grid leaves a search. The tab lists the bookings again
// when the terms change or the search is left.
class GridSearch : public QObject {
    Q_OBJECT
public:
    GridSearch(QWidget* tab, SearchBar* bar, BookingsGrid* grid, BookingsModel* model);

    // Puts the hits into the filter of the list about to be shown (see SearchBar::applyTo);
    // true when the list shows them. Throws DbError.
    bool applyTo(Bookings::BookingFilter& filter, const Analysis::BookingFigures* figures);
    // The list shows hits.
    bool listed() const { return m_listed; }
    // Empties the field when a search is typed or listed; the list goes back to the period.
    void leave();
    // The next (1) or previous (-1) row listed that is a hit of the last search.
    void step(int direction);
    // The list's title while it shows hits, with the filter buttons that narrow them.
    static QString resultTitle(int found, const QString& filters = QString());

Q_SIGNALS:
    // The terms changed or the search was left: the list is to be shown again.
    void listAgain();

private:
    SearchBar* m_bar;
    BookingsGrid* m_grid;
    BookingsModel* m_model;
    QShortcut* m_leaveKey;
    bool m_listed = false;
};
