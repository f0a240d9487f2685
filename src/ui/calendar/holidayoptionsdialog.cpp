/*
 * Lets the user pick a federal state, or with none pick the regional holidays by hand, and applies
 * each change to the shared Settings at once while emitting optionsChanged. showSettings() loads
 * the settings into the controls and remembers the three general switches as the user's own
 * values. applyState() then either restores those values or overwrites them with the state's
 * options for m_year, and sets which boxes are enabled. Nothing is stored until accept() writes
 * the six holiday keys. showSettings() runs again on every show and on setYear(), so the dates and
 * the state-derived values follow the year.
 */
#include "holidayoptionsdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "calendar/holidays.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// m_year is the current year until setYear() changes it.
HolidayOptionsDialog::HolidayOptionsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_year(Clock::today().year()) {
    setObjectName(QStringLiteral("Tfeiertageform"));
    setWindowTitle(QStringLiteral("Feiertage Bundesland abhängig"));

    // The state comes first: with one chosen, it decides the regional switches below.
    m_stateChoice = new QComboBox(this);
    m_stateChoice->setObjectName(QStringLiteral("Bundesland"));
    m_stateChoice->addItems(stateNames());
    // The whole state list fits without scrolling.
    m_stateChoice->setMaxVisibleItems(FederalStateCount);
    auto* stateLabel = new QLabel(QStringLiteral("Bundesland:"), this);
    stateLabel->setBuddy(m_stateChoice);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(stateLabel);
    stateRow->addWidget(m_stateChoice, 1);
    auto* stateNote =
        new QLabel(QStringLiteral("Mit einem Bundesland gelten genau seine gesetzlichen Feiertage."), this);

    QGroupBox* group = buildRegionalSwitches();
    connectSwitches();
    // showSettings() blocks this signal while it sets the index, so opening the dialog never
    // counts as choosing a state.
    connect(m_stateChoice, &QComboBox::currentIndexChanged, this, &HolidayOptionsDialog::chooseState);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stateRow);
    layout->addWidget(stateNote);
    layout->addSpacing(6);
    layout->addWidget(group);
    layout->addWidget(buttons);

    showSettings();
    setFixedSize(sizeHint());
}

// The five regional holidays, each with its date in the displayed year.
QGroupBox* HolidayOptionsDialog::buildRegionalSwitches() {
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
    m_assumptionBox =
        new QCheckBox(QStringLiteral("Mariä Himmelfahrt (überwiegend katholische Gemeinden)"), group);
    m_augsburgBox = new QCheckBox(QStringLiteral("Augsburger Friedensfest (Stadt Augsburg)"), group);
    m_epiphanyBox->setObjectName(QStringLiteral("heilige"));
    m_repentanceDayBox->setObjectName(QStringLiteral("busstag"));
    m_reformationDayBox->setObjectName(QStringLiteral("reformtag"));
    m_assumptionBox->setObjectName(QStringLiteral("mariaeHimmelfahrt"));
    m_augsburgBox->setObjectName(QStringLiteral("augsburg"));
    m_epiphanyDateLabel = new QLabel(group);
    m_repentanceDayDateLabel = new QLabel(group);
    m_reformationDayDateLabel = new QLabel(group);
    m_assumptionDateLabel = new QLabel(group);
    m_augsburgDateLabel = new QLabel(group);

    // One grid for all five, so the dates stand in one column.
    int row = 0;
    // Each call fills the next row and advances the shared counter, so the order of the calls
    // gives the order on screen.
    const auto addRow = [&](QCheckBox* box, QLabel* dateLabel) {
        grid->addWidget(box, row, 0);
        grid->addWidget(dateLabel, row, 1, Qt::AlignRight);
        ++row;
    };
    addRow(m_epiphanyBox, m_epiphanyDateLabel);
    addRow(m_repentanceDayBox, m_repentanceDayDateLabel);
    addRow(m_reformationDayBox, m_reformationDayDateLabel);
    auto* bavariaHeading =
        new QLabel(QStringLiteral("Nur in Teilen Bayerns (bei Bundesland Bayern):"), group);
    // The heading spans both columns and sits at the bottom of a row that is 10 pixels taller,
    // which sets it apart from the rows above.
    grid->addWidget(bavariaHeading, row++, 0, 1, 2, Qt::AlignBottom);
    grid->setRowMinimumHeight(row - 1, bavariaHeading->sizeHint().height() + 10);
    addRow(m_assumptionBox, m_assumptionDateLabel);
    addRow(m_augsburgBox, m_augsburgDateLabel);
    return group;
}

void HolidayOptionsDialog::connectSwitches() {
    // A change counts at once, for this run. The three switches are the user's own only
    // while no state is chosen; otherwise they are disabled and follow the state.
    const auto ownSwitch = [this](QCheckBox* box, bool Settings::*field, bool HolidayOptionsDialog::*own) {
        // field and own are member pointers, so one handler serves all three switches. The boxes
        // are disabled while a state is chosen, so the own values change only when no state is
        // chosen.
        connect(box, &QCheckBox::toggled, this, [this, field, own](bool on) {
            m_settings.*field = on;
            this->*own = on;
            Q_EMIT optionsChanged();
        });
    };
    ownSwitch(m_epiphanyBox, &Settings::holidayEpiphany, &HolidayOptionsDialog::m_ownEpiphany);
    ownSwitch(m_repentanceDayBox, &Settings::holidayRepentanceDay, &HolidayOptionsDialog::m_ownRepentanceDay);
    ownSwitch(m_reformationDayBox, &Settings::holidayReformationDay, &HolidayOptionsDialog::m_ownReformationDay);
    // These two switches have no own values; applyState never overwrites their settings.
    for (auto [box, field] : {std::pair{m_assumptionBox, &Settings::holidayAssumption},
                              std::pair{m_augsburgBox, &Settings::holidayAugsburg}}) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            m_settings.*field = on;
            Q_EMIT optionsChanged();
        });
    }
}

