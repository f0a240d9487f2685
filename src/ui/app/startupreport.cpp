/*
 * Measures the start for --report-startup. Flags are set by the session's opened and indexReady
 * signals. Paint events on the bookings grid's viewport are filtered, and once a book is open each
 * paint queues gridPainted. That prints usable-ms once, then, when the index is ready, index-ms
 * and the row count, and ends the program. A 120 s timer ends it with exit code 1 if neither
 * happens.
 */
#include "startupreport.h"

#include "app/memoryuse.h"

#include "mainwindow.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingstab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// A start that takes this long has hung (a message waiting for an answer, say).
constexpr int kGiveUpMs = 120000;

} // namespace

StartupReport::StartupReport(MainWindow* window, const QElapsedTimer& started)
    : QObject(window), m_window(window), m_started(started) {
    BookSession& session = window->session();
    connect(&session, &BookSession::opened, this, [this] { m_opened = true; });
    connect(&session, &BookSession::indexReady, this, [this] { m_indexPending = true; });
    window->bookingsTab()->grid()->viewport()->installEventFilter(this);
    QTimer::singleShot(kGiveUpMs, this, [this] {
        std::printf("failed no view of a book after %d ms\n", kGiveUpMs);
        finish(1);
    });
}

bool StartupReport::requested(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--report-startup"));
}

bool StartupReport::eventFilter(QObject* watched, QEvent* e) {
    // The paint is done when the events queued meanwhile are handled.
    if (e->type() == QEvent::Paint && m_opened && !m_done)
        QTimer::singleShot(0, this, &StartupReport::gridPainted);
    return QObject::eventFilter(watched, e);
}

void StartupReport::gridPainted() {
    if (m_done)
        return;
    // Nanoseconds divided by 1e6 give milliseconds with a fraction, e.g. 1 234 500 000 ns prints
    // as 1234.5.
    const double ms = m_started.nsecsElapsed() / 1e6;
    if (!m_usableReported) {
        m_usableReported = true;
        std::printf("usable-ms %.1f\n", ms);
    }
    if (m_indexPending) {
        std::printf("index-ms %.1f\n", ms);
        std::printf("index-rows %d\n", m_window->session().bookingIndex().size());
        finish(0);
    }
    std::fflush(stdout);
}

void StartupReport::finish(int exitCode) {
    // m_done makes further paints and queued gridPainted calls do nothing.
    m_done = true;
    std::printf("peak-kb %ld\n", MemoryUse::peakResidentKb());
    std::fflush(stdout);
    QCoreApplication::exit(exitCode);
}
