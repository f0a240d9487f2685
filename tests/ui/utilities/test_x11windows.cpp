/*
 * Tests the X11 window finder against a private Xvfb server, with this test acting as the window
 * manager by writing the root properties the finder reads and catching the messages it sends.
 * initTestCase starts the server, learns its display number, points DISPLAY at it and opens one
 * connection that every test function shares. Each test sets root properties and creates windows,
 * then undoes them in a scope guard, so the tests may run in any order. When built without xcb, a
 * stub class only skips.
 */
#include "ui/utilities/x11windowsystem.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#ifdef TW_HAVE_XCB
#include <xcb/xcb.h>

// Runs the X11 window finder against a private X server, with this test playing the
// window manager: it publishes the client list and receives the activation requests.
class TestX11Windows : public QObject {
    Q_OBJECT

    QProcess m_server;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;

    // Interning with only_if_exists 0 creates the atom if the server lacks it; the reply is
    // malloc'd by xcb and freed here.
    xcb_atom_t atom(const char* name) {
        auto* r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    // The window is a 100x100 child of the root with no attributes set; it stays unmapped until a
    // caller maps it.
    xcb_window_t window() {
        const xcb_window_t w = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }
    // Format 8 means the length counts bytes, so the value is passed as raw bytes in whatever
    // encoding the caller chose.
    void setText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& value) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, property, type, 8, uint32_t(value.size()),
                            value.constData());
    }
    // Always writes to the root window, with format 32 so the length is the number of ids rather
    // than bytes.
    void setList(xcb_atom_t property, xcb_atom_t type, const QList<uint32_t>& ids) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, property, type, 32, uint32_t(ids.size()),
                            ids.constData());
    }

