#include "holidayrules.h"

QDate easterSunday(int year) {
    const int y = year;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(y, n / 31, n % 31 + 1);
}

QDate bussUndBettag(int year) {
    // Counting back from 22 November to the nearest Wednesday (Qt: Monday = 1).
    const QDate d(year, 11, 22);
    return d.addDays(-((d.dayOfWeek() - Qt::Wednesday + 7) % 7));
}

namespace {

struct LandText {
    const char* kuerzel;
    const char* name;
};

// Index = Bundesland.
const LandText landTexte[BundeslandAnzahl] = {
    {"", "keins (nur bundesweite Feiertage)"},
    {"BW", "Baden-Württemberg"},
    {"BY", "Bayern"},
    {"BE", "Berlin"},
    {"BB", "Brandenburg"},
    {"HB", "Bremen"},
    {"HH", "Hamburg"},
    {"HE", "Hessen"},
    {"MV", "Mecklenburg-Vorpommern"},
    {"NI", "Niedersachsen"},
    {"NW", "Nordrhein-Westfalen"},
    {"RP", "Rheinland-Pfalz"},
    {"SL", "Saarland"},
    {"SN", "Sachsen"},
    {"ST", "Sachsen-Anhalt"},
    {"SH", "Schleswig-Holstein"},
    {"TH", "Thüringen"},
};

constexpr quint32 bw = landBit(Bundesland::BW), by = landBit(Bundesland::BY), be = landBit(Bundesland::BE),
                  bb = landBit(Bundesland::BB), hb = landBit(Bundesland::HB), hh = landBit(Bundesland::HH),
                  he = landBit(Bundesland::HE), mv = landBit(Bundesland::MV), ni = landBit(Bundesland::NI),
                  nw = landBit(Bundesland::NW), rp = landBit(Bundesland::RP), sl = landBit(Bundesland::SL),
                  sn = landBit(Bundesland::SN), st = landBit(Bundesland::ST), sh = landBit(Bundesland::SH),
                  th = landBit(Bundesland::TH);
constexpr quint32 alle = bw | by | be | bb | hb | hh | he | mv | ni | nw | rp | sl | sn | st | sh | th;
// States that have kept Reformationstag since reunification.
constexpr quint32 reformOst = bb | mv | sn | st | th;
// States that have kept it since 2018.
constexpr quint32 reformNord = hb | hh | ni | sh;

using Art = Feiertagsregel::Art;
using S = Feiertagsschalter;

constexpr Feiertagsregel fest(const char* name, int tag, int monat, quint32 laender, int von = 0, int bis = 0,
                              int slot = -1) {
    return {name, Art::Fest, tag, monat, 0, von, bis, laender, 0, S::Keiner, slot};
}
constexpr Feiertagsregel ostern(const char* name, int tage, quint32 laender, int slot = -1) {
    return {name, Art::Ostern, 0, 0, tage, 0, 0, laender, 0, S::Keiner, slot};
}
constexpr Feiertagsregel lokal(const char* name, int tag, int monat, quint32 laender, quint32 schalterLaender,
                               Feiertagsschalter schalter) {
    return {name, Art::Fest, tag, monat, 0, 0, 0, laender, schalterLaender, schalter, -1};
}
constexpr Feiertagsregel busstag(quint32 laender, int von, int bis) {
    constexpr int slot = SlotBusstag;
    return {"Buß- und Bettag", Art::BussUndBettag, 0, 0, 0, von, bis, laender, 0, S::Keiner, slot};
}

// The state holiday laws as they stand since reunification (1990). Rules are listed in
// calendar order as far as it is fixed, so the list reads top to bottom through the year.
const QList<Feiertagsregel> regeln = {
    fest("Neujahr", 1, 1, alle, 0, 0, 0),
    fest("Heilige 3 Könige", 6, 1, bw | by | st, 0, 0, SlotHeilige),
    fest("Internationaler Frauentag", 8, 3, be, 2019),
    fest("Internationaler Frauentag", 8, 3, mv, 2023),
    ostern("Karfreitag", -2, alle, 2),
    ostern("Ostersonntag", 0, bb),
    ostern("Ostermontag", 1, alle, 3),
    fest("Tag der Arbeit", 1, 5, alle, 0, 0, 4),
    // 75th and 80th anniversary of the end of the war, one-off in Berlin.
    fest("Tag der Befreiung", 8, 5, be, 2020, 2020),
    fest("Tag der Befreiung", 8, 5, be, 2025, 2025),
    ostern("Himmelfahrt", 39, alle, 5),
    ostern("Pfingstsonntag", 49, bb),
    ostern("Pfingstmontag", 50, alle, 6),
    ostern("Fronleichnam", 60, bw | by | he | nw | rp | sl),
    lokal("Augsburger Friedensfest", 8, 8, 0, by, S::Augsburg),
    lokal("Mariä Himmelfahrt", 15, 8, sl, by, S::MariaeHimmelfahrt),
    fest("Weltkindertag", 20, 9, th, 2019),
    fest("Tag der deutschen Einheit", 3, 10, alle, 0, 0, 7),
    fest("Reformationstag", 31, 10, reformOst, 1990, 0, SlotReformtag),
    fest("Reformationstag", 31, 10, reformNord, 2018, 0, SlotReformtag),
    // 500 years of the Reformation: once in every state that did not keep the day anyway.
    fest("Reformationstag", 31, 10, alle & ~reformOst, 2017, 2017, SlotReformtag),
    fest("Allerheiligen", 1, 11, bw | by | nw | rp | sl),
    busstag(sn, 1990, 0),
    // Given up everywhere but Saxony from 1995 on.
    busstag(alle & ~sn, 1990, 1994),
    fest("1.Weihnachtsfeiertag", 25, 12, alle, 0, 0, 10),
    fest("2.Weihnachtsfeiertag", 26, 12, alle, 0, 0, 11),
};

bool gilt(const Feiertagsregel& r, Bundesland land, const LokaleSchalter& schalter) {
    const quint32 bit = landBit(land);
    if (r.laender & bit)
        return true;
    if (!(r.schalterLaender & bit))
        return false;
    switch (r.schalter) {
    case S::MariaeHimmelfahrt:
        return schalter.mariaeHimmelfahrt;
    case S::Augsburg:
        return schalter.augsburg;
    case S::Keiner:
        break;
    }
    return false;
}

} // namespace

