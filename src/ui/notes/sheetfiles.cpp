#include "sheetfiles.h"
#include "noteeditor.h"
#include "shownsheet.h"

#include "session/booksession.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"
#include "ui/common/ontop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kRtfFilterOpen = QStringLiteral("Rich Text Files (*.RTF *.rtf)");
const QString kTextFilterOpen = QStringLiteral("Text Files (*.TXT *.txt)");
const QString kRtfFilterSave = QStringLiteral("Rich Text Files (*.rtf)");
const QString kTextFilterSave = QStringLiteral("Text Files(*.txt)");

QString fileNameOf(const QString& sheetName) {
    QString name = sheetName.trimmed();
    for (const QChar c : NameDialog::forbiddenCharacters())
        name.replace(c, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("Merkzettel") : name;
}

// Asks what to do with the files of "export all" that are there already.
SheetExport::Overwrite overwriteChoice(const QString& folder, const QStringList& existing) {
    QStringList names;
    for (const QString& path : existing.mid(0, 10))
        names << QStringLiteral("    ") + QFileInfo(path).fileName();
    if (existing.size() > 10)
        names << QStringLiteral("    ... und %1 weitere").arg(existing.size() - 10);
    Messages::Choice choice;
    choice.caption = QStringLiteral("Export der Merkzettel");
    choice.text = QStringLiteral("Im Ordner \"%1\" gibt es schon %2 der Dateien:\r\n")
                      .arg(QDir::toNativeSeparators(folder))
                      .arg(existing.size()) +
                  names.join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n\r\nSollen sie überschrieben werden?");
    choice.captions = {QStringLiteral("  Alle überschreiben  "), QStringLiteral("  Vorhandene behalten  "),
                       QStringLiteral("  Abbrechen  ")};
    choice.defaultButton = 3;
    choice.escapeButton = 3;
    switch (Messages::current().choose(choice)) {
    case 1:
        return SheetExport::Overwrite::All;
    case 2:
        return SheetExport::Overwrite::SkipExisting;
    default:
        return SheetExport::Overwrite::Cancel;
    }
}

} // namespace

SheetFiles::SheetFiles(ShownSheet& sheet, NoteEditor* editor, QWidget* dialogParent)
    : QObject(dialogParent), m_sheet(sheet), m_editor(editor), m_lastFolder(QDir::homePath()) {
    useStandardDialogs(dialogParent);
}

void SheetFiles::useStandardDialogs(QWidget* parent) {
    chooseOpenFile = [this, parent](const QString& title, const QString& filter, int* filterIndex) {
        QString chosenFilter;
        const QString path = QFileDialog::getOpenFileName(parent, title, m_lastFolder, filter, &chosenFilter);
        *filterIndex = int(filter.split(QStringLiteral(";;")).indexOf(chosenFilter));
        return path;
    };
    chooseOpenFiles = [this, parent](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, title, m_lastFolder, filter);
    };
    chooseSaveFile = [parent](const QString& title, const QString& suggested, const QString& filter,
                              int* filterIndex) {
        QFileDialog dialog(parent, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = filter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QStringLiteral("rtf"));
        // The question about an existing file is our own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& f) {
            dialog.setDefaultSuffix(filters.indexOf(f) == 1 ? QStringLiteral("txt") : QStringLiteral("rtf"));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
        return dialog.selectedFiles().first();
    };
    chooseFolder = [parent](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
}

bool SheetFiles::bookOpen() const {
    return m_session && m_session->isOpen();
}

void SheetFiles::importIntoSheet() {
    if (!bookOpen() || m_sheet.id() == 0)
        return;
    if (!m_editor->document()->isEmpty() && !Messages::confirm(NoteSheets::importOverwriteQuestion()))
        return;
    if (m_sheet.isModified() && !m_sheet.store())
        return;
    OnTopSuspend guard;
    int filter = 0;
    const QString path = chooseOpenFile(QStringLiteral("Import TXT/RTF"),
                                        kRtfFilterOpen + QStringLiteral(";;") + kTextFilterOpen, &filter);
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    const SheetExport::ReadResult r = SheetExport::readFile(
        path, filter == 1 ? SheetExport::Format::Text : SheetExport::Format::Rtf, m_editor->document());
    if (!r.ok) {
        Messages::error(r.message);
        return;
    }
    m_editor->document()->setModified(true);
    m_editor->moveCursor(QTextCursor::Start);
    m_editor->setFocus();
    Q_EMIT pageImported();
    if (!r.message.isEmpty())
        Messages::warning(r.message);
}

SheetFiles::NewSheets SheetFiles::importAsNewSheets(Book& book) {
    NewSheets made;
    const QStringList paths = chooseOpenFiles(QStringLiteral("Import als neue Merkzettel"),
                                              kRtfFilterOpen + QStringLiteral(";;") + kTextFilterOpen);
    if (paths.isEmpty())
        return made;
    m_lastFolder = QFileInfo(paths.first()).absolutePath();
    for (const QString& path : paths) {
        const NoteSheets::Change c = SheetExport::importAsNewSheet(book, path);
        if (c.ok)
            made.lastId = c.id;
        if (!c.message.isEmpty())
            made.problems << QFileInfo(path).fileName() + QStringLiteral(": ") + c.message;
    }
    return made;
}

void SheetFiles::exportSheet() {
    if (!bookOpen() || m_sheet.id() == 0)
        return;
    OnTopSuspend guard;
    int filter = 0;
    QString path =
        chooseSaveFile(QStringLiteral("Merkzettel exportieren"),
                       QDir(m_lastFolder).filePath(fileNameOf(m_sheet.name()) + QStringLiteral(".rtf")),
                       kRtfFilterSave + QStringLiteral(";;") + kTextFilterSave, &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == 1 ? QStringLiteral(".txt") : QStringLiteral(".rtf");
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The file's ending decides; without a known one, the chosen filter.
    SheetExport::Format format = filter == 1 ? SheetExport::Format::Text : SheetExport::Format::Rtf;
    if (suffix == QLatin1String("txt"))
        format = SheetExport::Format::Text;
    else if (suffix == QLatin1String("rtf"))
        format = SheetExport::Format::Rtf;
    if (QFileInfo::exists(path) &&
        !Messages::question(QStringLiteral("OK to overwrite %1").arg(QFileInfo(path).fileName())))
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    QString error;
    if (!SheetExport::writeDocument(*m_editor->document(), path, format, &error))
        Messages::error(error);
}

void SheetFiles::exportAll(SheetExport::Format format) {
    if (!bookOpen())
        return;
    // The export writes what is stored. Declined edits stay on the page, the stored
    // sheet is exported.
    if (m_sheet.leave(true) == ShownSheet::Left::Failed)
        return;
    OnTopSuspend guard;
    const QString folder = chooseFolder(SheetExport::folderDialogTitle(), m_lastFolder);
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    const SheetExport::ExportAllResult r =
        SheetExport::exportAll(m_session->book(), folder, format, [&folder](const QStringList& existing) {
            return overwriteChoice(folder, existing);
        });
    if (!r.failures.isEmpty())
        Messages::error(r.failures.join(QStringLiteral("\r\n\r\n")));
    if (r.cancelled)
        return;
    Messages::information(r.summary());
}
