#include "bookingstab.h"

#include "analysis/bookingfigures.h"
#include "categories/categories.h"

#include "app/clock.h"
#include "app/settings.h"
#include "bookingdetails.h"
#include "bookingscommands.h"
#include "bookingsfilterbar.h"
#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "bookingsoutput.h"
#include "gridsearch.h"
#include "searchbar.h"
#include "session/booksession.h"
#include "store/book.h"
#include "sumspanel.h"
#include "ui/common/appearance.h"
#include "ui/common/calendarview.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/colours.h"
#include "ui/common/documentbox.h"
#include "ui/common/messages.h"
#include "ui/common/periodbar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Bookings;

namespace {

QColor background() {
    return fromColourNumber(Settings::instance().backgroundColour);
}

} // namespace

BookingsTab::BookingsTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("BookingsTab"));
    // The view is the first page; panels that cover it are the others.
    m_pages = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->addWidget(buildView());
    m_menu = new BookingsGridMenu(this);
    m_commands = new BookingsCommands(this, m_sumsPanel);
    m_output = new BookingsOutput(this);
    connectGrid();
    connectPanels();
    connectMenu();
    followAppearance();
}

QWidget* BookingsTab::buildView() {
    auto* content = new QWidget(m_pages);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(5);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PanelTitel"));
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_title->setMinimumHeight(m_title->fontMetrics().height() + 8);
    v->addWidget(m_title);
    m_filterBar = new BookingsFilterBar(this);
    v->addWidget(m_filterBar);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_model = new BookingsModel(this);
    m_searchBar = new SearchBar(this);
    left->addWidget(m_searchBar);
    m_grid = new BookingsGrid(m_model, this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_search = new GridSearch(this, m_searchBar, m_grid, m_model);
    Appearance::paintBackground(m_grid, background());
    left->addWidget(m_grid, 1);
    m_preview = new PreviewPanel(this);
    m_preview->hide();
    left->addWidget(m_preview);
    middle->addLayout(left, 1);
    m_details = new BookingDetailsPanel(this);
    m_details->setFixedWidth(360);
    middle->addWidget(m_details);
    v->addLayout(middle, 1);

    m_sumsPanel = new SumsPanel(this);
    v->addWidget(m_sumsPanel);
    return content;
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
        if (const GridRow r = m_model->row(row); r.valid)
            Q_EMIT reconcileRequested(r.nr);
    });
    connect(m_grid, &BookingsGrid::amountClicked, this, [this](int row) {
        if (const GridRow r = m_model->row(row); r.valid)
            Q_EMIT amountClicked(r.amount.abs().toText(false));
    });
    connect(m_search, &GridSearch::listAgain, this, [this] { showBookings(m_lastAll); });
    connect(m_filterBar, &BookingsFilterBar::filterChanged, this, [this] { rebuild(); });
    connect(m_filterBar, &BookingsFilterBar::previewToggled, this, &BookingsTab::previewToggled);
}

