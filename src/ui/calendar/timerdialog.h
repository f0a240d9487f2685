#pragma once

#include "calendar/timers.h"

#include <QDialog>

class QCheckBox;
class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Ein neuen Timer setzen", for a new timer and for changing one. OK closes only when the
// timer can be stored as it is; what to do with it is the caller's.
class TimerDialog : public QDialog {
    Q_OBJECT

public:
    explicit TimerDialog(QWidget* parent = nullptr);

    // A new timer: today, active, lead time 10, reason empty and focused.
    void prepareNew();
    // The given timer for a change.
    void prepareChange(const Timers::Timer& timer);
    bool isChange() const { return m_nr != 0; }

    // The timer as the controls hold it (with the number of the timer being changed).
    Timers::Timer timer() const;

    DateField* dateEdit() const { return m_date; }
    QSpinBox* leadEdit() const { return m_lead; }
    QLabel* warnFromLabel() const { return m_warnFrom; }
    QCheckBox* activeBox() const { return m_active; }
    QLineEdit* reasonEdit() const { return m_reason; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateWarnFrom();

    qint64 m_nr = 0;
    DateField* m_date;
    QSpinBox* m_lead;
    QLabel* m_warnFrom;
    QCheckBox* m_active;
    QLineEdit* m_reason;
    QPushButton* m_ok;
};
