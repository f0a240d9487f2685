#pragma once

#include <QDialog>

class MainPassword;

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// "Main Passwort ändern": the old password unlocks, the new one is typed twice.
// "Übernehmen" stores it only while both indicators read "ok"; Cancel, Escape and the
// window's close button close the dialog and store nothing.
class MainPasswordDialog : public QDialog {
    Q_OBJECT

public:
    explicit MainPasswordDialog(QWidget* parent = nullptr);

    // The book's main password that the dialog checks and changes.
    void setMainPassword(MainPassword* password) { m_password = password; }

    // Empties the fields and fills in the default password when the book still has it.
    void prepare();

    QLineEdit* oldPasswordField() const { return m_oldEdit; }
    QLineEdit* newPasswordField() const { return m_newEdit; }
    QLineEdit* repeatField() const { return m_repeatEdit; }
    QLabel* oldIndicator() const { return m_oldIndicator; }
    QLabel* newIndicator() const { return m_newIndicator; }
    QCheckBox* showBox() const { return m_showBox; }

    // "Übernehmen", "Reset PW" and Cancel.
    void apply();
    void resetPassword();
    void cancel();

Q_SIGNALS:
    // A new main password has been stored.
    void passwordChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The three password fields with their labels, indicators and the show box.
    QGridLayout* buildPasswordGrid();
    // "Reset PW" on the left, "Übernehmen" and "Abbrechen" on the right.
    QHBoxLayout* buildButtonRow();
    void oldChanged();
    void showOldResult(bool ok);
    void newChanged();
    static void setIndicator(QLabel* label, bool ok);
    bool isOk(const QLabel* label) const;

    QLineEdit* m_oldEdit;
    MainPassword* m_password = nullptr;
    class PasswordCheckDelay* m_oldCheck = nullptr;
    QLineEdit* m_newEdit;
    QLineEdit* m_repeatEdit;
    QLabel* m_oldIndicator;
    QLabel* m_newIndicator;
    QCheckBox* m_showBox;
    QPushButton* m_applyButton;
    QPushButton* m_resetButton;
    QPushButton* m_cancelButton;
    bool m_prepared = false;
};
