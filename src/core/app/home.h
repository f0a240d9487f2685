#pragma once

#include "homefiles.h"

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
    // The home's files, to hand to the core.
    static HomeFiles files() { return {dir()}; }

    // Creates what a first start needs: an empty "DB.txt" and the folders "Datenbank" and
    // "Sparlisten". Returns false with a German message when the home cannot be written.
    static bool ensureLayout(QString* error = nullptr);

    static QString settingsFile() { return files().settingsFile(); }
    static QString bookListFile() { return files().bookListFile(); }
    static QString bookFolder() { return files().bookFolder(); }
    static QString savingsFolder() { return files().savingsFolder(); }
};
