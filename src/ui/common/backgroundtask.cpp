/*
 * Runs a piece of work on a thread of its own while the calling thread keeps processing every
 * event but user input, and shows a TaskDialog fed from the shared TaskProgress. A timer fires
 * every 40 ms, creates the dialog once 120 ms have passed and then copies the text and counts into
 * it. When the work ends, the worker sets an atomic flag and posts an empty call that wakes the
 * waiting loop.
 */
#include "backgroundtask.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <thread>

namespace {

// The dialog shows only for work that takes longer than this.
constexpr int kShowAfterMs = 120;

} // namespace

// The flags give a title bar without window buttons, and window modality blocks the parent, so the
// dialog ends only when run() deletes it.
TaskDialog::TaskDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(title, this);
    m_text->setObjectName(QStringLiteral("TaskText"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("TaskBar"));
    m_bar->setMinimumWidth(420);
    layout->addWidget(m_bar);
}

void TaskDialog::showProgress(const TaskProgress& progress) {
    const QString text = progress.text();
    if (!text.isEmpty() && text != m_text->text())
        m_text->setText(text);
    const int total = progress.total();
    // A total of zero or less turns the bar into a busy indicator; done is capped at total.
    if (total <= 0) {
        m_bar->setRange(0, 0); // moves without a measure
    } else {
        m_bar->setRange(0, total);
        m_bar->setValue(std::min(progress.done(), total));
    }
    if (!isVisible())
        QDialog::show();
}

void TaskDialog::closeEvent(QCloseEvent* e) {
    e->ignore(); // the work ends it
}

void TaskDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

namespace BackgroundTask {

void run(QWidget* window, const QString& title, const std::function<void(TaskProgress&)>& work) {
    TaskProgress progress;
    // Without a visible window the work runs here synchronously and its exceptions pass straight
    // out.
    if (!window || !window->isVisible()) {
        work(progress);
        return;
    }
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    // The thread captures locals by reference, which holds because join() is called before run()
    // leaves this scope.
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(
            &loop, [] {}, Qt::QueuedConnection); // wakes the loop
    });
    TaskDialog* dialog = nullptr;
    QElapsedTimer since;
    since.start();
    QTimer tick;
    tick.setInterval(40);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!dialog && since.elapsed() >= kShowAfterMs)
            dialog = new TaskDialog(title, window);
        if (dialog)
            dialog->showProgress(progress);
    });
    tick.start();
    // Paints, timers and the progress go on; what the user types or clicks waits.
    while (!finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    // The dialog is deleted and any exception rethrown only after the thread has been joined.
    worker.join();
    tick.stop();
    delete dialog;
    if (error)
        std::rethrow_exception(error);
}

// Once the window is destroyed, the guarded pointer yields null and run() does the work at once,
// without a dialog.
void installFor(QWidget* window) {
    QPointer<QWidget> guarded(window);
    LongTask::install([guarded](const QString& title, const std::function<void(TaskProgress&)>& work) {
        run(guarded.data(), title, work);
    });
}

} // namespace BackgroundTask
