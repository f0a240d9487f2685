#pragma once

#include "session/booksession.h"
#include "ui/common/mainpart.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <vector>

class BackupDialog;
class BankAccess;
class BookListController;
class BookSequence;
class BookingsTab;
class CalculatorWindow;
class CalendarPanel;
class CategoryPanel;
class InfoHeaderDialog;
class LazyTabs;
class MainCentre;
class MainMenus;
class MainStatusBar;
class WindowPlacement;
class PeriodBar;
class QAction;
class QSplitter;
class QTabWidget;
class QTreeWidget;

// The main window composes: the period bar above, the category tree on the left, the tabs
// in the middle and the panels on the right, the menus and the status bar. Each tab or
// panel is a part of its subsystem registered in one line (StandardParts::all); the parts say
// where they stand and how the period bar and the tree act on them, and wire themselves
// through the window's context. The book lives in the session, whose open-book and
// close-book sequences the parts add their steps to (BookSequence). The window's own
// features are the title, the info header line, stay-on-top and the tabs' changes; its
// centre, menus, status bar and placement are MainCentre, MainMenus, MainStatusBar, WindowPlacement.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Makes one part: a MainPart, which the window places and builds, or an object that
    // wires itself through the context when it is made (nullptr: nothing to keep).
    using PartFactory = std::function<QObject*(MainWindowContext& context)>;
    explicit MainWindow(QWidget* parent = nullptr);
    explicit MainWindow(const std::vector<PartFactory>& parts, QWidget* parent = nullptr);
    ~MainWindow() override;

    BookSession& session() { return m_session; }
    Book& book() { return m_session.book(); }
    MainWindowContext& context() { return *m_context; }
    BookListController* bookList() const { return m_bookList; }
    QString currentBookName() const;
    QString titleText() const { return m_titleText; }
    QString statusText(StatusPanel panel) const;

    QTabWidget* tabs() const { return m_tabs; }
    QTreeWidget* tree() const;
    CategoryPanel* categoryPanel() const { return m_categoryPanel; }
    PeriodBar* periodBar() const { return m_periodBar; }
    MainPart* part(const QString& objectName) const;
    // The part of that class (a tab not built yet is built first); nullptr when the window
    // has none.
    template <class T> T* find() const {
        for (MainPart* p : m_parts)
            if (T* t = qobject_cast<T*>(p))
                return t;
        return qobject_cast<T*>(buildTabOfClass(&T::staticMetaObject));
    }
    BookingsTab* bookingsTab() const;
    CalendarPanel* calendarPanel() const;
    BankAccess* bankAccess() const;
    CalculatorWindow* calculator() const;

    // Chooses and opens the book at start (as the first showing does).
    void chooseStartBook();
    bool openBookFile(const QString& path);
    // "Zusatz-Info Kopfzeile".
    void editInfoHeader();
    // "Zyklus "einmalig" als ??? Anzeigen".
    void setOneOffLabel(const QString& label);
    QString oneOffLabel() const { return m_session.oneOffLabel(); }
    // "DB Sicherung".
    void openBackupDialog();

    void updateTitle();
    void showBookStatus();

    // The window's size: its own 1840 x 960 where the desktop's free area (without panels and the
    // window's frame) has room for it, else that area. The contents scroll where they do
    // not fit. fitToScreen() takes the area of the window's screen.
    static constexpr int kOwnWidth = 1840;
    static constexpr int kOwnHeight = 960;
    void fitInto(const QRect& area);
    void fitToScreen();
    QSplitter* columns() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    class Context;

    MainPart* buildTabOfClass(const QMetaObject* partClass) const;
    void composeParts(const std::vector<PartFactory>& parts);
    // Puts a part where it says it stands.
    void place(MainPart* part);
    void addOpenAndCloseSteps();
    void connectBookList();
    QLabel* statusPanel(StatusPanel panel) const;
    void applySettings();
    void showRestoredPresets();
    void tabChanged(int index);
    MainPart* currentPart() const;
    void setOnTop(bool on);
    void updatePrintPreviewIndicator();
    void showTabStatusTitle();
    void showProgress(int value, int maximum);
    void endProgram();

    BookSession m_session;
    MainWindowContext* m_context = nullptr;
    std::vector<MainPart*> m_parts;
    BookSequence* m_sequence = nullptr;
    LazyTabs* m_lazyTabs = nullptr;
    QString m_titleText;
    bool m_firstShow = true;
    bool m_ending = false;
    MainPart* m_currentTab = nullptr;

    QTabWidget* m_tabs = nullptr;
    CategoryPanel* m_categoryPanel = nullptr;
    PeriodBar* m_periodBar = nullptr;
    BookListController* m_bookList = nullptr;
    BackupDialog* m_backupDialog = nullptr;
    InfoHeaderDialog* m_infoHeaderDialog = nullptr;

    WindowPlacement* m_placement = nullptr;
    MainCentre* m_centre = nullptr;
    MainMenus* m_menus = nullptr;
    MainStatusBar* m_statusBar = nullptr;
};
