#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QLineEdit;

// Checks the main password typed into a field once typing pauses. The check derives a
// key on purpose slowly, so running it at every keystroke made fast typing lag; the
// result is the same, it only arrives when the user stops. An emptied field is locked at
// once, and flush() gives the answer now for actions that need it.
class PasswordCheckDelay : public QObject {
    Q_OBJECT
public:
    using Checker = std::function<bool(const QString&)>;
    using Result = std::function<void(bool ok)>;

    PasswordCheckDelay(QLineEdit* field, Result onResult, Checker checker, int pauseMs = 250);

    // Runs a check that is still waiting for the pause.
    void flush();
    bool pending() const { return m_timer.isActive(); }

private:
    void run();

    QLineEdit* m_field;
    Result m_onResult;
    Checker m_checker;
    QTimer m_timer;
};
