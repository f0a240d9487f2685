/*
 * run() hands work to the one runner install() stored or, with none installed, calls it here with
 * a local TaskProgress.
 */
#include "taskprogress.h"

namespace LongTask {

namespace {

TaskRunner& runner() {
    static TaskRunner r;
    return r;
}

} // namespace

void install(TaskRunner r) {
    runner() = std::move(r);
}

void run(const QString& title, const std::function<void(TaskProgress&)>& work) {
    if (runner()) {
        runner()(title, work);
        return;
    }
    TaskProgress progress;
    work(progress);
}

} // namespace LongTask
