/*
 * Three buttons act on the category tree: close every branch, open every branch, or restore the
 * open branches saved in the book. The settings flag ownStateOpened records whether the saved view
 * is in force. Each button sets that flag and repaints the indicator from it. The saved view is
 * stored per main category name in the book and is matched back by name.
 */
#include "openstatebuttons.h"
#include "categorytree.h"
#include "treebutton.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

OpenStateButtons::OpenStateButtons(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(settings), m_tree(tree) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* collapseButton = treeButton(QStringLiteral("alles Zu"), this);
    auto* expandButton = treeButton(QStringLiteral("alles Auf"), this);
    m_savedButton = treeButton(QStringLiteral("M"), this, 30);
    m_savedButton->setToolTip(QStringLiteral("eigene gespeicherte Ansicht (rechte Maustaste: Save Ansicht)"));
    m_savedButton->setContextMenuPolicy(Qt::CustomContextMenu);
    m_indicator = new QLabel(this);
    m_indicator->setFixedSize(8, 22);
    m_indicator->setAutoFillBackground(true);
    row->addWidget(collapseButton);
    row->addWidget(expandButton);
    row->addWidget(m_savedButton);
    row->addWidget(m_indicator);

    connect(collapseButton, &QPushButton::clicked, this, &OpenStateButtons::collapseAllMains);
    connect(expandButton, &QPushButton::clicked, this, &OpenStateButtons::expandAllMains);
    connect(m_savedButton, &QPushButton::clicked, this, &OpenStateButtons::restoreSavedOpenState);
    connect(m_savedButton, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu lives on the stack; exec() blocks until it closes, so it is gone when the
        // lambda returns.
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Save Ansicht")), &QAction::triggered, this,
                &OpenStateButtons::saveOpenState);
        menu.exec(m_savedButton->mapToGlobal(p));
    });
    // The indicator is repainted when the switch colour changes.
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this,
            &OpenStateButtons::updateIndicator);
}

void OpenStateButtons::updateIndicator() {
    Appearance::paintIndicator(m_indicator, m_settings.ownStateOpened);
}

void OpenStateButtons::collapseAllMains() {
    m_settings.ownStateOpened = false;
    updateIndicator();
    // While sub-categories are hidden, the tree is left as it is.
    if (!m_session.view().subcategoriesHidden)
        m_tree->collapseToRoot();
}

void OpenStateButtons::expandAllMains() {
    m_settings.ownStateOpened = false;
    updateIndicator();
    // The signal goes first; if its receiver reads the sub-categories in right away, expandAll
    // then opens their branches too.
    if (m_session.view().subcategoriesHidden)
        Q_EMIT showSubcategoriesRequested();
    m_tree->expandAll();
}

void OpenStateButtons::restoreSavedOpenState() {
    // The flag is set and the tree closed even without an open book; only opening the saved
    // branches needs a book.
    m_settings.ownStateOpened = true;
    updateIndicator();
    m_tree->collapseToRoot();
    if (!m_session.isOpen())
        return;
    QTreeWidgetItem* r = m_tree->root();
    for (int i = 0; r && i < r->childCount(); ++i)
        if (Categories::isSavedOpen(m_session.book(), r->child(i)->text(0)))
            r->child(i)->setExpanded(true);
}

void OpenStateButtons::saveOpenState() {
    if (m_session.isOpen())
        Categories::saveOpenStates(m_session.book(), m_tree->mainOpenStates());
}
