/*
 * Guards a program home so only one process uses it. acquire takes a lock file in the home. On
 * success it listens on a local socket named from the home's path. When another process holds the
 * lock, it sends that process "raise", waits for its reply and returns false. The server answers
 * every message starting with "raise" by emitting activationRequested and writing "raised". The
 * destructor closes the server and releases the lock.
 */
#include "singleinstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

SingleInstance::SingleInstance(const QString& homeDir, QObject* parent)
    : QObject(parent), m_home(QDir(homeDir).absolutePath()) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::serverName() const {
    // Socket names are short; the home's path is hashed into one per home and user.
    const QByteArray hash = QCryptographicHash::hash(m_home.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The first 24 hex digits of the SHA-256 of the absolute home path, so every process started
    // for the same home computes the same name.
    return QStringLiteral("talerwerk2-") + QString::fromLatin1(hash.left(24));
}

bool SingleInstance::acquire() {
    m_lock = std::make_unique<QLockFile>(QDir(m_home).filePath(QStringLiteral(".talerwerk2.lock")));
    // No time-out: a lock counts as stale only when its process is gone.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            QLocalSocket socket;
            socket.connectToServer(serverName());
            // If nothing answers within 1 s, the start still returns false, without the other
            // instance having been raised.
            if (socket.waitForConnected(1000)) {
                socket.write("raise\n");
                socket.waitForBytesWritten(1000);
                // The running program answers once it is in front.
                socket.waitForReadyRead(2000);
                socket.disconnectFromServer();
            }
            m_lock.reset();
            return false;
        }
        // A home we cannot lock (read-only folder): carry on as before, unguarded.
        m_lock.reset();
        return true;
    }
    m_server = new QLocalServer(this);
    // A socket left behind by a process that died would make listen fail. If listen fails anyway,
    // acquire still returns true and later starts just get no answer.
    QLocalServer::removeServer(serverName());
    if (m_server->listen(serverName())) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                // Each connection deletes itself when the peer disconnects.
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().startsWith("raise")) {
                        Q_EMIT activationRequested();
                        s->write("raised\n");
                        s->flush();
                    }
                });
            }
        });
    }
    return true;
}

void SingleInstance::bringToFront(QWidget* mainWindow) {
    if (mainWindow->isMinimized())
        mainWindow->showNormal();
    mainWindow->raise();
    mainWindow->activateWindow();
    // The modal dialog is raised after the main window, so it ends up above it.
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != mainWindow) {
        dialog->raise();
        dialog->activateWindow();
    }
}

QString SingleInstance::alreadyRunningText() const {
    return QStringLiteral("Talerwerk2 läuft bereits mit dem Programmordner \"%1\". Das laufende Programm "
                          "wurde in den Vordergrund geholt; dieser zweite Start wird beendet.")
        .arg(QDir::toNativeSeparators(m_home));
}
