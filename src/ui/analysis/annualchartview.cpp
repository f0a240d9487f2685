/*
 * Draws the value of each visible series as a small boxed label over the chart. marks() walks the
 * chart's series and turns each nonzero bar, each stacked column's total and each line or scatter
 * point into a scene anchor, a formatted text and a side. drawForeground paints these after the
 * chart itself, and valueTexts returns the same texts in the same order. The on/off switch, the
 * formatter and the list of unlabelled series are state read by all three; each setter updates the
 * viewport so the next paint recomputes the marks.
 */
#include "annualchartview.h"

#include "app/money.h"

#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QPainter>
#include <QStackedBarSeries>
#include <QXYSeries>

AnnualChartView::AnnualChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    // The default formatter is the static currency function; setFormatter replaces it, and marks()
    // calls whatever is set here for every label.
    m_format = &AnnualChartView::currency;
}

QString AnnualChartView::currency(double value) {
    return Money::fromDouble(value).toCurrency();
}

QChart* AnnualChartView::makeChart() {
    auto* c = new QChart;
    c->setLocalizeNumbers(true);
    // Chart numbers use the German form whatever the system locale is.
    c->setLocale(QLocale(QLocale::German, QLocale::Germany));
    c->legend()->setAlignment(Qt::AlignBottom);
    QFont f = c->titleFont();
    f.setBold(true);
    c->setTitleFont(f);
    return c;
}

void AnnualChartView::setValueLabelsVisible(bool on) {
    m_labels = on;
    viewport()->update();
}

void AnnualChartView::setUnlabelled(QAbstractSeries* series, bool on) {
    // Removing first keeps a series in the list at most once, so switching it off twice and back
    // on once leaves it labelled.
    m_unlabelled.removeAll(series);
    if (on)
        m_unlabelled.append(series);
    viewport()->update();
}

QVector<AnnualChartView::Mark> AnnualChartView::marks() const {
    QVector<Mark> out;
    QChart* c = chart();
    if (!c || !m_labels)
        return out;
    auto scene = [&](const QPointF& value, QAbstractSeries* s) {
        // mapToPosition places the value on the series' own axes in chart coordinates; mapToScene
        // turns that into the scene coordinates the foreground painter draws in.
        return c->mapToScene(c->mapToPosition(value, s));
    };
    for (QAbstractSeries* s : c->series()) {
        // A hidden series gets no marks, and neither does one passed to setUnlabelled.
        if (!s->isVisible() || m_unlabelled.contains(s))
            continue;
        switch (s->type()) {
        case QAbstractSeries::SeriesTypeBar:
        case QAbstractSeries::SeriesTypeHorizontalBar: {
            auto* bars = static_cast<QAbstractBarSeries*>(s);
            const bool horizontal = s->type() == QAbstractSeries::SeriesTypeHorizontalBar;
            const QList<QBarSet*> sets = bars->barSets();
            const qreal width = bars->barWidth();
            const int n = int(sets.size());
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < sets.at(j)->count(); ++i) {
                    const qreal v = sets.at(j)->at(i);
                    // Zero bars get no mark, as the class promises; negative bars are labelled
                    // below their end.
                    if (v == 0)
                        continue;
                    // Bars of one category stand side by side within the bar width.
                    const qreal at = i - width / 2 + (j + 0.5) * width / n;
                    out.append({scene(horizontal ? QPointF(v, at) : QPointF(at, v), s), m_format(v),
                                horizontal ? 2 : (v > 0 ? 1 : -1)});
                }
            break;
        }
        case QAbstractSeries::SeriesTypeStackedBar: {
            // One mark per column: its total, at the end of the stack.
            auto* bars = static_cast<QStackedBarSeries*>(s);
            // The longest set gives the column count; shorter sets count as 0 in the columns they
            // lack.
            int count = 0;
            for (QBarSet* set : bars->barSets())
                count = std::max(count, int(set->count()));
            for (int i = 0; i < count; ++i) {
                qreal up = 0, down = 0;
                for (QBarSet* set : bars->barSets()) {
                    const qreal v = i < set->count() ? set->at(i) : 0;
                    (v > 0 ? up : down) += v;
                }
                // A column whose values are all zero gets no mark.
                if (up == 0 && down == 0)
                    continue;
                const bool above = up + down >= 0;
                out.append({scene(QPointF(i, above ? up : down), s), m_format(up + down), above ? 1 : -1});
            }
            break;
        }
        case QAbstractSeries::SeriesTypeLine:
        case QAbstractSeries::SeriesTypeSpline:
        case QAbstractSeries::SeriesTypeScatter: {
            // Every point is labelled above, zero values included, with its y value as the text.
            for (const QPointF& p : static_cast<QXYSeries*>(s)->points())
                out.append({scene(p, s), m_format(p.y()), 1});
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// Order is that of marks(): by series, then bar set, then category.
QStringList AnnualChartView::valueTexts() const {
    QStringList out;
    for (const Mark& m : marks())
        out << m.text;
    return out;
}

void AnnualChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    // The chart is drawn first so the labels lie on top of it.
    QChartView::drawForeground(painter, rect);
    const QVector<Mark> all = marks();
    // Also covers labels switched off or no chart, since marks() is then empty.
    if (all.isEmpty())
        return;
    // save/restore keep this font, pen and brush from reaching later painting.
    painter->save();
    QFont f = font();
    // In pixels of the view: printed, the painter scales the view, and a size in points
    // would be taken in the printer's points once more.
    f.setPixelSize(qRound(std::max(7.0, f.pointSizeF() - 1) * logicalDpiY() / 72.0));
    painter->setFont(f);
    const QFontMetrics fm(f);
    for (const Mark& m : all) {
        // The box adds 6 px to the text width and 2 px to its height.
        const int w = fm.horizontalAdvance(m.text) + 6, h = fm.height() + 2;
        QRectF box;
        // Side 2 puts the box 4 px right of the anchor and centred on it in height; the others
        // centre it on the anchor, 3 px above or below.
        if (m.side == 2)
            box = QRectF(m.anchor.x() + 4, m.anchor.y() - h / 2.0, w, h);
        else if (m.side > 0)
            box = QRectF(m.anchor.x() - w / 2.0, m.anchor.y() - h - 3, w, h);
        else
            box = QRectF(m.anchor.x() - w / 2.0, m.anchor.y() + 3, w, h);
        // A pale ground keeps the figure readable over a bar or a line.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 210));
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(QColor(40, 40, 40));
        painter->drawText(box, Qt::AlignCenter, m.text);
    }
    painter->restore();
}
