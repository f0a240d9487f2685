/*
 * Runs the cost-centre tab: a filtered list of names on the left and, on the right, a stack whose
 * first page shows the chosen cost centre (details, remarks, bookings) and whose second page is
 * the watched view. build takes the session, settings and links and then follows the session's
 * change and close signals. m_filter, set from the chosen category-tree node, decides which names
 * fillList shows. m_filling marks list and tree changes made by code, so their signals neither
 * show a cost centre nor filter. Before another cost centre or view is shown, remarks being edited
 * are asked about. Commands go through CostCentreCommands, and after a change the list is
 * refilled.
 */
#include "costcentrestab.h"

#include "app/settings.h"
#include "autobookingatexit.h"
#include "companiestab.h"
#include "contracts/costcentrenotesheet.h"
#include "contracts/watchedcostcentres.h"
#include "costcentrecommands.h"
#include "costcentredetailspanel.h"
#include "costcentrepaymentspanel.h"
#include "costcentreremarkseditor.h"
#include "listnavigator.h"
#include "ui/common/appearance.h"
#include "ui/common/categorytreeaccess.h"
#include "watchedcostcentresview.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

CostCentresTab::CostCentresTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabKostenstellen"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(10);
    outer->addWidget(buildListColumn());
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);

    // Page 1: the shown cost centre with its remarks and bookings.
    auto* page = new QWidget(m_stack);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_details = new CostCentreDetailsPanel(page);
    column->addWidget(m_details);
    m_remarks = new CostCentreRemarksEditor(page);
    column->addWidget(m_remarks);
    m_payments = new CostCentrePaymentsPanel(page);
    column->addWidget(m_payments, 1);
    m_stack->addWidget(page);
    // Page 2: the watched cost centres.
    m_watch = new WatchedCostCentresView(m_stack);
    // Page index 1, which setWatchPage switches to.
    m_stack->addWidget(m_watch);
    buildListMenu();

    connect(m_details, &CostCentreDetailsPanel::goToCompanyClicked, this, &CostCentresTab::goToCompany);
    connect(m_details, &CostCentreDetailsPanel::noteSheetRequested, this,
            &CostCentresTab::noteSheetRequested);
    connect(m_details, &CostCentreDetailsPanel::documentCommandFinished, this,
            [this] { m_list->setFocus(); });
    // m_shown keeps the saved remarks without reading the cost centre again.
    connect(m_remarks, &CostCentreRemarksEditor::saved, this, [this](const QString& text) {
        if (m_shown)
            m_shown->info = text;
    });
    connect(m_payments, &CostCentrePaymentsPanel::changeSeriesRequested, this,
            &CostCentresTab::changeSeriesFromCursor);
    connect(m_payments, &CostCentrePaymentsPanel::reloadRequested, this, &CostCentresTab::reloadShown);
    connect(m_watch, &WatchedCostCentresView::backRequested, this, &CostCentresTab::closeWatchView);
    connect(m_watch, &WatchedCostCentresView::noteSheetRequested, this, &CostCentresTab::noteSheetRequested);
    connect(m_watch, &WatchedCostCentresView::timerChanged, this, &CostCentresTab::rebuildTree);
    // Starts empty: the session is only set in build, so book() is null here.
    showDetails(std::nullopt);
}

