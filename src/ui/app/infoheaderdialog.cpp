#include "infoheaderdialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

InfoHeaderDialog::InfoHeaderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tzusatzform"));
    setWindowTitle(QStringLiteral("Zusatzinfo Kopfzeile"));
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setMaxLength(200);
    Edit1->setMinimumWidth(520);
    layout->addWidget(Edit1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void InfoHeaderDialog::setText(const QString& text) {
    Edit1->setText(text);
    Edit1->selectAll();
}

QString InfoHeaderDialog::text() const {
    return Edit1->text();
}
