/*
 * Fills HolidayTable for one year from the holiday rules. With a state it takes that state's
 * holidays in rule order. Without one it fills the twelve slots from the first rule of each, with
 * the three regional slots depending on their options. isHoliday matches dates as dd.MM.yyyy text
 * against the entries, and the static helpers turn settings or a chosen state into Options.
 */
#include "holidays.h"

#include "app/settings.h"

#include <algorithm>

QString holidayDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

void HolidayTable::build(int year, const Options& options) {
    m_year = year;
    m_state = options.state;
    // Everything from a previous build is dropped first, so slots the new year or state does not
    // fill stay empty.
    m_slots = {};
    m_entries.clear();

    if (m_state != FederalState::NoState) {
        const LocalSwitches local{options.assumption, options.augsburg};
        for (const StateHoliday& f : holidaysOfState(m_state, year, local)) {
            const Entry e{holidayDateText(f.date), f.name};
            m_entries.append(e);
            // Holidays without a slot, such as Fronleichnam, go into the entries list only.
            if (f.slot >= 0 && f.slot < Slots)
                m_slots[f.slot] = e;
        }
        return;
    }

    // No state: every slot in every year, the three regional ones by their switch, or in
    // a year when the law made the day a holiday in every state (Reformationstag 2017).
    // The first rule of a slot gives its day and name.
    const QList<StateHoliday> everywhere = holidaysOfState(FederalState::NoState, year);
    auto inEveryState = [&](int slot) {
        return std::any_of(everywhere.cbegin(), everywhere.cend(),
                           [slot](const StateHoliday& f) { return f.slot == slot; });
    };
    // The isEmpty test lets the first rule of a slot win; for slot 8 that is the reformationEast
    // rule, dated 31 October. The other slots fall to the final true and are always on.
    for (const HolidayRule& r : holidayRules()) {
        if (r.slot < 0 || r.slot >= Slots || !m_slots[r.slot].isEmpty())
            continue;
        const bool on = inEveryState(r.slot) || (r.slot == SlotEpiphany         ? options.epiphany
                                                 : r.slot == SlotReformationDay ? options.reformationDay
                                                 : r.slot == SlotRepentanceDay  ? options.repentanceDay
                                                                                : true);
        if (on)
            m_slots[r.slot] = Entry{holidayDateText(r.date(year)), QString::fromUtf8(r.name)};
    }
    // Entries follow slot order here, not rule order.
    for (const Entry& e : m_slots) {
        if (!e.isEmpty())
            m_entries.append(e);
    }
}

bool HolidayTable::isHoliday(int year, int month, int day) const {
    // Built in the same form as holidayDateText, so the year is part of the match and a table
    // built for another year never matches.
    const QString text = QStringLiteral("%1.%2.%3")
                             .arg(day, 2, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(year, 4, 10, QLatin1Char('0'));
    for (const Entry& e : m_entries) {
        if (e.date == text)
            return true;
    }
    return false;
}

bool HolidayTable::isHoliday(const QDate& date) const {
    return date.isValid() && isHoliday(date.year(), date.month(), date.day());
}

QString HolidayTable::heading() const {
    return QString::number(entries().size()) + QStringLiteral(" Feiertage  /  ") + QString::number(m_year);
}

HolidayTable::Options HolidayTable::optionsFrom(const Settings& s) {
    // Positional: the three values fill epiphany, repentanceDay and reformationDay in that member
    // order.
    Options o{s.holidayEpiphany, s.holidayRepentanceDay, s.holidayReformationDay};
    o.state = stateFromCode(s.holidayState);
    o.assumption = s.holidayAssumption;
    o.augsburg = s.holidayAugsburg;
    return o;
}

HolidayTable::Options HolidayTable::optionsForState(FederalState state, int year, const Options& previous) {
    Options o = previous;
    o.state = state;
    o.epiphany = o.repentanceDay = o.reformationDay = false;
    if (state == FederalState::NoState)
        return o;
    // Local switches stay off; they do not touch the three slots. For example, BY sets only
    // epiphany, while SN sets reformationDay and repentanceDay.
    for (const StateHoliday& f : holidaysOfState(state, year)) {
        o.epiphany = o.epiphany || f.slot == SlotEpiphany;
        o.repentanceDay = o.repentanceDay || f.slot == SlotRepentanceDay;
        o.reformationDay = o.reformationDay || f.slot == SlotReformationDay;
    }
    return o;
}

HolidayTable::Options HolidayTable::optionsForState(FederalState state, int year) {
    return optionsForState(state, year, Options{});
}
