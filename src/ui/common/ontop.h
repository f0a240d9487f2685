#pragma once

#include <QPointer>
#include <QWidget>

// While the main window stays on top, a dialog opened from it would hide behind it: the
// main window becomes a normal window for the dialog's lifetime and returns to
// stay-on-top afterwards. Every dialog opened from the main window uses this guard.
class OnTopSuspend {
public:
    OnTopSuspend();
    ~OnTopSuspend();
    OnTopSuspend(const OnTopSuspend&) = delete;
    OnTopSuspend& operator=(const OnTopSuspend&) = delete;

    // The window whose stay-on-top state is managed (the main window).
    static void setMainWindow(QWidget* w);
    static void setStayOnTop(bool on);
    static bool stayOnTop();
    // No managed window, not on top and no dialog open: the state at program start.
    static void reset();

private:
    bool m_wasOnTop = false;
};
