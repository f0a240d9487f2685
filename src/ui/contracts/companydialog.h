#pragma once

#include "companyform.h"
#include "contracts/companies.h"

#include <QDialog>
#include <functional>

class Book;
class MainPasswordLock;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The company dialog: a new company or the data of the shown one. OK checks and saves and
// closes only when that worked; a refusal keeps the dialog open with what was typed.
// The password shows in clear only while the main password has been given (in new mode
// always).
class CompanyDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompanyDialog(QWidget* parent = nullptr);

    // The book the company is stored in, and the key set its login is scrambled with.
    void setBook(Book* book, const ScramblingKey& key) {
        m_book = book;
        m_key = key;
    }
    void setMainPasswordCheck(std::function<bool(const QString&)> check);

    // New mode: every field empty, the focus on the name.
    void prepareNew();
    // Edit mode: the fields of company; mainPassword is what the tab's field holds.
    void prepareEdit(const Companies::Company& company, const QString& mainPassword);
    bool editMode() const { return m_edit; }

    // OK: checks, asks in edit mode, saves; closes when saved.
    void save();
    // The name stored by the last successful save.
    QString savedName() const { return m_savedName; }

    Companies::Company company() const;
    QLineEdit* field(const QString& column) const { return m_form->field(column); }
    QPlainTextEdit* memo(const QString& column) const { return m_form->memo(column); }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* mainPasswordField() const { return m_mainPassword; }
    QLabel* indicator() const { return m_indicator; }
    QPushButton* okButton() const { return m_ok; }

private:
    QGroupBox* buildLogin();
    void setPasswordShown(bool shown);

    Book* m_book = nullptr;
    ScramblingKey m_key;
    bool m_edit = false;
    qint64 m_nr = 0;
    QString m_oldName;
    QString m_savedName;
    CompanyForm* m_form;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_mainPassword;
    QLabel* m_indicator;
    QLabel* m_mainPasswordLabel;
    MainPasswordLock* m_lock;
    std::function<bool(const QString&)> m_check;
    QPushButton* m_ok;
};
