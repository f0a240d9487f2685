/*
 * Shows one year of bookings, either as a grid of cost centres by month or as a chart of the
 * income, expense and difference totals. Beside it are a table of fixed-cost totals per main
 * category, four colouring switches and a table/chart toggle. build() connects the tab to the
 * BookSession, so selection, period, booking and category changes end in showOverview(), either
 * directly or through m_refresh while the tab is shown. showOverview() reads the year through
 * BookingFigures into AnnualOverviewModel, refits the columns and rebuilds the chart series.
 * m_totalsYear records the year the side totals were read for; setting it to 0 makes the next
 * showOverview() read them again.
 */
#include "annualoverviewtab.h"

#include "chartparts.h"
#include "analysis/bookingfigures.h"
#include "annualreport.h"
#include "app/monthname.h"
#include "ui/common/reportprinter.h"

#include "annualchartview.h"
#include "bookings/bookingfilter.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/waitnotice.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

using namespace Analysis;

namespace {

// The index of each text is its Switch value (IncomeColours 0 up to DataPointer 3), because
// buildSwitches() and buildMenus() cast their loop index to Switch.
const char* const kSwitchTexts[4] = {"Einnahmen einfärben nach Hauptkategorie",
                                     "Ausgaben einfärben nach Hauptkategorie",
                                     "Monat einfärben (aktuell / Titel-Klick)", "Datenzeiger anzeigen"};

// Every bar and line value goes through this one conversion, so the value axis range built from
// low and high is in the same unit as the points.
double units(Money m) {
    return m.toDouble();
}

} // namespace

// The order matters. buildPages() must create m_grid and m_chartView before buildMenus() connects
// to them. buildSwitches() and buildMenus() must fill both switch arrays before applySwitches()
// reads them. No settings are known yet, so the switches are the defaults until build() calls
// setSettings().
AnnualOverviewTab::AnnualOverviewTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabJahresuebersicht"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);
    buildPages();
    // Stretch 1 gives the grid or chart all the height the bottom row leaves over.
    v->addWidget(m_pages, 1);

    // Below: the fixed-cost totals per main category and the switches.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    bottom->addLayout(buildTotals());
    bottom->addLayout(buildSwitches());
    bottom->addStretch(1);
    v->addLayout(bottom);
    buildMenus();

    // A header click chooses a month; headerClicked() ignores columns before January.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &AnnualOverviewTab::headerClicked);
    // Each grid forwards its pointer row to its own model, so the year grid and the totals table
    // keep separate pointer rows.
    connect(m_grid, &AnnualTableView::pointerRowChanged, m_model, &AnnualOverviewModel::setPointerRow);
    connect(m_totalsGrid, &AnnualTableView::pointerRowChanged, m_totals,
            &FixedCostTotalsModel::setPointerRow);
    // A double click on an invalid index arrives as row -1, which totalsDoubleClicked() treats as
    // every category.
    connect(m_totalsGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { totalsDoubleClicked(i.isValid() ? i.row() : -1); });
    connect(m_totalsGrid, &QWidget::customContextMenuRequested, this, [this] { totalsRightClicked(); });
    // The filter sees double clicks on the empty area below the rows, which never reach
    // doubleClicked because no index is hit there.
    m_totalsGrid->viewport()->installEventFilter(this);

    // A colour change only repaints both viewports; nothing is computed again.
    Appearance& look = Appearance::instance();
    look.addData(m_grid);
    look.addData(m_totalsGrid);
    connect(&look, &Appearance::coloursChanged, this, [this] {
        m_grid->viewport()->update();
        m_totalsGrid->viewport()->update();
    });
    // "Standard Wiederherstellen" with presets puts the four switches back.
    connect(&look, &Appearance::presetsRestored, this, [this] {
        // The restore can arrive before build() has handed over settings; then there is nothing to
        // read back.
        if (!m_settings)
            return;
        m_switches = AnnualSwitches::fromSettings(*m_settings);
        applySwitches();
    });

    // Pushes the default switches into the buttons, the popup actions and both models, and draws
    // an empty chart from the model's default overview.
    applySwitches();
    showChartData();
}

