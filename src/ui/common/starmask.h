#pragma once

#include <QLineEdit>

// Password fields of the program mask with "*" rather than the style's dot.
inline void maskWithStars(QLineEdit* edit) {
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
