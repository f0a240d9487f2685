#include "holidayoptionsdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "calendar/holidays.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HolidayOptionsDialog::HolidayOptionsDialog(QWidget* parent) : QDialog(parent), m_jahr(Clock::today().year()) {
    setObjectName(QStringLiteral("Tfeiertageform"));
    setWindowTitle(QStringLiteral("Feiertage Bundesland abhängig"));

    auto* gruppe =
        new QGroupBox(QStringLiteral("   Feiertage für einige Bundesländer ( bitte auswählen )   "), this);
    auto* grid = new QGridLayout(gruppe);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);

    m_heilige = new QCheckBox(
        QStringLiteral("Heilige 3 Könige ( Baden-Württemberg, Bayern, Sachsen-Anhalt ) "), gruppe);
    m_busstag = new QCheckBox(QStringLiteral("Buß- u. Bettag (Sachsen)"), gruppe);
    m_reformtag = new QCheckBox(
        QStringLiteral("Reformationstag (BB, Mecklenburg-Vorpommern, Sachsen, Sachsen-Anhalt, Thüringen ) "),
        gruppe);
    m_heilige->setObjectName(QStringLiteral("heilige"));
    m_busstag->setObjectName(QStringLiteral("busstag"));
    m_reformtag->setObjectName(QStringLiteral("reformtag"));
    m_heiligeDatum = new QLabel(gruppe);
    m_busstagDatum = new QLabel(gruppe);
    m_reformtagDatum = new QLabel(gruppe);

    int zeile = 0;
    for (auto [box, datum] : {std::pair{m_heilige, m_heiligeDatum}, std::pair{m_busstag, m_busstagDatum},
                              std::pair{m_reformtag, m_reformtagDatum}}) {
        grid->addWidget(box, zeile, 0);
        grid->addWidget(datum, zeile, 1, Qt::AlignRight);
        ++zeile;
    }

    // A click counts at once, for this run.
    connect(m_heilige, &QCheckBox::toggled, this, [](bool on) { Settings::instance().heilige = on; });
    connect(m_busstag, &QCheckBox::toggled, this, [](bool on) { Settings::instance().busstag = on; });
    connect(m_reformtag, &QCheckBox::toggled, this, [](bool on) { Settings::instance().reformtag = on; });

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(knoepfe);

    uebernehmen();
    setFixedSize(sizeHint());
}

void HolidayOptionsDialog::setJahr(int jahr) {
    m_jahr = jahr;
    uebernehmen();
}

void HolidayOptionsDialog::showEvent(QShowEvent* event) {
    uebernehmen();
    QDialog::showEvent(event);
}

void HolidayOptionsDialog::uebernehmen() {
    const Settings& s = Settings::instance();
    const QSignalBlocker b1(m_heilige), b2(m_busstag), b3(m_reformtag);
    m_heilige->setChecked(s.heilige);
    m_busstag->setChecked(s.busstag);
    m_reformtag->setChecked(s.reformtag);
    const QString jahr = QString::number(m_jahr);
    m_heiligeDatum->setText(QStringLiteral("06.01.") + jahr);
    m_busstagDatum->setText(feiertagDatumText(bussUndBettag(m_jahr)));
    m_reformtagDatum->setText(QStringLiteral("31.10.") + jahr);
}

void HolidayOptionsDialog::accept() {
    QString fehler;
    if (!Settings::instance().writeNow(
            Home::settingsFile(),
            {QStringLiteral("heilige"), QStringLiteral("busstag"), QStringLiteral("reformtag")}, &fehler)) {
        // The choice stays in effect for this run; only storing it failed.
        Messages::warning(QStringLiteral("Die Feiertagsauswahl konnte nicht gespeichert werden.\r\n") +
                              fehler,
                          QStringLiteral("Feiertage Bundesland abhängig"));
    }
    QDialog::accept();
}
