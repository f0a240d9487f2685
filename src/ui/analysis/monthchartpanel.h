#pragma once

#include "analysis/chartsums.h"
#include "ui/common/chartprint.h"

#include <QFrame>
#include <optional>

class SumBarChart;
class QBarSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;

// The lower chart of the charts tab: one category month by month with its average.
class MonthChartPanel : public QFrame {
    Q_OBJECT
public:
    // The category shown; without one (valid false) the chart stays empty.
    struct Target {
        bool valid = false;
        QString main, sub;
        std::optional<bool> income;
    };

    explicit MonthChartPanel(QWidget* parent = nullptr);

    // Draws the target's months; false when there is no such category. Throws DbError.
    bool showChart(const Charts::Source& source, const Charts::Filter& filter, const Target& target);
    void setShowAverage(bool on);
    void showFailure(const QString& reason);

    ChartPrint::Page page(const QString& filterLine) const;

    QBarSet* bars() const;
    QLineSeries* averageLine() const { return m_averageLine; }
    QLabel* caption() const { return m_caption; }
    QLabel* averageCaption() const { return m_averageCaption; }
    QLineEdit* categoryField() const { return m_main; }
    QLineEdit* subField() const { return m_sub; }

private:
    void buildHead();
    void buildChart();
    void clearChart(const Target& target);
    void showAverage();

    Charts::MonthChart m_data;
    SumBarChart* m_chart;
    QLineSeries* m_averageLine;
    QLabel* m_caption;
    QLabel* m_averageCaption;
    QLineEdit* m_main;
    QLineEdit* m_sub;
    QCheckBox* m_showAverage;
};
