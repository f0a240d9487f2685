/*
 * Implements the export file helpers. The save dialog runs through the replaceable choose seam and
 * starts in folder(). A successful write stores the folder, and for CSV the character set, in the
 * settings, then tells the user and offers to open the file. saveCsv strings these together in
 * order: ask, add the suffix, write, remember, tell.
 */
#include "exportfiles.h"

#include "app/home.h"
#include "app/settings.h"
#include "app/shell.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExportFiles {

namespace {

QString askSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                    const QStringList& filters, QString* filter) {
    // The guard stays alive while the save dialog is open.
    OnTopSuspend guard;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")),
                                        filter);
}

} // namespace

// Tests assign their own function here; resetSeams puts the real dialog back.
std::function<QString(QWidget*, const QString&, const QString&, const QStringList&, QString*)> choose =
    askSaveFile;

void resetSeams() {
    choose = askSaveFile;
}

QString folder() {
    const QString remembered = Settings::instance().exportFolder;
    // The remembered folder is used only while it still exists; otherwise the documents folder,
    // and failing that the home folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberFolder(const QString& path, const QList<Settings::Key>& extraKeys) {
    Settings::instance().exportFolder = QFileInfo(path).absolutePath();
    // Not being able to remember the folder is no reason to trouble the user.
    Settings::instance().writeNow(Home::settingsFile(), QList<Settings::Key>{Settings::Key::exportFolder} + extraKeys);
}

QString fileName(const QString& title, const QString& suffix) {
    // "Miete / Nebenkosten: Mai" with ".csv" becomes "Miete - Nebenkosten_ Mai.csv": spaces are
    // collapsed, " / " turns into " - " and ':' into '_'.
    QString name = title.simplified();
    name.replace(QStringLiteral(" / "), QStringLiteral(" - "));
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return name.trimmed() + suffix;
}

QString csvFilter(bool windows1252) {
    return windows1252 ? QStringLiteral("CSV-Datei, Zeichensatz Windows-1252 (*.csv)")
                       : QStringLiteral("CSV-Datei, Zeichensatz UTF-8 (*.csv)");
}

bool csvWindows1252() {
    return Settings::instance().exportCsvEncoding == QLatin1String("Windows-1252");
}

QString saveCsv(QWidget* parent, const QString& caption, const QString& suggestedName,
                const TableExport::Table& table, const QString& written) {
    // The dialog preselects the character set used last, and sets filter to the one the user
    // picks.
    QString filter = csvFilter(csvWindows1252());
    QString path = choose(parent, caption, QDir(folder()).filePath(suggestedName),
                          {csvFilter(false), csvFilter(true)}, &filter);
    if (path.isEmpty())
        return QString();
    // Adds ".csv" only when it is missing; the check ignores case, so ".CSV" is kept as typed.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    const bool windows1252 = filter == csvFilter(true);
    const TableExport::Result result = TableExport::writeCsv(
        table, path, windows1252 ? TableExport::Encoding::Windows1252 : TableExport::Encoding::Utf8);
    if (!result.ok) {
        // A cancelled write shows no error.
        if (!result.cancelled)
            Messages::error(result.error);
        return QString();
    }
    // The character set is remembered only after a successful write.
    Settings::instance().exportCsvEncoding =
        windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
    rememberFolder(path, {Settings::Key::exportCsvEncoding});
    QString text = written + QStringLiteral(" exportiert nach\n") + QDir::toNativeSeparators(path);
    if (result.replaced > 0)
        text +=
            QStringLiteral("\n\n%1 Zeichen gibt es in Windows-1252 nicht, sie stehen als \"?\" in der Datei.")
                .arg(result.replaced);
    tellWritten(path, text);
    return path;
}

void tellWritten(const QString& path, const QString& text) {
    Messages::Choice c;
    c.caption = QStringLiteral("Export");
    c.text = text;
    c.captions = {QStringLiteral("OK"), QStringLiteral("Datei öffnen")};
    // Default and Escape both give answer 1; only an answer of 2 opens the file.
    c.defaultButton = 1;
    c.escapeButton = 1;
    if (Messages::current().choose(c) == 2)
        Shell::current().openUrl(path);
}

} // namespace ExportFiles
