/*
 * Tests how BrowserChoice opens addresses in the browser chosen in Settings, refuses text that a
 * browser would take as an option, reports failures, and shows the choice in a menu, the status
 * panel and switch buttons. Each test builds a BrowserFixture, which points the shared
 * BrowserChoice singleton at a search path where only chromium and firefox exist, and records what
 * it starts or opens through a RecordingShell. Because BrowserChoice and Settings are singletons,
 * every test sets the browser itself before calling open, attach or fillMenu.
 */
#include "app/settings.h"
#include "app/shell.h"
#include "partcontext.h"
#include "testsupport.h"
#include "ui/common/messages.h"
#include "ui/common/browserchoice.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_browserchoice {

using namespace Browsers;

namespace {

// A search path holding Chromium and Firefox only.
struct BrowserFixture {
    // Declared first because bin is derived from it, and members are initialised in declaration
    // order.
    TestHome home;
    QString bin = home.file("bin");
    // A reference to the process-wide singleton, so the search path set below stays in force for
    // later tests until the next fixture replaces it.
    BrowserChoice& choice = BrowserChoice::instance();

    // Writes two executable shell scripts, so these two are the only browsers that count as
    // installed.
    BrowserFixture() {
        QDir().mkpath(bin);
        for (const char* name : {"chromium", "firefox"}) {
            writeBytes(bin + "/" + name, "#!/bin/sh\n");
            // Owner read and execute only; the scripts exist to be found on the search path.
            QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::ExeOwner);
        }
        // Must come after the files exist, so the choice finds both programs on this path.
        choice.setSearchPath({bin});
    }
    RecordingShell& shell() { return home.shell(); }
};

} // namespace

class TestBrowserChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a browser and an address, then the command line expected to be started, or
    // the address expected to be handed to the desktop; exactly one of the two is filled.
    void opensInTheChosenBrowser_data() {
        QTest::addColumn<int>("browser");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("started"); // program, then its arguments
        QTest::addColumn<QStringList>("opened");  // through the desktop
        // Chrome gets a "--" before the address; Firefox, in the next row, does not.
        QTest::newRow("Chrome") << int(Chrome) << "https://bank.example.de/login"
                                << QStringList{"<bin>/chromium", "--", "https://bank.example.de/login"}
                                << QStringList{};
        QTest::newRow("Firefox, bare name")
            << int(Firefox) << "www.firma.de" << QStringList{"<bin>/firefox", "http://www.firma.de"}
            << QStringList{};
        // Edge has no script in the fixture, so the choice falls back to the desktop's default
        // handler.
        QTest::newRow("not installed: the desktop's default")
            << int(Edge) << "https://a.de" << QStringList{} << QStringList{"https://a.de"};
        // A mailto address goes to the desktop even though Chrome is installed and chosen.
        QTest::newRow("mail goes to the mail program")
            << int(Chrome) << "mailto:info@firma.de" << QStringList{} << QStringList{"mailto:info@firma.de"};
    }
    void opensInTheChosenBrowser() {
        QFETCH(int, browser);
        QFETCH(QString, address);
        QFETCH(QStringList, started);
        QFETCH(QStringList, opened);
        BrowserFixture f;
        Settings::instance().browser = browser;
        QVERIFY(f.choice.open(address));
        // The expected program path holds a placeholder, because the fixture's directory is only
        // known at run time.
        started.replaceInStrings("<bin>", f.bin);
        // commands collects one list per started program; an empty expectation means nothing may
        // be started at all.
        QCOMPARE(f.shell().commands, started.isEmpty() ? QList<QStringList>{} : QList<QStringList>{started});
        QCOMPARE(f.shell().opened, opened);
        // A successful open shows no message.
        QVERIFY(f.home.messages().shown.isEmpty());
    }

    // Text that a browser would take for an option never reaches it.
    void refusesOptions() {
        BrowserFixture f;
        Settings::instance().browser = Chrome;
        for (const char* text : {"-foo", "--remote-debugging-port=9222", "javascript:alert(1)"}) {
            // Cleared on each pass so that the count below checks each rejected text on its own.
            f.home.messages().clear();
            QVERIFY(!f.choice.open(text));
            QCOMPARE(f.home.messages().shown.size(), 1);
            QCOMPARE(f.home.messages().shown.first().kind, Messages::Kind::Warning);
            // The text under test is passed as the failure message, so a failing row names its
            // input.
            QVERIFY2(f.home.messages().texts().first().contains("keine Adresse, die im Browser geöffnet"),
                     text);
        }
        // Checked after the loop: none of the three texts reached a program or the desktop.
        QVERIFY(f.shell().commands.isEmpty());
        QVERIFY(f.shell().opened.isEmpty());
    }

    void failuresAreReported() {
        BrowserFixture f;
        // With the recording shell failing, both starting a program and opening through the
        // desktop return false, as the two halves below show.
        f.shell().succeed = false;
        Settings::instance().browser = Firefox;
        QVERIFY(!f.choice.open("https://a.de"));
        QCOMPARE(f.home.messages().texts().last(),
                 QString("Der Browser „Firefox“ (%1/firefox) konnte nicht gestartet werden.").arg(f.bin));
        Settings::instance().browser = System;
        QVERIFY(!f.choice.open("https://a.de"));
        QVERIFY(
            f.home.messages().texts().last().startsWith("Die Adresse „https://a.de“ konnte nicht geöffnet"));
    }

    void menuSwitchButtonAndStatus() {
        BrowserFixture f;
        // Brave has no script, so the choice falls back to the system default, which both the
        // status text and the checked menu item show.
        Settings::instance().browser = Brave; // not installed
        PartContext context;
        f.choice.attach(context);
        QCOMPARE(context.status.value(StatusPanel::Browser), QString("Standard-Browser: Systemstandard"));

        QMenu menu;
        f.choice.fillMenu(&menu);
        QStringList texts, enabled;
        QString checked;
        for (QAction* a : menu.actions()) {
            // Separators carry no text and are left out of the comparison.
            if (a->isSeparator())
                continue;
            texts << a->text();
            if (a->isEnabled())
                enabled << a->text();
            if (a->isChecked())
                checked = a->text();
        }
        QCOMPARE(texts, (QStringList{"Chrome", "Edge", "Firefox", "Brave", "AVG", "Standardbrowser"}));
        // Only installed browsers and the system default can be picked; the others stay in the
        // menu but disabled.
        QCOMPARE(enabled, (QStringList{"Chrome", "Firefox", "Standardbrowser"}));
        QCOMPARE(checked, QString("Standardbrowser"));
        // The menu actions are numbered in menu order, so MenuBrowser2 is Edge and MenuBrowser3 is
        // Firefox.
        QAction* edge = menu.findChild<QAction*>("MenuBrowser2");
        QVERIFY(edge->toolTip().startsWith("„Edge“ ist nicht installiert"));

        // Triggering a menu entry stores the choice in Settings and updates the check mark, the
        // status panel and the selection caption.
        menu.findChild<QAction*>("MenuBrowser3")->trigger();
        QCOMPARE(Settings::instance().browser, int(Firefox));
        QVERIFY(menu.findChild<QAction*>("MenuBrowser3")->isChecked());
        QCOMPARE(context.status.value(StatusPanel::Browser), QString("Standard-Browser: Firefox"));
        QCOMPARE(f.choice.openSelectionCaption(), QString("Auswahl im IE: Firefox öffnen"));

        // The switch buttons go round the usable browsers and all show the same.
        QWidget host;
        QPushButton* a = f.choice.createSwitchButton(&host, "A");
        QPushButton* b = f.choice.createSwitchButton(&host, "B");
        QCOMPARE(a->toolTip(), QString("Wechsel Standardbrowser"));
        QStringList seen;
        // Starting from Firefox, the next usable entry is the system default, then the cycle wraps
        // to Chrome and returns to Firefox, skipping the three browsers that are not installed;
        // button b is read to show that both buttons follow the same choice.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(a, Qt::LeftButton);
            seen << b->text();
        }
        QCOMPARE(seen, (QStringList{"IE: Standard", "IE: Chrome", "IE: Firefox"}));
    }
};

} // namespace test_browserchoice

// Builds a separate test executable for this class, with a QApplication for the widgets and menus.
QTEST_MAIN(test_browserchoice::TestBrowserChoice)
#include "test_browserchoice.moc"
