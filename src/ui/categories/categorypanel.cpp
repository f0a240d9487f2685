#include "categorypanel.h"
#include "categoryorderbuttons.h"
#include "categorytree.h"
#include "categorytreemenu.h"
#include "openstatebuttons.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "categorydialog.h"
#include "session/booksession.h"
#include "ui/common/ontop.h"

#include <QPushButton>
#include <QVBoxLayout>

CategoryPanel::CategoryPanel(BookSession& session, QWidget* parent)
    : CategoryPanel(session, Settings::instance(), parent) {}

CategoryPanel::CategoryPanel(BookSession& session, Settings& settings, QWidget* parent)
    : CategoryTreeAccess(parent), m_session(session), m_settings(settings) {
    setObjectName(QStringLiteral("CategoryPanel"));
    buildParts();
    m_dialog = new CategoryDialog(this);
    m_dialog->setBook(&m_session.book());
    followSession();
    applySettings();
}

void CategoryPanel::buildParts() {
    // The tree is made before the buttons that act on it but placed after them, so that
    // Tab reaches the buttons first.
    m_tree = new CategoryTree;
    m_openState = new OpenStateButtons(m_session, m_settings, m_tree, this);
    m_order = new CategoryOrderButtons(m_session, m_settings, m_tree, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_openState);
    layout->addWidget(m_order);
    layout->addWidget(m_tree, 1);
    m_subButton = new QPushButton(QStringLiteral("Unterkategorien verbergen"), this);
    m_subButton->setObjectName(QStringLiteral("ButtonVerbergen"));
    layout->addWidget(m_subButton);

    m_popup = new CategoryTreeMenu(m_session, m_settings, m_tree, this);
    // Shortcuts work while the tree has the focus.
    m_tree->addAction(m_popup->bookEntryAction());
    m_tree->addAction(m_popup->manageAction());

    connect(m_subButton, &QPushButton::clicked, this, &CategoryPanel::toggleSubcategories);
    connect(m_openState, &OpenStateButtons::showSubcategoriesRequested, this,
            &CategoryPanel::toggleSubcategories);
    connect(m_order, &CategoryOrderButtons::rereadRequested, this, &CategoryPanel::readCategoryTree);
    connect(m_popup, &CategoryTreeMenu::rereadRequested, this, &CategoryPanel::readCategoryTree);
    connect(m_popup, &CategoryTreeMenu::manageRequested, this, [this] { manageCategories(0); });
    connect(m_popup->bookEntryAction(), &QAction::triggered, this, &CategoryPanel::bookEntryRequested);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        m_popup->prepare();
        m_popup->exec(m_tree->viewport()->mapToGlobal(p));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onCurrentChanged(current); });
}

void CategoryPanel::followSession() {
    // The tree follows every change of the categories, whoever made it, and shows the
    // selection whoever chose it.
    connect(&m_session, &BookSession::categoriesChanged, this, [this] {
        if (m_use.mode != CategoryTreeOptions::Mode::CostCentres || !m_ownTree) {
            readCategoryTree();
            followSelection();
        }
    });
    connect(&m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if (what & ViewChange::Selection) {
            showSelection();
            rememberSelectedNumbers();
        }
    });
    connect(&m_session, &BookSession::closed, m_tree, &QTreeWidget::clear);
}

void CategoryPanel::applySettings() {
    m_session.setSubcategoriesHidden(m_settings.subcategoriesHidden);
    updateSubButton();
    m_order->updateTexts();
    m_openState->updateIndicator();
}

Book* CategoryPanel::book() const {
    return m_session.isOpen() ? &m_session.book() : nullptr;
}

void CategoryPanel::showTreeFor(MainPart* tab) {
    if (!tab)
        return;
    const bool own = tab->fillTree(m_tree);
    m_use = tab->treeUse();
    m_ownTree = own;
    if (!own)
        readCategoryTree();
}

