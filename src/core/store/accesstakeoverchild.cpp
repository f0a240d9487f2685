// The take-over run in a child process: the Access reader cannot take the program down with
// a damaged file, and the parent reads the child's outcome from a pipe.
#include "accesstakeover.h"
#include "accesstakeoverdetail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace AccessTakeOver {
namespace {

QByteArray field(const QString& s) {
    return s.toUtf8().toBase64();
}

QString unfield(const QByteArray& b) {
    return QString::fromUtf8(QByteArray::fromBase64(b));
}

void writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void removeLeftovers(const QString& target, bool withTarget) {
    QFile::remove(target + QStringLiteral(".teil"));
    QFile::remove(target + QStringLiteral(".teil-journal"));
    if (withTarget)
        QFile::remove(target);
}

} // namespace

namespace {

// The other process: reads and writes, reports each step as one line, and ends without
// running this program's exit handlers.
[[noreturn]] void runAsChild(int out, const QString& accessPath, const QString& target,
                             const PasswordSettings& passwords, const QString& shownBook) {
    // A crash in libmdb ends this process and no more: this program's handlers of crash
    // signals are not this process's to run. libmdb also ends the process with exit() on
    // some damaged files; registered last, this exit handler runs first.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    std::atexit([] { ::_exit(3); });
    const Result r = run(
        accessPath, target, passwords,
        [out](const QString& table, qint64 done, qint64 total) {
            writeAll(out, "P " + field(table) + ' ' + QByteArray::number(done) + ' ' +
                              QByteArray::number(total) + '\n');
            return true;
        },
        shownBook);
    QByteArray end = "R " + QByteArray::number(int(r.problem)) + ' ' + field(r.version) + ' ' +
                     field(r.reached) + ' ' + field(r.message) + '\n';
    end += "U " + QByteArray::number(r.withoutCategory) + ' ' + QByteArray::number(r.unlisted) + '\n';
    for (const TableCount& c : r.tables)
        end += "T " + field(c.table) + ' ' + QByteArray::number(c.read) + ' ' +
               QByteArray::number(c.written) + '\n';
    for (const QString& t : r.leftOut)
        end += "L " + field(t) + '\n';
    end += "E\n";
    writeAll(out, end);
    ::close(out);
    ::_exit(0);
}

// What the parent has heard from the child so far, line by line.
struct ChildReport {
    Result result;
    bool ended = false;
    QString table;
    qint64 done = 0, total = 0;

    void take(const QByteArray& line) {
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray kind = parts.value(0);
        if (kind == "P" && parts.size() == 4) {
            table = unfield(parts.at(1));
            done = parts.at(2).toLongLong();
            total = parts.at(3).toLongLong();
        } else if (kind == "R" && parts.size() == 5) {
            result.problem = Problem(parts.at(1).toInt());
            result.version = unfield(parts.at(2));
            result.reached = unfield(parts.at(3));
            result.message = unfield(parts.at(4));
        } else if (kind == "T" && parts.size() == 4) {
            result.tables << TableCount{unfield(parts.at(1)), parts.at(2).toLongLong(),
                                        parts.at(3).toLongLong()};
        } else if (kind == "U" && parts.size() == 3) {
            result.withoutCategory = parts.at(1).toLongLong();
            result.unlisted = parts.at(2).toLongLong();
        } else if (kind == "L" && parts.size() == 2) {
            result.leftOut << unfield(parts.at(1));
        } else if (kind == "E") {
            ended = true;
        }
    }
};

// Reads the child's lines until the pipe closes; false when the user stopped the run (the
// child is killed then).
bool listenToChild(int in, pid_t pid, ChildReport& report, const Progress& progress) {
    QByteArray pending;
    for (;;) {
        pollfd p{in, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0) {
            char buf[4096];
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n <= 0)
                return true;
            pending.append(buf, int(n));
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                report.take(pending.left(nl));
                pending.remove(0, nl + 1);
            }
        } else if (ready < 0 && errno != EINTR) {
            return true;
        }
        if (progress && !report.ended && !progress(report.table, report.done, report.total)) {
            ::kill(pid, SIGKILL);
            return false;
        }
    }
}

} // namespace

Result runSeparately(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
                     const Progress& progress, const QString& shownBook) {
    // libmdb never runs in this process: without a process of its own nothing is read.
    auto notStarted = [] {
        Result r;
        r.problem = Problem::WriteFailed;
        r.message =
            QStringLiteral("Die Übernahme kann nicht gestartet werden: das System legt keinen weiteren "
                           "Prozess an. Es wurde nichts übernommen.");
        return r;
    };
    int fds[2];
    if (::pipe(fds) != 0)
        return notStarted();
    const bool targetExisted = QFileInfo::exists(target);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return notStarted();
    }
    if (pid == 0) {
        ::close(fds[0]);
        runAsChild(fds[1], accessPath, target, passwords, shownBook);
    }
    ::close(fds[1]);
    ChildReport report;
    const bool stopped = !listenToChild(fds[0], pid, report, progress);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) {
        removeLeftovers(target, !targetExisted);
        Result c;
        c.problem = Problem::Cancelled;
        c.message = QStringLiteral("Die Übernahme wurde abgebrochen. Es wurde nichts übernommen.");
        return c;
    }
    if (!report.ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        removeLeftovers(target, !targetExisted);
        Result d;
        d.problem = Problem::Damaged;
        d.message = QStringLiteral("Die Access-Datei %1 ist beschädigt oder unvollständig (das Lesen ist "
                                   "abgebrochen). Es wurde nichts übernommen. Bitte die Datei in Access mit "
                                   "\"Komprimieren und reparieren\" prüfen oder eine Sicherung verwenden.")
                        .arg(quoted(accessPath));
        return d;
    }
    return report.result;
}

} // namespace AccessTakeOver
