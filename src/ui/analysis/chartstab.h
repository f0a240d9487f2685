#pragma once

#include "analysis/chartsums.h"
#include "monthchartpanel.h"
#include "ui/common/chartprint.h"
#include "ui/common/mainpart.h"

class ChartCategoryList;
class ChartFavouritesDialog;
class ChartOptionsBar;
class PieChartPanel;
class QLabel;
class QStackedWidget;
class YearChartPanel;

// The tab "Charts": where the money of a month or a year comes from and goes to. Two pies
// of income and expenses by main category with a drill-down into the sub-categories, the
// chosen category month by month with its average, and the year chart that compares a
// category over a range of years. The chart favourites choose what is shown first.
//
// The tab follows the book and the period and steers its parts: the options above
// (ChartOptionsBar), the pies (PieChartPanel) with the list beside them
// (ChartCategoryList), and below the month chart (MonthChartPanel) or the year chart
// (YearChartPanel).
class ChartsTab : public MainPart {
    Q_OBJECT
public:
    explicit ChartsTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Charts"); }
    QString statusTitle() const override { return QStringLiteral("Charts"); }
    PeriodUse periodUse() const override { return PeriodUse::Years; }
    TreeUse treeUse() const override { return {CategoryTreeOptions::Mode::Charts}; }
    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepFavourites; }
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;
    void hidden() override;

    // Both pies (income first), the totals and the month chart.
    void refresh();
    // The main-category pie of one side.
    void drawMainPie(bool income);
    // A left click on a slice (or on a list entry of the side shown).
    void clickSlice(bool income, const QString& name);
    void clickListEntry(const QString& name);
    // Right click, "zurück" and "Ebene Back": back to the main categories.
    void backToMain(bool income);
    void levelBack();
    void chooseFavourite(int index);
    void reloadFavourites();
    // The category list's popup entry: asks and adds the main category as a favourite.
    void addFavourite(const QString& name);
    void editFavourites();

    void setKind(Charts::BookingKind kind);
    void setNetting(bool on);
    void setUpToMonth(bool on);
    void setShowAverage(bool on);

    // The charts shown, each with its title and what it shows: the two pies and the month
    // chart, or the year chart while it is open.
    QVector<ChartPrint::Page> chartPages() const;
    // Each chart on a page of its own, through the preview or to the printer.
    bool canPrint() const override { return ready(); }
    void printView() override;
    // "Bild speichern": the chart of chartPages() at index as a PNG file.
    bool saveChartPicture(int index);

    void openYearChart();
    void closeYearChart();
    bool yearChartOpen() const;
    void setYears(int from, int to);
    void stepYear(bool toField, int delta);
    void setYearCategory(const QString& main, const QString& sub);

    // The parts, for the tests.
    ChartOptionsBar* options() const { return m_options; }
    PieChartPanel* pie(bool income) const { return m_pies[income]; }
    ChartCategoryList* categoryList() const { return m_list; }
    // What the pies count booked "Ohne Wertung"; hidden while there is none.
    QLabel* unratedLabel() const { return m_unrated; }
    MonthChartPanel* monthChart() const { return m_month; }
    YearChartPanel* yearChart() const { return m_year; }
    ChartFavouritesDialog* favouritesDialog() const { return m_favouritesDialog; }
    bool incomeShown() const { return m_side; }

private:
    void connectParts();
    bool ready() const;
    Charts::Filter filter() const;
    void scheduleRefresh();
    // The month chart's category: the favourite when it is of the side, else the side's
    // last slice.
    MonthChartPanel::Target monthTarget(bool income) const;
    void showList(bool income);
    void showTotals();
    void showMonthChart(const MonthChartPanel::Target& target);
    void showFailure(const QString& reason);
    QString periodText(bool shortMonth) const;

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    bool m_refreshPending = false;
    bool m_side = false; // the side whose caption is shown: true income

    ChartOptionsBar* m_options;
    PieChartPanel* m_pies[2]; // [0] expenses, [1] income
    ChartCategoryList* m_list;
    QLabel* m_unrated;
    QStackedWidget* m_lower;
    MonthChartPanel* m_month;
    YearChartPanel* m_year;
    ChartFavouritesDialog* m_favouritesDialog = nullptr;
};
