/*
 * Tests the drive watch, which checks up to two configured places (a folder, a file or an address
 * to ping) and colours two status panels with the result. The fixture writes both check switches
 * into the shared Settings singleton before it builds the DriveWatch, so the watch and its menu
 * entries start from those values. check() runs one round and waits for the checked signal.
 * shown() turns a panel's background colour back into a Shown value. The tests drive the watch
 * through its timer, menu actions and settings dialog, then read the panel texts, the settings and
 * the messages recorded by the test home.
 */
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "partcontext.h"
#include "testsupport.h"
#include "ui/common/messages.h"
#include "ui/utilities/drivesettingsdialog.h"
#include "ui/utilities/drivewatch.h"
#include "uitestsupport.h"
#include "utilities/icmppinger.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The states an indicator can have, as read back from a panel; Off covers both a panel without a
// filled background and a colour that matches none of the three watch colours.
enum class Shown { Off, Green, Red, NoPing };

struct DriveFixture {
    TestHome home;
    PartContext context;
    std::unique_ptr<DriveWatch> watch;

    // The switches go into Settings first because startsWithTheStoredInterval expects MenuLW1 to
    // be checked right after construction, with no further call.
    explicit DriveFixture(bool one = true, bool two = false) {
        Settings& s = Settings::instance();
        s.drive1Check = one;
        s.drive2Check = two;
        watch = std::make_unique<DriveWatch>(context);
    }
    // One round of tests, waited for.
    void check() {
        // The spy exists before checkPlaces, so a signal sent inside the call is caught; in that
        // case the spy is already non-empty and no wait happens. Otherwise QVERIFY records a
        // failure after 5 s.
        QSignalSpy spy(watch.get(), &DriveWatch::checked);
        watch->checkPlaces();
        if (spy.isEmpty())
            QVERIFY(spy.wait(5000));
    }
    Shown shown(int place) {
        // Place 1 maps to Place1 and any other number maps to Place2.
        QLabel* panel = context.statusPanel(place == 1 ? StatusPanel::Place1 : StatusPanel::Place2);
        // Without auto-fill the palette is not painted, so its colour means nothing here.
        if (!panel->autoFillBackground())
            return Shown::Off;
        const QColor c = panel->palette().color(QPalette::Window);
        if (c == DriveWatch::reachableColour())
            return Shown::Green;
        if (c == DriveWatch::unreachableColour())
            return Shown::Red;
        return c == DriveWatch::notPossibleColour() ? Shown::NoPing : Shown::Off;
    }
    QString text(int place) {
        return context.status.value(place == 1 ? StatusPanel::Place1 : StatusPanel::Place2);
    }
};

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestDriveWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ping column switches the place to address mode; "<home>" is replaced by the temporary
    // home at run time.
    void places_data() {
        QTest::addColumn<bool>("ping");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Shown>("colour");
        QTest::newRow("folder exists") << false << "<home>" << Shown::Green;
        QTest::newRow("file exists") << false << "<home>/Einstellungen.ini" << Shown::Green;
        QTest::newRow("missing") << false << "<home>/fehlt/marke.txt" << Shown::Red;
        QTest::newRow("empty path") << false << "" << Shown::Red;
        QTest::newRow("ping loopback") << true << "127.0.0.1" << Shown::Green;
        QTest::newRow("ping without answer") << true << "198.51.100.1" << Shown::Red;
        QTest::newRow("ping, empty address") << true << "" << Shown::Red;
    }
    void places() {
        QFETCH(bool, ping);
        QFETCH(QString, path);
        QFETCH(Shown, colour);
        DriveFixture f;
        // Creates the file that the "file exists" row points at; its content does not matter.
        writeBytes(f.home.file("Einstellungen.ini"), "");
        Settings& s = Settings::instance();
        s.drive1Name = "NAS";
        // replace changes path in place, and rows without the placeholder pass through unchanged.
        s.drive1Path = path.replace("<home>", f.home.path());
        s.drive1PingAfter = ping;
        f.check();
        QCOMPARE(f.text(1), QString("1 / NAS"));
        // A checked place gets a minimum width of 100, while the unchecked place 2 stays at 10
        // (see below).
        QCOMPARE(f.context.statusPanel(StatusPanel::Place1)->minimumWidth(), 100);
        const DriveWatch::State state = f.watch->state(1);
        QVERIFY(state.answered);
        // When the ping test cannot run on this machine, the outcome is NotPossible. The row's
        // expected colour would then be meaningless, so only the no-ping state and its text are
        // checked before the row is skipped.
        if (ping && state.outcome.result == Reachability::NotPossible) {
            // The indicator says so instead of showing red.
            QCOMPARE(f.shown(1), Shown::NoPing);
            QCOMPARE(f.text(1), QString("1 / NAS (kein Ping)"));
            QSKIP("this machine allows no ping");
        }
        QCOMPARE(f.shown(1), colour);
        // A place that merely does not answer is red without a message.
        QVERIFY(f.home.messages().shown.isEmpty());
        // An unchecked place shows a single space and no colour.
        QCOMPARE(f.text(2), QString(" "));
        QCOMPARE(f.context.statusPanel(StatusPanel::Place2)->minimumWidth(), 10);
        QCOMPARE(f.shown(2), Shown::Off);
    }

    // The ping error is told once, not at every tick, until the place has been fine.
    void pingErrorToldOnce() {
        DriveFixture f;
        Settings& s = Settings::instance();
        s.drive1PingAfter = true;
        // A value the ping test fails on, which makes the watch report its ping error message.
        s.drive1Path = "nas;reboot";
        f.watch->startTimer(3);
        // The spy is created after startTimer, so the awaited round must be one that arrives later
        // through the event loop.
        QSignalSpy spy(f.watch.get(), &DriveWatch::checked);
        QVERIFY(spy.wait(5000));
        QCOMPARE(f.shown(1), Shown::Red);
        QCOMPARE(f.home.messages().texts(),
                 QStringList{"Fehler beim Ping-Test, nächster Versuch in 5 Minuten !"});
        f.check();
        f.check();
        // Two more failing rounds add no message, so the count is still 1.
        QCOMPARE(f.home.messages().shown.size(), 1);
        s.drive1PingAfter = false;
        // A round that succeeds (an existing folder, no ping) re-arms the message, so the next
        // ping failure reports again and the count reaches 2.
        s.drive1Path = f.home.path();
        f.check();
        QCOMPARE(f.shown(1), Shown::Green);
        s.drive1PingAfter = true;
        s.drive1Path = "nas;reboot";
        f.check();
        QCOMPARE(f.home.messages().shown.size(), 2);
    }

    void timerAndSwitches() {
        // Both off at start: no timer, no indicators, the menu entries off.
        DriveFixture f(false, false);
        f.watch->windowShown();
        QVERIFY(!f.watch->timer()->isActive());
        QCOMPARE(f.text(1), QString(" "));
        QCOMPARE(f.text(2), QString(" "));
        // The paths menu entry is enabled only while at least one place is checked; it turns on at
        // the end of this block.
        QVERIFY(!f.context.menuAction("MenuLaufwerkPfade")->isEnabled());
        QVERIFY(!f.context.menuAction("MenuLW2")->isChecked());

        // Switching a check on tests at once but starts no timer.
        QSignalSpy spy(f.watch.get(), &DriveWatch::checked);
        // Triggering the entry flips drive2Check and runs a round at once. Place 2 keeps its
        // stored name and turns red because its stored path does not answer.
        f.context.menuAction("MenuLW2")->trigger();
        QVERIFY(Settings::instance().drive2Check);
        QVERIFY(spy.wait(5000));
        QCOMPARE(f.text(2), QString("2 / USB-LW"));
        QCOMPARE(f.shown(2), Shown::Red);
        QVERIFY(!f.watch->timer()->isActive());
        QVERIFY(f.context.menuAction("MenuLaufwerkPfade")->isEnabled());

        // Choosing an interval stores its code and starts the timer.
        f.watch->startTimer(4);
        QCOMPARE(Settings::instance().driveCheckInterval, 4);
        // Interval code 4 means 600000 ms, ten minutes. Code 2 in startsWithTheStoredInterval
        // gives 180000 ms, three minutes.
        QCOMPARE(f.watch->timer()->interval(), 600000);
        QVERIFY(f.watch->timer()->isActive());

        // A second trigger switches place 2 off again and clears its text and colour.
        f.context.menuAction("MenuLW2")->trigger();
        QCOMPARE(f.text(2), QString(" "));
        QCOMPARE(f.shown(2), Shown::Off);
    }

    void startsWithTheStoredInterval() {
        DriveFixture f(true, true);
        // Stored after construction but before windowShown, so the timer starts from this code
        // only when the window is shown.
        Settings::instance().driveCheckInterval = 2;
        QVERIFY(f.context.menuAction("MenuLW1")->isChecked());
        f.watch->windowShown();
        QVERIFY(f.watch->timer()->isActive());
        QCOMPARE(f.watch->timer()->interval(), 180000);
    }

    void settingsDialog() {
        DriveFixture f(true, true);
        // An empty settings file exists, so save() has a file to write the section into.
        writeBytes(Home::settingsFile(), "");
        DriveSettingsDialog& d = *f.watch->settingsDialog();
        Settings::instance().drive1Path = "/alt";
        // load() copies the current settings into the fields, including the path changed after the
        // dialog was created.
        d.load();
        QCOMPARE(d.nameEdit(1)->text(), QString("QNAP-LW"));
        QCOMPARE(d.pathEdit(1)->text(), QString("/alt"));
        QCOMPARE(d.nameEdit(1)->maxLength(), 7);

        // A click into the path field chooses a file, but not in ping mode.
        d.chooseFile = [](const QString&) { return QString("/media/stick/marke.txt"); };
        QTest::mouseClick(d.pathEdit(2), Qt::LeftButton);
        QCOMPARE(d.pathEdit(2)->text(), QString("/media/stick/marke.txt"));
        // With the ping box checked, a click leaves the path field alone.
        d.pingBox(1)->setChecked(true);
        QTest::mouseClick(d.pathEdit(1), Qt::LeftButton);
        QCOMPARE(d.pathEdit(1)->text(), QString("/alt"));

        // An address that is no address is refused; nothing is stored.
        d.pathEdit(1)->setText("192.168.1.5; reboot");
        // A refused save returns false and names the place and the raw value. Both the path and
        // the ping flag keep their stored values.
        QVERIFY(!d.save());
        QCOMPARE(f.home.messages().texts().last(),
                 QString("LW 1: „192.168.1.5; reboot“ ist keine gültige IPv4-Adresse und kein gültiger "
                         "Rechnername."));
        QCOMPARE(Settings::instance().drive1Path, QString("/alt"));
        QVERIFY(!Settings::instance().drive1PingAfter);

        d.pathEdit(1)->setText(" 192.168.1.5 ");
        d.nameEdit(2)->setText("Stick");
        QVERIFY(d.save());
        const Settings& s = Settings::instance();
        QCOMPARE(s.drive1Path, QString("192.168.1.5"));
        QVERIFY(s.drive1PingAfter);
        QCOMPARE(s.drive2Name, QString("Stick"));
        // Reads the file back to show that save() also writes the "Speicher" section, not only the
        // singleton.
        IniFile ini(Home::settingsFile());
        QCOMPARE(ini.value("Speicher", "LW1_pfad"), QString("192.168.1.5"));
        QCOMPARE(ini.value("Speicher", "LW2"), QString("Stick"));
        QCOMPARE(ini.value("Speicher", "LW2_pfad"), QString("/media/stick/marke.txt"));

        // Closing the dialog in any way tests again.
        QSignalSpy spy(f.watch.get(), &DriveWatch::checked);
        // Registered before openSettings, which blocks while the dialog is modal. The callback
        // finds Cancel focused and rejects the dialog.
        whenModal([&](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(&d));
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.cancelButton()));
            d.reject();
        });
        f.watch->openSettings();
        // Even a rejected dialog starts a round, and the name saved earlier shows up on place 2.
        QVERIFY(spy.wait(5000));
        QCOMPARE(f.text(2), QString("2 / Stick"));
    }
};

QTEST_MAIN(TestDriveWatch)
#include "test_drivewatch.moc"
