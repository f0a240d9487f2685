/*
 * Shows sums of the bookings: incomes and expenses split into fixed and single, the balance,
 * amounts still open, the next month's figure, cash, a captioned further amount and a monthly
 * target balance. Callers push figures in through showSums, showPending, showNextMonth, showTarget
 * and setCashFields, and the panel keeps them in m_sums, m_nextMonth, m_furtherText and the cash
 * field. recomputeTarget feeds these to targetBalance when cash is typed or cleared, when the
 * further input closes and on showTarget(true), so m_sums must be set first. Input goes out
 * through switchToggled, cashEdited, inputFinished and resetClicked, and the switch's state is
 * kept in Settings.
 */
#include "sumspanel.h"
#include "app/notavailable.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "store/book.h"
#include "store/query.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/stylesheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Bookings;

using namespace BookingColours;

namespace {

// The target field's blue, taken from the booking cards' colour.
const QColor kLightBlue = BookingColours::kCardBlue;

// Makes a small framed square to sit beside a field, hidden at first; callers colour it with
// paintField and show it when the field has a value.
QLabel* marker(QWidget* parent) {
    auto* m = new QLabel(parent);
    m->setFixedSize(12, 12);
    m->setFrameShape(QFrame::Box);
    // The marker's place stays reserved, so showing it never squeezes the captions.
    QSizePolicy keep = m->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m->setSizePolicy(keep);
    m->hide();
    return m;
}

} // namespace

// The title carries a count of 0 until showSums replaces it.
SumsPanel::SumsPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("PanelAuswertung"));
    setTitle(QStringLiteral("Auswertung / Ergebnisse aller 0 Buchungen"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(14);

    outer->addLayout(buildSumsGrid());
    outer->addLayout(buildOpenAmounts());
    outer->addLayout(buildTargetGrid(), 1);

    // Colours need every field to exist, so they are applied after the three layouts are built.
    applyColours();
    // The switch is set before the toggled connection below, so restoring the stored state neither
    // writes Settings back nor emits switchToggled.
    m_switch->setChecked(Settings::instance().sumsReconciledOnly);
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        // The choice is stored at once, so a later syncSwitch starts from it.
        Settings::instance().sumsReconciledOnly = on;
        Q_EMIT switchToggled(on);
    });
    connect(m_cash, &QLineEdit::textEdited, this, [this] {
        // Typing repaints the cash field and rebuilds the target with the typing rule before
        // listeners are told.
        paintCash();
        recomputeTarget(CashRule::Typing);
        Q_EMIT cashEdited();
    });
    connect(m_cash, &QLineEdit::returnPressed, this, &SumsPanel::inputFinished);
    // Gives every field and the title a first text before any booking is known.
    showSums(BookingSums());
    showFurtherAmount();
    paintCash();
}

