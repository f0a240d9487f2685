#include "home.h"

#include "installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& currentHome() {
    static QString home;
    return home;
}
} // namespace

QString Home::resolve(const QStringList& arguments, const QString& executableDir) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (a.startsWith(QLatin1String("--home=")))
            return QDir(a.mid(7)).absolutePath();
    }
    const QString env = qEnvironmentVariable("TALERWERK2_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    // An installed program never reads files beside its executable: the folder belongs to the
    // system, and whatever lies there is not the user's.
    if (!executableDir.isEmpty() && !Installation::isInstalled(executableDir)) {
        QDir exe(executableDir);
        if (exe.exists(QStringLiteral("Einstellungen.ini")) || exe.exists(QStringLiteral("DB.txt")))
            return exe.absolutePath();
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Talerwerk2");
    return data;
}

void Home::set(const QString& dir) {
    currentHome() = QDir(dir).absolutePath();
}

QString Home::dir() {
    return currentHome();
}

QString Home::file(const QString& name) {
    return files().file(name);
}

bool Home::ensureLayout(QString* error) {
    QDir home(currentHome());
    if (!home.mkpath(QStringLiteral("."))) {
        if (error)
            *error =
                QStringLiteral("Der Programmordner \"%1\" kann nicht angelegt werden.").arg(currentHome());
        return false;
    }
    for (const char* folder : {"Datenbank", "Sparlisten"}) {
        if (!home.mkpath(QLatin1String(folder))) {
            if (error)
                *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
                             .arg(home.filePath(QLatin1String(folder)));
            return false;
        }
    }
    QFile list(bookListFile());
    if (!list.exists()) {
        if (!list.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(list.fileName());
            return false;
        }
        list.close();
    }
    return true;
}
