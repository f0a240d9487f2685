/*
 * Shows one category's sums month by month as bars, with a dashed average line, under a head row
 * that holds the category fields and a caption with the total and average. showChart first clears
 * the panel through clearChart. It then looks up the category's keys in the source, takes the
 * month sums from Charts::monthChart and keeps them in m_data. The bar tooltip, the average
 * caption and setShowAverage all read m_data afterwards. page gathers the current captions and
 * chart for printing.
 */
#include "monthchartpanel.h"
#include "chartparts.h"
#include "sumbarchart.h"

#include "app/monthname.h"
#include "app/notavailable.h"

#include <QBarSet>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QVBoxLayout>

using namespace ChartParts;

MonthChartPanel::MonthChartPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelMonatsChart"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    // buildHead and buildChart both cast layout() to the QVBoxLayout made just above, so that
    // layout must exist before they run, and their order puts the head above the chart.
    buildHead();
    buildChart();
}

void MonthChartPanel::buildHead() {
    auto* head = new QHBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("LabelMonate"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    head->addWidget(m_caption);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Kategorie:"), this));
    m_main = readOnlyField(this, 170);
    m_main->setAlignment(Qt::AlignLeft);
    head->addWidget(m_main);
    head->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), this));
    m_sub = readOnlyField(this, 170);
    m_sub->setAlignment(Qt::AlignLeft);
    head->addWidget(m_sub);
    head->addStretch();
    m_showAverage = new QCheckBox(QStringLiteral("zeige Durchschnitt"), this);
    m_showAverage->setObjectName(QStringLiteral("CheckDurchschnitt"));
    m_showAverage->setChecked(true);
    // Clicks on the box and outside calls to setShowAverage both end in setShowAverage, so the
    // line's visibility follows a single rule.
    connect(m_showAverage, &QCheckBox::toggled, this, &MonthChartPanel::setShowAverage);
    head->addWidget(m_showAverage);
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->addLayout(head);
    // The average caption has a line of its own under the head row; it holds either the total with
    // its average or the message about a missing category.
    m_averageCaption = new QLabel(this);
    m_averageCaption->setObjectName(QStringLiteral("LabelDurchschnitt"));
    m_averageCaption->setMargin(3);
    v->addWidget(m_averageCaption);
}

