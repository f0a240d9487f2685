/*
 * Reads and drives the X server through xcb for the WindowSystem interface: it lists the window
 * manager's client windows with their titles, maximizes and activates one, and reads or sets the
 * keyboard focus. Each public method opens its own XConnection, which connects to DISPLAY, finds
 * the root of the chosen screen and disconnects when destroyed, so nothing is kept between calls.
 * Atoms are looked up by name on every call, and an unknown name gives XCB_ATOM_NONE, on which a
 * method falls back or gives up. Built without TW_HAVE_XCB, every method reports nothing.
 */
#include "x11windowsystem.h"

#ifdef TW_HAVE_XCB
#include <xcb/xcb.h>

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#endif

#ifdef TW_HAVE_XCB

namespace {

// Besides cutting titles, this sets how many 32-bit units each title request asks for.
constexpr int kTitleLength = 255;

// One short-lived connection to the X server of DISPLAY.
class XConnection {
public:
    // An empty DISPLAY leaves m_c null, so ok() is false; xcb_connect with a null name reads
    // DISPLAY itself and writes the screen number it names.
    XConnection() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int screenNr = 0;
        m_c = xcb_connect(nullptr, &screenNr);
        if (!m_c || xcb_connection_has_error(m_c)) {
            close();
            return;
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        // Steps to screen screenNr; if the setup lists fewer screens, rem reaches 0 and the
        // connection is dropped.
        for (int i = 0; it.rem && i < screenNr; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            close();
            return;
        }
        m_root = it.data->root;
    }
    ~XConnection() { close(); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool ok() const { return m_c != nullptr; }
    xcb_connection_t* c() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // XCB_ATOM_NONE when the server does not know the name yet.
    xcb_atom_t atom(const char* name, bool create = false) {
        // The second argument is only_if_exists, the inverse of create, so without create a name
        // the server lacks yields XCB_ATOM_NONE instead of a new atom.
        auto cookie = xcb_intern_atom(m_c, create ? 0 : 1, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(m_c, cookie, nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        // xcb allocates replies with malloc; a failed request gives a null reply, and
        // free(nullptr) does nothing.
        std::free(r);
        return a;
    }

    xcb_get_property_cookie_t request(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint32_t longs) {
        return xcb_get_property(m_c, 0, w, property, type, 0, longs);
    }

    // The raw value of a property; empty when missing or of another type.
    QByteArray reply(xcb_get_property_cookie_t cookie, uint8_t format) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(m_c, cookie, nullptr);
        QByteArray out;
        // Titles are read with format 8, id lists with 32; a mismatch gives an empty result.
        if (r && r->type != XCB_ATOM_NONE && r->format == format)
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r));
        std::free(r);
        return out;
    }

    QList<uint32_t> ids(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        if (property == XCB_ATOM_NONE)
            return {};
        // Asks for up to 65536 32-bit units; a trailing partial unit is dropped, e.g. 12 bytes
        // give 3 ids.
        const QByteArray raw = reply(request(w, property, type, 65536), 32);
        QList<uint32_t> out(raw.size() / 4);
        std::memcpy(out.data(), raw.constData(), size_t(out.size()) * 4);
        return out;
    }

    // Window manager requests go to the root with both substructure masks; ev is zeroed, so unused
    // data fields stay 0, and data32 holds at most five values.
    bool sendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = type;
        int i = 0;
        for (uint32_t d : data)
            ev.data.data32[i++] = d;
        auto cookie = xcb_send_event_checked(
            m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&ev));
        // Waiting for the checked request means true only says the server accepted the event, not
        // that the window manager acted on it.
        xcb_generic_error_t* e = xcb_request_check(m_c, cookie);
        const bool sent = e == nullptr;
        std::free(e);
        return sent;
    }