// Incomes and expenses by kind, with the balance.
QGridLayout* SumsPanel::buildSumsGrid() {
    auto* sums = new QGridLayout;
    sums->setHorizontalSpacing(6);
    sums->setVerticalSpacing(4);
    // The column heads sit in columns 1 to 3; column 0 holds the row captions.
    const char* heads[] = {"fest", "einmalig", "Summe"};
    for (int c = 0; c < 3; ++c) {
        auto* h = new QLabel(QString::fromLatin1(heads[c]), this);
        h->setAlignment(Qt::AlignCenter);
        sums->addWidget(h, 0, c + 1);
    }
    sums->addWidget(new QLabel(QStringLiteral("Einnahmen:"), this), 1, 0);
    sums->addWidget(new QLabel(QStringLiteral("Ausgaben:"), this), 2, 0);
    m_fixedIncome = sumField(QStringLiteral("EditEinnahmenFest"));
    m_singleIncome = sumField(QStringLiteral("EditEinnahmenEinmalig"));
    m_incomeTotal = sumField(QStringLiteral("EditEinnahmenSumme"));
    m_fixedExpense = sumField(QStringLiteral("EditAusgabenFest"));
    m_singleExpense = sumField(QStringLiteral("EditAusgabenEinmalig"));
    m_expenseTotal = sumField(QStringLiteral("EditAusgabenSumme"));
    m_balanceField = sumField(QStringLiteral("EditSaldo"));
    // The balance starts bold; showSums may drop the bold when the figure would not fit.
    QFont bold = m_balanceField->font();
    bold.setBold(true);
    m_balanceField->setFont(bold);
    sums->addWidget(m_fixedIncome, 1, 1);
    sums->addWidget(m_singleIncome, 1, 2);
    sums->addWidget(m_incomeTotal, 1, 3);
    sums->addWidget(m_fixedExpense, 2, 1);
    sums->addWidget(m_singleExpense, 2, 2);
    sums->addWidget(m_expenseTotal, 2, 3);
    m_switch = new QCheckBox(this);
    m_switch->setObjectName(QStringLiteral("SchalterNurAbgeglichene"));
    m_countLine = new QLabel(this);
    m_countLine->setObjectName(QStringLiteral("LabelEinnahmenZahl"));
    auto* switchBox = new QVBoxLayout;
    switchBox->setSpacing(0);
    switchBox->addWidget(m_switch);
    switchBox->addWidget(m_countLine);
    // The switch and count line share row 3 across columns 0 to 2, leaving column 3 for the
    // balance under the totals.
    sums->addLayout(switchBox, 3, 0, 1, 3);
    sums->addWidget(m_balanceField, 3, 3);
    return sums;
}

// Amounts not yet reconciled.
QGridLayout* SumsPanel::buildOpenAmounts() {
    auto* open = new QGridLayout;
    open->setVerticalSpacing(4);
    auto* openHead = new QLabel(QStringLiteral("noch nicht gebuchte"), this);
    open->addWidget(openHead, 0, 0, 1, 2);
    m_openFixed = sumField(QStringLiteral("EditOffenFest"));
    m_openSingle = sumField(QStringLiteral("EditOffenEinzel"));
    m_openIncome = sumField(QStringLiteral("EditOffenEinnahmen"));
    open->addWidget(new QLabel(QStringLiteral("Festkosten"), this), 1, 0);
    open->addWidget(m_openFixed, 1, 1);
    open->addWidget(new QLabel(QStringLiteral("Einzelkosten"), this), 2, 0);
    open->addWidget(m_openSingle, 2, 1);
    open->addWidget(new QLabel(QStringLiteral("Einnahmen"), this), 3, 0);
    open->addWidget(m_openIncome, 3, 1);
    return open;
}

