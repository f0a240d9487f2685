#include "newcostcentredialog.h"

#include "categories/categories.h"
#include "contracts/companies.h"
#include "contracts/intervals.h"
#include "contractwidgets.h"
#include "costcentresummarydialog.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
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
    auto* form = new QFormLayout;
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditBeschreibung"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditKundennummer"));
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("BoxFirma"));
    m_tax = new QCheckBox(QStringLiteral("steuerrelevant"), this);
    m_tax->setObjectName(QStringLiteral("CheckSteuerrelevant"));
    m_main = new QComboBox(this);
    m_main->setObjectName(QStringLiteral("BoxHauptkategorie"));
    auto* manage = new QPushButton(QStringLiteral("Verwalten"), this);
    manage->setObjectName(QStringLiteral("ButtonKategorien"));
    manage->setToolTip(QStringLiteral("Kategorien Verwalten"));
    manage->setAutoDefault(false);
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("BoxUnterkategorie"));
    m_interval = new QComboBox(this);
    m_interval->setObjectName(QStringLiteral("BoxZahlungszyklus"));
    m_start = dateEdit(this);
    m_start->setObjectName(QStringLiteral("DateVertragsbeginn"));
    m_start->setFieldName(QStringLiteral("Vertragsbeginn"));
    m_endless = new QCheckBox(QStringLiteral("nicht bestimmt"), this);
    m_endless->setObjectName(QStringLiteral("CheckNichtBestimmt"));
    m_endless->setToolTip(QStringLiteral(
        "checked: Die Zahlung wird für 2 Jahre, im vorraus eingetragen und automatisch verlängert"));
    m_end = dateEdit(this);
    m_end->setObjectName(QStringLiteral("DateVertragsende"));
    m_end->setFieldName(QStringLiteral("Vertragsende"));
    m_end->setToolTip(QStringLiteral("Die Zahlung wird bis zum Datum, im vorraus eingetragen"));
    m_cancellation = dateEdit(this);
    m_cancellation->setObjectName(QStringLiteral("DateKuendigung"));
    m_cancellation->setFieldName(QStringLiteral("frühst mögl.Kündig."));
    m_watch = new QCheckBox(QStringLiteral("Kündigungs Datum / Zeitraum überwachen"), this);
    m_watch->setObjectName(QStringLiteral("CheckUeberwachen"));
    m_notice = new QLineEdit(this);
    m_notice->setObjectName(QStringLiteral("EditLaufzeit"));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("MemoBemerkung"));
    m_remarks->setFixedHeight(70);

    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(m_company, 1);
    companyRow->addWidget(m_tax);
    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(m_main, 1);
    mainRow->addWidget(manage);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(m_endless);
    endRow->addSpacing(12);
    endRow->addWidget(new QLabel(QStringLiteral("Vertragsende:"), this));
    endRow->addWidget(m_end);
    endRow->addStretch();
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addStretch();
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addWidget(m_cancellation);
    cancelRow->addSpacing(12);
    cancelRow->addWidget(m_watch);
    cancelRow->addStretch();
    auto* noticeColumn = new QVBoxLayout;
    noticeColumn->setSpacing(2);
    noticeColumn->addWidget(m_notice);
    auto* example = new QLabel(
        QStringLiteral("(z.B.: 2 Monate zum Quartalsende im Vorraus, nur als Stütze zur ev.Kündigung)"),
        this);
    Appearance::instance().addHint(example);
    noticeColumn->addWidget(example);

    form->addRow(QStringLiteral("Beschreibung:"), m_name);
    form->addRow(QStringLiteral("Kundennummer:"), m_number);
    form->addRow(QStringLiteral("zugehörige Firma:"), companyRow);
    form->addRow(QStringLiteral("Hauptkategorie:"), mainRow);
    form->addRow(QStringLiteral("Unterkategorie:"), m_sub);
    form->addRow(QStringLiteral("Zahlungszyklus:"), m_interval);
    form->addRow(QStringLiteral("Vertragsbeginn:"), startRow);
    form->addRow(QString(), endRow);
    form->addRow(QStringLiteral("frühst mögl.Kündig.:"), cancelRow);
    form->addRow(QStringLiteral("Infotext zu Kündigung:"), noticeColumn);
    form->addRow(QStringLiteral("Bemerkung:"), m_remarks);
    outer->addLayout(form);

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

    connect(m_main, &QComboBox::currentIndexChanged, this, [this] { fillSubs(); });
    connect(manage, &QPushButton::clicked, this, [this] {
        if (!m_manageCategories)
            return;
        const QString keep = m_main->currentText();
        m_manageCategories();
        fillCategories(keep);
    });
    connect(m_start, &DateField::dateChanged, this, [this](const QDate& d) {
        if (!m_preparing && d.isValid())
            startChanged(d);
    });
    connect(m_endless, &QCheckBox::toggled, m_end, [this](bool on) { m_end->setEnabled(!on); });
    connect(m_expense, &QRadioButton::toggled, this, &NewCostCentreDialog::directionChanged);
    setMinimumWidth(640);
}

