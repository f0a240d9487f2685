#pragma once

#include "categories/categorytreedata.h"
#include "store/book.h"
#include "ui/common/mainpart.h"

class BookSession;
class CategoryDialog;

#include <QColor>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree on the left of the main window with its buttons, popup menu and the
// category dialog. It reads itself from the session's book as the tab it is shown for
// declares (MainPart::treeUse), puts a choice of the user into the session's view state
// and shows the selection the session holds; it follows every change of the categories.
class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit CategoryPanel(BookSession& session, QWidget* parent = nullptr);

    Book* book() const;
    // Shows the tree for a tab: its own content, or the categories as it declares.
    void showTreeFor(MainPart* tab);
    // Whether the tree read for the tab just left serves the tab now shown as it is.
    bool keepsTree(const TreeUse& left, const TreeUse& shown) const;
    // Another tab is shown: the buttons and entries that belong to some tabs follow.
    void tabShown(const MainPart* tab);
    // "Kategorien Verwalten"; slot 1 or 2 opens the dialog in the watched-category mode.
    void manageCategories(int slot = 0);
    CategoryDialog* categoryDialog() const { return m_dialog; }
    // Takes the tree's settings again (after the settings file was read).
    void applySettings();
    // Rebuilds the tree for the current tab.
    void readCategoryTree();

    QTreeWidget* tree() const { return m_tree; }
    // What a node of the tree stands for (root, main or sub-category, filter, blank).
    static CategoryNode::Kind nodeKind(const QTreeWidgetItem* item);
    bool subcategoriesHidden() const;
    int hiddenCount() const { return m_hidden; }
    QString hiddenIndicatorText() const;
    QMenu* popupMenu() const { return m_popup; }

    // The fixed-cost evaluation of the bookings tab: while it is on, the tree on that tab
    // lists only what the evaluation has; the other tabs keep their own tree.
    void setFixedCostEvaluation(bool on, bool fixed = true, bool income = false, bool readSubsAlways = false);
    bool fixedCostEvaluation() const { return m_fixedCostEvaluation; }
    // Options of the cost-centre tree.
    void setCostCentreOptions(bool watchList, bool hideInactive);

    // Actions (buttons and popup entries).
    void toggleOrder();
    void moveSelected(bool up);
    void toggleSubcategories();
    void collapseToRoot();
    void expandEverything();
    void collapseAllMains();
    void expandAllMains();
    void restoreSavedOpenState();
    void saveOpenState();
    void toggleShowAll();
    void toggleSelectedShown();
    bool selectNode(const QString& mainName, const QString& subName = QString());
    // Selects a node without telling anyone (the caller has set the selection itself);
    // an empty main name selects the root.
    void selectNodeQuietly(const QString& mainName, const QString& subName);

    // Entries whose part of the program other windows build; enabled by them.
    QAction* bookEntryAction() const { return m_bookEntry; }
    // "Kategorien Verwalten" (Ctrl+K): the main menu shows this same action, so the
    // shortcut has one owner.
    QAction* manageAction() const { return m_manage; }
    QAction* moveBookingsAction() const { return m_moveBookings; }
    QAction* annualSumsAction() const { return m_annualSums; }
    QAction* receiptCategoryAction() const { return m_receiptCategory; }

    // A small mark in a colour beside a category of the tree (an invalid colour: none),
    // asked for every main and sub-category whenever the tree is read or refreshMarks() runs.
    static constexpr int MarkRole = Qt::UserRole + 2; // the colour of a node's mark
    using MarkSource = std::function<QColor(const QString& main, const QString& sub)>;
    void setMarkSource(MarkSource source);
    void refreshMarks();

Q_SIGNALS:
    // The category dialog has closed (the watched slots may have been assigned).
    void categoryDialogClosed();
    void bookEntryRequested();

private:
    // The row of open-state buttons (all closed, all open, the saved view).
    QHBoxLayout* buildOpenStateRow();
    // The row of the order button, its labels and the moving arrows.
    QHBoxLayout* buildOrderRow();
    // The tree's popup menu and what its entries do.
    void buildPopupMenu();
    void fill(const CategoryTreeData& data);
    void onCurrentChanged(QTreeWidgetItem* current);
    // Selects the node of the session's selection unless it is selected already.
    void showSelection();
    // The numbers of the selected category, so that the selection can follow a rename.
    void rememberSelectedNumbers();
    // After a change of the categories (also one taken back): the selected category under
    // its name of the moment, or every category when it is gone.
    void followSelection();
    static CategorySelection selectionAt(const QTreeWidgetItem* item);
    void updateOrderTexts();
    void updateOwnOpenIndicator();
    void updateSubButton();
    void preparePopup();
    QTreeWidgetItem* root() const;
    CategoryTreeOptions options() const;
    QString selectedMainName() const;

    BookSession& m_session;
    CategoryDialog* m_dialog = nullptr;
    // How the tab the tree was read for uses it.
    TreeUse m_use;
    bool m_ownTree = false;
    QTreeWidget* m_tree;
    QPushButton* m_orderButton;
    QLabel* m_orderLabel;
    QPushButton* m_ownOpenButton;
    QLabel* m_ownOpenIndicator;
    QLabel* m_hiddenLabel;
    QPushButton* m_subButton;
    QMenu* m_popup;
    QAction* m_bookEntry;
    QAction* m_expandAll;
    QAction* m_collapseAll;
    QAction* m_manage;
    QAction* m_moveBookings;
    QAction* m_hideMain;
    QAction* m_showAll;
    QAction* m_receiptCategory;
    QAction* m_annualSums;
    bool m_fixedCostEvaluation = false;
    bool m_evalFixed = true, m_evalIncome = false, m_readSubsAlways = false;
    bool m_watchList = false, m_hideInactive = false;
    bool m_filling = false;
    qint64 m_selectedMain = 0, m_selectedSub = 0;
    int m_hidden = 0;
    MarkSource m_markSource;
};
