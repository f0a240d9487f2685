#pragma once

#include <QDate>
#include <QHash>
#include <QString>

class Book;

// What the calendar shows of the events of a day (table Event_Tabelle). On a day with
// several rows, a single-day event wins over the days of multi-day events.

// The short code of the day's event ("-A" ...), or empty.
QString eventCodeOn(Book& book, const QDate& date);

struct EventColours {
    int background = 1; // $00BBGGRR
    int textColour = 1;
};
// The colours of the same event; 1 and 1 when the day has none.
EventColours eventColoursOn(Book& book, const QDate& date);

// Whether the events list of the month (every event from its 1st on) holds any row.
bool hasEventsFromMonth(Book& book, int year, int month);

// The code and colours of every marked day from..to (both included) in one read, chosen
// as eventCodeOn and eventColoursOn choose them; days without events are missing.
struct EventMark {
    QString code;
    EventColours colours;
};
QHash<QDate, EventMark> eventMarks(Book& book, const QDate& from, const QDate& to);
