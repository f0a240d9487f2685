/*
 * Shows one fixed-cost evaluation: a caption, switches for the kind (fixed or single bookings) and
 * the direction (income or expenses), a twelve-row month grid, four figure fields, a stacked month
 * bar chart and an optional horizontal details chart. The switches only change m_fixed and
 * m_income and emit modeChanged when the value really changes. The caller then hands a
 * FixedCostEvaluation to showEvaluation, which fills every field, feeds the grid's model and
 * rebuilds the chart series on the axes that stay. The details are re-sorted and redrawn on each
 * toggle and each change of direction. The chart and sort options are read from and written back
 * to Settings.
 */
#include "fixedcostpanel.h"

#include "chartparts.h"
#include "annualchartview.h"
#include "annualgrid.h"
#include "app/monthname.h"
#include "app/notavailable.h"
#include "app/settings.h"
#include "ui/common/appearance.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Analysis;

namespace {

// Background of the value fields and of the grid's sum column: green for income, red for expenses.
const QColor kFixedLightGreen(170, 255, 170);
const QColor kFixedLightRed(255, 164, 164);

// Caption of the details button for the state the details chart is in.
QString detailsCaption(bool shown) {
    return shown ? QStringLiteral("Detail´s ausblenden") : QStringLiteral("Detail´s einblenden");
}

// The caption names the order that is active.
QString sortCaption(bool ascending) {
    return ascending ? QStringLiteral("Detail´s von Klein nach Groß Sortieren")
                     : QStringLiteral("Detail´s von Groß nach Klein Sortieren");
}

// The axis belongs to the chart and gets whole-number labels.
QValueAxis* valueAxis(QChart* chart, Qt::Alignment where) {
    auto* a = new QValueAxis(chart);
    a->setTitleText(QStringLiteral("Summe"));
    a->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(a, where);
    return a;
}

// From 0, or below it, with room for the figures beyond the longest bar.
void setRange(QValueAxis* a, double low, double high) {
    // Bars grow from zero. A negative low or a positive high gets 15 % extra room. For example,
    // low -200 and high 1000 give the range -230 to 1150. If every value is zero the range is 0 to
    // 1, so the axis never has zero width.
    a->setRange(low < 0 ? low * 1.15 : 0, high > 0 ? high * 1.15 : 1);
    ChartParts::applyWholeNiceNumbers(a);
}

} // namespace

// ---- the month grid ---------------------------------------------------------------------

void EvaluationMonthsModel::setEvaluation(const FixedCostEvaluation& e, bool incomeColour) {
    // The reset makes the views read all twelve rows again. Setting m_shown switches column 1 from
    // blank to values.
    beginResetModel();
    m_e = e;
    m_income = incomeColour;
    m_shown = true;
    endResetModel();
}

