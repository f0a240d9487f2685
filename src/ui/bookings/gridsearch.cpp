/*
 * Wires the bookings tab's search keys to its search bar and grid. applyTo is called as a list is
 * built; its result records whether hits are listed and enables Escape in the grid. leave empties
 * the bar and asks for a new list, and step walks the grid's rows looking for the bar's last hits.
 */
#include "gridsearch.h"

#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "searchbar.h"

#include <QLocale>
#include <QShortcut>

using namespace Bookings;

GridSearch::GridSearch(QWidget* tab, SearchBar* bar, BookingsGrid* grid, BookingsModel* model)
    : QObject(tab), m_bar(bar), m_grid(grid), m_model(model) {
    new QShortcut(QKeySequence::Find, tab, this, [this] { m_bar->focusField(); });
    new QShortcut(QKeySequence(Qt::Key_F3), tab, this, [this] { step(1); });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), tab, this, [this] { step(-1); });
    // Escape in the grid leaves only a search that is listed; elsewhere it is the grid's.
    m_leaveKey =
        new QShortcut(QKeySequence(Qt::Key_Escape), m_grid, this, &GridSearch::leave, Qt::WidgetShortcut);
    m_leaveKey->setEnabled(false);
    connect(m_bar, &SearchBar::searchChanged, this, &GridSearch::listAgain);
    connect(m_bar, &SearchBar::searchLeft, this, &GridSearch::leave);
}

bool GridSearch::applyTo(BookingFilter& filter, const Analysis::BookingFigures* figures) {
    m_listed = m_bar->applyTo(filter, figures);
    m_leaveKey->setEnabled(m_listed);
    return m_listed;
}

void GridSearch::leave() {
    // With nothing typed and nothing listed there is nothing to leave, so no new list is asked
    // for.
    if (!m_bar->active() && !m_listed)
        return;
    m_bar->clear();
    Q_EMIT listAgain();
    m_grid->setFocus();
}

void GridSearch::step(int direction) {
    const std::shared_ptr<const SearchHits> hits = m_bar->lastHits();
    const int rows = m_model->totalRows();
    // Without a last search or with an empty list there is nothing to step to.
    if (!hits || rows == 0)
        return;
    const int start = m_grid->currentRow();
    for (int i = 1; i <= rows; ++i) {
        // Wraps both ways: with 10 rows, start 8 and direction 1 the tries run 9, 0, 1 … 8; with
        // start 0 and direction -1 the first try is ((0-1)%10+10)%10 = 9, the extra +rows keeping
        // a negative remainder in range.
        const int r = ((start + direction * i) % rows + rows) % rows;
        // Hits are matched by the row's booking number, not by its position.
        if (hits->contains(m_model->nrAt(r))) {
            m_grid->setCurrentRow(r);
            m_grid->setFocus();
            return;
        }
    }
}

QString GridSearch::resultTitle(int found, const QString& filters) {
    const QString title =
        found == 1 ? QStringLiteral("Suchergebnis: 1 Buchung")
                   : QStringLiteral("Suchergebnis: %1 Buchungen").arg(QLocale(QLocale::German).toString(found));
    return filters.isEmpty() ? title : title + QStringLiteral(" / ") + filters;
}
