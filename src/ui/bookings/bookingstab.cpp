/*
 * Holds the bookings tab together: it builds the page and its helpers, wires their signals and
 * rebuilds the list. The page, index 0 of a stacked widget, owns the widgets; GridSearch,
 * BookingsRefresh, BookingsRowFields, the grid menu, the commands and the output are helpers that
 * call back into the tab. showBookings is the gate for every rebuild: it refuses while a cover
 * panel shows, while a rebuild runs, without an open book or while the window is hidden, and
 * reports a DbError afterwards. rebuildView reads the figures from the in-memory copy or from SQL,
 * applies filter and search, fills model and sums, sets the title and lands the cursor on the
 * remembered booking, which is then cleared. build ties the tab to the main window's context,
 * tree, session and period bar.
 */
#include "bookingstab.h"

#include "analysis/bookingfigures.h"

#include "app/settings.h"
#include "bookingdetails.h"
#include "bookingscommands.h"
#include "bookingsfilterbar.h"
#include "bookingsgrid.h"
#include "bookingslinks.h"
#include "bookingsmodel.h"
#include "bookingsoutput.h"
#include "bookingspage.h"
#include "bookingsrefresh.h"
#include "bookingsrowfields.h"
#include "gridsearch.h"
#include "searchbar.h"
#include "session/booksession.h"
#include "store/book.h"
#include "previewpanel.h"
#include "sumspanel.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/documentbox.h"
#include "ui/common/messages.h"
#include "ui/common/periodbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Bookings;

BookingsTab::BookingsTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("BookingsTab"));
    // The view is the first page; panels that cover it are the others.
    m_pages = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    // The page stays index 0 of the stack; hideCover and cover() rely on that.
    m_page = new BookingsPage(m_pages);
    m_pages->addWidget(m_page);
    m_filterBar = m_page->filterBar();
    m_model = m_page->model();
    m_searchBar = m_page->searchBar();
    m_grid = m_page->grid();
    m_search = new GridSearch(this, m_searchBar, m_grid, m_model);
    m_preview = m_page->preview();
    m_details = m_page->details();
    m_sumsPanel = m_page->sumsPanel();
    // The helpers exist before the connect calls below, which connect to the search, the menu and
    // the commands.
    m_refresh = new BookingsRefresh(this);
    m_rowFields = new BookingsRowFields(this, m_sumsPanel, m_filterBar);
    m_menu = new BookingsGridMenu(this);
    m_commands = new BookingsCommands(this, m_sumsPanel);
    m_output = new BookingsOutput(this);
    connectGrid();
    connectPanels();
    connectMenu();
}

void BookingsTab::connectGrid() {
    connect(m_grid, &BookingsGrid::sortClicked, this, &BookingsTab::sortClicked);
    connect(m_grid, &BookingsGrid::unratedClicked, this,
            [this](int row, bool shift) { m_commands->toggleUnrated(m_model->row(row), shift); });
    connect(m_grid, &BookingsGrid::rowDoubleClicked, this, &BookingsTab::rowDoubleClicked);
    connect(m_grid, &BookingsGrid::currentRowChanged, this, &BookingsTab::currentRowChanged);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_menu->exec(currentRow(), book(), m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_grid, &BookingsGrid::reconcileClicked, this, [this](int row) {
        // A click on a row that is no booking gives an invalid GridRow and is ignored.
        if (const GridRow r = m_model->row(row); r.valid)
            Q_EMIT reconcileRequested(r.nr);
    });
    connect(m_grid, &BookingsGrid::amountClicked, this, [this](int row) {
        // The amount is sent as its absolute value, so an expense and an income of the same size
        // give the same text.
        if (const GridRow r = m_model->row(row); r.valid)
            Q_EMIT amountClicked(r.amount.abs().toText(false));
    });
    // Listing again repeats the last choice between all categories and the selection.
    connect(m_search, &GridSearch::listAgain, this, [this] { showBookings(m_filter.lastAll()); });
    connect(m_filterBar, &BookingsFilterBar::filterChanged, this, [this] { rebuild(); });
    connect(m_filterBar, &BookingsFilterBar::previewToggled, this, &BookingsTab::previewToggled);
}

