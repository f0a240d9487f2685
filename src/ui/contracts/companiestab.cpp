#include "companiestab.h"

#include "app/settings.h"
#include "app/shell.h"
#include "companydialog.h"
#include "companyfields.h"
#include "contractgrid.h"
#include "listnavigator.h"
#include "mainpasswordlock.h"
#include "ui/bookings/bookingstab.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/utilities/bankpanel.h"
#include "ui/utilities/browserchoice.h"
#include "ui/utilities/starmask.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum ContractColumn { ColEinnahmen, ColBeschreibung, ColKundennummer, ColBeginn, ColEnde, ColErsterzahltag };

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QLineEdit* readOnlyLine(QWidget* parent) {
    auto* l = new QLineEdit(parent);
    l->setReadOnly(true);
    Appearance::instance().addData(l);
    return l;
}

} // namespace

CompaniesTab::CompaniesTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabFirmen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);

    // The list with its navigation.
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(4);
    listColumn->addWidget(new QLabel(QStringLiteral("Firmen:"), this));
    m_list = new QListWidget(this);
    Appearance::instance().addSelectionList(m_list);
    m_list->setObjectName(QStringLiteral("ListFirmen"));
    m_list->setToolTip(QStringLiteral("Dbl.Klick - alle Firman anzeigen"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    listColumn->addWidget(m_list, 1);
    m_navigator = new ListNavigator(m_list, this);
    listColumn->addWidget(m_navigator);
    auto* listHost = new QWidget(this);
    listHost->setLayout(listColumn);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listHost->setFixedWidth(250);
    top->addWidget(listHost);

    // The company's fields, read-only, in two columns.
    auto* data = new QGroupBox(QStringLiteral("Firmendaten"), this);
    auto* columns = new QHBoxLayout(data);
    columns->setSpacing(16);
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    left->setVerticalSpacing(4);
    right->setVerticalSpacing(4);
    int leftRow = 0, rightRow = 0;
    for (const CompanyField& f : companyFields()) {
        const bool onRight = f.onRight();
        QGridLayout* grid = onRight ? right : left;
        int& row = onRight ? rightRow : leftRow;
        auto* label = new QLabel(f.label, data);
        QWidget* input;
        if (f.multiLine) {
            auto* memo = new QPlainTextEdit(data);
            Appearance::instance().addData(memo);
            memo->setReadOnly(true);
            memo->setFixedHeight(92);
            m_memos.insert(f.column, memo);
            input = memo;
            grid->addWidget(label, row, 0, Qt::AlignTop);
        } else {
            QLineEdit* line = readOnlyLine(data);
            m_lines.insert(f.column, line);
            input = line;
            grid->addWidget(label, row, 0);
        }
        input->setObjectName(QStringLiteral("Edit") + f.column);
        grid->addWidget(input, row, 1);
        // The homepage opens in the browser chosen by the switch beside it.
        if (f.column == QLatin1String("Internet"))
            grid->addWidget(
                BrowserChoice::instance().createSwitchButton(data, QStringLiteral("ButtonBrowserFirma")), row,
                2);
        ++row;
    }
    // A click in the e-mail or homepage field opens the address.
    for (const char* column : {"EmailAdresse", "Internet"}) {
        QLineEdit* l = m_lines.value(QLatin1String(column));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QLineEdit { color: #0050b0; }"));
    }
    m_lines.value(QStringLiteral("EmailAdresse"))->setToolTip(QStringLiteral("Klick: e-mail schreiben"));
    m_lines.value(QStringLiteral("Internet"))->setToolTip(QStringLiteral("Klick: Hompage öffnen"));
    left->setRowStretch(leftRow, 1);
    right->setRowStretch(rightRow, 1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    top->addWidget(data, 1);
    outer->addLayout(top, 3);

    // The login behind the main password.
    auto* login = new QGroupBox(QStringLiteral("Login"), this);
    auto* lg = new QHBoxLayout(login);
    lg->setSpacing(8);
    m_user = readOnlyLine(login);
    m_user->setObjectName(QStringLiteral("EditBenutzername"));
    m_password = readOnlyLine(login);
    m_password->setObjectName(QStringLiteral("EditPwort"));
    maskWithStars(m_password);
    m_copyUser = new QPushButton(QStringLiteral("Benutzer"), login);
    m_copyUser->setObjectName(QStringLiteral("ButtonBenutzer"));
    m_copyUser->setToolTip(QStringLiteral("Copy Benutzer in Zwischenablage"));
    m_copyPassword = new QPushButton(QStringLiteral("PW"), login);
    m_copyPassword->setObjectName(QStringLiteral("ButtonPW"));
    m_copyPassword->setToolTip(QStringLiteral("Copy PW in Zwischenablage"));
    m_mainPassword = new QLineEdit(login);
    m_mainPassword->setObjectName(QStringLiteral("EditMainPasswort"));
    m_mainPassword->setEchoMode(QLineEdit::Password);
    maskWithStars(m_mainPassword);
    m_mainPassword->installEventFilter(this);
    m_indicator = new QLabel(login);
    m_indicator->setObjectName(QStringLiteral("PanelMainPasswort"));
    m_indicator->setFixedSize(22, 22);
    m_indicator->setFrameShape(QFrame::Panel);
    m_indicator->setFrameShadow(QFrame::Sunken);
    m_showMainPassword = new QCheckBox(QStringLiteral("Main-PW  Anzeigen"), login);
    m_showMainPassword->setObjectName(QStringLiteral("CheckMainPWAnzeigen"));
    lg->addWidget(new QLabel(QStringLiteral("Benutzer:"), login));
    lg->addWidget(m_user, 2);
    lg->addWidget(m_copyUser);
    lg->addSpacing(10);
    lg->addWidget(new QLabel(QStringLiteral("PW:"), login));
    lg->addWidget(m_password, 2);
    lg->addWidget(m_copyPassword);
    lg->addSpacing(24);
    lg->addWidget(new QLabel(QStringLiteral("Main-Passwort"), login));
    lg->addWidget(m_mainPassword, 2);
    lg->addWidget(m_indicator);
    lg->addWidget(m_showMainPassword);
    outer->addWidget(login);

    // The company's contracts.
    auto* contracts = new QVBoxLayout;
    contracts->setSpacing(4);
    auto* head = new QHBoxLayout;
    m_contractsTitle = new QLabel(QStringLiteral("Laufende Verträge: "), this);
    Appearance::instance().addHeading(m_contractsTitle);
    m_contractsTitle->setObjectName(QStringLiteral("LabelVertraege"));
    QFont bold = m_contractsTitle->font();
    bold.setBold(true);
    m_contractsTitle->setFont(bold);
    m_activeOnly = new QCheckBox(QStringLiteral("nur aktive zeigen"), this);
    m_activeOnly->setObjectName(QStringLiteral("CheckNurAktive"));
    m_activeOnly->setChecked(true);
    head->addWidget(m_contractsTitle, 1);
    head->addWidget(m_activeOnly);
    contracts->addLayout(head);
    m_contracts = new ContractGrid({QStringLiteral("Einnahmen"), QStringLiteral("Beschreibung"),
                                    QStringLiteral("Kundennummer"), QStringLiteral("Vertragsbeginn"),
                                    QStringLiteral("Vertragsende"), QStringLiteral("Ersterzahltag")},
                                   this);
    m_contracts->setObjectName(QStringLiteral("GridVertraege"));
    m_contracts->setColumnWidths({90, 300, 190, 120, 120, 120});
    m_contracts->setColumnAlignment(ColEinnahmen, Qt::AlignHCenter);
    contracts->addWidget(m_contracts, 1);
    outer->addLayout(contracts, 2);

    m_menu = new QMenu(this);
    m_newAction = m_menu->addAction(QStringLiteral("Neue Firma"));
    m_editAction = m_menu->addAction(QStringLiteral("Firma Ändern"));
    m_deleteAction = m_menu->addAction(QStringLiteral("Firma Löschen"));

    m_lock = new MainPasswordLock(m_mainPassword, m_indicator, [this](const QString& text) {
        return m_session && m_session->isOpen() && m_session->mainPassword().check(text);
    });
    connect(m_lock, &MainPasswordLock::changed, this, &CompaniesTab::setPasswordShown);
    connect(m_showMainPassword, &QCheckBox::toggled, this,
            [this](bool on) { m_mainPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_copyUser, &QPushButton::clicked, this, [this] { copyLogin(Companies::LoginPart::User); });
    connect(m_copyPassword, &QPushButton::clicked, this,
            [this] { copyLogin(Companies::LoginPart::Password); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            showCompany(m_list->item(row)->text());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_showAll = true;
        m_letter.clear();
        fillList(QString());
    });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { listMenu()->exec(m_list->viewport()->mapToGlobal(pos)); });
    connect(m_newAction, &QAction::triggered, this, &CompaniesTab::newCompany);
    connect(m_editAction, &QAction::triggered, this, &CompaniesTab::editCompany);
    connect(m_deleteAction, &QAction::triggered, this, &CompaniesTab::deleteCompany);
    connect(m_activeOnly, &QCheckBox::toggled, this, &CompaniesTab::setActiveOnly);
    connect(m_contracts, &ContractGrid::rowDoubleClicked, this, &CompaniesTab::goToContract);
    connect(m_contracts, &ContractGrid::menuRequested, this, [this](const QPoint& global) {
        QMenu menu(this);
        QAction* go = menu.addAction(QStringLiteral("gehe zur Kostenstelle"));
        go->setEnabled(m_contracts->currentRow() >= 0);
        connect(go, &QAction::triggered, this, [this] { goToContract(m_contracts->currentRow()); });
        menu.exec(global);
    });
    setPasswordShown(false);
}

void CompaniesTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    m_dialog = new CompanyDialog(context.window());
    m_dialog->setMainPasswordCheck(
        [this](const QString& text) { return m_session->isOpen() && m_session->mainPassword().check(text); });
    connect(context.categoryPanel()->tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeNodeChosen(item); });
    // Companies and their contracts change from other windows too.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (isCurrentTab() && what.testAnyFlags(BookChange::Companies | BookChange::CostCentres))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isCurrentTab())
                        rebuild();
                },
                Qt::QueuedConnection);
    });
    connect(m_session, &BookSession::closed, this, [this] {
        m_list->clear();
        showFields(std::nullopt);
    });
    setBrowserOpener([&context](const QString& address) { context.openAddress(address); });
    // "Gehe zu: <Firma>" of the bookings.
    if (auto* bookings = context.find<BookingsTab>())
        connect(bookings, &BookingsTab::goToCompany, this, &CompaniesTab::goToCompany);
    // The main password typed here and in the bank block is one.
    if (auto* bank = context.find<BankPanel>()) {
        connect(bank, &BankPanel::mainPasswordLeft, this, &CompaniesTab::takeMainPassword);
        connect(this, &CompaniesTab::mainPasswordLeft, bank, &BankPanel::takeMainPassword);
        connect(bank, &BankPanel::mainPasswordChanged, this, &CompaniesTab::clearMainPassword);
    }
}

