#pragma once

#include <QString>
#include <QWidget>

// Sets a widget's style sheet only when it changes. Every setStyleSheet polishes the
// widget anew and lays out its window again, which views rebuilt at each change of the
// bookings cannot afford for a colour that stays the same.
inline void restyle(QWidget* w, const QString& styleSheet) {
    if (w->styleSheet() != styleSheet)
        w->setStyleSheet(styleSheet);
}
