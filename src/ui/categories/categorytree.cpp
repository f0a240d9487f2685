/*
 * Puts the nodes read for a tab into a QTreeWidget and stores each node's kind under KindRole, so
 * that selectNode, selectedMainName, mainSelected and mainOpenStates can tell main categories from
 * filters and blanks at the same depth. Every lookup starts at root(), the first top-level item,
 * and walks at most two levels down: root, main nodes, sub nodes. fill() has to run before a
 * lookup can find anything. showMarks keeps each node's icon and its MarkRole colour in step.
 */
#include "categorytree.h"

#include "session/booksession.h"
#include "ui/common/appearance.h"

#include <QPainter>
#include <QPixmap>

CategoryTree::CategoryTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeKategorien"));
    Appearance::instance().addData(this);
    setHeaderHidden(true);
    // The tree opens no menu itself; it only sends customContextMenuRequested to whoever listens.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CategoryTree::fill(const CategoryTreeData& data) {
    // clear() deletes every earlier item, so pointers to nodes of the previous fill are invalid
    // afterwards.
    clear();
    auto* rootItem = new QTreeWidgetItem(this, QStringList{data.root.text});
    rootItem->setData(0, KindRole, int(CategoryNode::Kind::Root));
    for (const CategoryNode& m : data.root.children) {
        auto* item = new QTreeWidgetItem(rootItem, QStringList{m.text});
        item->setData(0, KindRole, int(m.kind));
        // Filters and blanks get a fixed text colour so they stand apart from the categories.
        if (m.kind == CategoryNode::Kind::Filter || m.kind == CategoryNode::Kind::Blank)
            item->setForeground(0, QColor(0x30, 0x30, 0x90));
        for (const CategoryNode& s : m.children) {
            auto* sub = new QTreeWidgetItem(item, QStringList{s.text});
            sub->setData(0, KindRole, int(s.kind));
        }
        if (m.expanded)
            item->setExpanded(true);
    }
    // The root is always opened so the main nodes show; a main node opens only when its data says
    // so.
    rootItem->setExpanded(true);
    // The keyboard cursor starts on the root. Without one, the tree would put it there on
    // getting the focus and take that for the user's choice of all categories.
    selectionModel()->setCurrentIndex(indexFromItem(rootItem), QItemSelectionModel::NoUpdate);
}

QTreeWidgetItem* CategoryTree::root() const {
    return topLevelItemCount() ? topLevelItem(0) : nullptr;
}

// Returns Blank for a null item. A stored kind wins; otherwise depth decides, e.g. an item whose
// parent has a parent is a Sub.
CategoryNode::Kind CategoryTree::nodeKind(const QTreeWidgetItem* item) {
    if (!item)
        return CategoryNode::Kind::Blank;
    const QVariant kind = item->data(0, KindRole);
    if (kind.isValid())
        return CategoryNode::Kind(kind.toInt());
    return !item->parent()            ? CategoryNode::Kind::Root
           : item->parent()->parent() ? CategoryNode::Kind::Sub
                                      : CategoryNode::Kind::Main;
}

