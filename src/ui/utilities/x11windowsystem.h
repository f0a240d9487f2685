#pragma once

#include "utilities/windowsystem.h"

// Talks to the X server named by DISPLAY; unavailable without one or without a window
// manager that lists its windows.
class X11WindowSystem : public WindowSystem {
public:
    bool available() override;
    QList<Window> windows() override;
    bool activate(quint64 id) override;
    std::optional<quint64> keyboardWindow() override;
    bool giveKeyboard(quint64 id) override;
};
