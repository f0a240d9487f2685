#pragma once

#include "chartsview.h"

#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSet;
class QLineSeries;
class QValueAxis;

// The chart of the month and the year chart: sums as bars over their labels, a line over
// them (the average) and the value axis "Summe" fitted to both.
class SumBarChart : public ChartsView {
    Q_OBJECT
public:
    // line is drawn over the bars; the chart takes it over.
    SumBarChart(QLineSeries* line, QWidget* parent);

    QBarSet* bars() const { return m_bars; }
    QLineSeries* line() const { return m_line; }

    // No bars, no line and no labels; the values from 0 to 1.
    void clear();
    // One bar per label, green for income and red for expenses; the value axis fitted to
    // the bars and the line's points.
    void showBars(const QStringList& labels, const QList<double>& sums, bool income);

private:
    QBarSet* m_bars;
    QLineSeries* m_line;
    QBarCategoryAxis* m_labels;
    QValueAxis* m_values;
};
