#include "timerdialog.h"

#include "app/clock.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TimerDialog::TimerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ttimerform"));
    setWindowTitle(QStringLiteral("Ein neuen Timer setzen"));

    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("TimerDatum"));
    m_date->setFieldName(QStringLiteral("Timer Datum"));
    m_date->setCalendarPopup(true);
    m_lead = new QSpinBox(this);
    m_lead->setObjectName(QStringLiteral("Vorlauf"));
    m_lead->setRange(0, Timers::MaxLeadDays);
    m_warnFrom = new QLabel(this);
    m_warnFrom->setObjectName(QStringLiteral("WarnenAb"));
    m_warnFrom->setMinimumWidth(
        m_warnFrom->fontMetrics().horizontalAdvance(QStringLiteral("(ab: 00.00.0000)")) + 8);
    m_active = new QCheckBox(QStringLiteral("aktiv"), this);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("TimerGrund"));
    m_reason->setMaxLength(Timers::MaxReasonLength);
    m_reason->setMinimumWidth(460);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Timer Datum:"), this), 0, 0);
    grid->addWidget(m_date, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Tage vor Timerdatum warnen:"), this), 1, 0);
    auto* leadRow = new QHBoxLayout;
    leadRow->addWidget(m_lead);
    leadRow->addSpacing(8);
    leadRow->addWidget(m_warnFrom);
    leadRow->addStretch(1);
    leadRow->addWidget(m_active);
    grid->addLayout(leadRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Timer Grund:"), this), 2, 0);
    grid->addWidget(m_reason, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_lead, &QSpinBox::valueChanged, this, &TimerDialog::updateWarnFrom);
    connect(m_date, &DateField::dateChanged, this, &TimerDialog::updateWarnFrom);
    connect(m_ok, &QPushButton::clicked, this, &TimerDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    prepareNew();
    setFixedSize(sizeHint());
}

void TimerDialog::prepareNew() {
    prepareChange(Timers::newTimer(Clock::today()));
}

void TimerDialog::prepareChange(const Timers::Timer& t) {
    m_nr = t.nr;
    m_date->setDate(t.date);
    m_lead->setValue(t.leadDays);
    m_active->setChecked(t.active);
    m_reason->setText(t.reason);
    m_reason->setCursorPosition(0);
    updateWarnFrom();
}

void TimerDialog::showEvent(QShowEvent* event) {
    // The text fields take the program's background colour as it is now.
    const QString field = Appearance::fieldCss(Appearance::background());
    m_date->setStyleSheet(QStringLiteral("DateField { %1 }").arg(field));
    m_reason->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(field));
    QDialog::showEvent(event);
    m_reason->setFocus();
}

Timers::Timer TimerDialog::timer() const {
    Timers::Timer t;
    t.nr = m_nr;
    t.date = m_date->date();
    t.leadDays = m_lead->value();
    t.active = m_active->isChecked();
    t.reason = m_reason->text();
    return t;
}

void TimerDialog::accept() {
    if (!DateField::confirmDates(this))
        return;
    const QString why = Timers::problem(timer());
    if (!why.isEmpty()) {
        Messages::warning(why);
        return;
    }
    QDialog::accept();
}

void TimerDialog::updateWarnFrom() {
    m_warnFrom->setText(Timers::warnFromText(m_date->date(), m_lead->value()));
}
