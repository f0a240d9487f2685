#include "namedialog.h"

#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/ontop.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Drops the characters a file name cannot hold instead of refusing the whole input, so a
// pasted text keeps the rest.
class FileNameCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString forbidden = NameDialog::forbiddenCharacters();
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (forbidden.contains(c) || c.category() == QChar::Other_Control) {
                if (i < pos)
                    --newPos;
                continue;
            }
            kept.append(c);
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

} // namespace

NameDialog::NameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("EditName"));
    m_field->setMaxLength(100);
    m_field->setMinimumWidth(420);
    m_field->setValidator(new FileNameCharacters(m_field));
    Appearance::paintBackground(m_field, Appearance::background());
    layout->addWidget(m_field);

    auto* row = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("ok"), this);
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    m_ok->setDefault(true);
    m_abort = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abort->setObjectName(QStringLiteral("ButtonAbbrechen"));
    m_abort->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(m_abort);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
}

QString NameDialog::forbiddenCharacters() {
    return QStringLiteral("\\/:*?\"<>,");
}

std::optional<QString> NameDialog::ask(const QString& caption, const QString& preset,
                                       const QString& acceptText) {
    setWindowTitle(caption);
    m_ok->setText(acceptText.isEmpty() ? QStringLiteral("ok") : acceptText);
    // The caption is the only place that names the refused characters: keep it readable.
    m_field->setMinimumWidth(qMax(420, fontMetrics().horizontalAdvance(caption) + 80));
    Appearance::paintBackground(m_field, Appearance::background());
    m_field->setText(preset);
    m_field->selectAll();
    m_field->setFocus();
    OnTopSuspend guard;
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_field->text();
}

std::optional<QString> NameDialog::getName(QWidget* parent, const QString& caption, const QString& preset,
                                           const QString& acceptText) {
    NameDialog dialog(parent);
    return dialog.ask(caption, preset, acceptText);
}