Book* CompaniesTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

bool CompaniesTab::isCurrentTab() const {
    return m_context && m_context->currentTab() == objectName();
}

void CompaniesTab::bookOpened() {
    // A password typed for the previous book proves nothing for this one.
    m_lock->clear();
    m_showAll = true;
    m_letter.clear();
    if (isCurrentTab())
        rebuild();
}

void CompaniesTab::bookClosing() {
    m_shown.reset();
}

void CompaniesTab::shown() {
    rebuild();
}

TreeUse CompaniesTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::CostCentres;
    use.subcategoryButton = false;
    return use;
}

bool CompaniesTab::fillTree(QTreeWidget* tree) {
    if (!book())
        return false;
    m_filling = true;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{Companies::allCompaniesNode()});
    root->setData(0, Qt::UserRole + 1, int(CategoryNode::Kind::Root));
    for (const QString& letter : Companies::letterIndex(*book())) {
        auto* item = new QTreeWidgetItem(root, QStringList{letter});
        item->setData(0, Qt::UserRole + 1, int(CategoryNode::Kind::Filter));
    }
    root->setExpanded(true);
    m_filling = false;
    return true;
}

void CompaniesTab::refreshTree() {
    if (!isCurrentTab())
        return;
    fillTree(m_context->categoryPanel()->tree());
}

