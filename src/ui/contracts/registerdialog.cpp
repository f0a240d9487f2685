#include "registerdialog.h"

#include "contracts/registers.h"
#include "ui/common/messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RegisterDialog::RegisterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tregisterform"));
    setWindowTitle(Registers::newCaption());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    v->addWidget(new QLabel(QStringLiteral("Register Name"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditRegistername"));
    m_edit->setMaxLength(Registers::kMaxName);
    m_edit->setMinimumWidth(360);
    v->addWidget(m_edit);
    v->addSpacing(6);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &RegisterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    setFixedSize(sizeHint());
}

void RegisterDialog::prepare(Mode mode, const QString& name) {
    m_mode = mode;
    setWindowTitle(mode == Mode::New ? Registers::newCaption() : Registers::renameCaption());
    m_edit->setText(mode == Mode::New ? QString() : name);
    m_edit->selectAll();
    m_edit->setFocus();
}

QString RegisterDialog::name() const {
    return m_edit->text().trimmed();
}

void RegisterDialog::accept() {
    const QString refusal = store ? store(m_mode, m_edit->text()) : QString();
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}
