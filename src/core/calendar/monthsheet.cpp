#include "monthsheet.h"

#include "app/settings.h"
#include "bookings/bookingfilter.h"

#include <QStringList>

int isoWeek(const QDate& date) {
    return date.weekNumber();
}

Arbeitstage arbeitstageImMonat(int jahr, int monat, const Feiertagstabelle& feiertage) {
    Arbeitstage a;
    const QDate erster(jahr, monat, 1);
    for (QDate d = erster; d.month() == monat; d = d.addDays(1)) {
        const bool feiertag = feiertage.IstFeiertag(d);
        if (feiertag)
            ++a.feiertage;
        if (d.dayOfWeek() <= Qt::Friday && !feiertag)
            ++a.arbeitstage;
    }
    return a;
}

KalenderBlatt KalenderBlatt::Kalender(int monat, int jahr, const KalenderOptionen& optionen,
                                      const Feiertagstabelle& feiertage, const EventKurz& eventkurz,
                                      const QDate& heute) {
    using Art = KalenderZelle::Art;
    using Markierung = KalenderZelle::Markierung;

    KalenderBlatt b;
    b.m_monat = monat;
    b.m_jahr = jahr;
    b.m_erweitert = optionen.erweitert;

    static const char* const kopf[Spalten] = {"KW", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int s = 0; s < Spalten; ++s)
        b.m_zellen[0][s] = KalenderZelle{Art::Kopf, QString::fromLatin1(kopf[s]), QDate(), Markierung::Keine};

    if (monat == heute.month() && jahr == heute.year())
        b.m_titel = QStringLiteral("Kalender:   aktueller Monat");
    else
        b.m_titel = QStringLiteral("Kalender:   ") + Bookings::monthName(monat) + QStringLiteral("  ") +
                    QString::number(jahr);

    const QDate erster(jahr, monat, 1);
    const int w1 = erster.dayOfWeek(); // Monday = 1
    // The grid starts on the Monday of the 1st's week; each row is one week.
    const QDate start = erster.addDays(1 - w1);
    for (int z = 1; z < Zeilen; ++z) {
        const QDate montag = start.addDays(7 * (z - 1));
        bool zeileGenutzt = false;
        for (int s = 1; s < Spalten; ++s) {
            const QDate d = montag.addDays(s - 1);
            KalenderZelle& c = b.m_zellen[z][s];
            c.datum = d;
            if (d < erster) {
                if (optionen.erweitert) {
                    c.art = Art::Vormonat;
                    c.text = QString::number(d.day());
                }
            } else if (d.month() != monat || d.year() != jahr) {
                if (optionen.erweitert) {
                    c.art = Art::Folgemonat;
                    c.text = QString::number(d.day());
                }
            } else {
                c.art = Art::Tag;
                c.text = QString::number(d.day());
                zeileGenutzt = true;
                QString event;
                if (optionen.eventsZeigen && eventkurz) {
                    event = eventkurz(d);
                    if (event.size() < 2)
                        event.clear();
                }
                const bool feiertag = feiertage.IstFeiertag(d);
                if (!event.isEmpty() && (optionen.eventsOben || !feiertag)) {
                    c.markierung = Markierung::Event;
                    c.text += event;
                } else if (feiertag) {
                    c.markierung = Markierung::Feiertag;
                    c.text += QStringLiteral("-F");
                }
            }
            if (c.art == Art::Leer)
                c.datum = QDate();
        }
        if (optionen.erweitert || zeileGenutzt)
            b.m_zellen[z][0] =
                KalenderZelle{Art::Woche, QString::number(isoWeek(montag)), montag, Markierung::Keine};
    }

    if (optionen.erweitert) {
        const Arbeitstage a = arbeitstageImMonat(jahr, monat, feiertage);
        b.m_arbeitstageText = QStringLiteral("Arbtg.= ") + QString::number(a.arbeitstage) +
                              QStringLiteral(" / FT = ") + QString::number(a.feiertage);
    }
    return b;
}

KalenderBlatt::Farben KalenderBlatt::farben(int zeile, int spalte, const Settings& s, const QDate& heute,
                                            const EventFarbenFn& eventfarben) const {
    using Art = KalenderZelle::Art;
    using Markierung = KalenderZelle::Markierung;
    const KalenderZelle& c = m_zellen[zeile][spalte];

    if (spalte == 0) {
        if (c.art == Art::Woche && c.text == QString::number(isoWeek(heute)))
            return {s.kwfarbe, s.kwschrift};
        return {s.aktivFarbe, s.aktiverdsschrift};
    }
    if (c.art == Art::Kopf)
        return spalte <= 5 ? Farben{s.wochentagbeschriftungfarbe, s.wochentagbeschriftungschrift}
                           : Farben{s.sabeschriftungfarbe, s.sabeschriftungschrift};
    if (c.art == Art::Leer)
        return {s.kalenderhintergrund, 0};
    if (c.art == Art::Vormonat || c.art == Art::Folgemonat)
        return {s.kalenderhintergrund, s.kalenderhintergrundschrift};

    if (c.datum == heute)
        return {s.heutefarbe, s.heuteschrift};
    if (c.markierung == Markierung::Feiertag)
        return {s.feierfarbe, s.feierschrift};
    if (c.markierung == Markierung::Event && eventfarben) {
        const EventFarben e = eventfarben(c.datum);
        return {e.farbe, e.schrift};
    }
    if (spalte <= 5)
        return {s.wofarbe, s.woschrift};
    return {spalte == 6 ? s.safarbe : s.sofarbe, s.saschrift};
}
