#include "newbookdialog.h"

#include "app/messages.h"
#include "store/booklist.h"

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
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(380);
    Edit1->setMaxLength(60);
    layout->addWidget(Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("mit Standard-Kategorien, inkl. Unterkategorien"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    auto* hint = new QLabel(
        QStringLiteral("Erlaubt sind Buchstaben und Ziffern; ä, ö und ü werden zu ae, oe und ue."), this);
    hint->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void NewBookDialog::prepare(bool firstBook) {
    Edit1->clear();
    CheckBox1->setChecked(firstBook);
    CheckBox1->setEnabled(!firstBook);
    m_cleaned.clear();
    Edit1->setFocus();
}

bool NewBookDialog::standardCategories() const {
    return CheckBox1->isChecked();
}

void NewBookDialog::done(int result) {
    m_cleaned = BookList::cleanName(Edit1->text());
    if (!CheckBox1->isChecked() &&
        Messages::confirm(
            QStringLiteral("Achtung es werden keine Standard-Kategorien, inkl. Unterkategorien angelegt!, "
                           "mit \"OK\" zurück zur Auswahl!")))
        return; // back to the dialog
    QDialog::done(result);
}
