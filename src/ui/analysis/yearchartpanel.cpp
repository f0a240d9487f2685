/*
 * Builds the year chart: two year fields with step arrows, read-only category fields, two check
 * boxes and a SumBarChart whose line carries the average per month. Typing, steps that pass their
 * checks, toggles and category changes all end in refresh. refresh first clears the chart and
 * labels, then draws only when a book is open, both fields hold years and a main category is set.
 * drawChart turns each year's sum into a bar, negated for expenses when inverting is on, and
 * colours the category fields by the sign of the total. m_yearsChosen lets open pick the initial
 * years and favourite only once after each reset.
 */
#include "yearchartpanel.h"
#include "app/monthname.h"
#include "chartparts.h"
#include "sumbarchart.h"

#include "app/clock.h"
#include "app/notavailable.h"
#include "bookings/bookingfilter.h"
#include "session/booksession.h"

#include <QBarSet>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

using namespace ChartParts;

namespace {

// The text must be exactly four characters worth at least 1000: "0999" fails and "2024" passes.
bool isYear(const QString& text) {
    return text.size() == 4 && text.toInt() >= 1000;
}

} // namespace

YearChartPanel::YearChartPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelJahresChart"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    buildRangeRow();
    buildCategoryRow();
    buildChart();
}

void YearChartPanel::buildRangeRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto yearField = [this](const QString& name) {
        // The fields start at 2010 until open chooses years from the book.
        auto* e = new QLineEdit(QStringLiteral("2010"), this);
        e->setObjectName(name);
        // Digits only, typed or pasted.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
        e->setMaxLength(4);
        e->setFixedWidth(56);
        e->setAlignment(Qt::AlignCenter);
        // textEdited fires only on user input, so setText in setYears, open and reset does not
        // trigger a second refresh.
        connect(e, &QLineEdit::textEdited, this, [this] { refresh(); });
        return e;
    };
    auto stepButton = [this](const QString& text, bool toField, int delta) {
        auto* b = button(text, this, QString());
        b->setFixedWidth(28);
        connect(b, &QPushButton::clicked, this, [this, toField, delta] { stepYear(toField, delta); });
        return b;
    };
    m_fromYear = yearField(QStringLiteral("EditVon"));
    m_toYear = yearField(QStringLiteral("EditBis"));
    row->addWidget(new QLabel(QStringLiteral("von:"), this));
    row->addWidget(stepButton(QStringLiteral("◀"), false, -1));
    row->addWidget(m_fromYear);
    row->addWidget(stepButton(QStringLiteral("▶"), false, +1));
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("bis:"), this));
    row->addWidget(stepButton(QStringLiteral("◀"), true, -1));
    row->addWidget(m_toYear);
    row->addWidget(stepButton(QStringLiteral("▶"), true, +1));
    row->addSpacing(10);
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("LabelBisEinschliesslich"));
    row->addWidget(m_range);
    row->addSpacing(10);
    m_first = new QLabel(this);
    m_first->setObjectName(QStringLiteral("LabelErstesJahr"));
    row->addWidget(m_first);
    row->addSpacing(16);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LabelJahrGesamt"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    row->addWidget(m_total);
    row->addStretch();
    auto* back = button(QStringLiteral("Zum Monats-Chart"), this, QStringLiteral("ButtonMonatsChart"));
    connect(back, &QPushButton::clicked, this, &YearChartPanel::closeRequested);
    row->addWidget(back);
    // The rows go into the layout made in the constructor, in the order range, categories, chart.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void YearChartPanel::buildCategoryRow() {
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(new QLabel(QStringLiteral("Hauptkategorie:"), this));
    m_main = readOnlyField(this, 160);
    m_main->setObjectName(QStringLiteral("EditJahrHauptkategorie"));
    m_main->setAlignment(Qt::AlignLeft);
    second->addWidget(m_main);
    second->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), this));
    m_sub = readOnlyField(this, 160);
    m_sub->setObjectName(QStringLiteral("EditJahrUnterkategorie"));
    m_sub->setAlignment(Qt::AlignLeft);
    second->addWidget(m_sub);
    second->addStretch();
    m_averageBox = new QCheckBox(QStringLiteral("Durchschnitt pro Monat anzeigen"), this);
    m_averageBox->setObjectName(QStringLiteral("CheckJahrDurchschnitt"));
    m_invertBox = new QCheckBox(QStringLiteral("Ausgaben invertiert Darstellen"), this);
    m_invertBox->setObjectName(QStringLiteral("CheckInvertiert"));
    for (QCheckBox* c : {m_averageBox, m_invertBox}) {
        connect(c, &QCheckBox::toggled, this, [this] { refresh(); });
        second->addWidget(c);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(second);
}

