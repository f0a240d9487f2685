/*
 * Keeps the wanted stay-on-top state of one registered window in function statics and puts it into
 * the window's flags. OnTopSuspend drops the flag for its lifetime and restores it only if on-top
 * is still wanted. Until setMainWindow runs, applyFlag does nothing.
 */
#include "ontop.h"

namespace {
QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}
bool& onTopWanted() {
    static bool on = false;
    return on;
}

void applyFlag(bool on) {
    QWidget* w = mainWindow();
    if (!w)
        return;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = w->isVisible();
    // Changing window flags hides a visible window, so it is shown again.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        w->show();
}
} // namespace

OnTopSuspend::OnTopSuspend() : m_wasOnTop(onTopWanted()) {
    if (m_wasOnTop)
        applyFlag(false);
}

OnTopSuspend::~OnTopSuspend() {
    if (m_wasOnTop && onTopWanted())
        applyFlag(true);
}

void OnTopSuspend::setMainWindow(QWidget* w) {
    mainWindow() = w;
}

void OnTopSuspend::setStayOnTop(bool on) {
    onTopWanted() = on;
    applyFlag(on);
}

bool OnTopSuspend::stayOnTop() {
    return onTopWanted();
}
