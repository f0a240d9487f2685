#pragma once

class QCoreApplication;

// The keys every dialog of the program answers alike, whatever its buttons were built
// with: Return presses the button that has the focus (not the default button behind it),
// and a modal dialog takes the keyboard as it opens, so that Escape and Return reach it
// without a click into it first. While it is open, the keyboard follows to it whenever the
// window manager leaves it with no window or with a window of this program behind it.
namespace DialogKeys {
void install(QCoreApplication* app);
} // namespace DialogKeys
