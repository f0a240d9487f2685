#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where the calculator window goes on the screens: plain geometry, no widgets.
namespace CalculatorPlace {

// Where a window of this frame goes so that it is wholly on one of the screens: left as it
// is when it is, else moved onto the screen it overlaps most (the nearest one when it
// overlaps none).
QPoint keptOnScreen(const QRect& frame, const QList<QRect>& screens);

// Where a window of this frame goes so that it does not cover window: where it is when it
// does not, else beside window at its top, on the left when the screen has room there,
// else on the right; where it is when neither side has room.
QPoint besideWindow(const QRect& frame, const QRect& window, const QRect& screen);

} // namespace CalculatorPlace
