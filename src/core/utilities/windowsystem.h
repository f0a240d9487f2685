#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The top-level windows of the desktop, to find an open window by a piece of its title
// and bring it to the front. The X11 implementation asks the window manager (EWMH); where
// there is none, available() is false and callers fall back to something else.
class WindowSystem {
public:
    struct Window {
        quint64 id = 0;
        QString title;
    };

    virtual ~WindowSystem() = default;
    virtual bool available() = 0;
    // The managed top-level windows, the topmost first; titles cut to 255 characters.
    virtual QList<Window> windows() = 0;
    // Shows the window maximised and makes it the active one; false when that failed.
    virtual bool activate(quint64 id) = 0;
    // The window that has the keyboard: 0 while no program's window has it (the window
    // manager keeps it, or nobody); nothing when that cannot be told.
    virtual std::optional<quint64> keyboardWindow() { return std::nullopt; }
    // Gives the keyboard to a window of this program; false when that failed.
    virtual bool giveKeyboard(quint64 id) {
        (void)id;
        return false;
    }

    // Until one is installed (or after installing nullptr), no window is available.
    static WindowSystem& current();
    static void install(std::shared_ptr<WindowSystem> system);

    // The first window whose title contains part (case as typed); an empty part finds
    // nothing. Windows listed in skip (this program's own) are passed over.
    static const Window* find(const QList<Window>& windows, const QString& part,
                              const QList<quint64>& skip = {});
};

// A fixed list of windows that records activations; used by tests.
class FakeWindowSystem : public WindowSystem {
public:
    bool available() override { return isAvailable; }
    QList<Window> windows() override { return list; }
    bool activate(quint64 id) override {
        activated << id;
        return true;
    }
    std::optional<quint64> keyboardWindow() override { return keyboard; }
    bool giveKeyboard(quint64 id) override {
        keyboardGiven << id;
        keyboard = id;
        return true;
    }
    bool isAvailable = true;
    QList<Window> list;
    QList<quint64> activated;
    std::optional<quint64> keyboard; // unknown unless a test says who has it
    QList<quint64> keyboardGiven;
};
