#pragma once

// The tab "Buchungen": the filter bar, the search field, the bookings grid with its
// totals, the details beside it with the remark editor, the optional preview and the sums
// panel. The tab puts those together and keeps the view in step with its book session;
// the filters are BookingsFilterBar's, the popup BookingsGridMenu's, and the commands that
// write with their windows BookingsCommands'.
//
// It follows its book session: when a book opens it reads the cash fields and the
// preview switch from the settings row and shows the bookings of the period; every
// change of bookings, categories or watched slots, whoever made it, rebuilds the view once
// (at once while the tab shows, else when it is shown again); so does a new period or
// tree selection of the session's view state; before the book closes the cash fields go
// back into the session, which writes them.
//
// It wires itself in build(): the period bar's reset, the calendar's "today", the book
// list and the export entries of the menu; the commands place their own entries. Requests
// to other parts (going to a company or a cost centre, changing a series) are its signals
// below.

#include "bookings/bookingfilter.h"
#include "bookings/bookingsums.h"

#include "bookingsgridmenu.h"
#include "bookingsmodel.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

#include <QWidget>

namespace Analysis {
class BookingFigures;
}

class Book;
class BookingsCommands;
class BookingsOutput;
class BookingsFilterBar;
class BookingDetailsPanel;
class BookingsGrid;
class CategoryTreeAccess;
class PeriodBar;
class PreviewPanel;
class QLabel;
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
    QWidget* buildView();
    void rebuildView(bool allCategories);
    void showTitle(const Bookings::BookingFilter& filter, bool searching);
    void connectGrid();
    void connectPanels();
    void connectMenu();
    void linkParts(MainWindowContext& context);
    void followAppearance();
    void followSession(BookSession* session);
    Bookings::BookingFilter currentFilter(bool allCategories) const;
    bool isCurrentTab() const;
    bool tabShowing() const;
    void rebuild() { showBookings(false); }
    void viewChanged(ViewChanges what);
    void previewToggled(bool on);
    // After a command of this tab: the view shows at once, for every category or the tree's
    // choice, with the grid in the focus; the change the command wrote is not shown again
    // by the queued refresh.
    void showAfterCommand(bool allCategories);
    // A longer period while the bookings are still being read: an empty grid that says so.
    void showWaitingForCopy();
    // The next month's balance and the preview; returns what could not be read.
    QString showOutlook(const Analysis::BookingFigures& figures, bool loading, bool monthView);
    void landOnRow(bool monthView);
    void sortClicked(int column);
    void rowDoubleClicked(int row, int column);
    void rememberCurrent() { m_rememberedNr = currentNr(); }
    void currentRowChanged(int row);
    void showQueuedChange();
    const ViewState& vs() const { return m_session->view(); }

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    CategoryTreeAccess* m_tree = nullptr;
    bool m_stale = false;
    QueuedRefresh m_refresh{this, [this] { showQueuedChange(); }};
    // A refresh after a change elsewhere leaves the focus where the user has it.
    bool m_quietRefresh = false;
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
    QLabel* m_title = nullptr;
    QStackedWidget* m_pages = nullptr;
    SearchBar* m_searchBar = nullptr;
    GridSearch* m_search = nullptr;

    QString m_sortField = QStringLiteral("Zahlungsdatum");
    bool m_descending = false;
    qint64 m_rememberedNr = 0;
    bool m_lastAll = true;
    bool m_blocked = false;
    bool m_rebuilding = false;
    Bookings::BookingSums m_sums;
    Bookings::BookingFilter m_shownFilter;
};
