#include "installation.h"

#include <QDir>
#include <QFileInfo>

bool Installation::isInstalled(const QString& programDir) {
    const QString dir = QFileInfo(programDir).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    for (const char* prefix : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/snap", "/nix", "/app"}) {
        const QString p = QString::fromLatin1(prefix);
        if (dir == p || dir.startsWith(p + QLatin1Char('/')))
            return true;
    }
    // The same layout under any other prefix (/opt/..., ~/.local, a scratch root).
    return QFileInfo(dir).fileName() == QLatin1String("bin") &&
           QFileInfo(QDir(dir).filePath(QStringLiteral("../share/applications/talerwerk2.desktop"))).isFile();
}
