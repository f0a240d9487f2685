#pragma once

#include "app/viewstate.h"
#include "store/book.h"
#include "store/schema.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class NewBookDialog;
class BookPathCleanupDialog;
class InfoHeaderDialog;
class CategoryPanel;
class CategoryDialog;
class BookingsTab;
class PeriodBar;
class CalendarPanel;
class BookingDialog;
class BackupDialog;
class TransferDialog;
class MoveBookingsDialog;
class ReconcileDialog;
class BankAccess;

// The main window: chooses and opens the book, runs the open-book sequence, hosts the
// tabs and panels of the other parts of the program, and runs the program end.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    enum Tab { Buchungen, Firmen, Kostenstellen, Charts, Jahresuebersicht, Merkzettel, RegisterVerwaltung };

    Book& book() { return m_book; }
    QString currentBookName() const { return m_dbName; }
    QString versionText() const { return m_versionText; }
    int versionNumber() const { return m_versionNumber; }
    QString infoHeader() const { return m_infoHeader; }
    QString oneOffLabel() const { return ViewState::instance().oneOffLabel; }
    bool hasCompanies() const { return m_hasCompanies; }
    int currentYear() const { return ViewState::instance().year; }
    int currentMonth() const { return ViewState::instance().month; }
    int currentDay() const { return ViewState::instance().day; }
    QString titleText() const { return m_titleText; }
    QString statusText(int panel) const;

    // Book list operations.
    bool SetProgrammDSN(const QString& path);
    void writeDatenbanktoFile(const QString& path);
    bool datenbankcheck(const QString& name) const;
    QString ReadDatenbankfromFile(const QString& name) const;
    void DBanzeige(const QString& name);
    static QString datenbankpfadausDSNermitteln(const QString& connection);

    // Chooses the first book at start (favourites, then the last book) or offers to create one.
    void chooseStartBook();
    // Creates a new book through the name dialog; atStart: cancelling ends the program.
    bool createNewBook(bool atStart);
    void addExistingBook();
    void cleanBookPaths();
    void switchToEntry(int row);
    void favouriteClicked(int index);
    void setFavourite(int index, const QString& entryText);
    void renameFavourite(int index, const QString& caption);
    void setOneOffLabel(const QString& label);
    void editInfoHeader();

    void updateTitle();
    void refreshStatusPanel3();

    // Widgets other parts of the program reach.
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QListWidget* DBListBox = nullptr;
    QLabel* DBLabel = nullptr;
    std::array<QPushButton*, 4> FavButtons{};
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* CalendarHost = nullptr;
    QWidget* ProgressPanel = nullptr;

    CategoryPanel* categoryPanel() const { return m_categoryPanel; }
    BookingsTab* bookingsTab() const { return m_bookingsTab; }
    PeriodBar* periodBar() const { return m_periodBar; }
    CalendarPanel* calendarPanel() const { return m_calendar; }
    BookingDialog* ausgabeform() const { return m_ausgabeform; }
    BackupDialog* sicherungform() const { return m_sicherungform; }
    TransferDialog* umbuchform() const { return m_umbuchform; }
    MoveBookingsDialog* multiform() const { return m_multiform; }
    ReconcileDialog* abgleichform() const { return m_abgleichform; }
    BankAccess* bankAccess() const { return m_bank; }
    void umbuchung();
    void einzelbuchungenVerschieben();
    void superAbgleich();
    void abgleichUmschalten(qint64 nr);
    // "DB Sicherung": the backup dialog.
    void dbSicherung();
    // "Ausgabe/Eingang Buchen": the booking window in new mode.
    void auseingabebuchen();
    // "Buchung Ändern": the booking window in edit mode for a booking.
    void buchungAendern(qint64 nr);
    // Rebuilds the bookings view for all categories; keepNr is the booking to return to.
    void refreshBookings(qint64 keepNr = 0);
    CategoryDialog* katform() const { return m_katform; }
    // Opens the category dialog; slot 1 or 2 opens it in the watched-category mode.
    void katverwalten(int slot = 0);
    // A new selection in the category tree: the views of the current tab follow it.
    void treeSelectionChanged();
    NewBookDialog* dbnameform() const { return m_dbnameform; }
    BookPathCleanupDialog* dbpruefform() const { return m_dbpruefform; }

    // Hooks of later parts: run at the end of the open-book sequence and at program end.
    std::function<void()> onBookOpened;
    std::function<void()> onProgramEnd;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildCentre();
    void buildStatusBar();
    void applySettings();
    void restorePosition();
    void rememberPosition();
    void resetPeriod();
    void afterConnect(Book& b);
    void beforeDisconnect(Book& b);
    void drawFavouriteButtons(const QString& chosenEntry);
    void paintFavourite(int index, bool highlighted, bool hover = false);
    void showFavouriteMenu(int index, const QPoint& pos);
    void startFavouriteRename(int index);
    void tabChanged(int index);
    void setOnTop(bool on);
    void updatePrintPreviewIndicator();
    void updateStatusPanel2();
    void upgradeOtherBooks();
    void endProgram();

    Book m_book;
    QString m_dbName;
    QString m_versionText;
    int m_versionNumber = 0;
    QString m_infoHeader;
    bool m_hasCompanies = false;
    QString m_titleText;
    bool m_firstShow = true;
    bool m_schemaReopen = false; // the reopening after creation or the last upgrade step
    bool m_sequenceDoneByReopen = false;
    bool m_standardCategoriesForNew = false;
    bool m_ending = false;
    QString m_lastAutoBooking;

    // Values of the settings row kept while the book is open.
    int m_auswertungsjahr = 2020;

    QPointer<QLabel> m_status[6];
    QLabel* m_printIndicator = nullptr;
    QLabel* m_onTopIndicator = nullptr;
    QPushButton* m_onTopButton = nullptr;
    std::array<QLineEdit*, 4> m_favEdits{};
    QAction* m_printPreviewAction = nullptr;
    QAction* m_summaryAction = nullptr;
    QMenu* m_autoBookingMenu = nullptr;
    QMenu* m_dbMenu = nullptr;
    QActionGroup* m_oneOffGroup = nullptr;
    NewBookDialog* m_dbnameform = nullptr;
    BookPathCleanupDialog* m_dbpruefform = nullptr;
    InfoHeaderDialog* m_zusatzform = nullptr;
    CategoryPanel* m_categoryPanel = nullptr;
    CategoryDialog* m_katform = nullptr;
    BookingsTab* m_bookingsTab = nullptr;
    PeriodBar* m_periodBar = nullptr;
    void writeSettingsRow(Book& b);
    void connectBookingsTab();
    CalendarPanel* m_calendar = nullptr;
    BookingDialog* m_ausgabeform = nullptr;
    BackupDialog* m_sicherungform = nullptr;
    TransferDialog* m_umbuchform = nullptr;
    MoveBookingsDialog* m_multiform = nullptr;
    ReconcileDialog* m_abgleichform = nullptr;
    BankAccess* m_bank = nullptr;
    QWidget* m_bankHost = nullptr;
    void prepareAbgleich();
    void showProgress(int value, int maximum);
    void fillCompanyTree();
};