// Next month, cash, further amount and the target balance.
QGridLayout* SumsPanel::buildTargetGrid() {
    auto* targetGrid = new QGridLayout;
    targetGrid->setHorizontalSpacing(6);
    targetGrid->setVerticalSpacing(4);
    m_nextLabel = new QLabel(QStringLiteral(" Folgemonat"), this);
    m_nextField = sumField(QStringLiteral("EditFolgemonat"));
    targetGrid->addWidget(m_nextLabel, 0, 0, Qt::AlignRight);
    targetGrid->addWidget(m_nextField, 0, 1);

    m_nextReconciledLabel = new QLabel(QStringLiteral("<< Folgemonat"), this);
    m_nextReconciledNote = new QLabel(QStringLiteral("(abgeglichen)"), this);
    m_nextReconciledField = sumField(QStringLiteral("EditFolgemonatAbgeglichen"));
    m_nextMarker = marker(this);
    auto* nextBox = new QHBoxLayout;
    nextBox->setSpacing(4);
    nextBox->addWidget(m_nextMarker);
    nextBox->addWidget(m_nextReconciledField);
    // The two captions stand one above the other so the column stays narrow.
    auto* nextCaptions = new QVBoxLayout;
    nextCaptions->setSpacing(0);
    QFont captionFont = m_nextReconciledLabel->font();
    // The captions are set at 85 % of the normal size.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    m_nextReconciledLabel->setFont(captionFont);
    m_nextReconciledNote->setFont(captionFont);
    for (QLabel* caption : {m_nextReconciledLabel, m_nextReconciledNote}) {
        // Each caption's width is fixed to its own text, so the stretch beside it cannot squeeze
        // the text.
        caption->setMinimumWidth(caption->sizeHint().width());
        nextCaptions->addWidget(caption);
    }
    nextBox->addLayout(nextCaptions);
    nextBox->addStretch();
    targetGrid->addLayout(nextBox, 0, 2);

    m_cashLabel = new QLabel(QStringLiteral("Mein Bargeld >>"), this);
    m_cash = new QLineEdit(this);
    m_cash->setObjectName(QStringLiteral("EditBargeld"));
    m_cash->setToolTip(QStringLiteral(" Doppelklick für Clear "));
    m_cash->setFixedWidth(112);
    m_cash->setAlignment(Qt::AlignRight);
    // Digits with at most one comma and no sign; an empty text passes too, so the field can be
    // cleared by typing.
    m_cash->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*,?[0-9]*$")), m_cash));
    // The filter gives the field its double click that clears it (see eventFilter).
    m_cash->installEventFilter(this);
    m_cashMarker = marker(this);
    targetGrid->addWidget(m_cashLabel, 1, 0, Qt::AlignRight);
    targetGrid->addWidget(m_cash, 1, 1);
    auto* cashBox = new QHBoxLayout;
    cashBox->addWidget(m_cashMarker);
    cashBox->addStretch();
    targetGrid->addLayout(cashBox, 1, 2);

    // The further amount spans columns 0 and 1 of row 2, and its note spans rows 2 and 3 in column
    // 2.
    targetGrid->addWidget(buildFurtherAmount(), 2, 0, 1, 2);
    auto* note =
        new QLabel(QStringLiteral("ändert den Soll Konto Stand +/-   + wird vom Soll Stand abgezogen"), this);
    note->setObjectName(QStringLiteral("LabelNochhabenHinweis"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    note->setMinimumWidth(180);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    targetGrid->addWidget(note, 2, 2, 2, 1);

    auto* targetLabel = new QLabel(QStringLiteral("Konto Soll / Monat"), this);
    // The label borrows the balance field's bold font, so buildSumsGrid has to run first.
    const QFont bold = m_balanceField->font();
    targetLabel->setFont(bold);
    m_target = sumField(QStringLiteral("EditKontoSoll"));
    m_target->setFont(bold);
    m_target->setToolTip(QStringLiteral("ausschließlich abgeglichene Summen werden berücksichtigt"));
    // The filter lets a click on this field emit resetClicked while no target is available.
    m_target->installEventFilter(this);
    targetGrid->addWidget(targetLabel, 3, 0, Qt::AlignRight);
    targetGrid->addWidget(m_target, 3, 1);
    // Column 2 takes the spare width.
    targetGrid->setColumnStretch(2, 1);
    return targetGrid;
}

// The further amount: its caption and amount, or the two fields to enter them.
QStackedWidget* SumsPanel::buildFurtherAmount() {
    // Page 0 shows caption and amount, and page 1 holds the two edits; eventFilter and
    // closeFurtherInput treat currentIndex 1 as an open input.
    m_further = new QStackedWidget(this);
    auto* shown = new QWidget(m_further);
    auto* shownRow = new QHBoxLayout(shown);
    shownRow->setContentsMargins(0, 0, 0, 0);
    m_furtherCaption = new QLabel(shown);
    m_furtherCaption->setObjectName(QStringLiteral("LabelNochhabenname"));
    m_furtherAmount = new QLabel(shown);
    m_furtherAmount->setObjectName(QStringLiteral("LabelNochhaben"));
    m_furtherAmount->setFrameShape(QFrame::StyledPanel);
    m_furtherAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_furtherAmount->setFixedWidth(112);
    m_furtherAmount->setCursor(Qt::PointingHandCursor);
    // A click here offers the menu that opens the input.
    m_furtherAmount->installEventFilter(this);
    shownRow->addWidget(m_furtherCaption, 1, Qt::AlignRight);
    shownRow->addWidget(m_furtherAmount);
    auto* input = new QWidget(m_further);
    auto* inputRow = new QHBoxLayout(input);
    inputRow->setContentsMargins(0, 0, 0, 0);
    m_furtherCaptionEdit = new QLineEdit(input);
    m_furtherCaptionEdit->setObjectName(QStringLiteral("EditNochhabenname"));
    m_furtherCaptionEdit->setMaxLength(50);
    m_furtherAmountEdit = new QLineEdit(input);
    m_furtherAmountEdit->setObjectName(QStringLiteral("EditNochhaben"));
    m_furtherAmountEdit->setMaxLength(20);
    m_furtherAmountEdit->setFixedWidth(112);
    // Like the cash field but with an optional leading minus, so a further amount can be negative;
    // a lone "-" passes the validator and is checked again when the input closes.
    m_furtherAmountEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?[0-9]*,?[0-9]*$")), m_furtherAmountEdit));
    for (QLineEdit* e : {m_furtherCaptionEdit, m_furtherAmountEdit}) {
        // Both edits report focus loss and presses to eventFilter, and Return in either closes the
        // input.
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, &SumsPanel::closeFurtherInput);
    }
    inputRow->addWidget(m_furtherCaptionEdit, 1);
    inputRow->addWidget(m_furtherAmountEdit);
    m_further->addWidget(shown);
    m_further->addWidget(input);
    // Both pages keep the cash field's height, so switching pages never shifts the grid's rows.
    m_further->setFixedHeight(m_cash->sizeHint().height());
    return m_further;
}

void SumsPanel::applyColours() {
    // Fixed colours of the panel; the rest takes the background colour.
    const QColor bg = fieldBackground();
    paintField(m_fixedIncome, kLightGreen, Qt::black);
    paintField(m_singleIncome, bg, kGreen);
    paintField(m_incomeTotal, bg, kGreen);
    paintField(m_fixedExpense, kLightRed, Qt::black);
    paintField(m_singleExpense, bg, Qt::red);
    paintField(m_expenseTotal, bg, Qt::red);
    paintField(m_openFixed, kLightRed);
    paintField(m_openSingle, bg);
    paintField(m_openIncome, bg);
    paintField(m_target, kLightBlue);
    // Cash and next month take colours that depend on their current texts, so their painters are
    // rerun instead of giving them a fixed colour.
    paintCash();
    paintNextMonth();
    // A highlighted count line follows the highlight colour and the style.
    if (!m_countLine->styleSheet().isEmpty())
        m_countLine->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(captionHighlight().name()));
}

