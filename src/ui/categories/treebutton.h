#pragma once

#include <QPushButton>

// A small button over the category tree, reached by Tab; a click leaves the focus in the tree.
inline QPushButton* treeButton(const QString& text, QWidget* parent, int width = 0) {
    auto* b = new QPushButton(text, parent);
    if (width > 0)
        b->setFixedWidth(width);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
