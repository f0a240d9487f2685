#pragma once

// The events grid of the calendar's list panel, with its context menu and the dialog
// "Neues Event eintragen".
//
// It stands in the calendar's list panel, which it finds when it is built, and follows the
// session: the displayed month, every change of events, the book. "Im Kalender Zeigen"
// moves the session's period to the event's month.

#include "calendar/events.h"
#include "ui/common/mainpart.h"

#include <QList>
#include <memory>

class CalendarPanel;
class EventDialog;
class QMenu;
class Settings;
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
    // "Im Kalender Zeigen": the period becomes the month of the current row.
    void showInCalendar();

    std::unique_ptr<QMenu> contextMenu();

    QTableWidget* grid() const { return m_grid; }
    EventDialog* dialog() const { return m_dialog; }
    const QList<Events::Row>& rows() const { return m_rows; }
    // The row the grid stands on; nullptr when it is empty.
    const Events::Row* currentRow() const;

private:
    bool bookOpen() const;
    void fill();

    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    QTableWidget* m_grid;
    EventDialog* m_dialog;
    QList<Events::Row> m_rows;
};
