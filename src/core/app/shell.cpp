#include "shell.h"

namespace {
std::shared_ptr<Shell>& installed() {
    static std::shared_ptr<Shell> shell = std::make_shared<RecordingShell>();
    return shell;
}
} // namespace

Shell& Shell::current() {
    return *installed();
}

void Shell::install(std::shared_ptr<Shell> shell) {
    installed() = shell ? std::move(shell) : std::make_shared<RecordingShell>();
}
