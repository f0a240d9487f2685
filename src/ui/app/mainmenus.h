#pragma once

#include <QObject>

class BookListController;
class BookSession;
class CategoryPanel;
class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QTabWidget;

// The main window's menu bar and the entries the window carries out itself. Entries whose
// part of the program carries them out are placeholders with an object name: the part
// connects to the entry (MainWindowContext::menuAction) or puts its own action in its
// place (placeEntry).
class MainMenus : public QObject {
    Q_OBJECT
public:
    MainMenus(QMainWindow* window, BookSession& session, BookListController* bookList, CategoryPanel* tree,
              QTabWidget* tabs);

    // Puts action in the place of the placeholder with that object name.
    void placeEntry(const QString& objectName, QAction* action);
    // The checked entries as the settings hold them.
    void showSettings();
    // "autom.Buchungen" serves only a book with companies.
    void setAutoBookingsEnabled(bool on);

Q_SIGNALS:
    void infoHeaderRequested();
    // "Druckvorschau" was switched (the setting is written).
    void printPreviewSwitched();
    // "Zyklus "einmalig" als  ???  Anzeigen".
    void oneOffLabelChosen(const QString& label);
    void backupRequested();

private:
    void buildProgramMenu();
    void buildDatabaseMenu();

    QMainWindow* m_window;
    BookSession& m_session;
    BookListController* m_bookList;
    CategoryPanel* m_tree;
    QTabWidget* m_tabs;
    QAction* m_printPreviewAction = nullptr;
    QAction* m_summaryAction = nullptr;
    QMenu* m_autoBookingMenu = nullptr;
    QMenu* m_dbMenu = nullptr;
    QActionGroup* m_oneOffGroup = nullptr;
};
