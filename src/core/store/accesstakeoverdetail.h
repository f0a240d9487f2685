#pragma once

#include <QFileInfo>
#include <QString>

namespace AccessTakeOver {

// A file named in a message: its name in quotes, without the folder.
inline QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

// The message of a damaged file, with what was found (why).
inline QString damagedText(const QString& path, const QString& why) {
    return QStringLiteral("Die Access-Datei %1 ist beschädigt oder unvollständig (%2). Es wurde nichts "
                          "übernommen. Bitte die Datei in Access mit \"Komprimieren und reparieren\" "
                          "prüfen oder eine Sicherung verwenden.")
        .arg(quoted(path), why);
}

// The new book while run() writes it: beside the target under a name of its own, given
// the target's name only when complete, and removed after a failure.
class TemporaryBook {
public:
    // Starts afresh for target: a file an earlier run left is removed.
    void begin(const QString& target);
    const QString& path() const { return m_path; }
    // The complete book takes the target's name; false when a file of that name appeared
    // meanwhile or the rename fails.
    bool finish();
    // Removes what was written; nothing when begin() was not called.
    void discard();

private:
    QString m_target;
    QString m_path;
};

} // namespace AccessTakeOver
