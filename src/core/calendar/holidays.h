#pragma once

#include "holidayrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

class Settings;

// "dd.MM.yyyy", the date text the calendar compares and shows.
QString holidayDateText(const QDate& date);

// The public holidays of one year. Without a state: twelve slots in a fixed order, nine
// nationwide and three regional ones that are left empty while their option is off. With a
// state: every holiday of that state from the rules; those that have a slot fill it too.
class HolidayTable {
public:
    static constexpr int Slots = HolidaySlots;
    // The slots of the three regional switches.
    static constexpr int SlotEpiphany = ::SlotEpiphany;
    static constexpr int SlotReformationDay = ::SlotReformationDay;
    static constexpr int SlotRepentanceDay = ::SlotRepentanceDay;

    struct Entry {
        QString date; // dd.MM.yyyy, empty while the slot is switched off
        QString name;
        bool isEmpty() const { return date.isEmpty(); }
    };

    struct Options {
        bool epiphany = false;
        bool repentanceDay = false;
        bool reformationDay = false;
        // With a state the three switches above are not used: the state's rules decide.
        FederalState state = FederalState::NoState;
        bool assumption = false; // Bavaria only
        bool augsburg = false;   // Bavaria only
    };

    // Rebuilds the table for the year with the given regional options.
    void build(int year, const Options& options);

    // True when day.month.year is in the table; always against the year last built.
    bool isHoliday(int year, int month, int day) const;
    bool isHoliday(const QDate& date) const;

    int year() const { return m_year; }
    FederalState state() const { return m_state; }
    const std::array<Entry, Slots>& slotEntries() const { return m_slots; }
    // Every holiday of the table in list order (slot or rule order, not always calendar order).
    QList<Entry> entries() const { return m_entries; }
    // "9 Feiertage  /  2026"
    QString heading() const;

    // Section "Feiertage" of the settings: the three switches, the state and the two
    // Bavarian switches.
    static Options optionsFrom(const Settings& settings);
    // The three switches as the state has them in that year (all off for NoState), with the
    // state set and everything else taken from previous; for the options dialog.
    static Options optionsForState(FederalState state, int year, const Options& previous);
    static Options optionsForState(FederalState state, int year);

private:
    int m_year = 0;
    FederalState m_state = FederalState::NoState;
    std::array<Entry, Slots> m_slots;
    QList<Entry> m_entries;
};
