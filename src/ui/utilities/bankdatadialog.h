#pragma once

#include <QDialog>

class Book;
class QLineEdit;

// The bank data of the book: web address, user, PIN, window title piece, IBAN and BIC.
// The PIN stays masked until the main password has been typed.
class BankDataDialog : public QDialog {
    Q_OBJECT

public:
    explicit BankDataDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    void setMainPassword(class MainPassword* password) { m_password = password; }
    // Empties the fields and fills them from the book.
    void prepare();

    QLineEdit* bankzugang() const { return m_bankzugang; }
    QLineEdit* bankuser() const { return m_bankuser; }
    QLineEdit* pin() const { return m_pin; }
    QLineEdit* bankhilfe() const { return m_bankhilfe; }
    QLineEdit* mainPasswort() const { return m_mainpw; }
    QLineEdit* iban() const { return m_iban; }
    QLineEdit* bic() const { return m_bic; }

    // OK: stores the fields; stays open with a message when one cannot be stored.
    void accept() override;
    // Whichever way it closes, the typed password and the PIN do not stay in the fields.
    void done(int result) override;

private:
    Book* m_book = nullptr;
    class MainPassword* m_password = nullptr;
    bool m_hasRow = false;
    QLineEdit* m_bankzugang;
    QLineEdit* m_bankuser;
    QLineEdit* m_pin;
    QLineEdit* m_bankhilfe;
    QLineEdit* m_mainpw;
    class PasswordCheckDelay* m_mainCheck = nullptr;
    QLineEdit* m_iban;
    QLineEdit* m_bic;
};