void BookingsTab::connectPanels() {
    connect(m_details, &BookingDetailsPanel::remarkFinished, this, [this] {
        m_rememberedNr = m_details->details().nr;
        showAfterCommand(true);
    });
    connect(m_details, &BookingDetailsPanel::receiptToggleRequested, this, &BookingsTab::toggleReceipt);
    connect(m_details, &BookingDetailsPanel::costCentreClicked, this, [this](const QString& name) {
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
    // The session keeps the cash fields as typed, so that a value another program wrote
    // meanwhile is told apart from one changed here.
    connect(m_sumsPanel, &SumsPanel::cashEdited, this, [this] {
        if (m_session)
            m_session->setCashFields(m_sumsPanel->cashSum(), m_sumsPanel->furtherAmount(),
                                     m_sumsPanel->furtherName());
    });
    connect(m_sumsPanel, &SumsPanel::resetClicked, this, [this] {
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
        if (nr > 0)
            m_rememberedNr = nr;
        showAfterCommand(allCategories);
    });
    connect(m_commands, &BookingsCommands::landOn, this, &BookingsTab::rememberBooking);
}

// The colours of the settings panel, at once.
void BookingsTab::followAppearance() {
    Appearance& look = Appearance::instance();
    connect(&look, &Appearance::coloursChanged, this, &BookingsTab::applyColours);
    connect(&look, &Appearance::switchColourChanged, m_filterBar, &BookingsFilterBar::refreshIndicators);
    connect(&look, &Appearance::gridOptionsChangedSignal, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(&look, &Appearance::presetsRestored, this, [this] {
        m_sumsPanel->syncSwitch();
        m_filterBar->setPreviewOn(true, false);
        m_grid->viewport()->update();
    });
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
    return m_pages->currentIndex() == 0 ? nullptr : m_pages->currentWidget();
}

Book* BookingsTab::book() const {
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
    // The view follows every change of the bookings, whoever wrote it; while the tab is
    // hidden the rebuild waits until it is shown.
    connect(session, &BookSession::bookingsChanged, this, [this](const QList<qint64>& nrs, bool all) {
        if (!m_rememberedNr)
            m_rememberedNr = !all && nrs.size() == 1 ? nrs.first() : currentNr();
        m_refresh.request();
    });
    // What another program wrote shows at once, the sums with it (the change that refused an
    // undo, for one).
    connect(session, &BookSession::changedExternally, this, [this] {
        if (!m_rememberedNr)
            rememberCurrent();
        m_refresh.request();
    });
    // Once the copy in memory is read, the view is served from it.
    connect(session, &BookSession::indexReady, this, [this] {
        if (!m_rememberedNr)
            rememberCurrent();
        m_refresh.request();
    });
    connect(session, &BookSession::categoriesChanged, this, [this] {
        refreshWatchLabels();
        m_refresh.request();
    });
    // Values another program wrote into the settings row show here.
    connect(session, &BookSession::settingsRowChanged, this, [this] {
        if (!book())
            return;
        const SettingsRow::Values& row = m_session->settingsRow();
        if (!m_sumsPanel->showsCashFields(row.cashSum, row.furtherAmount, row.furtherName))
            m_sumsPanel->setCashFields(row.cashSum, row.furtherAmount, row.furtherName);
        if (row.extra != m_filterBar->previewOn())
            m_filterBar->setPreviewOn(row.extra, false);
    });
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Watches)) {
            refreshWatchLabels();
            m_refresh.request();
        }
    });
    connect(session, &BookSession::viewChanged, this, &BookingsTab::viewChanged);
    connect(session, &BookSession::closed, this, [this] {
        m_model->setList(BookingList());
        m_details->clear();
    });
}

void BookingsTab::viewChanged(ViewChanges what) {
    if (what & (ViewChange::Period | ViewChange::PeriodKind)) {
        // A period moved on another tab is shown when this tab comes back.
        m_filterBar->leaveDayMode();
        if (isCurrentTab())
            rebuild();
        else
            m_stale = true;
    } else if (what & ViewChange::Selection) {
        if (!tabShowing())
            return;
        // A search takes the whole book; a category chosen in the tree ends it and shows
        // the category.
        if (m_search->listed() || m_searchBar->active())
            m_searchBar->clear();
        m_filterBar->pressAllKinds();
        // Moving through the tree by keys keeps the focus there for the next key; a click
        // hands it to the grid.
        const QScopedValueRollback quiet(m_quietRefresh, m_tree && m_tree->tree()->hasFocus() &&
                                                             QGuiApplication::mouseButtons() == Qt::NoButton);
        showBookings(false);
    }
}

void BookingsTab::previewToggled(bool on) {
    m_preview->setVisible(on);
    if (m_session)
        m_session->setExtra(on);
    rebuild();
}

void BookingsTab::showQueuedChange() {
    const QScopedValueRollback quiet(m_quietRefresh, true);
    if (tabShowing())
        showBookings(m_lastAll);
    else
        m_stale = true;
}

