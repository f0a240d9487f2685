#include "exportfiles.h"

#include "app/home.h"
#include "app/settings.h"
#include "ui/common/ontop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExportFiles {

namespace {

QString askSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                    const QStringList& filters, QString* filter) {
    OnTopSuspend guard;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")),
                                        filter);
}

} // namespace

std::function<QString(QWidget*, const QString&, const QString&, const QStringList&, QString*)> choose =
    askSaveFile;

void resetSeams() {
    choose = askSaveFile;
}

QString folder() {
    const QString remembered = Settings::instance().exportordner;
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberFolder(const QString& path, const QStringList& extraKeys) {
    Settings::instance().exportordner = QFileInfo(path).absolutePath();
    // Not being able to remember the folder is no reason to trouble the user.
    Settings::instance().writeNow(Home::settingsFile(), QStringList{QStringLiteral("Ordner")} + extraKeys);
}

QString fileName(const QString& title, const QString& suffix) {
    QString name = title.simplified();
    name.replace(QStringLiteral(" / "), QStringLiteral(" - "));
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return name.trimmed() + suffix;
}

} // namespace ExportFiles
