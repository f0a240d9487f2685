#pragma once

#include "categories/categorytreedata.h"
#include "session/booksession.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class CategoryPanel;
class MainPart;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

// What the main window offers the tabs and panels it is composed of. A part receives it
// once, in build(), and keeps what it needs.
class MainWindowContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual BookSession& session() = 0;
    virtual QWidget* window() = 0;
    // The category tree on the left (it shows what the current tab asks for).
    virtual CategoryPanel* categoryPanel() = 0;
    // An entry of the main menu by its object name ("MenuFeiertage", ...). The part that
    // carries it out connects to it and enables it.
    virtual QAction* menuAction(const QString& objectName) = 0;
    virtual QMenu* menu(const QString& objectName) = 0;
    // Shows the tab whose object name is given and returns it.
    virtual MainPart* showTab(const QString& objectName) = 0;
    virtual MainPart* part(const QString& objectName) = 0;
    virtual QString currentTab() const = 0;
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The status bar's panel itself, for a part that also sizes or colours it; nullptr
    // where there is none.
    virtual QLabel* statusPanel(int panel) {
        Q_UNUSED(panel)
        return nullptr;
    }
    // The small progress panel; a maximum of 0 hides it.
    virtual void showProgress(int value, int maximum) = 0;
    // Work of a part at program end, in ascending order, before the settings are written.
    virtual void addExitStep(int order, std::function<void()> step) = 0;

Q_SIGNALS:
    // Another tab is shown (object name and its index among the tabs).
    void tabChanged(const QString& objectName, int index);
};

// A tab or panel of the main window. The main window creates it, places it, calls build()
// once every part exists, bookOpened() at the part's place in the open-book sequence and
// bookClosing() before the book closes. Tabs hear when they are shown and hidden.
class MainPart : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The tab's caption; empty for a panel that is not a tab.
    virtual QString caption() const { return QString(); }
    virtual void build(MainWindowContext& context) { Q_UNUSED(context) }
    // Where bookOpened() runs in the open-book sequence (BookSession::OpenStep).
    virtual int openOrder() const { return BookSession::StepLast; }
    virtual void bookOpened() {}
    virtual void bookClosing() {}
    virtual void shown() {}
    virtual void hidden() {}
    // The view's title in status panel 2 while this tab is current; empty leaves it.
    virtual QString statusTitle() const { return QString(); }
    // A tab whose view can be printed ("Ansicht drucken ..." of the menu "Programm").
    virtual bool canPrint() const { return false; }
    virtual void printView() {}
    // What the tree on the left shows while this tab is current.
    virtual CategoryTreeOptions::Mode treeMode() const { return CategoryTreeOptions::Mode::Bookings; }
    // A tab that shows its own content in the tree fills it here and returns true.
    virtual bool fillTree(QTreeWidget* tree) {
        Q_UNUSED(tree)
        return false;
    }
};
