#include "bankpanel.h"

#include "bankaccess.h"
#include "utilities/bankdata.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>

BankPanel::BankPanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("BankPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void BankPanel::build(MainWindowContext& context) {
    m_session = &context.session();
    m_access = new BankAccess(context.window());
    layout()->addWidget(m_access->bankBlock());
    m_access->setBrowserOpener([&context](const QString& address) { context.openAddress(address); });
    m_access->setSession(m_session);
    context.placeMenuEntry(QStringLiteral("MenuMainPasswort"), m_access->mainPasswordAction());
    context.placeMenuEntry(QStringLiteral("MenuBankDaten"), m_access->bankDataAction());
    context.placeMenuEntry(QStringLiteral("MenuBenutzer"), m_access->userAction());
    context.placeMenuEntry(QStringLiteral("MenuPassword"), m_access->pinAction());
    connect(&context, &MainWindowContext::bookListMenuShown, this, &BankPanel::bookListMenuShown);

    // The bank buttons of the reconciliation window.
    PartLinks& links = context.links();
    connect(&links, &PartLinks::bankUserRequested, m_access, &BankAccess::copyUserFromBlock);
    connect(&links, &PartLinks::bankPasswordRequested, m_access, &BankAccess::copyPinFromBlock);
    connect(&links, &PartLinks::bankSiteRequested, m_access, &BankAccess::openBankSite);
    links.offerBankButtons();
    // The main password typed here is shared with the company tab, and the other way round.
    connect(m_access, &BankAccess::mainPasswordLeft, this, &BankPanel::mainPasswordLeft);
    connect(m_access, &BankAccess::mainPasswordChanged, this, &BankPanel::mainPasswordChanged);
    connect(this, &BankPanel::mainPasswordLeft, &links,
            [this, &links](const QString& text) { Q_EMIT links.mainPasswordLeft(text, this); });
    connect(this, &BankPanel::mainPasswordChanged, &links, &PartLinks::mainPasswordChanged);
    connect(&links, &PartLinks::mainPasswordLeft, this, [this](const QString& text, QObject* from) {
        if (from != this)
            takeMainPassword(text);
    });
}

void BankPanel::takeMainPassword(const QString& text) {
    if (m_access)
        m_access->takeMainPassword(text);
}

void BankPanel::bookListMenuShown(QMenu* menu) {
    if (const auto bank = m_access->bankData(); bank && !bank->bic.isEmpty())
        QGuiApplication::clipboard()->setText(bank->bic);
    m_access->addIbanBicMenu(menu);
}
