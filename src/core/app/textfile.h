#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's small text files ("Einstellungen.ini", "DB.txt", "buchungsliste.txt"):
// read as UTF-8, or Windows-1252 for files brought over from Windows, and written in one
// step (a temporary file, then a rename), so a crash never leaves half a file.
namespace TextFile {

QString decode(const QByteArray& bytes);
// The text in Windows-1252; a character the code page lacks becomes "?" and is added to
// *replaced.
QByteArray toWindows1252(const QString& text, int* replaced = nullptr);

struct Lines {
    bool exists = false;
    bool ok = true;    // false when an existing file could not be read
    QString reason;    // the system's reason when not ok
    QStringList lines; // without line ends; the break after the last line adds none
    bool crlf = false; // the file used \r\n
};
Lines read(const QString& path);

// Each line followed by eol; false with the system's reason when the file stays as it was.
bool write(const QString& path, const QStringList& lines, const QString& eol, QString* reason = nullptr);

// Replaces the file with these bytes in one step. Every write and the flush are checked
// before the rename, so a full disk or a size limit leaves the old file untouched (or
// makes none) and returns false with a German reason (the path is the caller's to name).
bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

} // namespace TextFile
