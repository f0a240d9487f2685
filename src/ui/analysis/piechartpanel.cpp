/*
 * Draws one pie, income or expenses, from a Charts::Pie and keeps the Shown it came from. The
 * drilled flag in Shown decides the heading and whether the back button appears. A click on a
 * slice emits sliceClicked with its name, and a right click in the view or the back button emits
 * backRequested. The panel does not drill down by itself: it waits for the next showPie. Each
 * slice keeps its name and formatted amount as properties, which the hover tooltip reads.
 * showTotal reads the last shown pie, so it belongs after showPie.
 */
#include "piechartpanel.h"
#include "chartparts.h"
#include "chartsview.h"

#include "app/notavailable.h"

#include <QChart>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This hint is the view's tooltip whenever no slice is hovered, and it is also the back button's
// tooltip.
const QString kBackHint = QStringLiteral("Rechts-Klick ins Chart  =  \"Zurück\"");

} // namespace

PieChartPanel::PieChartPanel(bool income, QWidget* parent) : QFrame(parent), m_income(income) {
    setObjectName(income ? QStringLiteral("PanelEinnahmen") : QStringLiteral("PanelAusgaben"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* kind = new QLabel(income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben"), this);
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    head->addWidget(kind);
    head->addStretch();
    m_label = new QLabel(QStringLiteral("Hauptkategorien"), this);
    head->addWidget(m_label);
    v->addLayout(head);

    m_series = new QPieSeries;
    m_series->setPieSize(0.62);
    QChart* chart = ChartParts::plainChart();
    chart->addSeries(m_series);
    m_view = new ChartsView(chart, this);
    m_view->setMinimumHeight(220);
    m_view->setToolTip(kBackHint);
    // The name comes from the property set in showPie, not from the slice label, so slices whose
    // labels are hidden still report it.
    connect(m_series, &QPieSeries::clicked, this,
            [this](QPieSlice* slice) { Q_EMIT sliceClicked(slice->property("name").toString()); });
    connect(m_series, &QPieSeries::hovered, this, [this](QPieSlice* slice, bool on) {
        // Hovering pulls the slice out and puts its name and amount in the tooltip; leaving it
        // puts the slice back and restores the hint.
        slice->setExploded(on);
        m_view->setToolTip(on ? slice->property("name").toString() + QStringLiteral(":  ") +
                                    slice->property("amount").toString()
                              : kBackHint);
    });
    connect(m_view, &ChartsView::rightClicked, this, &PieChartPanel::backRequested);
    v->addWidget(m_view, 1);
    buildFoot();
}

void PieChartPanel::buildFoot() {
    auto* foot = new QHBoxLayout;
    m_period = new QLabel(this);
    foot->addWidget(m_period);
    foot->addStretch();
    foot->addWidget(new QLabel(
        m_income ? QStringLiteral("Einnahmen gesamt:") : QStringLiteral("Ausgaben gesamt:"), this));
    m_totalField = ChartParts::readOnlyField(this, 130);
    m_totalField->setObjectName(m_income ? QStringLiteral("EditEinnahmenGesamt")
                                         : QStringLiteral("EditAusgabenGesamt"));
    foot->addWidget(m_totalField);
    m_back = ChartParts::button(QStringLiteral("zurück"), this,
                                m_income ? QStringLiteral("ButtonZurueckEinnahmen")
                                         : QStringLiteral("ButtonZurueckAusgaben"));
    m_back->setToolTip(kBackHint);
    // The button stays hidden until showPie shows a drilled pie.
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &PieChartPanel::backRequested);
    foot->addWidget(m_back);
    static_cast<QVBoxLayout*>(layout())->addLayout(foot);
}

QString PieChartPanel::unratedText() const {
    // Nothing is returned while the unrated sum is zero, so the page then gets no extra line.
    if (m_shown.pie.unrated.raw() == 0)
        return QString();
    return QStringLiteral("darin Buchungen \"Ohne Wertung\": ") + m_shown.pie.unrated.toCurrency() +
           QStringLiteral(" (in den Summen unter den Buchungen nicht enthalten)");
}

void PieChartPanel::showPie(Shown shown) {
    m_shown = std::move(shown);
    m_series->clear();
    // Slice sizes and the total use absolute values, so a side whose sums are negative still gets
    // positive sizes, and the share test below compares like with like.
    const double total = std::abs(m_shown.pie.total.toDouble());
    const QList<QColor>& colours = ChartParts::sliceColours();
    for (const Charts::Slice& s : m_shown.pie.slices) {
        const double value = std::abs(s.sum.toDouble());
        QPieSlice* slice = m_series->append(s.name, value);
        // Colours cycle in slice order: with k colours, slice k+1 takes the first colour again.
        slice->setColor(colours.at(int(m_series->count() - 1) % colours.size()));
        slice->setBorderColor(Qt::white);
        slice->setProperty("name", s.name);
        slice->setProperty("amount", s.sum.toCurrency());
        // Small slices keep their name for the tooltip; labels would overlap.
        slice->setLabelVisible(total > 0 && value / total >= 0.04);
        slice->setLabelArmLengthFactor(0.12);
    }
    m_label->setText(m_shown.drilled ? QStringLiteral("Unterkategorien von: ") + m_shown.main
                                     : QStringLiteral("Hauptkategorien"));
    m_back->setVisible(m_shown.drilled);
}

void PieChartPanel::showTotal(const QString& period) {
    // The total comes from m_shown, so this must follow the showPie it belongs to.
    m_totalField->setText(m_shown.pie.total.toCurrency());
    m_period->setText(period);
}

void PieChartPanel::setTotalPainted(bool on) {
    if (on)
        ChartParts::paint(m_totalField, m_income ? ChartParts::kLightGreen : ChartParts::kLightRed);
    else
        ChartParts::unpaint(m_totalField);
}

void PieChartPanel::showFailure() {
    // Unlike clear, the Shown state is kept here and only the drawing and the total change.
    m_series->clear();
    m_totalField->setText(notAvailable());
    ChartParts::unpaint(m_totalField);
}

void PieChartPanel::clear() {
    m_series->clear();
    m_shown = Shown();
}

ChartPrint::Page PieChartPanel::page(const QString& period, const QString& filterLine) const {
    ChartPrint::Page page;
    page.title = (m_income ? QStringLiteral("Einnahmen ") : QStringLiteral("Ausgaben ")) + period +
                 QStringLiteral(" / ") + m_label->text();
    page.lines << (m_income ? QStringLiteral("Einnahmen gesamt: ") : QStringLiteral("Ausgaben gesamt: ")) +
                      m_totalField->text()
               << filterLine;
    if (const QString unrated = unratedText(); !unrated.isEmpty())
        page.lines.insert(1, unrated);
    page.view = m_view;
    return page;
}
