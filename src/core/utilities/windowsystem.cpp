#include "windowsystem.h"

namespace {
// Until the desktop's own is installed, no window can be found.
class NoWindowSystem : public WindowSystem {
public:
    bool available() override { return false; }
    QList<Window> windows() override { return {}; }
    bool activate(quint64) override { return false; }
};

std::shared_ptr<WindowSystem>& installed() {
    static std::shared_ptr<WindowSystem> system = std::make_shared<NoWindowSystem>();
    return system;
}
} // namespace

WindowSystem& WindowSystem::current() {
    return *installed();
}

void WindowSystem::install(std::shared_ptr<WindowSystem> system) {
    installed() = system ? std::move(system) : std::make_shared<NoWindowSystem>();
}

const WindowSystem::Window* WindowSystem::find(const QList<Window>& windows, const QString& part,
                                               const QList<quint64>& skip) {
    if (part.isEmpty())
        return nullptr;
    for (const Window& w : windows)
        if (!skip.contains(w.id) && w.title.contains(part))
            return &w;
    return nullptr;
}
