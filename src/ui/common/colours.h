#pragma once

#include <QColor>

// Colour numbers are kept as $00BBGGRR integers in files and tables.
inline QColor fromColourNumber(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int toColourNumber(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
