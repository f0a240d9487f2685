#pragma once

#include "analysis/chartsums.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTreeWidget;

// The list beside the pies: the slices of the side shown with their sums under a heading
// in the side's colour, and the total of income and expenses below.
class ChartCategoryList : public QWidget {
    Q_OBJECT
public:
    explicit ChartCategoryList(QWidget* parent = nullptr);

    void showEntries(const QString& heading, bool income, const QVector<Charts::Slice>& slices);
    // Marks the entry of that name; none when it is not listed.
    void select(const QString& name);
    void showGrandTotal(Money sum);
    void showFailure();
    void clear();

    QLabel* heading() const { return m_heading; }
    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* grandTotalField() const { return m_grandTotal; }

Q_SIGNALS:
    void entryClicked(const QString& name);
    // The popup's "Als Favorit setzen" on a main category.
    void favouriteRequested(const QString& name);

private:
    void paintHeading();
    void showMenu(const QPoint& pos);

    bool m_headingIncome = false;
    QLabel* m_heading;
    QTreeWidget* m_tree;
    QLineEdit* m_grandTotal;
};
