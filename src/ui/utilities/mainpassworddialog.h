#pragma once

#include <QDialog>

class MainPassword;

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Main Passwort ändern": the old password unlocks, the new one is typed twice. The
// dialog closes by Cancel, or otherwise only while both indicators read "ok".
class MainPasswordDialog : public QDialog {
    Q_OBJECT

public:
    explicit MainPasswordDialog(QWidget* parent = nullptr);

    // The book's main password that the dialog checks and changes.
    void setMainPassword(MainPassword* password) { m_password = password; }

    // Empties the fields and fills in the default password when the book still has it.
    void prepare();

    QLineEdit* altesPasswort() const { return m_alt; }
    QLineEdit* neuesPasswort() const { return m_neu; }
    QLineEdit* wiederholen() const { return m_wiederholen; }
    QLabel* indicatorAlt() const { return m_okAlt; }
    QLabel* indicatorNeu() const { return m_okNeu; }
    QCheckBox* zeigen() const { return m_zeigen; }
    bool closingAllowed() const { return m_canClose; }

    // "Übernehmen", "Reset PW" and Cancel.
    void uebernehmen();
    void resetPw();
    void abbrechen();

    void done(int result) override;

Q_SIGNALS:
    // A new main password has been stored.
    void passwordChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void altChanged();
    void showAltResult(bool ok);
    void neuChanged();
    static void setIndicator(QLabel* label, bool ok);
    bool isOk(const QLabel* label) const;

    QLineEdit* m_alt;
    MainPassword* m_password = nullptr;
    class PasswordCheckDelay* m_altCheck = nullptr;
    QLineEdit* m_neu;
    QLineEdit* m_wiederholen;
    QLabel* m_okAlt;
    QLabel* m_okNeu;
    QCheckBox* m_zeigen;
    QPushButton* m_uebernehmen;
    QPushButton* m_reset;
    QPushButton* m_abbrechen;
    bool m_canClose = false;
    bool m_prepared = false;
};
