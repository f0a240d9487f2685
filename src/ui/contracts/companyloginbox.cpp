/*
 * Builds the login row of the companies tab. It holds read-only user and password lines, copy
 * buttons, and a main-password field with an indicator and a show checkbox. A MainPasswordLock
 * judges the typed main password with the check given to the constructor. It reports changes, and
 * these switch the login password between masked and clear. Copying is only requested by signal.
 * The receiver does the copying and is also told the main password's text when that field loses
 * focus.
 */
#include "companyloginbox.h"

#include "contractwidgets.h"
#include "mainpasswordlock.h"
#include "ui/common/starmask.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ContractWidgets;

CompanyLoginBox::CompanyLoginBox(std::function<bool(const QString&)> check, QWidget* parent)
    : QGroupBox(QStringLiteral("Login"), parent) {
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    m_user = readOnlyLine(this, QStringLiteral("EditBenutzername"));
    m_password = readOnlyLine(this, QStringLiteral("EditPwort"));
    maskWithStars(m_password);
    auto* copyUser = new QPushButton(QStringLiteral("Benutzer"), this);
    copyUser->setObjectName(QStringLiteral("ButtonBenutzer"));
    copyUser->setToolTip(QStringLiteral("Copy Benutzer in Zwischenablage"));
    auto* copyPassword = new QPushButton(QStringLiteral("PW"), this);
    copyPassword->setObjectName(QStringLiteral("ButtonPW"));
    copyPassword->setToolTip(QStringLiteral("Copy PW in Zwischenablage"));
    m_mainPassword = new QLineEdit(this);
    m_mainPassword->setObjectName(QStringLiteral("EditMainPasswort"));
    m_mainPassword->setEchoMode(QLineEdit::Password);
    maskWithStars(m_mainPassword);
    m_mainPassword->installEventFilter(this);
    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("PanelMainPasswort"));
    m_indicator->setFixedSize(22, 22);
    m_indicator->setFrameShape(QFrame::Panel);
    m_indicator->setFrameShadow(QFrame::Sunken);
    m_showMainPassword = new QCheckBox(QStringLiteral("Main-PW  Anzeigen"), this);
    m_showMainPassword->setObjectName(QStringLiteral("CheckMainPWAnzeigen"));
    row->addWidget(new QLabel(QStringLiteral("Benutzer:"), this));
    row->addWidget(m_user, 2);
    row->addWidget(copyUser);
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("PW:"), this));
    row->addWidget(m_password, 2);
    row->addWidget(copyPassword);
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("Main-Passwort"), this));
    row->addWidget(m_mainPassword, 2);
    row->addWidget(m_indicator);
    row->addWidget(m_showMainPassword);

    // The lock is created after the field and the indicator it works on, and the check is moved
    // into it.
    m_lock = new MainPasswordLock(m_mainPassword, m_indicator, std::move(check));
    connect(m_lock, &MainPasswordLock::changed, this, &CompanyLoginBox::setPasswordShown);
    // This changes only how the main password itself is echoed; the login password follows the
    // lock alone.
    connect(m_showMainPassword, &QCheckBox::toggled, this,
            [this](bool on) { m_mainPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(copyUser, &QPushButton::clicked, this,
            [this] { Q_EMIT copyRequested(Companies::LoginPart::User); });
    connect(copyPassword, &QPushButton::clicked, this,
            [this] { Q_EMIT copyRequested(Companies::LoginPart::Password); });
    // The password starts masked until the lock reports an unlock.
    setPasswordShown(false);
}

void CompanyLoginBox::showLogin(const QString& user, const QString& password) {
    m_user->setText(user);
    m_password->setText(password);
}

bool CompanyLoginBox::unlocked() const {
    return m_lock->unlocked();
}

void CompanyLoginBox::takeMainPassword(const QString& text) {
    // The text is passed to the lock rather than to the field, so the lock can judge it and report
    // the result.
    m_lock->setText(text);
}

void CompanyLoginBox::clearMainPassword() {
    m_lock->clear();
}

void CompanyLoginBox::focusMainPassword() {
    m_mainPassword->setFocus();
}

QString CompanyLoginBox::mainPassword() const {
    return m_mainPassword->text();
}

void CompanyLoginBox::setPasswordShown(bool shown) {
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

bool CompanyLoginBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_mainPassword) {
        // A press in the field empties it directly, so a fresh main password is typed each time.
        if (e->type() == QEvent::MouseButtonPress)
            m_mainPassword->clear();
        else if (e->type() == QEvent::FocusOut)
            Q_EMIT mainPasswordLeft(m_mainPassword->text());
    }
    return QGroupBox::eventFilter(watched, e);
}
