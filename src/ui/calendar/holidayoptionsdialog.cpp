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

HolidayOptionsDialog::HolidayOptionsDialog(QWidget* parent) : QDialog(parent), m_year(Clock::today().year()) {
    setObjectName(QStringLiteral("Tfeiertageform"));
    setWindowTitle(QStringLiteral("Feiertage Bundesland abhängig"));

    auto* group =
        new QGroupBox(QStringLiteral("   Feiertage für einige Bundesländer ( bitte auswählen )   "), this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);

    m_epiphanyBox = new QCheckBox(
        QStringLiteral("Heilige 3 Könige ( Baden-Württemberg, Bayern, Sachsen-Anhalt ) "), group);
    m_repentanceDayBox = new QCheckBox(QStringLiteral("Buß- u. Bettag (Sachsen)"), group);
    m_reformationDayBox = new QCheckBox(
        QStringLiteral("Reformationstag (BB, Mecklenburg-Vorpommern, Sachsen, Sachsen-Anhalt, Thüringen ) "),
        group);
    m_epiphanyBox->setObjectName(QStringLiteral("heilige"));
    m_repentanceDayBox->setObjectName(QStringLiteral("busstag"));
    m_reformationDayBox->setObjectName(QStringLiteral("reformtag"));
    m_epiphanyDateLabel = new QLabel(group);
    m_repentanceDayDateLabel = new QLabel(group);
    m_reformationDayDateLabel = new QLabel(group);

    int row = 0;
    for (auto [box, dateLabel] : {std::pair{m_epiphanyBox, m_epiphanyDateLabel},
                                  std::pair{m_repentanceDayBox, m_repentanceDayDateLabel},
                                  std::pair{m_reformationDayBox, m_reformationDayDateLabel}}) {
        grid->addWidget(box, row, 0);
        grid->addWidget(dateLabel, row, 1, Qt::AlignRight);
        ++row;
    }

    // A click counts at once, for this run.
    connect(m_epiphanyBox, &QCheckBox::toggled, this, [](bool on) { Settings::instance().heilige = on; });
    connect(m_repentanceDayBox, &QCheckBox::toggled, this,
            [](bool on) { Settings::instance().busstag = on; });
    connect(m_reformationDayBox, &QCheckBox::toggled, this,
            [](bool on) { Settings::instance().reformtag = on; });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    showSettings();
    setFixedSize(sizeHint());
}

void HolidayOptionsDialog::setYear(int year) {
    m_year = year;
    showSettings();
}

void HolidayOptionsDialog::showEvent(QShowEvent* event) {
    showSettings();
    QDialog::showEvent(event);
}

void HolidayOptionsDialog::showSettings() {
    const Settings& s = Settings::instance();
    const QSignalBlocker b1(m_epiphanyBox), b2(m_repentanceDayBox), b3(m_reformationDayBox);
    m_epiphanyBox->setChecked(s.heilige);
    m_repentanceDayBox->setChecked(s.busstag);
    m_reformationDayBox->setChecked(s.reformtag);
    const QString year = QString::number(m_year);
    m_epiphanyDateLabel->setText(QStringLiteral("06.01.") + year);
    m_repentanceDayDateLabel->setText(feiertagDatumText(bussUndBettag(m_year)));
    m_reformationDayDateLabel->setText(QStringLiteral("31.10.") + year);
}

void HolidayOptionsDialog::accept() {
    QString error;
    if (!Settings::instance().writeNow(
            Home::settingsFile(),
            {QStringLiteral("heilige"), QStringLiteral("busstag"), QStringLiteral("reformtag")}, &error)) {
        // The choice stays in effect for this run; only storing it failed.
        Messages::warning(QStringLiteral("Die Feiertagsauswahl konnte nicht gespeichert werden.\r\n") + error,
                          QStringLiteral("Feiertage Bundesland abhängig"));
    }
    QDialog::accept();
}
