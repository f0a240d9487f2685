#include "mainpasswordlock.h"

#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/passwordcheckdelay.h"

#include <QLabel>
#include <QLineEdit>

MainPasswordLock::MainPasswordLock(QLineEdit* field, QLabel* indicator, Checker check)
    : QObject(field), m_field(field), m_indicator(indicator), m_check(std::move(check)) {
    m_indicator->setAutoFillBackground(true);
    m_delay = new PasswordCheckDelay(
        field, [this](bool ok) { setUnlocked(ok); },
        [this](const QString& text) { return m_check && m_check(text); });
    updateIndicator();
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this,
            &MainPasswordLock::updateIndicator);
}

bool MainPasswordLock::unlocked() const {
    m_delay->flush();
    return m_unlocked;
}

void MainPasswordLock::setText(const QString& text) {
    if (m_field->text() == text)
        setUnlocked(!text.isEmpty() && m_check && m_check(text));
    else
        m_field->setText(text);
}

void MainPasswordLock::clear() {
    m_field->clear();
    setUnlocked(false);
}

void MainPasswordLock::setUnlocked(bool on) {
    const bool changedState = on != m_unlocked;
    m_unlocked = on;
    updateIndicator();
    if (changedState)
        Q_EMIT changed(on);
}

void MainPasswordLock::updateIndicator() {
    QPalette p = m_indicator->palette();
    p.setColor(QPalette::Window,
               m_unlocked ? Appearance::switchColour() : QColor(255, 0, 0));
    m_indicator->setPalette(p);
}
