#pragma once

// The two storage places in the status bar (panels Place1 and Place2): each is tested by the presence
// of a file or, in ping mode, by an ICMP echo, at the interval of "timerzeit" while the
// program runs. The tests run on worker threads, so that a stale network mount or a slow
// name server never holds up the window; their answers colour the panels when they come.
// It carries out the menu "Laufwerke" (MenuLaufwerkPfade, MenuCheckIntervall, MenuLW1,
// MenuLW2).
//
// The main window registers it among its parts (MainWindow::composeParts).

#include "utilities/drivecheck.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

class DriveSettingsDialog;
class MainWindowContext;
class QAction;
class QActionGroup;
class QTimer;

class DriveWatch : public QObject {
    Q_OBJECT
public:
    DriveWatch(MainWindowContext& context, QObject* parent = nullptr);
    ~DriveWatch() override;

    // Sets the menu marks from the settings just read.
    void applySettings();
    // When the main window shows the first time: the periodic test starts if a place is on.
    void windowShown();
    // Sets the interval code (1 to 4: 1, 3, 5, 10 minutes), stores it, restarts the timer
    // and tests at once.
    void startTimer(int code);
    // Tests the places that are switched on; checked() follows when all answers are in.
    void checkPlaces();
    // "LW 1 -Check     Ein/Aus" and "LW 2 -Check     Ein/Aus": tests at once, the timer
    // stays as it is.
    void setCheckOn(int place, bool on);
    // " LW /Name / Pfad".
    void openSettings();

    struct State {
        bool on = false;
        bool answered = false; // an answer has come since the place was switched on
        ReachOutcome outcome;
    };
    State state(int place) const { return m_places[place - 1]; }
    QTimer* timer() const { return m_timer; }
    DriveSettingsDialog* settingsDialog() const { return m_dialog; }

    static QColor reachableColour();   // $80FF00
    static QColor unreachableColour(); // $5959FF
    static QColor notPossibleColour();

Q_SIGNALS:
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void answer(int round, int place, const ReachOutcome& outcome);
    void showPlace(int place);
    void updateMenus();

    MainWindowContext& m_context;
    QTimer* m_timer;
    DriveSettingsDialog* m_dialog = nullptr;
    QAction* m_checkActions[2] = {};
    QActionGroup* m_intervalGroup = nullptr;
    State m_places[2];
    bool m_errorShown[2] = {false, false};
    int m_round = 0;
    int m_pending = 0;
    bool m_shown = false;
    // Last, so that it is destroyed (waiting for its workers) before the rest.
    QThreadPool m_pool;
};
