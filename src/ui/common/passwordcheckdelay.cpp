#include "passwordcheckdelay.h"

#include <QLineEdit>

PasswordCheckDelay::PasswordCheckDelay(QLineEdit* field, Result onResult, Checker checker, int pauseMs)
    : QObject(field), m_field(field), m_onResult(std::move(onResult)), m_checker(std::move(checker)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(pauseMs);
    connect(&m_timer, &QTimer::timeout, this, &PasswordCheckDelay::run);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) {
            m_timer.stop();
            m_onResult(false);
        } else {
            m_timer.start();
        }
    });
}

void PasswordCheckDelay::flush() {
    if (m_timer.isActive()) {
        m_timer.stop();
        run();
    }
}

void PasswordCheckDelay::run() {
    m_onResult(m_checker(m_field->text()));
}
