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

const QColor kLightBlue = BookingColours::kCardBlue;

QColor sumsBackground() {
    return fromColourNumber(Settings::instance().backgroundColour);
}
QColor highlight() {
    return Appearance::captionColour(Appearance::highlight());
}

void paint(QWidget* w, const QColor& bg, const QColor& fg = QColor()) {
    // Text without a colour of its own stays readable on the field under any style, and a
    // colour of its own is brought to a shade that reads on the field.
    const QString css = Appearance::fieldCss(bg, fg.isValid() ? Appearance::readableOn(fg, bg) : fg);
    restyle(w, QStringLiteral("%1 { %2 }").arg(QString::fromLatin1(w->metaObject()->className()), css));
}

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

SumsPanel::SumsPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("PanelAuswertung"));
    setTitle(QStringLiteral("Auswertung / Ergebnisse aller 0 Buchungen"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(14);

    outer->addLayout(buildSumsGrid());
    outer->addLayout(buildOpenAmounts());
    outer->addLayout(buildTargetGrid(), 1);

    applyColours();
    m_switch->setChecked(Settings::instance().sumsReconciledOnly);
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        Settings::instance().sumsReconciledOnly = on;
        Q_EMIT switchToggled(on);
    });
    connect(m_cash, &QLineEdit::textEdited, this, [this] {
        paintCash();
        recomputeTarget(CashRule::Typing);
        Q_EMIT cashEdited();
    });
    connect(m_cash, &QLineEdit::returnPressed, this, &SumsPanel::inputFinished);
    showSums(BookingSums());
    showFurtherAmount();
    paintCash();
}

// Incomes and expenses by kind, with the balance.
QGridLayout* SumsPanel::buildSumsGrid() {
    auto* sums = new QGridLayout;
    sums->setHorizontalSpacing(6);
    sums->setVerticalSpacing(4);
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
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    m_nextReconciledLabel->setFont(captionFont);
    m_nextReconciledNote->setFont(captionFont);
    for (QLabel* caption : {m_nextReconciledLabel, m_nextReconciledNote}) {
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
    m_cash->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*,?[0-9]*$")), m_cash));
    m_cash->installEventFilter(this);
    m_cashMarker = marker(this);
    targetGrid->addWidget(m_cashLabel, 1, 0, Qt::AlignRight);
    targetGrid->addWidget(m_cash, 1, 1);
    auto* cashBox = new QHBoxLayout;
    cashBox->addWidget(m_cashMarker);
    cashBox->addStretch();
    targetGrid->addLayout(cashBox, 1, 2);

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
    const QFont bold = m_balanceField->font();
    targetLabel->setFont(bold);
    m_target = sumField(QStringLiteral("EditKontoSoll"));
    m_target->setFont(bold);
    m_target->setToolTip(QStringLiteral("ausschließlich abgeglichene Summen werden berücksichtigt"));
    m_target->installEventFilter(this);
    targetGrid->addWidget(targetLabel, 3, 0, Qt::AlignRight);
    targetGrid->addWidget(m_target, 3, 1);
    targetGrid->setColumnStretch(2, 1);
    return targetGrid;
}

// The further amount: its caption and amount, or the two fields to enter them.
QStackedWidget* SumsPanel::buildFurtherAmount() {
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
    m_furtherAmountEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?[0-9]*,?[0-9]*$")), m_furtherAmountEdit));
    for (QLineEdit* e : {m_furtherCaptionEdit, m_furtherAmountEdit}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, &SumsPanel::closeFurtherInput);
    }
    inputRow->addWidget(m_furtherCaptionEdit, 1);
    inputRow->addWidget(m_furtherAmountEdit);
    m_further->addWidget(shown);
    m_further->addWidget(input);
    m_further->setFixedHeight(m_cash->sizeHint().height());
    return m_further;
}

void SumsPanel::applyColours() {
    // Fixed colours of the panel; the rest takes the background colour.
    const QColor bg = sumsBackground();
    paint(m_fixedIncome, kLightGreen, Qt::black);
    paint(m_singleIncome, bg, kGreen);
    paint(m_incomeTotal, bg, kGreen);
    paint(m_fixedExpense, kLightRed, Qt::black);
    paint(m_singleExpense, bg, Qt::red);
    paint(m_expenseTotal, bg, Qt::red);
    paint(m_openFixed, kLightRed);
    paint(m_openSingle, bg);
    paint(m_openIncome, bg);
    paint(m_target, kLightBlue);
    paintCash();
    paintNextMonth();
    // A highlighted count line follows the highlight colour and the style.
    if (!m_countLine->styleSheet().isEmpty())
        m_countLine->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(highlight().name()));
}

