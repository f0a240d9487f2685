#pragma once

#include <QWidget>

class BookSession;
class Settings;
class CategoryTree;
class QLabel;
class QPushButton;

// The row over the category tree that orders the main categories: "1..9" / "A..Z" switches
// between the own and the alphabetical order, ▲ and ▼ move the selected main category in
// the own order; between them the count of hidden main categories.
class CategoryOrderButtons : public QWidget {
    Q_OBJECT
public:
    // settings: where the tree's display choices are read and kept (the program's).
    CategoryOrderButtons(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent = nullptr);

    void toggleOrder();
    // Moves the selected main category one up or down (asking to leave the alphabetical order).
    void moveSelected(bool up);
    // The button and label texts of the order in force.
    void updateTexts();
    // The count of hidden main categories (a blank count when none is hidden).
    void showHiddenCount(bool visible, int hidden);
    // The count as shown, empty while it is not shown.
    QString hiddenCountText() const;

Q_SIGNALS:
    // The tree is to be read again, in the order now in force.
    void rereadRequested();

private:
    BookSession& m_session;
    Settings& m_settings;
    CategoryTree* m_tree;
    QPushButton* m_orderButton;
    QLabel* m_orderLabel;
    QLabel* m_hiddenLabel;
};