void YearChartPanel::buildChart() {
    m_average = new QLineSeries;
    QPen pen(kAverageLine);
    pen.setWidth(2);
    m_average->setPen(pen);
    m_average->setPointsVisible(true);
    m_chart = new SumBarChart(m_average, this);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_chart, 1);
}

bool YearChartPanel::ready() const {
    return m_session && m_session->isOpen();
}

void YearChartPanel::reset() {
    m_yearsChosen = false;
    m_fromYear->setText(QStringLiteral("2010"));
    m_toYear->setText(QStringLiteral("2010"));
    m_main->clear();
    m_sub->clear();
}

void YearChartPanel::open(const QString& favourite) {
    // Only the first call after a reset picks years and a category; later calls keep the user's
    // choice and just refresh.
    if (!m_yearsChosen) {
        m_yearsChosen = true;
        // A database error leaves the years as they were, but the favourite still becomes the
        // category.
        try {
            const auto [from, to] = Charts::initialYears(sourceOf(*m_session), Clock::today());
            m_fromYear->setText(QString::number(from));
            m_toYear->setText(QString::number(to));
        } catch (const DbError&) {
        }
        m_main->setText(favourite);
        m_sub->clear();
    }
    refresh();
}

void YearChartPanel::setYears(int from, int to) {
    m_fromYear->setText(QString::number(from));
    m_toYear->setText(QString::number(to));
    refresh();
}

void YearChartPanel::stepYear(bool toField, int delta) {
    if (!isYear(m_fromYear->text()) || !isYear(m_toYear->text()))
        return;
    int from = m_fromYear->text().toInt(), to = m_toYear->text().toInt();
    const QDate today = Clock::today();
    // In January the current year has no finished month yet, so bis can reach at most the previous
    // year.
    const int lastYear = today.month() == 1 ? today.year() - 1 : today.year();
    if (toField) {
        // Stepping bis up is clamped at lastYear. Stepping down from von 2018, bis 2019 gives bis
        // 2018, which is not above von, so von becomes 2017.
        to = std::min(to + delta, lastYear);
        // The range never closes: von moves back with bis.
        if (to <= from)
            from = to - 1;
    } else {
        from += delta;
        // Stepping von up refuses to reach bis: with von 2019 and bis 2020, the step gives 2020
        // and nothing changes.
        if (from >= to)
            return;
    }
    // Either branch aborts when von would fall below 1000.
    if (from < 1000)
        return;
    setYears(from, to);
}

void YearChartPanel::setCategory(const QString& main, const QString& sub) {
    m_main->setText(main);
    // A subcategory is kept only together with a main category.
    m_sub->setText(main.isEmpty() ? QString() : sub);
    refresh();
}

void YearChartPanel::clearChart() {
    m_chart->clear();
    const QDate today = Clock::today();
    const QString toText = m_toYear->text();
    // If bis is the current year and it is not January, the label names the previous month; any
    // other year names December.
    if (isYear(toText)) {
        const QString month = toText.toInt() == today.year() && today.month() != 1
                                  ? monthName(today.month() - 1)
                                  : monthName(12);
        m_range->setText(toText + QStringLiteral(" bis einschließlich ") + month);
    } else {
        m_range->clear();
    }
    m_first->clear();
    m_total->clear();
    // Removes the income or expense colour from the previous drawing.
    for (QWidget* w : {static_cast<QWidget*>(m_main), static_cast<QWidget*>(m_sub)})
        unpaint(w);
}

