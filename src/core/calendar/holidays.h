#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>

// Easter Sunday of a year in the Gregorian calendar (Meeus/Jones/Butcher).
QDate GetEasterDate(quint16 year);

// Buß- und Bettag: the Wednesday before 23 November, so always 16 to 22 November.
QDate bussUndBettag(int year);

// "dd.MM.yyyy", the date text the calendar compares and shows.
QString feiertagDatumText(const QDate& date);

// The public holidays of one year: twelve slots in a fixed order, nine nationwide and
// three regional ones that are left empty while their option is off.
class Feiertagstabelle {
public:
    static constexpr int Slots = 12;

    struct Eintrag {
        QString datum; // dd.MM.yyyy, empty while the slot is switched off
        QString name;
        bool isEmpty() const { return datum.isEmpty(); }
    };

    struct Optionen {
        bool heilige = false;
        bool busstag = false;
        bool reformtag = false;
    };

    // Rebuilds the table for the year with the given regional options.
    void GetFeiertage(int jahr, const Optionen& optionen);
    // The same with the options of the running program (section "Feiertage").
    void GetFeiertage(int jahr);

    // True when day.month.year is one of the slots; always against the year last built.
    bool IstFeiertag(int jahr, int monat, int tag) const;
    bool IstFeiertag(const QDate& date) const;

    int jahr() const { return m_jahr; }
    const std::array<Eintrag, Slots>& tabelle() const { return m_slots; }
    // The filled slots in slot order (not always calendar order).
    QList<Eintrag> eintraege() const;
    // "9 Feiertage  /  2026"
    QString kopfzeile() const;

    static Optionen optionenAusEinstellungen();

private:
    int m_jahr = 0;
    std::array<Eintrag, Slots> m_slots;
};
