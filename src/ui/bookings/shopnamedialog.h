#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// Asks for a shop's name: one field that refuses the characters a file name cannot
// hold, "ok" and "Abbrechen".
class ShopNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShopNameDialog(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // The text typed, or nothing when cancelled.
    static std::optional<QString> ask(QWidget* parent, const QString& title, const QString& text);

private:
    QLineEdit* m_field;
};
