#pragma once

#include "ui/common/mainpart.h"

class BankAccess;

// The bank block under the calendar with the main password and the bank access behind it:
// the menu entries "Main-Passwort", "Bank-Daten / Login", "Benutzer >> Zwischenablage" and
// "Password  >> Zwischenablage", the bank buttons of the reconciliation window, the IBAN and
// BIC entries of the book list's popup, and the main password shared with the company tab.
class BankPanel : public MainPart {
    Q_OBJECT
public:
    explicit BankPanel(QWidget* parent = nullptr);

    PartPlace place() const override { return PartPlace::Bank; }
    void build(MainWindowContext& context) override;

    BankAccess* access() const { return m_access; }

private:
    // The popup of the book list opens: the book's BIC goes to the clipboard, ready for a
    // transfer form, and the IBAN and BIC entries join the popup.
    void bookListMenuShown(QMenu* menu);

    BookSession* m_session = nullptr;
    BankAccess* m_access = nullptr;
};