// The year's grid and, in its place, the chart of its totals.
void AnnualOverviewTab::buildPages() {
    m_pages = new QStackedWidget(this);
    m_model = new AnnualOverviewModel(this);
    m_grid = new AnnualTableView(m_pages);
    m_grid->setObjectName(QStringLiteral("GridJahresuebersicht"));
    m_grid->setTabKeyNavigation(false);
    m_grid->setModel(m_model);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Fixed mode leaves every width to fitColumns(). A minimum of 2 lets ColGapA and ColGapB be
    // set to 2 pixels there.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setMinimumSectionSize(2); // the spacer columns
    m_pages->addWidget(m_grid);

    // The axes stay; the series are made anew for every year shown.
    m_chart = AnnualChartView::makeChart();
    m_monthAxis = new QBarCategoryAxis(m_chart);
    // Categories 0 to 11 are January to December; showChartData() puts each point at its month
    // minus one.
    for (int m = 1; m <= 12; ++m)
        m_monthAxis->append(monthName(m));
    m_monthAxis->setTruncateLabels(false);
    m_chart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_valueAxis = new QValueAxis(m_chart);
    m_valueAxis->setTitleText(QStringLiteral("Summe"));
    // Axis labels show whole numbers only.
    m_valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    m_chartView = new AnnualChartView(m_chart, m_pages);
    m_chartView->setObjectName(QStringLiteral("ChartJahresuebersicht"));
    m_chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pages->addWidget(m_chartView);
}

// The fixed-cost totals per main category, with how to choose among them above.
QVBoxLayout* AnnualOverviewTab::buildTotals() {
    auto* totalsBox = new QVBoxLayout;
    totalsBox->setSpacing(3);
    auto* hint =
        new QLabel(QStringLiteral("Doppelklick Auswahl Kategorie / Rechts-Klick alle Auswählen"), this);
    hint->setObjectName(QStringLiteral("LabelHinweisKategorien"));
    Appearance::instance().addHint(hint);
    totalsBox->addWidget(hint);
    m_totals = new FixedCostTotalsModel(this);
    m_totalsGrid = new AnnualTableView(this);
    m_totalsGrid->setObjectName(QStringLiteral("GridHauptkategorien"));
    m_totalsGrid->setTabKeyNavigation(false);
    m_totalsGrid->setModel(m_totals);
    m_totalsGrid->setToolTip(hint->text());
    m_totalsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only column 0 gets an explicit width in showTotals(); the sum column takes whatever width is
    // left.
    m_totalsGrid->horizontalHeader()->setStretchLastSection(true);
    m_totalsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totalsBox->addWidget(m_totalsGrid, 1);
    return totalsBox;
}

// The four colouring switches and the button between table and chart.
QVBoxLayout* AnnualOverviewTab::buildSwitches() {
    auto* switches = new QVBoxLayout;
    switches->setSpacing(4);
    // Object names run ButtonSchalter1 to ButtonSchalter4 in Switch order.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kSwitchTexts[i]), this);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("ButtonSchalter%1").arg(i + 1));
        b->setStyleSheet(QStringLiteral(
            "QPushButton:checked { background: #cfe3f7; color: black; border: 1px solid #7aa7d6; "
            "border-radius: 3px; padding: 4px 10px; }"));
        switches->addWidget(b);
        m_switchButtons[i] = b;
        // clicked carries the new checked state. setSwitch() then calls applySwitches(), which
        // checks the matching popup action as well.
        connect(b, &QPushButton::clicked, this, [this, i](bool on) { setSwitch(Switch(i), on); });
    }
    switches->addSpacing(6);
    m_chartButton = new QPushButton(QStringLiteral("Grafik Zeigen"), this);
    m_chartButton->setObjectName(QStringLiteral("ButtonGrafik"));
    // The button and the popup action both flip the current page, so they never disagree about
    // which page is shown.
    connect(m_chartButton, &QPushButton::clicked, this, [this] { showChart(!chartShown()); });
    switches->addWidget(m_chartButton);
    switches->addStretch(1);
    return switches;
}