QWidget* CostCentresTab::buildListColumn() {
    m_listHost = new QWidget(this);
    m_listHost->setFixedWidth(250);
    auto* column = new QVBoxLayout(m_listHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Kostenstellen:"), m_listHost);
    Appearance::instance().addHeading(title);
    column->addWidget(title);
    m_list = new QListWidget(m_listHost);
    Appearance::instance().addSelectionList(m_list);
    m_list->setObjectName(QStringLiteral("ListKostenstellen"));
    m_list->setToolTip(QStringLiteral("Dbl.Klick - alle Kostenstellen anzeigen"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(m_list, 1);
    m_navigator = new ListNavigator(m_list, m_listHost);
    column->addWidget(m_navigator);
    m_hideInactive = new QCheckBox(QStringLiteral("inaktive ausblenden"), m_listHost);
    m_hideInactive->setObjectName(QStringLiteral("CheckInaktiveAusblenden"));
    column->addWidget(m_hideInactive);
    m_showWatched = new QPushButton(QStringLiteral("Zeige überwachte Kostenstellen"), m_listHost);
    m_showWatched->setObjectName(QStringLiteral("ButtonUeberwachte"));
    column->addWidget(m_showWatched);

    // Choosing a row shows the cost centre of that name, unless code is filling the list.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            showCostCentre(m_list->item(row)->text());
    });
    // A double click drops the filter and lists all cost centres.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_filter = CostCentres::ListFilter();
        fillList();
    });
    connect(m_hideInactive, &QCheckBox::toggled, this, &CostCentresTab::setHideInactive);
    connect(m_showWatched, &QPushButton::clicked, this, &CostCentresTab::openWatchView);
    return m_listHost;
}

void CostCentresTab::buildListMenu() {
    m_listMenu = new QMenu(this);
    m_watchAction = m_listMenu->addAction(QStringLiteral("Zeige Überwachte"));
    m_noteAction = m_listMenu->addAction(CostCentres::noteMenuText(QString()));
    m_listMenu->addSeparator();
    m_newAction = m_listMenu->addAction(QStringLiteral("Neue Kostenstelle"));
    m_editAction = m_listMenu->addAction(QStringLiteral("Kostenstelle Ändern"));
    m_deleteAction = m_listMenu->addAction(QStringLiteral("Kostenstelle Löschen"));
    m_listMenu->addSeparator();
    m_endAction = m_listMenu->addAction(QStringLiteral("Vertragsende setzen"));

    // Remarks being edited are settled before the popup opens; listMenu prepares its actions for
    // the shown cost centre.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_remarks->editing())
            m_remarks->askAboutChanges();
        listMenu()->exec(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_watchAction, &QAction::triggered, this, &CostCentresTab::openWatchView);
    connect(m_noteAction, &QAction::triggered, this, [this] {
        if (m_shown && m_shown->noteSheet > 0)
            Q_EMIT noteSheetRequested(m_shown->noteSheet);
    });
    connect(m_newAction, &QAction::triggered, this, &CostCentresTab::newCostCentre);
    connect(m_editAction, &QAction::triggered, this, &CostCentresTab::editCostCentre);
    connect(m_deleteAction, &QAction::triggered, this, &CostCentresTab::deleteCostCentre);
    connect(m_endAction, &QAction::triggered, this, &CostCentresTab::toggleContractEnd);
}

// ---- the part --------------------------------------------------------------------------

void CostCentresTab::build(MainWindowContext& context) {
    // Until build runs, m_context and m_commands are null, and the methods that use them return
    // early.
    m_context = &context;
    m_session = &context.session();
    m_settings = &context.settings();
    m_details->setSession(m_session);
    m_remarks->setSession(m_session);
    m_payments->setSession(m_session);
    m_watch->setSession(m_session);
    m_commands = new CostCentreCommands(context, this);

    // The extension of the payments when the program ends.
    m_autoBooking = new AutoBookingAtExit(m_session, *m_settings, context.window());
    // At program end the payments are extended; kExitOrder places this step among the other exit
    // steps.
    context.addExitStep(AutoBookingAtExit::kExitOrder, [this] { m_autoBooking->run(true); });
    if (QMenu* menu = context.menu(QStringLiteral("MenuAutoBuchungen")))
        connect(m_session, &BookSession::closed, menu, [menu] { menu->setEnabled(false); });

    connect(context.categoryPanel()->tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeNodeChosen(item); });
    // "Gehe zu: <Kostenstelle>" and "Summe/Datum ab: " of the bookings.
    connect(&context.links(), &PartLinks::goToCostCentre, this, &CostCentresTab::goToCostCentre);
    connect(&context.links(), &PartLinks::changeSeriesRequested, this, &CostCentresTab::changeSeries);
    // "Notizen" of a cost centre opens its sheet on the notes tab.
    connect(this, &CostCentresTab::noteSheetRequested, &context.links(), &PartLinks::noteSheetRequested);
    followSession();
}