void CompaniesTab::treeNodeChosen(QTreeWidgetItem* item) {
    if (m_filling || !item || !isCurrentTab() || !book())
        return;
    m_showAll = !item->parent();
    m_letter = m_showAll ? QString() : item->text(0);
    fillList(m_letter);
}

void CompaniesTab::rebuild() {
    if (!book()) {
        m_list->clear();
        showFields(std::nullopt);
        return;
    }
    refreshTree();
    m_showAll = true;
    m_letter.clear();
    const QStringList names = Companies::names(*book());
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    m_filling = false;
    QString current = Settings::instance().firma;
    if (names.isEmpty())
        current.clear();
    showCompany(current);
}

void CompaniesTab::fillList(const QString& letter) {
    if (!book())
        return;
    const QStringList names = Companies::names(*book(), m_showAll ? QString() : letter);
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    m_filling = false;
    showCompany(Companies::currentAfterRefill(names, Settings::instance().firma, letter, m_showAll));
}

void CompaniesTab::showCompany(const QString& name) {
    if (!book())
        return;
    int row = -1;
    if (!name.isEmpty())
        for (int i = 0; i < m_list->count() && row < 0; ++i)
            if (m_list->item(i)->text() == name)
                row = i;
    if (row < 0 && m_list->count() > 0)
        row = 0;
    m_filling = true;
    m_list->setCurrentRow(row);
    m_filling = false;
    const QString current = row >= 0 ? m_list->item(row)->text() : QString();
    Settings::instance().firma = current;
    showFields(current.isEmpty() ? std::nullopt
                                 : Companies::find(*book(), current, Settings::instance().scramblingKey()));
    updateStatus();
}

