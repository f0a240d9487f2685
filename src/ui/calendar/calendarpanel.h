#pragma once

// The calendar beside the bookings: month grid with week numbers, holidays and event
// markers, its title and working-day count, the three switches and the "F" button, and
// below it the list area that shows either the to-do list or the list panel (holiday
// list or events list) with its buttons.
//
// How the main window embeds it
// - Create it once and place it; it reads its switch and list states from
//   Settings::instance() in the constructor. Call applySettings() again if the settings
//   are read after the panel was created.
// - setBook(book) after a book was opened (nullptr before closing it). The panel never
//   owns the book; it reads event markers from Event_Tabelle while one is open.
// - setPeriod(year, month) whenever the displayed month or year changes on the tabs that
//   show the calendar, and after a book was connected; it rebuilds the holidays of the
//   year and redraws. refresh() redraws the current period (e.g. after events changed).
// - feiertageAction() is the action "lokale Feiertage" for the menu "Einstellungen".
// - feiertage() / IstFeiertag() give the holiday table of the displayed year to others.
// - Later parts plug in: setTodoWidget() (to-do list), setEventsWidget() (events list),
//   setCalculatorAvailable(true) with calculatorRequested(), setEventEditingAvailable(true)
//   with newEventRequested()/editEventRequested(). Until then those controls are disabled.
// - Signals to act on:
//     currentMonthAllRequested()  run "aktueller Monat (alles)" of the bookings filter
//     todayRequested()            double click: the filter's single date becomes today,
//                                 its date and "OA" buttons are released, then
//                                 "aktueller Monat (alles)" runs
//     designRequested()           open the colour settings (when not connected, the
//                                 panel opens its own calendar colour window)
//     holidaysChanged()           the regional holiday choice changed
// - The switch states live in Settings::instance() (kalendererweitert, eventszeigen,
//   eventsoben, easy, "Feiertage zeigen", "Event zeigen") and go to the file with the
//   settings written at program exit. The holiday options are stored by their dialog.

#include "calendar/holidays.h"
#include "ui/common/mainpart.h"

#include <QWidget>
#include <memory>

class Book;
class HolidayList;
class CalendarGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class CalendarPanel : public MainPart {
    Q_OBJECT

public:
    explicit CalendarPanel(QWidget* parent = nullptr);
    ~CalendarPanel() override;

    // Follows the book session: the book and the period when a book opens, the period when
    // it moves, the markers when events change.
    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepCalendar; }
    void bookOpened() override;
    void bookClosing() override;

    void applySettings();

    void setBook(Book* book);
    Book* book() const { return m_book; }

    // The displayed month; day is not shown by the calendar.
    void setPeriod(int year, int month, int day = 0);
    int year() const { return m_jahr; }
    int month() const { return m_monat; }
    void refresh();

    // Rebuilds the holiday table for the year and refills the holiday list.
    void GetFeiertage(int jahr);
    // Rebuilds every cell, the title and the working-day count.
    void Kalender(int monat, int jahr);

    const Feiertagstabelle& feiertage() const { return m_feiertage; }
    bool IstFeiertag(int jahr, int monat, int tag) const { return m_feiertage.IstFeiertag(jahr, monat, tag); }

    // "lokale Feiertage": the options dialog, then holidays and calendar anew.
    QAction* feiertageAction() const { return m_feiertageAction; }
    void FeiertageExecute();

    // The list area.
    bool listPanelShown() const;
    bool eventsShown() const;
    void showHolidayList();
    void showEventsList();
    void showTodoList();

    void setTodoWidget(QWidget* widget);
    void setEventsWidget(QWidget* widget);
    void setCalculatorAvailable(bool available);
    void setEventEditingAvailable(bool available);

    // The calendar's context menu as it would open now.
    std::unique_ptr<QMenu> kalenderMenue();

    CalendarGrid* kalender() const { return m_gitter; }
    HolidayList* feiertagsliste() const { return m_liste; }
    QLabel* titel() const { return m_titel; }
    QLabel* arbeitstage() const { return m_arbeitstage; }
    QPushButton* erweitertSchalter() const { return m_erweitert; }
    QPushButton* eventsSchalter() const { return m_eventsAn; }
    QPushButton* vorrangSchalter() const { return m_vorrang; }
    QToolButton* easyKnopf() const { return m_easy; }
    QPushButton* feiertageKnopf() const { return m_feiertageKnopf; }
    QPushButton* eventsKnopf() const { return m_eventsKnopf; }
    QPushButton* umschaltKnopf() const { return m_umschalten; }
    QPushButton* todoKnopf() const { return m_todoKnopf; }
    QPushButton* rechnerKnopf() const { return m_rechnerKnopf; }

Q_SIGNALS:
    void currentMonthAllRequested();
    void todayRequested();
    void designRequested();
    void newEventRequested();
    void editEventRequested();
    void calculatorRequested();
    void holidaysChanged();

private:
    void zelleGeklickt(int zeile, int spalte);
    void doppelKlick();
    void zeigeKontextmenue(const QPoint& pos);
    void designFarben();
    void schalterBeschriften();
    void listenzustandAnwenden();
    void knoepfeFreigeben();
    void zeigeListe(bool events);

    Book* m_book = nullptr;
    BookSession* m_session = nullptr;
    int m_jahr;
    int m_monat;
    Feiertagstabelle m_feiertage;

    CalendarGrid* m_gitter;
    QLabel* m_titel;
    QLabel* m_arbeitstage;
    QPushButton* m_erweitert;
    QPushButton* m_eventsAn;
    QPushButton* m_vorrang;
    QToolButton* m_easy;

    QStackedWidget* m_bereich; // to-do page or list panel
    QWidget* m_todoSeite;
    QVBoxLayout* m_todoPlatz;
    QWidget* m_todo = nullptr;
    QWidget* m_listenSeite;
    QStackedWidget* m_listen; // holiday list or events list
    HolidayList* m_liste;
    QWidget* m_eventsPlatz;
    QWidget* m_events = nullptr;
    QPushButton* m_feiertageKnopf;
    QPushButton* m_eventsKnopf;
    QPushButton* m_umschalten;
    QPushButton* m_todoKnopf;
    QPushButton* m_rechnerKnopf;
    QAction* m_feiertageAction;

    bool m_rechner = false;
    bool m_eventBearbeitung = false;
};
