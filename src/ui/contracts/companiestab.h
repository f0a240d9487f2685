#pragma once

// The tab "Firmen": the company list with its letter index in the tree on the left, the
// navigation buttons, the company's fields (read-only), its login behind the main
// password, and the grid of its contracts. New, changed and deleted companies go through
// the company dialog and the core; the tab follows every change of companies and cost
// centres, whoever made it.

#include "contracts/companies.h"
#include "contracts/listnavigation.h"
#include "ui/common/mainpart.h"

#include <functional>

class CompanyDialog;
class CompanyForm;
class CompanyLoginBox;
class ContractGrid;
class ListNavigator;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QLayout;
class QTreeWidgetItem;

class CompaniesTab : public MainPart {
    Q_OBJECT
public:
    explicit CompaniesTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Firmen"); }
    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;
    QString statusTitle() const override { return m_statusText; }
    // The tree shows the letter index; sub-categories are no matter here.
    TreeUse treeUse() const override;
    // The letter index: "Alle Firmen anzeigen" with one node per initial.
    bool fillTree(QTreeWidget* tree) override;

    // Builds the tab anew (letter index, every company) and shows the current company.
    void rebuild();
    // Refills the list with every company (empty letter) or those of one initial.
    void fillList(const QString& letter);
    // Selects the company in the list and shows it with its contracts; an empty name or
    // one that is not listed shows the first entry.
    void showCompany(const QString& name);
    // Makes the company current and shows it on this tab.
    void goToCompany(const QString& name);
    QString currentCompany() const;

    // The commands.
    void newCompany();
    void editCompany();
    void deleteCompany();
    void navigate(ListNavigation::Move how);
    void setActiveOnly(bool on);
    void copyLogin(Companies::LoginPart part);
    void openMail();
    void openHomepage();
    void goToContract(int row);
    bool unlocked() const;

    // How a web address is opened (the chosen browser); by default the desktop's way.
    void setBrowserOpener(std::function<void(const QString&)> open) { m_openAddress = std::move(open); }

    QListWidget* list() const { return m_list; }
    CompanyDialog* dialog() const { return m_dialog; }
    ContractGrid* contractGrid() const { return m_contracts; }
    QLabel* contractsTitle() const { return m_contractsTitle; }
    QCheckBox* activeOnlyBox() const { return m_activeOnly; }
    QLineEdit* field(const QString& column) const;
    QPlainTextEdit* memo(const QString& column) const;
    QLineEdit* userField() const;
    QLineEdit* passwordField() const;
    QLineEdit* mainPasswordField() const;
    QCheckBox* showMainPasswordBox() const;
    QLabel* indicator() const;
    ListNavigator* navigator() const { return m_navigator; }
    // The list's popup, prepared for the current state.
    QMenu* listMenu();

public Q_SLOTS:
    // A main password typed into the bank block's field.
    void takeMainPassword(const QString& text);
    // A new main password was stored: what was typed no longer opens anything.
    void clearMainPassword();

Q_SIGNALS:
    // The main-password field has been left: its text, for the bank block.
    void mainPasswordLeft(const QString& text);

private:
    QWidget* buildListColumn();
    QLayout* buildContractsArea();
    void buildListMenu();
    Book* book() const;
    bool isCurrentTab() const;
    void treeNodeChosen(QTreeWidgetItem* item);
    void showFields(const std::optional<Companies::Company>& c);
    void showContracts();
    void updateStatus();
    void refreshTree();

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    CompanyDialog* m_dialog = nullptr;
    std::optional<Companies::Company> m_shown;
    QString m_letter;
    bool m_showAll = true;
    bool m_filling = false;
    QString m_statusText;
    std::function<void(const QString&)> m_openAddress;

    QListWidget* m_list;
    ListNavigator* m_navigator;
    QMenu* m_menu;
    QAction* m_newAction;
    QAction* m_editAction;
    QAction* m_deleteAction;
    CompanyForm* m_fields;
    CompanyLoginBox* m_login;
    QLabel* m_contractsTitle;
    QCheckBox* m_activeOnly;
    ContractGrid* m_contracts;
};