QString bundeslandName(Bundesland land) {
    const int i = int(land);
    return i >= 0 && i < BundeslandAnzahl ? QString::fromUtf8(landTexte[i].name) : QString();
}

QString bundeslandKuerzel(Bundesland land) {
    const int i = int(land);
    return i >= 0 && i < BundeslandAnzahl ? QString::fromLatin1(landTexte[i].kuerzel) : QString();
}

Bundesland bundeslandAusKuerzel(const QString& kuerzel) {
    const QString k = kuerzel.trimmed();
    if (k.isEmpty())
        return Bundesland::Keins;
    for (int i = 1; i < BundeslandAnzahl; ++i) {
        if (k.compare(QLatin1String(landTexte[i].kuerzel), Qt::CaseInsensitive) == 0)
            return Bundesland(i);
    }
    return Bundesland::Keins;
}

QStringList bundeslandNamen() {
    QStringList namen;
    for (int i = 0; i < BundeslandAnzahl; ++i)
        namen << QString::fromUtf8(landTexte[i].name);
    return namen;
}

QDate Feiertagsregel::datum(int jahr) const {
    switch (art) {
    case Art::Fest:
        return QDate(jahr, monat, tag);
    case Art::Ostern:
        return easterSunday(jahr).addDays(osterTage);
    case Art::BussUndBettag:
        return bussUndBettag(jahr);
    }
    return QDate();
}

const QList<Feiertagsregel>& feiertagsregeln() {
    return regeln;
}

namespace {

// Without a state: a day is listed when it is a holiday in every state that year, even
// where several rules make it so (Reformationstag 2017, Buß- und Bettag up to 1994).
bool imGanzenLand(const Feiertagsregel& regel, int jahr) {
    quint32 laender = 0;
    for (const Feiertagsregel& r : regeln)
        if (r.giltIm(jahr) && qstrcmp(r.name, regel.name) == 0 && r.datum(jahr) == regel.datum(jahr))
            laender |= r.laender;
    return laender == alle;
}

} // namespace

QList<LandFeiertag> feiertageDesLandes(Bundesland land, int jahr, const LokaleSchalter& schalter) {
    QList<LandFeiertag> liste;
    for (const Feiertagsregel& r : regeln) {
        if (!r.giltIm(jahr))
            continue;
        const bool anwendbar = land == Bundesland::Keins ? imGanzenLand(r, jahr) : gilt(r, land, schalter);
        const QDate datum = r.datum(jahr);
        // One day from several rules is listed once.
        const bool schonDa = std::any_of(liste.cbegin(), liste.cend(), [&](const LandFeiertag& f) {
            return f.datum == datum && f.name == QString::fromUtf8(r.name);
        });
        if (anwendbar && !schonDa)
            liste.append(LandFeiertag{datum, QString::fromUtf8(r.name), r.slot});
    }
    return liste;
}
