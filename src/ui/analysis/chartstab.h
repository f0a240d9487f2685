#pragma once

#include "analysis/chartsums.h"
#include "ui/common/chartprint.h"
#include "ui/common/mainpart.h"

class ChartFavouritesDialog;
class QBarSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPieSeries;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class ChartsView;

// The tab "Charts": where the money of a month or a year comes from and goes to. Two pies
// of income and expenses by main category with a drill-down into the sub-categories, the
// chosen category month by month with its average, and the year chart that compares a
// category over a range of years. The chart favourites choose what is shown first.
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

    // What the tests read.
    QPieSeries* pieSeries(bool income) const { return income ? m_incomeSeries : m_expenseSeries; }
    QLabel* pieLabel(bool income) const { return m_pieLabel[income]; }
    QLineEdit* totalField(bool income) const { return m_totalField[income]; }
    QPushButton* pieBackButton(bool income) const { return m_pieBack[income]; }
    QLineEdit* grandTotalField() const { return m_grandTotal; }
    QLabel* listHeading() const { return m_listHeading; }
    QTreeWidget* categoryList() const { return m_list; }
    QComboBox* favouritesBox() const { return m_favourites; }
    QPushButton* levelBackButton() const { return m_levelBack; }
    QCheckBox* upToMonthBox() const { return m_upToMonth; }
    QBarSet* monthBars() const { return m_monthBars; }
    QLineSeries* averageLine() const { return m_averageLine; }
    QLabel* monthCaption() const { return m_monthCaption; }
    QLabel* averageCaption() const { return m_averageCaption; }
    QLineEdit* monthCategoryField() const { return m_monthMain; }
    QLineEdit* monthSubField() const { return m_monthSub; }
    QLineEdit* fromYearField() const { return m_fromYear; }
    QLineEdit* toYearField() const { return m_toYear; }
    QBarSet* yearBars() const { return m_yearBars; }
    QLineSeries* yearAverageLine() const { return m_yearAverage; }
    QLabel* yearRangeLabel() const { return m_yearRange; }
    QLabel* yearFirstLabel() const { return m_yearFirst; }
    QLabel* yearTotalLabel() const { return m_yearTotal; }
    QCheckBox* yearAverageBox() const { return m_yearAverageBox; }
    QCheckBox* invertBox() const { return m_invertBox; }
    ChartFavouritesDialog* favouritesDialog() const { return m_favouritesDialog; }
    bool incomeShown() const { return m_side; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct PieState {
        bool drilled = false;
        QString main;
        qint64 mainKey = 0;
        Charts::Pie pie;
    };
    struct MonthTarget {
        bool valid = false;
        QString main, sub;
        std::optional<bool> income;
    };

    void buildFilters(QWidget* page);
    QWidget* buildPie(bool income);
    QWidget* buildMonthChart();
    QWidget* buildYearChart();
    bool ready() const;
    Charts::Source source() const;
    Charts::Filter filter() const;
    void scheduleRefresh();
    void showPie(bool income);
    void showList(bool income);
    void showTotals();
    void showMonthChart(const MonthTarget& target);
    void showMonthAverage();
    void showYearChart();
    void colourTotals();
    void paintListHeading();
    void selectInList(const QString& name);
    void showFailure(const QString& reason);
    void categoryListMenu(const QPoint& pos);
    QString periodText(bool shortMonth) const;

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    bool m_refreshPending = false;
    bool m_dirty = true;
    Charts::BookingKind m_kind = Charts::BookingKind::All;
    bool m_side = false; // the side whose caption is shown: true income
    bool m_headingIncome = false;
    PieState m_pies[2]; // [0] expenses, [1] income
    MonthTarget m_month;
    Charts::MonthChart m_monthData;
    bool m_yearsChosen = false;

    // Filters
    QPushButton* m_kindButtons[3];
    QCheckBox* m_netting;
    QCheckBox* m_upToMonth;
    QLabel* m_periodLabel;
    QComboBox* m_favourites;
    QPushButton* m_levelBack;
    QLabel* m_periodCaption;

    // Pies
    QPieSeries* m_incomeSeries;
    QPieSeries* m_expenseSeries;
    ChartsView* m_pieView[2];
    QLabel* m_pieLabel[2];
    QLabel* m_piePeriod[2];
    QLineEdit* m_totalField[2];
    QPushButton* m_pieBack[2];
    QLabel* m_listHeading;
    QTreeWidget* m_list;
    QLineEdit* m_grandTotal;

    // Month and year charts
    QStackedWidget* m_lower;
    QBarSet* m_monthBars;
    QLineSeries* m_averageLine;
    ChartsView* m_monthView;
    QLabel* m_monthCaption;
    QLabel* m_averageCaption;
    QLineEdit* m_monthMain;
    QLineEdit* m_monthSub;
    QCheckBox* m_showAverage;

    QLineEdit* m_fromYear;
    QLineEdit* m_toYear;
    QLineEdit* m_yearMain;
    QLineEdit* m_yearSub;
    QLabel* m_yearRange;
    QLabel* m_yearFirst;
    QLabel* m_yearTotal;
    QCheckBox* m_yearAverageBox;
    QCheckBox* m_invertBox;
    QBarSet* m_yearBars;
    QLineSeries* m_yearAverage;
    ChartsView* m_yearView;

    ChartFavouritesDialog* m_favouritesDialog = nullptr;
};