bool CategoryPanel::keepsTree(const TreeUse& left, const TreeUse& shown) const {
    // With sub-categories hidden, the tree of the bookings serves the tabs that show the
    // bookings' or the charts' tree as it is; the fixed-cost evaluation's tree does not.
    using Mode = CategoryTreeOptions::Mode;
    return subcategoriesHidden() && !m_fixedCostEvaluation && left.mode == Mode::Bookings &&
           (shown.mode == Mode::Bookings || shown.mode == Mode::Charts);
}

void CategoryPanel::tabShown(const MainPart* tab) {
    const TreeUse use = tab ? tab->treeUse() : TreeUse();
    m_subButton->setEnabled(use.subcategoryButton);
    m_popup->annualSumsAction()->setVisible(use.bookingEntries);
}

void CategoryPanel::manageCategories(int slot) {
    if (!book())
        return;
    OnTopSuspend guard;
    m_dialog->setBook(book());
    m_dialog->prepare(slot);
    if (QWidget* w = window())
        m_dialog->move(w->pos() + QPoint(253, 120));
    m_dialog->exec();
    Q_EMIT categoryDialogClosed();
}

bool CategoryPanel::subcategoriesHidden() const {
    return m_session.view().subcategoriesHidden;
}

QString CategoryPanel::hiddenIndicatorText() const {
    return m_order->hiddenCountText();
}

void CategoryPanel::setFixedCostEvaluation(bool on, bool fixed, bool income, bool readSubsAlways) {
    m_fixedCostEvaluation = on;
    m_evalFixed = fixed;
    m_evalIncome = income;
    m_readSubsAlways = readSubsAlways;
}

void CategoryPanel::setCostCentreOptions(bool watchList, bool hideInactive) {
    m_watchList = watchList;
    m_hideInactive = hideInactive;
}

CategoryTreeOptions CategoryPanel::options() const {
    const Settings& s = m_settings;
    CategoryTreeOptions o;
    using Mode = CategoryTreeOptions::Mode;
    o.mode = m_fixedCostEvaluation && m_use.bookingEntries && m_use.mode == Mode::Bookings
                 ? Mode::FixedCostEvaluation
                 : m_use.mode;
    o.alphabetical = s.categoriesAlphabetical;
    o.showAll = s.showAllCategories;
    o.ownOpen = s.ownStateOpened;
    o.subsShown = !subcategoriesHidden();
    o.watchList = m_watchList;
    o.hideInactive = m_hideInactive;
    o.evalFixed = m_evalFixed;
    o.evalIncome = m_evalIncome;
    o.readSubsAlways = m_readSubsAlways || s.readSubcategoriesAlways;
    return o;
}

void CategoryPanel::readCategoryTree() {
    if (!book()) {
        m_tree->clear();
        return;
    }
    fill(buildCategoryTree(*book(), options()));
}

void CategoryPanel::fill(const CategoryTreeData& data) {
    m_filling = true;
    m_tree->fill(data);
    m_hidden = data.hidden;
    m_order->showHiddenCount(data.indicatorVisible, data.hidden);
    m_filling = false;
    refreshMarks();
}

void CategoryPanel::setMarkSource(MarkSource source) {
    m_markSource = std::move(source);
    refreshMarks();
}

void CategoryPanel::refreshMarks() {
    const bool categories =
        m_markSource && !m_ownTree && m_use.mode != CategoryTreeOptions::Mode::CostCentres;
    m_tree->showMarks(categories ? m_markSource : MarkSource());
}

void CategoryPanel::onCurrentChanged(QTreeWidgetItem* current) {
    if (m_filling)
        return;
    const CategorySelection sel = CategoryTree::selectionAt(current);
    m_popup->followCurrent(sel.level, m_use.bookingEntries && sel.level == 3 && !subcategoriesHidden());
    // The companies and cost-centre tabs read their nodes themselves (letters, filters);
    // those are no category selection of the bookings.
    if (m_use.mode != CategoryTreeOptions::Mode::CostCentres)
        m_session.setSelection(sel);
}

