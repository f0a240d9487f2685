#pragma once

#include "analysis/chartsums.h"
#include "ui/common/chartprint.h"

#include <QFrame>

class ChartsView;
class QLabel;
class QLineEdit;
class QPieSeries;
class QPushButton;

// One pie of the charts tab, income or expenses: the main categories, or the
// sub-categories of one of them after a click on its slice, with the side's total below.
class PieChartPanel : public QFrame {
    Q_OBJECT
public:
    // What the pie shows: the main categories, or the sub-categories of main.
    struct Shown {
        bool drilled = false;
        QString main;
        qint64 mainKey = 0;
        Charts::Pie pie;
    };

    PieChartPanel(bool income, QWidget* parent = nullptr);

    bool income() const { return m_income; }
    const Shown& shown() const { return m_shown; }
    void showPie(Shown shown);
    // The total of the pie shown and the period it covers.
    void showTotal(const QString& period);
    // The total in the side's colour (fixed bookings only) or the style's.
    void setTotalPainted(bool on);
    void showFailure();
    void clear();

    // The pie with its title and total, for printing and pictures.
    ChartPrint::Page page(const QString& period, const QString& filterLine) const;

    QPieSeries* series() const { return m_series; }
    QLabel* label() const { return m_label; }
    QLineEdit* totalField() const { return m_totalField; }
    // The part of the total booked "Ohne Wertung", for the page; empty while there is none.
    QString unratedText() const;
    QPushButton* backButton() const { return m_back; }

Q_SIGNALS:
    void sliceClicked(const QString& name);
    // A right click into the pie or "zurück": back to the main categories.
    void backRequested();

private:
    void buildFoot();

    bool m_income;
    Shown m_shown;
    QPieSeries* m_series;
    ChartsView* m_view;
    QLabel* m_label;
    QLabel* m_period;
    QLineEdit* m_totalField;
    QPushButton* m_back;
};
