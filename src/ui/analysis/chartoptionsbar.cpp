/*
 * Builds the two rows of controls above the charts and turns their clicks into signals; the owner
 * reads the filter state back through kind, the check boxes and filterLine. The three kind buttons
 * form an exclusive checkable group whose ids 0, 1 and 2 stand for all, fixed and one-off, the
 * order kindIndex maps back to. The picture menu is rebuilt from the pictureTitles callback each
 * time it opens, and an event filter lets a click on the period label toggle "nur bis Monat".
 */
#include "chartoptionsbar.h"
#include "chartfavouritesbox.h"
#include "chartparts.h"

#include "ui/common/appearance.h"
#include "ui/common/keyboard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using ChartParts::button;

namespace {

// The reverse of the id mapping in buildFilterRow: Fixed gives 1, OneOff gives 2, anything else
// gives 0 ("alles").
int kindIndex(Charts::BookingKind kind) {
    return kind == Charts::BookingKind::Fixed ? 1 : kind == Charts::BookingKind::OneOff ? 2 : 0;
}

} // namespace

// The filter row sits above the choice row.
ChartOptionsBar::ChartOptionsBar(QWidget* parent) : QWidget(parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addLayout(buildFilterRow());
    rows->addLayout(buildChoiceRow());
}

QLayout* ChartOptionsBar::buildFilterRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // A QButtonGroup is exclusive by default, so exactly one kind button is checked at a time;
    // parented to the bar, it lives as long as the bar does.
    auto* kinds = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("alles"), QStringLiteral("feste E./A."),
                                  QStringLiteral("einmalige E./A.")};
    for (int i = 0; i < 3; ++i) {
        m_kindButtons[i] = button(captions.at(i), this, QStringLiteral("ButtonArt%1").arg(i));
        m_kindButtons[i]->setCheckable(true);
        kinds->addButton(m_kindButtons[i], i);
        row->addWidget(m_kindButtons[i]);
    }
    // "alles" starts checked, so kind() returns All before any click.
    m_kindButtons[0]->setChecked(true);
    // idClicked fires on clicks only, not on setChecked, so setKind does not emit kindChosen
    // again.
    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) {
        Q_EMIT kindChosen(id == 1   ? Charts::BookingKind::Fixed
                          : id == 2 ? Charts::BookingKind::OneOff
                                    : Charts::BookingKind::All);
    });
    row->addSpacing(12);
    m_netting = new QCheckBox(QStringLiteral("Verechnungen (+ - gleiche Kategorie, Ein = Standard)"), this);
    m_netting->setObjectName(QStringLiteral("CheckVerrechnungen"));
    row->addWidget(m_netting);
    row->addSpacing(12);
    m_upToMonth = new QCheckBox(QStringLiteral("nur bis Monat"), this);
    m_upToMonth->setObjectName(QStringLiteral("CheckNurBisMonat"));
    row->addWidget(m_upToMonth);
    m_periodLabel = new QLabel(this);
    m_periodLabel->setObjectName(QStringLiteral("LabelZeitraum"));
    m_periodLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches its mouse releases.
    m_periodLabel->installEventFilter(this);
    m_periodLabel->setToolTip(QStringLiteral("Klick: nur bis Monat ein / aus"));
    row->addWidget(m_periodLabel);
    row->addStretch();
    auto* print = button(QStringLiteral("Drucken ..."), this, QStringLiteral("ButtonChartsDrucken"));
    print->setToolTip(QStringLiteral("jedes Chart auf einer Seite, mit Vorschau oder als PDF"));
    // A signal-to-signal connection passes the click straight on.
    connect(print, &QPushButton::clicked, this, &ChartOptionsBar::printRequested);
    row->addWidget(print);
    row->addWidget(buildPictureButton());
    return row;
}

QPushButton* ChartOptionsBar::buildPictureButton() {
    auto* picture = button(QStringLiteral("Bild speichern"), this, QStringLiteral("ButtonBildSpeichern"));
    picture->setToolTip(QStringLiteral("ein Chart als PNG-Bild speichern"));
    auto* pictures = new QMenu(picture);
    // The menu is rebuilt on every opening so its entries match the charts shown at that moment;
    // without a callback it stays empty.
    connect(pictures, &QMenu::aboutToShow, this, [this, pictures] {
        pictures->clear();
        const QStringList titles = pictureTitles ? pictureTitles() : QStringList();
        // Each entry emits its position i, so the owner must resolve the index against the same
        // list order.
        for (int i = 0; i < titles.size(); ++i)
            connect(pictures->addAction(Keyboard::literalMenuText(titles.at(i)) + QStringLiteral(" ...")),
                    &QAction::triggered, this, [this, i] { Q_EMIT pictureRequested(i); });
    });
    picture->setMenu(pictures);
    return picture;
}

