#include "holidays.h"

#include "app/settings.h"

#include <algorithm>

QString feiertagDatumText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

void Feiertagstabelle::GetFeiertage(int jahr, const Optionen& optionen) {
    m_jahr = jahr;
    m_land = optionen.land;
    m_slots = {};
    m_eintraege.clear();

    if (m_land != Bundesland::Keins) {
        const LokaleSchalter lokal{optionen.mariaeHimmelfahrt, optionen.augsburg};
        for (const LandFeiertag& f : feiertageDesLandes(m_land, jahr, lokal)) {
            const Eintrag e{feiertagDatumText(f.datum), f.name};
            m_eintraege.append(e);
            if (f.slot >= 0 && f.slot < Slots)
                m_slots[f.slot] = e;
        }
        return;
    }

    // No state: every slot in every year, the three regional ones by their switch, or in
    // a year when the law made the day a holiday in every state (Reformationstag 2017).
    // The first rule of a slot gives its day and name.
    const QList<LandFeiertag> everywhere = feiertageDesLandes(Bundesland::Keins, jahr);
    auto inEveryState = [&](int slot) {
        return std::any_of(everywhere.cbegin(), everywhere.cend(),
                           [slot](const LandFeiertag& f) { return f.slot == slot; });
    };
    for (const Feiertagsregel& r : feiertagsregeln()) {
        if (r.slot < 0 || r.slot >= Slots || !m_slots[r.slot].isEmpty())
            continue;
        const bool an = inEveryState(r.slot) || (r.slot == SlotHeilige     ? optionen.heilige
                                                 : r.slot == SlotReformtag ? optionen.reformtag
                                                 : r.slot == SlotBusstag   ? optionen.busstag
                                                                           : true);
        if (an)
            m_slots[r.slot] = Eintrag{feiertagDatumText(r.datum(jahr)), QString::fromUtf8(r.name)};
    }
    for (const Eintrag& e : m_slots) {
        if (!e.isEmpty())
            m_eintraege.append(e);
    }
}

bool Feiertagstabelle::IstFeiertag(int jahr, int monat, int tag) const {
    const QString text = QStringLiteral("%1.%2.%3")
                             .arg(tag, 2, 10, QLatin1Char('0'))
                             .arg(monat, 2, 10, QLatin1Char('0'))
                             .arg(jahr, 4, 10, QLatin1Char('0'));
    for (const Eintrag& e : m_eintraege) {
        if (e.datum == text)
            return true;
    }
    return false;
}

bool Feiertagstabelle::IstFeiertag(const QDate& date) const {
    return date.isValid() && IstFeiertag(date.year(), date.month(), date.day());
}

QString Feiertagstabelle::kopfzeile() const {
    return QString::number(eintraege().size()) + QStringLiteral(" Feiertage  /  ") + QString::number(m_jahr);
}

Feiertagstabelle::Optionen Feiertagstabelle::optionenAus(const Settings& s) {
    Optionen o{s.heilige, s.busstag, s.reformtag};
    o.land = bundeslandAusKuerzel(s.bundesland);
    o.mariaeHimmelfahrt = s.mariaeHimmelfahrt;
    o.augsburg = s.augsburg;
    return o;
}

Feiertagstabelle::Optionen Feiertagstabelle::optionenFuerLand(Bundesland land, int jahr,
                                                              const Optionen& bisher) {
    Optionen o = bisher;
    o.land = land;
    o.heilige = o.busstag = o.reformtag = false;
    if (land == Bundesland::Keins)
        return o;
    for (const LandFeiertag& f : feiertageDesLandes(land, jahr)) {
        o.heilige = o.heilige || f.slot == SlotHeilige;
        o.busstag = o.busstag || f.slot == SlotBusstag;
        o.reformtag = o.reformtag || f.slot == SlotReformtag;
    }
    return o;
}

Feiertagstabelle::Optionen Feiertagstabelle::optionenFuerLand(Bundesland land, int jahr) {
    return optionenFuerLand(land, jahr, Optionen{});
}
