#include "calculatorplace.h"

#include <algorithm>

namespace CalculatorPlace {

QPoint keptOnScreen(const QRect& frame, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return frame.topLeft();
    // The screen it overlaps most, else the one nearest to its centre.
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    qint64 bestDistance = -1;
    for (const QRect& s : screens) {
        if (s.contains(frame))
            return frame.topLeft();
        const QRect overlap = s.intersected(frame);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        const QPoint c = frame.center();
        const qint64 dx = c.x() < s.left() ? s.left() - c.x() : c.x() > s.right() ? c.x() - s.right() : 0;
        const qint64 dy = c.y() < s.top() ? s.top() - c.y() : c.y() > s.bottom() ? c.y() - s.bottom() : 0;
        const qint64 distance = dx * dx + dy * dy;
        if (area > bestArea ||
            (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
            bestArea = area;
            bestDistance = distance;
            best = &s;
        }
    }
    // Moved in as far as needed; a window larger than the screen keeps its title bar visible.
    const int x = std::max(best->left(), std::min(frame.left(), best->right() + 1 - frame.width()));
    const int y = std::max(best->top(), std::min(frame.top(), best->bottom() + 1 - frame.height()));
    return {x, y};
}

QPoint besideWindow(const QRect& frame, const QRect& window, const QRect& screen) {
    if (!frame.intersects(window))
        return frame.topLeft();
    constexpr int kGap = 8;
    if (window.left() - kGap - frame.width() >= screen.left())
        return {window.left() - kGap - frame.width(), window.top()};
    if (window.right() + 1 + kGap + frame.width() <= screen.right() + 1)
        return {window.right() + 1 + kGap, window.top()};
    return frame.topLeft();
}

} // namespace CalculatorPlace
