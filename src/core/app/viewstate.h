#pragma once

#include <QObject>
#include <QString>

// What the category tree has selected; read by the views it drives.
struct CategorySelection {
    // 0 root, 1 main category with sub-categories, 2 main category without, 3 sub-category
    int level = 0;
    bool all = true; // root selected: every category
    QString main;    // selected main category (the parent's name when a sub-category is selected)
    QString sub;     // selected sub-category, empty otherwise
};

// The view state the main window owns and the parts of the program read: the current
// period, the tree's selection and a few book-wide labels.
class ViewState : public QObject {
    Q_OBJECT
public:
    static ViewState& instance();

    // Current period: today at start, moved by the calendar and the period panel.
    int year = 0;
    int month = 0;
    int day = 0;
    // 0 month, 1 year, 2 up to the end of the year.
    int periodKind = 0;
    int rememberedPeriodKind = 0;

    CategorySelection selection;
    bool subcategoriesHidden = false;

    // Label of the one-off interval (Fristen_TB row 1).
    QString oneOffLabel = QStringLiteral("einmalig");
    int currentTab = 0;

    void setToday();

Q_SIGNALS:
    void selectionChanged();
    void periodChanged();
};