void CompaniesTab::goToCompany(const QString& name) {
    Settings::instance().firma = name;
    if (isCurrentTab())
        rebuild();
    else if (m_context)
        m_context->showTab(objectName());
}

QString CompaniesTab::currentCompany() const {
    return m_shown ? m_shown->firma : QString();
}

void CompaniesTab::showFields(const std::optional<Companies::Company>& c) {
    m_shown = c;
    const Companies::Company empty;
    const Companies::Company& shown = c ? *c : empty;
    for (const CompanyField& f : companyFields()) {
        if (QLineEdit* l = m_lines.value(f.column)) {
            l->setText(shown.*(f.member));
            l->setCursorPosition(0);
        } else if (QPlainTextEdit* m = m_memos.value(f.column)) {
            m->setPlainText(shown.*(f.member));
        }
    }
    m_user->setText(shown.benutzername);
    m_password->setText(shown.passwort);
    m_editAction->setEnabled(m_list->count() > 0);
    m_deleteAction->setEnabled(m_list->count() > 0);
    showContracts();
}

void CompaniesTab::showContracts() {
    const QString name = m_shown ? m_shown->firma : QString();
    if (!m_shown || !book()) {
        m_contracts->clearRows();
        m_contracts->setHeaderText(ColEinnahmen, QStringLiteral("Anzahl"));
        m_contracts->setFooterText(ColEinnahmen, QString());
        m_contractsTitle->setText(QStringLiteral("Laufende Verträge: ") + name);
        return;
    }
    const Companies::ContractList list =
        Companies::contracts(*book(), m_shown->nr, m_shown->firma, m_activeOnly->isChecked());
    QVector<QStringList> rows;
    QVector<QVariant> names;
    for (const Companies::Contract& c : list.rows) {
        rows.append({c.einnahmen ? QStringLiteral("Ja") : QStringLiteral("Nein"), c.beschreibung,
                     c.kundennummer, dateText(c.vertragsbeginn), dateText(c.vertragsende),
                     dateText(c.ersterzahltag)});
        names.append(c.beschreibung);
    }
    m_contracts->setRows(rows, names);
    m_contracts->setHeaderText(ColEinnahmen, list.countHeader);
    m_contracts->setFooterText(ColEinnahmen, list.footer);
    m_contractsTitle->setText(list.title);
}

void CompaniesTab::updateStatus() {
    if (!book())
        return;
    m_statusText = Companies::overviewText(m_list->count(), Companies::count(*book()));
    if (isCurrentTab())
        m_context->setStatusText(StatusPanel::View, m_statusText);
}