// The grid's popup and the chart's.
void AnnualOverviewTab::buildMenus() {
    // The grid's popup; its check marks are refreshed whenever it opens.
    m_menu = new QMenu(this);
    // These actions mirror the buttons. Both paths go through setSwitch(), so a change from either
    // side shows on the other.
    for (int i = 0; i < 4; ++i) {
        QAction* a = m_menu->addAction(QString::fromUtf8(kSwitchTexts[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i](bool on) { setSwitch(Switch(i), on); });
        m_switchActions[i] = a;
    }
    m_menu->addSeparator();
    // gridMenu() swaps this text to match the page that is currently shown.
    m_chartAction = m_menu->addAction(QStringLiteral("Grafik Anzeigen"));
    connect(m_chartAction, &QAction::triggered, this, [this] { showChart(!chartShown()); });
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Drucken ...")), &QAction::triggered, this,
            &AnnualOverviewTab::printView);
    // The position arrives in viewport coordinates, as for any scroll area, so it is mapped from
    // the viewport. gridMenu() rereads the settings before the menu opens.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { gridMenu()->exec(m_grid->viewport()->mapToGlobal(p)); });
    // The chart's popup is built on the stack each time. exec() blocks until the menu closes, and
    // the menu and its actions are destroyed on return.
    connect(m_chartView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Tabelle Anzeigen")), &QAction::triggered, this,
                [this] { showChart(false); });
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("Drucken ...")), &QAction::triggered, this,
                &AnnualOverviewTab::printView);
        menu.exec(m_chartView->mapToGlobal(p));
    });
}

// Only a pointer is kept; the settings must outlive the tab. The switches are read at once and
// pushed to the views.
void AnnualOverviewTab::setSettings(Settings& settings) {
    m_settings = &settings;
    m_switches = AnnualSwitches::fromSettings(settings);
    applySwitches();
}

// Returns null without a session or while it is closed; most entry points return early on null.
Book* AnnualOverviewTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

// Must run before any book is shown: it sets m_context and m_session, which book(), showOverview()
// and the tree selection rely on.
void AnnualOverviewTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    setSettings(context.settings());
    connect(m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        // Choosing "all" or no main category maps to allScope(). Nothing is computed while the tab
        // is hidden, since shown() recomputes anyway.
        if (what & ViewChange::Selection) {
            if (m_shown && book()) {
                const CategorySelection& sel = m_session->view().selection;
                showOverview(sel.all || sel.main.isEmpty() ? allScope() : sel.main);
            }
        }
        // A new month is always forwarded because it only moves the month colour. A new year
        // recomputes, keeping the current scope, and only while shown. Compare headerClicked(),
        // where the year stays the same and nothing is recomputed.
        if (what & ViewChange::Period) {
            m_model->setCurrentMonth(m_session->view().month);
            if (m_shown && m_session->view().year != m_model->overview().year)
                showOverview(m_scope);
        }
    });
    // These only queue a refresh. refreshLater() does nothing while the tab is hidden, because
    // shown() rebuilds everything on entry.
    connect(m_session, &BookSession::bookingsChanged, this, &AnnualOverviewTab::refreshLater);
    connect(m_session, &BookSession::indexReady, this, &AnnualOverviewTab::refreshLater);
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what & (BookChange::CostCentres | BookChange::Categories))
            refreshLater();
    });
    // Clears both models and redraws an empty chart. m_totalsYear is reset so the next book's
    // totals are read in any case.
    connect(m_session, &BookSession::closed, this, [this] {
        m_model->setOverview(AnnualOverview());
        m_totals->setRows({}, QString());
        m_totalsYear = 0;
        showChartData();
    });
}