private Q_SLOTS:
    // With -displayfd 1 the server picks a free display and writes its number plus a newline to
    // stdout; for example "99\n" becomes DISPLAY ":99". Reads are polled in 500 ms steps for up to
    // 15 s.
    void initTestCase() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        // Always a server of our own: the properties set below would disturb a real desktop.
        m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        QVERIFY(m_server.waitForStarted(10000));
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 15000) {
            m_server.waitForReadyRead(500);
            number += m_server.readAllStandardOutput();
        }
        QVERIFY2(number.contains('\n'), "the X server did not start");
        qputenv("DISPLAY", ":" + number.trimmed());
        // A null display name makes xcb read DISPLAY, which was set on the line above.
        m_c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_c));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }

    // m_c stays null when Xvfb was missing and the suite was skipped.
    void cleanupTestCase() {
        if (m_c)
            xcb_disconnect(m_c);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    // Relies on the root carrying no _NET_SUPPORTED list, which the other test's guard removes.
    void withoutWindowManagerNothingIsAvailable() {
        X11WindowSystem ws;
        QVERIFY(!ws.available());
        QVERIFY(ws.windows().isEmpty());
    }

    // The expected order reverses the bottom-to-top stacking list: editor, then longTitle, then
    // bank. One title uses Latin-1 WM_NAME, one UTF-8 _NET_WM_NAME, and the 300-character one is
    // expected to come back cut to 255.
    void listsTitlesTopmostFirstAndActivates() {
        const xcb_window_t bank = window();
        const xcb_window_t editor = window();
        const xcb_window_t longTitle = window();
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        setText(bank, atom("_NET_WM_NAME"), utf8,
                QString::fromUtf8("Sparkasse Online-Banking – Firefox").toUtf8());
        setText(editor, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QString::fromUtf8("Bücher").toLatin1());
        setText(longTitle, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QByteArray(300, 'x'));
        const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
        const xcb_atom_t state = atom("_NET_WM_STATE");
        const xcb_atom_t stacking = atom("_NET_CLIENT_LIST_STACKING");
        setList(atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, {active, stacking, state});
        setList(stacking, XCB_ATOM_WINDOW, {bank, longTitle, editor}); // bottom to top
        // Only one client at a time may select SubstructureRedirect on the root, so the checked
        // request fails if another window manager is present. Holding it also routes client
        // messages sent to the root with that mask to this connection.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        // The server is shared by the test functions: the stand-in window manager leaves
        // with this one, whatever order they run in.
        const auto leave = qScopeGuard([&] {
            const uint32_t none = 0;
            xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &none);
            xcb_delete_property(m_c, m_root, atom("_NET_SUPPORTED"));
            xcb_delete_property(m_c, m_root, stacking);
            for (const xcb_window_t w : {bank, editor, longTitle})
                xcb_destroy_window(m_c, w);
            xcb_flush(m_c);
        });
        QVERIFY(!xcb_request_check(
            m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask)));
        xcb_flush(m_c);

        X11WindowSystem ws;
        QVERIFY(ws.available());
        const QList<WindowSystem::Window> list = ws.windows();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).id, quint64(editor));
        QCOMPARE(list.at(0).title, QString::fromUtf8("Bücher"));
        QCOMPARE(list.at(1).title, QString(255, QLatin1Char('x')));
        QCOMPARE(list.at(2).title, QString::fromUtf8("Sparkasse Online-Banking – Firefox"));
        // A substring of the title is expected to be enough to find the window.
        const WindowSystem::Window* found = WindowSystem::find(list, "Online-B");
        QVERIFY(found);
        QCOMPARE(found->id, quint64(bank));

        // The loop waits up to 5 s for an EWMH _NET_WM_STATE add of both maximize atoms and a
        // _NET_ACTIVE_WINDOW request whose source indication is 2, the pager value.
        QVERIFY(ws.activate(bank));
        bool maximised = false, activated = false;
        QElapsedTimer t;
        t.start();
        while (!(maximised && activated) && t.elapsed() < 5000) {
            xcb_generic_event_t* e = xcb_poll_for_event(m_c);
            if (!e) {
                QThread::msleep(10);
                continue;
            }
            // Events delivered by SendEvent have the 0x80 bit set, so it is masked off before the
            // type is compared.
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->window == bank && m->type == state)
                    maximised = m->data.data32[0] == 1 &&
                                m->data.data32[1] == atom("_NET_WM_STATE_MAXIMIZED_VERT") &&
                                m->data.data32[2] == atom("_NET_WM_STATE_MAXIMIZED_HORZ");
                if (m->window == bank && m->type == active)
                    activated = m->data.data32[0] == 2;
            }
            std::free(e);
        }
        QVERIFY(maximised);
        QVERIFY(activated);
    }

    // Who has the keyboard: a window, or no program's window (nobody, the pointer's window,
    // the window manager's own); and giving it to a window.
    void keyboardWindowAndGivingIt() {
        // wmOwn is published through _NET_SUPPORTING_WM_CHECK as the window manager's own window.
        const xcb_window_t dialog = window();
        const xcb_window_t wmOwn = window();
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        setList(check, XCB_ATOM_WINDOW, {wmOwn});
        const auto leave = qScopeGuard([&] {
            xcb_delete_property(m_c, m_root, check);
            // Focus is returned to PointerRoot so the next test starts from the default focus.
            xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
            for (const xcb_window_t w : {dialog, wmOwn})
                xcb_destroy_window(m_c, w);
            xcb_flush(m_c);
        });
        // The X protocol refuses focus on windows that are not viewable, so both are mapped first.
        for (const xcb_window_t w : {dialog, wmOwn})
            xcb_map_window(m_c, w);
        auto focusOn = [&](xcb_window_t w) {
            QVERIFY(!xcb_request_check(m_c, xcb_set_input_focus_checked(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, w,
                                                                        XCB_CURRENT_TIME)));
        };
        xcb_flush(m_c);
        X11WindowSystem ws;
        focusOn(XCB_NONE);
        // value_or(1) makes an empty optional fail; each of None, PointerRoot and the manager's
        // window must report 0.
        QCOMPARE(ws.keyboardWindow().value_or(1), quint64(0));
        focusOn(XCB_INPUT_FOCUS_POINTER_ROOT);
        QCOMPARE(ws.keyboardWindow().value_or(1), quint64(0));
        focusOn(wmOwn);
        QCOMPARE(ws.keyboardWindow().value_or(1), quint64(0));
        QVERIFY(ws.giveKeyboard(dialog));
        QCOMPARE(ws.keyboardWindow().value_or(0), quint64(dialog));
    }
};

#else
// Built without the X11 library: nothing to test.
class TestX11Windows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps the suite runnable so it reports a skip rather than being absent.
    void withoutX11() { QSKIP("built without xcb"); }
};
#endif

// GUILESS main runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestX11Windows)
#include "test_x11windows.moc"
