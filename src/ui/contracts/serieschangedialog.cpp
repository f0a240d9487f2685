/*
 * A dialog that changes a fixed-cost series from a new first payment date with a new amount.
 * prepare() loads the old date, amount and interval of one cost centre through
 * FixedCosts::changeDialog and must return true before the dialog is shown. updateTexts keeps the
 * "ab" label and the amount preview in step with the date field and the amount edit. save() checks
 * the input, asks for confirmation and runs FixedCosts::changeSeries, and it keeps the result only
 * when the change succeeds.
 */
#include "serieschangedialog.h"

#include "contracts/costcentre.h"
#include "contractwidgets.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A bold label at least 140 px wide for a value that is shown but not edited.
QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setMinimumWidth(140);
    return l;
}

} // namespace

SeriesChangeDialog::SeriesChangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tneufestkostenform"));
    setWindowTitle(QStringLiteral("Datum / Summe ändern: "));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    m_oldDate = valueLabel(this);
    m_oldDate->setObjectName(QStringLiteral("LabelAltesDatum"));
    m_oldAmount = valueLabel(this);
    m_oldAmount->setObjectName(QStringLiteral("LabelAlteSumme"));
    m_interval = valueLabel(this);
    m_interval->setObjectName(QStringLiteral("LabelZyklus"));
    m_date = ContractWidgets::dateEdit(this);
    m_date->setObjectName(QStringLiteral("DateNeuesDatum"));
    m_date->setFieldName(QStringLiteral("1. neues Zahlungsdatum"));
    m_from = valueLabel(this);
    m_from->setObjectName(QStringLiteral("LabelAb"));
    m_amount = ContractWidgets::amountEdit(this);
    m_amount->setObjectName(QStringLiteral("EditNeueSumme"));
    // The dialog sees the amount edit's events first; see eventFilter.
    m_amount->installEventFilter(this);
    m_amountText = valueLabel(this);
    m_amountText->setObjectName(QStringLiteral("LabelSumme"));

    grid->addWidget(new QLabel(QStringLiteral("altes Datum: "), this), 0, 0);
    grid->addWidget(m_oldDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("alte Summe: "), this), 1, 0);
    grid->addWidget(m_oldAmount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zahlungs-Zyklus:"), this), 2, 0);
    grid->addWidget(m_interval, 2, 1);
    grid->setRowMinimumHeight(3, 8);
    grid->addWidget(new QLabel(QStringLiteral("1. neues Zahlungsdatum"), this), 4, 0);
    grid->addWidget(m_date, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("ab:"), this), 5, 0);
    grid->addWidget(m_from, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Neue Summe"), this), 6, 0);
    grid->addWidget(m_amount, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe:"), this), 7, 0);
    grid->addWidget(m_amountText, 7, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);

    outer->addLayout(ContractWidgets::okCancelRow(this, [this] { save(); }));

    connect(m_date, &DateField::dateChanged, this, &SeriesChangeDialog::updateTexts);
    connect(m_amount, &QLineEdit::textChanged, this, &SeriesChangeDialog::updateTexts);
    setMinimumWidth(420);
}

bool SeriesChangeDialog::prepare(qint64 costCentreNr, std::optional<qint64> bookingNr, const QDate& today) {
    // Clears the previous result first, so a failed prepare or a cancelled dialog never leaves an
    // old one behind.
    m_result = FixedCosts::ChangeResult();
    if (!m_book)
        return false;
    m_info = FixedCosts::changeDialog(*m_book, costCentreNr, bookingNr, today);
    if (!m_info.found)
        return false;
    const auto c = CostCentres::read(*m_book, costCentreNr);
    m_kundenNr = costCentreNr;
    // A cost centre that cannot be read counts as an expense; the flag picks the amount field's
    // colour and goes into newAmountText.
    m_income = c && c->income;
    m_today = today;
    // The change starts from the series' start only when it has a payment; otherwise changeSeries
    // gets no start.
    m_changeFrom = m_info.hasPayment ? std::optional<QDate>(m_info.start) : std::nullopt;
    setWindowTitle(m_info.caption);
    m_oldDate->setText(m_info.oldDate);
    m_oldAmount->setText(m_info.oldAmount);
    m_interval->setText(m_info.interval);
    ContractWidgets::setBackground(m_amount, ContractWidgets::directionColour(m_income));
    m_amount->clear();
    m_date->setDate(m_info.start);
    // Runs once more so both labels match the new values even if neither signal fired.
    updateTexts();
    m_amount->setFocus();
    return true;
}

void SeriesChangeDialog::updateTexts() {
    m_from->setText(m_date->date().toString(QStringLiteral("dd.MM.yyyy")));
    m_amountText->setText(FixedCosts::newAmountText(m_amount->text(), m_income));
}

void SeriesChangeDialog::save() {
    // Order: the dates are confirmed, the typed amount is checked, then the question is asked. A
    // "no" closes the dialog as rejected, while a refusal or a failed change keeps it open with a
    // message.
    if (!m_book || !DateField::confirmDates(this))
        return;
    const QString typed = m_amount->text();
    if (const QString refusal = FixedCosts::changeRefusal(typed); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    const QDate newDate = m_date->date();
    if (!Messages::confirm(FixedCosts::changeQuestion(newDate, m_info.interval,
                                                      FixedCosts::newAmountText(typed, m_income)))) {
        reject();
        return;
    }
    const FixedCosts::ChangeResult r =
        FixedCosts::changeSeries(*m_book, m_kundenNr, m_changeFrom, newDate, typed, m_today);
    if (!r.ok) {
        Messages::information(r.message);
        return;
    }
    m_result = r;
    accept();
}

bool SeriesChangeDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_amount) {
        // A click empties the field; so does a typed minus (the direction is the contract's).
        if (e->type() == QEvent::MouseButtonPress)
            m_amount->clear();
        else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->text() == QLatin1String("-")) {
            m_amount->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