void SumsPanel::syncSwitch() {
    // The blocker keeps the change from reaching the toggled handler, so Settings is not written
    // again and switchToggled is not emitted.
    const QSignalBlocker block(m_switch);
    m_switch->setChecked(Settings::instance().sumsReconciledOnly);
}

// The field is read-only and takes no focus, because sum fields only show figures.
QLineEdit* SumsPanel::sumField(const QString& name, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    return e;
}

namespace {
QString furtherAmountOrZero(const QString& furtherAmount) {
    return furtherAmount.isEmpty() ? QStringLiteral("0") : furtherAmount;
}
QString furtherNameOrMarks(const QString& furtherName) {
    return furtherName.isEmpty() ? QStringLiteral("???:") : furtherName;
}
} // namespace

void SumsPanel::setCashFields(const QString& cashSum, const QString& furtherAmount,
                              const QString& furtherName) {
    m_cash->setText(cashSum);
    m_furtherText = furtherAmountOrZero(furtherAmount);
    m_furtherName = furtherNameOrMarks(furtherName);
    // Going back to page 0 drops any further input still open without taking it.
    m_further->setCurrentIndex(0);
    showFurtherAmount();
    paintCash();
}

bool SumsPanel::showsCashFields(const QString& cashSum, const QString& furtherAmount,
                                const QString& furtherName) const {
    // The comparison uses the stored texts, not what the edits currently show.
    return m_cash->text() == cashSum && m_furtherText == furtherAmountOrZero(furtherAmount) &&
           m_furtherName == furtherNameOrMarks(furtherName);
}

