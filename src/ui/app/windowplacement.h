#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

class QRect;
class QScreen;
class QWidget;

// Where the main window stands and how big it is: its own size where the desktop's free
// area has room for it, else that area; the position kept in the settings as the window's
// inside (without the frame the desktop adds), brought back onto a visible screen when
// the screen it was on is gone; and a new fit when the screen or its free area changes.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget* window, QSize ownSize);

    // The stored position, brought onto a screen.
    void restore();
    void remember();
    void fitInto(const QRect& area);
    // Fits into the free area of the window's screen.
    void fitToScreen();
    // The window is shown (again): it follows the screen it is on.
    void shown(bool first);
    // The window moved: a frame the desktop added since the last fit fits it anew.
    void moved();

private:
    QMargins frameMargins() const;
    void followScreen(QScreen* screen);

    QWidget* m_window;
    QSize m_ownSize;
    QPointer<QScreen> m_screen;
    QMargins m_fittedFrame; // the frame the size was fitted with
};
