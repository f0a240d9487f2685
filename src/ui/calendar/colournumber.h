#pragma once

#include <QColor>

namespace calendarui {

// Colours are kept as $00BBGGRR numbers in the settings; only drawing needs QColor.
inline QColor farbe(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
inline int farbnummer(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace calendarui
