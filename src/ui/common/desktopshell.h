#pragma once

#include "app/shell.h"

// Opens files and addresses with the desktop's default handlers and starts programs
// directly, with their arguments as a list.
class DesktopShell : public Shell {
public:
    bool openUrl(const QString& urlOrPath) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
