#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The bank buttons beside the bookings with the main-password field that unlocks them.
// The block shows the state; BankAccess carries out the buttons.
class BankBlock : public QGroupBox {
    Q_OBJECT

public:
    explicit BankBlock(QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_passwordEdit; }
    QCheckBox* showBox() const { return m_showBox; }
    QLabel* indicator() const { return m_indicator; }
    QPushButton* bankSiteButton() const { return m_bankSiteButton; }
    QPushButton* userButton() const { return m_userButton; }
    QPushButton* pinButton() const { return m_pinButton; }

    // True while the last edit of the field passed the main-password check.
    // Whether the typed main password unlocks the logins (a check still waiting for the
    // pause in typing runs first).
    bool unlocked() const;
    // The main password the field is checked against (the open book's).
    void setMainPassword(class MainPassword* password) { m_mainPassword = password; }
    // Empties the field (the indicator turns red).
    void clearPassword();
    // Takes over a main password typed elsewhere (the company tab).
    void setPasswordText(const QString& text);
    // Empties and focuses the field: the answer to a button pressed while locked.
    void askForPassword();
    // Redraws the indicator, e.g. after the switch colour has changed.
    void updateIndicator();

Q_SIGNALS:
    void bankSiteClicked();
    void userClicked();
    void pinClicked();
    // The field has been left; its text is for the company tab's field.
    void passwordLeft(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void passwordEdited(const QString& text);

    QLineEdit* m_passwordEdit;
    QCheckBox* m_showBox;
    QLabel* m_indicator;
    QPushButton* m_bankSiteButton;
    QPushButton* m_userButton;
    QPushButton* m_pinButton;
    bool m_unlocked = false;
    class PasswordCheckDelay* m_check = nullptr;
    class MainPassword* m_mainPassword = nullptr;
};
