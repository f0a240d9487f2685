/*
 * Asks for the end date of a contract and sets it through CostCentres::setEnd. prepare must be
 * called first, to give the contract's number, name, earliest date and proposed date. setBook
 * supplies the book.
 */
#include "contractenddialog.h"

#include "contractwidgets.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ContractEndDialog::ContractEndDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tvertragsendeform"));
    setWindowTitle(CostCentres::endDialogCaption(QString()));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Vertragsende:"), this));
    m_date = ContractWidgets::dateEdit(this);
    m_date->setObjectName(QStringLiteral("DateVertragsende"));
    m_date->setFieldName(QStringLiteral("Vertragsende"));
    row->addWidget(m_date);
    row->addStretch();
    outer->addLayout(row);
    auto* note = new QLabel(QStringLiteral("(alle Buchungen späteren Datums werden gelöscht)"), this);
    Appearance::instance().addWarning(note);
    outer->addWidget(note);
    outer->addLayout(ContractWidgets::okCancelRow(this, [this] { save(); }));
    setMinimumWidth(420);
}

void ContractEndDialog::prepare(const CostCentres::CostCentre& c, const QDate& today) {
    m_nr = c.nr;
    m_name = c.name;
    setWindowTitle(CostCentres::endDialogCaption(c.name));
    // Without a valid contract start, the earliest allowed date falls back to 1 January 1900.
    m_date->setMinimumDate(c.contractStart.isValid() ? c.contractStart : QDate(1900, 1, 1));
    m_date->setDate(CostCentres::endDialogStart(c, today));
}

void ContractEndDialog::save() {
    // With no book, or with dates the date fields do not confirm, the dialog stays open without
    // asking.
    if (!m_book || !DateField::confirmDates(this))
        return;
    const QDate end = m_date->date();
    // Declining closes the dialog unchanged. A refusal from setEnd keeps it open for another date.
    if (!Messages::confirm(CostCentres::setEndQuestion(m_name, end))) {
        reject();
        return;
    }
    if (const QString refusal = CostCentres::setEnd(*m_book, m_nr, end); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    accept();
}
