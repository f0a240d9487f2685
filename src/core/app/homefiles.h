#pragma once

#include <QString>

// The files of one program home by their names, for code that is handed the home instead of
// reading the program's own.
struct HomeFiles {
    QString dir;

    QString file(const QString& name) const;
    QString settingsFile() const { return file(QStringLiteral("Einstellungen.ini")); }
    QString bookListFile() const { return file(QStringLiteral("DB.txt")); }
    QString transferTemplatesFile() const { return file(QStringLiteral("buchungsliste.txt")); }
    QString bookFolder() const { return file(QStringLiteral("Datenbank")); }
    QString savingsFolder() const { return file(QStringLiteral("Sparlisten")); }
};