QString SumsPanel::cashSum() const {
    return m_cash->text();
}

bool SumsPanel::onlyReconciledIncome() const {
    return m_switch->isChecked();
}

QString SumsPanel::balanceText() const {
    return m_balanceField->text();
}
QString SumsPanel::targetText() const {
    return m_target->text();
}

QString SumsPanel::fieldText(const QString& objectName) const {
    // Children are searched as line edit, then label, then check box; the first child with that
    // name wins, and an unknown name gives an empty string.
    if (auto* e = findChild<QLineEdit*>(objectName))
        return e->text();
    if (auto* l = findChild<QLabel*>(objectName))
        return l->text();
    if (auto* c = findChild<QCheckBox*>(objectName))
        return c->text();
    return QString();
}

void SumsPanel::showSums(const BookingSums& s) {
    // m_sums is kept for recomputeTarget, which uses its reconciled balance.
    m_sums = s;
    m_fixedIncome->setText(s.fixedIncome.toCurrency());
    m_singleIncome->setText(s.singleIncome.toCurrency());
    m_incomeTotal->setText(s.incomeTotal().toCurrency());
    m_fixedExpense->setText(s.fixedExpense.toCurrency());
    m_singleExpense->setText(s.singleExpense.toCurrency());
    m_expenseTotal->setText(s.expenseTotal().toCurrency());
    m_openFixed->setText(s.openFixedExpense.toCurrency());
    m_openSingle->setText(s.openSingleExpense.toCurrency());
    m_openIncome->setText(s.openIncome.toCurrency());

    const bool on = m_switch->isChecked();
    // The switch is read here, so a change of the switch shows in the figures only after the next
    // showSums call.
    m_balance = s.shownBalance(on);
    const QString balance = m_balance.toCurrency();
    m_balanceField->setText(balance);
    // Light red for a negative balance, light green otherwise.
    paintField(m_balanceField, m_balance.isNegative() ? kLightRed : kLightGreen, Qt::black);
    // The balance is bold unless that would cut off its digits or sign (big books).
    QFont font = m_balanceField->font();
    font.setBold(true);
    // The 12 px allow for frame and margins. Example: a field 120 px wide stays bold while the
    // bold text is at most 108 px wide.
    const bool fitsBold = QFontMetrics(font).horizontalAdvance(balance) <= m_balanceField->width() - 12;
    // The font is set only when the bold state flips, sparing a relayout on every update.
    if (m_balanceField->font().bold() != fitsBold) {
        font.setBold(fitsBold);
        m_balanceField->setFont(font);
    }
    if (on) {
        m_switch->setText(QStringLiteral("nur abgeglichene Einnahmen (") +
                          QString::number(s.reconciledIncomes()) + QLatin1Char(')'));
        m_balanceField->setToolTip(QStringLiteral("alle Ausgaben abgezogen / Einahmen nur wenn abgeglichen"));
    } else {
        m_switch->setText(QString(25, QLatin1Char(' ')) + QStringLiteral("alle Einnahmen"));
        m_balanceField->setToolTip(QStringLiteral("alle Ausgaben und Einahmen abgezogen"));
    }
    // With the switch on and open incomes left, the count gives reconciled of all incomes in plain
    // style; otherwise it gives all incomes, highlighted.
    if (on && s.openIncomes > 0) {
        m_countLine->setText(QLatin1Char('(') + QString::number(s.reconciledIncomes()) +
                             QStringLiteral(" von ") + QString::number(s.incomes) +
                             QStringLiteral(" Einnahmen)"));
        restyle(m_countLine, QString());
    } else {
        m_countLine->setText(QStringLiteral("(alle ") + QString::number(s.incomes) +
                             QStringLiteral(" Einnahmen)"));
        restyle(m_countLine,
                QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(captionHighlight().name()));
    }
    // Example with the switch on: 40 rows with 3 open incomes give "Ergebnisse 37 von 40
    // Buchungen".
    setTitle(on ? QStringLiteral("Auswertung / Ergebnisse ") + QString::number(s.rows - s.openIncomes) +
                      QStringLiteral(" von ") + QString::number(s.rows) + QStringLiteral(" Buchungen")
                : QStringLiteral("Auswertung / Ergebnisse aller ") + QString::number(s.rows) +
                      QStringLiteral(" Buchungen"));
}

