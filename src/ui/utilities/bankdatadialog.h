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

    QLineEdit* addressField() const { return m_addressEdit; }
    QLineEdit* userField() const { return m_userEdit; }
    QLineEdit* pinField() const { return m_pinEdit; }
    QLineEdit* titleStartField() const { return m_titleStartEdit; }
    QLineEdit* mainPasswordField() const { return m_mainPasswordEdit; }
    QLineEdit* ibanField() const { return m_ibanEdit; }
    QLineEdit* bicField() const { return m_bicEdit; }

    // OK: stores the fields; stays open with a message when one cannot be stored.
    void accept() override;
    // Whichever way it closes, the typed password and the PIN do not stay in the fields.
    void done(int result) override;

private:
    Book* m_book = nullptr;
    class MainPassword* m_password = nullptr;
    bool m_hasRow = false;
    QLineEdit* m_addressEdit;
    QLineEdit* m_userEdit;
    QLineEdit* m_pinEdit;
    QLineEdit* m_titleStartEdit;
    QLineEdit* m_mainPasswordEdit;
    class PasswordCheckDelay* m_mainCheck = nullptr;
    QLineEdit* m_ibanEdit;
    QLineEdit* m_bicEdit;
};
