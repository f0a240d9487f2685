#pragma once

#include <QStackedWidget>

class HolidayList;
class QPushButton;
class QVBoxLayout;
class Settings;

// The area under the calendar: either the to-do page (the to-do list with "Feiertage" and
// "Events" under it) or the list panel (the holiday list or the events list, with
// "Events"/"Feiertage", "To-Do-Liste" and "Rechner"). Which one shows is kept in the
// settings (calendarListShown, calendarListIsEvents). The to-do list and the events list
// are parts of their own, placed here when they are built; until then their buttons are
// greyed.
class CalendarLists : public QStackedWidget {
    Q_OBJECT
public:
    explicit CalendarLists(QWidget* parent = nullptr);

    // Where the list shown is remembered; nothing is remembered before.
    void setSettings(Settings* settings) { m_settings = settings; }
    // Shows the list the settings remember.
    void applyListState();

    bool listPanelShown() const;
    bool eventsShown() const;
    void showHolidayList();
    void showEventsList();
    void showTodoList();
    void setTodoWidget(QWidget* widget);
    void setEventsWidget(QWidget* widget);
    bool hasTodo() const { return m_todo != nullptr; }
    bool hasEvents() const { return m_events != nullptr; }
    void setCalculatorAvailable(bool available);
    void enableButtons();

    HolidayList* holidayList() const { return m_holidayList; }
    QPushButton* holidaysButton() const { return m_holidaysButton; }
    QPushButton* eventsButton() const { return m_eventsButton; }
    QPushButton* switchListButton() const { return m_switchListButton; }
    QPushButton* todoButton() const { return m_todoButton; }
    QPushButton* calculatorButton() const { return m_calculatorButton; }

Q_SIGNALS:
    void calculatorRequested();
    void holidayOptionsRequested();

private:
    QWidget* buildTodoPage();
    QWidget* buildListPage();
    void showListPanel(bool events);

    Settings* m_settings = nullptr;
    QWidget* m_todoPage;
    QVBoxLayout* m_todoSlot;
    QWidget* m_todo = nullptr;
    QWidget* m_listPage;
    QStackedWidget* m_lists; // holiday list or events list
    HolidayList* m_holidayList;
    QWidget* m_eventsSlot;
    QWidget* m_events = nullptr;
    QPushButton* m_holidaysButton;
    QPushButton* m_eventsButton;
    QPushButton* m_switchListButton;
    QPushButton* m_todoButton;
    QPushButton* m_calculatorButton;
    bool m_calculatorAvailable = false;
};
