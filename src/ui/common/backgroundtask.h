#pragma once

#include "app/taskprogress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The small dialog over the window while a long piece of work runs: what is done and how
// far it has come. It has no buttons; the work ends it.
class TaskDialog : public QDialog {
    Q_OBJECT
public:
    TaskDialog(const QString& title, QWidget* parent);
    void showProgress(const TaskProgress& progress);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};

// Does a long piece of work in a thread of its own while the window keeps answering: it
// paints, moves and, after a blink, shows a TaskDialog over it; input waits until the work
// is done, as the window is busy. An exception of the work is thrown again here. Without
// a window on screen the work runs at once.
namespace BackgroundTask {

void run(QWidget* window, const QString& title, const std::function<void(TaskProgress&)>& work);
// Makes run() over window the program's way of doing long work (LongTask).
void installFor(QWidget* window);

} // namespace BackgroundTask
