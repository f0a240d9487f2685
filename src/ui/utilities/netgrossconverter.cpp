/*
 * Builds the VAT group box and converts between net and gross amounts through TapeCalculator. The
 * net, gross and rate fields share one event filter, installed by amountEdit. A mouse press in any
 * of them empties the amounts, and in the rate field it first steps the rate with nextVatRate.
 * Printable keys that acceptsAmountKey refuses are swallowed. Leaving the net or gross field runs
 * the matching conversion, which reports its message and fills the other two fields only on
 * success.
 */
#include "netgrossconverter.h"

#include "utilities/tapecalculator.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NetGrossConverter::NetGrossConverter(QWidget* parent)
    : QGroupBox(QStringLiteral("Brutto <-> Netto Rechner"), parent) {
    setObjectName(QStringLiteral("GroupMwst"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(8);
    m_net = amountEdit(QStringLiteral("EditNetto"));
    m_gross = amountEdit(QStringLiteral("EditBrutto"));
    m_rate = amountEdit(QStringLiteral("EditMwst"));
    // The same starting rate is set again by resetRate, so the two values have to stay equal.
    m_rate->setText(QStringLiteral("19"));
    m_rate->setFixedWidth(48);
    m_vat = new QLineEdit(this);
    m_vat->setObjectName(QStringLiteral("EditSummeMwst"));
    m_vat->setAlignment(Qt::AlignRight);
    m_vat->setReadOnly(true);
    // The VAT sum is written only by the conversions, so it takes neither typing nor focus.
    m_vat->setFocusPolicy(Qt::NoFocus);
    auto* rateClear = new QPushButton(QStringLiteral("C"), this);
    // Inside a dialog, Enter in an amount field then does not press this clear button.
    rateClear->setAutoDefault(false);
    rateClear->setFocusPolicy(Qt::NoFocus);
    rateClear->setFixedWidth(32);
    // Clearing the rate leaves the amounts alone; the next conversion reads the empty rate text.
    connect(rateClear, &QPushButton::clicked, m_rate, &QLineEdit::clear);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), this));
    rateRow->addStretch();
    rateRow->addWidget(rateClear);
    grid->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 0);
    grid->addWidget(m_net, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Brutto"), this), 1, 0);
    grid->addWidget(m_gross, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mwst"), this), 2, 0);
    grid->addLayout(rateRow, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe Mwst"), this), 3, 0);
    grid->addWidget(m_vat, 3, 1);
    grid->setRowStretch(4, 1);
    connect(m_net, &QLineEdit::editingFinished, this, &NetGrossConverter::convertFromNet);
    connect(m_gross, &QLineEdit::editingFinished, this, &NetGrossConverter::convertFromGross);
}

QLineEdit* NetGrossConverter::amountEdit(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // Every field made here, the rate included, sends its mouse and key events through eventFilter
    // below.
    e->installEventFilter(this);
    return e;
}

void NetGrossConverter::setDecimals(int decimals) {
    // Amounts worked out with the old number of decimals are dropped rather than left at the wrong
    // precision.
    m_decimals = decimals;
    clearAmounts();
}

void NetGrossConverter::resetRate() {
    m_rate->setText(QStringLiteral("19"));
}

void NetGrossConverter::clearAmounts() {
    m_net->clear();
    m_gross->clear();
    m_vat->clear();
}

void NetGrossConverter::convertFromNet() {
    const auto r = TapeCalculator::fromNet(m_net->text(), m_rate->text(), m_decimals);
    // An empty result returns before any signal, so the previous message and fields stay as they
    // were.
    if (!r)
        return;
    // Emitted before the success check, so a good conversion sends an empty text and wipes an
    // earlier message.
    Q_EMIT messageChanged(r->error);
    if (!r->ok())
        return;
    m_gross->setText(r->gross);
    m_vat->setText(r->vat);
}

void NetGrossConverter::convertFromGross() {
    const auto r = TapeCalculator::fromGross(m_gross->text(), m_rate->text(), m_decimals);
    if (!r)
        return;
    Q_EMIT messageChanged(r->error);
    if (!r->ok())
        return;
    m_net->setText(r->net);
    m_vat->setText(r->vat);
}

bool NetGrossConverter::eventFilter(QObject* watched, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == m_net || edit == m_gross || edit == m_rate)) {
        if (e->type() == QEvent::MouseButtonPress) {
            if (edit == m_rate)
                m_rate->setText(TapeCalculator::nextVatRate(m_rate->text()));
            // Runs after the rate step, so amounts computed at the old rate never stay beside the
            // new one.
            clearAmounts();
        } else if (e->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(e)->text();
            // Only single printable characters are checked, so Backspace, arrows and Enter always
            // pass; acceptsAmountKey sees the whole current text, not the cursor or selection, and
            // returning true keeps the key from the field.
            if (text.size() == 1 && text.at(0).isPrint() &&
                !TapeCalculator::acceptsAmountKey(edit->text(), text.at(0)))
                return true;
        }
    }
    // Events the filter does not swallow go on to the base class and then to the field.
    return QGroupBox::eventFilter(watched, e);
}
