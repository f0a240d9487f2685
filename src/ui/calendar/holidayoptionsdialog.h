#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// "Feiertage Bundesland abhängig": switches the three regional holidays. A click takes
// effect at once for this run; OK also stores the choice in "Einstellungen.ini".
class HolidayOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit HolidayOptionsDialog(QWidget* parent = nullptr);

    // The year whose dates the labels show (the displayed year).
    void setYear(int year);

    QCheckBox* epiphanyBox() const { return m_epiphanyBox; }
    QCheckBox* repentanceDayBox() const { return m_repentanceDayBox; }
    QCheckBox* reformationDayBox() const { return m_reformationDayBox; }
    QLabel* epiphanyDate() const { return m_epiphanyDateLabel; }
    QLabel* repentanceDayDate() const { return m_repentanceDayDateLabel; }
    QLabel* reformationDayDate() const { return m_reformationDayDateLabel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSettings();

    int m_year;
    QCheckBox* m_epiphanyBox;
    QCheckBox* m_repentanceDayBox;
    QCheckBox* m_reformationDayBox;
    QLabel* m_epiphanyDateLabel;
    QLabel* m_repentanceDayDateLabel;
    QLabel* m_reformationDayDateLabel;
};