void SumsPanel::syncSwitch() {
    const QSignalBlocker block(m_switch);
    m_switch->setChecked(Settings::instance().sumsReconciledOnly);
}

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
    m_further->setCurrentIndex(0);
    showFurtherAmount();
    paintCash();
}

bool SumsPanel::showsCashFields(const QString& cashSum, const QString& furtherAmount,
                                const QString& furtherName) const {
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
    if (auto* e = findChild<QLineEdit*>(objectName))
        return e->text();
    if (auto* l = findChild<QLabel*>(objectName))
        return l->text();
    if (auto* c = findChild<QCheckBox*>(objectName))
        return c->text();
    return QString();
}

void SumsPanel::showSums(const BookingSums& s) {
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
    m_balance = s.shownBalance(on);
    const QString balance = m_balance.toCurrency();
    m_balanceField->setText(balance);
    paint(m_balanceField, m_balance.isNegative() ? kLightRed : kLightGreen, Qt::black);
    // The balance is bold unless that would cut off its digits or sign (big books).
    QFont font = m_balanceField->font();
    font.setBold(true);
    const bool fitsBold = QFontMetrics(font).horizontalAdvance(balance) <= m_balanceField->width() - 12;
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
    if (on && s.openIncomes > 0) {
        m_countLine->setText(QLatin1Char('(') + QString::number(s.reconciledIncomes()) +
                             QStringLiteral(" von ") + QString::number(s.incomes) +
                             QStringLiteral(" Einnahmen)"));
        restyle(m_countLine, QString());
    } else {
        m_countLine->setText(QStringLiteral("(alle ") + QString::number(s.incomes) +
                             QStringLiteral(" Einnahmen)"));
        restyle(m_countLine,
                QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(highlight().name()));
    }
    setTitle(on ? QStringLiteral("Auswertung / Ergebnisse ") + QString::number(s.rows - s.openIncomes) +
                      QStringLiteral(" von ") + QString::number(s.rows) + QStringLiteral(" Buchungen")
                : QStringLiteral("Auswertung / Ergebnisse aller ") + QString::number(s.rows) +
                      QStringLiteral(" Buchungen"));
}

void SumsPanel::showPending() {
    m_sums = BookingSums();
    m_balance = Money();
    const QString pending = QStringLiteral("…");
    for (QLineEdit* field : {m_fixedIncome, m_singleIncome, m_incomeTotal, m_fixedExpense, m_singleExpense,
                             m_expenseTotal, m_openFixed, m_openSingle, m_openIncome, m_balanceField})
        field->setText(pending);
    paint(m_balanceField, sumsBackground(), Qt::black);
    m_countLine->setText(QString());
    setTitle(QStringLiteral("Auswertung / Ergebnisse: die Buchungen werden geladen …"));
}

void SumsPanel::showNextMonth(bool monthView, const Checked<Money>& value) {
    m_monthView = monthView;
    // A figure that could not be read is never shown as money.
    m_nextMonth = monthView && value.ok() ? value.value : Money();
    const QString text = monthView && value.ok() ? value.value.toCurrency() : notAvailable();
    m_nextField->setText(text);
    m_nextReconciledField->setText(text);
    paintNextMonth();
}

void SumsPanel::paintNextMonth() {
    const QString text = m_nextField->text();
    const bool show = text != Money().toCurrency() && text != notAvailable();
    m_nextMarker->setVisible(show);
    m_nextReconciledLabel->setEnabled(show);
    m_nextReconciledNote->setEnabled(show);
    if (show) {
        const bool negative = text.contains(QLatin1Char('-'));
        const QColor bg = negative ? kLightRed : kLightGreen;
        paint(m_nextReconciledField, bg, negative ? QColor(Qt::red) : kGreen);
        paint(m_nextMarker, bg);
        paint(m_nextField, sumsBackground(), negative ? QColor(Qt::red) : kLime.darker(140));
        restyle(m_nextLabel,
                negative
                    ? QStringLiteral("QLabel { color: %1; }").arg(Appearance::captionColour(Qt::red).name())
                    : QString());
    } else {
        paint(m_nextReconciledField, sumsBackground(), kGreen);
        paint(m_nextField, sumsBackground(), kGreen);
        restyle(m_nextLabel, QString());
    }
}

