#include "bankblock.h"
#include "ui/common/browserchoice.h"
#include "ui/common/passwordcheckdelay.h"

#include "ui/common/starmask.h"

#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "utilities/mainpassword.h"

#include "ui_bankblock.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BankBlock::BankBlock(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("BankBlock"));
    Ui::BankBlock form;
    form.setupUi(this);
    m_passwordEdit = form.EditBankMainPW;
    maskWithStars(m_passwordEdit);
    m_passwordEdit->installEventFilter(this);
    m_showBox = form.CheckBankMainPW;
    m_indicator = form.PanelBankMainPW;
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this, &BankBlock::updateIndicator);
    m_bankSiteButton = form.ButtonIEBank;
    m_userButton = form.ButtonBankBenutzer;
    m_pinButton = form.ButtonBankPW;
    // BrowserChoice makes the switch and keeps its caption with the chosen browser; it is
    // the last stop of Tab.
    form.grid->addWidget(
        BrowserChoice::instance().createSwitchButton(this, QStringLiteral("ButtonBrowserBank")), 3, 1, 1, 2);

    m_check = new PasswordCheckDelay(
        m_passwordEdit,
        [this](bool ok) {
            m_unlocked = ok;
            updateIndicator();
        },
        [this](const QString& text) { return m_mainPassword && m_mainPassword->check(text); });
    connect(m_showBox, &QCheckBox::toggled, this,
            [this](bool on) { m_passwordEdit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_bankSiteButton, &QPushButton::clicked, this, &BankBlock::bankSiteClicked);
    connect(m_userButton, &QPushButton::clicked, this, &BankBlock::userClicked);
    connect(m_pinButton, &QPushButton::clicked, this, &BankBlock::pinClicked);
    updateIndicator();
}

bool BankBlock::unlocked() const {
    m_check->flush();
    return m_unlocked;
}

void BankBlock::passwordEdited(const QString& text) {
    m_unlocked = m_mainPassword && m_mainPassword->check(text);
    updateIndicator();
}

void BankBlock::updateIndicator() {
    QPalette p = m_indicator->palette();
    p.setColor(QPalette::Window,
               m_unlocked ? fromColourNumber(Settings::instance().directionSwitchColour) : QColor(255, 0, 0));
    m_indicator->setPalette(p);
}

void BankBlock::clearPassword() {
    m_passwordEdit->clear();
    // An empty field is locked even when the text did not change.
    m_unlocked = false;
    updateIndicator();
}

void BankBlock::setPasswordText(const QString& text) {
    if (m_passwordEdit->text() == text)
        passwordEdited(text); // the same text may now belong to another book
    else
        m_passwordEdit->setText(text);
}

void BankBlock::askForPassword() {
    clearPassword();
    m_passwordEdit->setFocus();
}

bool BankBlock::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_passwordEdit) {
        if (e->type() == QEvent::MouseButtonPress)
            m_passwordEdit->clear();
        else if (e->type() == QEvent::FocusOut)
            Q_EMIT passwordLeft(m_passwordEdit->text());
    }
    return QGroupBox::eventFilter(watched, e);
}
