#include "bankaccess.h"

#include "app/messages.h"
#include "app/shell.h"
#include "bankblock.h"
#include "bankdatadialog.h"
#include "mainpassworddialog.h"
#include "starmask.h"
#include "store/book.h"
#include "ui/common/ontop.h"
#include "utilities/bankdata.h"
#include "utilities/mainpassword.h"
#include "utilities/windowsystem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace {

QString notEntered(const QString& what) {
    return QStringLiteral("Es wurde noch %1 eingetragen! (\"Einstellungen/Bank-Daten Login\")").arg(what);
}

} // namespace

BankAccess::BankAccess(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow) {
    m_block = new BankBlock;
    m_passwordform = new MainPasswordDialog(mainWindow);
    m_bankinfoform = new BankDataDialog(mainWindow);

    m_mainPasswordAction = new QAction(QStringLiteral("Main-Passwort"), this);
    m_bankDataAction = new QAction(QStringLiteral("Bank-Daten / Login"), this);
    m_userAction = new QAction(QStringLiteral("Benutzer >> Zwischenablage"), this);
    m_userAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    m_pinAction = new QAction(QStringLiteral("Password  >> Zwischenablage"), this);
    m_pinAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(m_mainPasswordAction, &QAction::triggered, this, [this] { mainPasswort(); });
    connect(m_bankDataAction, &QAction::triggered, this, &BankAccess::bankDaten);
    connect(m_userAction, &QAction::triggered, this, &BankAccess::benutzerZwischenablage);
    connect(m_pinAction, &QAction::triggered, this, &BankAccess::passwordZwischenablage);

    connect(m_block, &BankBlock::ieBankClicked, this, &BankAccess::ieBank);
    connect(m_block, &BankBlock::benutzerClicked, this, &BankAccess::bankBenutzer);
    connect(m_block, &BankBlock::pwClicked, this, &BankAccess::bankPw);
    connect(m_block, &BankBlock::passwordLeft, this, &BankAccess::mainPasswordLeft);
    connect(m_passwordform, &MainPasswordDialog::passwordChanged, this, [this] {
        m_block->clearPassword();
        Q_EMIT mainPasswordChanged();
    });
    updateEnabled();
}

BankAccess::~BankAccess() {
    if (m_block && !m_block->parentWidget())
        delete m_block;
    if (MainPassword::current().book() == m_book)
        MainPassword::current().setBook(nullptr);
}

void BankAccess::setBook(Book* book) {
    m_book = book;
    MainPassword::current().setBook(book);
    m_bankinfoform->setBook(book);
    m_block->clearPassword();
    updateEnabled();
}

void BankAccess::updateEnabled() {
    const bool open = m_book && m_book->isOpen();
    for (QAction* a : {m_mainPasswordAction, m_bankDataAction, m_userAction, m_pinAction})
        a->setEnabled(open);
}

bool BankAccess::hasDefaultPassword() const {
    return MainPassword::current().isDefault();
}

void BankAccess::checkDefaultPassword() {
    if (!hasDefaultPassword())
        return;
    if (Messages::confirm(QStringLiteral("Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß ein "
                                         "Admin-Password festgelegt werden!")))
        mainPasswort();
}

bool BankAccess::mainPasswort() {
    if (!m_book || !m_book->isOpen())
        return false;
    OnTopSuspend guard;
    m_passwordform->prepare();
    return m_passwordform->exec() == QDialog::Accepted;
}

void BankAccess::bankDaten() {
    if (!m_book || !m_book->isOpen())
        return;
    OnTopSuspend guard;
    m_bankinfoform->prepare();
    m_bankinfoform->exec();
}

void BankAccess::ieBank() {
    if (!pw_check(m_block->passwordField()->text())) {
        m_block->askForPassword();
        Messages::information(QStringLiteral("Bitte Main-Passwort eingeben!"));
        return;
    }
    BankData data;
    if (m_book && m_book->isOpen())
        if (const auto d = BankData::read(*m_book))
            data = *d;

    WindowSystem& windows = WindowSystem::current();
    if (!data.bankhilfe.isEmpty() && windows.available()) {
        QList<quint64> own;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId())
                own << quint64(w->internalWinId());
        const QList<WindowSystem::Window> list = windows.windows();
        if (const WindowSystem::Window* found = WindowSystem::find(list, data.bankhilfe, own)) {
            if (windows.activate(found->id)) {
                if (m_mainWindow)
                    m_mainWindow->window()->showMinimized();
                return;
            }
        }
    }
    if (!data.bankzugang.isEmpty()) {
        if (m_openAddress)
            m_openAddress(data.bankzugang);
        else
            Shell::current().openUrl(data.bankzugang);
        return;
    }
    Messages::information(
        QStringLiteral("Es wurde noch keine Internetadresse eingetragen! (\"Einstellungen/Bank-Daten "
                       "Login\")"));
}