QVariant EvaluationMonthsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Rows 0 to 11 are the months 1 to 12. The columns are 0 for the name, 1 for the sum and 2 for
    // the marker. Months are only marked highest or lowest once an evaluation is shown and it has
    // no error.
    const int m = index.row() + 1, col = index.column();
    const bool highest = m_shown && m_e.error.isEmpty() && m == m_e.highestMonth;
    const bool lowest = m_shown && m_e.error.isEmpty() && m == m_e.lowestMonth;
    switch (role) {
    case Qt::DisplayRole:
        if (col == 0)
            return QStringLiteral("   ") + monthName(m);
        // Column 1 is blank before the first evaluation, shows notAvailable() when the evaluation
        // has an error, and otherwise shows the month's sum from months[m - 1].
        if (col == 1)
            return !m_shown              ? QString()
                   : m_e.error.isEmpty() ? m_e.months[size_t(m - 1)].toCurrency()
                                         : notAvailable();
        // When the highest and the lowest month are the same month, that row carries both arrows.
        return highest && lowest ? QStringLiteral("▲▼")
               : highest         ? QStringLiteral("▲")
               : lowest          ? QStringLiteral("▼")
                                 : QString();
    case Qt::ToolTipRole:
        if (col == 2 && (highest || lowest))
            return highest && lowest ? QStringLiteral("höchster und niedrigster Monat")
                   : highest         ? QStringLiteral("höchster Monat")
                                     : QStringLiteral("niedrigster Monat");
        return {};
    case Qt::TextAlignmentRole:
        // Sums are right-aligned, markers centred and month names left-aligned. All are vertically
        // centred.
        return int((col == 1   ? Qt::AlignRight
                    : col == 2 ? Qt::AlignHCenter
                               : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (col == 0)
            return QColor(128, 128, 128);
        // The colour follows the incomeColour flag given to setEvaluation, not the panel's own
        // direction.
        if (col == 1)
            return m_income ? kFixedLightGreen : kFixedLightRed;
        return AnnualColours::window();
    case Qt::ForegroundRole:
        return col == 0 ? QColor(Qt::white) : col == 2 ? QColor(30, 80, 160) : QColor(Qt::black);
    // Custom role: column 1 gets 4, the other columns 3.
    case MarginRole:
        return col == 1 ? 4 : 3;
    default:
        return {};
    }
}

// No section has header text.
QVariant EvaluationMonthsModel::headerData(int, Qt::Orientation, int) const {
    return {};
}

// ---- the panel ------------------------------------------------------------------------------

FixedCostPanel::FixedCostPanel(Settings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {
    // m_ascending must be read before buildDetailControls, which uses it for the sort button's
    // caption and check state.
    setObjectName(QStringLiteral("PanelFestkostenAuswertung"));
    m_ascending = m_settings.fixedCostsAscending;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("LabelAuswertungTitel"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);
    QFont cf = m_caption->font();
    cf.setBold(true);
    cf.setPointSizeF(cf.pointSizeF() * 1.15);
    m_caption->setFont(cf);
    m_caption->setMinimumHeight(m_caption->fontMetrics().height() + 10);
    v->addWidget(m_caption);
    v->addLayout(buildSwitches());

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addWidget(buildMonthFigures());
    middle->addLayout(buildCharts(), 1);
    v->addLayout(middle, 1);
    v->addLayout(buildDetailControls());

    Appearance& look = Appearance::instance();
    // m_monthGrid exists at this point because buildMonthFigures has already run.
    connect(&look, &Appearance::coloursChanged, m_monthGrid->viewport(), qOverload<>(&QWidget::update));
    // After the presets are restored, the check boxes follow the settings. setChecked sends
    // toggled only on a change, which then writes back and updates the labels. Sorting is redone
    // only if the order really differs.
    connect(&look, &Appearance::presetsRestored, this, [this] {
        const Settings& s = m_settings;
        m_figuresBox->setChecked(s.chartValueLabels);
        m_subsBox->setChecked(s.readSubcategoriesAlways);
        if (m_ascending != s.fixedCostsAscending)
            setAscending(s.fixedCostsAscending);
    });

    // Brings the buttons and the direction box in line with the starting mode. It needs every
    // switch, so it must come after the build steps.
    showModeButtons();
}

// The two switches: kind, and the direction of fixed bookings; and the reset to the month.
QHBoxLayout* FixedCostPanel::buildSwitches() {
    auto* switches = new QHBoxLayout;
    switches->setSpacing(0);
    // Makes two checkable buttons with ids 0 and 1 in one button group, so that only one of them
    // stays checked. Each button is at least as wide as its text plus 30 pixels.
    auto segment = [this](QPushButton*(&buttons)[2], const QString& a, const QString& b, QHBoxLayout* row) {
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new QPushButton(i == 0 ? a : b, this);
            buttons[i]->setCheckable(true);
            buttons[i]->setMinimumWidth(buttons[i]->fontMetrics().horizontalAdvance(buttons[i]->text()) + 30);
            group->addButton(buttons[i], i);
            row->addWidget(buttons[i]);
        }
    };
    segment(m_kindButtons, QStringLiteral("Feste Buchungen"), QStringLiteral("Singel Buchungen"), switches);
    m_kindButtons[0]->setObjectName(QStringLiteral("SchalterFesteBuchungen"));
    m_kindButtons[1]->setObjectName(QStringLiteral("SchalterSingelBuchungen"));
    switches->addSpacing(24);
    // The direction buttons sit in a box of their own, so that showModeButtons can hide them
    // together.
    m_directionBox = new QWidget(this);
    auto* direction = new QHBoxLayout(m_directionBox);
    direction->setContentsMargins(0, 0, 0, 0);
    direction->setSpacing(0);
    segment(m_directionButtons, QStringLiteral("Einnahmen"), QStringLiteral("Ausgaben"), direction);
    m_directionButtons[0]->setObjectName(QStringLiteral("SchalterEinnahmen"));
    m_directionButtons[1]->setObjectName(QStringLiteral("SchalterAusgaben"));
    switches->addWidget(m_directionBox);
    switches->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("akt. Monat (alles)"), this);
    reset->setObjectName(QStringLiteral("ButtonAktMonat"));
    switches->addWidget(reset);
    // A click changes the mode only through chooseFixed and chooseIncome. The reset button just
    // passes its click on as resetRequested.
    connect(m_kindButtons[0], &QPushButton::clicked, this, [this] { chooseFixed(true); });
    connect(m_kindButtons[1], &QPushButton::clicked, this, [this] { chooseFixed(false); });
    connect(m_directionButtons[0], &QPushButton::clicked, this, [this] { chooseIncome(true); });
    connect(m_directionButtons[1], &QPushButton::clicked, this, [this] { chooseIncome(false); });
    connect(reset, &QPushButton::clicked, this, &FixedCostPanel::resetRequested);

    return switches;
}

