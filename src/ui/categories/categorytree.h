#pragma once

#include "categories/categorytreedata.h"

#include <QColor>
#include <QTreeWidget>
#include <functional>

struct CategorySelection;

// The tree of the category panel: it shows what was read for a tab (root, main and
// sub-categories, filters, blanks), finds and selects nodes by name and draws the marks
// beside the categories. What a choice in it means is the panel's.
class CategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int KindRole = Qt::UserRole + 1; // the CategoryNode::Kind of a node
    static constexpr int MarkRole = Qt::UserRole + 2; // the colour of a node's mark

    explicit CategoryTree(QWidget* parent = nullptr);

    // Shows the nodes read; the keyboard cursor rests on the root without choosing it.
    void fill(const CategoryTreeData& data);
    QTreeWidgetItem* root() const;
    // What a node stands for; nodes not filled by fill() count by their depth.
    static CategoryNode::Kind nodeKind(const QTreeWidgetItem* item);
    // The choice a node stands for (the root or nothing: all categories).
    static CategorySelection selectionAt(const QTreeWidgetItem* item);

    // Selects the main category, or its sub-category when one is named; false when absent.
    bool selectNode(const QString& mainName, const QString& subName = QString());
    // The main category of the current node (empty on the root, a filter or a blank).
    QString selectedMainName() const;
    // Whether the current node is a main category itself.
    bool mainSelected() const;
    // The names of the main categories with whether each is open.
    QList<QPair<QString, bool>> mainOpenStates() const;

    // Only the root stays open.
    void collapseToRoot();

    // The mark of a main (sub empty) or sub-category; an invalid colour for none.
    using MarkOf = std::function<QColor(const QString& main, const QString& sub)>;
    // Marks the categories (without markOf, none); every node then gets a mark or an empty
    // one of the same size, so the names stay aligned.
    void showMarks(const MarkOf& markOf);
};
