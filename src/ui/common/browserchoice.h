#pragma once

#include "utilities/browsers.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class MainWindowContext;
class QActionGroup;
class QMenu;
class QPushButton;
class QWidget;

// The web browser every part of the program opens addresses in. The choice is the setting
// "browser"; a chosen browser that is not installed gives way to the desktop's default
// browser until it is. Any part opens an address with
//     BrowserChoice::instance().open(address);
// and may show a switch button ("IE: Chrome", hint "Wechsel Standardbrowser") made by
// createSwitchButton(). Attached to the main window (one line of MainWindow::composeParts)
// it takes over the menu "Standardrowser" and the status panel Browser, and opens the
// addresses the parts hand to MainWindowContext::openAddress.
class BrowserChoice : public QObject {
    Q_OBJECT
public:
    static BrowserChoice& instance();

    // The number stored in the settings and the one in use (1 to 6, see Browsers::Number).
    int chosen() const;
    int effective() const;
    const Browsers::Browser& current() const { return Browsers::browser(effective()); }
    bool available(int number) const;
    QString program(int number) const;

    // Chooses a browser; one that cannot be used is refused with its hint.
    bool choose(int number);
    // The switch buttons: the next usable browser.
    void advance();
    // Looks for the browser programs again (the menu does so whenever it opens).
    void rescan();
    // Shows the browser of the settings just read.
    void applySettings() { Q_EMIT changed(); }
    // Where the programs are looked for; empty means the PATH. For tests.
    void setSearchPath(const QStringList& paths);
    // Back to the PATH, with the programs looked for again when next asked.
    void resetSearch();

    // "Auswahl im IE: Chrome öffnen", the note editor's entry for a marked address.
    QString openSelectionCaption() const;

    // Opens a web, mail or file address in the browser in use (a mail address with the
    // desktop's mail program). A refused address or a browser that does not start gets a
    // message; false then.
    bool open(const QString& address);

    QPushButton* createSwitchButton(QWidget* parent, const QString& objectName);
    void attach(MainWindowContext& context);
    // Fills a menu with the browsers as radio entries; the menu refreshes itself when it opens.
    void fillMenu(QMenu* menu);

Q_SIGNALS:
    // The browser in use or the installed browsers changed.
    void changed();

private:
    BrowserChoice();
    void refreshMenu(QMenu* menu, QActionGroup* group);

    QStringList m_searchPath;
    QHash<int, QString> m_programs;
    bool m_scanned = false;
};