void SumsPanel::showPending() {
    // Sums and balance are cleared so a target rebuilt while loading does not use the earlier
    // sums.
    m_sums = BookingSums();
    m_balance = Money();
    const QString pending = QStringLiteral("…");
    for (QLineEdit* field : {m_fixedIncome, m_singleIncome, m_incomeTotal, m_fixedExpense, m_singleExpense,
                             m_expenseTotal, m_openFixed, m_openSingle, m_openIncome, m_balanceField})
        field->setText(pending);
    // The balance loses its red or green until real sums arrive.
    paintField(m_balanceField, fieldBackground(), Qt::black);
    m_countLine->setText(QString());
    setTitle(QStringLiteral("Auswertung / Ergebnisse: die Buchungen werden geladen …"));
}

void SumsPanel::showNextMonth(bool monthView, const Checked<Money>& value) {
    m_monthView = monthView;
    // A figure that could not be read is never shown as money.
    m_nextMonth = monthView && value.ok() ? value.value : Money();
    // Both next-month fields show the same text, and paintNextMonth reads it back from
    // m_nextField.
    const QString text = monthView && value.ok() ? value.value.toCurrency() : notAvailable();
    m_nextField->setText(text);
    m_nextReconciledField->setText(text);
    paintNextMonth();
}

void SumsPanel::paintNextMonth() {
    const QString text = m_nextField->text();
    // The choice comes from the shown text: a zero amount in currency form or the not-available
    // text counts as nothing to show, so the marker hides and the captions grey out.
    const bool show = text != Money().toCurrency() && text != notAvailable();
    m_nextMarker->setVisible(show);
    m_nextReconciledLabel->setEnabled(show);
    m_nextReconciledNote->setEnabled(show);
    if (show) {
        // The sign is read from the formatted text, so a minus anywhere in it counts as negative.
        const bool negative = text.contains(QLatin1Char('-'));
        const QColor bg = negative ? kLightRed : kLightGreen;
        paintField(m_nextReconciledField, bg, negative ? QColor(Qt::red) : kGreen);
        paintField(m_nextMarker, bg);
        paintField(m_nextField, fieldBackground(), negative ? QColor(Qt::red) : kLime.darker(140));
        restyle(m_nextLabel,
                negative
                    ? QStringLiteral("QLabel { color: %1; }").arg(Appearance::captionColour(Qt::red).name())
                    : QString());
    } else {
        paintField(m_nextReconciledField, fieldBackground(), kGreen);
        paintField(m_nextField, fieldBackground(), kGreen);
        restyle(m_nextLabel, QString());
    }
}

void SumsPanel::showTarget(bool available) {
    m_targetAvailable = available;
    if (!available) {
        // A clickable prompt replaces the figure, and eventFilter turns a click on it into
        // resetClicked.
        m_target->setText(QStringLiteral("> Click <"));
        m_target->setAlignment(Qt::AlignCenter);
        m_target->setCursor(Qt::PointingHandCursor);
        return;
    }
    m_target->setAlignment(Qt::AlignRight);
    m_target->unsetCursor();
    // The target is rebuilt with the rebuild rule, unlike the typing rule used when cash or the
    // further amount changes.
    recomputeTarget(CashRule::Rebuild);
}

void SumsPanel::recomputeTarget(CashRule rule) {
    // Nothing is computed while the prompt is shown.
    if (!m_targetAvailable)
        return;
    // A text that is no number leaves the field as it was.
    if (const auto t =
            targetBalance(m_sums.reconciledBalance(), m_nextMonth, m_furtherText, m_cash->text(), rule))
        m_target->setText(t->toCurrency());
}

