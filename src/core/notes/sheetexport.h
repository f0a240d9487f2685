#pragma once

#include "notesheets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class Book;
class QTextDocument;

// Note sheets to and from ".rtf" and ".txt" files. Files are written whole or not at all
// (a temporary file, then a rename); plain text is the document's text as UTF-8.
namespace SheetExport {

enum class Format { Rtf, Text };

// ".txt" (any case) is plain text, everything else rich text.
Format formatOfPath(const QString& path);
QString extension(Format format); // "rtf" or "txt", without the dot

// Files larger than this, or with more paragraphs, are not read into a sheet: no note comes
// near them, and reading and showing one that large would hold the program for long.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxParagraphs = 20000;

// The file bytes of a document.
QByteArray encode(const QTextDocument& doc, Format format);
// The file bytes of a stored sheet content: stored RTF is written as it is (nothing the
// editor does not show is lost); plain text, or the plain text of the content, otherwise.
QByteArray encodeStored(const QByteArray& content, Format format);

// Writes a document (the editor's page) to path. False with a German message when the file
// stays as it was.
bool writeDocument(const QTextDocument& doc, const QString& path, Format format, QString* error = nullptr);
// Writes one stored sheet to path; the caller stores pending edits first.
bool exportSheet(Book& book, qint64 id, const QString& path, Format format, QString* error = nullptr);

// Reads a file into doc: Rtf through the RTF reader (a file that is not RTF loads as plain
// text), Text as plain text (UTF-8, else Windows-1252). On failure doc is left as it was and
// message says why; a damaged RTF file loads as far as it is readable, ok with a warning.
struct ReadResult {
    bool ok = false;
    QString message;
};
ReadResult readFile(const QString& path, Format format, QTextDocument* doc);

// The sheet name a file brings: its name without the last extension, without the
// characters a sheet name must not hold, trimmed.
QString sheetNameOfFile(const QString& path);
// Imports a file as a new sheet at the end, named after the file; refused (nothing
// created) when the name is empty or taken, or the file cannot be read. message may hold
// a warning also when ok.
NoteSheets::Change importAsNewSheet(Book& book, const QString& path);

// Export of all sheets into one folder as "<name>.rtf" or "<name>.txt", in the user's order.
// It writes what is stored: the caller stores pending edits of the shown sheet first.
// Names holding "/" (or empty, or a second sheet with the same file name) are skipped.
enum class Overwrite { All, SkipExisting, Cancel };
// Asked once, before anything is written, with the files that exist already; without a
// decider existing files make the export stop.
using OverwriteDecider = std::function<Overwrite(const QStringList& existing)>;

struct ExportAllResult {
    bool cancelled = false;   // nothing was written
    int skipped = 0;          // sheets left out for their name
    QStringList written;      // paths written
    QStringList keptExisting; // existing files left alone (SkipExisting)
    QStringList failures;     // German text per file that could not be written
    QString summary() const;  // the message about skipped sheets (shown also for 0)
};

// The files the export would overwrite.
QStringList existingTargets(Book& book, const QString& folder, Format format);
ExportAllResult exportAll(Book& book, const QString& folder, Format format, const OverwriteDecider& decide);

QString skippedMessage(int skipped);
QString folderDialogTitle(); // for choosing the folder of "export all"

} // namespace SheetExport
