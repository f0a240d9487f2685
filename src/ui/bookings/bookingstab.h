#pragma once

// The tab "Buchungen": the filter bar, the search field, the bookings grid with its
// totals, the details beside it with the remark editor, the optional preview and the sums
// panel. The tab puts those together and keeps the view in step with its book session;
// the controls are laid out and shown by BookingsPage, the filters are BookingsFilterBar's
// (with the sort and the filter shown in BookingsListFilter), the popup BookingsGridMenu's,
// and the commands that write with their windows BookingsCommands'.
//
// It follows its book session: when a book opens, BookingsRowFields reads the cash fields
// and the preview switch from the settings row (and hands them back before it closes) and
// the bookings of the period show; BookingsRefresh rebuilds the view once after every
// change of bookings, categories, watched slots, period or tree selection.
//
// It wires itself in build(): the period bar's reset, the calendar's "today", the book
// list and the export entries of the menu; the commands place their own entries. Requests
// to other parts (going to a company or a cost centre, changing a series) are its signals
// below.

#include "bookings/bookingfilter.h"
#include "bookings/bookingsums.h"

#include "bookingsgridmenu.h"
#include "bookingslistfilter.h"
#include "bookingsmodel.h"
#include "ui/common/mainpart.h"

#include <QWidget>

class Book;
class BookingsCommands;
class BookingsOutput;
class BookingsPage;
class BookingsRefresh;
class BookingsRowFields;
class BookingsFilterBar;
class BookingDetailsPanel;
class BookingsGrid;
class CategoryTreeAccess;
class PeriodBar;
class PreviewPanel;
class QMenu;
class QStackedWidget;
class GridSearch;
class SearchBar;
class SumsPanel;

class BookingsTab : public MainPart, public CoverHost {
    Q_OBJECT
public:
    // Popup commands that other parts of the program carry out.
    using Command = BookingsGridMenu::Command;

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

    BookingsCommands* commands() const { return m_commands; }
    // "Exportieren als CSV ..." / "Exportieren als Excel ...": the rows listed now
    // (BookingsOutput).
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

    // Rebuilds the view: with true for every category, with false for the tree's choice.
    void showBookings(bool allCategories);
    // A panel shown in place of the grid, the details and the sums (the yearly sums, the
    // fixed-cost evaluation); the view is not rebuilt while one covers it.
    void showCover(QWidget* panel) override;
    void hideCover() override;
    QWidget* cover() const override;
    MainPart* coveredTab() override { return this; }
    void setCommandEnabled(Command command, bool enabled);

    // The booking under the cursor (0 / an invalid row with none).
    qint64 currentNr() const;
    GridRow currentRow() const;
    void rememberBooking(qint64 nr) { m_rememberedNr = nr; }
    qint64 rememberedBooking() const { return m_rememberedNr; }
    // Whether the last list took every category (else the tree's choice).
    bool listsAllCategories() const { return m_filter.lastAll(); }
    bool isCurrentTab() const;
    // The current tab, and its window on screen.
    bool tabShowing() const;
    // The category tree has the keyboard focus (it keeps it while moved through by keys).
    bool treeHasFocus() const;

    // Sums of the last rebuild.
    const Bookings::BookingSums& sums() const { return m_sums; }

    // The calendar's double click on a day.
    void setDayDate(const QDate& date);
    // The period panel's reset: the filter bar's reset, optionally the sort back to the
    // date, all categories.
    void resetFilters(bool withSort);
    // Paints the grid, the fields and the indicators in the current colours (after a
    // colour was changed).
    void applyColours();
    // Watched-slot labels (after an assignment).
    void refreshWatchLabels();
    // The receipt flag command of the current booking.
    void toggleReceipt();

    BookingsGrid* grid() const { return m_grid; }
    BookingsModel* model() const { return m_model; }
    BookingsFilterBar* filterBar() const { return m_filterBar; }
    SumsPanel* sumsPanel() const { return m_sumsPanel; }
    PreviewPanel* previewPanel() const { return m_preview; }
    BookingDetailsPanel* detailsPanel() const { return m_details; }
    QString titleText() const;
    QString kindButtonText(int kind) const; // 0 " F / S", 1 Fest, 2 Singel

Q_SIGNALS:
    void commandRequested(BookingsGridMenu::Command command, qint64 nr);
    void reconcileRequested(qint64 nr);       // Shift + click in "A"
    void goToCostCentre(const QString& name); // empty for "Keine Angabe"
    void goToCompany(const QString& name);
    // "Summe/Datum ab: ": the series of the booking's cost centre from this booking on.
    void changeSeriesRequested(qint64 costCentreNr, qint64 bookingNr);
    void openHomepage(const QString& address);
    void amountClicked(const QString& amountWithoutSign); // for the calculator when open
    void watchConfigureRequested(int slot);
    // The grid's popup is being filled: after the booking's own commands other parts add
    // theirs (the booking under the cursor, 0 with none).
    void gridMenuFilling(QMenu* menu, qint64 nr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuildView(bool allCategories);
    void showTitle(const Bookings::BookingFilter& filter, bool searching);
    void connectGrid();
    void connectPanels();
    void connectMenu();
    void followSession(BookSession* session);
    Bookings::BookingFilter currentFilter(bool allCategories) const;
    void rebuild() { showBookings(false); }
    void previewToggled(bool on);
    // After a command of this tab: the view shows at once, for every category or the tree's
    // choice, with the grid in the focus; the change the command wrote is not shown again
    // by the queued refresh.
    void showAfterCommand(bool allCategories);
    // A longer period while the bookings are still being read: an empty grid that says so.
    void showWaitingForCopy();
    void landOnRow(bool monthView);
    void sortClicked(int column);
    void rowDoubleClicked(int row, int column);
    void rememberCurrent() { m_rememberedNr = currentNr(); }
    void currentRowChanged(int row);
    const ViewState& vs() const { return m_session->view(); }

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    CategoryTreeAccess* m_tree = nullptr;
    BookingsRefresh* m_refresh = nullptr;
    BookingsRowFields* m_rowFields = nullptr;
    PeriodBar* m_periodBar = nullptr;
    BookingsModel* m_model = nullptr;
    BookingsGrid* m_grid = nullptr;
    BookingsFilterBar* m_filterBar = nullptr;
    BookingsGridMenu* m_menu = nullptr;
    BookingsCommands* m_commands = nullptr;
    BookingsOutput* m_output = nullptr;
    BookingDetailsPanel* m_details = nullptr;
    SumsPanel* m_sumsPanel = nullptr;
    PreviewPanel* m_preview = nullptr;
    QStackedWidget* m_pages = nullptr;
    BookingsPage* m_page = nullptr;
    SearchBar* m_searchBar = nullptr;
    GridSearch* m_search = nullptr;

    BookingsListFilter m_filter;
    qint64 m_rememberedNr = 0;
    bool m_blocked = false;
    bool m_rebuilding = false;
    Bookings::BookingSums m_sums;
};
