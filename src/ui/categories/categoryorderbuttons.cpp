#include "categoryorderbuttons.h"
#include "categorytree.h"
#include "treebutton.h"

#include "app/settings.h"
#include "categories/categories.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CategoryOrderButtons::CategoryOrderButtons(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(settings), m_tree(tree) {
    m_orderButton = treeButton(QStringLiteral("1..9"), this, 44);
    m_orderButton->setObjectName(QStringLiteral("ButtonSortierung"));
    auto* up = treeButton(QStringLiteral("▲"), this, 28);
    up->setToolTip(QStringLiteral("Kategorie 1 hoch"));
    auto* down = treeButton(QStringLiteral("▼"), this, 28);
    down->setToolTip(QStringLiteral("Kategorie 1 runter"));
    m_orderLabel = new QLabel(this);
    m_orderLabel->setObjectName(QStringLiteral("LabelSortierung"));
    m_hiddenLabel = new QLabel(this);
    m_hiddenLabel->setObjectName(QStringLiteral("LabelAusgeblendet"));
    m_hiddenLabel->setToolTip(QStringLiteral("Anzahl ausgeblendeter Hauptkategorien"));
    m_hiddenLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Appearance::instance().addWarning(m_hiddenLabel);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(m_orderButton);
    row->addWidget(m_orderLabel);
    row->addStretch();
    row->addWidget(m_hiddenLabel);
    row->addWidget(up);
    row->addWidget(down);

    connect(m_orderButton, &QPushButton::clicked, this, &CategoryOrderButtons::toggleOrder);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(false); });
}

void CategoryOrderButtons::updateTexts() {
    const bool alpha = m_settings.categoriesAlphabetical;
    m_orderButton->setText(alpha ? QStringLiteral("1..9") : QStringLiteral("A..Z"));
    m_orderButton->setToolTip(alpha ? QStringLiteral("eigene Sortierung")
                                    : QStringLiteral("alphabetische Sortierung"));
    m_orderLabel->setText(alpha ? QStringLiteral("alphabetisch") : QStringLiteral("- sortiert -"));
}

void CategoryOrderButtons::showHiddenCount(bool visible, int hidden) {
    m_hiddenLabel->setVisible(visible);
    m_hiddenLabel->setText(hidden > 0 ? QString::number(hidden) : QString());
}

QString CategoryOrderButtons::hiddenCountText() const {
    return m_hiddenLabel->isHidden() ? QString() : m_hiddenLabel->text();
}

void CategoryOrderButtons::toggleOrder() {
    m_settings.categoriesAlphabetical = !m_settings.categoriesAlphabetical;
    updateTexts();
    Q_EMIT rereadRequested();
}

void CategoryOrderButtons::moveSelected(bool up) {
    if (!m_session.isOpen())
        return;
    if (m_settings.categoriesAlphabetical) {
        if (!Messages::confirm(
                QStringLiteral("Zur manuellen Sortierung muß die Sortierung auf eigene Sortierung "
                               "umgestellt werden, jetzt umstellen?")))
            return;
        m_settings.categoriesAlphabetical = false;
        updateTexts();
        const QString keep = m_tree->selectedMainName();
        Q_EMIT rereadRequested();
        if (!keep.isEmpty())
            m_tree->selectNode(keep);
    }
    const QString name = m_tree->selectedMainName();
    if (name.isEmpty())
        return;
    const auto result =
        Categories::moveMain(m_session.book(), name, up, m_settings.showAllCategories);
    if (result == Categories::MoveResult::Moved)
        Q_EMIT rereadRequested();
    m_tree->selectNode(name);
    m_tree->setFocus();
}
