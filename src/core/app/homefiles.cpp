#include "homefiles.h"

#include <QDir>

QString HomeFiles::file(const QString& name) const {
    return QDir(dir).filePath(name);
}
