#pragma once

#include "store/book.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Calendar events (table Event_Tabelle): one row per day, all rows of one event sharing
// an event number. A multi-day event's first row carries "Start >>  " before its text,
// its last row "Ende >>  ". An event may carry a reminder, kept as a timer whose reason
// is the first day, "  >>>  " and the event text.
namespace Events {

inline constexpr int MaxDays = 60;                 // longest range of one event
inline constexpr int MaxTextLength = 255;          // width of Event
inline constexpr int MaxLeadDays = 10;             // the lead-time list offers 0 to 10
inline constexpr int DefaultBackground = 0xFF0000; // blue ($00BBGGRR)
inline constexpr int DefaultTextColour = 0xFFFFFF; // white

QString startPrefix(); // "Start >>  "
QString endPrefix();   // "Ende >>  "

// The 24 short codes "-A" ... "-Z" (no F, which marks holidays, and no I).
const QStringList& shortCodes();
// The six background swatches of the dialog, then the two text-colour swatches.
const QList<int>& backgroundSwatches();
const QList<int>& textColourSwatches();

// A text without the "Start >>"/"Ende >>" marker and the blanks after it, trimmed.
QString withoutMarker(const QString& text);

// One row as the events grid shows it.
struct Row {
    qint64 id = 0;
    QDate date;
    QString text; // as stored, prefix included
    QString code;
    int background = 1;
    int textColour = 1;
    bool reminder = false; // erinnern
    int leadDays = 0;
    qint64 eventNr = 0;
    bool multi = false;
    bool startOrEnd = true; // multistartende
    bool favourite = false;
};

// The events grid for a month: every event from the 1st of the month on, with no upper
// bound, ordered by day (single-day rows before multi-day rows of the same day). With
// onlyStartEnd ("Nur Start / Ende anzeigen (Multi)") the days between the first and the
// last of a multi-day event are left out.
QList<Row> fromMonth(Book& book, int year, int month, bool onlyStartEnd);
// The same for the days from..to (both included), and for all events.
QList<Row> inRange(Book& book, const QDate& from, const QDate& to, bool onlyStartEnd);
QList<Row> all(Book& book, bool onlyStartEnd);
// The row the grid stands on after loading: the last one dated today or earlier; the
// first when all lie after today; -1 for an empty list.
int currentRow(const QList<Row>& rows, const QDate& today);

// What the dialog "Neues Event eintragen" edits.
struct Event {
    QDate first;
    QDate last;         // == first for a single day
    bool multi = false; // "Multiselect": rows with start and end markers
    QString text;
    QString code = QStringLiteral("-A");
    int background = DefaultBackground;
    int textColour = DefaultTextColour;
    bool reminder = false;  // "Timer aktivieren"
    int leadDays = 0;       // "Tage Vorlauf"
    bool favourite = false; // "als Fav. sichern"

    int days() const { return first.isValid() && last.isValid() ? int(first.daysTo(last)) + 1 : 0; }
};

// A new event on one day with the dialog's defaults.
Event newEvent(const QDate& day);
// The date label under the calendar: the day, or "first  -  last".
QString dateLabel(const Event& event);
// The longest text an event of this kind can hold beside its day marker.
int maxTextLength(bool multi);
// A German message when the event cannot be saved as it is, else an empty text.
QString problem(const Event& event);

// The event of the given number for a change. Text, code and colours come from the row
// the grid stands on (rowId; the first row when 0 or not among the rows), the rest from
// the first row. One row gives a single-day event, several rows a range. Nothing when
// no row of that number exists.
std::optional<Event> load(Book& book, qint64 eventNr, qint64 rowId = 0);

// The reason of the event's reminder timer, cut to the width of Grund.
QString reminderReason(const QDate& first, const QString& text);

// Writes the event in one transaction: its rows (a new event number), and its reminder
// timer when asked for. With replacing set, the rows of that event and its own reminder
// go first (a change). Returns the new event number; nothing when the event cannot be
// saved (error then holds the German message; the book is unchanged). DbError on a
// failure of the book, after which nothing is written either.
std::optional<qint64> save(Book& book, const Event& event, qint64 replacing = 0, QString* error = nullptr);

// "Soll das Multi-Event mit Start am:   \"dd.MM.yyyy\"  wirklich gelöscht werden? " or
// "Soll das Event vom:   ..." for the grid's row.
QString deleteQuestion(const Row& row);
// Deletes every row of the event and its reminder timer in one transaction. Returns the
// number of rows deleted.
int remove(Book& book, qint64 eventNr);

// Favourites: single-day rows and first rows of multi-day events marked "als Fav. sichern".
struct Favourite {
    qint64 id = 0;
    QString text; // without the day marker
};
QList<Favourite> favourites(Book& book);
// "Meine Favoriten (3) :", or "Meine Favoriten:" when there are none.
QString favouritesLabel(int count);
// What choosing a favourite copies into the dialog; the date stays. Nothing when the
// row has gone.
struct Template {
    QString text;
    QString code;
    int background = DefaultBackground;
    int textColour = DefaultTextColour;
};
std::optional<Template> favourite(Book& book, qint64 id);
// "Soll der Favoriten-Eintrag  \"entry\"  ,wirklich aus den Favoriten entfernt werden ?"
QString removeFavouriteQuestion(const QString& entry);
// The row stops being a favourite; the event stays.
void removeFavourite(Book& book, qint64 id);

} // namespace Events
