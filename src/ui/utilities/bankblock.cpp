#include "bankblock.h"
#include "passwordcheckdelay.h"

#include "starmask.h"

#include "app/settings.h"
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
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditBankMainPW"));
    m_password->setEchoMode(QLineEdit::Password);
    maskWithStars(m_password);
    m_password->setToolTip(QStringLiteral("Main-Passwort"));
    m_password->installEventFilter(this);
    m_show = new QCheckBox(QStringLiteral("Anzeigen"), this);
    m_show->setObjectName(QStringLiteral("CheckBankMainPW"));
    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("PanelBankMainPW"));
    m_indicator->setFixedSize(22, 22);
    m_indicator->setAutoFillBackground(true);
    m_indicator->setFrameShape(QFrame::Panel);
    m_indicator->setFrameShadow(QFrame::Sunken);
    m_ie = new QPushButton(QStringLiteral("IE - Bank"), this);
    m_ie->setObjectName(QStringLiteral("ButtonIEBank"));
    m_ie->setToolTip(QStringLiteral("Startet Bank-Webseite"));
    m_benutzer = new QPushButton(QStringLiteral("Benutzer"), this);
    m_benutzer->setObjectName(QStringLiteral("ButtonBankBenutzer"));
    m_pw = new QPushButton(QStringLiteral("PW"), this);
    m_pw->setObjectName(QStringLiteral("ButtonBankPW"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->addWidget(new QLabel(QStringLiteral("Main-Passwort:"), this), 0, 0, 1, 2);
    grid->addWidget(m_password, 1, 0, 1, 2);
    grid->addWidget(m_indicator, 1, 2);
    grid->addWidget(m_show, 2, 0, 1, 3);
    grid->addWidget(m_ie, 3, 0, 1, 3);
    grid->addWidget(m_benutzer, 4, 0);
    grid->addWidget(m_pw, 4, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_check = new PasswordCheckDelay(
        m_password,
        [this](bool ok) {
            m_unlocked = ok;
            updateIndicator();
        },
        [this](const QString& text) { return m_mainPassword && m_mainPassword->check(text); });
    connect(m_show, &QCheckBox::toggled, this,
            [this](bool on) { m_password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_ie, &QPushButton::clicked, this, &BankBlock::ieBankClicked);
    connect(m_benutzer, &QPushButton::clicked, this, &BankBlock::benutzerClicked);
    connect(m_pw, &QPushButton::clicked, this, &BankBlock::pwClicked);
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
    m_password->clear();
    // An empty field is locked even when the text did not change.
    m_unlocked = false;
    updateIndicator();
}

void BankBlock::setPasswordText(const QString& text) {
    if (m_password->text() == text)
        passwordEdited(text); // the same text may now belong to another book
    else
        m_password->setText(text);
}

void BankBlock::askForPassword() {
    clearPassword();
    m_password->setFocus();
}

bool BankBlock::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_password) {
        if (e->type() == QEvent::MouseButtonPress)
            m_password->clear();
        else if (e->type() == QEvent::FocusOut)
            Q_EMIT passwordLeft(m_password->text());
    }
    return QGroupBox::eventFilter(watched, e);
}
