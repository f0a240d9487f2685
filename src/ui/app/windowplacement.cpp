#include "windowplacement.h"

#include "app/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

WindowPlacement::WindowPlacement(QWidget* window, QSize ownSize)
    : QObject(window), m_window(window), m_ownSize(ownSize) {}

void WindowPlacement::restore() {
    // Stored and restored as the position of the window's inside (without the frame the
    // desktop adds): mixing the two moved the window up by a title bar at every start.
    const Settings& s = Settings::instance();
    const int width = m_window->width();
    const int height = m_window->height();
    QPoint p(s.mainWindowLeft, s.mainWindowTop);
    // A position from a screen that is gone (or a value edited by hand) is brought back
    // onto a visible screen, with the title bar reachable.
    QScreen* screen = QGuiApplication::screenAt(p + QPoint(40, 10));
    if (!screen)
        screen = QGuiApplication::screenAt(p + QPoint(width / 2, 10));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QMargins frame = frameMargins();
        p.setX(std::clamp(p.x(), area.left() - width + 200, std::max(area.left(), area.right() - 200)));
        p.setY(std::clamp(p.y(), area.top() + frame.top(), std::max(area.top(), area.bottom() - 80)));
        // Where the whole window fits on the screen, it is shown whole, frame included.
        if (width + frame.left() + frame.right() <= area.width())
            p.setX(std::clamp(p.x(), area.left() + frame.left(), area.right() + 1 - width - frame.right()));
        if (height + frame.top() + frame.bottom() <= area.height())
            p.setY(std::min(p.y(), area.bottom() + 1 - height - frame.bottom()));
    }
    m_window->setGeometry(QRect(p, m_window->size()));
}

void WindowPlacement::remember() {
    Settings::instance().mainWindowLeft = m_window->geometry().x();
    Settings::instance().mainWindowTop = m_window->geometry().y();
}

QMargins WindowPlacement::frameMargins() const {
    const QRect f = m_window->frameGeometry();
    const QRect g = m_window->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

void WindowPlacement::fitInto(const QRect& area) {
    const QMargins frame = frameMargins();
    m_fittedFrame = frame;
    const QSize wanted(std::min(m_ownSize.width(), area.width() - frame.left() - frame.right()),
                       std::min(m_ownSize.height(), area.height() - frame.top() - frame.bottom()));
    if (wanted.isEmpty() || (m_window->minimumSize() == wanted && m_window->maximumSize() == wanted))
        return;
    m_window->setFixedSize(wanted);
    if (!m_window->isVisible())
        return;
    // A window that now fits is moved onto the area as a whole.
    QPoint p = m_window->geometry().topLeft();
    p.setX(std::clamp(p.x(), area.left() + frame.left(),
                      std::max(area.left() + frame.left(), area.right() + 1 - wanted.width() - frame.right())));
    p.setY(std::clamp(p.y(), area.top() + frame.top(),
                      std::max(area.top() + frame.top(), area.bottom() + 1 - wanted.height() - frame.bottom())));
    if (p != m_window->geometry().topLeft())
        m_window->setGeometry(QRect(p, wanted));
}

void WindowPlacement::fitToScreen() {
    if (QScreen* s = m_window->screen())
        fitInto(s->availableGeometry());
}

void WindowPlacement::followScreen(QScreen* s) {
    if (s == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = s;
    // A panel added or removed changes the room the desktop leaves.
    if (s)
        connect(s, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
}

void WindowPlacement::shown(bool first) {
    if (QWindow* w = m_window->windowHandle(); w && first)
        connect(w, &QWindow::screenChanged, this, [this](QScreen* s) {
            followScreen(s);
            fitToScreen();
        });
    followScreen(m_window->screen());
    fitToScreen();
}

void WindowPlacement::moved() {
    // The desktop's frame is known once the window is on screen.
    if (frameMargins() != m_fittedFrame)
        fitToScreen();
    remember();
}