void BookingsTab::showAfterCommand(bool allCategories) {
    // The change the command wrote is shown now, in place of the queued refresh.
    m_refresh.cancel();
    showBookings(allCategories);
}

void BookingsTab::bookOpened() {
    m_rememberedNr = 0;
    m_searchBar->reset();
    if (!book()) {
        m_model->setList(BookingList());
        m_details->clear();
        return;
    }
    const SettingsRow::Values& row = m_session->settingsRow();
    m_sumsPanel->setCashFields(row.cashSum, row.furtherAmount, row.furtherName);
    m_sumsPanel->syncSwitch();
    m_filterBar->setPreviewOn(row.extra, true);
    m_preview->setVisible(row.extra);
    refreshWatchLabels();
    showBookings(true);
}

void BookingsTab::bookClosing() {
    if (!m_session)
        return;
    m_session->setCashFields(m_sumsPanel->cashSum(), m_sumsPanel->furtherAmount(),
                             m_sumsPanel->furtherName());
    m_session->setExtra(m_filterBar->previewOn());
}

QString BookingsTab::statusTitle() const {
    if (!m_session || !m_session->isOpen())
        return QString();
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
        const QString none = QStringLiteral("Keine Angabe");
        Settings::instance().currentCompany = row.company == none ? QString() : row.company;
        Settings::instance().currentCostCentre = row.costCentre == none ? QString() : row.costCentre;
    }
}

void BookingsTab::shown() {
    if (m_stale) {
        m_stale = false;
        showBookings(m_lastAll);
    }
}

void BookingsTab::applyColours() {
    Appearance::paintBackground(m_grid, background());
    m_grid->setAlternatingRowColors(Settings::instance().gridLines);
    m_sumsPanel->applyColours();
    m_filterBar->applyColours();
    m_grid->viewport()->update();
}

void BookingsTab::refreshWatchLabels() {
    if (!book())
        return;
    for (int s = 0; s < 2; ++s)
        m_preview->setSlotLabel(s, Categories::slotLabel(*book(), s + 1));
    m_preview->clearHighlight();
}

void BookingsTab::setCommandEnabled(Command command, bool enabled) {
    m_menu->setEnabled(command, enabled);
}

void BookingsTab::setDayDate(const QDate& date) {
    m_filterBar->setDayDate(date);
}

void BookingsTab::resetFilters(bool withSort) {
    m_filterBar->reset();
    if (withSort) {
        m_sortField = QStringLiteral("Zahlungsdatum");
        m_descending = false;
    }
    m_lastAll = true;
}

QString BookingsTab::kindButtonText(int kind) const {
    return m_filterBar->kindButtonText(kind);
}

QString BookingsTab::titleText() const {
    return m_title->text();
}

bool BookingsTab::isCurrentTab() const {
    return !m_context || m_context->isCurrentTab(this);
}

bool BookingsTab::tabShowing() const {
    return isCurrentTab() && isVisible();
}

BookingFilter BookingsTab::currentFilter(bool allCategories) const {
    const ViewState& vs = this->vs();
    BookingFilter f;
    f.period = PeriodKind(std::clamp(vs.periodKind, 0, 2));
    f.year = vs.year;
    f.month = vs.month;
    m_filterBar->applyTo(f);
    f.allCategories = allCategories || vs.selection.all || vs.selection.main.isEmpty();
    if (!f.allCategories) {
        f.main = vs.selection.main;
        f.sub = vs.selection.level == 3 ? vs.selection.sub : QString();
    }
    f.sortField = m_sortField;
    f.descending = m_descending;
    return f;
}

