#pragma once

// The tab "Jahresübersicht": one row per active cost centre with its payments in each
// month of the selected year, the income, expense and difference totals, the colouring
// switches, the chart of the totals, and beside it the fixed-cost totals per main
// category. The tree on the left offers "Alle Kategorien anzeigen" and the main
// categories with contracts; a node shows the year of that category.
//
// It follows its session: entering the tab, a tree selection, a new year and every
// change of bookings or contracts while it shows compute the year anew (from the copy
// of the bookings in memory once it is ready); a new month only moves the month colour.
// A click on a month's header chooses that month for the whole window (the session's
// period). The period bar shows whole years while the tab is shown.

#include "analysis/annualoverview.h"
#include "annualgrid.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

#include <QPointer>

class QAction;
class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QLabel;
class QLineSeries;
class QMenu;
class QPushButton;
class QStackedWidget;
class QValueAxis;
class QVBoxLayout;
class AnnualChartView;

class AnnualOverviewTab : public MainPart {
    Q_OBJECT
public:
    explicit AnnualOverviewTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Jahresübersicht"); }
    PeriodUse periodUse() const override { return PeriodUse::OneYear; }
    TreeUse treeUse() const override { return {CategoryTreeOptions::Mode::Annual}; }
    QString statusTitle() const override { return m_statusText; }
    void build(MainWindowContext& context) override;
    // The settings the four switches are read from and kept in (build() hands the context's).
    void setSettings(Settings& settings);
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;
    void hidden() override;

    // The year's grid and its chart through the preview or to the printer.
    bool canPrint() const override { return m_shown && book() && m_model->overview().year > 0; }
    void printView() override;
    // Computes the year for "alle" or a main category and shows it.
    void showOverview(const QString& scope);
    QString scope() const { return m_scope; }

    // The display switches, as the popup entries and the buttons beside set them.
    enum Switch { IncomeColours, ExpenseColours, MonthColour, DataPointer };
    void setSwitch(Switch which, bool on);
    bool switchOn(Switch which) const;
    // Table or chart.
    void showChart(bool on);
    bool chartShown() const;

    AnnualOverviewModel* model() const { return m_model; }
    FixedCostTotalsModel* totalsModel() const { return m_totals; }
    AnnualTableView* grid() const { return m_grid; }
    AnnualTableView* totalsGrid() const { return m_totalsGrid; }
    AnnualChartView* chartView() const { return m_chartView; }
    QChart* chart() const { return m_chart; }
    QPushButton* switchButton(Switch which) const { return m_switchButtons[which]; }
    QPushButton* chartButton() const { return m_chartButton; }
    // The grid's popup, its entries refreshed as when it opens.
    QMenu* gridMenu();

    // A double click on the totals (row -1: an empty place) and a right click there.
    void totalsDoubleClicked(int row);
    void totalsRightClicked();
    // A click on a column header of the year grid.
    void headerClicked(int column);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPages();
    QVBoxLayout* buildTotals();
    QVBoxLayout* buildSwitches();
    void buildMenus();
    Book* book() const;
    void showTotals(const Bookings::Checked<QVector<Bookings::FixedCostRow>>& totals);
    void showChartData();
    void fitColumns();
    void refreshLater();
    void refreshNow();
    void applySwitches();
    void selectTreeQuietly(const QString& main);

    MainWindowContext* m_context = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    BookSession* m_session = nullptr;
    bool m_shown = false;
    bool m_computing = false;
    QueuedRefresh m_refresh{this, [this] { refreshNow(); }};
    QString m_scope = Analysis::allScope();
    QString m_statusText;
    int m_totalsYear = 0;
    AnnualSwitches m_switches;

    QStackedWidget* m_pages = nullptr;
    AnnualOverviewModel* m_model = nullptr;
    AnnualTableView* m_grid = nullptr;
    FixedCostTotalsModel* m_totals = nullptr;
    AnnualTableView* m_totalsGrid = nullptr;
    QChart* m_chart = nullptr;
    QBarCategoryAxis* m_monthAxis = nullptr;
    QValueAxis* m_valueAxis = nullptr;
    AnnualChartView* m_chartView = nullptr;
    QPushButton* m_switchButtons[4] = {};
    QPushButton* m_chartButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_switchActions[4] = {};
    QAction* m_chartAction = nullptr;
};
