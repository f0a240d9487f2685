#pragma once

#include "eventmarks.h"
#include "holidays.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

class Settings;

// ISO 8601 week number (weeks start on Monday; week 1 holds the first Thursday).
int isoWeek(const QDate& date);

// Working days of a month: Monday to Friday without the holidays of the table, which
// must be built for the month's year.
struct WorkingDays {
    int workingDays = 0; // Mon-Fri that are not holidays
    int holidays = 0;    // holidays of the month, on any weekday
};
WorkingDays workingDaysInMonth(int year, int month, const HolidayTable& holidays);

// One month of the calendar grid: row 0 the header, rows 1 to 6 the weeks; column 0 the
// ISO week number, columns 1 to 7 Monday to Sunday.
struct CalendarCell {
    enum class Kind {
        Empty,         // nothing in it
        Header,        // "KW", "Mo" ... "So"
        Week,          // week number
        PreviousMonth, // extended mode: last days of the previous month
        Day,           // a day of the displayed month
        NextMonth,     // extended mode: first days of the following month
    };
    enum class Mark { NoMark, Holiday, Event };

    Kind kind = Kind::Empty;
    QString text; // what the cell shows, e.g. "3", "25-F", "12-A", "KW", "53"
    QDate date;   // the day (for week cells: the Monday of the row)
    Mark mark = Mark::NoMark;
};

struct CalendarOptions {
    bool extended = true;     // neighbouring months fill the grid, working days counted
    bool showEvents = true;   // event codes are shown
    bool eventsOnTop = false; // an event wins over a holiday on the same day
};

class MonthSheet {
public:
    static constexpr int Rows = 7;
    static constexpr int Columns = 8;

    // The event short code of a day, or empty; not set when no book is open.
    using EventCodeFn = std::function<QString(const QDate&)>;

    // Builds the sheet of month/year. The holiday table must belong to that year.
    static MonthSheet build(int month, int year, const CalendarOptions& options, const HolidayTable& holidays,
                            const EventCodeFn& eventCode, const QDate& today);

    const CalendarCell& cell(int row, int column) const { return m_cells[row][column]; }
    int month() const { return m_month; }
    int year() const { return m_year; }
    bool extended() const { return m_extended; }
    // "Kalender:   aktueller Monat" or "Kalender:   Mai  2026"
    QString title() const { return m_title; }
    // "Arbtg.= 20 / FT = 1" in extended mode, empty in simple mode
    QString workingDaysText() const { return m_workingDaysText; }

    // The colours a cell is drawn in ($00BBGGRR). eventColours is asked for event days only.
    struct Colours {
        int background = 0;
        int text = 0;
    };
    using EventColoursFn = std::function<EventColours(const QDate&)>;
    Colours colours(int row, int column, const Settings& s, const QDate& today,
                    const EventColoursFn& eventColours) const;

private:
    std::array<std::array<CalendarCell, Columns>, Rows> m_cells;
    int m_month = 1;
    int m_year = 2000;
    bool m_extended = true;
    QString m_title;
    QString m_workingDaysText;
};
