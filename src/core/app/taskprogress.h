#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

// How far a long piece of work has come, written by the work (in any thread) and read by
// whoever shows it. A total of 0 means the work cannot say how far it is.
class TaskProgress {
public:
    void set(int done, int total) {
        m_done.store(done, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
    }
    void setText(const QString& text) {
        const QMutexLocker lock(&m_mutex);
        m_text = text;
    }
    int done() const { return m_done.load(std::memory_order_relaxed); }
    int total() const { return m_total.load(std::memory_order_relaxed); }
    QString text() const {
        const QMutexLocker lock(&m_mutex);
        return m_text;
    }

private:
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    mutable QMutex m_mutex;
    QString m_text;
};

// Runs a long piece of work: the program's windows install a runner that does it in a
// thread of its own and shows its progress while the window keeps answering; without one
// it runs right here. The work must not ask the user anything and must not touch
// widgets or the connections of the calling thread. An exception of the work reaches the
// caller.
using TaskRunner = std::function<void(const QString& title, const std::function<void(TaskProgress&)>& work)>;

namespace LongTask {

void install(TaskRunner runner);
// Runs work through the installed runner (or at once when there is none).
void run(const QString& title, const std::function<void(TaskProgress&)>& work);

} // namespace LongTask