// With a state chosen, the three switches are recomputed for the new year and written to the
// settings without emitting optionsChanged.
void HolidayOptionsDialog::setYear(int year) {
    m_year = year;
    showSettings();
}

void HolidayOptionsDialog::showEvent(QShowEvent* event) {
    showSettings();
    QDialog::showEvent(event);
}

void HolidayOptionsDialog::showSettings() {
    const Settings& s = m_settings;
    // What the switches hold now is the user's own choice for "keins"; with a state they
    // already hold that state's values, which is as good a start as any.
    m_ownEpiphany = s.holidayEpiphany;
    m_ownRepentanceDay = s.holidayRepentanceDay;
    m_ownReformationDay = s.holidayReformationDay;
    const FederalState state = stateFromCode(s.holidayState);
    {
        const QSignalBlocker blocker(m_stateChoice);
        // setCurrentIndex(int(state)) and chooseState both rely on stateNames() being in
        // FederalState order.
        m_stateChoice->setCurrentIndex(int(state));
    }
    // applyState also writes the settings: with no state it writes back the values just read, and
    // with a state it stores that state's options.
    applyState(state);

    const QString year = QString::number(m_year);
    m_epiphanyDateLabel->setText(QStringLiteral("06.01.") + year);
    // This holiday's date changes from year to year, so it is computed; the other four fall on
    // fixed days.
    m_repentanceDayDateLabel->setText(holidayDateText(repentanceDay(m_year)));
    m_reformationDayDateLabel->setText(QStringLiteral("31.10.") + year);
    m_assumptionDateLabel->setText(QStringLiteral("15.08.") + year);
    m_augsburgDateLabel->setText(QStringLiteral("08.08.") + year);
}

void HolidayOptionsDialog::chooseState(int index) {
    // An index of -1, as when the combo is cleared, and any out-of-range index are ignored.
    if (index < 0 || index >= FederalStateCount)
        return;
    applyState(FederalState(index));
    Q_EMIT optionsChanged();
}

void HolidayOptionsDialog::applyState(FederalState state) {
    Settings& s = m_settings;
    s.holidayState = stateCode(state);
    if (state == FederalState::NoState) {
        s.holidayEpiphany = m_ownEpiphany;
        s.holidayRepentanceDay = m_ownRepentanceDay;
        s.holidayReformationDay = m_ownReformationDay;
    } else {
        // Stored as the state has them, so the three keys still read right for the year.
        const HolidayTable::Options o = HolidayTable::optionsForState(state, m_year);
        s.holidayEpiphany = o.epiphany;
        s.holidayRepentanceDay = o.repentanceDay;
        s.holidayReformationDay = o.reformationDay;
    }

    const bool own = state == FederalState::NoState;
    const bool bavaria = state == FederalState::BY;
    // Blocking the signals keeps setChecked from running the toggled handlers, which would rewrite
    // the settings and own values and emit optionsChanged.
    const QSignalBlocker b1(m_epiphanyBox), b2(m_repentanceDayBox), b3(m_reformationDayBox),
        b4(m_assumptionBox), b5(m_augsburgBox);
    for (auto [box, on] : {std::pair{m_epiphanyBox, s.holidayEpiphany}, std::pair{m_repentanceDayBox, s.holidayRepentanceDay},
                           std::pair{m_reformationDayBox, s.holidayReformationDay}}) {
        box->setChecked(on);
        box->setEnabled(own);
    }
    // Outside Bavaria the two switches do nothing: shown off, but kept in the settings.
    for (auto [box, on] :
         {std::pair{m_assumptionBox, s.holidayAssumption}, std::pair{m_augsburgBox, s.holidayAugsburg}}) {
        // For example, with Augsburg stored as on and a state other than BY chosen, the box shows
        // off and disabled while holidayAugsburg stays true, and it shows on again once BY is
        // chosen.
        box->setChecked(bavaria && on);
        box->setEnabled(bavaria);
    }
}

// Only the six holiday keys are written; the dialog closes whether the write succeeds or not.
void HolidayOptionsDialog::accept() {
    QString error;
    if (!m_settings.writeNow(Home::settingsFile(),
                             {Settings::Key::holidayEpiphany, Settings::Key::holidayRepentanceDay,
                              Settings::Key::holidayReformationDay, Settings::Key::holidayState,
                              Settings::Key::holidayAssumption, Settings::Key::holidayAugsburg},
                             &error)) {
        // The choice stays in effect for this run; only storing it failed.
        Messages::warning(QStringLiteral("Die Feiertagsauswahl konnte nicht gespeichert werden.\r\n") + error,
                          QStringLiteral("Feiertage Bundesland abhängig"));
    }
    QDialog::accept();
}