// A new book starts at all categories, with its totals read on the next computation.
void AnnualOverviewTab::bookOpened() {
    m_totalsYear = 0;
    m_scope = allScope();
    if (m_shown)
        showOverview(m_scope);
}

void AnnualOverviewTab::bookClosing() {
    m_statusText.clear();
}

// The flag is set before the book check so that later session events recompute, even if no book is
// open yet.
void AnnualOverviewTab::shown() {
    m_shown = true;
    if (!book())
        return;
    // Entering the tab shows every cost centre; the tree stands on its root.
    selectTreeQuietly(QString());
    // Every entry reads the totals again, even for the same year.
    m_totalsYear = 0;
    showOverview(allScope());
}

void AnnualOverviewTab::hidden() {
    m_shown = false;
}

// m_refresh later runs refreshNow(), which checks again that the tab is shown and a book is open.
void AnnualOverviewTab::refreshLater() {
    if (m_shown)
        m_refresh.request();
}

// Forces the totals to be read again, since a booking change can alter them without a change of
// year.
void AnnualOverviewTab::refreshNow() {
    if (m_shown && book()) {
        m_totalsYear = 0;
        showOverview(m_scope);
    }
}

// Nothing happens before build() or without a category panel. An empty main selects the tree's
// root; the empty second argument selects no subnode.
void AnnualOverviewTab::selectTreeQuietly(const QString& main) {
    if (CategoryTreeAccess* tree = m_context ? m_context->categoryPanel() : nullptr)
        tree->selectNodeQuietly(main, QString());
}

// A call made while a computation runs is dropped, not queued. m_computing is cleared on both
// exits that follow.
void AnnualOverviewTab::showOverview(const QString& scope) {
    if (!book() || m_computing)
        return;
    m_computing = true;
    // The scope is stored before the index check, so the refresh that follows indexReady reuses
    // it.
    m_scope = scope;
    m_session->refreshIfChangedExternally();
    // A big book's year waits for its bookings to be read (indexReady() shows it then).
    if (m_session->isIndexLoading()) {
        WaitNotice::show(this);
        m_totalsYear = 0;
        m_computing = false;
        return;
    }
    WaitNotice::hide(this);
    const int year = m_session->view().year;
    Progress progress;
    // Without a context, progress stays an empty Progress.
    if (m_context)
        progress = [this](int value, int maximum) { m_context->showProgress(value, maximum); };
    m_model->setCurrentMonth(m_session->view().month);
    // The totals beside the grid change with the year only; when they are due they come
    // from the same read of the year's bookings as the grid.
    BookingFigures::AnnualYear figures =
        BookingFigures::of(*m_session).annualYear(scope, year, m_totalsYear != year, progress);
    m_model->setOverview(std::move(figures.overview));
    m_statusText = m_model->overview().statusText;
    if (figures.totals) {
        m_totalsYear = year;
        showTotals(*figures.totals);
    }
    // Column widths depend on the new texts, and the chart reads the same overview, so both follow
    // setOverview().
    fitColumns();
    showChartData();
    // A hidden tab does not overwrite the status panel, but its text is kept for statusTitle().
    if (m_shown && m_context)
        m_context->setStatusText(StatusPanel::View, m_statusText);
    m_computing = false;
}

