#pragma once

#include "categories/categorytreedata.h"
#include "categorytree.h"
#include "categorytreemenu.h"
#include "store/book.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/mainpart.h"

#include <QColor>
#include <QWidget>
#include <functional>

class BookSession;
class CategoryDialog;
class CategoryOrderButtons;
class OpenStateButtons;
class QPushButton;
class Settings;

// The category tree on the left of the main window with its buttons, popup menu and the
// category dialog. It reads itself from the session's book as the tab it is shown for
// declares (MainPart::treeUse), puts a choice of the user into the session's view state
// and shows the selection the session holds; it follows every change of the categories.
// The tree itself is CategoryTree, the rows of buttons over it OpenStateButtons and
// CategoryOrderButtons, its popup CategoryTreeMenu.
class CategoryPanel : public CategoryTreeAccess {
    Q_OBJECT
public:
    // settings: where the tree's display choices (order, all categories, opened state,
    // hidden sub-categories) are read and kept; the program's, which it writes at exit.
    CategoryPanel(BookSession& session, Settings& settings, QWidget* parent = nullptr);
    // The main window's tree: the program's settings.
    explicit CategoryPanel(BookSession& session, QWidget* parent = nullptr);

    Book* book() const;
    // Shows the tree for a tab: its own content, or the categories as it declares.
    void showTreeFor(MainPart* tab);
    // Whether the tree read for the tab just left serves the tab now shown as it is.
    bool keepsTree(const TreeUse& left, const TreeUse& shown) const;
    // Another tab is shown: the buttons and entries that belong to some tabs follow.
    void tabShown(const MainPart* tab);
    // "Kategorien Verwalten"; slot 1 or 2 opens the dialog in the watched-category mode.
    void manageCategories(int slot = 0) override;
    CategoryDialog* categoryDialog() const { return m_dialog; }
    // Takes the tree's settings again (after the settings file was read).
    void applySettings();
    // Rebuilds the tree for the current tab.
    void readCategoryTree() override;

    CategoryTree* tree() const override { return m_tree; }
    OpenStateButtons* openStateButtons() const { return m_openState; }
    CategoryOrderButtons* orderButtons() const { return m_order; }
    CategoryTreeMenu* treeMenu() const { return m_popup; }
    // What a node of the tree stands for (root, main or sub-category, filter, blank).
    static CategoryNode::Kind nodeKind(const QTreeWidgetItem* item) { return CategoryTree::nodeKind(item); }
    CategoryNode::Kind kindOf(const QTreeWidgetItem* item) const override { return nodeKind(item); }
    bool subcategoriesHidden() const override;
    int hiddenCount() const { return m_hidden; }
    QString hiddenIndicatorText() const;
    QMenu* popupMenu() const override { return m_popup; }

    // The fixed-cost evaluation of the bookings tab: while it is on, the tree on that tab
    // lists only what the evaluation has; the other tabs keep their own tree.
    void setFixedCostEvaluation(bool on, bool fixed = true, bool income = false,
                                bool readSubsAlways = false) override;
    bool fixedCostEvaluation() const { return m_fixedCostEvaluation; }
    // Options of the cost-centre tree.
    void setCostCentreOptions(bool watchList, bool hideInactive) override;

    // Actions (buttons and popup entries).
    void moveSelected(bool up);
    void toggleSubcategories() override;
    void toggleSelectedShown() { m_popup->toggleSelectedShown(); }
    bool selectNode(const QString& mainName, const QString& subName = QString()) {
        return m_tree->selectNode(mainName, subName);
    }
    // Selects a node without telling anyone (the caller has set the selection itself);
    // an empty main name selects the root.
    void selectNodeQuietly(const QString& mainName, const QString& subName) override;

    // Entries whose part of the program other windows build; enabled by them.
    QAction* bookEntryAction() const override { return m_popup->bookEntryAction(); }
    // "Kategorien Verwalten" (Ctrl+K): the main menu shows this same action, so the
    // shortcut has one owner.
    QAction* manageAction() const override { return m_popup->manageAction(); }
    QAction* moveBookingsAction() const override { return m_popup->moveBookingsAction(); }
    QAction* annualSumsAction() const override { return m_popup->annualSumsAction(); }
    QAction* receiptCategoryAction() const override { return m_popup->receiptCategoryAction(); }

    // A small mark in a colour beside a category of the tree (an invalid colour: none),
    // asked for every main and sub-category whenever the tree is read or refreshMarks() runs.
    static constexpr int MarkRole = CategoryTree::MarkRole; // the colour of a node's mark
    void setMarkSource(MarkSource source) override;
    void refreshMarks() override;

private:
    void buildParts();
    void followSession();
    void fill(const CategoryTreeData& data);
    void onCurrentChanged(QTreeWidgetItem* current);
    // Selects the node of the session's selection unless it is selected already.
    void showSelection();
    // The numbers of the selected category, so that the selection can follow a rename.
    void rememberSelectedNumbers();
    // After a change of the categories (also one taken back): the selected category under
    // its name of the moment, or every category when it is gone.
    void followSelection();
    // The names the remembered numbers have now; false when the category is gone.
    bool currentNamesOfSelection(QString& main, QString& sub) const;
    void updateSubButton();
    CategoryTreeOptions options() const;

    BookSession& m_session;
    Settings& m_settings;
    CategoryDialog* m_dialog = nullptr;
    // How the tab the tree was read for uses it.
    TreeUse m_use;
    bool m_ownTree = false;
    CategoryTree* m_tree = nullptr;
    OpenStateButtons* m_openState = nullptr;
    CategoryOrderButtons* m_order = nullptr;
    QPushButton* m_subButton = nullptr;
    CategoryTreeMenu* m_popup = nullptr;
    bool m_fixedCostEvaluation = false;
    bool m_evalFixed = true, m_evalIncome = false, m_readSubsAlways = false;
    bool m_watchList = false, m_hideInactive = false;
    bool m_filling = false;
    qint64 m_selectedMain = 0, m_selectedSub = 0;
    int m_hidden = 0;
    MarkSource m_markSource;
};
