#pragma once

#include "ui/common/mainpart.h"

class BankAccess;

// The bank block under the calendar with the main password and the bank access behind it:
// the menu entries "Main-Passwort", "Bank-Daten / Login", "Benutzer >> Zwischenablage" and
// "Password  >> Zwischenablage", the bank buttons of the reconciliation window, the IBAN and
// BIC entries of the book list's popup, and the main password shared with the company tab
// (which connects itself to the signals below).
class BankPanel : public MainPart {
    Q_OBJECT
public:
    explicit BankPanel(QWidget* parent = nullptr);

    PartPlace place() const override { return PartPlace::Bank; }
    void build(MainWindowContext& context) override;

    BankAccess* access() const { return m_access; }

public Q_SLOTS:
    // A main password typed elsewhere (the company tab) goes into the bank block.
    void takeMainPassword(const QString& text);

Q_SIGNALS:
    // The bank block's main-password field was left: its text.
    void mainPasswordLeft(const QString& text);
    // A new main password was stored: what was typed elsewhere no longer opens anything.
    void mainPasswordChanged();

private:
    // The popup of the book list opens: the book's BIC goes to the clipboard, ready for a
    // transfer form, and the IBAN and BIC entries join the popup.
    void bookListMenuShown(QMenu* menu);

    BookSession* m_session = nullptr;
    BankAccess* m_access = nullptr;
};