void AnnualOverviewTab::showTotals(const Bookings::Checked<QVector<Bookings::FixedCostRow>>& totals) {
    m_totals->setRows(totals.value, totals.error);
    // As tall as its rows (at most 19 and the header), never below a few.
    const int rowHeight = m_totalsGrid->verticalHeader()->defaultSectionSize();
    // Example: 3 rows give the height of the header plus 5 rows plus 4 pixels; 30 rows give header
    // plus 20 rows, and the rest scroll.
    const int rows = std::clamp(m_totals->rowCount(), 5, 20);
    m_totalsGrid->setFixedHeight(m_totalsGrid->horizontalHeader()->sizeHint().height() + rows * rowHeight +
                                 4);
    const QFontMetrics fm(AnnualCellDelegate::cellFont(font()));
    // The header words plus padding set the least widths; longer names or totals widen them.
    int nameWidth = fm.horizontalAdvance(QStringLiteral("Hauptkategorie")) + 24;
    int sumWidth = fm.horizontalAdvance(QStringLiteral("ges.Summe")) + 24;
    for (const Bookings::FixedCostRow& r : m_totals->rows()) {
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(r.name) + 10);
        sumWidth = std::max(sumWidth, fm.horizontalAdvance(r.total.toCurrency()) + 12);
    }
    m_totalsGrid->setColumnWidth(0, nameWidth);
    // The scrollbar's width is added only above 20 rows, the same limit the height clamp uses;
    // below that every row fits without scrolling.
    m_totalsGrid->setFixedWidth(
        nameWidth + sumWidth + 4 +
        (m_totals->rowCount() > 20 ? m_totalsGrid->verticalScrollBar()->sizeHint().width() : 0));
}

void AnnualOverviewTab::fitColumns() {
    using C = AnnualOverviewModel;
    const QFontMetrics fm(AnnualCellDelegate::cellFont(font()));
    const QFontMetrics header(m_grid->horizontalHeader()->font());
    // At 43 rows or more the minimum widths shrink and room is reserved for a vertical scrollbar.
    const bool many = m_model->rowCount() >= 43;
    int nameWidth = many ? 198 : 211;
    for (int r = 0; r < m_model->rowCount(); ++r)
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(m_model->text(r, C::ColName)) + 8);
    nameWidth = std::max(nameWidth, header.horizontalAdvance(QStringLiteral("Kostenstellen")) + 16);
    // Gives a column's width: at least least, the widest of the model's longest texts (with or
    // without the currency sign) plus 10, and the header text plus 8.
    auto widest = [&](int column, bool sign, int least) {
        int w = least;
        for (const QString& t : m_model->longestTexts(column, sign))
            w = std::max(w, fm.horizontalAdvance(t) + 10);
        return std::max(w,
                        header.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + 8);
    };
    // Before the first layout the grid has no width of its own yet.
    int available = m_grid->width() > 200 ? m_grid->maximumViewportSize().width() : 1100;
    if (many)
        available -= m_grid->verticalScrollBar()->sizeHint().width();
    // The euro sign goes where the columns have room for it.
    int yearWidth = 0, monthWidth = 0;
    // The first pass tries the currency sign and keeps it if everything fits. Otherwise the second
    // pass drops it. setCurrencySign() is called in each pass, so the model's state matches the
    // widths of the last pass. Example: 211 + 4 + 90 + 12·70 = 1145 exceeds 1100, so the sign
    // goes; with months at 62 the total is 1049, which fits.
    for (bool sign : {true, false}) {
        yearWidth = widest(C::ColYear, sign, many ? 78 : 82);
        monthWidth = 0;
        for (int c = C::ColJanuary; c < C::ColumnCount; ++c)
            monthWidth = std::max(monthWidth, widest(c, sign, 52));
        m_model->setCurrencySign(sign);
        if (nameWidth + 4 + yearWidth + 12 * monthWidth <= available)
            break;
    }
    // What is left widens the months evenly.
    const int spare = available - (nameWidth + 4 + yearWidth + 12 * monthWidth);
    if (spare > 12)
        monthWidth += spare / 12;
    m_grid->setColumnWidth(C::ColName, nameWidth);
    // The two gap columns make up the "+ 4" in the width sums above.
    m_grid->setColumnWidth(C::ColGapA, 2);
    m_grid->setColumnWidth(C::ColYear, yearWidth);
    m_grid->setColumnWidth(C::ColGapB, 2);
    for (int c = C::ColJanuary; c < C::ColumnCount; ++c)
        m_grid->setColumnWidth(c, monthWidth);
}

