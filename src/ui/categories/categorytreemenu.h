#pragma once

#include <QMenu>

class BookSession;
class Settings;
class CategoryTree;

// The popup menu of the category tree. It hides and shows main categories itself; the
// entries whose work belongs to other parts of the program ("Ausgabe/Eingang Buchen",
// "Einzelbuchungen verschieben", "Jahres-Summen", the receipt category) are connected and
// enabled by those parts.
class CategoryTreeMenu : public QMenu {
    Q_OBJECT
public:
    // settings: where the tree's display choices are read and kept (the program's).
    CategoryTreeMenu(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent = nullptr);

    // Brings the entries up to date with the tree's current node; before each showing.
    void prepare();
    // A node became current: what the entries that depend on it may do.
    void followCurrent(int level, bool moveAllowed);
    // The entries that open and close every branch are offered while sub-categories show.
    void setSubcategoriesShown(bool shown);

    // "Soll … wirklich versteckt werden ?": hides or shows again the selected main category.
    void toggleSelectedShown();
    // "Alle ausgeblendeten Anzeigen" / "Alle auszublendende Verstecken".
    void toggleShowAll();

    QAction* bookEntryAction() const { return m_bookEntry; }
    QAction* manageAction() const { return m_manage; }
    QAction* moveBookingsAction() const { return m_moveBookings; }
    QAction* annualSumsAction() const { return m_annualSums; }
    QAction* receiptCategoryAction() const { return m_receiptCategory; }

Q_SIGNALS:
    void manageRequested();
    // The tree is to be read again (what is hidden has changed).
    void rereadRequested();

private:
    BookSession& m_session;
    Settings& m_settings;
    CategoryTree* m_tree;
    QAction* m_bookEntry;
    QAction* m_expandAll;
    QAction* m_collapseAll;
    QAction* m_manage;
    QAction* m_moveBookings;
    QAction* m_hideMain;
    QAction* m_showAll;
    QAction* m_receiptCategory;
    QAction* m_annualSums;
};