void CostCentresTab::followSession() {
    // Only changes of these kinds request a refresh; other changes leave the tab as it is.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testAnyFlags(BookChange::CostCentres | BookChange::Companies | BookChange::Categories |
                              BookChange::Bookings | BookChange::Notes | BookChange::Documents))
            m_refresh.request();
    });
    // On close the list and the shown cost centre are emptied.
    connect(m_session, &BookSession::closed, this, [this] {
        m_list->clear();
        showDetails(std::nullopt);
    });
}

Book* CostCentresTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

bool CostCentresTab::isCurrentTab() const {
    // Compares the current tab with this tab's object name, "TabKostenstellen".
    return m_context && m_context->currentTab() == objectName();
}

bool CostCentresTab::asking() const {
    // True while either the remarks or the payments panel has a question open.
    return m_remarks->asking() || m_payments->asking();
}

void CostCentresTab::bookOpened() {
    m_watchView = false;
    setWatchPage(false);
    m_filter = CostCentres::ListFilter();
    m_watch->setFilter(CostCentres::WatchFilter());
    // The remarks are dropped without a question; the old book's cost centre number is no longer
    // valid.
    m_remarks->cancel();
    // When another tab is current, the list is filled later through shown().
    if (isCurrentTab())
        enterTab();
}

void CostCentresTab::bookClosing() {
    // The question comes while the book is still open, so saving still works.
    if (m_remarks->editing())
        m_remarks->askAboutChanges();
    m_shown.reset();
    m_remarks->cancel();
}

void CostCentresTab::shown() {
    enterTab();
}

void CostCentresTab::hidden() {
    if (m_remarks->editing())
        m_remarks->askAboutChanges();
}

TreeUse CostCentresTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::CostCentres;
    use.focusAfterSubcategories = false;
    return use;
}

bool CostCentresTab::fillTree(QTreeWidget* tree) {
    // The tab doesn't fill the tree itself: it passes the watch mode and "inaktive ausblenden" to
    // the category panel, and returns false.
    Q_UNUSED(tree)
    if (m_context)
        m_context->categoryPanel()->setCostCentreOptions(m_watchView, m_hideInactive->isChecked());
    return false;
}

void CostCentresTab::rebuildTree() {
    if (!isCurrentTab())
        return;
    // m_filling stops treeNodeChosen from filtering while the panel rereads the tree.
    m_filling = true;
    fillTree(nullptr);
    m_context->categoryPanel()->readCategoryTree();
    m_filling = false;
}

void CostCentresTab::enterTab() {
    if (!book())
        return;
    // The watch view keeps its own filter; the list view starts unfiltered each time.
    if (m_watchView) {
        rebuildTree();
        m_watch->fill();
        return;
    }
    m_filter = CostCentres::ListFilter();
    fillList();
    rebuildTree();
}

void CostCentresTab::treeNodeChosen(QTreeWidgetItem* item) {
    if (m_filling || !item || !isCurrentTab() || !book())
        return;
    const CategoryNode::Kind kind = m_context->categoryPanel()->kindOf(item);
    const QString parentText = item->parent() ? item->parent()->text(0) : QString();
    if (m_watchView) {
        // The node's kind, text and parent text make the filter; nullopt leaves the current filter
        // and contents as they are.
        const auto f = CostCentres::watchFilterForNode(kind, item->text(0), parentText);
        if (!f)
            return;
        m_watch->setFilter(*f);
        m_watch->fill();
        return;
    }
    const auto f =
        CostCentres::filterForNode(*book(), kind, item->text(0), parentText, m_hideInactive->isChecked());
    if (!f)
        return;
    m_filter = *f;
    fillList();
}

