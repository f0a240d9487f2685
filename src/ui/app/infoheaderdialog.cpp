#include "infoheaderdialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

InfoHeaderDialog::InfoHeaderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tzusatzform"));
    setWindowTitle(QStringLiteral("Zusatzinfo Kopfzeile"));
    auto* layout = new QVBoxLayout(this);
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("EditKopfzeile"));
    m_textEdit->setAlignment(Qt::AlignCenter);
    m_textEdit->setMaxLength(200);
    m_textEdit->setMinimumWidth(520);
    layout->addWidget(m_textEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void InfoHeaderDialog::setText(const QString& text) {
    m_textEdit->setText(text);
    m_textEdit->selectAll();
}

QString InfoHeaderDialog::text() const {
    return m_textEdit->text();
}
