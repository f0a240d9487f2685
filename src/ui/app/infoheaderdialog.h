#pragma once

#include <QDialog>

class QLineEdit;

// "Zusatzinfo Kopfzeile": one centred field holding the book's info header line.
class InfoHeaderDialog : public QDialog {
    Q_OBJECT
public:
    explicit InfoHeaderDialog(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    QLineEdit* m_textEdit;
};
