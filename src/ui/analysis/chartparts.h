#pragma once

#include "analysis/chartsums.h"

#include <QColor>

class BookSession;
class QChart;
class QLineEdit;
class QPushButton;
class QValueAxis;
class QWidget;

// What the pieces of the charts tab share: their colours, the plain chart they start
// from, and the fields and buttons they are built of.
namespace ChartParts {

inline const QColor kLightGreen(170, 255, 170);
inline const QColor kLightRed(255, 164, 164);
// Bars and lines drawn on white: a darker shade of the same two colours.
inline const QColor kIncomeBar(86, 170, 96);
inline const QColor kExpenseBar(214, 96, 96);
inline const QColor kAverageLine(40, 70, 160);

// A fixed light colour with text that reads on it under every style.
void paint(QWidget* w, const QColor& c, const QColor& text = QColor());
// Back to the style's colours.
void unpaint(QWidget* w);

QLineEdit* readOnlyField(QWidget* parent, int width = 0);
QPushButton* button(const QString& text, QWidget* parent, const QString& name);
// Distinct, muted colours for the slices of a pie.
const QList<QColor>& sliceColours();
QChart* plainChart();
// The axis range for bars and a line that may lie on both sides of zero.
void fitAxis(QValueAxis* axis, double low, double high);
// QValueAxis::applyNiceNumbers for labels in whole euros: on a range of a few euros they would
// repeat ("1, 1, 1, 0"), so the axis then takes fewer ticks, each a whole number apart.
void applyWholeNiceNumbers(QValueAxis* axis);

// The book's bookings for the charts: the index once it is read, else the book itself.
Charts::Source sourceOf(BookSession& session);

} // namespace ChartParts