// The event is consumed so the view does not handle the double click further. A double click on a
// row passes through and reaches doubleClicked.
bool AnnualOverviewTab::eventFilter(QObject* watched, QEvent* e) {
    // A double click below the last row of the totals means every category.
    if (watched == m_totalsGrid->viewport() && e->type() == QEvent::MouseButtonDblClick &&
        !m_totalsGrid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).isValid()) {
        totalsRightClicked();
        return true;
    }
    return MainPart::eventFilter(watched, e);
}

void AnnualOverviewTab::resizeEvent(QResizeEvent* e) {
    MainPart::resizeEvent(e);
    // Refits so the months use the new width, including the spare share.
    fitColumns();
}

void AnnualOverviewTab::printView() {
    if (!book())
        return;
    // The report gets the model's current overview and the chart view, which is a child of the tab
    // and lives as long as it does.
    ReportPrinter::run(AnnualReport::make(m_model->overview(), m_chartView), window());
}

void AnnualOverviewTab::showChartData() {
    const AnnualOverview& o = m_model->overview();
    // removeAllSeries() deletes the old series, so the series are made anew on every call while
    // the axes stay.
    m_chart->removeAllSeries();
    m_chart->setTitle(o.chartTitle);

    auto* income = new QBarSet(QStringLiteral("Feste - Einnahmen"));
    auto* expense = new QBarSet(QStringLiteral("Feste - Ausgaben"));
    income->setColor(QColor(110, 190, 120));
    expense->setColor(QColor(226, 120, 120));
    // Twelve zeros come first so that replace() by month index works in any order, and a month
    // without a point shows 0.
    for (int m = 0; m < 12; ++m) {
        income->append(0);
        expense->append(0);
    }
    // Both bounds start at 0, so the axis range always includes zero.
    double low = 0, high = 0;
    for (const MonthPoint& p : o.incomeBars) {
        income->replace(p.month - 1, units(p.value));
        high = std::max(high, units(p.value));
        low = std::min(low, units(p.value));
    }
    for (const MonthPoint& p : o.expenseBars) {
        expense->replace(p.month - 1, units(p.value));
        high = std::max(high, units(p.value));
        low = std::min(low, units(p.value));
    }
    // A series without points leaves no empty half beside the other's bars.
    auto* bars = new QBarSeries;
    // When neither list has points, both all-zero sets are kept. A set left out belongs to no
    // series and is deleted here.
    const bool none = o.incomeBars.isEmpty() && o.expenseBars.isEmpty();
    if (!o.incomeBars.isEmpty() || none)
        bars->append(income);
    else
        delete income;
    if (!o.expenseBars.isEmpty() || none)
        bars->append(expense);
    else
        delete expense;
    bars->setBarWidth(0.7);
    m_chart->addSeries(bars);

    auto* line = new QLineSeries;
    line->setName(QStringLiteral("Guthaben aus Differenz"));
    QPen pen(QColor(40, 110, 200));
    pen.setWidth(2);
    line->setPen(pen);
    line->setPointsVisible(true);
    for (const MonthPoint& p : o.differenceLine) {
        // x is the month minus one, the same index the bar categories use.
        line->append(p.month - 1, units(p.value));
        high = std::max(high, units(p.value));
        low = std::min(low, units(p.value));
    }
    m_chart->addSeries(line);

    // Room above and below the bars for their figures.
    const double span = std::max(1.0, high - low);
    m_valueAxis->setRange(low < 0 ? low - span * 0.1 : 0, high > 0 ? high + span * 0.1 : 1);
    ChartParts::applyWholeNiceNumbers(m_valueAxis);
    // Axes are attached only after addSeries(), since a series must belong to the chart before it
    // can take an axis.
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(line)}) {
        s->attachAxis(m_monthAxis);
        s->attachAxis(m_valueAxis);
    }
    // The legend names only the series that have points.
    if (o.differenceLine.isEmpty())
        for (QLegendMarker* marker : m_chart->legend()->markers(line))
            marker->setVisible(false);
}

