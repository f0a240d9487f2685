#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <functional>

// Small pieces every benchmark program uses.
namespace BenchTools {

// The value after a "--name" option, or the fallback.
inline QString arg(const QStringList& args, const QString& name, const QString& fallback) {
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

inline double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Median milliseconds of runs calls after one warm-up call.
inline double timeIt(int runs, const std::function<void()>& f) {
    f();
    QVector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}

// Handles events until done() holds; false when timeoutMs passed first. It sleeps between
// two looks, so that the work measured has the machine's cores to itself.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
        if (t.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

} // namespace BenchTools
