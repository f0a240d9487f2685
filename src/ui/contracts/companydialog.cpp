/*
 * Builds the dialog in which a company is entered new or edited: a CompanyForm in entry use for
 * the address fields, a login group, and OK/Cancel. prepareNew or prepareEdit must run before the
 * dialog is shown, to set the mode, the number and the field contents. setBook must have supplied
 * a book, or OK does nothing. save reads the form back through company(), passes it to the
 * Companies functions and closes only on success. A MainPasswordLock switches the login password
 * between clear and masked text in edit mode only.
 */
#include "companydialog.h"

#include "app/settings.h"
#include "companyform.h"
#include "mainpasswordlock.h"
#include "ui/common/messages.h"
#include "ui/common/starmask.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CompanyDialog::CompanyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFirmenform"));
    setWindowTitle(Companies::dialogCaption(false));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(8);

    m_form = new CompanyForm(CompanyForm::Use::Entry, this);
    outer->addWidget(m_form);

    outer->addWidget(buildLogin());

    auto* foot = new QHBoxLayout;
    foot->addWidget(
        new QLabel(QStringLiteral("mit \" * \" gekennzeichnette Felder, sind  Pflichtfelder!"), this));
    foot->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    cancel->setAutoDefault(false);
    foot->addWidget(m_ok);
    foot->addWidget(cancel);
    outer->addLayout(foot);

    // Created after buildLogin, because it needs the main-password field and the indicator. The
    // check is read through m_check at call time, so setMainPasswordCheck may come later. While no
    // check is set, no text unlocks.
    m_lock = new MainPasswordLock(m_mainPassword, m_indicator,
                                  [this](const QString& text) { return m_check && m_check(text); });
    // In new mode the password is already shown and the main-password field is disabled, so lock
    // changes are ignored there.
    connect(m_lock, &MainPasswordLock::changed, this, [this](bool unlocked) {
        if (m_edit)
            setPasswordShown(unlocked);
    });
    connect(m_ok, &QPushButton::clicked, this, &CompanyDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// User name and password of the company's web login, shown only with the main password.
QGroupBox* CompanyDialog::buildLogin() {
    auto* login = new QGroupBox(QStringLiteral("Login"), this);
    auto* lg = new QGridLayout(login);
    m_user = new QLineEdit(login);
    m_user->setObjectName(QStringLiteral("EditBenutzername"));
    m_password = new QLineEdit(login);
    m_password->setObjectName(QStringLiteral("EditPwort"));
    maskWithStars(m_password);
    m_mainPassword = new QLineEdit(login);
    m_mainPassword->setObjectName(QStringLiteral("EditMainPW"));
    m_mainPassword->setEchoMode(QLineEdit::Password);
    maskWithStars(m_mainPassword);
    m_indicator = new QLabel(login);
    m_indicator->setObjectName(QStringLiteral("PanelMainPW"));
    m_indicator->setFixedSize(22, 22);
    m_indicator->setFrameShape(QFrame::Panel);
    m_indicator->setFrameShadow(QFrame::Sunken);
    lg->addWidget(new QLabel(QStringLiteral("Login Benutzer:"), login), 0, 0);
    lg->addWidget(m_user, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Passwort:"), login), 1, 0);
    lg->addWidget(m_password, 1, 1);
    m_mainPasswordLabel = new QLabel(QStringLiteral("Main-PW zur PW Anzeige (nur Editmodus)"), login);
    lg->addWidget(m_mainPasswordLabel, 0, 3);
    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(m_mainPassword, 1);
    mainRow->addWidget(m_indicator);
    lg->addLayout(mainRow, 1, 3);
    lg->setColumnMinimumWidth(2, 24);
    lg->setColumnStretch(1, 1);
    lg->setColumnStretch(3, 1);
    return login;
}

void CompanyDialog::setMainPasswordCheck(std::function<bool(const QString&)> check) {
    m_check = std::move(check);
}

void CompanyDialog::setPasswordShown(bool shown) {
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void CompanyDialog::prepareNew() {
    // m_edit is cleared before the lock is cleared. If that clear emits changed, the handler then
    // finds new mode and leaves the password in clear.
    m_edit = false;
    m_nr = 0;
    m_oldName.clear();
    m_savedName.clear();
    setWindowTitle(Companies::dialogCaption(false));
    m_form->clear();
    m_user->clear();
    m_password->clear();
    setPasswordShown(true);
    m_lock->clear();
    m_mainPassword->setEnabled(false);
    m_mainPasswordLabel->setEnabled(false);
    field(QStringLiteral("Firma"))->setFocus();
}

void CompanyDialog::prepareEdit(const Companies::Company& company, const QString& mainPassword) {
    m_edit = true;
    m_nr = company.nr;
    m_oldName = company.companyName;
    m_savedName.clear();
    setWindowTitle(Companies::dialogCaption(true));
    m_form->showCompany(company);
    m_user->setText(company.userName);
    m_password->setText(company.password);
    m_mainPassword->setEnabled(true);
    m_mainPasswordLabel->setEnabled(true);
    // Setting the text may already unlock. The explicit call below sets the echo mode either way,
    // even when the lock does not change state.
    m_lock->setText(mainPassword);
    setPasswordShown(m_lock->unlocked());
    field(QStringLiteral("Firma"))->setFocus();
}

Companies::Company CompanyDialog::company() const {
    Companies::Company c;
    c.nr = m_nr;
    // readInto leaves nr and the login untouched, so the number set above and the two login fields
    // below complete the record.
    m_form->readInto(c);
    c.userName = m_user->text();
    c.password = m_password->text();
    return c;
}

void CompanyDialog::save() {
    // Without a book, OK does nothing and the dialog stays open.
    if (!m_book)
        return;
    const Companies::Company c = company();
    if (!m_edit) {
        const Companies::SaveResult r = Companies::create(*m_book, c, m_key);
        // The notice is shown whether or not the save worked. On failure the message follows, and
        // the dialog stays open with what was typed.
        if (!r.notice.isEmpty())
            Messages::information(r.notice);
        if (!r.ok) {
            Messages::information(r.message);
            return;
        }
        // The name field shows the name that create returned, which is also what savedName
        // reports.
        field(QStringLiteral("Firma"))->setText(r.name);
        m_savedName = r.name;
        accept();
        return;
    }
    // The refusal is checked before the user is asked, so nothing is confirmed that could not be
    // saved. A refusal keeps the dialog open.
    const QString refusal = Companies::updateRefusal(*m_book, m_nr, c, m_key);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    // Declining the question closes the dialog without saving, unlike a refusal or a failed
    // update, which keep it open.
    if (!Messages::confirm(Companies::updateQuestion(m_oldName))) {
        reject();
        return;
    }
    const Companies::SaveResult r = Companies::update(*m_book, m_nr, c, m_key);
    if (!r.ok) {
        Messages::information(r.message);
        return;
    }
    m_savedName = r.name;
    accept();
}
