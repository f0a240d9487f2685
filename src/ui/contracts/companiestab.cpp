/*
 * Builds the company tab and keeps its list, fields, login box and contract grid in step with the
 * open book. Choosing a tree letter or double-clicking the list decides which names fillList
 * shows. showCompany then picks the row and stores it as the settings' current company, showFields
 * keeps that company in m_shown, and showContracts reads its contracts from it. m_filling is set
 * around the tab's own changes to list and tree, so their change signals do not start another
 * round. build must run before a book is shown, since the session, settings, context and dialog
 * come only from it.
 */
#include "companiestab.h"

#include "app/settings.h"
#include "app/shell.h"
#include "companydialog.h"
#include "companyform.h"
#include "companyloginbox.h"
#include "contractgrid.h"
#include "contractwidgets.h"
#include "listnavigator.h"
#include "ui/common/appearance.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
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
// Column indices of the contract grid, in the order of the headers given in buildContractsArea;
// the income column's header and footer carry the list's count header and footer.
enum ContractColumn {
    ColIncome,
    ColName,
    ColCustomerNumber,
    ColContractStart,
    ColContractEnd,
    ColFirstPaymentDay
};
}

CompaniesTab::CompaniesTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabFirmen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(buildListColumn());
    auto* fieldsBox = new QGroupBox(QStringLiteral("Firmendaten"), this);
    m_fields = new CompanyForm(CompanyForm::Use::Display, fieldsBox);
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(m_fields);
    top->addWidget(fieldsBox, 1);
    // Stretch 3 against the contracts' 2 gives the list and fields three fifths of the spare
    // height and the grid two.
    outer->addLayout(top, 3);
    m_login = new CompanyLoginBox(
        [this](const QString& text) {
            // The login box may check before build has set m_session, and with no open book no
            // text unlocks anything.
            return m_session && m_session->isOpen() && m_session->mainPassword().check(text);
        },
        this);
    outer->addWidget(m_login);
    outer->addLayout(buildContractsArea(), 2);
    // It must come after buildListColumn, since it connects to the list's context-menu signal.
    buildListMenu();

    connect(m_fields, &CompanyForm::mailClicked, this, &CompaniesTab::openMail);
    connect(m_fields, &CompanyForm::homepageClicked, this, &CompaniesTab::openHomepage);
    connect(m_login, &CompanyLoginBox::copyRequested, this, &CompaniesTab::copyLogin);
    connect(m_login, &CompanyLoginBox::mainPasswordLeft, this, &CompaniesTab::mainPasswordLeft);
}

QWidget* CompaniesTab::buildListColumn() {
    auto* listHost = new QWidget(this);
    auto* column = new QVBoxLayout(listHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new QLabel(QStringLiteral("Firmen:"), listHost));
    m_list = new QListWidget(listHost);
    Appearance::instance().addSelectionList(m_list);
    m_list->setObjectName(QStringLiteral("ListFirmen"));
    m_list->setToolTip(QStringLiteral("Dbl.Klick - alle Firman anzeigen"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(m_list, 1);
    m_navigator = new ListNavigator(m_list, listHost);
    column->addWidget(m_navigator);
    listHost->setFixedWidth(250);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows that the tab sets itself while m_filling are skipped, and so is the -1 an emptied
        // list reports.
        if (!m_filling && row >= 0)
            showCompany(m_list->item(row)->text());
    });
    // Double-clicking any company drops the letter filter and lists every company again.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_showAll = true;
        m_letter.clear();
        fillList(QString());
    });
    return listHost;
}

QLayout* CompaniesTab::buildContractsArea() {
    auto* contracts = new QVBoxLayout;
    contracts->setSpacing(4);
    auto* head = new QHBoxLayout;
    m_contractsTitle = ContractWidgets::boldLabel(QStringLiteral("Laufende Verträge: "), this);
    Appearance::instance().addHeading(m_contractsTitle);
    m_contractsTitle->setObjectName(QStringLiteral("LabelVertraege"));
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
    m_contracts->setColumnAlignment(ColIncome, Qt::AlignHCenter);
    contracts->addWidget(m_contracts, 1);

    connect(m_activeOnly, &QCheckBox::toggled, this, &CompaniesTab::setActiveOnly);
    connect(m_contracts, &ContractGrid::rowDoubleClicked, this, &CompaniesTab::goToContract);
    // The menu is built anew for each right click, so "gehe zur Kostenstelle" is enabled only
    // while a contract row is current. It lives on the stack until exec returns.
    connect(m_contracts, &ContractGrid::menuRequested, this, [this](const QPoint& global) {
        QMenu menu(this);
        QAction* go = menu.addAction(QStringLiteral("gehe zur Kostenstelle"));
        go->setEnabled(m_contracts->currentRow() >= 0);
        connect(go, &QAction::triggered, this, [this] { goToContract(m_contracts->currentRow()); });
        menu.exec(global);
    });
    return contracts;
}