void BookingsTab::connectPanels() {
    connect(m_details, &BookingDetailsPanel::remarkFinished, this, [this] {
        // The cursor returns to the booking whose remark was edited; showAfterCommand drops the
        // queued refresh and lists at once.
        m_rememberedNr = m_details->details().nr;
        showAfterCommand(true);
    });
    connect(m_details, &BookingDetailsPanel::receiptToggleRequested, this, &BookingsTab::toggleReceipt);
    connect(m_details, &BookingDetailsPanel::costCentreClicked, this, [this](const QString& name) {
        // The current booking is remembered before leaving, so the cursor returns to it.
        rememberCurrent();
        Q_EMIT goToCostCentre(name);
    });
    connect(m_details, &BookingDetailsPanel::companyClicked, this, [this](const QString& name) {
        rememberCurrent();
        Q_EMIT goToCompany(name);
    });
    connect(m_details, &BookingDetailsPanel::homepageClicked, this, &BookingsTab::openHomepage);
    // After a document command the grid has the focus again.
    connect(m_details->documentBox(), &DocumentBox::commandFinished, this, [this] { m_grid->setFocus(); });
    connect(m_sumsPanel, &SumsPanel::switchToggled, this, [this] { rebuild(); });
    connect(m_sumsPanel, &SumsPanel::inputFinished, this, [this] { m_grid->setFocus(); });
    connect(m_sumsPanel, &SumsPanel::resetClicked, this, [this] {
        // Does nothing unless a period bar was attached in build.
        if (m_periodBar)
            m_periodBar->reset();
    });
    connect(m_preview, &PreviewPanel::configureRequested, this, &BookingsTab::watchConfigureRequested);
    connect(m_preview, &PreviewPanel::configureCancelled, this, [this] { m_grid->setFocus(); });
}

// The popup offers, the commands write; both hand the view back to the tab.
void BookingsTab::connectMenu() {
    connect(m_menu, &BookingsGridMenu::commandChosen, this,
            [this](Command c) { Q_EMIT commandRequested(c, currentNr()); });
    connect(m_menu, &BookingsGridMenu::receiptToggleChosen, this, &BookingsTab::toggleReceipt);
    connect(m_menu, &BookingsGridMenu::costCentreChosen, this, [this](const QString& name) {
        rememberCurrent();
        Q_EMIT goToCostCentre(name);
    });
    connect(m_menu, &BookingsGridMenu::companyChosen, this, [this](const QString& name) {
        rememberCurrent();
        Q_EMIT goToCompany(name);
    });
    connect(m_menu, &BookingsGridMenu::seriesChangeChosen, this, [this](qint64 costCentreNr) {
        rememberCurrent();
        Q_EMIT changeSeriesRequested(costCentreNr, m_rememberedNr);
    });
    connect(m_menu, &BookingsGridMenu::exportChosen, this, &BookingsTab::exportRows);
    connect(m_menu, &BookingsGridMenu::printChosen, this, &BookingsTab::printRows);
    connect(m_menu, &BookingsGridMenu::filling, this, &BookingsTab::gridMenuFilling);
    connect(m_commands, &BookingsCommands::written, this, [this](qint64 nr, bool allCategories) {
        // A number of 0 or less keeps whatever booking is already remembered.
        if (nr > 0)
            m_rememberedNr = nr;
        showAfterCommand(allCategories);
    });
    connect(m_commands, &BookingsCommands::landOn, this, &BookingsTab::rememberBooking);
}

void BookingsTab::attachPeriodBar(PeriodBar* bar) {
    m_periodBar = bar;
    connect(bar, &PeriodBar::resetRequested, this, &BookingsTab::resetFilters);
}

TreeUse BookingsTab::treeUse() const {
    TreeUse use;
    use.bookingEntries = true;
    return use;
}

void BookingsTab::showCover(QWidget* panel) {
    // A panel is added to the stack only once; while it covers the view, m_blocked makes
    // showBookings return without listing.
    if (m_pages->indexOf(panel) < 0)
        m_pages->addWidget(panel);
    m_pages->setCurrentWidget(panel);
    m_blocked = true;
}

void BookingsTab::hideCover() {
    m_pages->setCurrentIndex(0);
    m_blocked = false;
}

QWidget* BookingsTab::cover() const {
    // Null while the view itself shows.
    return m_pages->currentIndex() == 0 ? nullptr : m_pages->currentWidget();
}

