#pragma once

#include "session/booksession.h"
#include "ui/common/queuedrefresh.h"

#include <QObject>

class BookingsTab;

// When the tab "Buchungen" lists again. Every change of the session's bookings, categories
// or watched slots, whoever wrote it, rebuilds the list once control is back in the event
// loop: at once while the tab shows, else when it is shown again; so does a new period or
// tree selection. The booking under the cursor (or the one booking changed) is kept for
// the cursor to return to.
class BookingsRefresh : public QObject {
    Q_OBJECT
public:
    explicit BookingsRefresh(BookingsTab* tab);

    void follow(BookSession* session);
    // A command of the tab has shown its change itself.
    void cancel() { m_queue.cancel(); }
    // The tab is shown again: what changed meanwhile shows now.
    void shown();
    // While a change from elsewhere is shown the focus stays where the user has it.
    bool quiet() const { return m_quiet; }

private:
    // Keeps the booking to return to (unless one is kept already) and queues the rebuild.
    void request(qint64 nr);
    void showQueued();
    void viewChanged(ViewChanges what);

    BookingsTab* m_tab;
    QueuedRefresh m_queue{this, [this] { showQueued(); }};
    bool m_stale = false;
    bool m_quiet = false;
};
