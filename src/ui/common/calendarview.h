#pragma once

#include "ui/common/mainpart.h"

class CalendarGrid;

// The calendar at the top of the column right of the tabs as the other parts use it: the
// to-do list stands in its list area, the calculator and the colour settings answer its
// buttons, and a double click on a day asks the bookings for that day.
class CalendarView : public MainPart {
    Q_OBJECT
public:
    using MainPart::MainPart;

    virtual CalendarGrid* grid() const = 0;
    // Redraws the current period (after the calendar colours changed).
    virtual void refresh() = 0;
    virtual void setTodoWidget(QWidget* widget) = 0;
    // Whether the list panel (holidays or events) stands where the to-do list can be.
    virtual bool listPanelShown() const = 0;
    virtual void showTodoList() = 0;
    // The button "Rechner" works once a calculator answers calculatorRequested().
    virtual void setCalculatorAvailable(bool available) = 0;

Q_SIGNALS:
    // Double click: the bookings' single date becomes today, then "aktueller Monat (alles)".
    void todayRequested();
    // Open the colour settings (when not connected, the calendar opens its own colour window).
    void designRequested();
    void calculatorRequested();
};