void CompaniesTab::buildListMenu() {
    m_menu = new QMenu(this);
    m_newAction = m_menu->addAction(QStringLiteral("Neue Firma"));
    m_editAction = m_menu->addAction(QStringLiteral("Firma Ändern"));
    m_deleteAction = m_menu->addAction(QStringLiteral("Firma Löschen"));
    // listMenu enables the actions for the current state before the popup opens.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { listMenu()->exec(m_list->viewport()->mapToGlobal(pos)); });
    connect(m_newAction, &QAction::triggered, this, &CompaniesTab::newCompany);
    connect(m_editAction, &QAction::triggered, this, &CompaniesTab::editCompany);
    connect(m_deleteAction, &QAction::triggered, this, &CompaniesTab::deleteCompany);
}

void CompaniesTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    m_settings = &context.settings();
    m_dialog = new CompanyDialog(context.window());
    m_dialog->setMainPasswordCheck(
        [this](const QString& text) { return m_session->isOpen() && m_session->mainPassword().check(text); });
    // Other tabs fill the same shared category tree, so treeNodeChosen must check that this tab is
    // current.
    connect(context.categoryPanel()->tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeNodeChosen(item); });
    // Companies and their contracts change from other windows too.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        // The rebuild is queued so it runs after the change has been reported and this signal has
        // returned.
        if (isCurrentTab() && what.testAnyFlags(BookChange::Companies | BookChange::CostCentres))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The user may switch tabs before the queued call runs, so the check is made
                    // again.
                    if (isCurrentTab())
                        rebuild();
                },
                Qt::QueuedConnection);
    });
    connect(m_session, &BookSession::closed, this, [this] {
        m_list->clear();
        showFields(std::nullopt);
    });
    // The context is captured by reference, so homepages open through its openAddress.
    setBrowserOpener([&context](const QString& address) { context.openAddress(address); });
    // "Gehe zu: <Firma>" of the bookings.
    PartLinks& links = context.links();
    connect(&links, &PartLinks::goToCompany, this, &CompaniesTab::goToCompany);
    // The main password typed here and in the bank block is one.
    connect(&links, &PartLinks::mainPasswordLeft, this, [this](const QString& text, QObject* from) {
        // The tab listens to the same signal it sends, and the check keeps it from taking back its
        // own password.
        if (from != this)
            takeMainPassword(text);
    });
    connect(this, &CompaniesTab::mainPasswordLeft, &links,
            [this, &links](const QString& text) { Q_EMIT links.mainPasswordLeft(text, this); });
    connect(&links, &PartLinks::mainPasswordChanged, this, &CompaniesTab::clearMainPassword);
}

Book* CompaniesTab::book() const {
    // Every command tests this first; it is null with no session or a closed book.
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

bool CompaniesTab::isCurrentTab() const {
    // The tab counts as current when the context's current tab name equals this tab's object name,
    // "TabFirmen".
    return m_context && m_context->currentTab() == objectName();
}

void CompaniesTab::bookOpened() {
    // A password typed for the previous book proves nothing for this one.
    m_login->clearMainPassword();
    // A new book starts unfiltered, with every company listed.
    m_showAll = true;
    m_letter.clear();
    if (isCurrentTab())
        rebuild();
}

void CompaniesTab::bookClosing() {
    // Only the shown record is dropped here, so currentCompany returns empty; the closed signal
    // clears the list and fields.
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
    // clear() changes the current item, and m_filling keeps that change from reaching
    // treeNodeChosen.
    m_filling = true;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{Companies::allCompaniesNode()});
    // Qt::UserRole + 1 holds the node kind: the root shows every company, and each child filters
    // by one initial.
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
    // A node without a parent is the root. Any other node is an initial whose text becomes the
    // filter, so choosing "B" calls fillList("B").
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
    QString current = m_settings->currentCompany;
    // With no companies, showCompany finds no row, stores an empty current company and shows empty
    // fields.
    if (names.isEmpty())
        current.clear();
    showCompany(current);
}

