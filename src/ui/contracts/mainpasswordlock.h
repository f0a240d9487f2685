#pragma once

#include <QObject>
#include <functional>

class PasswordCheckDelay;
class QLabel;
class QLineEdit;

// A main-password field with its indicator: the key colour while the typed text is the
// book's main password, red otherwise. The slow check runs once typing pauses; unlocked()
// waits for it.
class MainPasswordLock : public QObject {
    Q_OBJECT
public:
    using Checker = std::function<bool(const QString&)>;
    MainPasswordLock(QLineEdit* field, QLabel* indicator, Checker check);

    bool unlocked() const;
    // Takes a password typed elsewhere; the same text is checked again (another book may
    // have been opened since).
    void setText(const QString& text);
    void clear();
    // Redraws the indicator (after the key colour changed).
    void updateIndicator();

Q_SIGNALS:
    void changed(bool unlocked);

private:
    void setUnlocked(bool on);

    QLineEdit* m_field;
    QLabel* m_indicator;
    Checker m_check;
    PasswordCheckDelay* m_delay;
    bool m_unlocked = false;
};
