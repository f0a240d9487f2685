#pragma once

#include <QObject>

class BookingDialog;
class FuelPanel;
class QAction;
class QMenuBar;

// The fuel log of the booking window ("Auto-Plus"). With the mode on, the category
// "Auto / Tanken" shrinks the remark to one line and opens the fuel panel with the last
// reading of the book's log; closing puts the fill-up's summary into the remark, and a
// written booking appends the fill-up to the log.
class FuelLogArea : public QObject {
    Q_OBJECT
public:
    explicit FuelLogArea(BookingDialog* form);

    FuelPanel* panel() const { return m_panel; }
    QAction* modeAction() const { return m_modeAction; }
    // The menu "Auto-Plus" with its switch "aktiv".
    void addMenu(QMenuBar* bar);

    // "Auto-Plus" / "aktiv", kept in the settings.
    void setMode(bool on);
    bool isOpen() const;
    void open();
    // Puts the summary of the fill-up into the remark.
    void close();
    // Closed and empty, as a fresh window starts.
    void reset();
    // After a category click: opens the area on "Tanken", or gives the remark back.
    void followCategory();
    // Puts the focus into the reading that comes next; false while the area is closed.
    bool focusReading();
    // After a booking was written: appends the fill-up to the log.
    void appendToLog();

Q_SIGNALS:
    void modeChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool fuelCategoryChosen() const;
    void toggleFromRemark();

    BookingDialog* m_form;
    FuelPanel* m_panel;
    QAction* m_modeAction = nullptr;
};
