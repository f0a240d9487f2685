#pragma once

// The fixed-cost evaluation on the tab "Buchungen": the months of one year with their
// sums, average, highest and lowest month and total, a bar chart of the months and, on
// request, the year broken down by category. It shows what it is given and tells when
// its switches change; AnnualBookingsPanels computes and places it.

#include "analysis/fixedcostevaluation.h"

#include <QAbstractTableModel>
#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class QChart;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QValueAxis;
class AnnualChartView;
class Settings;

// The twelve months of an evaluation with their marks for the highest and lowest month.
class EvaluationMonthsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setEvaluation(const Analysis::FixedCostEvaluation& e, bool incomeColour);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 12; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    Analysis::FixedCostEvaluation m_e;
    bool m_income = false;
    bool m_shown = false;
};

class FixedCostPanel : public QWidget {
    Q_OBJECT
public:
    // settings: the switches of the panel are read from and kept there (the program's).
    explicit FixedCostPanel(Settings& settings, QWidget* parent = nullptr);

    Analysis::EvaluationMode mode() const;
    void setMode(const Analysis::EvaluationMode& mode); // without modeChanged
    // Switches as the user clicks them (modeChanged follows).
    void chooseFixed(bool fixed);
    void chooseIncome(bool income);

    void setOpeningCaption(int year);
    void showEvaluation(const Analysis::FixedCostEvaluation& e);
    const Analysis::FixedCostEvaluation& evaluation() const { return m_e; }

    // "Detail´s einblenden" / "Detail´s ausblenden": shows or hides the details and sorts them.
    void toggleDetails();
    bool detailsShown() const;
    // "Detail´s von Klein nach Groß Sortieren" (ascending) or "… von Groß nach Klein …".
    void setAscending(bool ascending);
    bool ascending() const { return m_ascending; }
    QStringList detailNames() const; // in the order the bars stand, top first

    QString caption() const;
    QString fieldText(const QString& objectName) const;
    QStringList monthValueTexts() const;
    EvaluationMonthsModel* monthsModel() const { return m_months; }
    AnnualChartView* monthChart() const { return m_monthView; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    QPushButton* sortButton() const { return m_sortButton; }
    QCheckBox* chartFiguresBox() const { return m_figuresBox; }

Q_SIGNALS:
    void modeChanged();
    void resetRequested();

private:
    Settings& m_settings;
    QHBoxLayout* buildSwitches();
    QWidget* buildMonthFigures();
    QVBoxLayout* buildCharts();
    QHBoxLayout* buildDetailControls();
    void showModeButtons();
    void showDetails();
    QLineEdit* valueField(const QString& objectName);

    Analysis::FixedCostEvaluation m_e;
    QVector<Analysis::DetailBar> m_shownDetails;
    bool m_fixed = true, m_income = false, m_ascending = true;

    QLabel* m_caption = nullptr;
    QPushButton* m_kindButtons[2] = {};
    QPushButton* m_directionButtons[2] = {};
    QWidget* m_directionBox = nullptr;
    EvaluationMonthsModel* m_months = nullptr;
    QTableView* m_monthGrid = nullptr;
    QLabel* m_averageLabel = nullptr;
    QLabel* m_highestLabel = nullptr;
    QLabel* m_lowestLabel = nullptr;
    QLineEdit* m_average = nullptr;
    QLineEdit* m_highest = nullptr;
    QLineEdit* m_lowest = nullptr;
    QLineEdit* m_total = nullptr;
    QChart* m_monthChart = nullptr;
    QValueAxis* m_monthValues = nullptr;
    QBarCategoryAxis* m_monthAxis = nullptr;
    AnnualChartView* m_monthView = nullptr;
    QChart* m_detailChart = nullptr;
    QBarCategoryAxis* m_detailNames = nullptr;
    QValueAxis* m_detailValues = nullptr;
    AnnualChartView* m_detailView = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QPushButton* m_sortButton = nullptr;
    QCheckBox* m_figuresBox = nullptr;
    QCheckBox* m_subsBox = nullptr;
};
