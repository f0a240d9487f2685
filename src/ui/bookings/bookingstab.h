#pragma once

// The tab "Buchungen": filter bar, bookings grid with header and footer counts, details
// panel with the remark editor, the optional preview and the sums panel; and the commands
// of its popup with the windows they open (booking, transfer, moving, reconciliation).
//
// It follows its book session: when a book opens it reads the cash fields and the
// preview switch from the settings row and shows the bookings of the period; every
// change of bookings, categories or watched slots, whoever made it, rebuilds the view once
// (at once while the tab shows, else when it is shown again); so does a new period or
// tree selection of the session's view state; before the book closes the cash fields go
// back into the session, which writes them.
//
// It wires itself in build(): the period bar's reset, the tree's entries, its menu entries,
// the calendar's "today" and the main window's book list. Requests to other parts (going to
// a company or a cost centre, changing a series) are its signals below.

#include "app/money.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsums.h"

#include "bookingsmodel.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class Book;
class BookingDialog;
class CategoryPanel;
class MoveBookingsDialog;
class ReconcileDialog;
class StatementImportDialog;
class TransferDialog;
class BookingDetailsPanel;
class BookingsGrid;
class BookingsModel;
class PeriodBar;
class PreviewPanel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class SearchBar;
class QShortcut;
class SumsPanel;

class BookingsTab : public MainPart {
    Q_OBJECT
public:
    // Popup commands that other parts of the program carry out.
    enum class Command { Book, Edit, Delete, Reconcile, ReconcileRange, Transfer, AnnualSums };
    Q_ENUM(Command)

    explicit BookingsTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Buchungen"); }
    TreeUse treeUse() const override;
    int openOrder() const override { return BookSession::StepBookings; }
    // Creates the windows of the commands and connects the tree's entries and the menu.
    void build(MainWindowContext& context) override;
    void shown() override;
    void hidden() override;
    QString statusTitle() const override;
    void bookOpened() override;
    void bookClosing() override;

    // The period bar above: its reset puts back this tab's filters; the sums panel's reset
    // button runs it.
    void attachPeriodBar(PeriodBar* bar);
    void setSession(BookSession* session);
    Book* book() const;

    // The commands.
    void openBookingDialog();
    void editBooking(qint64 nr);
    void deleteBooking(qint64 nr);
    void toggleReconciled(qint64 nr);
    void reconcileRange();
    void positionForReconciliation();
    void transferToOtherBook(const QString& sourceEntry);
    void moveSingleBookings();
    // "Kontoauszug importieren ..." of the menu "Datenbank".
    void importStatement();
    // "Exportieren als CSV ..." / "Exportieren als Excel ...": the rows listed now.
    void exportRows(bool excel);
    // The list as the grid shows it, through the preview or to the printer.
    void printRows();
    bool canPrint() const override { return book() != nullptr; }
    void printView() override { printRows(); }
    // The filters of the list shown, in words (empty: none beyond period and category).
    QString filterText() const;
    // The search field above the grid; the list shows its hits over the whole book while
    // it holds terms, until Escape or another period.
    SearchBar* searchBar() const { return m_searchBar; }
    bool searching() const;
    void leaveSearch();
    // F3 / Shift+F3: the next / previous row listed that is a hit of the last search.
    void stepHit(int direction);
    BookingDialog* bookingDialog() const { return m_bookingDialog; }
    StatementImportDialog* importDialog() const { return m_importDialog; }
    TransferDialog* transferDialog() const { return m_transferDialog; }
    MoveBookingsDialog* moveDialog() const { return m_moveDialog; }
    ReconcileDialog* reconcileDialog() const { return m_reconcileDialog; }

    // Rebuilds the view: with true for every category, with false for the tree's choice.
    void showBookings(bool allCategories);
    void setRebuildBlocked(bool blocked) { m_blocked = blocked; }
    // A panel shown in place of the grid, the details and the sums (the yearly sums, the
    // fixed-cost evaluation); the view is not rebuilt while one covers it.
    void showCover(QWidget* panel);
    void hideCover();
    QWidget* cover() const;
    void setCommandEnabled(Command command, bool enabled);

    // The booking under the cursor (0 / nullptr with none).
    qint64 currentNr() const;
    GridRow currentRow() const;
    void rememberBooking(qint64 nr) { m_rememberedNr = nr; }

    // Sums of the last rebuild; the balance as a plain number for the transfer dialog.
    const Bookings::BookingSums& sums() const { return m_sums; }
    QString balanceText() const;

    // The cash fields and the preview switch, handed to the session before the book closes.
    QString bargeldsumme() const;
    QString nochhaben() const;
    QString nochhabenname() const;
    bool extra() const;

