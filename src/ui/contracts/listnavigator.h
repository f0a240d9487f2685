#pragma once

#include "contracts/listnavigation.h"

#include <QWidget>

class QListWidget;
class QPushButton;

// The four buttons first, previous, next and last under the company or cost-centre list.
// Each move wraps around; the entry reached becomes current (the tab shows it as after a
// click) and the list takes the focus.
class ListNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ListNavigator(QListWidget* list, QWidget* parent = nullptr);

    void move(ListNavigation::Move how);
    QPushButton* button(ListNavigation::Move how) const { return m_buttons[int(how)]; }

private:
    QListWidget* m_list;
    QPushButton* m_buttons[4] = {};
};
