#include "newbookdialog.h"

#include "store/booklist.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

NewBookDialog::NewBookDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tdbnameform"));
    setWindowTitle(QStringLiteral("Neue Datenbank"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Datenbankname der neuen Datenbank eingeben"), this));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("EditName"));
    m_nameEdit->setMinimumWidth(380);
    m_nameEdit->setMaxLength(60);
    layout->addWidget(m_nameEdit);
    m_standardCategoriesBox =
        new QCheckBox(QStringLiteral("mit Standard-Kategorien, inkl. Unterkategorien"), this);
    m_standardCategoriesBox->setObjectName(QStringLiteral("CheckStandardkategorien"));
    layout->addWidget(m_standardCategoriesBox);
    auto* hint = new QLabel(
        QStringLiteral("Erlaubt sind Buchstaben und Ziffern; ä, ö und ü werden zu ae, oe und ue."), this);
    Appearance::instance().addHint(hint);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void NewBookDialog::prepare(bool firstBook) {
    m_nameEdit->clear();
    m_standardCategoriesBox->setChecked(firstBook);
    m_standardCategoriesBox->setEnabled(!firstBook);
    m_cleaned.clear();
    m_nameEdit->setFocus();
}

bool NewBookDialog::standardCategories() const {
    return m_standardCategoriesBox->isChecked();
}

void NewBookDialog::done(int result) {
    m_cleaned = BookList::cleanName(m_nameEdit->text());
    // Only a book about to be made is worth the warning; Cancel and Escape just close.
    if (result == QDialog::Accepted && !m_standardCategoriesBox->isChecked() &&
        Messages::confirm(
            QStringLiteral("Achtung es werden keine Standard-Kategorien, inkl. Unterkategorien angelegt!, "
                           "mit \"OK\" zurück zur Auswahl!")))
        return; // back to the dialog
    QDialog::done(result);
}
