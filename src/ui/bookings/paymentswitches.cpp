#include "paymentswitches.h"
#include "bookingcolours.h"

#include "app/settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PaymentSwitches::PaymentSwitches(QWidget* parent) : QWidget(parent) {
    auto* payRow = new QHBoxLayout(this);
    payRow->setContentsMargins(0, 0, 0, 0);
    m_cardToggle = new QPushButton(QStringLiteral("Bargeld"), this);
    m_cardToggle->setAutoDefault(false);
    m_cardToggle->setObjectName(QStringLiteral("ToggleKarte"));
    m_cardToggle->setCheckable(true);
    m_cardToggle->setMinimumWidth(110);
    connect(m_cardToggle, &QPushButton::clicked, this, &PaymentSwitches::paymentClicked);
    m_ecAutoBox = new QCheckBox(QStringLiteral("EC >> a.A."), this);
    m_ecAutoBox->setObjectName(QStringLiteral("CheckEcAuto"));
    connect(m_ecAutoBox, &QCheckBox::toggled, this,
            [](bool on) { Settings::instance().cardAutoReconcile = on; });
    auto* reconcileBox = new QVBoxLayout;
    reconcileBox->setSpacing(1);
    m_reconcileToggle = new QPushButton(QStringLiteral("auto. Abgleich >> Ein / Aus"), this);
    m_reconcileToggle->setAutoDefault(false);
    m_reconcileToggle->setObjectName(QStringLiteral("ToggleAbgleich"));
    m_reconcileToggle->setCheckable(true);
    connect(m_reconcileToggle, &QPushButton::clicked, this, [this](bool on) { setReconcile(on); });
    m_reconcileMarker = new QFrame(this);
    m_reconcileMarker->setFixedHeight(3);
    m_reconcileMarker->setAutoFillBackground(true);
    BookingColours::paintControl(m_reconcileMarker, BookingColours::kLightGreen.darker(130));
    reconcileBox->addWidget(m_reconcileToggle);
    reconcileBox->addWidget(m_reconcileMarker);
    m_reconcileMarkEdit = new QLineEdit(this);
    m_reconcileMarkEdit->setObjectName(QStringLiteral("EditX"));
    m_reconcileMarkEdit->setReadOnly(true);
    m_reconcileMarkEdit->setFocusPolicy(Qt::NoFocus);
    m_reconcileMarkEdit->setFixedWidth(26);
    m_reconcileMarkEdit->setAlignment(Qt::AlignCenter);
    payRow->addWidget(m_cardToggle);
    payRow->addWidget(m_ecAutoBox);
    payRow->addStretch();
    payRow->addLayout(reconcileBox);
    payRow->addWidget(m_reconcileMarkEdit);
}

bool PaymentSwitches::isCard() const {
    return m_cardToggle->isChecked();
}

bool PaymentSwitches::isReconciled() const {
    return m_reconcileMarkEdit->text() == QLatin1String("X");
}

bool PaymentSwitches::reconciledByPayment() const {
    return !isCard() || m_ecAutoBox->isChecked();
}

void PaymentSwitches::setReconcile(bool on) {
    m_reconcileToggle->setChecked(on);
    m_reconcileMarkEdit->setText(on ? QStringLiteral("X") : QString());
    BookingColours::paintControl(m_reconcileMarkEdit,
                                 on ? BookingColours::kLightGreen : palette().color(QPalette::Base));
    m_reconcileMarker->setVisible(on);
}

void PaymentSwitches::refresh() {
    setReconcile(m_reconcileToggle->isChecked());
    m_cardToggle->setText(isCard() ? QStringLiteral("Karte / EC") : QStringLiteral("Bargeld"));
}
