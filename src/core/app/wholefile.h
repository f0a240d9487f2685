#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// An exported file written in one step: a temporary file beside the target, renamed over
// it at the end. Every write and the flush are checked (Qt 6.4's QSaveFile renames a file
// cut short by a full disk as if it were whole), and a failure is told in German with the
// reason the system gave, the file's name and what became of the target.
class WholeFile {
public:
    explicit WholeFile(const QString& path);

    bool open();
    bool write(const QByteArray& bytes);
    bool commit();
    void cancel();
    // The whole message of the failure, see message().
    QString error() const { return m_error; }

    // Writes bytes as path in one step; false with the message in *error.
    static bool writeAll(const QString& path, const QByteArray& bytes, QString* error);

    // "Die Datei … konnte nicht geschrieben werden (reason)." and what became of the target.
    static QString message(const QString& path, const QString& reason, bool existed);
    // Why writing into the folder of path failed, from the system's error number (errno):
    // German words for a user, never the system's English text. Without a number the
    // folder and its disk are looked at.
    static QString reason(int systemError, const QString& path);

private:
    bool fail(int systemError);

    QString m_path;
    bool m_existed;
    QSaveFile m_file;
    QString m_error;
};