Book* BookingsTab::book() const {
    // Null without a session or with its book closed; callers check this before touching the book.
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void BookingsTab::setSession(BookSession* session) {
    m_session = session;
    m_commands->setSession(session);
    m_details->setBook(&session->book());
    m_details->documentBox()->followChanges(session);
    followSession(session);
}

void BookingsTab::followSession(BookSession* session) {
    m_refresh->follow(session);
    m_rowFields->follow(session);
    // When the book closes, the page empties its list and details directly.
    connect(session, &BookSession::closed, m_page, &BookingsPage::clearList);
}

void BookingsTab::previewToggled(bool on) {
    // The switch goes to the settings row fields as well, then the list is rebuilt to follow it.
    m_preview->setVisible(on);
    m_rowFields->previewToggled(on);
    rebuild();
}

void BookingsTab::showAfterCommand(bool allCategories) {
    // The change the command wrote is shown now, in place of the queued refresh.
    m_refresh->cancel();
    showBookings(allCategories);
}

void BookingsTab::bookOpened() {
    // A new book starts with no remembered booking and no search; without an open book only an
    // empty list shows.
    m_rememberedNr = 0;
    m_searchBar->reset();
    if (!book()) {
        m_page->clearList();
        return;
    }
    m_rowFields->bookOpened();
    // The preview's visibility follows the flag of the settings row just given to the filter bar.
    m_preview->setVisible(m_session->settingsRow().extra);
    refreshWatchLabels();
    showBookings(true);
}

void BookingsTab::bookClosing() {
    m_rowFields->bookClosing();
}

QString BookingsTab::statusTitle() const {
    if (!m_session || !m_session->isOpen())
        return QString();
    // The date of the last automatic booking is shown only for a book with companies.
    return m_session->hasCompanies() ? QStringLiteral("feste Buchungen zuletzt aktualisiert am:    ") +
                                           m_session->settingsRow().lastAutoBooking
                                     : QStringLiteral("Diese Datenbank hat keine festen Buchungen !");
}

void BookingsTab::hidden() {
    if (!book())
        return;
    // The booking, its company and its cost centre are remembered for the other tabs.
    rememberCurrent();
    if (const GridRow row = currentRow(); row.valid) {
        // "Keine Angabe" stands for no company or cost centre and is stored as an empty name.
        const QString none = QStringLiteral("Keine Angabe");
        Settings::instance().currentCompany = row.company == none ? QString() : row.company;
        Settings::instance().currentCostCentre = row.costCentre == none ? QString() : row.costCentre;
    }
}

void BookingsTab::shown() {
    m_refresh->shown();
}

void BookingsTab::applyColours() {
    m_page->applyColours();
}

void BookingsTab::refreshWatchLabels() {
    if (!book())
        return;
    m_page->refreshWatchLabels(*book());
}

void BookingsTab::setCommandEnabled(Command command, bool enabled) {
    m_menu->setEnabled(command, enabled);
}

void BookingsTab::setDayDate(const QDate& date) {
    m_filterBar->setDayDate(date);
}

void BookingsTab::resetFilters(bool withSort) {
    m_filterBar->reset();
    m_filter.reset(withSort);
}

QString BookingsTab::kindButtonText(int kind) const {
    return m_filterBar->kindButtonText(kind);
}

QString BookingsTab::titleText() const {
    return m_page->title()->text();
}

bool BookingsTab::isCurrentTab() const {
    // Without a context the tab counts as the current one.
    return !m_context || m_context->isCurrentTab(this);
}

bool BookingsTab::tabShowing() const {
    return isCurrentTab() && isVisible();
}

bool BookingsTab::treeHasFocus() const {
    return m_tree && m_tree->tree()->hasFocus();
}

BookingFilter BookingsTab::currentFilter(bool allCategories) const {
    return m_filter.make(vs(), *m_filterBar, allCategories);
}

void BookingsTab::showBookings(bool allCategories) {
    // m_rebuilding stops signals fired during a rebuild from starting another one inside it.
    if (m_blocked || m_rebuilding || !book() || !window()->isVisible())
        return;
    bool failed = false;
    QString failure;
    {
        // The rollback restores the flag even when DbError leaves rebuildView; the message comes
        // after that scope, so the tab is no longer marked as rebuilding while it shows.
        const QScopedValueRollback rebuilding(m_rebuilding, true);
        m_filter.setLastAll(allCategories);
        try {
            rebuildView(allCategories);
        } catch (const DbError& e) {
            failed = true;
            failure = e.message();
        }
    }
    if (failed)
        Messages::information(QStringLiteral("Datenbank-Update wird gestartet") + QStringLiteral("\n\n") +
                              failure);
}

void BookingsTab::rebuildView(bool allCategories) {
    m_filterBar->refreshIndicators();
    // The copy of the bookings in memory serves the view once it is read. While it is
    // read, a month or a day comes from SQL, which reads little; a longer period waits
    // for the copy and says so, as a big book would hold up the window meanwhile. When
    // the copy cannot serve this book, every view comes from SQL.
    if (m_session)
        m_session->refreshIfChangedExternally();
    const Analysis::BookingFigures figures(*book(), m_session ? &m_session->bookingIndex() : nullptr);
    // Loading only while the figures do not come from the copy and the session is still reading
    // it.
    const bool loading = !figures.fromCopy() && m_session && m_session->isIndexLoading();
    const bool monthView = vs().periodKind == int(PeriodKind::Month);
    // A year view while the copy loads shows the waiting list; a month, or a day chosen in the
    // filter bar, goes on from SQL.
    if (loading && !monthView && !m_filterBar->dayMode()) {
        showWaitingForCopy();
        return;
    }
    m_grid->setNotice(QString());
    // An empty failure means the outlook was read; otherwise its text goes into the status line
    // below.
    const QString failure = m_page->showOutlook(figures, vs().year, vs().month, loading, monthView);

    BookingFilter filter = currentFilter(allCategories);
    // The search gets the figures only once they come from the copy; the result says whether a
    // search is listed.
    const bool searching = m_search->applyTo(filter, loading ? nullptr : &figures);
    m_filter.setShown(filter);
    m_model->setSort(m_filter.sortColumn(), m_filter.descending());
    // The query returns either a view over the copy or a plain list, and the model takes whichever
    // came.
    Analysis::BookingFigures::BookingsView view = figures.bookings(filter, m_model->takeViewRoom());
    m_sums = view.sums;
    if (view.fromCopy)
        m_model->setIndexView(figures.copy(), std::move(view.indexView));
    else
        m_model->setList(std::move(view.list));
    if (m_context)
        m_context->setStatusText(StatusPanel::View, failure.isEmpty()
                                                        ? statusTitle()
                                                        : QStringLiteral("Summe nicht lesbar: ") + failure);
    // The target is shown only in a month view over all categories without a search.
    m_page->showSums(m_sums, monthView && filter.allCategories && !searching);
    showTitle(filter, searching);
    landOnRow(monthView);
}

void BookingsTab::showTitle(const BookingFilter& filter, bool searching) {
    m_page->title()->setText(searching ? GridSearch::resultTitle(m_model->totalRows(), filterDescription(filter))
                               : periodTitle(filter, m_filterBar->dayCaption()));
}

void BookingsTab::landOnRow(bool monthView) {
    const int row = m_page->landingRow(monthView, m_rememberedNr);
    // Cleared so that a later rebuild lands on a remembered booking only if one is remembered
    // anew.
    m_rememberedNr = 0;
    m_grid->setCurrentRow(row);
    // No row to land on clears the details; otherwise they are filled for the row as if the cursor
    // moved there.
    if (row < 0)
        m_details->clear();
    else
        currentRowChanged(row);
    // The grid takes the focus only while the tab shows, the refresh is not quiet and the search
    // field does not hold it.
    if (tabShowing() && !m_refresh->quiet() && !m_searchBar->field()->hasFocus())
        m_grid->setFocus();
}

bool BookingsTab::searching() const {
    return m_search->listed();
}

void BookingsTab::leaveSearch() {
    m_search->leave();
}

void BookingsTab::stepHit(int direction) {
    m_search->step(direction);
}

void BookingsTab::showWaitingForCopy() {
    const BookingFilter filter = currentFilter(m_filter.lastAll());
    // The sort is still set so the column mark matches, and the sums are emptied so none from an
    // earlier list remain.
    m_model->setSort(m_filter.sortColumn(), m_filter.descending());
    m_sums = BookingSums();
    m_page->showWaiting(periodTitle(filter, m_filterBar->dayCaption()));
    if (m_context)
        m_context->setStatusText(StatusPanel::View, statusTitle());
}

void BookingsTab::sortClicked(int column) {
    const QString field = columnField(column);
    // A column without a field cannot be sorted, and the click changes nothing.
    if (field.isEmpty())
        return;
    m_filter.sortBy(field);
    m_model->setSort(column, m_filter.descending());
    rememberCurrent();
    // The rows shown, in the new order: their filter and sums stay as they are.
    if (!m_blocked && !m_rebuilding && book() && m_model->fromIndex() && m_session &&
        m_session->isIndexReady() && m_model->bookingIndex() == &m_session->bookingIndex() &&
        !m_session->refreshIfChangedExternally() && m_model->resort(m_filter.sortField(), m_filter.descending())) {
        m_filter.resorted();
        // The cursor lands on the booking remembered just above, now in its new place.
        landOnRow(vs().periodKind == int(PeriodKind::Month));
        return;
    }
    rebuild();
}

qint64 BookingsTab::currentNr() const {
    return m_model->nrAt(m_grid->currentRow());
}

GridRow BookingsTab::currentRow() const {
    return m_model->row(m_grid->currentRow());
}

void BookingsTab::rowDoubleClicked(int row, int column) {
    const GridRow r = m_model->row(row);
    if (!r.valid)
        return;
    // A split payment has no categories of its own to jump to: its parts unfold instead.
    if (r.parts > 0 && (column == ColCategory || column == ColSubcategory)) {
        // Unfolding or folding the parts leaves the selection and the filters as they are.
        m_grid->toggleParts(row);
        return;
    }
    m_filterBar->prepareCategoryJump();
    // Hidden subcategories are shown first, so the tree can show the selection that follows.
    if (vs().subcategoriesHidden && m_tree)
        m_tree->toggleSubcategories();
    // The tree shows the new selection and the view follows it.
    if (column == ColCategory) {
        m_session->setSelection(CategorySelection{1, false, r.main, QString()});
    } else if (column == ColSubcategory) {
        if (r.sub == QLatin1String("Ohne")) {
            Messages::information(QStringLiteral("Diese Unterkategorie kann nicht selectiert werden!"));
            // No selection is made, so nothing else rebuilds the list after prepareCategoryJump.
            rebuild(); // the tree stays; the reset buttons take effect
            return;
        }
        m_session->setSelection(CategorySelection{3, false, r.main, r.sub});
    } else {
        // Any other column selects all categories, and the next list covers them all.
        m_session->setSelection(CategorySelection());
        m_filter.setLastAll(true);
    }
}

void BookingsTab::toggleReceipt() {
    m_commands->toggleReceipt(currentRow());
}

void BookingsTab::currentRowChanged(int row) {
    // During a rebuild only the row the grid actually sits on updates the details; signals for
    // other rows are dropped.
    if (m_rebuilding && row != m_grid->currentRow())
        return;
    // A hidden tab skips the details for a valid row; an invalid row still clears them.
    if (isVisible() || !m_model->row(row).valid)
        m_page->showDetails(book(), row);
}

void BookingsTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // On show, the details skipped while hidden are filled for the current row.
    if (m_grid->currentRow() >= 0)
        currentRowChanged(m_grid->currentRow());
}