void BankAccess::bankBenutzer() {
    if (!pw_check(m_block->passwordField()->text())) {
        m_block->askForPassword();
        return;
    }
    benutzerZwischenablage();
}

void BankAccess::bankPw() {
    if (!pw_check(m_block->passwordField()->text())) {
        m_block->askForPassword();
        return;
    }
    passwordZwischenablage();
}

void BankAccess::benutzerZwischenablage() {
    if (!m_book || !m_book->isOpen())
        return;
    const auto d = BankData::read(*m_book);
    if (!d)
        return;
    if (d->bankuser.isEmpty()) {
        Messages::information(notEntered(QStringLiteral("kein Benutzer")));
        return;
    }
    copyToClipboard(d->bankuser);
}

void BankAccess::passwordZwischenablage() {
    if (!m_book || !m_book->isOpen())
        return;
    const auto d = BankData::read(*m_book);
    if (!d)
        return;
    if (d->pin.isEmpty()) {
        Messages::information(notEntered(QStringLiteral("kein PW")));
        return;
    }
    if (!unlockForPin())
        return;
    copyToClipboard(d->pin);
}

// The PIN leaves the program only after the main password: the one in the bank block
// when it passes, else asked for here.
bool BankAccess::unlockForPin() {
    if (pw_check(m_block->passwordField()->text()))
        return true;
    QString typed;
    {
        OnTopSuspend guard;
        QInputDialog ask(m_mainWindow);
        ask.setObjectName(QStringLiteral("MainPasswortAbfrage"));
        ask.setWindowTitle(QStringLiteral("Main-Passwort"));
        ask.setLabelText(QStringLiteral("Bitte Main-Passwort eingeben!"));
        ask.setTextEchoMode(QLineEdit::Password);
        if (auto* field = ask.findChild<QLineEdit*>())
            maskWithStars(field);
        ask.setOkButtonText(QStringLiteral("OK"));
        ask.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (ask.exec() != QDialog::Accepted)
            return false;
        typed = ask.textValue();
    }
    if (!pw_check(typed)) {
        Messages::information(QStringLiteral("Das Main-Passwort ist nicht korrekt!"));
        return false;
    }
    m_block->setPasswordText(typed);
    return true;
}

void BankAccess::ibanZwischenablage() {
    if (!m_book || !m_book->isOpen())
        return;
    if (const auto d = BankData::read(*m_book))
        copyToClipboard(d->iban);
}

void BankAccess::bicZwischenablage() {
    if (!m_book || !m_book->isOpen())
        return;
    if (const auto d = BankData::read(*m_book))
        copyToClipboard(d->bic);
}

QMenu* BankAccess::addIbanBicMenu(QMenu* popup) {
    QMenu* copy = popup->addMenu(QStringLiteral("Copy IBAN / BIC in die Zwischenablage"));
    copy->setObjectName(QStringLiteral("MenuIbanBic"));
    QAction* iban = copy->addAction(QStringLiteral("IBAN"));
    QAction* bic = copy->addAction(QStringLiteral("BIC"));
    connect(iban, &QAction::triggered, this, &BankAccess::ibanZwischenablage);
    connect(bic, &QAction::triggered, this, &BankAccess::bicZwischenablage);
    connect(copy, &QMenu::aboutToShow, this, [this, copy] { relabelIbanBic(copy); });
    copy->setEnabled(m_book && m_book->isOpen());
    return copy;
}

void BankAccess::relabelIbanBic(QMenu* copyMenu) {
    const QList<QAction*> actions = copyMenu->actions();
    if (actions.size() < 2 || !m_book || !m_book->isOpen())
        return;
    const auto d = BankData::read(*m_book);
    if (!d)
        return;
    actions.at(0)->setText(QStringLiteral("IBAN   (%1)").arg(d->iban));
    actions.at(1)->setText(QStringLiteral("BIC   (%1)").arg(d->bic));
}

void BankAccess::takeMainPassword(const QString& text) {
    m_block->setPasswordText(text);
}

void BankAccess::copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
