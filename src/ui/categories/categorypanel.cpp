#include "categorypanel.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "categorydialog.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum { KindRole = Qt::UserRole + 1 };

QPushButton* smallButton(const QString& text, QWidget* parent, int width = 0) {
    auto* b = new QPushButton(text, parent);
    if (width > 0)
        b->setFixedWidth(width);
    // Reached by Tab; a click leaves the focus in the tree.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

CategoryPanel::CategoryPanel(BookSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("CategoryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buildOpenStateRow());
    layout->addLayout(buildOrderRow());

    m_tree = new QTreeWidget(this);
    Appearance::instance().addData(m_tree);
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this,
            &CategoryPanel::updateOwnOpenIndicator);
    m_tree->setObjectName(QStringLiteral("TreeKategorien"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tree, 1);

    m_subButton = new QPushButton(QStringLiteral("Unterkategorien verbergen"), this);
    m_subButton->setObjectName(QStringLiteral("ButtonVerbergen"));
    layout->addWidget(m_subButton);
    connect(m_subButton, &QPushButton::clicked, this, &CategoryPanel::toggleSubcategories);

    buildPopupMenu();
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        preparePopup();
        m_popup->exec(m_tree->viewport()->mapToGlobal(p));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onCurrentChanged(current); });
    // Shortcuts work while the tree has the focus.
    m_tree->addAction(m_bookEntry);
    m_tree->addAction(m_manage);

    m_dialog = new CategoryDialog(this);
    m_dialog->setBook(&m_session.book());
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
    applySettings();
}

QHBoxLayout* CategoryPanel::buildOpenStateRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    auto* collapseButton = smallButton(QStringLiteral("alles Zu"), this);
    auto* expandButton = smallButton(QStringLiteral("alles Auf"), this);
    m_ownOpenButton = smallButton(QStringLiteral("M"), this, 30);
    m_ownOpenButton->setToolTip(
        QStringLiteral("eigene gespeicherte Ansicht (rechte Maustaste: Save Ansicht)"));
    m_ownOpenButton->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ownOpenIndicator = new QLabel(this);
    m_ownOpenIndicator->setFixedSize(8, 22);
    m_ownOpenIndicator->setAutoFillBackground(true);
    row->addWidget(collapseButton);
    row->addWidget(expandButton);
    row->addWidget(m_ownOpenButton);
    row->addWidget(m_ownOpenIndicator);

    connect(collapseButton, &QPushButton::clicked, this, &CategoryPanel::collapseAllMains);
    connect(expandButton, &QPushButton::clicked, this, &CategoryPanel::expandAllMains);
    connect(m_ownOpenButton, &QPushButton::clicked, this, &CategoryPanel::restoreSavedOpenState);
    connect(m_ownOpenButton, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Save Ansicht")), &QAction::triggered, this,
                &CategoryPanel::saveOpenState);
        menu.exec(m_ownOpenButton->mapToGlobal(p));
    });
    return row;
}

QHBoxLayout* CategoryPanel::buildOrderRow() {
    m_orderButton = smallButton(QStringLiteral("1..9"), this, 44);
    m_orderButton->setObjectName(QStringLiteral("ButtonSortierung"));
    auto* up = smallButton(QStringLiteral("▲"), this, 28);
    up->setToolTip(QStringLiteral("Kategorie 1 hoch"));
    auto* down = smallButton(QStringLiteral("▼"), this, 28);
    down->setToolTip(QStringLiteral("Kategorie 1 runter"));
    m_orderLabel = new QLabel(this);
    m_orderLabel->setObjectName(QStringLiteral("LabelSortierung"));
    m_hiddenLabel = new QLabel(this);
    m_hiddenLabel->setObjectName(QStringLiteral("LabelAusgeblendet"));
    m_hiddenLabel->setToolTip(QStringLiteral("Anzahl ausgeblendeter Hauptkategorien"));
    m_hiddenLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Appearance::instance().addWarning(m_hiddenLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(m_orderButton);
    row->addWidget(m_orderLabel);
    row->addStretch();
    row->addWidget(m_hiddenLabel);
    row->addWidget(up);
    row->addWidget(down);

    connect(m_orderButton, &QPushButton::clicked, this, &CategoryPanel::toggleOrder);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(false); });
    return row;
}

