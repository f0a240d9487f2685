#pragma once

// The calendar beside the bookings: month grid with week numbers, holidays and event
// markers, its title and working-day count, the three switches and the "F" button, and
// below it the list area that shows either the to-do list or the list panel (holiday
// list or events list) with its buttons.
//
// How it joins the main window (a part standing at the top of the column right of the tabs)
// - It takes the settings from the context in build() (a calendar without the main window
//   is handed them with setSettings()); until then it shows nothing. It reads its switch and
//   list states from them then; call applySettings() again when the settings file was read.
// - It follows the session: the book and the period when a book opens, the period when
//   it moves, the markers when events change. setBook(book) and setPeriod(year, month)
//   serve a calendar without the main window; refresh() redraws the current period.
// - holidaysAction() is the action "lokale Feiertage" of the menu "Einstellungen".
// - holidays() / isHoliday() give the holiday table of the displayed year to others.
// - Other parts plug in when they are built: setTodoWidget() (to-do list), setEventsWidget()
//   (events list), setCalculatorAvailable(true) with calculatorRequested(),
//   setEventEditingAvailable(true) with newEventRequested()/editEventRequested(). Until
//   then those controls are disabled.
// - Signals for the parts that act on them:
//     currentMonthAllRequested()  "aktueller Monat (alles)" of the period bar (the panel
//                                 hands it on as the context's periodResetRequested())
//     todayRequested()            double click: the bookings' single date becomes today,
//                                 then "aktueller Monat (alles)" runs
//     designRequested()           open the colour settings (when not connected, the
//                                 panel opens its own calendar colour window)
//     holidaysChanged()           the holiday choice (state or regional switches) changed
// - The switch states live in the settings it was handed (kalendererweitert, eventszeigen,
//   eventsoben, easy, "Feiertage zeigen", "Event zeigen") and go to the file with the
//   settings written at program exit. The holiday options are stored by their dialog.

#include "calendar/holidays.h"
#include "calendarlists.h"
#include "ui/common/calendarview.h"

#include <QWidget>
#include <memory>

class Book;
class HolidayList;
class CalendarGrid;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Settings;

class CalendarPanel : public CalendarView {
    Q_OBJECT

public:
    explicit CalendarPanel(QWidget* parent = nullptr);
    ~CalendarPanel() override;

    // Follows the book session: the book and the period when a book opens, the period when
    // it moves, the markers when events change.
    PartPlace place() const override { return PartPlace::Calendar; }
    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepCalendar; }
    void bookOpened() override;
    void bookClosing() override;

    // The settings the calendar reads and keeps its switches and list state in; applies them.
    void setSettings(Settings& settings);
    void applySettings();

    void setBook(Book* book);
    Book* book() const { return m_book; }

    // The displayed month; day is not shown by the calendar.
    void setPeriod(int year, int month, int day = 0);
    int year() const { return m_year; }
    int month() const { return m_month; }
    void refresh() override;

    // Rebuilds the holiday table for the year and refills the holiday list.
    void rebuildHolidays(int year);
    // Rebuilds every cell, the title and the working-day count.
    void rebuildMonth(int month, int year);

    const HolidayTable& holidays() const { return m_holidays; }
    bool isHoliday(int year, int month, int day) const { return m_holidays.isHoliday(year, month, day); }

    // "lokale Feiertage": the options dialog, then holidays and calendar anew.
    QAction* holidaysAction() const { return m_holidaysAction; }
    void openHolidayOptions();

    // The list area.
    CalendarLists* lists() const { return m_listArea; }
    bool listPanelShown() const override { return m_listArea->listPanelShown(); }
    bool eventsShown() const { return m_listArea->eventsShown(); }
    void showHolidayList() { m_listArea->showHolidayList(); }
    void showEventsList() { m_listArea->showEventsList(); }
    void showTodoList() override { m_listArea->showTodoList(); }
    void setTodoWidget(QWidget* widget) override { m_listArea->setTodoWidget(widget); }
    void setEventsWidget(QWidget* widget) { m_listArea->setEventsWidget(widget); }
    void setCalculatorAvailable(bool available) override;
    void setEventEditingAvailable(bool available);

    // The calendar's context menu as it would open now.
    std::unique_ptr<QMenu> calendarMenu();

    CalendarGrid* grid() const override { return m_grid; }
    HolidayList* holidayList() const { return m_listArea->holidayList(); }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* workingDaysLabel() const { return m_workingDaysLabel; }
    QPushButton* extendedSwitch() const { return m_extendedSwitch; }
    QPushButton* eventsSwitch() const { return m_eventsSwitch; }
    QPushButton* prioritySwitch() const { return m_prioritySwitch; }
    QToolButton* easyButton() const { return m_easyButton; }
    QPushButton* holidaysButton() const { return m_listArea->holidaysButton(); }
    QPushButton* eventsButton() const { return m_listArea->eventsButton(); }
    QPushButton* switchListButton() const { return m_listArea->switchListButton(); }
    QPushButton* todoButton() const { return m_listArea->todoButton(); }
    QPushButton* calculatorButton() const { return m_listArea->calculatorButton(); }

Q_SIGNALS:
    void currentMonthAllRequested();
    void newEventRequested();
    void editEventRequested();
    void holidaysChanged();

private:
    QHBoxLayout* buildHeader();
    QHBoxLayout* buildSwitches();
    void handleCellClick(int row, int column);
    void handleDoubleClick();
    void showContextMenu(const QPoint& pos);
    void openColourSettings();
    void labelSwitches();

    Book* m_book = nullptr;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    int m_year;
    int m_month;
    HolidayTable m_holidays;

    CalendarGrid* m_grid;
    QLabel* m_titleLabel;
    QLabel* m_workingDaysLabel;
    QPushButton* m_extendedSwitch;
    QPushButton* m_eventsSwitch;
    QPushButton* m_prioritySwitch;
    QToolButton* m_easyButton;

    CalendarLists* m_listArea; // to-do page or list panel
    QAction* m_holidaysAction;

    bool m_eventEditing = false;
};