QMenu* CompaniesTab::listMenu() {
    const bool any = book() && m_list->count() > 0;
    m_newAction->setEnabled(book() != nullptr);
    m_editAction->setEnabled(any);
    m_deleteAction->setEnabled(any);
    return m_menu;
}

void CompaniesTab::newCompany() {
    if (!book())
        return;
    m_dialog->setBook(book());
    m_dialog->prepareNew();
    OnTopSuspend guard;
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    goToCompany(m_dialog->savedName());
}

void CompaniesTab::editCompany() {
    if (!book() || !m_shown)
        return;
    // The row as stored now, not as it was shown.
    const auto c = Companies::read(*book(), m_shown->nr, Settings::instance().scramblingKey());
    if (!c)
        return;
    m_dialog->setBook(book());
    m_dialog->prepareEdit(*c, m_mainPassword->text());
    OnTopSuspend guard;
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    goToCompany(m_dialog->savedName());
}

void CompaniesTab::deleteCompany() {
    if (!book() || !m_shown || m_list->currentRow() < 0)
        return;
    const QString refusal = Companies::deleteRefusal(*book(), m_shown->nr);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(Companies::deleteQuestion(m_list->currentItem()->text())))
        return;
    const QString after = Companies::remove(*book(), m_shown->nr);
    if (!after.isEmpty()) {
        Messages::information(after);
        return;
    }
    Settings::instance().firma.clear();
    rebuild();
}

void CompaniesTab::navigate(ListNavigation::Move how) {
    m_navigator->move(how);
}

void CompaniesTab::setActiveOnly(bool on) {
    Q_UNUSED(on)
    if (!m_shown || m_list->currentRow() < 0) {
        Messages::information(Companies::noCompanySelected());
        return;
    }
    showContracts();
}

bool CompaniesTab::unlocked() const {
    return m_lock->unlocked();
}

void CompaniesTab::setPasswordShown(bool shown) {
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void CompaniesTab::copyLogin(Companies::LoginPart part) {
    if (!book())
        return;
    const Companies::ClipboardText t = Companies::loginForClipboard(
        *book(), m_shown ? m_shown->nr : 0, part, unlocked(), Settings::instance().scramblingKey());
    if (!t.ok) {
        Messages::information(t.message);
        if (t.focusMainPassword)
            m_mainPassword->setFocus();
        return;
    }
    QGuiApplication::clipboard()->setText(t.text);
}

void CompaniesTab::openMail() {
    const QString text = m_lines.value(QStringLiteral("EmailAdresse"))->text();
    if (text.trimmed().isEmpty())
        return;
    const QString address = Companies::mailtoAddress(text);
    if (address.isEmpty()) {
        Messages::information(Companies::badMailAddress());
        return;
    }
    Shell::current().openUrl(address);
}

void CompaniesTab::openHomepage() {
    const QString text = m_lines.value(QStringLiteral("Internet"))->text();
    if (text.trimmed().isEmpty())
        return;
    const QString address = Companies::homepageAddress(text);
    if (address.isEmpty()) {
        Messages::information(Companies::badHomepageAddress());
        return;
    }
    if (m_openAddress)
        m_openAddress(address);
    else
        Shell::current().openUrl(address);
}

void CompaniesTab::goToContract(int row) {
    if (row < 0 || !m_context)
        return;
    Settings::instance().kostenstelle = m_contracts->rowData(row).toString();
    m_context->showTab(QStringLiteral("TabKostenstellen"));
}

void CompaniesTab::takeMainPassword(const QString& text) {
    m_lock->setText(text);
}

void CompaniesTab::clearMainPassword() {
    m_lock->clear();
}

bool CompaniesTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_mainPassword) {
        if (e->type() == QEvent::MouseButtonPress)
            m_mainPassword->clear();
        else if (e->type() == QEvent::FocusOut)
            Q_EMIT mainPasswordLeft(m_mainPassword->text());
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_lines.value(QStringLiteral("EmailAdresse")))
            openMail();
        else if (watched == m_lines.value(QStringLiteral("Internet")))
            openHomepage();
    }
    return MainPart::eventFilter(watched, e);
}
