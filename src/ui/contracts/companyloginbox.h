#pragma once

#include "contracts/companies.h"

#include <QGroupBox>
#include <functional>

class MainPasswordLock;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The group "Login" of the companies tab: the company's user name and password, shown in
// clear only while the main password typed beside them is right, and the buttons that copy
// them to the clipboard.
class CompanyLoginBox : public QGroupBox {
    Q_OBJECT
public:
    // check tells whether a text is the open book's main password.
    explicit CompanyLoginBox(std::function<bool(const QString&)> check, QWidget* parent = nullptr);

    void showLogin(const QString& user, const QString& password);
    bool unlocked() const;
    // A main password typed elsewhere (the bank block).
    void takeMainPassword(const QString& text);
    // What was typed no longer opens anything.
    void clearMainPassword();
    void focusMainPassword();
    QString mainPassword() const;

    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* mainPasswordField() const { return m_mainPassword; }
    QCheckBox* showMainPasswordBox() const { return m_showMainPassword; }
    QLabel* indicator() const { return m_indicator; }

Q_SIGNALS:
    // "Benutzer" / "PW".
    void copyRequested(Companies::LoginPart part);
    // The main-password field has been left: its text.
    void mainPasswordLeft(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setPasswordShown(bool shown);

    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_mainPassword;
    QCheckBox* m_showMainPassword;
    QLabel* m_indicator;
    MainPasswordLock* m_lock;
};
