#pragma once

#include <QString>
#include <QStringList>

// The program home holds the settings file, the book list and the folders that live
// "beside the program": --home DIR, then $TALERWERK2_HOME, then the executable's folder
// when it is a portable install (never for an installed program, see Installation), else the
// per-user data folder.
class Home {
public:
    static QString resolve(const QStringList& arguments, const QString& executableDir);

    static void set(const QString& dir);
    static QString dir();
    static QString file(const QString& name);

    // Creates what a first start needs: an empty "DB.txt" and the folders "Datenbank" and
    // "Sparlisten". Returns false with a German message when the home cannot be written.
    static bool ensureLayout(QString* error = nullptr);

    static QString settingsFile() { return file(QStringLiteral("Einstellungen.ini")); }
    static QString bookListFile() { return file(QStringLiteral("DB.txt")); }
    static QString bookFolder() { return file(QStringLiteral("Datenbank")); }
    static QString savingsFolder() { return file(QStringLiteral("Sparlisten")); }
};
