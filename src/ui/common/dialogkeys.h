#pragma once

class QCoreApplication;

// The keys every dialog of the program answers alike, whatever its buttons were built
// with: Return presses the button that has the focus (not the default button behind it),
// and a modal dialog takes the keyboard as it opens, so that Escape and Return reach it
// without a click into it first.
namespace DialogKeys {
void install(QCoreApplication* app);
} // namespace DialogKeys