// The month grid with its average, highest, lowest month and total beneath.
QWidget* FixedCostPanel::buildMonthFigures() {
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(6);
    m_months = new EvaluationMonthsModel(this);
    m_monthGrid = new QTableView(this);
    m_monthGrid->setObjectName(QStringLiteral("GridMonatssummen"));
    setUpFixedGrid(m_monthGrid, m_months,
                   {{QStringLiteral("   September"), 16},
                    {QStringLiteral("-100.000,00 €"), 14},
                    {QStringLiteral("▲▼"), 12}},
                   12, false);
    left->addWidget(m_monthGrid);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(8);
    figures->setVerticalSpacing(5);
    m_averageLabel = new QLabel(this);
    m_highestLabel = new QLabel(this);
    m_lowestLabel = new QLabel(this);
    m_average = valueField(QStringLiteral("EditDurchschnitt"));
    m_highest = valueField(QStringLiteral("EditHoechsterMonat"));
    m_lowest = valueField(QStringLiteral("EditNiedrigsterMonat"));
    m_total = valueField(QStringLiteral("EditSummeGesamt"));
    // Only the fourth label has fixed text. The other three get theirs from each evaluation. Label
    // i goes to row 2i and its field to row 2i+1 of column 0; for example i = 2 gives rows 4 and
    // 5.
    const QLabel* labels[4] = {m_averageLabel, m_highestLabel, m_lowestLabel,
                               new QLabel(QStringLiteral("Summe gesamt:"), this)};
    QLineEdit* fields[4] = {m_average, m_highest, m_lowest, m_total};
    for (int i = 0; i < 4; ++i) {
        // The array holds const pointers, but the layout needs non-const ones.
        figures->addWidget(const_cast<QLabel*>(labels[i]), i * 2, 0);
        figures->addWidget(fields[i], i * 2 + 1, 0);
    }
    left->addLayout(figures);
    left->addStretch(1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // The widest caption of the three modes decides, so that none is cut.
    int labelWidth = 0;
    // The box is as wide as the wider of the grid and the longest of these captions plus 16.
    for (const char* t : {"Max. monatliche Singel Buchungen:", "Min. monatliche Singel Buchungen:",
                          "Max. monatliche feste Einnahmen:", "Singel Buchungen, Ø pro Monat:"})
        labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(t)));
    leftBox->setFixedWidth(std::max(m_monthGrid->width(), labelWidth + 16));

    return leftBox;
}

