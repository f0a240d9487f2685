/*
 * Shows the yearly sums of one category: a table of past years, a row for stepping the first year,
 * a box for this year so far, two sum fields and a chart of the years. showSums() is the only way
 * figures come in. It stores the YearlySums, fills labels and fields found by object name, resets
 * the table model and redraws the chart. The panel computes nothing itself. User actions become
 * the signals firstYearChanged, recomputeRequested and resetRequested, and the checkboxes are read
 * whenever showSums() or showChart() runs.
 */
#include "annualsumspanel.h"

#include "chartparts.h"
#include "annualchartview.h"
#include "annualgrid.h"
#include "app/clock.h"
#include "app/notavailable.h"
#include "ui/common/appearance.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Analysis;

namespace {

// The title and the current-year fields are tinted green when previousPositive is set and red
// otherwise, but only once a category is chosen.
const QColor kSumsLightGreen(170, 255, 170);
const QColor kSumsLightRed(255, 164, 164);

} // namespace

// ---- the years -----------------------------------------------------------------------------

void YearlySumsModel::setSums(const YearlySums& s) {
    // A reset is used because the whole YearlySums is replaced at once.
    beginResetModel();
    m_s = s;
    endResetModel();
}

int YearlySumsModel::rowCount(const QModelIndex& parent) const {
    // The table stays empty until a category is chosen; it has no child rows.
    return parent.isValid() || !m_s.categoryChosen ? 0 : int(m_s.pastYears.size());
}

QVariant YearlySumsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const YearlySums::Year& y = m_s.pastYears.at(index.row());
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The year column is shown even when there is an error; only the amount cells show
        // notAvailable().
        if (col == 0)
            return QString::number(y.year);
        if (!m_s.error.isEmpty())
            return notAvailable();
        // A year without bookings leaves both cells empty.
        return y.sum.isZero() ? QString() : (col == 1 ? y.sum.toCurrency() : y.average.toCurrency());
    case Qt::TextAlignmentRole:
        return int((col == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return col == 0 ? QColor(192, 192, 192) : AnnualColours::window();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case MarginRole:
        return 4;
    default:
        return {};
    }
}

QVariant YearlySumsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The three titles belong to the three columns sized in buildYearColumn().
    const char* titles[3] = {"Jahr", "Jahres-Summe", " Ø - monatlich"};
    return QString::fromUtf8(titles[section]);
}

// ---- the panel ------------------------------------------------------------------------------

QLabel* AnnualSumsPanel::label(const QString& objectName, const QString& text) {
    // The object name is how showSums() and the text accessors find the label again through
    // findChild.
    auto* l = new QLabel(text, this);
    l->setObjectName(objectName);
    return l;
}

// The fields are read-only and take no focus: they only ever show values written by showSums().
QLineEdit* AnnualSumsPanel::field(const QString& objectName) {
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

AnnualSumsPanel::AnnualSumsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelJahresSummen"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);
    buildTitle();
    v->addWidget(m_title);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(14);
    middle->addWidget(buildYearColumn());
    middle->addLayout(buildChartColumn(), 1);
    v->addLayout(middle, 1);

    // Every checkbox goes through switchToggled(), which may check the other box before asking for
    // a recomputation.
    for (QCheckBox* b : {m_barsBox, m_averageBox, m_projectionBox, m_withoutBox})
        connect(b, &QCheckBox::clicked, this, [this, b](bool on) { switchToggled(b, on); });
}

void AnnualSumsPanel::buildTitle() {
    m_title = label(QStringLiteral("LabelJahresSummenTitel"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setAutoFillBackground(true);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.15);
    m_title->setFont(tf);
    m_title->setMinimumHeight(m_title->fontMetrics().height() + 10);
}

// The past years' grid, the first year to show, this year so far, the totals and the way back
// to the current month.
QWidget* AnnualSumsPanel::buildYearColumn() {
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    m_model = new YearlySumsModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridJahresSummen"));
    setUpFixedGrid(m_grid, m_model,
                   {{QStringLiteral("00000"), 16},
                    {QStringLiteral("-100.000,00 €"), 20},
                    {QStringLiteral("-10.000,00 €"), 24}},
                   10, true);
    left->addWidget(m_grid);
    left->addLayout(buildFirstYearRow());
    left->addWidget(buildCurrentYear());

    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(8);
    totals->setVerticalSpacing(5);
    totals->addWidget(label(QStringLiteral("LabelMonatSumme")), 0, 0);
    totals->addWidget(field(QStringLiteral("EditMonatSumme")), 0, 1);
    totals->addWidget(label(QStringLiteral("LabelGesamtSumme")), 1, 0);
    totals->addWidget(field(QStringLiteral("EditGesamtSumme")), 1, 1);
    totals->addWidget(label(QStringLiteral("LabelZeitraum")), 2, 0, 1, 2);
    left->addLayout(totals);
    left->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("zurück aktueller Monat (alles)"), this);
    reset->setObjectName(QStringLiteral("ButtonZurueckAktMonat"));
    connect(reset, &QPushButton::clicked, this, &AnnualSumsPanel::resetRequested);
    left->addWidget(reset);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // The column is fixed at the wider of the grid and the sample period text plus a sample amount
    // plus 50 pixels, so the longest labels fit.
    leftBox->setFixedWidth(
        std::max(m_grid->width(),
                 fontMetrics().horizontalAdvance(QStringLiteral("(Ges.-Summe: 01.01.2000 - 31.12.2000)")) +
                     fontMetrics().horizontalAdvance(QStringLiteral("-100.000,00 €")) + 50));
    return leftBox;
}

