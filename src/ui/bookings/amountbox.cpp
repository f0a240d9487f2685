/*
 * Builds the box for entering a booking's amount: a read-only sums line, the amount edit and the
 * expense/income choice. Keys in the edit go through eventFilter to amountKey. '+' moves the
 * amount into the sums as a "value + " term. Enter adds up sums plus amount with
 * BookingEntry::addUp, shows the total and emits totalled. m_income follows the radio buttons and
 * picks the edit's colour. m_chosenIncome records only user clicks and resetIncome.
 */
#include "amountbox.h"
#include "bookingcolours.h"

#include "bookings/bookingentry.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

AmountBox::AmountBox(QWidget* parent) : QGroupBox(parent) {
    auto* ag = new QGridLayout(this);
    m_sumsLabel = new QLabel(QStringLiteral("Summen:"), this);
    m_sumsEdit = new QLineEdit(this);
    m_sumsEdit->setObjectName(QStringLiteral("EditSummen"));
    m_sumsEdit->setReadOnly(true);
    m_sumsEdit->setFocusPolicy(Qt::NoFocus);
    ag->addWidget(m_sumsLabel, 0, 0);
    ag->addWidget(m_sumsEdit, 0, 1, 1, 3);
    auto* amountLabel = new QLabel(QStringLiteral("Be&trag:"), this);
    ag->addWidget(amountLabel, 1, 0);
    m_amountEdit = new QLineEdit(this);
    amountLabel->setBuddy(m_amountEdit);
    m_amountEdit->setObjectName(QStringLiteral("EditBetrag"));
    m_amountEdit->setAlignment(Qt::AlignRight);
    m_amountEdit->setMaxLength(20);
    QFont f = m_amountEdit->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    m_amountEdit->setFont(f);
    m_amountEdit->installEventFilter(this);
    // A leading comma gets a zero in front, e.g. ",5" becomes "0,5". The setText fires this slot
    // again, but the text no longer starts with a comma, so it stops there.
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.startsWith(QLatin1Char(','))) {
            m_amountEdit->setText(QLatin1Char('0') + t);
            m_amountEdit->end(false);
        }
    });
    ag->addWidget(m_amountEdit, 1, 1);
    m_expenseRadio = new QRadioButton(QStringLiteral("&Ausgabe"), this);
    m_incomeRadio = new QRadioButton(QStringLiteral("&Einnahme"), this);
    m_expenseRadio->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(m_expenseRadio);
    group->addButton(m_incomeRadio);
    connect(m_incomeRadio, &QRadioButton::toggled, this, [this](bool on) {
        m_income = on;
        paintKind();
    });
    // clicked comes from the user only, never from setIncome().
    connect(m_incomeRadio, &QRadioButton::clicked, this, [this] { m_chosenIncome = true; });
    connect(m_expenseRadio, &QRadioButton::clicked, this, [this] { m_chosenIncome = false; });
    ag->addWidget(m_expenseRadio, 1, 2);
    ag->addWidget(m_incomeRadio, 1, 3);
}

void AmountBox::paintKind() {
    BookingColours::paintControl(m_amountEdit,
                                 m_income ? BookingColours::kLightGreen : BookingColours::kLightRed);
}

void AmountBox::setIncome(bool income) {
    // Checking a radio also fires toggled, which sets m_income again. Checking the expense radio
    // unchecks income through the group, giving toggled(false).
    m_income = income;
    (income ? m_incomeRadio : m_expenseRadio)->setChecked(true);
    paintKind();
}

// Unlike setIncome, this also overwrites the choice the user last clicked.
void AmountBox::resetIncome(bool income) {
    m_chosenIncome = income;
    setIncome(income);
}

void AmountBox::clearSum() {
    m_sumsEdit->clear();
    m_sumsLabel->setEnabled(false);
}

void AmountBox::takeValue(const QString& value) {
    m_amountEdit->setText(value.trimmed());
    m_amountEdit->setFocus();
    m_amountEdit->end(false);
}

bool AmountBox::amountKey(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on an empty amount is swallowed and adds nothing.
        if (m_amountEdit->text().isEmpty())
            return true;
        // E.g. sums "12,50 + " and amount "3" give "12,50 + 3". Only if addUp yields a value does
        // that line become the sums and the total replace the amount.
        const QString line = m_sumsEdit->text() + m_amountEdit->text();
        const auto total = BookingEntry::addUp(line);
        if (!total) {
            Messages::information(
                QStringLiteral("Die Summe \"%1\" kann nicht berechnet werden: bitte nur Zahlen mit "
                               "Komma eingeben.")
                    .arg(line));
            return true;
        }
        m_sumsEdit->setText(line);
        // The label is enabled once the sums line has at least two characters.
        m_sumsLabel->setEnabled(m_sumsEdit->text().size() >= 2);
        m_amountEdit->setText(*total);
        Q_EMIT totalled();
        return true;
    }
    if (text == QLatin1String("+")) {
        if (!m_amountEdit->text().isEmpty()) {
            QString value = m_amountEdit->text();
            // The first term of an expense loses its minus, e.g. "-5" enters the sums as "5 + ";
            // later terms keep their sign.
            if (m_sumsEdit->text().isEmpty() && m_expenseRadio->isChecked())
                value.remove(QLatin1Char('-'));
            m_sumsEdit->setText(m_sumsEdit->text() + value + QStringLiteral(" + "));
            m_amountEdit->clear();
        }
        // '+' on an empty amount is swallowed and the sums stay as they are.
        m_sumsLabel->setEnabled(m_sumsEdit->text().size() >= 2);
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
        key == Qt::Key_Escape) // Escape closes the window as from anywhere else
        return false;
    // Returning false hands digits and the comma to the edit; a typed minus is not among them, so
    // one can only arrive through takeValue.
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(",")))
        return false;
    return true; // every other key is dropped
}

bool AmountBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_amountEdit) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Ctrl shortcuts such as copy and paste reach the edit unfiltered.
            if (k->modifiers() & Qt::ControlModifier)
                return false;
            return amountKey(k->key(), k->text());
        }
        // A press into the amount empties both it and the sums; the event still goes on to the
        // edit.
        if (e->type() == QEvent::MouseButtonPress) {
            m_amountEdit->clear();
            clearSum();
        }
    }
    return QGroupBox::eventFilter(watched, e);
}
