#include "ui/common/ontop.h"

namespace {
QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}
bool& onTopWanted() {
    static bool on = false;
    return on;
}
// Dialogs opened from dialogs: the main window returns on top only when the last closes.
int& suspended() {
    static int depth = 0;
    return depth;
}

void applyFlag(bool on) {
    QWidget* w = mainWindow();
    if (!w)
        return;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        w->show();
}
} // namespace

OnTopSuspend::OnTopSuspend() : m_wasOnTop(onTopWanted()) {
    ++suspended();
    if (m_wasOnTop)
        applyFlag(false);
}

OnTopSuspend::~OnTopSuspend() {
    if (--suspended() == 0 && onTopWanted())
        applyFlag(true);
}

void OnTopSuspend::setMainWindow(QWidget* w) {
    mainWindow() = w;
}

void OnTopSuspend::setStayOnTop(bool on) {
    onTopWanted() = on;
    applyFlag(on && suspended() == 0);
}

void OnTopSuspend::reset() {
    mainWindow() = nullptr;
    onTopWanted() = false;
    suspended() = 0;
}

bool OnTopSuspend::stayOnTop() {
    return onTopWanted();
}