void CompaniesTab::fillList(const QString& letter) {
    if (!book())
        return;
    // While m_showAll is set, the letter is ignored and every name is listed.
    const QStringList names = Companies::names(*book(), m_showAll ? QString() : letter);
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    m_filling = false;
    showCompany(Companies::currentAfterRefill(names, m_settings->currentCompany, letter, m_showAll));
}

void CompaniesTab::showCompany(const QString& name) {
    if (!book())
        return;
    // Example: with the list "Alpha", "Beta", the name "Gamma" leaves row at -1, and the fallback
    // selects row 0, so Alpha is shown and stored. An empty list stays at -1 and clears the
    // fields.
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
    // The shown name is stored, so the tab returns to it after the next rebuild or refill.
    m_settings->currentCompany = current;
    showFields(current.isEmpty() ? std::nullopt
                                 : Companies::find(*book(), current, m_settings->scramblingKey()));
    updateStatus();
}

void CompaniesTab::goToCompany(const QString& name) {
    // The name is stored before either path, because rebuild reads the current company from the
    // settings.
    m_settings->currentCompany = name;
    if (isCurrentTab())
        rebuild();
    else if (m_context)
        m_context->showTab(objectName());
}

QString CompaniesTab::currentCompany() const {
    // This is the shown record's name, not the list's text, and it is empty after bookClosing.
    return m_shown ? m_shown->companyName : QString();
}

void CompaniesTab::showFields(const std::optional<Companies::Company>& c) {
    m_shown = c;
    // A default company clears the form and the login box when none is shown.
    const Companies::Company empty;
    const Companies::Company& shown = c ? *c : empty;
    m_fields->showCompany(shown);
    m_login->showLogin(shown.userName, shown.password);
    m_editAction->setEnabled(m_list->count() > 0);
    m_deleteAction->setEnabled(m_list->count() > 0);
    showContracts();
}

void CompaniesTab::showContracts() {
    const QString name = m_shown ? m_shown->companyName : QString();
    // With no company or book the grid is emptied, the count header reads "Anzahl", and the title
    // ends with an empty name.
    if (!m_shown || !book()) {
        m_contracts->clearRows();
        m_contracts->setHeaderText(ColIncome, QStringLiteral("Anzahl"));
        m_contracts->setFooterText(ColIncome, QString());
        m_contractsTitle->setText(QStringLiteral("Laufende Verträge: ") + name);
        return;
    }
    const Companies::ContractList list =
        Companies::contracts(*book(), m_shown->nr, m_shown->companyName, m_activeOnly->isChecked());
    QVector<QStringList> rows;
    QVector<QVariant> names;
    for (const Companies::Contract& c : list.rows) {
        rows.append({c.income ? QStringLiteral("Ja") : QStringLiteral("Nein"), c.name, c.customerNumber,
                     ContractWidgets::dateText(c.contractStart), ContractWidgets::dateText(c.contractEnd),
                     ContractWidgets::dateText(c.firstPaymentDay)});
        // Each row keeps the contract's name as its data, and goToContract reads it back as the
        // cost centre to open.
        names.append(c.name);
    }
    m_contracts->setRows(rows, names);
    m_contracts->setHeaderText(ColIncome, list.countHeader);
    m_contracts->setFooterText(ColIncome, list.footer);
    m_contractsTitle->setText(list.title);
}

void CompaniesTab::updateStatus() {
    if (!book())
        return;
    // The text is built from the listed count and the book's total, for example 3 shown under
    // letter "B" out of 40.
    m_statusText = Companies::overviewText(m_list->count(), Companies::count(*book()));
    // m_statusText is always kept for statusTitle, but the status panel is written only while this
    // tab is current.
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
    // The book and key are handed over on each command, since another book may be open since the
    // last one.
    m_dialog->setBook(book(), m_settings->scramblingKey());
    m_dialog->prepareNew();
    OnTopSuspend guard;
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    // The saved name becomes current, so a new or renamed company is selected afterwards.
    goToCompany(m_dialog->savedName());
}

