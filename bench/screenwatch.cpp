/*
 * Watches and drives an X server over xcb, each object on its own connection. DamageWatch creates
 * a damage object on the root window, and its thread stores each notify with a monotonic timestamp
 * in a list guarded by a mutex. since, framesSince and forget read that list. FakeInput injects
 * pointer and key events through XTEST and maps keysyms to keycodes with the keyboard mapping read
 * in open. It also finds a process's mapped windows by _NET_WM_PID and sends them
 * WM_DELETE_WINDOW. Built without TW_BENCH_XCB, start and open fail with a message and the other
 * calls do nothing.
 */
#include "screenwatch.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <ctime>

#ifdef TW_BENCH_XCB
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

namespace Screen {

// Seconds times 10^9 plus nanoseconds of CLOCK_MONOTONIC. run() stamps events with this too, so
// callers can compare their own times with since() and lastNs().
qint64 nowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool available() {
#ifdef TW_BENCH_XCB
    return !qEnvironmentVariableIsEmpty("DISPLAY");
#else
    return false;
#endif
}

} // namespace Screen

#ifdef TW_BENCH_XCB

namespace {

xcb_connection_t* conn(void* c) {
    return static_cast<xcb_connection_t*>(c);
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace

DamageWatch::~DamageWatch() {
    stop();
}

// A second start while running returns true without reconnecting. error is dereferenced on every
// failure, so it must not be null. Each failure disconnects before returning, so nothing is left
// open.
bool DamageWatch::start(QString* error) {
    if (m_running)
        return true;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        *error = QStringLiteral("no X display");
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        xcb_disconnect(c);
        *error = QStringLiteral("the X server has no DAMAGE extension");
        return false;
    }
    // The DAMAGE extension expects its version to be negotiated before its other requests; the
    // reply is freed unread.
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    // With raw rectangles the server reports each damaged rectangle as it happens. It needs no
    // subtract request between reports, so no draw goes unreported.
    xcb_damage_create(c, damage, rootOf(c), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);
    if (pipe(m_wake) != 0) {
        xcb_disconnect(c);
        *error = QStringLiteral("no pipe");
        return false;
    }
    // Connection and event base are stored before the thread starts, because run() reads them
    // without a lock.
    m_connection = c;
    m_firstEvent = ext->first_event;
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

// The byte written to the pipe wakes poll() in run(), which then returns. The thread is joined
// before the pipe and connection are closed, so it never touches a closed descriptor. Calling stop
// when not running does nothing, as the destructor relies on.
void DamageWatch::stop() {
    if (!m_running)
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
    m_thread.join();
    close(m_wake[0]);
    close(m_wake[1]);
    xcb_disconnect(conn(m_connection));
    m_connection = nullptr;
    m_running = false;
}

void DamageWatch::run() {
    xcb_connection_t* c = conn(m_connection);
    // Watches the X socket and the read end of the wake pipe. Queued events are drained before
    // each poll, because xcb may already hold events that the socket no longer signals.
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // Masking with 0x7f drops the bit that marks events sent by SendEvent. A damage notify
            // is the extension's first event number plus XCB_DAMAGE_NOTIFY.
            if ((e->response_type & 0x7f) == m_firstEvent + XCB_DAMAGE_NOTIFY) {
                const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                // The time is taken when this thread handles the event, not when the server sent
                // it.
                const qint64 ns = Screen::nowNs();
                {
                    const std::lock_guard lock(m_mutex);
                    m_events.push_back({ns, d->area.x, d->area.y, d->area.width, d->area.height});
                }
                // m_last is atomic and set outside the lock, so lastNs() needs no mutex.
                m_last.store(ns);
            }
            free(e);
        }
        if (xcb_connection_has_error(c))
            return;
        // A failed poll (for example, an interrupted one) simply tries again.
        if (poll(fds, 2, -1) < 0)
            continue;
        // Any event on the wake pipe, data or hangup, ends the thread.
        if (fds[1].revents)
            return;
    }
}

