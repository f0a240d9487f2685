/*
 * Edits an existing cost centre with a form in edit mode plus an inactive switch. After setBook,
 * prepare loads the cost centre into the form. OK calls save, which confirms the dates, collects
 * the form through edit() and passes it to CostCentres::update. A refusal is shown and keeps the
 * dialog open. On success savedName holds the trimmed name and the dialog is accepted. The dialog
 * is reused, so prepare resets everything from the last run.
 */
#include "costcentreeditdialog.h"

#include "app/clock.h"
#include "contracts/costcentrenotesheet.h"
#include "contractwidgets.h"
#include "costcentreform.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ContractWidgets;

CostCentreEditDialog::CostCentreEditDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkostenstelleneditform"));
    setWindowTitle(QStringLiteral("Kostenstelle Ändern"));
    auto* outer = new QVBoxLayout(this);
    m_form = new CostCentreForm(CostCentreForm::Kind::Edit, this);
    outer->addWidget(m_form);
    m_inactive = new QCheckBox(QStringLiteral("Kostenstelle auf \" Inaktiv \" setzen"), this);
    m_inactive->setObjectName(QStringLiteral("CheckInaktiv"));
    outer->addSpacing(6);
    outer->addWidget(m_inactive);
    auto* inactiveNote = new QLabel(
        QStringLiteral("(Es erfolgt keine Anzeige in der Jahresübersicht, die Buchungsautomatik für "
                       "diese Kostenstelle wird deaktiviert)"),
        this);
    inactiveNote->setWordWrap(true);
    Appearance::instance().addHint(inactiveNote);
    outer->addWidget(inactiveNote);

    // OK runs save, which closes the dialog only on success; Abbrechen rejects.
    outer->addLayout(okCancelRow(this, [this] { save(); }));

    setMinimumWidth(600);
}

void CostCentreEditDialog::setBook(Book* book) {
    m_book = book;
    // The form needs the book as well, for its company, category and sheet lists.
    m_form->setBook(book);
}

void CostCentreEditDialog::prepare(const CostCentres::CostCentre& c) {
    m_nr = c.nr;
    // Kept as the fallback for edit() when the sheet box has no current entry.
    m_merkzettelId = c.noteSheet;
    // Cleared so that a cancelled run does not report the name from an earlier one.
    m_savedName.clear();
    nameEdit()->setText(c.name);
    numberEdit()->setText(c.customerNumber);
    m_form->fillCompanies(c.company);
    m_form->taxBox()->setChecked(c.taxRelevant);
    m_form->fillCategories(c.category, c.subcategory);
    DateField* start = m_form->startEdit();
    // A cost centre without a valid start date shows today.
    start->setDate(c.contractStart.isValid() ? c.contractStart : Clock::today());
    noDateBox()->setChecked(!c.earliestCancellation.isValid());
    cancellationEdit()->setDate(c.earliestCancellation.isValid() ? c.earliestCancellation
                                                                 : start->date().addDays(730));
    m_form->setCancellationEnabled(c.earliestCancellation.isValid());
    m_form->watchBox()->setChecked(c.watched);
    m_form->noticeEdit()->setText(c.termText);
    // "kein Merkzettel" first, then every sheet; the link is kept by the sheet's ID.
    QComboBox* sheets = noteSheetBox();
    sheets->clear();
    sheets->addItem(CostCentres::noNoteSheet(), qint64(0));
    if (m_book)
        for (const auto& [id, name] : CostCentres::noteSheets(*m_book))
            sheets->addItem(name, id);
    // A sheet missing from the list falls back to entry 0, "kein Merkzettel".
    const int at = sheets->findData(c.noteSheet);
    sheets->setCurrentIndex(at >= 0 ? at : 0);
    m_inactive->setChecked(c.inactive);
    nameEdit()->setFocus();
}

CostCentres::Edit CostCentreEditDialog::edit() const {
    CostCentres::Edit e;
    e.name = nameEdit()->text();
    e.customerNumber = numberEdit()->text();
    e.company = companyBox()->currentData().toLongLong();
    e.taxRelevant = m_form->taxBox()->isChecked();
    e.category = mainBox()->currentData().toLongLong();
    e.subcategory = m_form->chosenSub();
    e.contractStart = m_form->startEdit()->date();
    // The flag and the date are both passed on, and the date is read even when the flag says there
    // is none.
    e.noCancellationDate = noDateBox()->isChecked();
    e.earliestCancellation = cancellationEdit()->date();
    e.watched = m_form->watchBox()->isChecked();
    e.termText = m_form->noticeEdit()->text();
    QComboBox* sheets = noteSheetBox();
    // The index is -1 only for an empty box; then the sheet loaded by prepare is kept.
    e.noteSheet = sheets->currentIndex() >= 0 ? sheets->currentData().toLongLong() : m_merkzettelId;
    e.inactive = m_inactive->isChecked();
    return e;
}

void CostCentreEditDialog::save() {
    // Without a book, or when the dates are not confirmed, the dialog stays open.
    if (!m_book || !DateField::confirmDates(this))
        return;
    const CostCentres::Edit e = edit();
    // A non-empty text from update is a refusal; it is shown, and the dialog stays open for a
    // correction.
    if (const QString refusal = CostCentres::update(*m_book, m_nr, e); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    // The trimmed name is reported back through savedName.
    m_savedName = e.name.trimmed();
    accept();
}