void CategoryPanel::buildPopupMenu() {
    m_popup = new QMenu(this);
    m_bookEntry = m_popup->addAction(QStringLiteral("Ausgabe/Eingang Buchen"));
    m_bookEntry->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    m_bookEntry->setEnabled(false);
    m_expandAll = m_popup->addAction(QStringLiteral("alle Hauptkategorien aufklappen"));
    m_collapseAll = m_popup->addAction(QStringLiteral("alle Hauptkategorien zuklappen"));
    m_manage = m_popup->addAction(QStringLiteral("Kategorien Verwalten"));
    m_manage->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    m_moveBookings = m_popup->addAction(QStringLiteral("Einzelbuchungen verschieben"));
    m_moveBookings->setEnabled(false);
    m_hideMain = m_popup->addAction(QStringLiteral("Hauptkategorie ausblenden"));
    m_showAll = m_popup->addAction(QStringLiteral("Alle ausgeblendeten Anzeigen"));
    m_showAll->setCheckable(true);
    m_receiptCategory = m_popup->addAction(QStringLiteral("als Kassenzettel-Kategorie festlegen"));
    m_receiptCategory->setVisible(false);
    m_annualSums = m_popup->addAction(QStringLiteral("Jahres-Summen"));
    m_annualSums->setEnabled(false);

    connect(m_expandAll, &QAction::triggered, this, &CategoryPanel::expandEverything);
    connect(m_collapseAll, &QAction::triggered, this, &CategoryPanel::collapseToRoot);
    connect(m_manage, &QAction::triggered, this, [this] { manageCategories(0); });
    connect(m_bookEntry, &QAction::triggered, this, &CategoryPanel::bookEntryRequested);
    connect(m_hideMain, &QAction::triggered, this, &CategoryPanel::toggleSelectedShown);
    connect(m_showAll, &QAction::triggered, this, &CategoryPanel::toggleShowAll);
}

void CategoryPanel::applySettings() {
    m_session.setSubcategoriesHidden(Settings::instance().verbergen);
    updateSubButton();
    updateOrderTexts();
    updateOwnOpenIndicator();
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
    m_annualSums->setVisible(use.bookingEntries);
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
    return m_hiddenLabel->isHidden() ? QString() : m_hiddenLabel->text();
}

QTreeWidgetItem* CategoryPanel::root() const {
    return m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr;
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
    const Settings& s = Settings::instance();
    CategoryTreeOptions o;
    using Mode = CategoryTreeOptions::Mode;
    o.mode = m_fixedCostEvaluation && m_use.bookingEntries && m_use.mode == Mode::Bookings
                 ? Mode::FixedCostEvaluation
                 : m_use.mode;
    o.alphabetical = s.alphabetisch;
    o.showAll = s.allekatanzeigen;
    o.ownOpen = s.eignegeoeffnet;
    o.subsShown = !subcategoriesHidden();
    o.watchList = m_watchList;
    o.hideInactive = m_hideInactive;
    o.evalFixed = m_evalFixed;
    o.evalIncome = m_evalIncome;
    o.readSubsAlways = m_readSubsAlways || s.unterkatlesen;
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
    m_tree->clear();
    auto* rootItem = new QTreeWidgetItem(m_tree, QStringList{data.root.text});
    rootItem->setData(0, KindRole, int(CategoryNode::Kind::Root));
    for (const CategoryNode& m : data.root.children) {
        auto* item = new QTreeWidgetItem(rootItem, QStringList{m.text});
        item->setData(0, KindRole, int(m.kind));
        if (m.kind == CategoryNode::Kind::Filter || m.kind == CategoryNode::Kind::Blank)
            item->setForeground(0, QColor(0x30, 0x30, 0x90));
        for (const CategoryNode& s : m.children) {
            auto* sub = new QTreeWidgetItem(item, QStringList{s.text});
            sub->setData(0, KindRole, int(s.kind));
        }
        if (m.expanded)
            item->setExpanded(true);
    }
    rootItem->setExpanded(true);
    // The keyboard cursor starts on the root. Without one, the tree would put it there on
    // getting the focus and take that for the user's choice of all categories.
    m_tree->selectionModel()->setCurrentIndex(m_tree->indexFromItem(rootItem), QItemSelectionModel::NoUpdate);
    m_hidden = data.hidden;
    m_hiddenLabel->setVisible(data.indicatorVisible);
    m_hiddenLabel->setText(data.hidden > 0 ? QString::number(data.hidden) : QString());
    m_filling = false;
    refreshMarks();
}

