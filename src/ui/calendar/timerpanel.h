#pragma once

// The timers under "Timer - Einstellungen": the grid of all timers by date with its
// context menu, the dialog "Ein neuen Timer setzen" and the switch "Timer  nur 1 x in 12
// Stunden", which always shows the same state as the menu entry MenuTimer12.
//
// It follows the session and writes the timer count into the status panel View whenever the
// tab "Merkzettel / Timer" is entered or a timer changes while it is shown; that tab takes
// the panel onto its page when it is built.

#include "calendar/timers.h"
#include "ui/common/mainpart.h"

#include <QList>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTableWidget;
class TimerDialog;

class TimerPanel : public MainPart {
    Q_OBJECT

public:
    // The object name of the tab that shows the panel.
    static QString tabName() { return QStringLiteral("TabMerkzettel"); }

    explicit TimerPanel(QWidget* parent = nullptr);
    ~TimerPanel() override;

    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;

    // Reads the timers anew; the grid stays on the timer nr when it is still there.
    void reload(qint64 nr = 0);
    // Writes "Timer Verwaltung  (n aktive Timer)" into status panel 2.
    void recount();

    // The menu actions; true when something was written.
    bool newTimer();
    bool changeTimer();
    bool deleteTimer();
    bool toggleTimer();

    std::unique_ptr<QMenu> contextMenu();

    QTableWidget* grid() const { return m_grid; }
    TimerDialog* dialog() const { return m_dialog; }
    QCheckBox* oncePer12HoursBox() const { return m_oncePer12Hours; }
    QLabel* countLabel() const { return m_count; }
    const QList<Timers::Timer>& timers() const { return m_timers; }
    // The timer the grid stands on; nullptr when it is empty.
    const Timers::Timer* currentTimer() const;

private:
    bool bookOpen() const;
    void fill(qint64 nr);
    // After a change: the grid anew, on the row of nr, and the count.
    void changed(qint64 nr);

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    QAction* m_menuEntry = nullptr;
    QTableWidget* m_grid;
    QLabel* m_count;
    QCheckBox* m_oncePer12Hours;
    TimerDialog* m_dialog;
    QList<Timers::Timer> m_timers;
    // A change of this panel reloads on its own row; the session's note must not move it.
    bool m_writing = false;
};
