#pragma once

#include "categories/categorytreedata.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree on the left of the main window as the other parts use it (the main
// window hands it out as MainWindowContext::categoryPanel()): its tree widget, the entries
// of its popup that other parts carry out, how it reads itself for a tab, and its marks.
class CategoryTreeAccess : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual QTreeWidget* tree() const = 0;
    // What a node of the tree stands for (root, main or sub-category, filter, blank).
    virtual CategoryNode::Kind kindOf(const QTreeWidgetItem* item) const = 0;
    // Rebuilds the tree for the current tab.
    virtual void readCategoryTree() = 0;
    // "Kategorien Verwalten"; slot 1 or 2 opens the dialog in the watched-category mode.
    virtual void manageCategories(int slot = 0) = 0;
    virtual bool subcategoriesHidden() const = 0;
    virtual void toggleSubcategories() = 0;
    // Selects a node without telling anyone (the caller has set the selection itself);
    // an empty main name selects the root.
    virtual void selectNodeQuietly(const QString& mainName, const QString& subName) = 0;

    // The fixed-cost evaluation of the bookings tab: while it is on, the tree on that tab
    // lists only what the evaluation has.
    virtual void setFixedCostEvaluation(bool on, bool fixed = true, bool income = false,
                                        bool readSubsAlways = false) = 0;
    // Options of the cost-centre tree.
    virtual void setCostCentreOptions(bool watchList, bool hideInactive) = 0;

    // The popup and its entries that other parts carry out (enabled by them).
    virtual QMenu* popupMenu() const = 0;
    virtual QAction* bookEntryAction() const = 0;
    virtual QAction* manageAction() const = 0;
    virtual QAction* moveBookingsAction() const = 0;
    virtual QAction* annualSumsAction() const = 0;
    virtual QAction* receiptCategoryAction() const = 0;

    // A small mark in a colour beside a category of the tree (an invalid colour: none),
    // asked for every main and sub-category whenever the tree is read or refreshMarks() runs.
    using MarkSource = std::function<QColor(const QString& main, const QString& sub)>;
    virtual void setMarkSource(MarkSource source) = 0;
    virtual void refreshMarks() = 0;

Q_SIGNALS:
    // The category dialog has closed (the watched slots may have been assigned).
    void categoryDialogClosed();
    // The popup's booking entry was chosen.
    void bookEntryRequested();
};
