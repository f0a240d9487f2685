#pragma once

#include <QPoint>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// What the user sees, taken from the X server (Xvfb with a window manager): the damage
// events of the screen, which the server reports whenever a program's drawing reaches
// it, and input that goes the way a user's does, through the server (XTest). Each works
// on a connection of its own, so that the program under measurement keeps its own.
// Without a display (or without the server's extensions) start() and open() fail and the
// benchmarks fall back to counting the widgets' paints.
namespace Screen {

// Nanoseconds of the monotonic clock, the one QElapsedTimer uses.
qint64 nowNs();
// True when the benchmarks can watch an X server (DISPLAY set, support built in).
bool available();

} // namespace Screen

// Records every damage event of the root window (every window on screen draws into it)
// on a thread of its own.
class DamageWatch {
public:
    struct Damage {
        qint64 ns;
        int x, y, width, height;
    };

    DamageWatch() = default;
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    bool start(QString* error);
    void stop();
    bool running() const { return m_running; }

    // The time of the last damage seen (0: none yet).
    qint64 lastNs() const { return m_last.load(); }
    // The damage seen from ns on.
    std::vector<Damage> since(qint64 ns) const;
    // Damage events closer together than gapNs belong to one frame: how many frames.
    int framesSince(qint64 ns, qint64 gapNs = 3000000) const;
    void forget();

private:
    void run();

    void* m_connection = nullptr; // xcb_connection_t
    int m_firstEvent = 0;
    int m_wake[2] = {-1, -1};
    bool m_running = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Damage> m_events;
    std::atomic<qint64> m_last{0};
};

// Pointer and key input through the X server, as a user gives it.
class FakeInput {
public:
    FakeInput() = default;
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool open(QString* error);
    bool isOpen() const { return m_connection != nullptr; }

    void moveTo(const QPoint& global);
    void button(int button, bool press);
    // Press and release at once.
    void click(int button = 1);
    // A key by its keysym (XK_ values: 0xff0d Return, 0xff1b Escape, 0xffc3 F4, 'a', ...),
    // with modifiers held (keysyms too: 0xffe9 Alt_L, 0xffe3 Control_L, 0xffe1 Shift_L).
    // A keysym that needs Shift on this keyboard gets it.
    void key(unsigned keysym, const std::vector<unsigned>& modifiers = {});
    // Every character of text as keys (ASCII).
    void type(const QString& text);
    // Waits until the server has handled what was sent.
    void sync();

    // The top-level windows of a process (by _NET_WM_PID) that are mapped, with their
    // titles; under a window manager the client windows inside its frames.
    struct Window {
        unsigned id;
        QString title;
    };
    std::vector<Window> windowsOf(qint64 pid);
    // Asks the window to close, as the window manager's close button does.
    void closeWindow(unsigned id);

private:
    int keycode(unsigned keysym, bool* shifted);
    void keyEvent(int code, bool press);

    void* m_connection = nullptr; // xcb_connection_t
    unsigned m_root = 0;
    int m_minKeycode = 0;
    int m_perKeycode = 0;
    std::vector<unsigned> m_keysyms;
};
