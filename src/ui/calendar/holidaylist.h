#pragma once

#include "calendar/holidays.h"

#include <QDate>
#include <QTableWidget>

class Settings;

// The holiday list of the list panel: a header row ("Datum", "9 Feiertage  /  2026") and
// one row per holiday of the table, in the table's list order. Rows of today and of the
// displayed month are tinted.
class HolidayList : public QTableWidget {
    Q_OBJECT

public:
    explicit HolidayList(QWidget* parent = nullptr);
    // The settings with the program's colours the rows are drawn in.
    void setSettings(const Settings& settings) { m_settings = &settings; }

    // Refills the list from the table; month/year is the displayed month.
    void fill(const HolidayTable& table, int month, int year);

    int shownMonth() const { return m_month; }
    int shownYear() const { return m_year; }

    // Background and text colour ($00BBGGRR) of a row as drawn.
    struct RowColours {
        int background;
        int text;
    };
    RowColours rowColours(int row) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void holidayOptionsRequested(); // "lokale Feiertage"
    void todoListRequested();       // "Zur To-Do-Liste"
    void calculatorRequested();     // "Rechner"

public:
    // Set by the panel: which menu entries can act.
    void setMenuAvailable(bool todo, bool calculator);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const Settings* m_settings = nullptr;
    int m_month = 1;
    int m_year = 2000;
    bool m_todo = false;
    bool m_calculator = false;
};
