#include "bankblock.h"
#include "browserchoice.h"
#include "passwordcheckdelay.h"

#include "starmask.h"

#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "utilities/mainpassword.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BankBlock::BankBlock(QWidget* parent) : QGroupBox(QStringLiteral("Bank"), parent) {
    setObjectName(QStringLiteral("BankBlock"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("EditBankMainPW"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    maskWithStars(m_passwordEdit);
    m_passwordEdit->setToolTip(QStringLiteral("Main-Passwort"));
    m_passwordEdit->installEventFilter(this);
    m_showBox = new QCheckBox(QStringLiteral("Anzeigen"), this);
    m_showBox->setObjectName(QStringLiteral("CheckBankMainPW"));
    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("PanelBankMainPW"));
    m_indicator->setFixedSize(22, 22);
    m_indicator->setAutoFillBackground(true);
    m_indicator->setFrameShape(QFrame::Panel);
    m_indicator->setFrameShadow(QFrame::Sunken);
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this, &BankBlock::updateIndicator);
    m_bankSiteButton = new QPushButton(QStringLiteral("IE - Bank"), this);
    m_bankSiteButton->setObjectName(QStringLiteral("ButtonIEBank"));
    m_bankSiteButton->setToolTip(QStringLiteral("Startet Bank-Webseite"));
    m_userButton = new QPushButton(QStringLiteral("Benutzer"), this);
    m_userButton->setObjectName(QStringLiteral("ButtonBankBenutzer"));
    m_pinButton = new QPushButton(QStringLiteral("PW"), this);
    m_pinButton->setObjectName(QStringLiteral("ButtonBankPW"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->addWidget(new QLabel(QStringLiteral("Main-Passwort:"), this), 0, 0, 1, 2);
    grid->addWidget(m_passwordEdit, 1, 0, 1, 2);
    grid->addWidget(m_indicator, 1, 2);
    grid->addWidget(m_showBox, 2, 0, 1, 3);
    grid->addWidget(m_bankSiteButton, 3, 0);
    grid->addWidget(BrowserChoice::instance().createSwitchButton(this, QStringLiteral("ButtonBrowserBank")),
                    3, 1, 1, 2);
    grid->addWidget(m_userButton, 4, 0);
    grid->addWidget(m_pinButton, 4, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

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
               m_unlocked ? fromColourNumber(Settings::instance().tastenfarbe) : QColor(255, 0, 0));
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
