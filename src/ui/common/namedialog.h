#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

// The small dialog that asks for one name (sheet, shop or template names). The caller sets
// the caption; characters that a file name cannot hold (\ / : * ? " < > ,) are dropped while
// typing or pasting, so a name can always become a file name.
class NameDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with the name preset; nothing when it was left without "ok".
    // acceptText replaces the caption of the "ok" button where a window names it otherwise.
    std::optional<QString> ask(const QString& caption, const QString& preset = QString(),
                               const QString& acceptText = QString());

    // The same with a dialog of its own.
    static std::optional<QString> getName(QWidget* parent, const QString& caption,
                                          const QString& preset = QString(),
                                          const QString& acceptText = QString());

    // The characters the field does not take.
    static QString forbiddenCharacters();

    QLineEdit* field() const { return m_field; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* abortButton() const { return m_abort; }

private:
    QLineEdit* m_field;
    QPushButton* m_ok;
    QPushButton* m_abort;
};
