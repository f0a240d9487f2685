/*
 * Draws sums as one bar set with a line series over it, both sharing a category axis for the
 * labels and a value axis. The constructor attaches each series to both axes, so a line point at x
 * = i sits over bar i. showBars replaces the labels and bars and fits the value axis to the bars
 * and to the points the line holds at that moment, so the line must be filled first for it to
 * count. clear empties all three and sets the range to 0 to 1.
 */
#include "sumbarchart.h"
#include "chartparts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

using namespace ChartParts;

SumBarChart::SumBarChart(QLineSeries* line, QWidget* parent)
    : ChartsView(plainChart(), parent), m_line(line) {
    QChart* chart = this->chart();
    auto* bars = new QBarSeries;
    m_bars = new QBarSet(QStringLiteral("Summe"));
    bars->append(m_bars);
    bars->setBarWidth(0.6);
    chart->addSeries(bars);
    chart->addSeries(m_line);
    m_labels = new QBarCategoryAxis;
    m_values = new QValueAxis;
    m_values->setTitleText(QStringLiteral("Summe"));
    m_values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_labels, Qt::AlignBottom);
    chart->addAxis(m_values, Qt::AlignLeft);
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{bars, m_line}) {
        s->attachAxis(m_labels);
        s->attachAxis(m_values);
    }
    setMinimumHeight(200);
}

void SumBarChart::clear() {
    m_bars->remove(0, m_bars->count());
    m_line->clear();
    m_labels->clear();
    fitAxis(m_values, 0, 1);
}

void SumBarChart::showBars(const QStringList& labels, const QList<double>& sums, bool income) {
    m_labels->clear();
    m_labels->append(labels);
    m_bars->remove(0, m_bars->count());
    m_bars->append(sums);
    m_bars->setColor(income ? kIncomeBar : kExpenseBar);
    m_bars->setBorderColor(income ? kIncomeBar.darker(120) : kExpenseBar.darker(120));
    // Both bounds start at 0, so zero is always inside the range: sums 30 and 80 give 0 to 80,
    // while -20 and 50 give -20 to 50.
    double low = 0, high = 0;
    for (double v : sums) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    for (const QPointF& p : m_line->points()) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    fitAxis(m_values, low, high);
}