void SumsPanel::showTarget(bool available) {
    m_targetAvailable = available;
    if (!available) {
        m_target->setText(QStringLiteral("> Click <"));
        m_target->setAlignment(Qt::AlignCenter);
        m_target->setCursor(Qt::PointingHandCursor);
        return;
    }
    m_target->setAlignment(Qt::AlignRight);
    m_target->unsetCursor();
    recomputeTarget(CashRule::Rebuild);
}

void SumsPanel::recomputeTarget(CashRule rule) {
    if (!m_targetAvailable)
        return;
    // A text that is no number leaves the field as it was.
    if (const auto t =
            targetBalance(m_sums.reconciledBalance(), m_nextMonth, m_furtherText, m_cash->text(), rule))
        m_target->setText(t->toCurrency());
}

void SumsPanel::paintCash() {
    const QString t = m_cash->text();
    const bool has = !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String(","));
    paint(m_cash, has ? QColor(Qt::yellow) : sumsBackground());
    if (has)
        paint(m_cashMarker, Qt::yellow);
    m_cashMarker->setVisible(has);
    m_cashLabel->setEnabled(has);
}

void SumsPanel::showFurtherAmount() {
    m_furtherCaption->setText(m_furtherName);
    const auto v = furtherAmountValue(m_furtherText);
    m_furtherAmount->setText(v ? v->toCurrency() : m_furtherText);
    m_furtherAmount->setToolTip(QStringLiteral("Klick: Eingabe freigeben"));
}

void SumsPanel::openFurtherInput() {
    m_furtherCaptionEdit->setText(m_furtherName);
    m_furtherAmountEdit->setText(m_furtherText);
    m_further->setCurrentIndex(1);
    m_furtherAmountEdit->setFocus();
}

void SumsPanel::closeFurtherInput() {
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
    m_furtherName = normalisedFurtherCaption(m_furtherCaptionEdit->text());
    m_further->setCurrentIndex(0);
    showFurtherAmount();
    recomputeTarget(CashRule::Typing);
    m_closingInput = false;
    Q_EMIT cashEdited();
    Q_EMIT inputFinished();
}

bool SumsPanel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_cash && e->type() == QEvent::MouseButtonDblClick) {
        m_cash->clear();
        paintCash();
        recomputeTarget(CashRule::Typing);
        Q_EMIT cashEdited();
        return true;
    }
    if (watched == m_furtherAmount && e->type() == QEvent::MouseButtonRelease) {
        QMenu menu(this);
        QAction* release = menu.addAction(QStringLiteral("Eingabe freigeben"));
        if (menu.exec(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()) == release)
            openFurtherInput();
        return true;
    }
    if (watched == m_target && e->type() == QEvent::MouseButtonRelease && !m_targetAvailable) {
        Q_EMIT resetClicked();
        return true;
    }
    if ((watched == m_furtherCaptionEdit || watched == m_furtherAmountEdit) &&
        e->type() == QEvent::MouseButtonPress) {
        static_cast<QLineEdit*>(watched)->clear();
    }
    if (e->type() == QEvent::FocusOut && m_further->currentIndex() == 1) {
        // Leaving the caption field closes the input; leaving the amount field too,
        // unless the focus goes to the caption field.
        if (watched == m_furtherCaptionEdit ||
            (watched == m_furtherAmountEdit && QApplication::focusWidget() != m_furtherCaptionEdit))
            closeFurtherInput();
    }
    return QGroupBox::eventFilter(watched, e);
}

