#pragma once

#include "app/settings.h"
#include "categories/categorytreedata.h"
#include "session/booksession.h"
#include "ui/common/partlinks.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class CategoryTreeAccess;
class MainPart;
class PeriodBar;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

// How the period bar above the tabs acts while a tab is shown.
enum class PeriodUse {
    // The bar shows the kind the user chose (also for tabs that show no period at all).
    AnyKind,
    // The tab shows years: entering it chooses the year view, "alles bis Ende" is off.
    Years,
    // The tab shows one whole year: the bar shows the year view without changing the kind
    // the user chose; the month steps and the reset are off.
    OneYear,
};

// How the category tree on the left acts while a tab is shown.
struct TreeUse {
    // What the tree shows for the tab; a tab with content of its own fills it in
    // MainPart::fillTree().
    CategoryTreeOptions::Mode mode = CategoryTreeOptions::Mode::Bookings;
    // The tab does not use the tree: it stays as the tab before left it.
    bool untouched = false;
    // The tree's booking entries (moving single bookings, the yearly sums) and the
    // fixed-cost evaluation work on this tab.
    bool bookingEntries = false;
    // "Unterkategorien verbergen" can be pressed.
    bool subcategoryButton = true;
    // After the sub-categories were shown or hidden, the tree takes the focus.
    bool focusAfterSubcategories = true;
};

// Where a part of the main window stands.
enum class PartPlace {
    Tab,        // a tab, in the order of registration (a part with a caption)
    Calendar,   // at the top of the column right of the tabs
    Bank,       // under the calendar
    BookPanel,  // at the foot of the panel "Aktive Datenbank"
    QuickStart, // under the book panel
    Own,        // the part places itself in build(): in another part, over the window or nowhere
};

// The panels of the main window's status bar.
enum class StatusPanel {
    Spare,   // the narrow panel at the left
    Design,  // " Design: " and the style in force
    View,    // the title of the view shown
    Book,    // the book's path, version and backup state (the notes tab writes its sheet here)
    Place1,  // the first watched storage place
    Place2,  // the second watched storage place
    Browser, // the browser in use
};

// What the main window offers the tabs and panels it is composed of. A part receives it
// once, in build(), and keeps what it needs: the session, the shell's panels and menus, and
// the other parts. A part never names another part's class: requests between parts travel
// through links() (or the signals of an interface of ui/common, such as CalendarView, found
// with find<T>()), connected by the part that asks and the part that carries them out.
class MainWindowContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual BookSession& session() = 0;
    virtual QWidget* window() = 0;
    // The program's settings: a part takes them from here (never from the global object),
    // reads them and keeps its choices there (the current company, cost centre, register),
    // and hands its dialogs what they need of them.
    virtual Settings& settings() { return Settings::instance(); }
    // The category tree on the left (it shows what the current tab asks for).
    virtual CategoryTreeAccess* categoryPanel() = 0;
    // The period bar above the tabs; the period itself is the session's view state.
    virtual PeriodBar* periodBar() = 0;

    // An entry of the main menu by its object name ("MenuFeiertage", ...). The part that
    // carries it out connects to it and enables it.
    virtual QAction* menuAction(const QString& objectName) = 0;
    virtual QMenu* menu(const QString& objectName) = 0;
    // Puts a part's own action in the place of the main menu's entry of that object name;
    // the action takes over the name.
    virtual void placeMenuEntry(const QString& objectName, QAction* action) {
        Q_UNUSED(objectName)
        Q_UNUSED(action)
    }

    // Requests between parts and what one part lends another.
    PartLinks& links() { return m_links; }

    // Every part, in the order of registration.
    virtual QList<MainPart*> parts() const = 0;
    // The part of that class (the first one); nullptr when the window has none.
    template <class T> T* find() const {
        for (MainPart* p : parts())
            if (T* t = qobject_cast<T*>(p))
                return t;
        return nullptr;
    }
    // The part of that object name; a tab not built yet is built first.
    virtual MainPart* part(const QString& objectName) const;
    // Shows the tab whose object name is given and returns it.
    virtual MainPart* showTab(const QString& objectName) = 0;
    virtual QString currentTab() const = 0;
    bool isCurrentTab(const QWidget* tab) const { return tab && currentTab() == tab->objectName(); }

    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;
    // The status bar's panel itself, for a part that also sizes or colours it; nullptr
    // where there is none.
    virtual QLabel* statusPanel(StatusPanel panel) {
        Q_UNUSED(panel)
        return nullptr;
    }
    // The small progress panel; a maximum of 0 hides it.
    virtual void showProgress(int value, int maximum) = 0;
    // Opens a web address in the browser the user chose.
    virtual void openAddress(const QString& address) { Q_UNUSED(address) }
    // Work of a part at program end, in ascending order, before the settings are written.
    virtual void addExitStep(int order, std::function<void()> step) = 0;

Q_SIGNALS:
    // The settings file was read (once, after the parts were built): parts show its values.
    void settingsRead();
    // Another tab is shown (its object name).
    void tabChanged(const QString& objectName);
    // The user chose another book from the list; it opens next.
    void bookSwitching();
    // The number of books in the list "DB.txt".
    void bookCountChanged(int books);
    // The popup of the book list is about to open; parts add their entries.
    void bookListMenuShown(QMenu* menu);
    // A part asks for "aktueller Monat (alles)" of the period bar; the main window resets
    // the bar.
    void periodResetRequested();

private:
    PartLinks m_links;
};

// A tab or panel of the main window. It declares what the main window needs to know of it
// (its tab, its place, how the period bar and the tree act on it); the main window creates
// every part, places it, then calls build() on each, bookOpened() at the part's place in
// the open-book sequence and bookClosing() before the book closes. Tabs hear when they are
// shown and hidden. See docs/windows.md, "Adding a tab".
class MainPart : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The tab's caption; empty for a part that is no tab. The tab's object name is the part's.
    virtual QString caption() const { return QString(); }
    virtual PartPlace place() const { return caption().isEmpty() ? PartPlace::Own : PartPlace::Tab; }
    virtual PeriodUse periodUse() const { return PeriodUse::AnyKind; }
    virtual TreeUse treeUse() const { return TreeUse(); }
    // A tab that shows its own content in the tree fills it here and returns true.
    virtual bool fillTree(QTreeWidget* tree) {
        Q_UNUSED(tree)
        return false;
    }
    // The view's title in the status panel View while this tab is current; empty leaves it.
    virtual QString statusTitle() const { return QString(); }

    // Called once every part exists: the part takes what it needs from the context,
    // follows the session, takes its menu entries and connects to the parts it serves.
    virtual void build(MainWindowContext& context) { Q_UNUSED(context) }
    // Where bookOpened() runs in the open-book sequence (BookSession::OpenStep).
    virtual int openOrder() const { return BookSession::StepLast; }
    virtual void bookOpened() {}
    virtual void bookClosing() {}
    virtual void shown() {}
    virtual void hidden() {}
    // A tab whose view can be printed ("Ansicht drucken ..." of the menu "Programm").
    virtual bool canPrint() const { return false; }
    virtual void printView() {}
};

inline MainPart* MainWindowContext::part(const QString& objectName) const {
    for (MainPart* p : parts())
        if (p->objectName() == objectName)
            return p;
    return nullptr;
}