QLayout* ChartOptionsBar::buildChoiceRow() {
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    m_periodCaption = new QLabel(this);
    m_periodCaption->setObjectName(QStringLiteral("LabelPeriode"));
    QFont big = m_periodCaption->font();
    big.setBold(true);
    // The caption is 1.2 times the font's point size; 10 pt becomes 12 pt.
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_periodCaption->setFont(big);
    Appearance::instance().addHighlighted(m_periodCaption);
    second->addWidget(m_periodCaption);
    second->addStretch();
    second->addWidget(new QLabel(QStringLiteral("Favoriten:"), this));
    m_favourites = new ChartFavouritesBox(this);
    second->addWidget(m_favourites);
    auto* edit = button(QStringLiteral("Edit"), this, QStringLiteral("ButtonFavoritenEdit"));
    connect(edit, &QPushButton::clicked, this, &ChartOptionsBar::editFavouritesRequested);
    second->addWidget(edit);
    second->addSpacing(16);
    auto* incomes = button(QStringLiteral("Einnahmen"), this, QStringLiteral("ButtonEinnahmen"));
    connect(incomes, &QPushButton::clicked, this, [this] { Q_EMIT mainPieRequested(true); });
    auto* expenses = button(QStringLiteral("Ausgaben"), this, QStringLiteral("ButtonAusgaben"));
    connect(expenses, &QPushButton::clicked, this, [this] { Q_EMIT mainPieRequested(false); });
    m_levelBack = button(QStringLiteral("Ebene Back"), this, QStringLiteral("ButtonEbeneBack"));
    // Starts disabled; the owner enables it through levelBackButton while a pie is drilled.
    m_levelBack->setEnabled(false);
    connect(m_levelBack, &QPushButton::clicked, this, &ChartOptionsBar::levelBackRequested);
    auto* years = button(QStringLiteral("Jahres-Chart"), this, QStringLiteral("ButtonJahresChart"));
    connect(years, &QPushButton::clicked, this, &ChartOptionsBar::yearChartRequested);
    for (QPushButton* b : {incomes, expenses, m_levelBack, years})
        second->addWidget(b);
    return second;
}

// Reads the check states rather than a stored value, so the result always agrees with the buttons.
Charts::BookingKind ChartOptionsBar::kind() const {
    return m_kindButtons[1]->isChecked()   ? Charts::BookingKind::Fixed
           : m_kindButtons[2]->isChecked() ? Charts::BookingKind::OneOff
                                           : Charts::BookingKind::All;
}

void ChartOptionsBar::setKind(Charts::BookingKind kind) {
    m_kindButtons[kindIndex(kind)]->setChecked(true);
}

// Lists the active filters in order: kind, then netting, then up-to-month with the period label.
// With only "alles" and both boxes off, the result is "Auswahl: alles".
QString ChartOptionsBar::filterLine() const {
    QStringList filters;
    filters << m_kindButtons[kindIndex(kind())]->text();
    if (m_netting->isChecked())
        filters << m_netting->text();
    if (m_upToMonth->isChecked())
        filters << m_upToMonth->text() + QLatin1Char(' ') + m_periodLabel->text();
    return QStringLiteral("Auswahl: ") + filters.join(QStringLiteral(", "));
}

void ChartOptionsBar::showPeriod(const QString& caption, const QString& months) {
    m_periodCaption->setText(caption);
    m_periodLabel->setText(months);
}

// toggle emits toggled just as a click on the box would; the event is not consumed and goes on to
// the base class.
bool ChartOptionsBar::eventFilter(QObject* watched, QEvent* e) {
    // The period label beside "nur bis Monat" switches it too.
    if (watched == m_periodLabel && e->type() == QEvent::MouseButtonRelease)
        m_upToMonth->toggle();
    return QWidget::eventFilter(watched, e);
}
