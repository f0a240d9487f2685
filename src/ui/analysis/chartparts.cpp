/*
 * Small helpers shared by the chart widgets: palette painting and resetting, read-only fields and
 * buttons, a fixed slice palette, a bare QChart, and axis ranging that keeps zero in view with
 * ticks on whole numbers.
 */
#include "chartparts.h"

#include <cmath>

#include "analysis/bookingfigures.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"

#include <QChart>
#include <QLineEdit>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>

namespace ChartParts {

void paint(QWidget* w, const QColor& c, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    // With no text colour given, Appearance::textOn chooses one for the background.
    const QColor fg = text.isValid() ? text : Appearance::textOn(c);
    p.setColor(QPalette::Text, fg);
    p.setColor(QPalette::WindowText, fg);
    w->setPalette(p);
    // An invalid colour leaves the background unfilled.
    w->setAutoFillBackground(c.isValid());
}

void unpaint(QWidget* w) {
    // Also turns off the background filling that paint switched on.
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
}

QLineEdit* readOnlyField(QWidget* parent, int width) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    // NoFocus keeps the field out of the tab order.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* button(const QString& text, QWidget* parent, const QString& name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, Return in a dialog does not press this button.
    b->setAutoDefault(false);
    return b;
}

const QList<QColor>& sliceColours() {
    // A function-local static, built on the first call and shared after that.
    static const QList<QColor> colours = {
        QColor(78, 121, 167),  QColor(242, 142, 43),  QColor(89, 161, 79),   QColor(225, 87, 89),
        QColor(118, 183, 178), QColor(237, 201, 72),  QColor(176, 122, 161), QColor(255, 157, 167),
        QColor(156, 117, 95),  QColor(186, 176, 172), QColor(134, 188, 182), QColor(212, 166, 200)};
    return colours;
}

QChart* plainChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

void fitAxis(QValueAxis* axis, double low, double high) {
    // Zero always lies inside the range: 50..300 becomes 0..300, and -80..-20 becomes -80..0.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // When both ends are zero the span is empty; 0..1 is used instead.
    if (high - low < 1e-9)
        high = low + 1;
    axis->setRange(low, high);
    applyWholeNiceNumbers(axis);
}

void applyWholeNiceNumbers(QValueAxis* axis) {
    axis->applyNiceNumbers();
    const double span = axis->max() - axis->min();
    // If the nice range 0..3 has 5 ticks, each step is 0.75; the span of 3 then gives 4 ticks, one
    // euro apart.
    if (axis->tickCount() > 1 && span / (axis->tickCount() - 1) < 1.0)
        axis->setTickCount(std::max(2, int(std::floor(span)) + 1));
}

Charts::Source sourceOf(BookSession& session) {
    return Analysis::BookingFigures::of(session).charts();
}

} // namespace ChartParts
