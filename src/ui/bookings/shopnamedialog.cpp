#include "shopnamedialog.h"

#include "ui/common/ontop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ShopNameDialog::ShopNameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Neu / ändern  (no >> \\, /, :, *, ?, \", <, >)"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("EditName"));
    m_field->setMaxLength(100);
    // What a file name cannot hold is refused, typed or pasted.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"*,/:<>?\\\\]*")), m_field));
    m_field->setMinimumWidth(320);
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("ok"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

std::optional<QString> ShopNameDialog::ask(QWidget* parent, const QString& title, const QString& text) {
    ShopNameDialog d(parent);
    d.setWindowTitle(title);
    d.m_field->setText(text);
    d.m_field->selectAll();
    OnTopSuspend guard;
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.m_field->text();
}