void CategoryPanel::setMarkSource(MarkSource source) {
    m_markSource = std::move(source);
    refreshMarks();
}

void CategoryPanel::refreshMarks() {
    QTreeWidgetItem* rootItem = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
    if (!rootItem)
        return;
    const bool categories =
        m_markSource && !m_ownTree && m_use.mode != CategoryTreeOptions::Mode::CostCentres;
    auto markOf = [&](const QTreeWidgetItem* item, const QString& main, const QString& sub) {
        const auto kind = CategoryNode::Kind(item->data(0, KindRole).toInt());
        if (!categories || (kind != CategoryNode::Kind::Main && kind != CategoryNode::Kind::Sub))
            return QColor();
        return m_markSource(main, sub);
    };
    // Every node gets a mark or an empty one of the same size, so the names stay aligned.
    std::vector<std::pair<QTreeWidgetItem*, QColor>> marks;
    bool any = false;
    for (int i = 0; i < rootItem->childCount(); ++i) {
        QTreeWidgetItem* m = rootItem->child(i);
        const QColor c = markOf(m, m->text(0), QString());
        any = any || c.isValid();
        marks.emplace_back(m, c);
        for (int j = 0; j < m->childCount(); ++j) {
            QTreeWidgetItem* s = m->child(j);
            const QColor sc = markOf(s, m->text(0), s->text(0));
            any = any || sc.isValid();
            marks.emplace_back(s, sc);
        }
    }
    const int size = m_tree->fontMetrics().height() * 2 / 3;
    const qreal dpr = m_tree->devicePixelRatioF();
    QPixmap blank(QSize(size, size) * dpr);
    blank.setDevicePixelRatio(dpr);
    blank.fill(Qt::transparent);
    auto dot = [&](const QColor& c) {
        QPixmap pm = blank;
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(c);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        return QIcon(pm);
    };
    for (auto& [item, colour] : marks) {
        item->setIcon(0, !any ? QIcon() : colour.isValid() ? dot(colour) : QIcon(blank));
        item->setData(0, MarkRole, colour.isValid() ? QVariant(colour) : QVariant());
    }
}

CategorySelection CategoryPanel::selectionAt(const QTreeWidgetItem* item) {
    CategorySelection sel;
    if (item && item->parent()) {
        const bool isSub = item->parent()->parent() != nullptr;
        if (isSub) {
            sel.level = 3;
            sel.main = item->parent()->text(0);
            sel.sub = item->text(0);
        } else {
            sel.level = item->childCount() > 0 ? 1 : 2;
            sel.main = item->text(0);
        }
        sel.all = false;
    }
    return sel;
}

void CategoryPanel::onCurrentChanged(QTreeWidgetItem* current) {
    if (m_filling)
        return;
    const CategorySelection sel = selectionAt(current);
    m_moveBookings->setProperty("allowed", m_use.bookingEntries && sel.level == 3 && !subcategoriesHidden());
    m_hideMain->setEnabled(sel.level == 1 || sel.level == 2);
    // The companies and cost-centre tabs read their nodes themselves (letters, filters);
    // those are no category selection of the bookings.
    if (m_use.mode != CategoryTreeOptions::Mode::CostCentres)
        m_session.setSelection(sel);
}

void CategoryPanel::showSelection() {
    const CategorySelection& sel = m_session.view().selection;
    const CategorySelection shown = selectionAt(m_tree->currentItem());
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
    bool found = selectNode(sel.main, sub);
    if (!found && m_selectedMain) {
        // Renamed: the same numbers under their names now.
        QString mainNow, subNow;
        try {
            for (const auto& [nr, name] : Categories::mainEntries(*book()))
                if (nr == m_selectedMain)
                    mainNow = name;
            if (!mainNow.isEmpty() && m_selectedSub)
                for (const auto& [nr, name] : Categories::subEntries(*book(), m_selectedMain))
                    if (nr == m_selectedSub)
                        subNow = name;
        } catch (const DbError&) {
            mainNow.clear();
        }
        found = !mainNow.isEmpty() && (sub.isEmpty() || !subNow.isEmpty()) && selectNode(mainNow, subNow);
    }
    if (!found && root())
        m_tree->setCurrentItem(root());
    m_filling = false;
    const CategorySelection now = selectionAt(m_tree->currentItem());
    if (now.all != sel.all || now.main != sel.main || now.sub != sel.sub)
        m_session.setSelection(now);
}