void MonthChartPanel::buildChart() {
    m_averageLine = new QLineSeries;
    m_averageLine->setName(QStringLiteral("Durchschnitt"));
    QPen pen(kAverageLine);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    m_averageLine->setPen(pen);
    m_chart = new SumBarChart(m_averageLine, this);
    // The index is checked against the bars held in m_data at hover time, so a hover on an index
    // without data shows no tooltip; bar index i names month i + 1, e.g. index 0 gives the first
    // month's short name.
    connect(m_chart->bars(), &QBarSet::hovered, this, [this](bool on, int i) {
        m_chart->setToolTip(on && i >= 0 && i < m_data.bars.size()
                                ? shortMonthName(i + 1) + QStringLiteral(":  ") +
                                      m_data.bars.at(i).toCurrency()
                                : QString());
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(m_chart, 1);
}

// The category fields are filled from the target even when no chart follows, so a missing category
// is still named on screen.
void MonthChartPanel::clearChart(const Target& target) {
    m_data = Charts::MonthChart();
    m_chart->clear();
    m_main->setText(target.main);
    m_sub->setText(target.sub);
}

bool MonthChartPanel::showChart(const Charts::Source& src, const Charts::Filter& f, const Target& target) {
    clearChart(target);
    // A key of 0 covers both an invalid target, which skips the lookup, and a category name that
    // the source does not find.
    const qint64 mainKey = target.valid ? src.mainNumber(target.main) : 0;
    if (mainKey == 0) {
        // No category, or a favourite whose category is gone.
        m_caption->setText(QString());
        // The message appears only for a valid target whose category is not found; without a
        // target the caption stays empty.
        m_averageCaption->setText(target.valid ? QStringLiteral("Die Kategorie \"") + target.main +
                                                     QStringLiteral("\" gibt es nicht (mehr).")
                                               : QString());
        for (QWidget* w : std::initializer_list<QWidget*>{m_main, m_sub, m_averageCaption})
            unpaint(w);
        return false;
    }
    // With an empty sub name the optional stays unset, so monthChart is given no sub-category.
    std::optional<qint64> subKey;
    if (!target.sub.isEmpty())
        subKey = src.subNumber(mainKey, target.sub);
    m_data = Charts::monthChart(src, f, mainKey, subKey, target.income);
    const int n = int(m_data.bars.size());
    // The caption counts the bars, e.g. 7 bars give "7 Monate vom Jahr " followed by the filter's
    // year.
    m_caption->setText(QString::number(n) + QStringLiteral(" Monate vom Jahr ") + QString::number(f.year));
    if (m_data.hasAverage()) {
        const double avg = m_data.average.toDouble();
        // The line runs from -0.5 to n - 0.5 so it spans the whole width of the n bar slots at 0
        // to n-1, e.g. n = 3 gives -0.5 to 2.5.
        m_averageLine->append(-0.5, avg);
        m_averageLine->append(n - 0.5, avg);
    }
    QList<double> sums;
    for (const Money& m : m_data.bars)
        sums << m.toDouble();
    // The sign of the total decides the colours of the bars and fields: above zero gives green,
    // zero or below gives red.
    const bool positive = m_data.total.raw() > 0;
    m_chart->showBars(shortMonthNames().mid(0, n), sums, positive);
    // The same rule as in setShowAverage: the line needs the box checked and an average to exist.
    m_averageLine->setVisible(m_showAverage->isChecked() && m_data.hasAverage());
    showAverage();
    for (QWidget* w : std::initializer_list<QWidget*>{m_main, m_sub, m_averageCaption})
        paint(w, positive ? kLightGreen : kLightRed);
    return true;
}

void MonthChartPanel::showAverage() {
    const Charts::MonthChart& c = m_data;
    QString text = c.total.toCurrency();
    if (!c.hasAverage()) {
        // January with the months up to the running one: no month has passed yet.
        text += QStringLiteral("  /  (noch kein Ø: der erste Monat läuft noch)");
    } else {
        text += QStringLiteral("  /  (Ø für ") + QString::number(c.averageMonths) +
                QStringLiteral(" Monate) ") + c.average.toCurrency();
        if (c.withoutRunningMonth)
            text += QStringLiteral("  (exclusive letzter Monat)");
    }
    m_averageCaption->setText(text);
}

void MonthChartPanel::setShowAverage(bool on) {
    // If the box differs from the wanted state, only the box is set; its toggled signal calls back
    // with matching values, and that second call updates the line.
    if (m_showAverage->isChecked() != on) {
        m_showAverage->setChecked(on); // comes back here through toggled
        return;
    }
    // Shown or hidden without computing anew.
    m_averageLine->setVisible(on && m_data.hasAverage());
}

void MonthChartPanel::showFailure(const QString& reason) {
    // Only the drawing and the caption change; m_data and the category fields keep what was shown
    // before.
    m_chart->bars()->remove(0, m_chart->bars()->count());
    m_averageLine->clear();
    m_averageCaption->setText(notAvailable() + QStringLiteral("  (") + reason + QLatin1Char(')'));
}

ChartPrint::Page MonthChartPanel::page(const QString& filterLine) const {
    ChartPrint::Page page;
    // The title joins the caption and the category, and adds the sub-category only when one is
    // shown.
    page.title = m_caption->text() + QStringLiteral(" / ") + m_main->text();
    if (!m_sub->text().isEmpty())
        page.title += QStringLiteral(" / ") + m_sub->text();
    page.lines << m_averageCaption->text() << filterLine;
    page.view = m_chart;
    return page;
}

QBarSet* MonthChartPanel::bars() const {
    return m_chart->bars();
}
