#include "costcentreeditdialog.h"

#include "app/clock.h"
#include "categories/categories.h"
#include "contracts/companies.h"
#include "contracts/intervals.h"
#include "contractwidgets.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

CostCentreEditDialog::CostCentreEditDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkostenstelleneditform"));
    setWindowTitle(QStringLiteral("Kostenstelle Ändern"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditKostenstelle"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditKundennummer"));
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("BoxFirma"));
    m_tax = new QCheckBox(QStringLiteral("steuerrelevant"), this);
    m_tax->setObjectName(QStringLiteral("CheckSteuerrelevant"));
    m_main = new QComboBox(this);
    m_main->setObjectName(QStringLiteral("BoxHauptkategorie"));
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("BoxUnterkategorie"));
    m_start = dateEdit(this);
    m_start->setObjectName(QStringLiteral("DateVertragsbeginn"));
    m_start->setFieldName(QStringLiteral("Vertragsbeginn"));
    m_noDate = new QCheckBox(QStringLiteral("Noch kein Datum eingetragen"), this);
    m_noDate->setObjectName(QStringLiteral("CheckKeinDatum"));
    m_cancellation = dateEdit(this);
    m_cancellation->setObjectName(QStringLiteral("DateKuendigung"));
    m_cancellation->setFieldName(QStringLiteral("frühst mögl.Kündig."));
    m_watch = new QCheckBox(QStringLiteral("Kündigungs Datum / Zeitraum überwachen"), this);
    m_watch->setObjectName(QStringLiteral("CheckUeberwachen"));
    m_notice = new QLineEdit(this);
    m_notice->setObjectName(QStringLiteral("EditLaufzeit"));
    m_noteSheet = new QComboBox(this);
    m_noteSheet->setObjectName(QStringLiteral("BoxMerkzettel"));
    m_inactive = new QCheckBox(QStringLiteral("Kostenstelle auf \" Inaktiv \" setzen"), this);
    m_inactive->setObjectName(QStringLiteral("CheckInaktiv"));

    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(m_company, 1);
    companyRow->addWidget(m_tax);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addStretch();
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addWidget(m_cancellation);
    const struct {
        const char* text;
        const char* hint;
        Intervals::CalendarStep step;
    } steps[] = {
        {"◀ M", "einen Monat zurück", Intervals::CalendarStep::MonthBack},
        {"M ▶", "einen Monat vor", Intervals::CalendarStep::MonthForward},
        {"◀ J", "ein Jahr zurück", Intervals::CalendarStep::YearBack},
        {"J ▶", "ein Jahr vor", Intervals::CalendarStep::YearForward},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(steps[i].text), this);
        b->setToolTip(QString::fromUtf8(steps[i].hint));
        b->setAutoDefault(false);
        b->setFixedWidth(44);
        cancelRow->addWidget(b);
        m_stepButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, s = steps[i].step] { stepCancellation(int(s)); });
    }
    cancelRow->addStretch();

    form->addRow(QStringLiteral("Kostenstelle:"), m_name);
    form->addRow(QStringLiteral("Kundennummer:"), m_number);
    form->addRow(QStringLiteral("Firma:"), companyRow);
    form->addRow(QStringLiteral("Hauptkategorie:"), m_main);
    form->addRow(QStringLiteral("Unterkategorie:"), m_sub);
    form->addRow(QStringLiteral("Vertragsbegin:"), startRow);
    form->addRow(QString(), m_noDate);
    form->addRow(QStringLiteral("frühst mögl.Kündig.:"), cancelRow);
    form->addRow(QString(), m_watch);
    form->addRow(QStringLiteral("Infotext zu Kündigung:"), m_notice);
    form->addRow(QStringLiteral("Merkzettel zuweisen:"), m_noteSheet);
    outer->addLayout(form);
    outer->addSpacing(6);
    outer->addWidget(m_inactive);
    auto* inactiveNote = new QLabel(
        QStringLiteral("(Es erfolgt keine Anzeige in der Jahresübersicht, die Buchungsautomatik für "
                       "diese Kostenstelle wird deaktiviert)"),
        this);
    inactiveNote->setWordWrap(true);
    Appearance::instance().addHint(inactiveNote);
    outer->addWidget(inactiveNote);

    outer->addLayout(okCancelRow(this, [this] { save(); }));

    connect(m_main, &QComboBox::currentIndexChanged, this, [this] { fillSubs(0); });
    connect(m_noDate, &QCheckBox::toggled, this, [this](bool on) {
        m_cancellation->setEnabled(!on);
        for (QPushButton* b : m_stepButtons)
            b->setEnabled(!on);
    });
    setMinimumWidth(600);
}

