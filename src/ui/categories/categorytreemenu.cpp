/*
 * Builds the tree's popup entries in a fixed order and connects only those it handles itself; the
 * others start disabled or hidden for other parts to drive. prepare() runs before each showing and
 * sets texts and enabled states from the settings, the tree's current node and whether a book is
 * open. "Einzelbuchungen verschieben" is enabled only when two dynamic properties on its action
 * are both true. Changes to what is hidden do not touch the tree; they emit rereadRequested
 * instead.
 */
#include "categorytreemenu.h"
#include "categorytree.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "session/booksession.h"
#include "ui/common/messages.h"

CategoryTreeMenu::CategoryTreeMenu(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent)
    : QMenu(parent), m_session(session), m_settings(settings), m_tree(tree) {
    m_bookEntry = addAction(QStringLiteral("Ausgabe/Eingang Buchen"));
    m_bookEntry->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    m_bookEntry->setEnabled(false);
    m_expandAll = addAction(QStringLiteral("alle Hauptkategorien aufklappen"));
    m_collapseAll = addAction(QStringLiteral("alle Hauptkategorien zuklappen"));
    m_manage = addAction(QStringLiteral("Kategorien Verwalten"));
    m_manage->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    m_moveBookings = addAction(QStringLiteral("Einzelbuchungen verschieben"));
    m_moveBookings->setEnabled(false);
    m_hideMain = addAction(QStringLiteral("Hauptkategorie ausblenden"));
    m_showAll = addAction(QStringLiteral("Alle ausgeblendeten Anzeigen"));
    m_showAll->setCheckable(true);
    m_receiptCategory = addAction(QStringLiteral("als Kassenzettel-Kategorie festlegen"));
    m_receiptCategory->setVisible(false);
    m_annualSums = addAction(QStringLiteral("Jahres-Summen"));
    m_annualSums->setEnabled(false);

    connect(m_expandAll, &QAction::triggered, m_tree, &QTreeWidget::expandAll);
    connect(m_collapseAll, &QAction::triggered, m_tree, &CategoryTree::collapseToRoot);
    // Managing is only forwarded as a signal; the dialog belongs to the receiver.
    connect(m_manage, &QAction::triggered, this, &CategoryTreeMenu::manageRequested);
    connect(m_hideMain, &QAction::triggered, this, &CategoryTreeMenu::toggleSelectedShown);
    connect(m_showAll, &QAction::triggered, this, &CategoryTreeMenu::toggleShowAll);
}

void CategoryTreeMenu::prepare() {
    const bool all = m_settings.showAllCategories;
    // The check state and the text both follow showAllCategories, so the text names what the next
    // toggle will do.
    m_showAll->setChecked(all);
    m_showAll->setText(all ? QStringLiteral("Alle auszublendende Verstecken")
                           : QStringLiteral("Alle ausgeblendeten Anzeigen"));
    const QString name = m_tree->selectedMainName();
    // Needs a main category current and an open book; the text then quotes the name, e.g. main
    // "Auto" while shown gives "\"Auto\"  -  ausblenden".
    const bool mainSelected = m_tree->mainSelected() && m_session.isOpen();
    m_hideMain->setEnabled(mainSelected);
    if (mainSelected)
        m_hideMain->setText(QLatin1Char('"') + name + QLatin1Char('"') +
                            (Categories::isShown(m_session.book(), name)
                                 ? QStringLiteral("  -  ausblenden")
                                 : QStringLiteral("  -  wieder einblenden")));
    else
        m_hideMain->setText(QStringLiteral("Hauptkategorie ausblenden"));
    // "allowed" comes from followCurrent and "built" is never set in this file; an unset property
    // reads as false and keeps the entry disabled.
    m_moveBookings->setEnabled(m_moveBookings->property("allowed").toBool() &&
                               m_moveBookings->property("built").toBool());
}

void CategoryTreeMenu::followCurrent(int level, bool moveAllowed) {
    m_moveBookings->setProperty("allowed", moveAllowed);
    // Levels 1 and 2 are main nodes with or without subs. prepare() recomputes this enabled state
    // before each showing.
    m_hideMain->setEnabled(level == 1 || level == 2);
}

void CategoryTreeMenu::setSubcategoriesShown(bool shown) {
    m_expandAll->setVisible(shown);
    m_collapseAll->setVisible(shown);
}

void CategoryTreeMenu::toggleSelectedShown() {
    if (!m_session.isOpen())
        return;
    const QTreeWidgetItem* item = m_tree->currentItem();
    // Goes by depth only: just a node directly under the root qualifies.
    if (!item || !item->parent() || item->parent()->parent())
        return;
    const QString name = item->text(0);
    const bool shown = Categories::isShown(m_session.book(), name);
    const QString question = QStringLiteral("Soll \"") + name +
                             (shown ? QStringLiteral("\" wirklich versteckt werden ?")
                                    : QStringLiteral("\" wieder eingeblendet werden ?"));
    // Refusing the question leaves the book unchanged and nothing is reread.
    if (!Messages::confirm(question))
        return;
    Categories::setShown(m_session.book(), name, !shown);
    Q_EMIT rereadRequested();
}

void CategoryTreeMenu::toggleShowAll() {
    // Flips the setting without asking and lets the receiver read the tree again.
    m_settings.showAllCategories = !m_settings.showAllCategories;
    Q_EMIT rereadRequested();
}