// ---- the list --------------------------------------------------------------------------

void CostCentresTab::fillList() {
    if (!book())
        return;
    // hideInactive always follows the checkbox, whatever the filter node set.
    m_filter.hideInactive = m_hideInactive->isChecked();
    const QStringList names = CostCentres::names(*book(), m_filter);
    // m_filling stops currentRowChanged, fired by clear and addItems, from showing cost centres.
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    m_filling = false;
    updateStatus();
    // currentAfterRefill picks, from the new names and the remembered cost centre, the one to
    // show.
    showCostCentre(CostCentres::currentAfterRefill(names, m_settings->currentCostCentre));
}

void CostCentresTab::updateStatus() {
    if (!book())
        return;
    // Gives the listed count against the count of all cost centres; it reaches the status panel
    // only while this tab is current.
    m_statusText = CostCentres::overviewText(m_list->count(), CostCentres::count(*book()));
    if (isCurrentTab())
        m_context->setStatusText(StatusPanel::View, m_statusText);
}

void CostCentresTab::showCostCentre(const QString& name) {
    if (!book())
        return;
    // Changed remarks are kept or dropped before another cost centre is shown.
    if (m_remarks->editing())
        m_remarks->askAboutChanges();
    // Searches by name; -1 when the name isn't listed, which clears the selection.
    int row = -1;
    for (int i = 0; i < m_list->count() && row < 0; ++i)
        if (m_list->item(i)->text() == name)
            row = i;
    // Keeps currentRowChanged from calling showCostCentre again.
    m_filling = true;
    m_list->setCurrentRow(row);
    m_filling = false;
    // An empty name leaves the remembered cost centre as it was.
    if (!name.isEmpty())
        m_settings->currentCostCentre = name;
    // A named cost centre is shown even when the filter keeps it out of the list.
    showDetails(name.isEmpty() ? std::nullopt : CostCentres::find(*book(), name));
}

void CostCentresTab::goToCostCentre(const QString& name) {
    // Remembered first: enterTab, directly or through shown() after showTab, fills the list and
    // picks this name.
    if (!name.isEmpty())
        m_settings->currentCostCentre = name;
    if (!m_context)
        return;
    if (isCurrentTab()) {
        if (m_watchView)
            closeWatchView();
        else
            enterTab();
    } else {
        m_watchView = false;
        setWatchPage(false);
        m_context->showTab(objectName());
    }
}

QString CostCentresTab::currentCostCentre() const {
    return m_shown ? m_shown->name : QString();
}