void YearChartPanel::refresh() {
    clearChart();
    // When nothing can be drawn, the panel stays cleared.
    if (!ready() || !isYear(m_fromYear->text()) || !isYear(m_toYear->text()) || m_main->text().isEmpty())
        return;
    try {
        drawChart();
    } catch (const DbError& e) {
        // On a database error the cleared chart stays empty and the total label shows the error
        // message instead of a sum.
        m_total->setText(notAvailable() + QStringLiteral("  (") + e.message() + QLatin1Char(')'));
    }
}

void YearChartPanel::drawChart() {
    const Charts::Source src = sourceOf(*m_session);
    const qint64 mainKey = src.mainNumber(m_main->text());
    // A key of 0 ends drawing and leaves the cleared chart as it is.
    if (mainKey == 0)
        return;
    std::optional<qint64> subKey;
    // subKey stays unset when the subcategory field is empty.
    if (!m_sub->text().isEmpty())
        subKey = src.subNumber(mainKey, m_sub->text());
    const int from = m_fromYear->text().toInt(), to = m_toYear->text().toInt();
    const Charts::YearChart c = Charts::yearChart(src, mainKey, subKey, from, to, Clock::today());
    // The count runs from firstMonth to December: firstMonth 4 gives "9 Monate", followed by
    // April's short name. A value of 0 shows "0 Monate".
    m_first->setText(c.firstMonth > 0
                         ? QStringLiteral("(") + QString::number(from) + QStringLiteral(" / ") +
                               QString::number(12 - (c.firstMonth - 1)) + QStringLiteral(" Monate / ab ") +
                               shortMonthName(c.firstMonth) + QLatin1Char(')')
                         : QStringLiteral("(") + QString::number(from) + QStringLiteral(" / 0 Monate)"));
    const bool invert = m_invertBox->isChecked();
    // Only negative amounts are flipped: -250 is drawn as 250, and +100 stays 100.
    const auto shown = [invert](Money m) { return invert && m.isNegative() ? -m.toDouble() : m.toDouble(); };
    QStringList years;
    QList<double> sums;
    for (int i = 0; i < c.points.size(); ++i) {
        const Charts::YearPoint& p = c.points.at(i);
        years << QString::number(p.year);
        sums << shown(p.sum);
        // These points go into the line that clearChart emptied, at x = i over their year's bar.
        // They are added before showBars so the axis range includes them, and years with no
        // average add no point.
        if (m_averageBox->isChecked() && p.perMonth)
            m_average->append(i, shown(*p.perMonth));
    }
    // A total of zero counts as income.
    const bool income = !c.total.isNegative();
    m_chart->showBars(years, sums, income);
    m_total->setText((income ? QStringLiteral("Einnahmen / ges. ") : QStringLiteral("Ausgaben / ges. ")) +
                     c.total.toCurrency());
    for (QWidget* w : {static_cast<QWidget*>(m_main), static_cast<QWidget*>(m_sub)})
        paint(w, income ? kLightGreen : kLightRed);
}

ChartPrint::Page YearChartPanel::page() const {
    ChartPrint::Page page;
    page.title = QStringLiteral("Jahres-Chart ") + m_fromYear->text() + QStringLiteral(" - ") +
                 m_toYear->text() + QStringLiteral(" / ") + m_main->text();
    if (!m_sub->text().isEmpty())
        page.title += QStringLiteral(" / ") + m_sub->text();
    // The first printed line joins the range and first-year labels, and the second is the total.
    page.lines << m_range->text() + QStringLiteral("  ") + m_first->text() << m_total->text();
    page.view = m_chart;
    return page;
}

QBarSet* YearChartPanel::bars() const {
    return m_chart->bars();
}
