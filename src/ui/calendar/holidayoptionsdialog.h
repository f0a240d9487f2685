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
    void setJahr(int jahr);

    QCheckBox* heiligeBox() const { return m_heilige; }
    QCheckBox* busstagBox() const { return m_busstag; }
    QCheckBox* reformtagBox() const { return m_reformtag; }
    QLabel* heiligeDatum() const { return m_heiligeDatum; }
    QLabel* busstagDatum() const { return m_busstagDatum; }
    QLabel* reformtagDatum() const { return m_reformtagDatum; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void uebernehmen();

    int m_jahr;
    QCheckBox* m_heilige;
    QCheckBox* m_busstag;
    QCheckBox* m_reformtag;
    QLabel* m_heiligeDatum;
    QLabel* m_busstagDatum;
    QLabel* m_reformtagDatum;
};
