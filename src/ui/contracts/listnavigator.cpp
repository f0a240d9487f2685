#include "listnavigator.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

ListNavigator::ListNavigator(QListWidget* list, QWidget* parent) : QWidget(parent), m_list(list) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    using M = ListNavigation::Move;
    const struct {
        M move;
        const char* text;
        const char* hint;
        const char* name;
    } buttons[] = {
        {M::First, "|◀", "zum ersten Eintrag", "ButtonErster"},
        {M::Previous, "◀", "zum vorherigen Eintrag", "ButtonZurueck"},
        {M::Next, "▶", "zum nächsten Eintrag", "ButtonVor"},
        {M::Last, "▶|", "zum letzten Eintrag", "ButtonLetzter"},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        // A click leaves the focus in the list; Tab still reaches it.
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
        m_buttons[int(b.move)] = button;
        connect(button, &QPushButton::clicked, this, [this, how = b.move] { move(how); });
    }
}

void ListNavigator::move(ListNavigation::Move how) {
    const int row = ListNavigation::step(m_list->currentRow(), m_list->count(), how);
    if (row < 0)
        return;
    if (row == m_list->currentRow())
        Q_EMIT m_list->currentRowChanged(row); // shown again, as a click would
    else
        m_list->setCurrentRow(row);
    m_list->setFocus();
}
