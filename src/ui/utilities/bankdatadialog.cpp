#include "bankdatadialog.h"
#include "ui/common/passwordcheckdelay.h"

#include "ui/common/starmask.h"

#include "app/settings.h"
#include "store/book.h"
#include "ui/common/messages.h"
#include "utilities/bankdata.h"
#include "utilities/mainpassword.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BankDataDialog::BankDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("bankinfoform"));
    setWindowTitle(QStringLiteral("-"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(3);
    auto field = [this, layout](const QString& label, const QString& name, int maxLength) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        l->setBuddy(e);
        layout->addWidget(l);
        layout->addWidget(e);
        layout->addSpacing(6);
        return e;
    };
    m_addressEdit = field(QStringLiteral("Internetadresse der Bank:  (max.250 Zeichen)"),
                          QStringLiteral("EditBankzugang"), BankData::maxBankzugang);
    m_userEdit = field(QStringLiteral("Zugangsnummer, Benutzer: (max.50 Zeichen)"),
                       QStringLiteral("EditBankuser"), BankData::maxBankuser);
    m_pinEdit = field(QStringLiteral("Pin:  (max.24 Zeichen)"), QStringLiteral("EditPin"), BankData::maxPin);
    m_titleStartEdit = field(QStringLiteral("Die ersten 8 Zeichen der Internetseite der Bank:"),
                             QStringLiteral("EditBankhilfe"), BankData::maxBankhilfe);
    m_mainPasswordEdit = field(QStringLiteral("Pw zur Anzeige der Pin"), QStringLiteral("EditMainPW"), 100);
    m_ibanEdit = field(QStringLiteral("IBAN"), QStringLiteral("EditIban"), BankData::maxIban);
    m_bicEdit = field(QStringLiteral("BIC"), QStringLiteral("EditBic"), BankData::maxBic);
    m_pinEdit->setEchoMode(QLineEdit::Password);
    m_mainPasswordEdit->setEchoMode(QLineEdit::Password);
    maskWithStars(m_pinEdit);
    maskWithStars(m_mainPasswordEdit);
    m_addressEdit->setMinimumWidth(380);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(box, &QDialogButtonBox::accepted, this, &BankDataDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &BankDataDialog::reject);
    layout->addSpacing(4);
    layout->addWidget(box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_mainCheck = new PasswordCheckDelay(
        m_mainPasswordEdit,
        [this](bool ok) { m_pinEdit->setEchoMode(ok ? QLineEdit::Normal : QLineEdit::Password); },
        [this](const QString& text) { return m_password && m_password->check(text); });
}

void BankDataDialog::prepare() {
    Messages::information(QStringLiteral("Zur Anzeige der Pin, bitte das Passwort eingeben!"));
    for (QLineEdit* e :
         {m_addressEdit, m_userEdit, m_pinEdit, m_titleStartEdit, m_mainPasswordEdit, m_ibanEdit, m_bicEdit})
        e->clear();
    m_pinEdit->setEchoMode(QLineEdit::Password);
    m_hasRow = false;
    if (m_book && m_book->isOpen()) {
        if (const auto d = BankData::read(*m_book, Settings::instance().scramblingKey())) {
            m_hasRow = true;
            m_addressEdit->setText(d->bankzugang);
            m_userEdit->setText(d->bankuser);
            m_pinEdit->setText(d->pin);
            m_titleStartEdit->setText(d->bankhilfe);
            m_ibanEdit->setText(d->iban);
            m_bicEdit->setText(d->bic);
        }
    }
    m_mainPasswordEdit->setFocus();
}

void BankDataDialog::accept() {
    m_mainCheck->flush();
    if (m_hasRow && m_book && m_book->isOpen()) {
        BankData d;
        d.bankzugang = m_addressEdit->text();
        d.bankuser = m_userEdit->text();
        d.pin = m_pinEdit->text();
        d.bankhilfe = m_titleStartEdit->text();
        d.iban = m_ibanEdit->text();
        d.bic = m_bicEdit->text();
        QString problem;
        if (!d.write(*m_book, Settings::instance().scramblingKey(), &problem) && !problem.isEmpty()) {
            Messages::warning(problem);
            return;
        }
    }
    QDialog::accept();
}

void BankDataDialog::done(int result) {
    QDialog::done(result);
    m_mainPasswordEdit->clear();
    m_pinEdit->clear();
    m_pinEdit->setEchoMode(QLineEdit::Password);
}
