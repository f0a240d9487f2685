#pragma once

#include "bookings/bookingfilter.h"
#include "bookings/bookingsums.h"

#include <QWidget>

namespace Analysis {
class BookingFigures;
}

class Book;
class BookingDetailsPanel;
class BookingsFilterBar;
class BookingsGrid;
class BookingsModel;
class PreviewPanel;
class QLabel;
class SearchBar;
class SumsPanel;

// The first page of the tab "Buchungen" and what it shows: the title, the filter bar, the
// search field over the grid, the preview under it, the details beside it and the sums
// panel below, painted in the colours of the settings. The tab decides what to list; the
// page shows it.
class BookingsPage : public QWidget {
    Q_OBJECT
public:
    explicit BookingsPage(QWidget* parent);

    QLabel* title() const { return m_title; }
    BookingsFilterBar* filterBar() const { return m_filterBar; }
    BookingsModel* model() const { return m_model; }
    SearchBar* searchBar() const { return m_searchBar; }
    BookingsGrid* grid() const { return m_grid; }
    PreviewPanel* preview() const { return m_preview; }
    BookingDetailsPanel* details() const { return m_details; }
    SumsPanel* sumsPanel() const { return m_sumsPanel; }

    // Paints the grid, the fields and the indicators in the current colours.
    void applyColours();
    // The captions of the watched slots of the preview.
    void refreshWatchLabels(Book& book);

    // The next month's balance (in a month's view) and the preview (once the copy is read);
    // returns what could not be read.
    QString showOutlook(const Analysis::BookingFigures& figures, int year, int month, bool loading, bool monthView);
    // The sums of the list just filled in, in the filter bar, the grid's footer and the panel.
    void showSums(const Bookings::BookingSums& sums, bool withTarget);
    // An empty list that says it waits for the copy in memory.
    void showWaiting(const QString& title);
    // No list and no details (no book).
    void clearList();
    // The details of the booking in this row of the list (none for an invalid row or
    // without a book).
    void showDetails(Book* book, int row);
    // The row the cursor lands on in the list shown (-1: none).
    int landingRow(bool monthView, qint64 rememberedNr) const;

private:
    void followAppearance();

    QLabel* m_title;
    BookingsFilterBar* m_filterBar;
    BookingsModel* m_model;
    SearchBar* m_searchBar;
    BookingsGrid* m_grid;
    PreviewPanel* m_preview;
    BookingDetailsPanel* m_details;
    SumsPanel* m_sumsPanel;
};