void CategoryPanel::showSelection() {
    const CategorySelection& sel = m_session.view().selection;
    const CategorySelection shown = CategoryTree::selectionAt(m_tree->currentItem());
    if (shown.all == sel.all && shown.main == sel.main && shown.sub == sel.sub)
        return;
    selectNodeQuietly(sel.all ? QString() : sel.main, sel.level == 3 ? sel.sub : QString());
}

void CategoryPanel::rememberSelectedNumbers() {
    const CategorySelection& sel = m_session.view().selection;
    m_selectedMain = m_selectedSub = 0;
    if (sel.all || !book())
        return;
    try {
        m_selectedMain = Categories::mainNumber(*book(), sel.main).value_or(0);
        if (m_selectedMain && sel.level == 3)
            m_selectedSub = Categories::subNumber(*book(), sel.sub, m_selectedMain).value_or(0);
    } catch (const DbError&) {
        // Without the numbers a renamed selection gives way to all categories.
    }
}

void CategoryPanel::followSelection() {
    const CategorySelection sel = m_session.view().selection;
    if (sel.all || !book() || m_use.mode == CategoryTreeOptions::Mode::CostCentres)
        return;
    const QString sub = sel.level == 3 ? sel.sub : QString();
    m_filling = true;
    bool found = m_tree->selectNode(sel.main, sub);
    if (!found && m_selectedMain) {
        // Renamed: the same numbers under their names now.
        QString mainNow, subNow;
        found = currentNamesOfSelection(mainNow, subNow) && (sub.isEmpty() || !subNow.isEmpty()) &&
                m_tree->selectNode(mainNow, subNow);
    }
    if (!found && m_tree->root())
        m_tree->setCurrentItem(m_tree->root());
    m_filling = false;
    const CategorySelection now = CategoryTree::selectionAt(m_tree->currentItem());
    if (now.all != sel.all || now.main != sel.main || now.sub != sel.sub)
        m_session.setSelection(now);
}

bool CategoryPanel::currentNamesOfSelection(QString& main, QString& sub) const {
    try {
        for (const auto& [nr, name] : Categories::mainEntries(*book()))
            if (nr == m_selectedMain)
                main = name;
        if (!main.isEmpty() && m_selectedSub)
            for (const auto& [nr, name] : Categories::subEntries(*book(), m_selectedMain))
                if (nr == m_selectedSub)
                    sub = name;
    } catch (const DbError&) {
        main.clear();
    }
    return !main.isEmpty();
}

void CategoryPanel::selectNodeQuietly(const QString& mainName, const QString& subName) {
    m_filling = true;
    if (mainName.isEmpty()) {
        if (QTreeWidgetItem* r = m_tree->root())
            m_tree->setCurrentItem(r);
    } else {
        m_tree->selectNode(mainName, subName);
    }
    m_filling = false;
}

void CategoryPanel::updateSubButton() {
    const bool hidden = subcategoriesHidden();
    m_subButton->setText(hidden ? QStringLiteral("Unterkategorien anzeigen")
                                : QStringLiteral("Unterkategorien verbergen"));
    m_popup->setSubcategoriesShown(!hidden);
    m_settings.subcategoriesHidden = hidden;
}

void CategoryPanel::moveSelected(bool up) {
    m_order->moveSelected(up);
}

void CategoryPanel::toggleSubcategories() {
    const bool hide = !subcategoriesHidden();
    m_session.setSubcategoriesHidden(hide);
    updateSubButton();
    if (hide) {
        m_tree->collapseToRoot();
        readCategoryTree();
    } else {
        readCategoryTree();
        m_tree->collapseToRoot();
    }
    if (m_use.focusAfterSubcategories)
        m_tree->setFocus();
}
