#pragma once

// The yearly sums of one category on the tab "Buchungen": each year from a chosen first
// year with its sum and monthly average, this year so far with a projection, this month,
// the total over the range and a chart. It shows what it is given and tells when its
// controls change; AnnualBookingsPanels computes and places it.

#include "analysis/annualoverview.h"

#include <QAbstractTableModel>
#include <QWidget>

class QBarCategoryAxis;
class QCheckBox;
class QChart;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QValueAxis;
class QVBoxLayout;
class AnnualChartView;

class YearlySumsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSums(const Analysis::YearlySums& s);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    Analysis::YearlySums m_s;
};

class AnnualSumsPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnnualSumsPanel(QWidget* parent = nullptr);

    int firstYear() const { return m_firstYear; }
    void setFirstYear(int year); // as it stands, without a signal
    // The two buttons beside "kleinstes Jahr:": one year back or forward, kept in range.
    void stepFirstYear(int delta);
    bool withoutCurrentYear() const;

    void showSums(const Analysis::YearlySums& s);
    const Analysis::YearlySums& sums() const { return m_s; }

    QString title() const;
    QString labelText(const QString& objectName) const;
    QString fieldText(const QString& objectName) const;
    YearlySumsModel* model() const { return m_model; }
    AnnualChartView* chartView() const { return m_view; }
    QCheckBox* box(const QString& objectName) const;

Q_SIGNALS:
    // The first year or a switch changed: compute again.
    void recomputeRequested();
    void firstYearChanged(int year);
    void resetRequested();

private:
    void buildTitle();
    QWidget* buildYearColumn();
    QHBoxLayout* buildFirstYearRow();
    QWidget* buildCurrentYear();
    QVBoxLayout* buildChartColumn();
    void showChart();
    void switchToggled(QCheckBox* which, bool on);
    QLabel* label(const QString& objectName, const QString& text = QString());
    QLineEdit* field(const QString& objectName);

    Analysis::YearlySums m_s;
    int m_firstYear = 2020;

    QLabel* m_title = nullptr;
    YearlySumsModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_firstYearField = nullptr;
    QWidget* m_currentBox = nullptr;
    QChart* m_chart = nullptr;
    QBarCategoryAxis* m_years = nullptr;
    QValueAxis* m_values = nullptr;
    AnnualChartView* m_view = nullptr;
    QCheckBox* m_barsBox = nullptr;
    QCheckBox* m_averageBox = nullptr;
    QCheckBox* m_projectionBox = nullptr;
    QCheckBox* m_withoutBox = nullptr;
};