void CostCentreEditDialog::prepare(const CostCentres::CostCentre& c) {
    m_nr = c.nr;
    m_merkzettelId = c.merkzettelId;
    m_savedName.clear();
    m_name->setText(c.beschreibung);
    m_number->setText(c.kundennummer);
    m_company->clear();
    m_company->addItem(QStringLiteral("noch keine Firma gewählt"), qint64(0));
    if (m_book)
        for (const QString& name : Companies::names(*m_book))
            if (const auto nr = Companies::firmennamezunummer(*m_book, name))
                m_company->addItem(name, *nr);
    m_company->setCurrentIndex(std::max(0, m_company->findData(c.adressenId)));
    m_tax->setChecked(c.steuerrelevant);
    {
        const QSignalBlocker block(m_main);
        m_main->clear();
        if (m_book)
            for (const auto& [nr, name] : Categories::mainEntries(*m_book))
                m_main->addItem(name, nr);
        m_main->setCurrentIndex(std::max(0, m_main->findData(c.hauptkatId)));
    }
    fillSubs(c.unterkatId);
    m_start->setDate(c.vertragsbeginn.isValid() ? c.vertragsbeginn : Clock::today());
    m_noDate->setChecked(!c.fruehstkuendigung.isValid());
    m_cancellation->setDate(c.fruehstkuendigung.isValid() ? c.fruehstkuendigung
                                                          : m_start->date().addDays(730));
    m_cancellation->setEnabled(c.fruehstkuendigung.isValid());
    for (QPushButton* b : m_stepButtons)
        b->setEnabled(c.fruehstkuendigung.isValid());
    m_watch->setChecked(c.ueberwachen);
    m_notice->setText(c.laufzeittxt);
    // "kein Merkzettel" first, then every sheet; the link is kept by the sheet's ID.
    m_noteSheet->clear();
    m_noteSheet->addItem(CostCentres::noNoteSheet(), qint64(0));
    if (m_book)
        for (const auto& [id, name] : CostCentres::noteSheets(*m_book))
            m_noteSheet->addItem(name, id);
    const int at = m_noteSheet->findData(c.merkzettelId);
    m_noteSheet->setCurrentIndex(at >= 0 ? at : 0);
    m_inactive->setChecked(c.inaktiv);
    m_name->setFocus();
}

void CostCentreEditDialog::fillSubs(qint64 select) {
    fillSubCategories(m_sub, m_book, m_main, select);
}

void CostCentreEditDialog::stepCancellation(int how) {
    if (!m_cancellation->hasDate())
        return;
    m_cancellation->setDate(Intervals::step(m_cancellation->date(), Intervals::CalendarStep(how)));
}

CostCentres::Edit CostCentreEditDialog::edit() const {
    CostCentres::Edit e;
    e.beschreibung = m_name->text();
    e.kundennummer = m_number->text();
    e.adressenId = m_company->currentData().toLongLong();
    e.steuerrelevant = m_tax->isChecked();
    e.hauptkatId = m_main->currentData().toLongLong();
    e.unterkatId = m_sub->currentIndex() >= 0 ? m_sub->currentData().toLongLong() : 1;
    e.vertragsbeginn = m_start->date();
    e.noCancellationDate = m_noDate->isChecked();
    e.fruehstkuendigung = m_cancellation->date();
    e.ueberwachen = m_watch->isChecked();
    e.laufzeittxt = m_notice->text();
    e.merkzettelId =
        m_noteSheet->currentIndex() >= 0 ? m_noteSheet->currentData().toLongLong() : m_merkzettelId;
    e.inaktiv = m_inactive->isChecked();
    return e;
}

void CostCentreEditDialog::save() {
    if (!m_book || !DateField::confirmDates(this))
        return;
    const CostCentres::Edit e = edit();
    if (const QString refusal = CostCentres::update(*m_book, m_nr, e); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    m_savedName = e.beschreibung.trimmed();
    accept();
}
