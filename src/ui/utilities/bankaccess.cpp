#include "bankaccess.h"

#include "app/settings.h"
#include "session/booksession.h"

#include "app/shell.h"
#include "bankblock.h"
#include "bankdatadialog.h"
#include "mainpassworddialog.h"
#include "ui/common/starmask.h"
#include "store/book.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "utilities/bankdata.h"
#include "utilities/mainpassword.h"
#include "utilities/passwordhash.h"
#include "utilities/windowsystem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QThreadPool>

namespace {

QString notEntered(const QString& what) {
    return QStringLiteral("Es wurde noch %1 eingetragen! (\"Einstellungen/Bank-Daten Login\")").arg(what);
}

} // namespace

BankAccess::BankAccess(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow) {
    m_block = new BankBlock;
    m_passwordDialog = new MainPasswordDialog(mainWindow);
    m_bankDataDialog = new BankDataDialog(mainWindow);

    m_mainPasswordAction = new QAction(QStringLiteral("Main-Passwort"), this);
    m_bankDataAction = new QAction(QStringLiteral("Bank-Daten / Login"), this);
    m_userAction = new QAction(QStringLiteral("Benutzer >> Zwischenablage"), this);
    m_userAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    m_pinAction = new QAction(QStringLiteral("Password  >> Zwischenablage"), this);
    m_pinAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(m_mainPasswordAction, &QAction::triggered, this, [this] { changeMainPassword(); });
    connect(m_bankDataAction, &QAction::triggered, this, &BankAccess::editBankData);
    connect(m_userAction, &QAction::triggered, this, &BankAccess::copyUser);
    connect(m_pinAction, &QAction::triggered, this, &BankAccess::copyPin);

    connect(m_block, &BankBlock::bankSiteClicked, this, &BankAccess::openBankSite);
    connect(m_block, &BankBlock::userClicked, this, &BankAccess::copyUserFromBlock);
    connect(m_block, &BankBlock::pinClicked, this, &BankAccess::copyPinFromBlock);
    connect(m_block, &BankBlock::passwordLeft, this, &BankAccess::mainPasswordLeft);
    connect(m_passwordDialog, &MainPasswordDialog::passwordChanged, this, [this] {
        m_block->clearPassword();
        Q_EMIT mainPasswordChanged();
    });
    updateEnabled();
}

BankAccess::~BankAccess() {
    if (m_block && !m_block->parentWidget())
        delete m_block;
}

void BankAccess::setSession(BookSession* session) {
    m_session = session;
    MainPassword* password = &session->mainPassword();
    m_block->setMainPassword(password);
    m_passwordDialog->setMainPassword(password);
    m_bankDataDialog->setMainPassword(password);
    // A password typed for the previous book proves nothing for the next one.
    auto follow = [this] {
        m_bankDataDialog->setBook(book());
        m_block->clearPassword();
        updateEnabled();
    };
    session->addOpenStep(BookSession::StepPasswordWarning, [this, follow] {
        follow();
        // Once per opening by the user; a backup's reopening of the same book stays quiet.
        if (!m_session->isReopening())
            checkDefaultPasswordSoon();
    });
    connect(session, &BookSession::closed, this, follow);
    follow();
}

Book* BankAccess::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

std::optional<BankData> BankAccess::bankData() const {
    if (!book())
        return std::nullopt;
    return BankData::read(*book(), Settings::instance().scramblingKey());
}

bool BankAccess::checkMainPassword(const QString& text) const {
    return m_session && m_session->mainPassword().check(text);
}

void BankAccess::updateEnabled() {
    const bool open = book() != nullptr;
    for (QAction* a : {m_mainPasswordAction, m_bankDataAction, m_userAction, m_pinAction})
        a->setEnabled(open);
}

bool BankAccess::hasDefaultPassword() const {
    return m_session && m_session->isOpen() &&
           m_session->mainPassword().isDefault(Settings::instance().defaultMainPassword);
}

void BankAccess::checkDefaultPassword() {
    if (!hasDefaultPassword())
        return;
    if (Messages::confirm(QStringLiteral("Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß ein "
                                         "Admin-Password festgelegt werden!")))
        changeMainPassword();
}