// setChecked() emits no clicked or triggered, so syncing the buttons and actions does not call
// setSwitch() again.
void AnnualOverviewTab::applySwitches() {
    for (int i = 0; i < 4; ++i) {
        const bool on = switchOn(Switch(i));
        m_switchButtons[i]->setChecked(on);
        m_switchActions[i]->setChecked(on);
    }
    m_model->setSwitches(m_switches);
    m_totals->setSwitches(m_switches);
}

bool AnnualOverviewTab::switchOn(Switch which) const {
    switch (which) {
    case IncomeColours:
        return m_switches.incomeByCategory;
    case ExpenseColours:
        return m_switches.expenseByCategory;
    case MonthColour:
        return m_switches.month;
    default:
        // Everything that is not one of the first three switches, that is DataPointer, reads the
        // pointer switch.
        return m_switches.pointer;
    }
}

// Any switch change is written into the Settings object at once and pushed to the views.
void AnnualOverviewTab::setSwitch(Switch which, bool on) {
    switch (which) {
    case IncomeColours:
        m_switches.incomeByCategory = on;
        break;
    case ExpenseColours:
        m_switches.expenseByCategory = on;
        break;
    case MonthColour:
        m_switches.month = on;
        break;
    case DataPointer:
        m_switches.pointer = on;
        break;
    }
    // Written back with the other settings at program end.
    if (m_settings)
        m_switches.toSettings(*m_settings);
    applySwitches();
}

// Rereads the switches from the settings, so a change made through the same Settings elsewhere
// shows up the next time the menu opens.
QMenu* AnnualOverviewTab::gridMenu() {
    if (m_settings)
        m_switches = AnnualSwitches::fromSettings(*m_settings);
    applySwitches();
    m_chartAction->setText(chartShown() ? QStringLiteral("Tabelle Anzeigen")
                                        : QStringLiteral("Grafik Anzeigen"));
    return m_menu;
}

bool AnnualOverviewTab::chartShown() const {
    return m_pages->currentWidget() == m_chartView;
}

void AnnualOverviewTab::showChart(bool on) {
    // The popup action's text is not updated here; gridMenu() sets it when the menu opens.
    m_pages->setCurrentWidget(on ? static_cast<QWidget*>(m_chartView) : m_grid);
    m_chartButton->setText(on ? QStringLiteral("Tabelle Zeigen") : QStringLiteral("Grafik Zeigen"));
}

void AnnualOverviewTab::headerClicked(int column) {
    // Clicks on the name, gap and year columns are ignored, as is any click before build().
    if (column < AnnualOverviewModel::ColJanuary || !m_session)
        return;
    // ColJanuary maps to month 1 and the last column to month 12. setPeriod() then raises a period
    // change for the same year, which only sets the month again.
    const int month = column - AnnualOverviewModel::ColJanuary + 1;
    m_model->setCurrentMonth(month);
    // The month becomes the whole window's.
    m_session->setPeriod(m_session->view().year, month);
}

void AnnualOverviewTab::totalsDoubleClicked(int row) {
    // Row -1 or a row outside the table means every category.
    if (row < 0 || row >= m_totals->rows().size()) {
        totalsRightClicked();
        return;
    }
    // The tree is moved quietly to that main category, and the year is computed for it by name.
    const QString name = m_totals->rows().at(row).name;
    selectTreeQuietly(name);
    showOverview(name);
}

// The tree returns to its root and the year is shown for every category.
void AnnualOverviewTab::totalsRightClicked() {
    selectTreeQuietly(QString());
    showOverview(allScope());
}