private:
    void close() {
        if (m_c)
            xcb_disconnect(m_c);
        m_c = nullptr;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

// The client list of the window manager, the topmost window first.
QList<uint32_t> clientList(XConnection& x) {
    QList<uint32_t> stacking = x.ids(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (!stacking.isEmpty()) {
        std::reverse(stacking.begin(), stacking.end()); // the list runs bottom to top
        return stacking;
    }
    // Without the stacking list, windows come in the order of the unsorted client list.
    return x.ids(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
}

} // namespace

bool X11WindowSystem::available() {
    XConnection x;
    if (!x.ok())
        return false;
    const xcb_atom_t active = x.atom("_NET_ACTIVE_WINDOW");
    const QList<uint32_t> supported = x.ids(x.root(), x.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    // Both checks are needed: the atom may exist on the server without the window manager
    // supporting it.
    if (active == XCB_ATOM_NONE || !supported.contains(active))
        return false;
    return supported.contains(x.atom("_NET_CLIENT_LIST_STACKING")) ||
           supported.contains(x.atom("_NET_CLIENT_LIST"));
}

QList<WindowSystem::Window> X11WindowSystem::windows() {
    XConnection x;
    if (!x.ok())
        return {};
    const QList<uint32_t> ids = clientList(x);
    const xcb_atom_t netName = x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    // Ask for all titles first and collect the answers afterwards: one round trip.
    constexpr uint32_t longs = (kTitleLength * 4 + 3) / 4; // enough bytes for 255 characters
    QList<xcb_get_property_cookie_t> netCookies, plainCookies;
    for (uint32_t id : ids) {
        netCookies << x.request(id, netName, utf8, longs);
        plainCookies << x.request(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, longs);
    }
    QList<Window> out;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QByteArray net =
            netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE ? x.reply(netCookies.at(i), 8) : QByteArray();
        const QByteArray plain = x.reply(plainCookies.at(i), 8);
        QString title = !net.isEmpty() ? QString::fromUtf8(net) : QString::fromLatin1(plain);
        out.append({ids.at(i), title.left(kTitleLength)});
    }
    return out;
}

bool X11WindowSystem::activate(quint64 id) {
    XConnection x;
    if (!x.ok())
        return false;
    const auto w = xcb_window_t(id);
    const xcb_atom_t state = x.atom("_NET_WM_STATE");
    // These two atoms are created when missing, so the state message always names both.
    const xcb_atom_t vert = x.atom("_NET_WM_STATE_MAXIMIZED_VERT", true);
    const xcb_atom_t horz = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ", true);
    const xcb_atom_t active = x.atom("_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    // 1 adds the states; 2 says the request comes on the user's behalf, like a pager's.
    if (state != XCB_ATOM_NONE)
        x.sendToRoot(w, state, {1, vert, horz, 2, 0});
    // The result reflects only this activation message, not whether the earlier state message was
    // sent.
    const bool sent = x.sendToRoot(w, active, {2, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(x.c());
    return sent;
}

std::optional<quint64> X11WindowSystem::keyboardWindow() {
    XConnection x;
    if (!x.ok())
        return std::nullopt;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x.c(), xcb_get_input_focus(x.c()), nullptr);
    if (!r)
        return std::nullopt;
    const xcb_window_t focus = r->focus;
    std::free(r);
    // 0 means no client window has the keyboard, unlike nullopt, which means the server could not
    // be asked.
    if (focus == XCB_NONE || focus == xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT) || focus == x.root())
        return 0;
    // A window manager that takes the keyboard from every window gives it to its own.
    const QList<uint32_t> own = x.ids(x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (own.contains(focus))
        return 0;
    return focus;
}

bool X11WindowSystem::giveKeyboard(quint64 id) {
    XConnection x;
    if (!x.ok())
        return false;
    // The checked request reports a refusal, for example an unknown or unviewable window, as
    // false; with XCB_INPUT_FOCUS_PARENT focus moves to the parent if the window later becomes
    // unviewable.
    xcb_generic_error_t* e = xcb_request_check(
        x.c(), xcb_set_input_focus_checked(x.c(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(id), XCB_CURRENT_TIME));
    const bool given = e == nullptr;
    std::free(e);
    return given;
}

#else

bool X11WindowSystem::available() {
    return false;
}
QList<WindowSystem::Window> X11WindowSystem::windows() {
    return {};
}
bool X11WindowSystem::activate(quint64) {
    return false;
}
std::optional<quint64> X11WindowSystem::keyboardWindow() {
    return std::nullopt;
}
bool X11WindowSystem::giveKeyboard(quint64) {
    return false;
}

#endif
