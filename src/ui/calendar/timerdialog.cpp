/*
 * Builds the timer dialog from its designer form and keeps pointers to its controls. prepareNew
 * and prepareChange load a timer into the controls and keep its number, so timer() can rebuild the
 * timer from them. Changing the date or the lead updates the "warn from" label through
 * Timers::warnFromText. accept checks the typed dates first and then Timers::problem, so the
 * dialog closes with OK only when the timer passes both checks.
 */
#include "timerdialog.h"

#include "app/clock.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include "ui_timerdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TimerDialog::TimerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ttimerform"));
    Ui::TimerDialog form;
    form.setupUi(this);
    m_date = form.TimerDatum;
    m_date->setFieldName(QStringLiteral("Timer Datum"));
    m_date->setCalendarPopup(true);
    m_lead = form.Vorlauf;
    // The spin box itself holds the lead between 0 and MaxLeadDays.
    m_lead->setRange(0, Timers::MaxLeadDays);
    m_warnFrom = form.WarnenAb;
    // Wide enough for any date, so that the row does not move while the lead changes.
    m_warnFrom->setMinimumWidth(
        m_warnFrom->fontMetrics().horizontalAdvance(QStringLiteral("(ab: 00.00.0000)")) + 8);
    m_active = form.CheckAktiv;
    m_reason = form.TimerGrund;
    // The editor stops accepting input at MaxReasonLength characters.
    m_reason->setMaxLength(Timers::MaxReasonLength);
    m_ok = form.ButtonOk;

    connect(m_lead, &QSpinBox::valueChanged, this, &TimerDialog::updateWarnFrom);
    connect(m_date, &DateField::dateChanged, this, &TimerDialog::updateWarnFrom);
    connect(m_ok, &QPushButton::clicked, this, &TimerDialog::accept);
    connect(form.ButtonAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    prepareNew();
    // The size is fixed after prepareNew has filled the controls, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TimerDialog::prepareNew() {
    // The new timer comes from Timers::newTimer for today, and isChange compares its number with
    // zero.
    prepareChange(Timers::newTimer(Clock::today()));
}

void TimerDialog::prepareChange(const Timers::Timer& t) {
    m_nr = t.nr;
    m_date->setDate(t.date);
    m_lead->setValue(t.leadDays);
    m_active->setChecked(t.active);
    m_reason->setText(t.reason);
    // Moving the cursor to the start makes a long reason show from its beginning.
    m_reason->setCursorPosition(0);
    // This call is needed because the signals fire only when a value actually changes; if the date
    // and lead stayed the same, the label would keep its old text, or stay empty on the first
    // load.
    updateWarnFrom();
}

void TimerDialog::showEvent(QShowEvent* event) {
    // The text fields take the program's background colour as it is now.
    const QString field = Appearance::fieldCss(Appearance::background());
    m_date->setStyleSheet(QStringLiteral("DateField { %1 }").arg(field));
    m_reason->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(field));
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, once the dialog is visible.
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
    // If the dates are not confirmed, the dialog stays open and this method shows no message.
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
