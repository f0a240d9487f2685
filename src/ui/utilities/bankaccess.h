#pragma once

#include "bankblock.h"
#include "utilities/bankdata.h"

#include <QObject>
#include <QFutureWatcher>
#include <QPointer>
#include <functional>
#include <optional>

class Book;
class BookSession;
class QAction;
class QMenu;
class QWidget;
class BankDataDialog;
class MainPasswordDialog;

// The main password and the bank access of the open book, as the main window uses them:
// the menu actions, the bank block beside the bookings, the two dialogs, the clipboard
// entries and the warning about the default password after a book has been opened.
class BankAccess : public QObject {
    Q_OBJECT

public:
    explicit BankAccess(QWidget* mainWindow);
    ~BankAccess() override;

    // The book session: when a book opens the bank block is locked again and the default
    // password warning runs (its step of the open-book sequence); checks go to the book's
    // main password.
    void setSession(BookSession* session);
    Book* book() const;
    // The bank data of the open book; nothing without a book or settings row.
    std::optional<BankData> bankData() const;
    bool checkMainPassword(const QString& text) const;

    // The widget to place beside the bookings; until it has a parent it belongs to this.
    BankBlock* bankBlock() const { return m_block; }
    MainPasswordDialog* passwordDialog() const { return m_passwordDialog; }
    BankDataDialog* bankDataDialog() const { return m_bankDataDialog; }

    // Menu entries: "Programm" > "Main-Passwort", "Einstellungen" > "Bank-Daten / Login",
    // "Bank" > "Benutzer >> Zwischenablage" (Ctrl+B) and "Password  >> Zwischenablage" (Ctrl+P).
    QAction* mainPasswordAction() const { return m_mainPasswordAction; }
    QAction* bankDataAction() const { return m_bankDataAction; }
    QAction* userAction() const { return m_userAction; }
    QAction* pinAction() const { return m_pinAction; }
    // Adds "Copy IBAN / BIC in die Zwischenablage" with "IBAN" and "BIC" to a popup menu;
    // opening it shows the two values in the entries.
    QMenu* addIbanBicMenu(QMenu* popup);
    void relabelIbanBic(QMenu* copyMenu);

    // After a book has been opened: when it still has the default main password, warn
    // and, on OK, open the main password dialog.
    void checkDefaultPassword();
    bool hasDefaultPassword() const;

    // The commands.
    bool changeMainPassword(); // true when a new password was stored
    void editBankData();
    void openBankSite();
    void copyUserFromBlock(); // the bank block's "Benutzer"
    void copyPinFromBlock();  // the bank block's "PW"
    void copyUser();
    void copyPin();
    void copyIban();
    void copyBic();

    // How a web address is opened (the chosen browser); by default the desktop's way.
    void setBrowserOpener(std::function<void(const QString&)> open) { m_openAddress = std::move(open); }

public Q_SLOTS:
    // A main password typed into the company tab's field.
    void takeMainPassword(const QString& text);

Q_SIGNALS:
    // A new main password has been stored; fields holding the old one should be emptied.
    void mainPasswordChanged();
    // The bank block's field has been left: its text, for the company tab's field.
    void mainPasswordLeft(const QString& text);

private:
    bool unlockForPin();
    // After an opening: a hashed password is checked beside the window (the check is slow
    // on purpose), and the warning follows when it has answered.
    void checkDefaultPasswordSoon();
    void copyToClipboard(const QString& text);
    void updateEnabled();

    QPointer<QWidget> m_mainWindow;
    BookSession* m_session = nullptr;
    QPointer<BankBlock> m_block;
    MainPasswordDialog* m_passwordDialog;
    BankDataDialog* m_bankDataDialog;
    QAction* m_mainPasswordAction;
    QAction* m_bankDataAction;
    QAction* m_userAction;
    QAction* m_pinAction;
    std::function<void(const QString&)> m_openAddress;
    QFutureWatcher<bool>* m_defaultCheck = nullptr;
    QString m_defaultCheckStored; // the stored value being checked
};