    // The calendar's double click on a day.
    void setDayDate(const QDate& date);
    QDate dayDate() const { return m_dayDate; }
    bool dayMode() const;
    // " F / S" down (the category tree presses it on every selection).
    void pressAllKinds();
    // The period panel's reset: " F / S" down, amount toggles up, threshold "?",
    // optionally the sort back to the date, all categories.
    void resetFilters(bool withSort);
    // Paints the indicators beside the toggle buttons: pressed ones in the switch colour.
    void refreshToggleColours();
    // Paints the grid, the fields and the indicators in the current colours (after a
    // colour was changed).
    void applyColours();
    // Watched-slot labels (after an assignment).
    void refreshWatchLabels();
    // The receipt flag command of the current booking.
    void toggleReceipt();

    BookingsGrid* grid() const { return m_grid; }
    BookingsModel* model() const { return m_model; }
    SumsPanel* sumsPanel() const { return m_sumsPanel; }
    PreviewPanel* previewPanel() const { return m_preview; }
    BookingDetailsPanel* detailsPanel() const { return m_details; }
    QString titleText() const;
    QString kindButtonText(int kind) const; // 0 " F / S", 1 Fest, 2 Singel

Q_SIGNALS:
    void commandRequested(BookingsTab::Command command, qint64 nr);
    void reconcileRequested(qint64 nr);       // Shift + click in "A"
    void goToCostCentre(const QString& name); // empty for "Keine Angabe"
    void goToCompany(const QString& name);
    // "Summe/Datum ab: ": the series of the booking's cost centre from this booking on.
    void changeSeriesRequested(qint64 kundenNr, qint64 bookingNr);
    void openHomepage(const QString& address);
    void amountClicked(const QString& amountWithoutSign); // for the calculator when open
    void watchConfigureRequested(int slot);
    // The grid's popup is being filled: after the booking's own commands other parts add
    // theirs (the booking under the cursor, 0 with none).
    void gridMenuFilling(QMenu* menu, qint64 nr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildFilterBar(QWidget* bar);
    QToolButton* makeToggle(const QString& text, const QString& hint, QWidget* parent, QFrame** indicator);
    Bookings::BookingFilter currentFilter(bool allCategories) const;
    bool isCurrentTab() const;
    bool tabShowing() const;
    void rebuild() { showBookings(false); }
    void viewChanged(ViewChanges what);
    // After a command of this tab: the view shows at once, for every category or the tree's
    // choice, with the grid in the focus; the change the command wrote is not shown again
    // by the queued refresh.
    void showAfterCommand(bool allCategories);
    // A longer period while the bookings are still being read: an empty grid that says so.
    void showWaitingForCopy();
    void filterClicked(bool switchOffOpen);
    void amountToggled(int which, bool down);
    void sortClicked(int column);
    void unratedClicked(int row, bool shift);
    void rowDoubleClicked(int row, int column);
    void showGridMenu(const QPoint& pos);
    void currentRowChanged(int row);
    void showDayCaption();
    void runCommand(Command command, qint64 nr);
    void refreshLater();
    void showQueuedChange();
    const ViewState& vs() const { return m_session->view(); }

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    CategoryPanel* m_tree = nullptr;
    BookingDialog* m_bookingDialog = nullptr;
    TransferDialog* m_transferDialog = nullptr;
    MoveBookingsDialog* m_moveDialog = nullptr;
    ReconcileDialog* m_reconcileDialog = nullptr;
    StatementImportDialog* m_importDialog = nullptr;
    bool m_stale = false;
    QueuedRefresh m_refresh{this, [this] { showQueuedChange(); }};
    // A refresh after a change elsewhere leaves the focus where the user has it.
    bool m_quietRefresh = false;
    PeriodBar* m_periodBar = nullptr;
    BookingsModel* m_model = nullptr;
    BookingsGrid* m_grid = nullptr;
    BookingDetailsPanel* m_details = nullptr;
    SumsPanel* m_sumsPanel = nullptr;
    PreviewPanel* m_preview = nullptr;
    QLabel* m_title = nullptr;
    QStackedWidget* m_pages = nullptr;

    QToolButton* m_dayButton = nullptr;
    QToolButton* m_kindButtons[3] = {};
    QToolButton* m_unratedButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_above = nullptr;
    QToolButton* m_atMost = nullptr;
    QFrame* m_indicators[8] = {};
    QLineEdit* m_threshold = nullptr;
    QCheckBox* m_previewSwitch = nullptr;

    QDate m_dayDate;
    QString m_sortField = QStringLiteral("Zahlungsdatum");
    bool m_descending = false;
    qint64 m_rememberedNr = 0;
    bool m_lastAll = true;
    bool m_blocked = false;
    bool m_rebuilding = false;
    bool m_commandEnabled[7] = {};
    Bookings::BookingSums m_sums;
    Bookings::BookingFilter m_shownFilter;
    SearchBar* m_searchBar = nullptr;
    QShortcut* m_leaveSearchKey = nullptr;
    QString m_searchPeriod; // the period the search was started from
    bool applySearch(Bookings::BookingFilter& filter, const Bookings::BookingIndex* index);
};