// ---- preview -------------------------------------------------------------------------

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelVorausschau"));
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] {
        for (QLabel* title : m_titles)
            if (!title->styleSheet().isEmpty())
                title->setStyleSheet(
                    QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(highlight().name()));
    });
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 2, 0, 2);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    auto* head = new QLabel(QStringLiteral("Vorausschau"), this);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    g->addWidget(head, 0, 0);
    const char* titleNames[3] = {"LabelMonatTitel", "LabelBisTitel", "LabelVorjahrTitel"};
    for (int i = 0; i < 3; ++i) {
        m_titles[i] = new QLabel(this);
        m_titles[i]->setObjectName(QString::fromLatin1(titleNames[i]));
        g->addWidget(m_titles[i], 0, i + 1, i == 2 ? Qt::AlignRight : Qt::Alignment());
    }
    for (int s = 0; s < 2; ++s) {
        m_slotLabel[s] = new QLineEdit(this);
        m_slotLabel[s]->setObjectName(QStringLiteral("EditExtra%1").arg(s + 1));
        m_slotLabel[s]->setReadOnly(true);
        m_slotLabel[s]->setCursor(Qt::PointingHandCursor);
        m_slotLabel[s]->setToolTip(QStringLiteral("E-%1").arg(s + 1));
        m_slotLabel[s]->installEventFilter(this);
        m_slotLabel[s]->setMinimumWidth(140);
        m_month[s] = new QLineEdit(this);
        m_toDate[s] = new QLineEdit(this);
        m_previous[s] = new QLineEdit(this);
        m_month[s]->setObjectName(QStringLiteral("EditExtraMonat%1").arg(s + 1));
        m_toDate[s]->setObjectName(QStringLiteral("EditExtraBis%1").arg(s + 1));
        m_previous[s]->setObjectName(QStringLiteral("EditExtraVorjahr%1").arg(s + 1));
        for (QLineEdit* e : {m_month[s], m_toDate[s], m_previous[s]}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setAlignment(Qt::AlignRight);
        }
        m_month[s]->setFixedWidth(104);
        m_previous[s]->setFixedWidth(104);
        m_toDate[s]->setMinimumWidth(260);
        g->addWidget(m_slotLabel[s], s + 1, 0);
        g->addWidget(m_month[s], s + 1, 1);
        g->addWidget(m_toDate[s], s + 1, 2);
        g->addWidget(m_previous[s], s + 1, 3);
    }
    // The year's fixed costs go in a line of their own below: beside the fields they left
    // the year-to-date column too narrow for its text and its title.
    m_fixed = new QLabel(this);
    m_fixed->setObjectName(QStringLiteral("LabelFestJahr"));
    m_fixedMonthly = new QLabel(this);
    m_fixedMonthly->setObjectName(QStringLiteral("LabelFestMonat"));
    auto* fixedRow = new QHBoxLayout;
    fixedRow->setSpacing(24);
    fixedRow->addWidget(m_fixed);
    fixedRow->addWidget(m_fixedMonthly);
    fixedRow->addStretch(1);
    g->addLayout(fixedRow, 3, 0, 1, 4);
    g->setColumnStretch(2, 1);
}

void PreviewPanel::setSlotLabel(int slot, const QString& text) {
    if (slot >= 0 && slot < 2)
        m_slotLabel[slot]->setText(text);
}

void PreviewPanel::clearHighlight() {
    for (QLineEdit* e : m_slotLabel)
        restyle(e, QString());
}

QString PreviewPanel::text(const QString& objectName) const {
    if (auto* e = findChild<QLineEdit*>(objectName))
        return e->text();
    if (auto* l = findChild<QLabel*>(objectName))
        return l->text();
    return QString();
}

void PreviewPanel::showPreview(const Bookings::Preview& p) {
    const QString hi = QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(highlight().name());
    m_titles[0]->setText(p.monthTitle);
    m_titles[1]->setText(p.toDateTitle);
    m_titles[2]->setText(p.previousYearTitle);
    restyle(m_titles[0], p.otherYear ? hi : QString());
    restyle(m_titles[1], p.otherYear ? hi : QString());
    restyle(m_titles[2], p.previousYearTitleHighlighted ? hi : QString());
    for (int s = 0; s < 2; ++s) {
        const WatchFigures& f = p.slot[s];
        if (!f.ok) {
            for (QLineEdit* e : {m_month[s], m_toDate[s], m_previous[s]}) {
                e->setText(notAvailable());
                paint(e, sumsBackground());
            }
            continue;
        }
        m_month[s]->setText(f.month.toCurrency());
        paint(m_month[s], f.month > Money() ? kLightGreen : kLightRed);
        m_toDate[s]->setText(Bookings::Preview::toDateText(f));
        paint(m_toDate[s], f.toDate > Money() ? kLightGreen : kLightRed);
        m_previous[s]->setText(p.previousYearValid ? f.previousYearAverage.toCurrency()
                                                   : QStringLiteral("ungültig"));
    }
    m_fixed->setText(p.fixedText);
    m_fixedMonthly->setText(p.fixedMonthlyText);
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* e) {
    for (int s = 0; s < 2; ++s) {
        if (watched == m_slotLabel[s] && e->type() == QEvent::MouseButtonRelease) {
            paint(m_slotLabel[s], fromColourNumber(11206570));
            const QString q = s == 0 ? QStringLiteral("Soll die Extra-Überwachung - 1 konfiguriert werden ?")
                                     : QStringLiteral("Soll die Extra-Überwachung - 2 konfiguriert werden ?");
            if (Messages::confirm(q)) {
                Q_EMIT configureRequested(s + 1);
            } else {
                restyle(m_slotLabel[s], QString());
                Q_EMIT configureCancelled();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