void BookingsTab::showBookings(bool allCategories) {
    if (m_blocked || m_rebuilding || !book() || !window()->isVisible())
        return;
    bool failed = false;
    QString failure;
    {
        const QScopedValueRollback rebuilding(m_rebuilding, true);
        m_lastAll = allCategories;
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
    const bool loading = !figures.fromCopy() && m_session && m_session->isIndexLoading();
    const bool monthView = vs().periodKind == int(PeriodKind::Month);
    if (loading && !monthView && !m_filterBar->dayMode()) {
        showWaitingForCopy();
        return;
    }
    m_grid->setNotice(QString());
    const QString failure = showOutlook(figures, loading, monthView);

    BookingFilter filter = currentFilter(allCategories);
    const bool searching = m_search->applyTo(filter, loading ? nullptr : &figures);
    m_shownFilter = filter;
    m_model->setSort(columnOfField(m_sortField), m_descending);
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
    m_filterBar->showCounts(m_sums.fixed, m_sums.single);
    m_grid->showTotals(m_sums);
    m_sumsPanel->showSums(m_sums);
    m_sumsPanel->showTarget(monthView && filter.allCategories && !searching);
    showTitle(filter, searching);
    landOnRow(monthView);
}

QString BookingsTab::showOutlook(const Analysis::BookingFigures& figures, bool loading, bool monthView) {
    QString failure;
    Checked<Money> next;
    if (monthView)
        next = figures.nextMonthBalance(vs().year, vs().month);
    m_sumsPanel->showNextMonth(monthView, next);
    if (!next.ok())
        failure = next.error;
    // The preview sums whole years; it follows when the copy is read.
    if (m_filterBar->previewOn() && !loading) {
        const Preview preview = figures.preview(vs().year, vs().month, Clock::today());
        m_preview->showPreview(preview);
        if (failure.isEmpty())
            failure = preview.error;
    }
    return failure;
}

void BookingsTab::showTitle(const BookingFilter& filter, bool searching) {
    m_title->setText(searching ? GridSearch::resultTitle(m_model->totalRows(), filterDescription(filter))
                               : periodTitle(filter, m_filterBar->dayCaption()));
}

void BookingsTab::landOnRow(bool monthView) {
    const int row =
        m_model->fromIndex()
            ? landingRow(*m_model->bookingIndex(), m_model->view(), monthView, m_rememberedNr, Clock::today())
            : landingRow(m_model->list(), monthView, m_rememberedNr, Clock::today());
    m_rememberedNr = 0;
    m_grid->setCurrentRow(row);
    if (row < 0)
        m_details->clear();
    else
        currentRowChanged(row);
    if (tabShowing() && !m_quietRefresh && !m_searchBar->field()->hasFocus())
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
    const BookingFilter filter = currentFilter(m_lastAll);
    m_model->setSort(columnOfField(m_sortField), m_descending);
    m_model->setList(BookingList());
    m_grid->setNotice(QStringLiteral("Die Buchungen werden geladen …"));
    m_sums = BookingSums();
    m_sumsPanel->showNextMonth(false, {});
    m_sumsPanel->showPending();
    m_sumsPanel->showTarget(false);
    m_filterBar->showCountsPending();
    m_grid->showTotalsPending();
    m_title->setText(periodTitle(filter, m_filterBar->dayCaption()));
    m_details->clear();
    if (m_context)
        m_context->setStatusText(StatusPanel::View, statusTitle());
}

void BookingsTab::sortClicked(int column) {
    const QString field = columnField(column);
    if (field.isEmpty())
        return;
    if (field == m_sortField)
        m_descending = !m_descending;
    else
        m_sortField = field;
    m_model->setSort(column, m_descending);
    rememberCurrent();
    // The rows shown, in the new order: their filter and sums stay as they are.
    if (!m_blocked && !m_rebuilding && book() && m_model->fromIndex() && m_session &&
        m_session->isIndexReady() && m_model->bookingIndex() == &m_session->bookingIndex() &&
        !m_session->refreshIfChangedExternally() && m_model->resort(m_sortField, m_descending)) {
        m_shownFilter.sortField = m_sortField;
        m_shownFilter.descending = m_descending;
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
    m_filterBar->prepareCategoryJump();
    if (vs().subcategoriesHidden && m_tree)
        m_tree->toggleSubcategories();
    // The tree shows the new selection and the view follows it.
    if (column == ColCategory) {
        m_session->setSelection(CategorySelection{1, false, r.main, QString()});
    } else if (column == ColSubcategory) {
        if (r.sub == QLatin1String("Ohne")) {
            Messages::information(QStringLiteral("Diese Unterkategorie kann nicht selectiert werden!"));
            rebuild(); // the tree stays; the reset buttons take effect
            return;
        }
        m_session->setSelection(CategorySelection{3, false, r.main, r.sub});
    } else {
        m_session->setSelection(CategorySelection());
        m_lastAll = true;
    }
}

void BookingsTab::toggleReceipt() {
    m_commands->toggleReceipt(currentRow());
}

void BookingsTab::currentRowChanged(int row) {
    if (m_rebuilding && row != m_grid->currentRow())
        return;
    const GridRow r = m_model->row(row);
    if (!r.valid || !book() || !isVisible()) {
        if (!r.valid)
            m_details->clear();
        return;
    }
    try {
        m_details->showBooking(loadDetails(*book(), r.nr));
    } catch (const DbError&) {
        m_details->clear();
    }
}

void BookingsTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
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
    for (Command c : {Command::Book, Command::Edit, Command::Delete, Command::Reconcile,
                      Command::ReconcileRange, Command::Reverse})
        setCommandEnabled(c, true);
    connect(this, &BookingsTab::commandRequested, m_commands, &BookingsCommands::run);
    connect(this, &BookingsTab::reconcileRequested, m_commands, &BookingsCommands::toggleReconciled);
    connect(this, &BookingsTab::openHomepage, &context,
            [&context](const QString& address) { context.openAddress(address); });
    if (m_tree) {
        connect(this, &BookingsTab::watchConfigureRequested, this,
                [this](int slot) { m_tree->manageCategories(slot); });
        connect(m_tree, &CategoryTreeAccess::categoryDialogClosed, this,
                [this] { m_preview->clearHighlight(); });
    }
    linkParts(context);
    // The calendar's double click: the day filter's date becomes today, then the period's reset.
    if (auto* calendar = context.find<CalendarView>())
        connect(calendar, &CalendarView::todayRequested, this, [this] {
            setDayDate(Clock::today());
            if (m_periodBar)
                m_periodBar->reset();
        });
    // The book list: a transfer needs a second book; a book chosen there opens on this tab.
    connect(&context, &MainWindowContext::bookCountChanged, this,
            [this](int books) { setCommandEnabled(Command::Transfer, books >= 2); });
    connect(&context, &MainWindowContext::bookSwitching, this, [this] {
        m_context->showTab(objectName());
        rememberBooking(0);
        m_filterBar->pressAllKinds();
    });
    m_output->placeMenuEntries(context);
}

// What other parts carry out for this tab, and its place for their panels.
void BookingsTab::linkParts(MainWindowContext& context) {
    PartLinks& links = context.links();
    links.setBookingsCover(this);
    connect(this, &BookingsTab::gridMenuFilling, &links, &PartLinks::bookingsMenuFilling);
    connect(this, &BookingsTab::amountClicked, &links, &PartLinks::bookingAmountClicked);
    connect(this, &BookingsTab::goToCostCentre, &links, &PartLinks::goToCostCentre);
    connect(this, &BookingsTab::goToCompany, &links, &PartLinks::goToCompany);
    connect(this, &BookingsTab::changeSeriesRequested, &links, &PartLinks::changeSeriesRequested);
    connect(this, &BookingsTab::commandRequested, &links, [&links](Command c) {
        if (c == Command::AnnualSums)
            Q_EMIT links.annualSumsRequested();
    });
    connect(&links, &PartLinks::annualSumsAvailable, this,
            [this](bool available) { setCommandEnabled(Command::AnnualSums, available); });
}

QString BookingsTab::filterText() const {
    const QString filters = filterDescription(m_shownFilter);
    return filters.isEmpty() ? QString() : QStringLiteral("Filter: ") + filters;
}

void BookingsTab::printRows() {
    m_output->print();
}

void BookingsTab::exportRows(bool excel) {
    m_output->exportRows(excel);
}
