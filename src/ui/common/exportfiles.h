#pragma once

#include "app/settings.h"
#include "app/tableexport.h"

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
// Remembers the folder of path for the next export, with the settings named in
// extraKeys written along.
void rememberFolder(const QString& path, const QList<Settings::Key>& extraKeys = {});

// A file name made of a title: " / " becomes " - ", characters no file name may hold
// become "_".
QString fileName(const QString& title, const QString& suffix);

// The save dialog's choices of a CSV file's character set.
QString csvFilter(bool windows1252);
// Whether the character set chosen last ("Export", "CSV-Zeichensatz") is Windows-1252.
bool csvWindows1252();

// A table into a CSV file chosen in the save dialog, in UTF-8 or Windows-1252 (remembered
// with the folder), written whole or not at all. written is the message's first words
// ("12 Einträge wurden"); the outcome is told. Returns the file written, empty when none.
QString saveCsv(QWidget* parent, const QString& caption, const QString& suggestedName,
                const TableExport::Table& table, const QString& written);

// Tells that a file was written (text), offering to open it.
void tellWritten(const QString& path, const QString& text);

} // namespace ExportFiles