// The month chart and the details chart beneath it; the axes stay, the series are made
// anew for every evaluation.
QVBoxLayout* FixedCostPanel::buildCharts() {
    auto* charts = new QVBoxLayout;
    charts->setSpacing(6);
    // The month chart keeps its twelve short month names at the bottom and the sums on the left.
    // showEvaluation attaches each new series to these two axes.
    m_monthChart = AnnualChartView::makeChart();
    m_monthAxis = new QBarCategoryAxis(m_monthChart);
    for (int m = 1; m <= 12; ++m)
        m_monthAxis->append(shortMonthName(m, ShortMonth::Compact));
    m_monthChart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_monthValues = valueAxis(m_monthChart, Qt::AlignLeft);
    m_monthView = new AnnualChartView(m_monthChart, this);
    m_monthView->setObjectName(QStringLiteral("ChartMonatssummen"));
    m_monthView->setValueLabelsVisible(m_settings.chartValueLabels);
    charts->addWidget(m_monthView, 3);
    // In the details chart the names run down the left, since the bars are horizontal. The chart
    // stays hidden until toggleDetails shows it.
    m_detailChart = AnnualChartView::makeChart();
    m_detailChart->legend()->hide();
    m_detailNames = new QBarCategoryAxis(m_detailChart);
    m_detailChart->addAxis(m_detailNames, Qt::AlignLeft);
    m_detailValues = valueAxis(m_detailChart, Qt::AlignBottom);
    m_detailView = new AnnualChartView(m_detailChart, this);
    m_detailView->setObjectName(QStringLiteral("ChartDetails"));
    m_detailView->hide();
    charts->addWidget(m_detailView, 2);

    return charts;
}

// "Detail´s einblenden", the sort switch and the two options of the charts.
QHBoxLayout* FixedCostPanel::buildDetailControls() {
    const Settings& s = m_settings;
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    m_detailsButton = new QPushButton(detailsCaption(false), this);
    m_detailsButton->setObjectName(QStringLiteral("ButtonDetails"));
    m_sortButton = new QPushButton(sortCaption(m_ascending), this);
    m_sortButton->setObjectName(QStringLiteral("SchalterSortierung"));
    m_sortButton->setCheckable(true);
    m_sortButton->setChecked(m_ascending);
    m_figuresBox = new QCheckBox(QStringLiteral("Summen im Chart Anzeigen"), this);
    m_figuresBox->setChecked(s.chartValueLabels);
    m_subsBox = new QCheckBox(QStringLiteral("Unterkategorien immer einlesen"), this);
    m_subsBox->setChecked(s.readSubcategoriesAlways);
    bottom->addWidget(m_detailsButton);
    bottom->addWidget(m_sortButton);
    bottom->addSpacing(12);
    bottom->addWidget(m_figuresBox);
    bottom->addWidget(m_subsBox);
    bottom->addStretch(1);
    connect(m_detailsButton, &QPushButton::clicked, this, &FixedCostPanel::toggleDetails);
    connect(m_sortButton, &QPushButton::clicked, this, [this](bool on) { setAscending(on); });
    // Writes the setting and shows or hides the figures on the month chart only.
    connect(m_figuresBox, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.chartValueLabels = on;
        m_monthView->setValueLabelsVisible(on);
    });
    // Only stored in the settings; the panel itself does not read this option again.
    connect(m_subsBox, &QCheckBox::toggled, this, [this](bool on) { m_settings.readSubcategoriesAlways = on; });
    return bottom;
}