// ---- input -----------------------------------------------------------------------------

FakeInput::~FakeInput() {
    if (m_connection)
        xcb_disconnect(conn(m_connection));
}

// If the keyboard mapping cannot be read, m_perKeycode stays 0 and keycode() finds nothing, so
// key() sends no events.
bool FakeInput::open(QString* error) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        *error = QStringLiteral("no X display");
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    if (!ext || !ext->present) {
        xcb_disconnect(c);
        *error = QStringLiteral("the X server has no XTEST extension");
        return false;
    }
    m_connection = c;
    m_root = rootOf(c);
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (map) {
        m_perKeycode = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        // The mapping is a flat list with m_perKeycode keysyms per keycode, starting at the
        // minimum keycode.
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
        free(map);
    }
    return true;
}

void FakeInput::moveTo(const QPoint& p) {
    // Detail 0 makes the XTEST motion absolute, at p in root-window coordinates.
    xcb_test_fake_input(conn(m_connection), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(p.x()),
                        qint16(p.y()), 0);
    xcb_flush(conn(m_connection));
}

void FakeInput::button(int b, bool press) {
    xcb_test_fake_input(conn(m_connection), press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, quint8(b),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn(m_connection));
}

void FakeInput::click(int b) {
    button(b, true);
    button(b, false);
}

// Scans the flat mapping linearly. The entry's position gives the keycode (the minimum keycode
// plus the position divided by the keysyms per keycode) and its column (the remainder). Column 1
// is the shifted level. Example: 2 per keycode, minimum 8, found at position 5 gives keycode 10,
// shifted. Returns 0 when the keysym is absent.
int FakeInput::keycode(unsigned keysym, bool* shifted) {
    *shifted = false;
    if (m_perKeycode <= 0)
        return 0;
    for (size_t i = 0; i < m_keysyms.size(); ++i)
        if (m_keysyms[i] == keysym) {
            *shifted = i % size_t(m_perKeycode) == 1;
            return m_minKeycode + int(i / size_t(m_perKeycode));
        }
    return 0;
}

// Does not flush; key() flushes once after the whole press and release sequence.
void FakeInput::keyEvent(int code, bool press) {
    xcb_test_fake_input(conn(m_connection), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, quint8(code),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Modifiers without a keycode are silently dropped. A main key without one sends nothing at all.
// Shift is added last, and the held keys are released in reverse order of pressing.
void FakeInput::key(unsigned keysym, const std::vector<unsigned>& modifiers) {
    std::vector<int> held;
    for (unsigned m : modifiers) {
        bool s = false;
        if (const int code = keycode(m, &s))
            held.push_back(code);
    }
    bool shifted = false;
    const int code = keycode(keysym, &shifted);
    if (!code)
        return;
    if (shifted) {
        bool s = false;
        if (const int shift = keycode(0xffe1, &s))
            held.push_back(shift);
    }
    for (int h : held)
        keyEvent(h, true);
    keyEvent(code, true);
    keyEvent(code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        keyEvent(*it, false);
    xcb_flush(conn(m_connection));
}

void FakeInput::type(const QString& text) {
    // Each character's code is used as its keysym, which matches X keysyms for Latin-1. A newline
    // becomes Return, and characters with no keycode are skipped.
    for (const QChar ch : text)
        key(ch == QLatin1Char('\n') ? 0xff0d : ch.unicode());
}

void FakeInput::sync() {
    // A GetInputFocus reply can only arrive after the server has processed every earlier request
    // on this connection, so waiting for it is a round trip.
    free(xcb_get_input_focus_reply(conn(m_connection), xcb_get_input_focus(conn(m_connection)), nullptr));
}

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // only_if_exists is 0, so a missing atom is created; XCB_NONE only when the request fails.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    free(r);
    return a;
}

// The property as 32-bit values or as text; empty when the window has none.
QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
    QByteArray out;
    if (r && r->type != XCB_NONE)
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                         xcb_get_property_value_length(r) * (r->format / 8));
    free(r);
    return out;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    // Viewable means the window and all its ancestors are mapped.
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

} // namespace