void CompaniesTab::editCompany() {
    if (!book() || !m_shown)
        return;
    // The row as stored now, not as it was shown.
    const auto c = Companies::read(*book(), m_shown->nr, m_settings->scramblingKey());
    if (!c)
        return;
    m_dialog->setBook(book(), m_settings->scramblingKey());
    // The main password typed in the login box goes along, so the dialog starts with it.
    m_dialog->prepareEdit(*c, m_login->mainPassword());
    OnTopSuspend guard;
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    goToCompany(m_dialog->savedName());
}

void CompaniesTab::deleteCompany() {
    if (!book() || !m_shown || m_list->currentRow() < 0)
        return;
    // A non-empty refusal stops the deletion before any question is asked.
    const QString refusal = Companies::deleteRefusal(*book(), m_shown->nr);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(Companies::deleteQuestion(m_list->currentItem()->text())))
        return;
    // A non-empty answer from remove is shown and the tab stays as it was.
    const QString after = Companies::remove(*book(), m_shown->nr);
    if (!after.isEmpty()) {
        Messages::information(after);
        return;
    }
    // Clearing the current company makes rebuild show the first entry.
    m_settings->currentCompany.clear();
    rebuild();
}

void CompaniesTab::navigate(ListNavigation::Move how) {
    m_navigator->move(how);
}

void CompaniesTab::setActiveOnly(bool on) {
    // The box's state is read again in showContracts. With no company the message is shown and the
    // box stays as toggled.
    Q_UNUSED(on)
    if (!m_shown || m_list->currentRow() < 0) {
        Messages::information(Companies::noCompanySelected());
        return;
    }
    showContracts();
}

bool CompaniesTab::unlocked() const {
    return m_login->unlocked();
}

void CompaniesTab::copyLogin(Companies::LoginPart part) {
    if (!book())
        return;
    const Companies::ClipboardText t = Companies::loginForClipboard(
        *book(), m_shown ? m_shown->nr : 0, part, unlocked(), m_settings->scramblingKey());
    if (!t.ok) {
        Messages::information(t.message);
        // The core may ask for the main password to be typed first, and focus goes to its field.
        if (t.focusMainPassword)
            m_login->focusMainPassword();
        return;
    }
    QGuiApplication::clipboard()->setText(t.text);
}

void CompaniesTab::openMail() {
    const QString text = m_fields->field(QStringLiteral("EmailAdresse"))->text();
    if (text.trimmed().isEmpty())
        return;
    // An empty result means the text cannot be turned into a mail address.
    const QString address = Companies::mailtoAddress(text);
    if (address.isEmpty()) {
        Messages::information(Companies::badMailAddress());
        return;
    }
    Shell::current().openUrl(address);
}

void CompaniesTab::openHomepage() {
    const QString text = m_fields->field(QStringLiteral("Internet"))->text();
    if (text.trimmed().isEmpty())
        return;
    const QString address = Companies::homepageAddress(text);
    if (address.isEmpty()) {
        Messages::information(Companies::badHomepageAddress());
        return;
    }
    // build sets the opener from the context; without it the desktop's handler opens the address.
    if (m_openAddress)
        m_openAddress(address);
    else
        Shell::current().openUrl(address);
}

void CompaniesTab::goToContract(int row) {
    if (row < 0 || !m_context)
        return;
    // The contract's name is stored as the current cost centre before the switch, so the cost
    // centre tab can pick it up.
    m_settings->currentCostCentre = m_contracts->rowData(row).toString();
    m_context->showTab(QStringLiteral("TabKostenstellen"));
}

void CompaniesTab::takeMainPassword(const QString& text) {
    m_login->takeMainPassword(text);
}

void CompaniesTab::clearMainPassword() {
    m_login->clearMainPassword();
}

QLineEdit* CompaniesTab::field(const QString& column) const {
    return m_fields->field(column);
}
QPlainTextEdit* CompaniesTab::memo(const QString& column) const {
    return m_fields->memo(column);
}
QLineEdit* CompaniesTab::userField() const {
    return m_login->userField();
}
QLineEdit* CompaniesTab::passwordField() const {
    return m_login->passwordField();
}
QLineEdit* CompaniesTab::mainPasswordField() const {
    return m_login->mainPasswordField();
}
QCheckBox* CompaniesTab::showMainPasswordBox() const {
    return m_login->showMainPasswordBox();
}
QLabel* CompaniesTab::indicator() const {
    return m_login->indicator();
}
