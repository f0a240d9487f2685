#include "appearanceoptions.h"

#include "app/settings.h"

namespace AppearanceOptions {

QString plainStyle() {
    return QStringLiteral("Fusion");
}

QString defaultStyle() {
    return QStringLiteral("Auric");
}

QStringList styleNames() {
    static const QStringList names = {
        plainStyle(),
        QStringLiteral("Amakrits"),
        QStringLiteral("Amethyst Kamri"),
        QStringLiteral("Aqua Graphite"),
        QStringLiteral("Aqua Light Slate"),
        QStringLiteral("Auric"),
        QStringLiteral("Carbon"),
        QStringLiteral("Charcoal Dark Slate"),
        QStringLiteral("Cobalt XEMedia"),
        QStringLiteral("Cyan Dusk"),
        QStringLiteral("Cyan Night"),
        QStringLiteral("Emerald Light Slate"),
        QStringLiteral("Glossy"),
        QStringLiteral("Glow"),
        QStringLiteral("Golden Graphite"),
        QStringLiteral("Lavender Classico"),
        QStringLiteral("Light"),
        QStringLiteral("Luna"),
        QStringLiteral("Obsidian"),
        QStringLiteral("Onyx Blue"),
        QStringLiteral("Ruby Graphite"),
        QStringLiteral("Sapphire Kamri"),
        QStringLiteral("Silver"),
        QStringLiteral("Sky"),
        QStringLiteral("Slate Classico"),
        QStringLiteral("Smokey Quartz Kamri"),
        QStringLiteral("Tablet Dark"),
        QStringLiteral("Turquoise Gray"),
        QStringLiteral("Windows10 Blue"),
    };
    return names;
}

bool isOffered(const QString& name) {
    return styleNames().contains(name);
}

QString styleAtStart(const QString& stored) {
    return stored.isEmpty() ? QStringLiteral("Amakrits") : stored;
}

const ColourKey* colourKeys(int* count) {
    static const ColourKey keys[] = {
        {"Optionen", "hintergrundfarbe", &Settings::hintergrundfarbe},
        {"Optionen", "Aktiv_Farbe", &Settings::aktivFarbe},
        {"Optionen", "aktiverdsschrift", &Settings::aktiverdsschrift},
        {"Favoriten", "aktivfarbe", &Settings::aktivfarbe},
        {"Favoriten", "aktivfarbe2", &Settings::aktivfarbe2},
        {"Optionen", "tastenfarbe", &Settings::tastenfarbe},
    };
    *count = int(std::size(keys));
    return keys;
}

void restoreDefaults(Settings& s, bool withPresets) {
    const Settings d;
    s.wochentagfaerben = true;
    s.mausdunkel = true;
    s.hintergrundfarbe = d.hintergrundfarbe;
    s.aktivfarbe = d.aktivfarbe;
    s.aktivfarbe2 = d.aktivfarbe2;
    s.kwfarbe = d.kwfarbe;
    s.kwschrift = d.kwschrift;
    s.tastenfarbe = d.tastenfarbe;
    s.aktiverdsschrift = d.aktiverdsschrift;
    s.aktivFarbe = d.aktivFarbe;
    // The stripes are on in a fresh installation, so their default is on here too.
    s.gitterlinien = d.gitterlinien;
    if (!withPresets)
        return;
    s.todoAutomatischSpeichern = d.todoAutomatischSpeichern;
    s.immerOben = d.immerOben;
    s.timer1xProSitzung = d.timer1xProSitzung;
    s.sicherzyklus = d.sicherzyklus;
    s.automatisch = d.automatisch;
    s.druckvorschau = d.druckvorschau;
    s.nurabgeglichene = d.nurabgeglichene;
    s.ausgfaerben = d.ausgfaerben;
    s.einnfaerben = d.einnfaerben;
    s.monatfaerben = d.monatfaerben;
    s.dsfaerben = d.dsfaerben;
    s.autoplus = d.autoplus;
    s.einzelneFaerben = d.einzelneFaerben;
    s.rechnerAnheften = d.rechnerAnheften;
    s.anheftenRechnerleft = d.anheftenRechnerleft;
    s.anheftenRechnertop = d.anheftenRechnertop;
    s.mainVerschieben = d.mainVerschieben;
    s.letztesblatt = d.letztesblatt;
    s.autozettelsichern = d.autozettelsichern;
    s.browser = d.browser;
    s.chartmitschrift = d.chartmitschrift;
    s.unterkatlesen = d.unterkatlesen;
    s.grossklein = d.grossklein;
    s.kalendererweitert = d.kalendererweitert;
    s.eventszeigen = d.eventszeigen;
    s.eventsoben = d.eventsoben;
    s.verbergen = d.verbergen;
    s.lupe = d.lupe;
    s.manuellefolge = d.manuellefolge;
    s.letzteschrift = d.letzteschrift;
    s.letzteschriftgr = d.letzteschriftgr;
    s.schnellposi = d.schnellposi;
    s.allekatanzeigen = d.allekatanzeigen;
    s.alphabetisch = d.alphabetisch;
    s.timerzeit = d.timerzeit;
}

} // namespace AppearanceOptions