// "kleinstes Jahr:" with the buttons one year back and forward.
QHBoxLayout* AnnualSumsPanel::buildFirstYearRow() {
    auto* yearRow = new QHBoxLayout;
    yearRow->setSpacing(4);
    yearRow->addWidget(label(QStringLiteral("LabelKleinstesJahr"), QStringLiteral("kleinstes Jahr:")));
    auto* back = new QPushButton(QStringLiteral("◄"), this);
    back->setObjectName(QStringLiteral("ButtonJahrZurueck"));
    back->setToolTip(QStringLiteral("ein Jahr früher"));
    auto* forward = new QPushButton(QStringLiteral("►"), this);
    forward->setObjectName(QStringLiteral("ButtonJahrVor"));
    forward->setToolTip(QStringLiteral("ein Jahr später"));
    for (QPushButton* b : {back, forward})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    m_firstYearField = field(QStringLiteral("EditKleinstesJahr"));
    m_firstYearField->setAlignment(Qt::AlignCenter);
    // Five digits in the cell font plus margin, the same sample the grid's year column is sized
    // with.
    m_firstYearField->setFixedWidth(
        QFontMetrics(AnnualCellDelegate::cellFont(font())).horizontalAdvance(QStringLiteral("00000")) + 14);
    yearRow->addWidget(back);
    yearRow->addWidget(m_firstYearField);
    yearRow->addWidget(forward);
    yearRow->addWidget(label(QStringLiteral("LabelMaxJahre"), QStringLiteral("(max. 10 Jahre)")));
    yearRow->addStretch(1);
    // The arrows move the first year by one; stepFirstYear() clamps the result.
    connect(back, &QPushButton::clicked, this, [this] { stepFirstYear(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { stepFirstYear(1); });
    return yearRow;
}

// This year so far.
QWidget* AnnualSumsPanel::buildCurrentYear() {
    m_currentBox = new QFrame(this);
    static_cast<QFrame*>(m_currentBox)->setFrameShape(QFrame::StyledPanel);
    auto* current = new QGridLayout(m_currentBox);
    current->setHorizontalSpacing(8);
    current->setVerticalSpacing(5);
    auto* yearCaption = new QHBoxLayout;
    yearCaption->addWidget(label(QStringLiteral("LabelAktJahrTitel"), QStringLiteral("akt.Jahr")));
    QLabel* yearLabel = label(QStringLiteral("LabelAktJahr"));
    QFont bold = yearLabel->font();
    bold.setBold(true);
    yearLabel->setFont(bold);
    yearCaption->addWidget(yearLabel);
    yearCaption->addStretch(1);
    current->addLayout(yearCaption, 0, 0, 1, 2);
    current->addWidget(label(QStringLiteral("LabelAktJahrHinweis")), 1, 0, 1, 2);
    current->addWidget(label(QStringLiteral("LabelAktSumme"), QStringLiteral("Summe:")), 2, 0);
    current->addWidget(field(QStringLiteral("EditAktSumme")), 2, 1);
    current->addWidget(label(QStringLiteral("LabelAktSchnitt"), QStringLiteral(" Ø monatlich :")), 3, 0);
    current->addWidget(field(QStringLiteral("EditAktSchnitt")), 3, 1);
    return m_currentBox;
}

// The chart of the years with its switches under it.
QVBoxLayout* AnnualSumsPanel::buildChartColumn() {
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    // The axes stay; the series are made anew for every category.
    m_chart = AnnualChartView::makeChart();
    m_years = new QBarCategoryAxis(m_chart);
    m_chart->addAxis(m_years, Qt::AlignBottom);
    m_values = new QValueAxis(m_chart);
    m_values->setTitleText(QStringLiteral("Summe"));
    m_values->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_values, Qt::AlignLeft);
    m_view = new AnnualChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartJahresSummen"));
    right->addWidget(m_view, 1);
    right->addWidget(label(QStringLiteral("LabelChartMonate")), 0, Qt::AlignHCenter);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(14);
    // Every checkbox starts checked.
    auto check = [&](const QString& name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(name);
        b->setChecked(true);
        boxes->addWidget(b);
        return b;
    };
    m_barsBox = check(QStringLiteral("CheckGesamtsummen"), QStringLiteral("Gesamtsummen Anzeigen"));
    m_averageBox = check(QStringLiteral("CheckMonatsschnitt"), QStringLiteral(" Ø monatlich  Anzeigen"));
    m_projectionBox = check(QStringLiteral("CheckVorschau"), QStringLiteral("Jahres-Vorschau"));
    m_withoutBox = check(QStringLiteral("CheckOhneAktJahr"), QStringLiteral("Summe ohne akt. Jahr"));
    boxes->addStretch(1);
    right->addLayout(boxes);
    return right;
}

// At least one of bars and averages stays checked. Example: unchecking the bars while the averages
// are off checks the averages again. setChecked() emits no clicked, so this does not loop. Every
// toggle, the projection and "ohne akt. Jahr" included, asks for a recomputation.
void AnnualSumsPanel::switchToggled(QCheckBox* which, bool on) {
    // Bars and averages are never both hidden.
    if (!on && which == m_barsBox && !m_averageBox->isChecked())
        m_averageBox->setChecked(true);
    if (!on && which == m_averageBox && !m_barsBox->isChecked())
        m_barsBox->setChecked(true);
    Q_EMIT recomputeRequested();
}

void AnnualSumsPanel::setFirstYear(int year) {
    // Only stores and shows the year; no signal is emitted here.
    m_firstYear = year;
    m_firstYearField->setText(QString::number(year));
}

void AnnualSumsPanel::stepFirstYear(int delta) {
    // Clamped against today's date. Both signals are emitted even when the clamp leaves the year
    // unchanged.
    setFirstYear(clampFirstYear(m_firstYear + delta, Clock::today()));
    Q_EMIT firstYearChanged(m_firstYear);
    Q_EMIT recomputeRequested();
}

bool AnnualSumsPanel::withoutCurrentYear() const {
    return m_withoutBox->isChecked();
}

QCheckBox* AnnualSumsPanel::box(const QString& objectName) const {
    return findChild<QCheckBox*>(objectName);
}

QString AnnualSumsPanel::title() const {
    return m_title->text();
}

QString AnnualSumsPanel::labelText(const QString& objectName) const {
    const auto* l = findChild<QLabel*>(objectName);
    // An unknown object name yields an empty string, not a failure.
    return l ? l->text() : QString();
}

QString AnnualSumsPanel::fieldText(const QString& objectName) const {
    const auto* e = findChild<QLineEdit*>(objectName);
    return e ? e->text() : QString();
}

void AnnualSumsPanel::showSums(const YearlySums& s) {
    m_s = s;
    setFirstYear(s.firstYear);
    m_title->setText(s.title);
    m_title->setToolTip(s.error);
    // No category gives an invalid colour; the empty style sheet below then removes any earlier
    // tint.
    const QColor colour = !s.categoryChosen ? QColor() : s.previousPositive ? kSumsLightGreen : kSumsLightRed;
    m_title->setStyleSheet(
        colour.isValid() ? QStringLiteral("QLabel { %1 }").arg(Appearance::fieldCss(colour)) : QString());
    m_model->setSums(s);
    // The checkbox text carries the current year, for example "Summe ohne akt. Jahr (2024)".
    m_withoutBox->setText(QStringLiteral("Summe ohne akt. Jahr (") + QString::number(s.currentYear) +
                          QLatin1Char(')'));
    findChild<QLabel*>(QStringLiteral("LabelAktJahr"))->setText(QString::number(s.currentYear));
    findChild<QLabel*>(QStringLiteral("LabelAktJahrHinweis"))->setText(s.currentYearHint);
    findChild<QLabel*>(QStringLiteral("LabelMonatSumme"))->setText(s.monthLabel);
    findChild<QLabel*>(QStringLiteral("LabelGesamtSumme"))->setText(s.rangeLabel);
    findChild<QLabel*>(QStringLiteral("LabelZeitraum"))->setText(s.periodLabel);
    findChild<QLabel*>(QStringLiteral("LabelChartMonate"))->setText(s.chartMonthLabel);

    // money() shows notAvailable() on an error, "-" without a category, and otherwise the amount
    // in currency form.
    const bool ok = s.categoryChosen && s.error.isEmpty();
    auto money = [&](Money m) {
        return !s.error.isEmpty() ? notAvailable() : ok ? m.toCurrency() : QStringLiteral("-");
    };
    // This year's figures exist from February on.
    const bool current = ok && s.currentShown;
    auto* sum = findChild<QLineEdit*>(QStringLiteral("EditAktSumme"));
    auto* average = findChild<QLineEdit*>(QStringLiteral("EditAktSchnitt"));
    sum->setText(current ? s.currentSum.toCurrency() : QStringLiteral("-"));
    average->setText(current ? s.currentAverage.toCurrency() : QStringLiteral("-"));
    for (QLineEdit* f : {sum, average})
        f->setStyleSheet(colour.isValid()
                             ? QStringLiteral("QLineEdit { %1 }").arg(Appearance::fieldCss(colour))
                             : QString());
    // This visibility is set only here, so ticking "ohne akt. Jahr" hides the box only when
    // showSums() runs again after the recomputation.
    m_currentBox->setVisible(!m_withoutBox->isChecked());
    findChild<QLineEdit*>(QStringLiteral("EditMonatSumme"))->setText(money(s.monthSum));
    findChild<QLineEdit*>(QStringLiteral("EditGesamtSumme"))->setText(money(s.rangeTotal));
    showChart();
}

void AnnualSumsPanel::showChart() {
    // removeAllSeries() deletes the previous series; the year categories are cleared too.
    m_chart->removeAllSeries();
    m_years->clear();
    const bool shown = m_s.categoryChosen && m_s.error.isEmpty();
    // With no category or with an error, the axes are hidden and the chart stays empty.
    m_years->setVisible(shown);
    m_values->setVisible(shown);
    if (!shown)
        return;
    // Expense categories are drawn with the sign turned, so every value stands upwards.
    const double sign = m_s.expense ? -1 : 1;
    auto* sums = new QBarSet(QStringLiteral("Jahres-Summe"));
    sums->setColor(QColor(120, 150, 190));
    auto* averages = new QLineSeries;
    averages->setName(QStringLiteral(" Ø monatlich"));
    QPen pen(QColor(40, 110, 200));
    pen.setWidth(2);
    averages->setPen(pen);
    averages->setPointsVisible(true);
    auto* projection = new QScatterSeries;
    projection->setName(QStringLiteral("Jahres-Vorschau"));
    projection->setColor(QColor(230, 150, 60));
    projection->setMarkerSize(11);
    QStringList years;
    double high = 0, low = 0;
    int i = 0;
    // Each average point takes the index of its year's bar category, so points and bars line up.
    for (const YearlySums::Year& y : m_s.pastYears) {
        sums->append(sign * y.sum.toDouble());
        averages->append(i, sign * y.average.toDouble());
        years << QString::number(y.year);
        high = std::max({high, sign * y.sum.toDouble(), sign * y.average.toDouble()});
        low = std::min({low, sign * y.sum.toDouble(), sign * y.average.toDouble()});
        ++i;
    }
    // This year comes last. Its projection point is added only when it is non-zero, but the
    // projection value still enters the axis range.
    if (m_s.currentShown) {
        sums->append(sign * m_s.currentSum.toDouble());
        averages->append(i, sign * m_s.currentAverage.toDouble());
        if (!m_s.projection.isZero())
            projection->append(i, sign * m_s.projection.toDouble());
        years << QString::number(m_s.currentYear);
        high = std::max({high, sign * m_s.currentSum.toDouble(), sign * m_s.projection.toDouble()});
        low = std::min({low, sign * m_s.currentSum.toDouble(), sign * m_s.projection.toDouble()});
    }
    auto* bars = new QBarSeries;
    bars->append(sums);
    bars->setBarWidth(0.6);
    m_chart->addSeries(bars);
    m_chart->addSeries(averages);
    m_chart->addSeries(projection);
    m_years->append(years);
    // 15 % headroom: a high of 1000 gives 1150 and a low of −200 gives −230. With no positive
    // values the top is 1.
    m_values->setRange(low < 0 ? low * 1.15 : 0, high > 0 ? high * 1.15 : 1);
    ChartParts::applyWholeNiceNumbers(m_values);
    // Axes are attached only after addSeries(), since a series must belong to the chart before it
    // can take an axis.
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(averages),
                               static_cast<QAbstractSeries*>(projection)}) {
        s->attachAxis(m_years);
        s->attachAxis(m_values);
    }
    bars->setVisible(m_barsBox->isChecked());
    averages->setVisible(m_averageBox->isChecked());
    // The projection belongs to the bars.
    projection->setVisible(m_barsBox->isChecked() && m_projectionBox->isChecked());
    // Each legend marker follows its series' visibility, so hidden series are not named in the
    // legend.
    for (QLegendMarker* marker : m_chart->legend()->markers())
        marker->setVisible(marker->series()->isVisible());
}