CategoryNode::Kind CategoryPanel::nodeKind(const QTreeWidgetItem* item) {
    if (!item)
        return CategoryNode::Kind::Blank;
    const QVariant kind = item->data(0, KindRole);
    if (kind.isValid())
        return CategoryNode::Kind(kind.toInt());
    return !item->parent()            ? CategoryNode::Kind::Root
           : item->parent()->parent() ? CategoryNode::Kind::Sub
                                      : CategoryNode::Kind::Main;
}

QString CategoryPanel::selectedMainName() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return QString();
    if (item->data(0, KindRole).toInt() != int(CategoryNode::Kind::Main) &&
        item->data(0, KindRole).toInt() != int(CategoryNode::Kind::Sub))
        return QString();
    return item->parent()->parent() ? item->parent()->text(0) : item->text(0);
}

bool CategoryPanel::selectNode(const QString& mainName, const QString& subName) {
    QTreeWidgetItem* r = root();
    if (!r)
        return false;
    for (int i = 0; i < r->childCount(); ++i) {
        QTreeWidgetItem* m = r->child(i);
        if (m->text(0) != mainName || m->data(0, KindRole).toInt() != int(CategoryNode::Kind::Main))
            continue;
        if (subName.isEmpty()) {
            m_tree->setCurrentItem(m);
            return true;
        }
        for (int j = 0; j < m->childCount(); ++j)
            if (m->child(j)->text(0) == subName) {
                m->setExpanded(true);
                m_tree->setCurrentItem(m->child(j));
                return true;
            }
    }
    return false;
}

void CategoryPanel::selectNodeQuietly(const QString& mainName, const QString& subName) {
    m_filling = true;
    if (mainName.isEmpty()) {
        if (QTreeWidgetItem* r = root())
            m_tree->setCurrentItem(r);
    } else {
        selectNode(mainName, subName);
    }
    m_filling = false;
}

void CategoryPanel::updateOrderTexts() {
    const bool alpha = Settings::instance().alphabetisch;
    m_orderButton->setText(alpha ? QStringLiteral("1..9") : QStringLiteral("A..Z"));
    m_orderButton->setToolTip(alpha ? QStringLiteral("eigene Sortierung")
                                    : QStringLiteral("alphabetische Sortierung"));
    m_orderLabel->setText(alpha ? QStringLiteral("alphabetisch") : QStringLiteral("- sortiert -"));
}

void CategoryPanel::updateOwnOpenIndicator() {
    Appearance::paintIndicator(m_ownOpenIndicator, Settings::instance().eignegeoeffnet);
}

void CategoryPanel::updateSubButton() {
    const bool hidden = subcategoriesHidden();
    m_subButton->setText(hidden ? QStringLiteral("Unterkategorien anzeigen")
                                : QStringLiteral("Unterkategorien verbergen"));
    m_expandAll->setVisible(!hidden);
    m_collapseAll->setVisible(!hidden);
    Settings::instance().verbergen = hidden;
}

void CategoryPanel::toggleOrder() {
    Settings::instance().alphabetisch = !Settings::instance().alphabetisch;
    updateOrderTexts();
    readCategoryTree();
}

void CategoryPanel::moveSelected(bool up) {
    if (!book())
        return;
    if (Settings::instance().alphabetisch) {
        if (!Messages::confirm(
                QStringLiteral("Zur manuellen Sortierung muß die Sortierung auf eigene Sortierung "
                               "umgestellt werden, jetzt umstellen?")))
            return;
        Settings::instance().alphabetisch = false;
        updateOrderTexts();
        const QString keep = selectedMainName();
        readCategoryTree();
        if (!keep.isEmpty())
            selectNode(keep);
    }
    const QString name = selectedMainName();
    if (name.isEmpty())
        return;
    const auto result = Categories::moveMain(*book(), name, up, Settings::instance().allekatanzeigen);
    if (result == Categories::MoveResult::Moved)
        readCategoryTree();
    selectNode(name);
    m_tree->setFocus();
}