void NewCostCentreDialog::prepare(const QString& company, const QDate& today) {
    m_result = CostCentres::CreateResult();
    m_name->clear();
    m_number->clear();
    m_company->clear();
    m_company->addItem(QStringLiteral("noch keine Firma gewählt"), qint64(0));
    if (m_book)
        for (const QString& name : Companies::names(*m_book))
            if (const auto nr = Companies::firmennamezunummer(*m_book, name))
                m_company->addItem(name, *nr);
    const int preset = company.isEmpty() ? -1 : m_company->findText(company);
    m_company->setCurrentIndex(preset > 0 ? preset : 0);
    m_tax->setChecked(false);
    fillCategories(QString());
    m_interval->clear();
    if (m_book)
        for (const Intervals::Interval& i : Intervals::wizardChoices(*m_book))
            m_interval->addItem(i.label, i.nr);
    m_interval->setCurrentIndex(0);
    m_defaults = CostCentres::wizardDefaults(today);
    m_preparing = true;
    m_start->setDate(m_defaults.vertragsbeginn);
    m_preparing = false;
    m_end->setDate(m_defaults.vertragsende);
    m_first->setDate(m_defaults.ersterzahltag);
    m_cancellation->setDate(m_defaults.fruehstkuendigung);
    m_endless->setChecked(true);
    m_end->setEnabled(false);
    m_watch->setChecked(false);
    m_notice->clear();
    m_remarks->clear();
    m_expense->setChecked(true);
    m_amount->clear();
    directionChanged();
    m_name->setFocus();
}

void NewCostCentreDialog::fillCategories(const QString& keepMain) {
    const QSignalBlocker block(m_main);
    m_main->clear();
    if (m_book)
        for (const auto& [nr, name] : Categories::mainEntries(*m_book))
            m_main->addItem(name, nr);
    const int keep = keepMain.isEmpty() ? -1 : m_main->findText(keepMain);
    m_main->setCurrentIndex(keep >= 0 ? keep : 0);
    fillSubs();
}

void NewCostCentreDialog::fillSubs() {
    fillSubCategories(m_sub, m_book, m_main);
}

void NewCostCentreDialog::startChanged(const QDate& start) {
    m_defaults = CostCentres::afterStartChanged(m_defaults, start);
    m_first->setDate(m_defaults.ersterzahltag);
    m_end->setDate(m_defaults.vertragsende);
}

void NewCostCentreDialog::directionChanged() {
    setBackground(m_amount, directionColour(m_income->isChecked()));
}

CostCentres::NewCostCentre NewCostCentreDialog::input() const {
    CostCentres::NewCostCentre n;
    n.beschreibung = m_name->text();
    n.kundennummer = m_number->text();
    n.adressenId = m_company->currentData().toLongLong();
    n.steuerrelevant = m_tax->isChecked();
    n.hauptkatId = m_main->currentData().toLongLong();
    n.unterkatId = m_sub->currentIndex() >= 0 ? m_sub->currentData().toLongLong() : 1;
    n.fristId = m_interval->currentData().toLongLong();
    n.vertragsbeginn = m_start->date();
    n.endlos = m_endless->isChecked();
    n.vertragsende = m_end->date();
    n.fruehstkuendigung = m_cancellation->date();
    n.ueberwachen = m_watch->isChecked();
    n.laufzeittxt = m_notice->text();
    n.infos = m_remarks->toPlainText();
    n.einnahme = m_income->isChecked();
    n.ersterzahltag = m_first->date();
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
