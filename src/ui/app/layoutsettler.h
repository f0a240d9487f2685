#pragma once

#include <QObject>

// Lays out what a key or a click changed before the window is painted. A change deep
// inside the window (a new text, a field shown or hidden) asks the layout above it, which
// asks the one above, one round of the event loop each; the window was painted between two
// rounds and so several times for one click. After every input event the layouts are
// brought up to date at once, ahead of the paint.
class LayoutSettler : public QObject {
    Q_OBJECT
public:
    // Watches the application's input events for as long as it lives.
    explicit LayoutSettler(QObject* parent = nullptr);
    ~LayoutSettler() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool m_pending = false;
};
