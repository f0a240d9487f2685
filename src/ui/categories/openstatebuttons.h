#pragma once

#include <QWidget>

class BookSession;
class Settings;
class CategoryTree;
class QLabel;
class QPushButton;

// The buttons over the category tree that open and close its branches: "alles Zu",
// "alles Auf" and "M", the view the user saved (its popup "Save Ansicht" saves the open
// branches in the book), with the mark that shows whether the saved view is in force.
class OpenStateButtons : public QWidget {
    Q_OBJECT
public:
    // settings: where the tree's display choices are read and kept (the program's).
    OpenStateButtons(BookSession& session, Settings& settings, CategoryTree* tree, QWidget* parent = nullptr);

    void collapseAllMains();
    void expandAllMains();
    void restoreSavedOpenState();
    void saveOpenState();
    // Redraws the mark (after a change of the switch colour or the settings).
    void updateIndicator();

Q_SIGNALS:
    // "alles Auf" while the sub-categories are hidden: they are to be shown first.
    void showSubcategoriesRequested();

private:
    BookSession& m_session;
    Settings& m_settings;
    CategoryTree* m_tree;
    QPushButton* m_savedButton;
    QLabel* m_indicator;
};
