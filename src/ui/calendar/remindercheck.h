#pragma once

// The reminders of due timers and of cancellation dates of watched cost centres. It adds
// its step to the open-book sequence (at most once in 12 hours while "Timer  nur 1 x in
// 12 Stunden" is on, storing the time of the check in the book), and while the program
// runs it looks again at midnight and every hour for what has fallen due since. The
// answer "  Timer Verwaltung  " shows the tab "Merkzettel / Timer". It carries out the
// menu entry MenuTimer12.
//
// The main window registers it among its parts (MainWindow::composeParts).

#include "calendar/reminders.h"

#include <QObject>

class MainWindowContext;
class QTimer;

class ReminderCheck : public QObject {
    Q_OBJECT

public:
    ReminderCheck(MainWindowContext& context, QObject* parent = nullptr);

    // The step of the open-book sequence.
    Reminders::Outcome checkOnOpening();
    // The check while the program runs (midnight and hourly): reminders not yet raised today.
    Reminders::Outcome checkWhileRunning();

    const Reminders::Raised& raised() const { return m_raised; }
    // Milliseconds from now to just after the next midnight.
    static int msecsToNextMidnight();

private:
    void handle(const Reminders::Outcome& outcome);
    // The reminders as the program's message windows.
    static Reminders::Presenter presenter();
    void runningCheckDue();
    void armMidnight();

    MainWindowContext& m_context;
    Reminders::Raised m_raised;
    QTimer* m_hourly;
    QTimer* m_midnight;
    QTimer* m_retry;
    bool m_busy = false;
};
