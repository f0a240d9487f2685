#pragma once

#include "holidayrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

class Settings;

// "dd.MM.yyyy", the date text the calendar compares and shows.
QString feiertagDatumText(const QDate& date);

// The public holidays of one year. Without a state: twelve slots in a fixed order, nine
// nationwide and three regional ones that are left empty while their option is off. With a
// state: every holiday of that state from the rules; those that have a slot fill it too.
class Feiertagstabelle {
public:
    static constexpr int Slots = HolidaySlots;
    // The slots of the three regional switches.
    static constexpr int SlotHeilige = ::SlotHeilige;
    static constexpr int SlotReformtag = ::SlotReformtag;
    static constexpr int SlotBusstag = ::SlotBusstag;

    struct Eintrag {
        QString datum; // dd.MM.yyyy, empty while the slot is switched off
        QString name;
        bool isEmpty() const { return datum.isEmpty(); }
    };

    struct Optionen {
        bool heilige = false;
        bool busstag = false;
        bool reformtag = false;
        // With a state the three switches above are not used: the state's rules decide.
        Bundesland land = Bundesland::Keins;
        bool mariaeHimmelfahrt = false; // Bavaria only
        bool augsburg = false;          // Bavaria only
    };

    // Rebuilds the table for the year with the given regional options.
    void GetFeiertage(int jahr, const Optionen& optionen);

    // True when day.month.year is in the table; always against the year last built.
    bool IstFeiertag(int jahr, int monat, int tag) const;
    bool IstFeiertag(const QDate& date) const;

    int jahr() const { return m_jahr; }
    Bundesland land() const { return m_land; }
    const std::array<Eintrag, Slots>& tabelle() const { return m_slots; }
    // Every holiday of the table in list order (slot or rule order, not always calendar order).
    QList<Eintrag> eintraege() const { return m_eintraege; }
    // "9 Feiertage  /  2026"
    QString kopfzeile() const;

    // Section "Feiertage" of the settings: the three switches, the state and the two
    // Bavarian switches.
    static Optionen optionenAus(const Settings& settings);
    // The three switches as the state has them in that year (all off for Keins), with the
    // state set and everything else taken from bisher; for the options dialog.
    static Optionen optionenFuerLand(Bundesland land, int jahr, const Optionen& bisher);
    static Optionen optionenFuerLand(Bundesland land, int jahr);

private:
    int m_jahr = 0;
    Bundesland m_land = Bundesland::Keins;
    std::array<Eintrag, Slots> m_slots;
    QList<Eintrag> m_eintraege;
};