void SumsPanel::paintCash() {
    const QString t = m_cash->text();
    // Empty, "0" and a lone comma count as no cash. Anything else, such as "12,50", turns the
    // field and its marker yellow and enables the caption.
    const bool has = !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String(","));
    paintField(m_cash, has ? QColor(Qt::yellow) : fieldBackground());
    if (has)
        paintField(m_cashMarker, Qt::yellow);
    m_cashMarker->setVisible(has);
    m_cashLabel->setEnabled(has);
}

void SumsPanel::showFurtherAmount() {
    m_furtherCaption->setText(m_furtherName);
    const auto v = furtherAmountValue(m_furtherText);
    // A text that does not read as an amount is shown as it was typed.
    m_furtherAmount->setText(v ? v->toCurrency() : m_furtherText);
    m_furtherAmount->setToolTip(QStringLiteral("Klick: Eingabe freigeben"));
}

void SumsPanel::openFurtherInput() {
    m_furtherCaptionEdit->setText(m_furtherName);
    m_furtherAmountEdit->setText(m_furtherText);
    m_further->setCurrentIndex(1);
    // Focus goes to the amount; moving from there to the caption keeps the input open (see
    // eventFilter).
    m_furtherAmountEdit->setFocus();
}

void SumsPanel::closeFurtherInput() {
    // Guards against running twice: switching the page or showing the warning takes focus from an
    // edit, and that FocusOut would call this method again.
    if (m_closingInput || m_further->currentIndex() != 1)
        return;
    m_closingInput = true;
    const QString amount = normalisedFurtherAmount(m_furtherAmountEdit->text());
    if (!furtherAmountValue(amount)) {
        // "-," and the like: not a number; the stored amount stays.
        Messages::warning(QStringLiteral("Der Betrag \"") + m_furtherAmountEdit->text() +
                          QStringLiteral("\" ist keine gültige Zahl, der bisherige Betrag bleibt erhalten."));
    } else {
        m_furtherText = amount;
    }
    // The caption is taken even when the amount is refused.
    m_furtherName = normalisedFurtherCaption(m_furtherCaptionEdit->text());
    m_further->setCurrentIndex(0);
    showFurtherAmount();
    // The typing rule applies here, as it does for the cash field.
    recomputeTarget(CashRule::Typing);
    m_closingInput = false;
    Q_EMIT cashEdited();
    // cashEdited comes first, then inputFinished, which Return in the cash field also sends.
    Q_EMIT inputFinished();
}

bool SumsPanel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_cash && e->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed, so the line edit does not also select a word.
        m_cash->clear();
        paintCash();
        recomputeTarget(CashRule::Typing);
        Q_EMIT cashEdited();
        return true;
    }
    if (watched == m_furtherAmount && e->type() == QEvent::MouseButtonRelease) {
        // A click on the amount offers a one-entry menu at the pointer; the input opens only if
        // that entry is chosen, and the click is consumed either way.
        QMenu menu(this);
        QAction* release = menu.addAction(QStringLiteral("Eingabe freigeben"));
        if (menu.exec(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()) == release)
            openFurtherInput();
        return true;
    }
    // This applies only while the prompt is shown; with a target shown, the click passes on.
    if (watched == m_target && e->type() == QEvent::MouseButtonRelease && !m_targetAvailable) {
        Q_EMIT resetClicked();
        return true;
    }
    if ((watched == m_furtherCaptionEdit || watched == m_furtherAmountEdit) &&
        e->type() == QEvent::MouseButtonPress) {
        // Pressing into an edit empties it first, and the event still goes on to the edit.
        static_cast<QLineEdit*>(watched)->clear();
    }
    // Focus loss matters only while page 1 is open; once the input has closed, leaving an edit
    // does nothing here.
    if (e->type() == QEvent::FocusOut && m_further->currentIndex() == 1) {
        // Leaving the caption field closes the input; leaving the amount field too,
        // unless the focus goes to the caption field.
        if (watched == m_furtherCaptionEdit ||
            (watched == m_furtherAmountEdit && QApplication::focusWidget() != m_furtherCaptionEdit))
            closeFurtherInput();
    }
    // All other events take the base class's path.
    return QGroupBox::eventFilter(watched, e);
}
