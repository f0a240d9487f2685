/*
 * Builds the hand-entered fixed cost option: a check box with a clickable caption, and below it a
 * cost-centre list and a cancel button. Checking the box calls open(true), which refills the list
 * from the book given to setBook, shows the list and the button, and emits opened(true). The
 * cancel button calls open(false), which goes through reset to hide that row and uncheck the box
 * with its signals blocked, then emits opened(false).
 */
#include "fixedcostentry.h"

#include "bookings/bookingentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FixedCostEntry::FixedCostEntry(QWidget* parent) : QWidget(parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* fixedRow = new QHBoxLayout;
    m_box = new QCheckBox(this);
    m_box->setObjectName(QStringLiteral("CheckFestkosten"));
    m_box->setToolTip(QStringLiteral("manuell als Festkosten"));
    m_label = new QLabel(QStringLiteral("manuel als &Festkosten eintragen"), this);
    m_label->setBuddy(m_box);
    m_label->installEventFilter(this);
    fixedRow->addWidget(m_box);
    fixedRow->addWidget(m_label, 1);
    rows->addLayout(fixedRow);
    auto* ccRow = new QHBoxLayout;
    m_costCentres = new QComboBox(this);
    m_costCentres->setObjectName(QStringLiteral("ComboKostenstelle"));
    m_cancel = new QPushButton(QStringLiteral("Abbr.manuelle Festkosten"), this);
    m_cancel->setAutoDefault(false);
    ccRow->addWidget(m_costCentres, 1);
    ccRow->addWidget(m_cancel);
    rows->addLayout(ccRow);
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) {
        // Only the checking direction reacts; unchecking the box directly leaves the list and
        // button as they are and emits nothing.
        if (on)
            open(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { open(false); });
}

bool FixedCostEntry::isChosen() const {
    return m_box->isChecked();
}

void FixedCostEntry::reset() {
    m_costCentres->hide();
    m_cancel->hide();
    // The blocker keeps setChecked from firing toggled, so a reset never reaches open and never
    // emits opened.
    const QSignalBlocker block(m_box);
    m_box->setChecked(false);
}

void FixedCostEntry::setUsable(bool on) {
    m_box->setEnabled(on);
    m_label->setEnabled(on);
}

void FixedCostEntry::open(bool on) {
    if (on) {
        // Cleared first so that reopening does not append the centres a second time; without a
        // book the list stays empty.
        m_costCentres->clear();
        if (m_book)
            m_costCentres->addItems(BookingEntry::fixedCostCentres(*m_book));
        m_costCentres->setEnabled(true);
        // Selects the first centre each time the list opens, whatever was chosen before.
        m_costCentres->setCurrentIndex(0);
        m_costCentres->show();
        m_cancel->show();
    } else {
        // reset keeps its signals blocked, so the opened(false) below is the only signal a cancel
        // gives.
        reset();
    }
    Q_EMIT opened(on);
}

// The release flips the box but is still passed on rather than consumed; a disabled box ignores
// caption clicks.
bool FixedCostEntry::eventFilter(QObject* watched, QEvent* e) {
    // A click on the caption toggles the box as on the other options of the window.
    if (watched == m_label && e->type() == QEvent::MouseButtonRelease && m_box->isEnabled())
        m_box->setChecked(!m_box->isChecked());
    return QWidget::eventFilter(watched, e);
}
