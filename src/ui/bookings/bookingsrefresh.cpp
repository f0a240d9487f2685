#include "bookingsrefresh.h"

#include "bookingsfilterbar.h"
#include "bookingstab.h"
#include "searchbar.h"

#include <QGuiApplication>
#include <QScopedValueRollback>

BookingsRefresh::BookingsRefresh(BookingsTab* tab) : QObject(tab), m_tab(tab) {}

void BookingsRefresh::follow(BookSession* session) {
    connect(session, &BookSession::bookingsChanged, this, [this](const QList<qint64>& nrs, bool all) {
        request(!all && nrs.size() == 1 ? nrs.first() : m_tab->currentNr());
    });
    // What another program wrote shows at once, the sums with it (the change that refused an
    // undo, for one).
    connect(session, &BookSession::changedExternally, this, [this] { request(m_tab->currentNr()); });
    // Once the copy in memory is read, the view is served from it.
    connect(session, &BookSession::indexReady, this, [this] { request(m_tab->currentNr()); });
    connect(session, &BookSession::categoriesChanged, this, [this] {
        m_tab->refreshWatchLabels();
        m_queue.request();
    });
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Watches)) {
            m_tab->refreshWatchLabels();
            m_queue.request();
        }
    });
    connect(session, &BookSession::viewChanged, this, &BookingsRefresh::viewChanged);
}

void BookingsRefresh::request(qint64 nr) {
    if (!m_tab->rememberedBooking())
        m_tab->rememberBooking(nr);
    m_queue.request();
}

void BookingsRefresh::showQueued() {
    const QScopedValueRollback quiet(m_quiet, true);
    if (m_tab->tabShowing())
        m_tab->showBookings(m_tab->listsAllCategories());
    else
        m_stale = true;
}

void BookingsRefresh::shown() {
    if (m_stale) {
        m_stale = false;
        m_tab->showBookings(m_tab->listsAllCategories());
    }
}

void BookingsRefresh::viewChanged(ViewChanges what) {
    if (what & (ViewChange::Period | ViewChange::PeriodKind)) {
        // A period moved on another tab is shown when this tab comes back.
        m_tab->filterBar()->leaveDayMode();
        if (m_tab->isCurrentTab())
            m_tab->showBookings(false);
        else
            m_stale = true;
    } else if (what & ViewChange::Selection) {
        if (!m_tab->tabShowing())
            return;
        // A search takes the whole book; a category chosen in the tree ends it and shows
        // the category.
        if (m_tab->searching() || m_tab->searchBar()->active())
            m_tab->searchBar()->clear();
        m_tab->filterBar()->pressAllKinds();
        // Moving through the tree by keys keeps the focus there for the next key; a click
        // hands it to the grid.
        const QScopedValueRollback quiet(m_quiet, m_tab->treeHasFocus() &&
                                                      QGuiApplication::mouseButtons() == Qt::NoButton);
        m_tab->showBookings(false);
    }
}
