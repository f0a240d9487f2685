#include "newcostcentredialog.h"

#include "contracts/intervals.h"
#include "contractwidgets.h"
#include "costcentreform.h"
#include "costcentresummarydialog.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

NewCostCentreDialog::NewCostCentreDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tneuekostenstelle"));
    setWindowTitle(QStringLiteral("Neue Kostenstelle anlegen"));
    auto* outer = new QVBoxLayout(this);
    m_form = new CostCentreForm(CostCentreForm::Kind::New, this);
    outer->addWidget(m_form);

    auto* payment = new QGroupBox(QStringLiteral("  Zahlung zu Beginn  "), this);
    auto* pg = new QHBoxLayout(payment);
    m_expense = new QRadioButton(QStringLiteral("Ausgabe"), payment);
    m_expense->setObjectName(QStringLiteral("RadioAusgabe"));
    m_income = new QRadioButton(QStringLiteral("Einnahme"), payment);
    m_income->setObjectName(QStringLiteral("RadioEinnahme"));
    m_expense->setChecked(true);
    m_first = dateEdit(payment);
    m_first->setObjectName(QStringLiteral("DateErsteZahlung"));
    m_first->setFieldName(QStringLiteral("erste Zahlung am"));
    m_amount = ContractWidgets::amountEdit(payment);
    m_amount->setObjectName(QStringLiteral("EditSumme"));
    m_amount->setFixedWidth(130);
    pg->addWidget(m_expense);
    pg->addWidget(m_income);
    pg->addSpacing(20);
    pg->addWidget(new QLabel(QStringLiteral("erste Zahlung am:"), payment));
    pg->addWidget(m_first);
    pg->addSpacing(20);
    pg->addWidget(m_amount);
    pg->addWidget(new QLabel(QStringLiteral("€"), payment));
    pg->addStretch();
    outer->addWidget(payment);

    auto* note = new QLabel(QStringLiteral("vorzugsweise den den Vertragsbegin auf das Datum stellen an dem "
                                           "die Kostenstelle angelegt wird "),
                            this);
    Appearance::instance().addHint(note);
    outer->addWidget(note);

    outer->addLayout(okCancelRow(this, [this] { save(); }));

    m_summary = new CostCentreSummaryDialog(this);

    connect(m_form->startEdit(), &DateField::dateChanged, this, [this](const QDate& d) {
        if (!m_preparing && d.isValid())
            startChanged(d);
    });
    connect(m_expense, &QRadioButton::toggled, this, &NewCostCentreDialog::directionChanged);
    setMinimumWidth(640);
}

void NewCostCentreDialog::setBook(Book* book) {
    m_book = book;
    m_form->setBook(book);
}

void NewCostCentreDialog::setCategoryManager(std::function<void()> manage) {
    m_form->setCategoryManager(std::move(manage));
}

void NewCostCentreDialog::prepare(const QString& company, const QDate& today) {
    m_result = CostCentres::CreateResult();
    nameEdit()->clear();
    numberEdit()->clear();
    m_form->fillCompanies(0);
    QComboBox* companies = companyBox();
    const int preset = company.isEmpty() ? -1 : companies->findText(company);
    companies->setCurrentIndex(preset > 0 ? preset : 0);
    taxBox()->setChecked(false);
    m_form->fillCategories(0);
    QComboBox* interval = intervalBox();
    interval->clear();
    if (m_book)
        for (const Intervals::Interval& i : Intervals::wizardChoices(*m_book))
            interval->addItem(i.label, i.nr);
    interval->setCurrentIndex(0);
    m_defaults = CostCentres::wizardDefaults(today);
    m_preparing = true;
    startEdit()->setDate(m_defaults.contractStart);
    m_preparing = false;
    endEdit()->setDate(m_defaults.contractEnd);
    m_first->setDate(m_defaults.firstPaymentDay);
    cancellationEdit()->setDate(m_defaults.earliestCancellation);
    endlessBox()->setChecked(true);
    endEdit()->setEnabled(false);
    watchBox()->setChecked(false);
    noticeEdit()->clear();
    remarksEdit()->clear();
    m_expense->setChecked(true);
    m_amount->clear();
    directionChanged();
    nameEdit()->setFocus();
}

void NewCostCentreDialog::startChanged(const QDate& start) {
    m_defaults = CostCentres::afterStartChanged(m_defaults, start);
    m_first->setDate(m_defaults.firstPaymentDay);
    endEdit()->setDate(m_defaults.contractEnd);
}

void NewCostCentreDialog::directionChanged() {
    setBackground(m_amount, directionColour(m_income->isChecked()));
}

CostCentres::NewCostCentre NewCostCentreDialog::input() const {
    CostCentres::NewCostCentre n;
    n.name = nameEdit()->text();
    n.customerNumber = numberEdit()->text();
    n.company = companyBox()->currentData().toLongLong();
    n.taxRelevant = taxBox()->isChecked();
    n.category = mainBox()->currentData().toLongLong();
    n.subcategory = m_form->chosenSub();
    n.interval = intervalBox()->currentData().toLongLong();
    n.contractStart = startEdit()->date();
    n.endless = endlessBox()->isChecked();
    n.contractEnd = endEdit()->date();
    n.earliestCancellation = cancellationEdit()->date();
    n.watched = watchBox()->isChecked();
    n.termText = noticeEdit()->text();
    n.info = remarksEdit()->toPlainText();
    n.income = m_income->isChecked();
    n.firstPaymentDay = m_first->date();
    n.amount = m_amount->text();
    return n;
}

void NewCostCentreDialog::save() {
    if (!m_book || !DateField::confirmDates(this))
        return;
    const CostCentres::NewCostCentre n = input();
    if (const QString refusal = CostCentres::wizardRefusal(*m_book, n); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    const CostCentres::Prepared p = CostCentres::prepare(*m_book, n);
    for (const QString& notice : p.notices)
        Messages::information(notice);
    m_summary->setRows(CostCentres::summaryRows(*m_book, n, p));
    {
        OnTopSuspend guard;
        if (m_summary->exec() != QDialog::Accepted)
            return; // "Zurück"
    }
    const CostCentres::CreateResult r = CostCentres::create(*m_book, n);
    if (!r.ok) {
        Messages::information(r.message);
        return;
    }
    m_result = r;
    accept();
}
