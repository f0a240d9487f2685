#include "drivecheck.h"

#include "utilities/icmppinger.h"
#include "utilities/timedcall.h"

#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

QString reachabilityText(Reachability result) {
    switch (result) {
    case Reachability::Reachable:
        return QStringLiteral("erreichbar");
    case Reachability::Unreachable:
        return QStringLiteral("nicht erreichbar");
    case Reachability::Timeout:
        return QStringLiteral("keine Antwort innerhalb der Wartezeit");
    case Reachability::NotPossible:
        return QStringLiteral("Ping-Test auf diesem System nicht möglich");
    }
    return QString();
}

QString ReachOutcome::text() const {
    return reachabilityText(result);
}

namespace {

int knownCode(int code) {
    return code >= 1 && code <= 4 ? code : 1;
}

// Paths whose test is still running on a worker that has been given up on. Never
// destroyed: a worker may still finish while the program ends.
struct PendingPaths {
    std::mutex mutex;
    std::set<std::string> paths;
};

PendingPaths& pendingPaths() {
    static auto* pending = new PendingPaths;
    return *pending;
}

// Frees the path as soon as its test has an answer, or when the work is dropped without
// having run (no thread could be started).
struct PendingGuard {
    explicit PendingGuard(std::string p) : path(std::move(p)) {}
    PendingGuard(const PendingGuard&) = delete;
    PendingGuard& operator=(const PendingGuard&) = delete;
    std::string path;
    bool released = false;
    void release() {
        if (released)
            return;
        released = true;
        PendingPaths& pending = pendingPaths();
        std::lock_guard lock(pending.mutex);
        pending.paths.erase(path);
    }
    ~PendingGuard() { release(); }
};

bool existsAndReadable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const int mode = S_ISDIR(st.st_mode) ? R_OK | X_OK : R_OK;
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

} // namespace

int DriveCheck::intervalMs(int code) {
    static constexpr int minutes[] = {1, 3, 5, 10};
    return minutes[knownCode(code) - 1] * 60000;
}

QString DriveCheck::retryText(int code) {
    switch (knownCode(code)) {
    case 2:
        return QStringLiteral("in 3 Minuten");
    case 3:
        return QStringLiteral("in 5 Minuten");
    case 4:
        return QStringLiteral("in 10 Minuten");
    default:
        return QStringLiteral("in 1 Minute");
    }
}

QString DriveCheck::pingErrorMessage(int code) {
    return QStringLiteral("Fehler beim Ping-Test, nächster Versuch ") + retryText(code) +
           QStringLiteral(" !");
}

ReachOutcome DriveCheck::testPath(const QString& path, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    ReachOutcome out;
    if (path.trimmed().isEmpty())
        return out;
    const std::string name = QFile::encodeName(path).toStdString();
    {
        PendingPaths& pending = pendingPaths();
        std::lock_guard lock(pending.mutex);
        if (!pending.paths.insert(name).second) {
            out.result = Reachability::Timeout;
            return out;
        }
    }
    auto guard = std::make_shared<PendingGuard>(name);
    const auto readable = callWithTimeout<bool>(
        [guard] {
            const bool ok = existsAndReadable(guard->path);
            guard->release();
            return ok;
        },
        timeoutMs);
    out.elapsedMs = static_cast<int>(clock.elapsed());
    if (!readable)
        out.result = Reachability::Timeout;
    else if (*readable)
        out.result = Reachability::Reachable;
    return out;
}

ReachOutcome DriveCheck::testPlace(const QString& pathOrAddress, bool pingMode) {
    if (pathOrAddress.trimmed().isEmpty())
        return ReachOutcome{};
    return pingMode ? IcmpPinger::ping(pathOrAddress.trimmed()) : testPath(pathOrAddress);
}
