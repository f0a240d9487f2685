/*
 * Builds the filter row above the bookings grid and turns its buttons into a BookingFilter. The
 * constructor lays out the day, kind, "OW"/"OA" and amount groups and the "Vorausschau" switch.
 * Each checkable button comes from makeToggle together with an indicator frame kept in
 * m_indicators under its Indicator value. connectButtons turns clicks into filterChanged(), after
 * which the owner reads the state through applyTo. m_dayDate is kept apart from the day button's
 * check state, so moving the date only asks for a rebuild while day mode is on.
 */
#include "bookingsfilterbar.h"

#include "app/clock.h"
#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <utility>

using namespace Bookings;

namespace {

// The user's background colour from the settings; the threshold field wears it whenever neither
// amount toggle is down.
QColor filterBackground() {
    return fromColourNumber(Settings::instance().backgroundColour);
}

// Replaces the field's whole style sheet each time, so the latest colour always wins.
void paintField(QLineEdit* e, const QColor& bg) {
    e->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(Appearance::fieldCss(bg)));
}

} // namespace

// The day starts as today; the day button gets its caption only after building, because makeToggle
// created it without text.
BookingsFilterBar::BookingsFilterBar(QWidget* parent) : QWidget(parent), m_dayDate(Clock::today()) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    buildDayButtons(h);
    h->addSpacing(10);
    buildKindButtons(h);
    h->addSpacing(10);
    m_unratedButton = makeToggle(QStringLiteral("OW"), QStringLiteral("Datensätze Ohne Wertung"), IndUnrated);
    m_unratedButton->setObjectName(QStringLiteral("ButtonOW"));
    m_openButton = makeToggle(QStringLiteral("OA"), QStringLiteral("Datensätze Ohne Abgleich"), IndOpen);
    m_openButton->setObjectName(QStringLiteral("ButtonOA"));
    // Each indicator goes left of its button, "OW" before "OA".
    for (Indicator i : {IndUnrated, IndOpen}) {
        h->addWidget(m_indicators[i]);
        h->addWidget(i == IndUnrated ? m_unratedButton : m_openButton);
    }
    h->addSpacing(10);
    buildAmountButtons(h);
    h->addStretch(1);

    m_previewSwitch = new QCheckBox(QStringLiteral("Vorausschau"), this);
    m_previewSwitch->setObjectName(QStringLiteral("SchalterVorausschau"));
    m_previewSwitch->setToolTip(
        QStringLiteral("Vorausschau der überwachten Kategorien und der Festkosten des Jahres"));
    h->addWidget(m_previewSwitch);
    connectButtons();
    m_dayButton->setText(shortDate(m_dayDate));
    // Only " F / S" is down at this point, so only its indicator is lit.
    refreshIndicators();
}

// The indicator frame is stored, not returned: the caller must add both m_indicators[indicator]
// and the button to the layout itself.
QToolButton* BookingsFilterBar::makeToggle(const QString& text, const QString& hint, Indicator indicator) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(26);
    auto* ind = new QFrame(this);
    ind->setFixedSize(6, 20);
    ind->setFrameShape(QFrame::Box);
    ind->setAutoFillBackground(true);
    m_indicators[indicator] = ind;
    return b;
}

void BookingsFilterBar::buildDayButtons(QHBoxLayout* row) {
    m_dayButton = makeToggle(QString(), QStringLiteral("nur Buchungen vom angezeigten Datum"), IndDay);
    m_dayButton->setObjectName(QStringLiteral("ButtonTag"));
    row->addWidget(m_indicators[IndDay]);
    row->addWidget(m_dayButton);
    m_todayButton = new QToolButton(this);
    m_todayButton->setText(QStringLiteral("T"));
    m_todayButton->setToolTip(QStringLiteral("aktuelles Datum setzen"));
    m_dayBack = new QToolButton(this);
    m_dayBack->setArrowType(Qt::LeftArrow);
    m_dayBack->setToolTip(QStringLiteral("Datum kleiner"));
    m_dayForward = new QToolButton(this);
    m_dayForward->setArrowType(Qt::RightArrow);
    m_dayForward->setToolTip(QStringLiteral("Datum größer"));
    // "T" and the two arrows are plain buttons, not checkable and without an indicator.
    for (QToolButton* b : {m_todayButton, m_dayBack, m_dayForward}) {
        b->setMinimumHeight(26);
        row->addWidget(b);
    }
}

