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
struct Arbeitstage {
    int arbeitstage = 0; // Mon-Fri that are not holidays
    int feiertage = 0;   // holidays of the month, on any weekday
};
Arbeitstage arbeitstageImMonat(int jahr, int monat, const Feiertagstabelle& feiertage);

// One month of the calendar grid: row 0 the header, rows 1 to 6 the weeks; column 0 the
// ISO week number, columns 1 to 7 Monday to Sunday.
struct KalenderZelle {
    enum class Art {
        Leer,       // nothing in it
        Kopf,       // "KW", "Mo" ... "So"
        Woche,      // week number
        Vormonat,   // extended mode: last days of the previous month
        Tag,        // a day of the displayed month
        Folgemonat, // extended mode: first days of the following month
    };
    enum class Markierung { Keine, Feiertag, Event };

    Art art = Art::Leer;
    QString text; // what the cell shows, e.g. "3", "25-F", "12-A", "KW", "53"
    QDate datum;  // the day (for week cells: the Monday of the row)
    Markierung markierung = Markierung::Keine;
};

struct KalenderOptionen {
    bool erweitert = true;    // neighbouring months fill the grid, working days counted
    bool eventsZeigen = true; // event codes are shown
    bool eventsOben = false;  // an event wins over a holiday on the same day
};

class KalenderBlatt {
public:
    static constexpr int Zeilen = 7;
    static constexpr int Spalten = 8;

    // The event short code of a day, or empty; not set when no book is open.
    using EventKurz = std::function<QString(const QDate&)>;

    // Builds the sheet of month/year. The holiday table must belong to that year.
    static KalenderBlatt Kalender(int monat, int jahr, const KalenderOptionen& optionen,
                                  const Feiertagstabelle& feiertage, const EventKurz& eventkurz,
                                  const QDate& heute);

    const KalenderZelle& zelle(int zeile, int spalte) const { return m_zellen[zeile][spalte]; }
    int monat() const { return m_monat; }
    int jahr() const { return m_jahr; }
    bool erweitert() const { return m_erweitert; }
    // "Kalender:   aktueller Monat" or "Kalender:   Mai  2026"
    QString titel() const { return m_titel; }
    // "Arbtg.= 20 / FT = 1" in extended mode, empty in simple mode
    QString arbeitstageText() const { return m_arbeitstageText; }

    // The colours a cell is drawn in ($00BBGGRR). eventfarben is asked for event days only.
    struct Farben {
        int hintergrund = 0;
        int schrift = 0;
    };
    using EventFarbenFn = std::function<EventFarben(const QDate&)>;
    Farben farben(int zeile, int spalte, const Settings& s, const QDate& heute,
                  const EventFarbenFn& eventfarben) const;

private:
    std::array<std::array<KalenderZelle, Spalten>, Zeilen> m_zellen;
    int m_monat = 1;
    int m_jahr = 2000;
    bool m_erweitert = true;
    QString m_titel;
    QString m_arbeitstageText;
};