void CategoryPanel::toggleSubcategories() {
    const bool hide = !subcategoriesHidden();
    m_session.setSubcategoriesHidden(hide);
    updateSubButton();
    if (hide) {
        collapseToRoot();
        readCategoryTree();
    } else {
        readCategoryTree();
        collapseToRoot();
    }
    if (m_use.focusAfterSubcategories)
        m_tree->setFocus();
}

void CategoryPanel::collapseToRoot() {
    m_tree->collapseAll();
    if (QTreeWidgetItem* r = root())
        r->setExpanded(true);
}

void CategoryPanel::expandEverything() {
    m_tree->expandAll();
}

void CategoryPanel::collapseAllMains() {
    Settings::instance().eignegeoeffnet = false;
    updateOwnOpenIndicator();
    if (!subcategoriesHidden())
        collapseToRoot();
}

void CategoryPanel::expandAllMains() {
    Settings::instance().eignegeoeffnet = false;
    updateOwnOpenIndicator();
    if (subcategoriesHidden())
        toggleSubcategories();
    expandEverything();
}

void CategoryPanel::restoreSavedOpenState() {
    Settings::instance().eignegeoeffnet = true;
    updateOwnOpenIndicator();
    collapseToRoot();
    if (!book())
        return;
    QTreeWidgetItem* r = root();
    for (int i = 0; r && i < r->childCount(); ++i)
        if (Categories::isSavedOpen(*book(), r->child(i)->text(0)))
            r->child(i)->setExpanded(true);
}

void CategoryPanel::saveOpenState() {
    if (!book())
        return;
    QList<QPair<QString, bool>> states;
    QTreeWidgetItem* r = root();
    for (int i = 0; r && i < r->childCount(); ++i)
        if (r->child(i)->data(0, KindRole).toInt() == int(CategoryNode::Kind::Main))
            states.append({r->child(i)->text(0), r->child(i)->isExpanded()});
    Categories::saveOpenStates(*book(), states);
}

void CategoryPanel::toggleShowAll() {
    Settings::instance().allekatanzeigen = !Settings::instance().allekatanzeigen;
    readCategoryTree();
}

void CategoryPanel::preparePopup() {
    m_showAll->setChecked(Settings::instance().allekatanzeigen);
    m_showAll->setText(Settings::instance().allekatanzeigen ? QStringLiteral("Alle auszublendende Verstecken")
                                                            : QStringLiteral("Alle ausgeblendeten Anzeigen"));
    const QString name = selectedMainName();
    const QTreeWidgetItem* item = m_tree->currentItem();
    const bool mainSelected = item && item->parent() && !item->parent()->parent() &&
                              item->data(0, KindRole).toInt() == int(CategoryNode::Kind::Main);
    m_hideMain->setEnabled(mainSelected && book());
    if (mainSelected && book())
        m_hideMain->setText(QLatin1Char('"') + name + QLatin1Char('"') +
                            (Categories::isShown(*book(), name) ? QStringLiteral("  -  ausblenden")
                                                                : QStringLiteral("  -  wieder einblenden")));
    else
        m_hideMain->setText(QStringLiteral("Hauptkategorie ausblenden"));
    m_moveBookings->setEnabled(m_moveBookings->property("allowed").toBool() &&
                               m_moveBookings->property("built").toBool());
}

void CategoryPanel::toggleSelectedShown() {
    if (!book())
        return;
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent() || item->parent()->parent())
        return;
    const QString name = item->text(0);
    const bool shown = Categories::isShown(*book(), name);
    const QString question = QStringLiteral("Soll \"") + name +
                             (shown ? QStringLiteral("\" wirklich versteckt werden ?")
                                    : QStringLiteral("\" wieder eingeblendet werden ?"));
    if (!Messages::confirm(question))
        return;
    Categories::setShown(*book(), name, !shown);
    readCategoryTree();
}
