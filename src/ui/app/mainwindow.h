#pragma once

#include "session/booksession.h"
#include "ui/common/mainpart.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <vector>

class BackupDialog;
class BankAccess;
class BookListController;
class BookingsTab;
class CalculatorWindow;
class CalendarPanel;
class CategoryPanel;
class DriveWatch;
class InfoHeaderDialog;
class PeriodBar;
class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class UpdateCheck;

// The main window composes: the period bar above, the category tree on the left, the tabs
// in the middle and the panels on the right, the menus and the status bar. Each tab or
// panel is a part of its subsystem registered in one line; the book lives in the session,
// whose open-book and close-book sequences the parts add their steps to. The window's own
// features are the title, the info header line, stay-on-top and the program end.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    BookSession& session() { return m_session; }
    Book& book() { return m_session.book(); }
    BookListController* bookList() const { return m_bookList; }
    QString currentBookName() const;
    QString titleText() const { return m_titleText; }
    QString statusText(int panel) const;

    QTabWidget* tabs() const { return m_tabs; }
    QTreeWidget* tree() const;
    CategoryPanel* categoryPanel() const { return m_categoryPanel; }
    PeriodBar* periodBar() const { return m_periodBar; }
    BookingsTab* bookingsTab() const { return m_bookingsTab; }
    CalendarPanel* calendarPanel() const { return m_calendar; }
    BankAccess* bankAccess() const { return m_bank; }
    CalculatorWindow* calculator() const { return m_calculator; }
    MainPart* part(const QString& objectName) const;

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

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    class Context;

    // Places a part: a tab (with a caption) or a panel already put in its place.
    void addPart(MainPart* part);
    void composeParts();
    void buildMenus();
    void buildCentre();
    void buildStatusBar();
    void applySettings();
    void showRestoredPresets();
    void restorePosition();
    void rememberPosition();
    void tabChanged(int index);
    void showTree(int index);
    void setOnTop(bool on);
    void updatePrintPreviewIndicator();
    void showTabStatusTitle();
    void showProgress(int value, int maximum);
    void endProgram();
    void adoptAction(const char* placeholder, QAction* action);

    BookSession m_session;
    Context* m_context = nullptr;
    std::vector<MainPart*> m_parts;
    std::vector<std::pair<int, std::function<void()>>> m_exitSteps;
    QString m_titleText;
    bool m_firstShow = true;
    bool m_ending = false;
    int m_currentTab = 0;

    QTabWidget* m_tabs = nullptr;
    CategoryPanel* m_categoryPanel = nullptr;
    PeriodBar* m_periodBar = nullptr;
    BookingsTab* m_bookingsTab = nullptr;
    CalendarPanel* m_calendar = nullptr;
    BankAccess* m_bank = nullptr;
    DriveWatch* m_driveWatch = nullptr;
    UpdateCheck* m_updateCheck = nullptr;
    BookListController* m_bookList = nullptr;
    BackupDialog* m_backupDialog = nullptr;
    InfoHeaderDialog* m_infoHeaderDialog = nullptr;

    QWidget* m_rightColumn = nullptr;
    QWidget* m_calendarHost = nullptr;
    QWidget* m_bankHost = nullptr;
    QWidget* m_quickStartHost = nullptr;
    QWidget* m_progressPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    static constexpr int kStatusPanels = 7;
    QPointer<QLabel> m_status[kStatusPanels];
    QLabel* m_printIndicator = nullptr;
    QLabel* m_onTopIndicator = nullptr;
    QPushButton* m_onTopButton = nullptr;
    QPushButton* m_calculatorButton = nullptr;
    CalculatorWindow* m_calculator = nullptr;
    QAction* m_printPreviewAction = nullptr;
    QAction* m_summaryAction = nullptr;
    QMenu* m_autoBookingMenu = nullptr;
    QMenu* m_dbMenu = nullptr;
    QActionGroup* m_oneOffGroup = nullptr;
};
