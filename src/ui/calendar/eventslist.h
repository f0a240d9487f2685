#pragma once

// The events grid of the calendar's list panel, with its context menu and the dialog
// "Neues Event eintragen".
//
// How the main window embeds it (a panel, registered with addPart):
//   auto* events = new EventsList;
//   addPart(events);
//   events->attachTo(m_calendar);          // shown in the list panel, the calendar's menu
//   connect(events, &EventsList::showMonthRequested, m_periodBar, &PeriodBar::setPeriod);
// The grid follows the session: the displayed month, every change of events, the book.

#include "calendar/events.h"
#include "ui/common/mainpart.h"

#include <QList>
#include <memory>

class CalendarPanel;
class EventDialog;
class QMenu;
class QTableWidget;

class EventsList : public MainPart {
    Q_OBJECT

public:
    explicit EventsList(QWidget* parent = nullptr);
    ~EventsList() override;

    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepCalendar; }
    void bookOpened() override;
    void bookClosing() override;

    // The calendar shows this grid in its list panel and edits events through it.
    void attachTo(CalendarPanel* calendar);

    // Reloads the grid for the displayed month: every event from its 1st on, standing on
    // the last event dated today or earlier.
    void reload();

    // The menu actions; true when something was written.
    bool newEvent();
    bool changeEvent();
    bool deleteEvent();
    // "Im Kalender Zeigen": asks for the month of the current row.
    void showInCalendar();

    std::unique_ptr<QMenu> contextMenu();

    QTableWidget* grid() const { return m_grid; }
    EventDialog* dialog() const { return m_dialog; }
    const QList<Events::Row>& rows() const { return m_rows; }
    // The row the grid stands on; nullptr when it is empty.
    const Events::Row* currentRow() const;

Q_SIGNALS:
    // The displayed month and year should become these.
    void showMonthRequested(int year, int month);

private:
    bool bookOpen() const;
    void fill();

    BookSession* m_session = nullptr;
    QTableWidget* m_grid;
    EventDialog* m_dialog;
    QList<Events::Row> m_rows;
};