// Output only: read-only, cannot take focus, right-aligned.
QLineEdit* FixedCostPanel::valueField(const QString& objectName) {
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

EvaluationMode FixedCostPanel::mode() const {
    return {m_fixed, m_income};
}

// Unlike chooseFixed and chooseIncome, this sets the mode without emitting modeChanged.
void FixedCostPanel::setMode(const EvaluationMode& mode) {
    m_fixed = mode.fixed;
    m_income = mode.income;
    showModeButtons();
}

// The buttons are synced again even when nothing changed, so the clicked button and the state
// always agree.
void FixedCostPanel::chooseFixed(bool fixed) {
    const bool changed = fixed != m_fixed;
    m_fixed = fixed;
    showModeButtons();
    if (changed)
        Q_EMIT modeChanged();
}

void FixedCostPanel::chooseIncome(bool income) {
    const bool changed = income != m_income;
    m_income = income;
    showModeButtons();
    if (changed)
        Q_EMIT modeChanged();
}

// Each pair of buttons shows the state m_fixed and m_income hold.
void FixedCostPanel::showModeButtons() {
    m_kindButtons[0]->setChecked(m_fixed);
    m_kindButtons[1]->setChecked(!m_fixed);
    m_directionButtons[0]->setChecked(m_income);
    m_directionButtons[1]->setChecked(!m_income);
    // The direction belongs to the fixed bookings only.
    m_directionBox->setVisible(m_fixed);
}

void FixedCostPanel::setOpeningCaption(int year) {
    m_caption->setText(openingCaption(year));
}

QString FixedCostPanel::caption() const {
    return m_caption->text();
}

// Looks up a value field by its object name. Returns an empty string when there is none.
QString FixedCostPanel::fieldText(const QString& objectName) const {
    const auto* e = findChild<QLineEdit*>(objectName);
    return e ? e->text() : QString();
}

// The sum column's display texts for the twelve months, exactly as the grid shows them.
QStringList FixedCostPanel::monthValueTexts() const {
    QStringList out;
    for (int r = 0; r < 12; ++r)
        out << m_months->index(r, 1).data().toString();
    return out;
}

void FixedCostPanel::showEvaluation(const FixedCostEvaluation& e) {
    m_e = e;
    // A failed evaluation keeps its caption with a note added, and its error text becomes the
    // tooltip. An empty error clears the tooltip.
    m_caption->setText(e.error.isEmpty() ? e.caption
                                         : e.caption + QStringLiteral("   (Summen nicht lesbar)"));
    m_caption->setToolTip(e.error);
    m_averageLabel->setText(e.averageLabel);
    m_highestLabel->setText(e.highestLabel);
    m_lowestLabel->setText(e.lowestLabel);
    const bool ok = e.error.isEmpty();
    // Every figure shows notAvailable() when the evaluation has an error.
    auto money = [ok](Money m) { return ok ? m.toCurrency() : notAvailable(); };
    m_average->setText(money(e.average));
    m_total->setText(money(e.total));
    m_highest->setText(ok ? monthName(e.highestMonth) + QStringLiteral("   ") + e.highest.toCurrency()
                          : notAvailable());
    m_lowest->setText(ok ? monthName(e.lowestMonth) + QStringLiteral("   ") + e.lowest.toCurrency()
                         : notAvailable());
    // A neutral value colour gives an invalid QColor, which clears the style sheet of all four
    // fields.
    const QColor colour = e.valueColour == FixedCostEvaluation::Colour::Income    ? kFixedLightGreen
                          : e.valueColour == FixedCostEvaluation::Colour::Expense ? kFixedLightRed
                                                                                  : QColor();
    for (QLineEdit* f : {m_average, m_highest, m_lowest, m_total})
        f->setStyleSheet(colour.isValid()
                             ? QStringLiteral("QLineEdit { %1 }").arg(Appearance::fieldCss(colour))
                             : QString());
    // The direction belongs to the fixed kind; one-off sums are coloured as expenses.
    m_months->setEvaluation(e, m_fixed && m_income);

    // The months, the highest and the lowest in a colour of their own.
    m_monthChart->removeAllSeries();
    // The three sets are stacked, and each month has its value in just one of them, with 0 in the
    // others. For example, if highestMonth is 3 with 500, March appends 0, 500 and 0. When one
    // month is both highest and lowest, isLow is false, so it takes the highest colour.
    auto* normal = new QBarSet(QStringLiteral("Monatssumme"));
    auto* highest = new QBarSet(QStringLiteral("höchster Monat"));
    auto* lowest = new QBarSet(QStringLiteral("niedrigster Monat"));
    normal->setColor(QColor(120, 150, 190));
    highest->setColor(QColor(230, 150, 60));
    lowest->setColor(QColor(90, 170, 160));
    // high and low start at 0, so the range always includes zero. On an error every value is 0,
    // and the range becomes 0 to 1.
    double high = 0, low = 0;
    for (int m = 1; m <= 12; ++m) {
        const double v = ok ? e.months[size_t(m - 1)].toDouble() : 0;
        high = std::max(high, v);
        low = std::min(low, v);
        const bool isHigh = ok && m == e.highestMonth, isLow = ok && m == e.lowestMonth && !isHigh;
        normal->append(isHigh || isLow ? 0 : v);
        highest->append(isHigh ? v : 0);
        lowest->append(isLow ? v : 0);
    }
    auto* bars = new QStackedBarSeries;
    bars->append(normal);
    bars->append(highest);
    bars->append(lowest);
    bars->setBarWidth(0.65);
    m_monthChart->addSeries(bars);
    // The range is set from the values collected above before the series is attached to the axes.
    setRange(m_monthValues, low, high);
    bars->attachAxis(m_monthAxis);
    bars->attachAxis(m_monthValues);

    // The new details replace the old ones and are drawn in the order given. They are not
    // re-sorted until toggleDetails or setAscending runs. They are drawn even while the details
    // chart is hidden.
    m_detailsButton->setEnabled(e.detailsAvailable);
    m_shownDetails = e.details;
    showDetails();
}

void FixedCostPanel::showDetails() {
    // Starts from empty every time: the old series and the old category names are removed.
    m_detailChart->removeAllSeries();
    m_detailNames->clear();
    auto* set = new QBarSet(QStringLiteral("Jahressumme"));
    set->setColor(QColor(120, 150, 190));
    double high = 0;
    // The first bar stands on top.
    QStringList names;
    // The list is walked backwards, because the horizontal chart puts the first category at the
    // bottom. For example, A, B, C is appended as C, B, A.
    for (auto it = m_shownDetails.crbegin(); it != m_shownDetails.crend(); ++it) {
        set->append(it->value.toDouble());
        // The axis drops a name it already has, which would shift every bar after it;
        // two names cut to the same text stay apart by a trailing blank.
        QString name = it->name;
        // For example, two entries named "Miete" become "Miete" and "Miete ".
        while (names.contains(name))
            name += QLatin1Char(' ');
        names << name;
        high = std::max(high, it->value.toDouble());
    }
    m_detailNames->append(names);
    auto* bars = new QHorizontalBarSeries;
    bars->append(set);
    bars->setBarWidth(0.6);
    m_detailChart->addSeries(bars);
    // setRange adds 15 % on top of these 10 %, so the axis reaches 1.265 times the longest bar;
    // 1000 gives 1265. The low end is always 0 here.
    setRange(m_detailValues, 0, high * 1.1);
    bars->attachAxis(m_detailNames);
    bars->attachAxis(m_detailValues);
}

// The names in the stored order, which is the current sort and not the drawn bottom-to-top order.
QStringList FixedCostPanel::detailNames() const {
    QStringList out;
    for (const DetailBar& b : m_shownDetails)
        out << b.name;
    return out;
}

// Uses isHidden, so the answer stays right while the panel itself is not visible.
bool FixedCostPanel::detailsShown() const {
    return !m_detailView->isHidden();
}

// Sorts and redraws on both showing and hiding, so the chart is up to date whenever it is shown.
void FixedCostPanel::toggleDetails() {
    const bool show = !detailsShown();
    m_detailView->setVisible(show);
    m_detailsButton->setText(detailsCaption(show));
    sortDetails(m_shownDetails, m_ascending);
    showDetails();
}

// Stores the order in the settings, keeps the button's check state and caption in step, then sorts
// and redraws.
void FixedCostPanel::setAscending(bool ascending) {
    m_ascending = ascending;
    m_settings.fixedCostsAscending = ascending;
    m_sortButton->setChecked(ascending);
    m_sortButton->setText(sortCaption(ascending));
    sortDetails(m_shownDetails, m_ascending);
    showDetails();
}