// Goes by depth, not by kind. A main with children gets level 1, one without gets level 2, and a
// sub gets level 3 with both names. For example, the sub "Tanken" under "Auto" gives level 3, main
// "Auto", sub "Tanken". The root or null keeps the default selection.
CategorySelection CategoryTree::selectionAt(const QTreeWidgetItem* item) {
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

bool CategoryTree::selectNode(const QString& mainName, const QString& subName) {
    QTreeWidgetItem* r = root();
    if (!r)
        return false;
    for (int i = 0; i < r->childCount(); ++i) {
        QTreeWidgetItem* m = r->child(i);
        // Only Main nodes match, so a filter or blank with the same text is skipped; if a main has
        // no sub of that name, the search goes on with later mains.
        if (m->text(0) != mainName || m->data(0, KindRole).toInt() != int(CategoryNode::Kind::Main))
            continue;
        if (subName.isEmpty()) {
            setCurrentItem(m);
            return true;
        }
        for (int j = 0; j < m->childCount(); ++j)
            if (m->child(j)->text(0) == subName) {
                // Opens the branch first so that the sub being made current is visible;
                // setCurrentItem sends currentItemChanged.
                m->setExpanded(true);
                setCurrentItem(m->child(j));
                return true;
            }
    }
    return false;
}

QString CategoryTree::selectedMainName() const {
    const QTreeWidgetItem* item = currentItem();
    if (!item || !item->parent())
        return QString();
    if (item->data(0, KindRole).toInt() != int(CategoryNode::Kind::Main) &&
        item->data(0, KindRole).toInt() != int(CategoryNode::Kind::Sub))
        return QString();
    // For a sub this gives the name of its parent main.
    return item->parent()->parent() ? item->parent()->text(0) : item->text(0);
}

bool CategoryTree::mainSelected() const {
    const QTreeWidgetItem* item = currentItem();
    return item && item->parent() && !item->parent()->parent() &&
           item->data(0, KindRole).toInt() == int(CategoryNode::Kind::Main);
}

QList<QPair<QString, bool>> CategoryTree::mainOpenStates() const {
    QList<QPair<QString, bool>> states;
    QTreeWidgetItem* r = root();
    // The pairs follow the tree's order; filters and blanks are left out, and an empty tree gives
    // an empty list.
    for (int i = 0; r && i < r->childCount(); ++i)
        if (r->child(i)->data(0, KindRole).toInt() == int(CategoryNode::Kind::Main))
            states.append({r->child(i)->text(0), r->child(i)->isExpanded()});
    return states;
}

void CategoryTree::collapseToRoot() {
    // collapseAll also closes the root, so the root is opened again.
    collapseAll();
    if (QTreeWidgetItem* r = root())
        r->setExpanded(true);
}

void CategoryTree::showMarks(const MarkOf& markOf) {
    QTreeWidgetItem* rootItem = root();
    if (!rootItem)
        return;
    // Filters, blanks and an empty markOf get no colour; a sub is asked for with its main's name.
    auto markAt = [&](const QTreeWidgetItem* item, const QString& main, const QString& sub) {
        const auto kind = CategoryNode::Kind(item->data(0, KindRole).toInt());
        if (!markOf || (kind != CategoryNode::Kind::Main && kind != CategoryNode::Kind::Sub))
            return QColor();
        return markOf(main, sub);
    };
    // First pass: gather every colour and whether any of them is valid, because the icon chosen
    // for each node depends on that.
    std::vector<std::pair<QTreeWidgetItem*, QColor>> marks;
    bool any = false;
    for (int i = 0; i < rootItem->childCount(); ++i) {
        QTreeWidgetItem* m = rootItem->child(i);
        const QColor c = markAt(m, m->text(0), QString());
        any = any || c.isValid();
        marks.emplace_back(m, c);
        for (int j = 0; j < m->childCount(); ++j) {
            QTreeWidgetItem* s = m->child(j);
            const QColor sc = markAt(s, m->text(0), s->text(0));
            any = any || sc.isValid();
            marks.emplace_back(s, sc);
        }
    }
    // The mark is two thirds of the line height, e.g. 12 px for an 18 px font. The pixmap is
    // scaled by the device pixel ratio so it stays sharp on high-density screens.
    const int size = fontMetrics().height() * 2 / 3;
    const qreal dpr = devicePixelRatioF();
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
        // With no mark anywhere, every icon is removed and no space is kept for it. Otherwise
        // unmarked nodes get the transparent pixmap of the same size, and MarkRole is cleared for
        // them.
        item->setIcon(0, !any ? QIcon() : colour.isValid() ? dot(colour) : QIcon(blank));
        item->setData(0, MarkRole, colour.isValid() ? QVariant(colour) : QVariant());
    }
}