std::vector<FakeInput::Window> FakeInput::windowsOf(qint64 pid) {
    xcb_connection_t* c = conn(m_connection);
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    std::vector<Window> out;
    // Top-level windows and, under a window manager, the clients in its frames.
    std::vector<xcb_window_t> candidates;
    // Only two levels are searched, the root's children and their children. A failed tree query
    // yields no windows.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t* top = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        candidates.push_back(top[i]);
        if (xcb_query_tree_reply_t* sub = xcb_query_tree_reply(c, xcb_query_tree(c, top[i]), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(sub);
            for (int k = 0; k < xcb_query_tree_children_length(sub); ++k)
                candidates.push_back(kids[k]);
            free(sub);
        }
    }
    free(tree);
    for (xcb_window_t w : candidates) {
        const QByteArray p = property(c, w, pidAtom, XCB_ATOM_CARDINAL);
        // The first 4 bytes of _NET_WM_PID are compared in native byte order. Windows without the
        // property, or not viewable, are skipped.
        if (p.size() < 4 || *reinterpret_cast<const quint32*>(p.constData()) != quint32(pid) ||
            !viewable(c, w))
            continue;
        out.push_back({w, QString::fromUtf8(property(c, w, nameAtom, utf8))});
    }
    return out;
}

void FakeInput::closeWindow(unsigned id) {
    xcb_connection_t* c = conn(m_connection);
    // The ICCCM close request is a WM_PROTOCOLS client message whose first data word is
    // WM_DELETE_WINDOW. With an empty event mask it goes to the client that created the window.
    xcb_client_message_event_t e = {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

#else

// Without X support, start and open report why, windowsOf returns nothing and every other call
// does nothing.
DamageWatch::~DamageWatch() = default;
bool DamageWatch::start(QString* error) {
    *error = QStringLiteral("built without X support");
    return false;
}
void DamageWatch::stop() {}
void DamageWatch::run() {}
FakeInput::~FakeInput() = default;
bool FakeInput::open(QString* error) {
    *error = QStringLiteral("built without X support");
    return false;
}
void FakeInput::moveTo(const QPoint&) {}
void FakeInput::button(int, bool) {}
void FakeInput::click(int) {}
int FakeInput::keycode(unsigned, bool*) {
    return 0;
}
void FakeInput::keyEvent(int, bool) {}
void FakeInput::key(unsigned, const std::vector<unsigned>&) {}
void FakeInput::type(const QString&) {}
void FakeInput::sync() {}
std::vector<FakeInput::Window> FakeInput::windowsOf(qint64) {
    return {};
}
void FakeInput::closeWindow(unsigned) {}

#endif

// Returns a copy made under the lock and includes events stamped exactly at ns.
std::vector<DamageWatch::Damage> DamageWatch::since(qint64 ns) const {
    const std::lock_guard lock(m_mutex);
    std::vector<Damage> out;
    for (const Damage& d : m_events)
        if (d.ns >= ns)
            out.push_back(d);
    return out;
}

// The gap is measured from the previous event, so a chain of close events stays one frame.
// Example: events at 0, 1, 2 and 10 ms with a 3 ms gap give 2 frames.
int DamageWatch::framesSince(qint64 ns, qint64 gapNs) const {
    int frames = 0;
    qint64 previous = 0;
    for (const Damage& d : since(ns)) {
        if (frames == 0 || d.ns - previous > gapNs)
            ++frames;
        previous = d.ns;
    }
    return frames;
}

// Clears the list but leaves lastNs() at the last event seen.
void DamageWatch::forget() {
    const std::lock_guard lock(m_mutex);
    m_events.clear();
}