void BookingsTab::build(MainWindowContext& context) {
    m_context = &context;
    m_tree = context.categoryPanel();
    setSession(&context.session());
    if (PeriodBar* bar = context.periodBar())
        attachPeriodBar(bar);
    m_commands->build(context);
    // These six commands are switched on in the grid menu once the commands are built.
    for (Command c : {Command::Book, Command::Edit, Command::Delete, Command::Reconcile,
                      Command::ReconcileRange, Command::Reverse})
        setCommandEnabled(c, true);
    connect(this, &BookingsTab::commandRequested, m_commands, &BookingsCommands::run);
    connect(this, &BookingsTab::reconcileRequested, m_commands, &BookingsCommands::toggleReconciled);
    if (m_tree) {
        // A slot of the preview opens the tree's category management for that slot.
        connect(this, &BookingsTab::watchConfigureRequested, this,
                [this](int slot) { m_tree->manageCategories(slot); });
        connect(m_tree, &CategoryTreeAccess::categoryDialogClosed, this,
                [this] { m_preview->clearHighlight(); });
    }
    // BookingsLinks connects the tab to the other parts of the window through the context.
    BookingsLinks::connect(this, context);
    m_output->placeMenuEntries(context);
}

QString BookingsTab::filterText() const {
    return m_filter.text();
}

void BookingsTab::printRows() {
    m_output->print();
}

void BookingsTab::exportRows(bool excel) {
    m_output->exportRows(excel);
}