void BookingsFilterBar::buildKindButtons(QHBoxLayout* row) {
    const QString kinds[3] = {QStringLiteral(" F / S"), QStringLiteral("  Fest (0)"),
                              QStringLiteral("  Singel (0)")};
    const QString kindHints[3] = {QStringLiteral("alle Buchungen (Singel und Fest)"),
                                  QStringLiteral("nur Feste Zahlungen"),
                                  QStringLiteral("nur Singel Buchungen")};
    for (int k = 0; k < 3; ++k) {
        // Relies on IndAll, IndFixed and IndSingle following each other in the enum: k 0, 1, 2
        // gives IndAll, IndFixed, IndSingle.
        const auto indicator = Indicator(IndAll + k);
        m_kindButtons[k] = makeToggle(kinds[k], kindHints[k], indicator);
        // Auto-exclusive buttons of one parent exclude each other; since only the kind buttons set
        // it, exactly one kind stays down and a click cannot lift the one that is down.
        m_kindButtons[k]->setAutoExclusive(true);
        row->addWidget(m_indicators[indicator]);
        row->addWidget(m_kindButtons[k]);
    }
    m_kindButtons[0]->setObjectName(QStringLiteral("ButtonFS"));
    m_kindButtons[1]->setObjectName(QStringLiteral("ButtonFest"));
    m_kindButtons[2]->setObjectName(QStringLiteral("ButtonSingel"));
    // Room for the counts of a big book from the start: a count that widened its button
    // would move the whole bar and have the tab painted anew at every click.
    for (int k : {1, 2})
        m_kindButtons[k]->setMinimumWidth(
            m_kindButtons[k]->sizeHint().width() +
            m_kindButtons[k]->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    // One kind must be down from the start; applyTo falls back to All anyway.
    m_kindButtons[0]->setChecked(true);
}

void BookingsFilterBar::buildAmountButtons(QHBoxLayout* row) {
    m_above = makeToggle(QStringLiteral(" + >"), QStringLiteral("nur Zahlungen >= Eingabe"), IndAbove);
    m_above->setObjectName(QStringLiteral("ButtonPlus"));
    m_atMost = makeToggle(QStringLiteral(" - <"), QStringLiteral("nur Zahlungen <= Eingabe "), IndAtMost);
    m_atMost->setObjectName(QStringLiteral("ButtonMinus"));
    row->addWidget(m_indicators[IndAbove]);
    row->addWidget(m_above);
    row->addWidget(m_indicators[IndAtMost]);
    row->addWidget(m_atMost);
    m_threshold = new QLineEdit(QStringLiteral("?"), this);
    m_threshold->setObjectName(QStringLiteral("EditGrenzwert"));
    m_threshold->setToolTip(QStringLiteral("Grenzwert"));
    m_threshold->setFixedWidth(80);
    m_threshold->setAlignment(Qt::AlignRight);
    m_threshold->setMaxLength(9);
    // Accepts only "?" or digits, including empty, up to the nine characters of setMaxLength.
    m_threshold->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(\\?|[0-9]*)$")), m_threshold));
    // Clicks and focus loss of the field go through eventFilter.
    m_threshold->installEventFilter(this);
    paintField(m_threshold, filterBackground());
    row->addWidget(m_threshold);
}

void BookingsFilterBar::connectButtons() {
    connect(m_dayButton, &QToolButton::clicked, this, [this] {
        m_openButton->setChecked(false);
        Q_EMIT filterChanged();
    });
    // "OA" was switched off without a signal, so outside day mode the indicators must at least be
    // repainted.
    connect(m_todayButton, &QToolButton::clicked, this, [this] {
        m_dayDate = Clock::today();
        m_openButton->setChecked(false);
        m_dayButton->setText(shortDate(m_dayDate));
        if (dayMode())
            Q_EMIT filterChanged();
        else
            refreshIndicators();
    });
    connect(m_dayBack, &QToolButton::clicked, this, [this] { stepDay(-1); });
    connect(m_dayForward, &QToolButton::clicked, this, [this] { stepDay(1); });
    // A kind or "OW" switches "OA" off; "OA" itself keeps the others.
    for (QToolButton* b : {m_kindButtons[0], m_kindButtons[1], m_kindButtons[2], m_unratedButton})
        connect(b, &QToolButton::clicked, this, [this] {
            m_openButton->setChecked(false);
            Q_EMIT filterChanged();
        });
    connect(m_openButton, &QToolButton::clicked, this, &BookingsFilterBar::filterChanged);
    // Exclusion is done by hand here so that both amount toggles can be up at once, which
    // auto-exclusive buttons would not allow.
    connect(m_above, &QToolButton::toggled, this, [this](bool down) { amountToggled(m_atMost, down); });
    connect(m_atMost, &QToolButton::toggled, this, [this](bool down) { amountToggled(m_above, down); });
    // toggled also fires on setChecked from reset(), which only repaints; a rebuild is asked for
    // on clicks alone.
    connect(m_above, &QToolButton::clicked, this, &BookingsFilterBar::filterChanged);
    connect(m_atMost, &QToolButton::clicked, this, &BookingsFilterBar::filterChanged);
    // Return moves the focus on; the resulting FocusOut in eventFilter asks for the rebuild.
    connect(m_threshold, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(m_previewSwitch, &QCheckBox::toggled, this, &BookingsFilterBar::previewToggled);
}

// The caption follows every step; the list changes only while the day filter is on.
void BookingsFilterBar::stepDay(int days) {
    m_dayDate = m_dayDate.addDays(days);
    m_dayButton->setText(shortDate(m_dayDate));
    if (dayMode())
        Q_EMIT filterChanged();
}

// other is the opposite toggle; the blocker keeps its toggled signal from calling this method
// again while it is lifted.
void BookingsFilterBar::amountToggled(QToolButton* other, bool down) {
    if (down && other->isChecked()) {
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    // Green while " + >" is down, red while " - <" is, else the background colour with "?" back in
    // the field.
    if (m_above->isChecked())
        paintField(m_threshold, QColor(179, 255, 198));
    else if (m_atMost->isChecked())
        paintField(m_threshold, QColor(255, 183, 183));
    else {
        paintField(m_threshold, filterBackground());
        m_threshold->setText(QStringLiteral("?"));
    }
}

bool BookingsFilterBar::amountFilterOn() const {
    return m_above->isChecked() || m_atMost->isChecked();
}

// The threshold goes over as raw text, which may be "?" or empty.
void BookingsFilterBar::applyTo(BookingFilter& f) const {
    f.dayMode = dayMode();
    f.dayDate = m_dayDate;
    f.kind = m_kindButtons[1]->isChecked()   ? KindFilter::Fixed
             : m_kindButtons[2]->isChecked() ? KindFilter::Single
                                             : KindFilter::All;
    f.onlyUnrated = m_unratedButton->isChecked();
    f.onlyOpen = m_openButton->isChecked();
    f.amount = m_above->isChecked()    ? AmountFilter::Above
               : m_atMost->isChecked() ? AmountFilter::AtMost
                                       : AmountFilter::None;
    f.threshold = m_threshold->text();
}

bool BookingsFilterBar::dayMode() const {
    return m_dayButton->isChecked();
}

void BookingsFilterBar::setDayDate(const QDate& date) {
    // An invalid date is ignored and the shown day stays.
    if (!date.isValid())
        return;
    m_dayDate = date;
    m_dayButton->setText(shortDate(m_dayDate));
    if (dayMode())
        Q_EMIT filterChanged();
}

QString BookingsFilterBar::dayCaption() const {
    return m_dayButton->text();
}

// setChecked emits no clicked, so no rebuild of its own; the indicator stays as it was until
// refreshIndicators.
void BookingsFilterBar::leaveDayMode() {
    m_dayButton->setChecked(false);
}

void BookingsFilterBar::pressAllKinds() {
    m_kindButtons[0]->setChecked(true);
}

void BookingsFilterBar::reset() {
    m_kindButtons[0]->setChecked(true);
    m_above->setChecked(false);
    m_atMost->setChecked(false);
    m_threshold->setText(QStringLiteral("?"));
    paintField(m_threshold, filterBackground());
}

// Emits nothing; the caller rebuilds after the jump.
void BookingsFilterBar::prepareCategoryJump() {
    m_dayButton->setChecked(false);
    m_openButton->setChecked(false);
    m_dayDate = Clock::today();
    m_dayButton->setText(shortDate(m_dayDate));
    m_kindButtons[0]->setChecked(true);
}

// Only "Fest" and "Singel" show counts; " F / S" keeps its caption.
void BookingsFilterBar::showCounts(int fixed, int single) {
    m_kindButtons[1]->setText(QStringLiteral("  Fest (") + QString::number(fixed) + QLatin1Char(')'));
    m_kindButtons[2]->setText(QStringLiteral("  Singel (") + QString::number(single) + QLatin1Char(')'));
}

void BookingsFilterBar::showCountsPending() {
    m_kindButtons[1]->setText(QStringLiteral("  Fest (…)"));
    m_kindButtons[2]->setText(QStringLiteral("  Singel (…)"));
}

QString BookingsFilterBar::kindButtonText(int kind) const {
    // Out-of-range kinds are clamped: 5 reads "Singel", -1 reads " F / S".
    return m_kindButtons[std::clamp(kind, 0, 2)]->text();
}

bool BookingsFilterBar::previewOn() const {
    return m_previewSwitch->isChecked();
}

void BookingsFilterBar::setPreviewOn(bool on, bool quietly) {
    // A blocker on nullptr blocks nothing, so without quietly the switch emits previewToggled as
    // if clicked.
    const QSignalBlocker block(quietly ? m_previewSwitch : nullptr);
    m_previewSwitch->setChecked(on);
}

void BookingsFilterBar::refreshIndicators() {
    // The array must follow the Indicator enum's order, since index i pairs buttons[i] with
    // m_indicators[i].
    const QToolButton* buttons[IndCount] = {m_dayButton, m_kindButtons[0], m_kindButtons[1], m_kindButtons[2],
                                            m_above,     m_atMost,         m_openButton,     m_unratedButton};
    for (int i = 0; i < IndCount; ++i)
        Appearance::paintIndicator(m_indicators[i], buttons[i]->isChecked());
}

// A green or red field is left alone; only the neutral field takes the new background.
void BookingsFilterBar::applyColours() {
    if (!amountFilterOn())
        paintField(m_threshold, filterBackground());
    refreshIndicators();
}

// A click clears the field so typing starts fresh; with an amount filter on, the now empty
// threshold is applied at once.
bool BookingsFilterBar::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_threshold) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_threshold->clear();
            if (amountFilterOn()) {
                Q_EMIT filterChanged();
                // The rebuild hands the focus to the grid; the user clicked here to type.
                m_threshold->setFocus(Qt::MouseFocusReason);
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the field empty with no amount filter restores "?"; with a filter on, the
            // typed threshold is applied.
            if (m_threshold->text().isEmpty() && !amountFilterOn())
                m_threshold->setText(QStringLiteral("?"));
            if (amountFilterOn())
                Q_EMIT filterChanged();
        }
    }
    // The event is never consumed; the field still handles it.
    return QWidget::eventFilter(watched, e);
}
