#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QStyle>
#include <climits>

class QWidget;

// The message dialog with free button captions. Buttons are laid out left to right, each
// as wide as its caption plus 10 pixels, 7 pixels apart; only the button at escapeIndex
// (1-based) reacts to Escape (without one, Escape presses a lone button or closes the
// dialog, giving 0); the default button (1-based, 0 or out of range means 1)
// starts the tab order. Returns the 1-based index of the pressed button, 0 when the
// dialog was closed otherwise. With x or y equal to INT_MAX the dialog is centred. An
// invalid textColour leaves the text in the style's colour.
namespace ChoiceDialog {
int ask(int x, int y, bool beep, int escapeIndex, int defaultIndex, QStyle::StandardPixmap icon,
        int lastIndex, const QStringList& captions, QFont::Weight weight, const QColor& textColour,
        const QString& text, const QString& caption, QWidget* parent = nullptr);
} // namespace ChoiceDialog
