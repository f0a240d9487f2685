#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Where the program's exports and pictures go: the save dialog, which starts in the
// folder used last ("Export", "Ordner"; at first the documents folder), and the file
// names it suggests.
namespace ExportFiles {

// The save dialog: caption, suggested path and name filters; sets *filter to the chosen
// one. Empty when cancelled. Tests replace it.
extern std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                             const QStringList& filters, QString* filter)>
    choose;
void resetSeams();

QString folder();
// Remembers the folder of path for the next export, with the settings keys named in
// extraKeys written along.
void rememberFolder(const QString& path, const QStringList& extraKeys = {});

// A file name made of a title: " / " becomes " - ", characters no file name may hold
// become "_".
QString fileName(const QString& title, const QString& suffix);

} // namespace ExportFiles
