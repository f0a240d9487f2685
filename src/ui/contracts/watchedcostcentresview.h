#pragma once

#include "contracts/intervals.h"
#include "contracts/watchedcostcentres.h"

#include <QHash>
#include <QWidget>

class BookSession;
class ContractGrid;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The watched cost centres ("Überwachte Kostenstellen") in place of the shown one: the
// grid of the selection chosen in the tree, the chosen row's details, and the
// cancellation reminder ("Kündigungs-Timer") with its calendar.
class WatchedCostCentresView : public QWidget {
    Q_OBJECT
public:
    explicit WatchedCostCentresView(QWidget* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    void setFilter(const CostCentres::WatchFilter& filter) { m_filter = filter; }
    // Refills the grid; keeps the cost centre keepNr current where it is listed.
    void fill(qint64 keepNr = 0);
    // Refills the grid keeping the current row's cost centre.
    void refill();

    // "Timer setzen" / "Timer löschen" for the current row, on the calendar's date.
    void toggleTimer();
    void stepCalendar(Intervals::CalendarStep how);

    ContractGrid* grid() const { return m_grid; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QLabel* calendarDateLabel() const { return m_calendarDate; }
    QPushButton* timerButton() const { return m_timerButton; }

Q_SIGNALS:
    // "zurück zu Kostenstellen".
    void backRequested();
    void noteSheetRequested(qint64 sheetId);
    // A reminder was set or cleared (the tree's timer nodes count them).
    void timerChanged();

private:
    QWidget* buildDetails();
    QWidget* buildTimerBox();
    void rowChanged(int row);
    void updateCalendarLabel();
    const CostCentres::CostCentre* currentRow() const;

    BookSession* m_session = nullptr;
    CostCentres::WatchFilter m_filter;
    QVector<CostCentres::CostCentre> m_rows;
    ContractGrid* m_grid;
    QHash<QString, QLineEdit*> m_fields;
    QPushButton* m_noteButton;
    QCalendarWidget* m_calendar;
    QLabel* m_calendarDate;
    QPushButton* m_timerButton;
};
