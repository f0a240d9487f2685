/*
 * Builds the 7x8 month grid of the calendar and chooses each cell's colours. MonthSheet::build
 * lays out six week rows from the Monday of the 1st's week. It marks each day of the month with an
 * event code from the callback or "-F" from the holiday table. In extended mode it also fills in
 * neighbouring-month days and the working-day summary. colours then reads a built cell and picks
 * its colour pair from the settings, asking the event callback only for event-marked days.
 */
#include "monthsheet.h"

#include "app/monthname.h"
#include "app/settings.h"
#include "bookings/bookingfilter.h"

#include <QStringList>

int isoWeek(const QDate& date) {
    return date.weekNumber();
}

WorkingDays workingDaysInMonth(int year, int month, const HolidayTable& holidays) {
    WorkingDays a;
    const QDate firstDay(year, month, 1);
    // The loop ends on the first day of the next month. Holidays count on any weekday, working
    // days only Monday to Friday (dayOfWeek 1 to 5) when not a holiday.
    for (QDate d = firstDay; d.month() == month; d = d.addDays(1)) {
        const bool holiday = holidays.isHoliday(d);
        if (holiday)
            ++a.holidays;
        if (d.dayOfWeek() <= Qt::Friday && !holiday)
            ++a.workingDays;
    }
    return a;
}

MonthSheet MonthSheet::build(int month, int year, const CalendarOptions& options,
                             const HolidayTable& holidays, const EventCodeFn& eventCode, const QDate& today) {
    using Kind = CalendarCell::Kind;
    using Mark = CalendarCell::Mark;

    MonthSheet b;
    b.m_month = month;
    b.m_year = year;
    b.m_extended = options.extended;

    static const char* const headers[Columns] = {"KW", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int s = 0; s < Columns; ++s)
        b.m_cells[0][s] = CalendarCell{Kind::Header, QString::fromLatin1(headers[s]), QDate(), Mark::NoMark};

    if (month == today.month() && year == today.year())
        b.m_title = QStringLiteral("Kalender:   aktueller Monat");
    else
        b.m_title =
            QStringLiteral("Kalender:   ") + monthName(month) + QStringLiteral("  ") + QString::number(year);

    const QDate firstDay(year, month, 1);
    const int w1 = firstDay.dayOfWeek(); // Monday = 1
    // The grid starts on the Monday of the 1st's week; each row is one week.
    const QDate start = firstDay.addDays(1 - w1);
    for (int z = 1; z < Rows; ++z) {
        const QDate monday = start.addDays(7 * (z - 1));
        bool rowUsed = false;
        for (int s = 1; s < Columns; ++s) {
            const QDate d = monday.addDays(s - 1);
            CalendarCell& c = b.m_cells[z][s];
            c.date = d;
            if (d < firstDay) {
                if (options.extended) {
                    c.kind = Kind::PreviousMonth;
                    c.text = QString::number(d.day());
                }
            } else if (d.month() != month || d.year() != year) {
                if (options.extended) {
                    c.kind = Kind::NextMonth;
                    c.text = QString::number(d.day());
                }
            } else {
                c.kind = Kind::Day;
                c.text = QString::number(d.day());
                rowUsed = true;
                QString event;
                if (options.showEvents && eventCode) {
                    event = eventCode(d);
                    // Codes shorter than two characters count as no event.
                    if (event.size() < 2)
                        event.clear();
                }
                const bool holiday = holidays.isHoliday(d);
                // On a day that is both, the holiday wins unless eventsOnTop is set; 25 December
                // with an event then shows "25-F".
                if (!event.isEmpty() && (options.eventsOnTop || !holiday)) {
                    c.mark = Mark::Event;
                    c.text += event;
                } else if (holiday) {
                    c.mark = Mark::Holiday;
                    c.text += QStringLiteral("-F");
                }
            }
            // Cells left Empty, such as neighbouring days in simple mode, carry no date.
            if (c.kind == Kind::Empty)
                c.date = QDate();
        }
        // In simple mode a row without a day of the month gets no week number.
        if (options.extended || rowUsed)
            b.m_cells[z][0] =
                CalendarCell{Kind::Week, QString::number(isoWeek(monday)), monday, Mark::NoMark};
    }

    if (options.extended) {
        const WorkingDays a = workingDaysInMonth(year, month, holidays);
        b.m_workingDaysText = QStringLiteral("Arbtg.= ") + QString::number(a.workingDays) +
                              QStringLiteral(" / FT = ") + QString::number(a.holidays);
    }
    return b;
}

MonthSheet::Colours MonthSheet::colours(int row, int column, const Settings& s, const QDate& today,
                                        const EventColoursFn& eventColours) const {
    using Kind = CalendarCell::Kind;
    using Mark = CalendarCell::Mark;
    const CalendarCell& c = m_cells[row][column];

    // The week cell whose number equals today's week number gets the week-number colours; only the
    // number is compared.
    if (column == 0) {
        if (c.kind == Kind::Week && c.text == QString::number(isoWeek(today)))
            return {s.weekNumberColour, s.weekNumberTextColour};
        return {s.highlightColour, s.activeTextColour};
    }
    if (c.kind == Kind::Header)
        return column <= 5 ? Colours{s.weekdayHeaderColour, s.weekdayHeaderTextColour}
                           : Colours{s.weekendHeaderColour, s.weekendHeaderTextColour};
    if (c.kind == Kind::Empty)
        return {s.calendarBackgroundColour, 0};
    if (c.kind == Kind::PreviousMonth || c.kind == Kind::NextMonth)
        return {s.calendarBackgroundColour, s.calendarBackgroundTextColour};

    // Precedence is today, then holiday, then event, then weekday or weekend. An event cell
    // without eventColours falls through to the weekday colours.
    if (c.date == today)
        return {s.todayColour, s.todayTextColour};
    if (c.mark == Mark::Holiday)
        return {s.holidayColour, s.holidayTextColour};
    if (c.mark == Mark::Event && eventColours) {
        const EventColours e = eventColours(c.date);
        return {e.background, e.textColour};
    }
    if (column <= 5)
        return {s.weekdayColour, s.weekdayTextColour};
    return {column == 6 ? s.saturdayColour : s.sundayColour, s.weekendTextColour};
}
