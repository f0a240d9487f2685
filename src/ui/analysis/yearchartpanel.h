#pragma once

#include "ui/common/chartprint.h"

#include <QFrame>

class BookSession;
class SumBarChart;
class QBarSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;

// The year chart of the charts tab: one category over a range of years, with the average
// per month of each year.
class YearChartPanel : public QFrame {
    Q_OBJECT
public:
    explicit YearChartPanel(QWidget* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    // A book was opened: the range and the category are chosen anew on the next opening.
    void reset();
    // Shown: the first time for a book with the years up to now and the favourite's category.
    void open(const QString& favourite);
    void setYears(int from, int to);
    // The arrows beside "von" (toField false) and "bis".
    void stepYear(bool toField, int delta);
    void setCategory(const QString& main, const QString& sub);
    void refresh();

    ChartPrint::Page page() const;

    QLineEdit* fromYearField() const { return m_fromYear; }
    QLineEdit* toYearField() const { return m_toYear; }
    QBarSet* bars() const;
    QLineSeries* averageLine() const { return m_average; }
    QLabel* rangeLabel() const { return m_range; }
    QLabel* firstLabel() const { return m_first; }
    QLabel* totalLabel() const { return m_total; }
    QCheckBox* averageBox() const { return m_averageBox; }
    QCheckBox* invertBox() const { return m_invertBox; }

Q_SIGNALS:
    // "Zum Monats-Chart".
    void closeRequested();

private:
    void buildRangeRow();
    void buildCategoryRow();
    void buildChart();
    bool ready() const;
    void clearChart();
    void drawChart();

    BookSession* m_session = nullptr;
    bool m_yearsChosen = false;
    QLineEdit* m_fromYear;
    QLineEdit* m_toYear;
    QLineEdit* m_main;
    QLineEdit* m_sub;
    QLabel* m_range;
    QLabel* m_first;
    QLabel* m_total;
    QCheckBox* m_averageBox;
    QCheckBox* m_invertBox;
    SumBarChart* m_chart;
    QLineSeries* m_average;
};