void CostCentresTab::setHideInactive(bool on) {
    Q_UNUSED(on)
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

QMenu* CostCentresTab::listMenu() {
    const bool shown = m_shown.has_value();
    m_newAction->setEnabled(book() != nullptr);
    m_editAction->setEnabled(shown);
    m_deleteAction->setEnabled(shown);
    m_endAction->setEnabled(shown);
    // "aufheben" is offered while the cost centre has an end, i.e. endless is false.
    m_endAction->setText(shown && !m_shown->endless ? QStringLiteral("Vertragsende aufheben")
                                                    : QStringLiteral("Vertragsende setzen"));
    const QString sheet =
        shown && book() ? CostCentres::noteSheetName(*book(), m_shown->noteSheet) : QString();
    m_noteAction->setText(CostCentres::noteMenuText(sheet));
    // The note entry needs a sheet number above 0 that still has a name.
    m_noteAction->setEnabled(shown && m_shown->noteSheet > 0 && !sheet.isEmpty());
    m_watchAction->setEnabled(book() != nullptr);
    return m_listMenu;
}

// ---- the shown cost centre ----------------------------------------------------------------

void CostCentresTab::showDetails(const std::optional<CostCentres::CostCentre>& c) {
    m_shown = c;
    m_details->showCostCentre(c);
    // Remarks are writable unless the cost centre is inactive. listed tells the editor whether the
    // list holds any cost centre.
    m_remarks->showRemarks(c ? c->nr : 0, c ? c->name : QString(), c ? c->info : QString(),
                           !c || !book() || !c->inactive, m_list->count() > 0);
    m_payments->showCostCentre(c);
}

void CostCentresTab::reloadShown(qint64 keepBooking) {
    if (!m_shown)
        return;
    // Reading the cost centre again resets the payments panel to all companies and its cursor row;
    // keepBooking is then made current over all companies.
    showCostCentre(m_shown->name);
    if (keepBooking)
        m_payments->showPayments(std::nullopt, keepBooking);
}

void CostCentresTab::refresh() {
    if (!book())
        return;
    if (m_watchView) {
        m_watch->refill();
        return;
    }
    const CostCentres::Payment* p = m_payments->currentPayment();
    // The current booking's number survives the refill and is made current again afterwards.
    const qint64 keep = p ? p->nr : 0;
    fillList();
    if (keep)
        m_payments->showPayments(std::nullopt, keep);
}

// ---- commands --------------------------------------------------------------------------------

void CostCentresTab::showAfterChange(const QString& name) {
    // Remembering the name before fillList makes the refill show the new or changed cost centre;
    // after a deletion it is empty.
    m_settings->currentCostCentre = name;
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

void CostCentresTab::newCostCentre() {
    if (m_commands)
        if (const auto name = m_commands->createNew())
            showAfterChange(*name);
}

void CostCentresTab::editCostCentre() {
    if (m_commands && m_shown)
        if (const auto name = m_commands->edit(m_shown->nr))
            showAfterChange(*name);
}

void CostCentresTab::deleteCostCentre() {
    if (m_commands && m_shown && m_commands->remove(*m_shown))
        showAfterChange(QString());
}

void CostCentresTab::toggleContractEnd() {
    // Only the list is refilled, with the current filter.
    if (m_commands && m_shown && m_commands->toggleContractEnd(m_shown->nr))
        fillList();
}

void CostCentresTab::changeSeries(qint64 costCentreNr, qint64 bookingNr) {
    if (m_commands)
        m_commands->changeSeries(costCentreNr, bookingNr);
}

void CostCentresTab::changeSeriesFromCursor() {
    if (!m_commands || !m_shown || m_shown->inactive)
        return;
    const CostCentres::Payment* p = m_payments->currentPayment();
    // 0 is passed when no booking is current, as the popup allows when there are no bookings.
    if (m_commands->changeSeries(m_shown->nr, p ? p->nr : 0))
        showCostCentre(m_shown->name);
}

void CostCentresTab::goToCompany() {
    if (!m_shown || !m_context)
        return;
    // Does nothing when no part named "TabFirmen" is a CompaniesTab.
    if (auto* companies = qobject_cast<CompaniesTab*>(m_context->part(QStringLiteral("TabFirmen"))))
        companies->goToCompany(m_shown->companyName);
}

// ---- remarks ---------------------------------------------------------------------------------

bool CostCentresTab::editingRemarks() const {
    return m_remarks->editing();
}

// ---- the watched view -------------------------------------------------------------------------

void CostCentresTab::openWatchView() {
    if (!book())
        return;
    // Remarks are settled before the list page is hidden.
    if (m_remarks->editing())
        m_remarks->askAboutChanges();
    m_watchView = true;
    // Each opening starts the watched view unfiltered.
    m_watch->setFilter(CostCentres::WatchFilter());
    setWatchPage(true);
    rebuildTree();
    m_watch->fill();
}

void CostCentresTab::closeWatchView() {
    m_watchView = false;
    setWatchPage(false);
    // enterTab refills the list unfiltered and rebuilds the tree for the list mode.
    enterTab();
}

void CostCentresTab::setWatchPage(bool on) {
    m_stack->setCurrentIndex(on ? 1 : 0);
    // The watched grid needs the width; the list has nothing to say there.
    m_listHost->setVisible(!on);
}

