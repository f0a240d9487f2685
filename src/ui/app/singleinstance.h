#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QWidget>
#include <memory>

// One running program per program home: two instances writing the same settings file and
// book list would undo each other's changes. The first instance holds a lock file in the
// home (a lock of a process that died is broken) and listens for later starts, which ask
// it to come to the front, wait until it has, and then end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& homeDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the home. False when another instance holds it;
    // that one has then been asked to show itself and has done so (or did not answer
    // within two seconds), so what this start shows next stands in front of it.
    bool acquire();
    // The German message for the start that found the home in use.
    QString alreadyRunningText() const;

    // Brings the running program to the front: its main window, and above it the dialog
    // the user has open in it (raising the main window alone would hide that dialog).
    static void bringToFront(QWidget* mainWindow);

Q_SIGNALS:
    // A later start asked the running program to come to the front; the handler does so
    // before the later start is answered.
    void activationRequested();

private:
    QString serverName() const;

    QString m_home;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
