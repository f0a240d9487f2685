#pragma once

#include "calendar/holidayrules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class Settings;

// "Feiertage Bundesland abhängig": the state whose holidays the calendar keeps, or the
// three regional switches when no state is chosen, and the two holidays only parts of
// Bavaria keep. A change takes effect at once for this run; OK also stores the choice in
// "Einstellungen.ini". The choice lives in the settings the dialog is handed (the
// program's, which the calendar reads).
class HolidayOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit HolidayOptionsDialog(Settings& settings, QWidget* parent = nullptr);

    // The year whose dates the labels show (the displayed year).
    void setYear(int year);

    QComboBox* stateChoice() const { return m_stateChoice; }
    QCheckBox* epiphanyBox() const { return m_epiphanyBox; }
    QCheckBox* repentanceDayBox() const { return m_repentanceDayBox; }
    QCheckBox* reformationDayBox() const { return m_reformationDayBox; }
    QCheckBox* assumptionBox() const { return m_assumptionBox; }
    QCheckBox* augsburgBox() const { return m_augsburgBox; }
    QLabel* epiphanyDate() const { return m_epiphanyDateLabel; }
    QLabel* repentanceDayDate() const { return m_repentanceDayDateLabel; }
    QLabel* reformationDayDate() const { return m_reformationDayDateLabel; }
    QLabel* assumptionDate() const { return m_assumptionDateLabel; }
    QLabel* augsburgDate() const { return m_augsburgDateLabel; }

    void accept() override;

Q_SIGNALS:
    // The holiday choice of the run changed (a state or a switch).
    void optionsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildRegionalSwitches();
    void connectSwitches();
    void showSettings();
    void chooseState(int index);
    void applyState(FederalState state);

    Settings& m_settings;
    int m_year;
    // The three switches as the user had them without a state, given back when "keins"
    // is chosen again in the same dialog.
    bool m_ownEpiphany = false;
    bool m_ownRepentanceDay = false;
    bool m_ownReformationDay = false;

    QComboBox* m_stateChoice;
    QCheckBox* m_epiphanyBox;
    QCheckBox* m_repentanceDayBox;
    QCheckBox* m_reformationDayBox;
    QCheckBox* m_assumptionBox;
    QCheckBox* m_augsburgBox;
    QLabel* m_epiphanyDateLabel;
    QLabel* m_repentanceDayDateLabel;
    QLabel* m_reformationDayDateLabel;
    QLabel* m_assumptionDateLabel;
    QLabel* m_augsburgDateLabel;
};
