#pragma once

#include <QFileInfo>
#include <QString>

namespace AccessTakeOver {

// A file named in a message: its name in quotes, without the folder.
inline QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

} // namespace AccessTakeOver