void BankAccess::checkDefaultPasswordSoon() {
    if (!m_session || !m_session->isOpen())
        return;
    MainPassword& password = m_session->mainPassword();
    const QString text = Settings::instance().defaultMainPassword;
    const QString stored = password.stored();
    if (password.knowsDefault(text) || !PasswordHash::isHash(stored) || text.isEmpty()) {
        checkDefaultPassword();
        return;
    }
    if (!m_defaultCheck) {
        m_defaultCheck = new QFutureWatcher<bool>(this);
        connect(m_defaultCheck, &QFutureWatcherBase::finished, this, [this] {
            if (!m_defaultCheck->future().isValid() || m_defaultCheck->future().resultCount() == 0)
                return;
            const bool answer = m_defaultCheck->future().result();
            if (!m_session || !m_session->isOpen())
                return;
            MainPassword& password = m_session->mainPassword();
            // A book opened or a password changed meanwhile: the answer is for another value.
            if (password.stored() != m_defaultCheckStored)
                return;
            password.rememberDefault(Settings::instance().defaultMainPassword, m_defaultCheckStored, answer);
            if (answer)
                checkDefaultPassword();
        });
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_defaultCheckStored = stored;
    m_defaultCheck->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, text, stored] {
        promise->addResult(PasswordHash::verify(text, stored, {}));
        promise->finish();
    });
}

bool BankAccess::changeMainPassword() {
    if (!book())
        return false;
    OnTopSuspend guard;
    m_passwordDialog->prepare();
    return m_passwordDialog->exec() == QDialog::Accepted;
}

void BankAccess::editBankData() {
    if (!book())
        return;
    OnTopSuspend guard;
    m_bankDataDialog->prepare();
    m_bankDataDialog->exec();
}

void BankAccess::openBankSite() {
    if (!checkMainPassword(m_block->passwordField()->text())) {
        m_block->askForPassword();
        Messages::information(QStringLiteral("Bitte Main-Passwort eingeben!"));
        return;
    }
    const BankData data = bankData().value_or(BankData());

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

void BankAccess::copyUserFromBlock() {
    if (!checkMainPassword(m_block->passwordField()->text())) {
        m_block->askForPassword();
        return;
    }
    copyUser();
}

void BankAccess::copyPinFromBlock() {
    if (!checkMainPassword(m_block->passwordField()->text())) {
        m_block->askForPassword();
        return;
    }
    copyPin();
}

void BankAccess::copyUser() {
    const auto d = bankData();
    if (!d)
        return;
    if (d->bankuser.isEmpty()) {
        Messages::information(notEntered(QStringLiteral("kein Benutzer")));
        return;
    }
    copyToClipboard(d->bankuser);
}

void BankAccess::copyPin() {
    const auto d = bankData();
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
    if (checkMainPassword(m_block->passwordField()->text()))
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
    if (!checkMainPassword(typed)) {
        Messages::information(QStringLiteral("Das Main-Passwort ist nicht korrekt!"));
        return false;
    }
    m_block->setPasswordText(typed);
    return true;
}

void BankAccess::copyIban() {
    if (const auto d = bankData())
        copyToClipboard(d->iban);
}

void BankAccess::copyBic() {
    if (const auto d = bankData())
        copyToClipboard(d->bic);
}

QMenu* BankAccess::addIbanBicMenu(QMenu* popup) {
    QMenu* copy = popup->addMenu(QStringLiteral("Copy IBAN / BIC in die Zwischenablage"));
    copy->setObjectName(QStringLiteral("MenuIbanBic"));
    QAction* iban = copy->addAction(QStringLiteral("IBAN"));
    QAction* bic = copy->addAction(QStringLiteral("BIC"));
    connect(iban, &QAction::triggered, this, &BankAccess::copyIban);
    connect(bic, &QAction::triggered, this, &BankAccess::copyBic);
    connect(copy, &QMenu::aboutToShow, this, [this, copy] { relabelIbanBic(copy); });
    copy->setEnabled(book());
    return copy;
}

void BankAccess::relabelIbanBic(QMenu* copyMenu) {
    const QList<QAction*> actions = copyMenu->actions();
    if (actions.size() < 2)
        return;
    const auto d = bankData();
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
