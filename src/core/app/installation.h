#pragma once

#include <QString>

// Whether the running program is an installation owned by the system rather than a folder of
// its own. An installed program keeps its files in the per-user data folder, never beside
// the executable, and is updated by whoever installed it.
class Installation {
public:
    // True when programDir lies below a system prefix (/usr, /bin, ...), or when it is the
    // bin folder of an install prefix, recognised by the desktop entry the install puts at
    // <prefix>/share/applications/talerwerk2.desktop.
    static bool isInstalled(const QString& programDir);
};
