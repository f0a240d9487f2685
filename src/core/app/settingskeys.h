#pragma once

#include "app/notavailable.h"

// Every key of "Einstellungen.ini", in the order it is read at start:
// X(field, type, section, key, default, written at exit)
// Types: Text (QString), Int (int), Bool (bool), Colour (int, $00BBGGRR).
#define TW_SETTINGS(X)                                                                                       \
    X(letzteDatenbank, Text, "Datenbank", "letzte Datenbank", QString(), true)                               \
    X(fdefaultStyleName, Text, "Optionen", "fdefaultStyleName", QStringLiteral("Auric"), true)               \
    X(mainleft, Int, "Optionen", "mainleft", 100, true)                                                      \
    X(maintop, Int, "Optionen", "maintop", 100, true)                                                        \
    X(easy, Bool, "Optionen", "easy", true, true)                                                            \
    X(easy2, Bool, "Optionen", "easy2", true, true)                                                          \
    X(hintergrundfarbe, Colour, "Optionen", "hintergrundfarbe", 16777215, true)                              \
    X(aktiverdsschrift, Colour, "Optionen", "aktiverdsschrift", 16777215, true)                              \
    X(aktivFarbe, Colour, "Optionen", "Aktiv_Farbe", 16729670, true)                                         \
    X(kwfarbe, Colour, "Optionen", "KWfarbe", 16776960, true)                                                \
    X(kwschrift, Colour, "Optionen", "KWschrift", 0, true)                                                   \
    X(tastenfarbe, Colour, "Optionen", "tastenfarbe", 65280, true)                                           \
    X(aktivfarbe, Colour, "Favoriten", "aktivfarbe", 4449532, true)                                          \
    X(aktivfarbe2, Colour, "Favoriten", "aktivfarbe2", 318715, true)                                         \
    X(wochentagbeschriftungfarbe, Colour, "Optionen", "wochentagbeschriftungfarbe", 3145519, false)          \
    X(wochentagbeschriftungschrift, Colour, "Optionen", "wochentagbeschriftungschrift", 0, false)            \
    X(sabeschriftungfarbe, Colour, "Optionen", "sabeschriftungfarbe", 1118719, false)                        \
    X(sabeschriftungschrift, Colour, "Optionen", "sabeschriftungschrift", 16777215, false)                   \
    X(wofarbe, Colour, "Optionen", "wofarbe", 12320699, false)                                               \
    X(woschrift, Colour, "Optionen", "woschrift", 0, false)                                                  \
    X(safarbe, Colour, "Optionen", "safarbe", 11184895, false)                                               \
    X(sofarbe, Colour, "Optionen", "sofarbe", 8421631, false)                                                \
    X(saschrift, Colour, "Optionen", "saschrift", 0, false)                                                  \
    X(heutefarbe, Colour, "Optionen", "heutefarbe", 5636095, false)                                          \
    X(heuteschrift, Colour, "Optionen", "heuteschrift", 0, false)                                            \
    X(feierfarbe, Colour, "Optionen", "feierfarbe", 5855743, false)                                          \
    X(feierschrift, Colour, "Optionen", "feierschrift", 0, false)                                            \
    X(kalenderhintergrund, Colour, "Optionen", "kalenderhintergrund", 8421504, false)                        \
    X(kalenderhintergrundschrift, Colour, "Optionen", "kalenderhintergrundschrift", 12632256, false)         \
    X(mausdunkel, Bool, "Optionen", "mausdunkel", true, true)                                                \
    X(feiertageZeigen, Bool, "Optionen", "Feiertage zeigen", true, true)                                     \
    X(eventZeigen, Bool, "Optionen", "Event zeigen", false, true)                                            \
    X(todoAutomatischSpeichern, Bool, "Optionen", "ToDo automatisch speichern", true, true)                  \
    X(immerOben, Bool, "Optionen", "Immer Oben", false, true)                                                \
    X(timer1xProSitzung, Bool, "Optionen", "Timer 1 x peo Sitzung", true, true)                              \
    X(sicherzyklus, Int, "Datensicherung", "sicherzyklus", 3, true)                                          \
    X(automatisch, Bool, "Datensicherung", "automatisch", false, true)                                       \
    X(sicherungspfad, Text, "Datensicherung", "Sicherungspfad", QString(), true)                             \
    X(letztesicherung, Text, "Datensicherung", "letztesicherung", notAvailable(), true)                      \
    X(firma, Text, "Optionen", "Firma", QString(), true)                                                     \
    X(kostenstelle, Text, "Optionen", "Kostenstelle", QString(), true)                                       \
    X(letztercheck, Text, "Optionen", "letztercheck", QString(), true)                                       \
    X(autozyklus, Int, "Optionen", "autozyklus", 2, true)                                                    \
    X(auswertungzeigen, Bool, "Optionen", "auswertungzeigen", true, true)                                    \
    X(aktuellesregister, Text, "Optionen", "aktuellesregister", QString(), true)                             \
    X(druckvorschau, Bool, "Optionen", "druckvorschau", true, true)                                          \
    X(nurabgeglichene, Bool, "Optionen", "nurabgeglichene", false, true)                                     \
    X(gitterlinien, Bool, "Optionen", "Gitterlinien", true, true)                                            \
    X(heilige, Bool, "Feiertage", "heilige", false, false)                                                   \
    X(busstag, Bool, "Feiertage", "busstag", false, false)                                                   \
    X(reformtag, Bool, "Feiertage", "reformtag", false, false)                                               \
    X(bundesland, Text, "Feiertage", "Bundesland", QString(), false)                                         \
    X(mariaeHimmelfahrt, Bool, "Feiertage", "Mariae_Himmelfahrt", false, false)                              \
    X(augsburg, Bool, "Feiertage", "Augsburg", false, false)                                                 \
    X(fav1name, Text, "Favoriten", "Fav1name", QStringLiteral("Fav.1"), true)                                \
    X(fav2name, Text, "Favoriten", "Fav2name", QStringLiteral("Fav.2"), true)                                \
    X(fav3name, Text, "Favoriten", "Fav3name", QStringLiteral("Fav.3"), true)                                \
    X(fav4name, Text, "Favoriten", "Fav4name", QStringLiteral("Fav.4"), true)                                \
    X(fav1Datenbank, Text, "Favoriten", "Fav1Datenbank", QString(), true)                                    \
    X(fav2Datenbank, Text, "Favoriten", "Fav2Datenbank", QString(), true)                                    \
    X(fav3Datenbank, Text, "Favoriten", "Fav3Datenbank", QString(), true)                                    \
    X(fav4Datenbank, Text, "Favoriten", "Fav4Datenbank", QString(), true)                                    \
    X(ausgfaerben, Bool, "Jahreszusammenfassung", "ausgfaerben", true, true)                                 \
    X(einnfaerben, Bool, "Jahreszusammenfassung", "einnfaerben", true, true)                                 \
    X(monatfaerben, Bool, "Jahreszusammenfassung", "monatfaerben", true, true)                               \
    X(dsfaerben, Bool, "Jahreszusammenfassung", "dsfaerben", true, true)                                     \
    X(mainlinks2, Int, "Lage", "mainlinks2", 100, false)                                                     \
    X(mainoben2, Int, "Lage", "mainoben2", 100, false)                                                       \
    X(formlinks, Int, "Lage", "formlinks", 100, false)                                                       \
    X(formoben, Int, "Lage", "formoben", 100, false)                                                         \
    X(vorlaufTage, Int, "Abgleich", "Vorlauf Tage", 5, false)                                                \
    X(schnellerAbgleich, Bool, "Abgleich", "schnellerAbgleich", true, false)                                 \
    X(autorange, Bool, "Abgleich", "autorange", true, false)                                                 \
    X(isttop, Bool, "Abgleich", "isttop", true, false)                                                       \
    X(nurec, Bool, "Abgleich", "nurec", true, false)                                                         \
    X(vorlaufatomatic, Bool, "Abgleich", "vorlaufatomatic", false, false)                                    \
    X(letztevorlage, Text, "Umbuchung", "letztevorlage", QString(), false)                                   \
    X(wochentagfaerben, Bool, "Optionen", "wochentagfaerben", true, true)                                    \
    X(autoplus, Bool, "Optionen", "autoplus", false, true)                                                   \
    X(einzelneFaerben, Bool, "Optionen", "Einzelne Faerben", true, true)                                     \
    X(rechnerAnheften, Bool, "Optionen", "Rechner anheften", false, true)                                    \
    X(anheftenRechnerleft, Int, "Optionen", "AnheftenRechnerleft", 354, false)                               \
    X(anheftenRechnertop, Int, "Optionen", "AnheftenRechnertop", 118, false)                                 \
    X(mainVerschieben, Bool, "Optionen", "Main verschieben", false, true)                                    \
    X(letztesblatt, Int, "Optionen", "letztesblatt", 1, true)                                                \
    X(autozettelsichern, Bool, "Optionen", "autozettelsichern", true, true)                                  \
    X(browser, Int, "IE", "browser", 1, true)                                                                \
    X(chartmitschrift, Bool, "Optionen", "chartmitschrift", true, true)                                      \
    X(unterkatlesen, Bool, "Optionen", "unterkatlesen", true, true)                                          \
    X(grossklein, Bool, "Optionen", "grossklein", false, true)                                               \
    X(kalendererweitert, Bool, "Optionen", "kalendererweitert", true, true)                                  \
    X(verbergen, Bool, "Optionen", "verbergen", true, true)                                                  \
    X(lupe, Bool, "Optionen", "lupe", true, true)                                                            \
    X(manuellefolge, Bool, "Optionen", "manuellefolge", true, true)                                          \
    X(letzteschrift, Text, "Schrift", "letzteschrift", QStringLiteral("Segoe UI"), true)                     \
    X(letzteschriftgr, Int, "Schrift", "letzteschriftgr", 11, true)                                          \
    X(schnellposi, Int, "Schnellstart", "schnellposi", -1, true)                                             \
    X(allekatanzeigen, Bool, "Optionen", "allekatanzeigen", true, true)                                      \
    X(alphabetisch, Bool, "Optionen", "alphabetisch", true, true)                                            \
    X(eignegeoeffnet, Bool, "Optionen", "eignegeoeffnet", false, true)                                       \
    X(multistartende, Bool, "Optionen", "multistartende", true, true)                                        \
    X(eventsoben, Bool, "Optionen", "eventsoben", false, true)                                               \
    X(eventszeigen, Bool, "Optionen", "eventszeigen", true, true)                                            \
    X(lw1, Text, "Speicher", "LW1", QStringLiteral("QNAP-LW"), false)                                        \
    X(lw2, Text, "Speicher", "LW2", QStringLiteral("USB-LW"), false)                                         \
    X(lw1Pfad, Text, "Speicher", "LW1_pfad", QString(), false)                                               \
    X(lw2Pfad, Text, "Speicher", "LW2_pfad", QString(), false)                                               \
    X(lwabschecken, Bool, "Speicher", "Lwabschecken", true, true)                                            \
    X(lw2Abschecken, Bool, "Speicher", "Lw_2_abschecken", true, true)                                        \
    X(timerzeit, Int, "Speicher", "timerzeit", 1, true)                                                      \
    X(lw1Nachping, Bool, "Speicher", "LW1_nachping", false, true)                                            \
    X(lw2Nachping, Bool, "Speicher", "LW2_nachping", false, true)                                            \
    X(ecAutoabgleich, Bool, "Optionen", "ec_autoabgleich", false, true)                                      \
    X(ausan, Bool, "Optionen", "ausan", true, true)                                                          \
    X(automatischesUpdate, Bool, "Optionen", "automatisches_update", false, true)                            \
    X(mainleft2, Int, "Optionen", "mainleft2", 100, false)                                                   \
    X(maintop2, Int, "Optionen", "maintop2", 100, false)                                                     \
    X(rechnerauto, Bool, "Optionen", "rechnerauto", true, false)                                             \
    X(rechnerleft, Int, "Optionen", "Rechnerleft", 100, false)                                               \
    X(rechnertop, Int, "Optionen", "Rechnertop", 100, false)                                                 \
    X(kommastellen, Int, "Optionen", "kommastellen", 2, false)                                               \
    X(rechnererweitert, Bool, "Optionen", "rechnererweitert", false, false)                                  \
    X(schluesselsatz, Text, "Sicherheit", "Schluesselsatz", QStringLiteral("17,23,41,59"), false)            \
    X(standardAdminpw, Text, "Sicherheit", "Standard-Adminpasswort", QStringLiteral("kulpo"), false)         \
    X(resetCode, Text, "Sicherheit", "Reset-Code", QStringLiteral("4711"), false)                            \
    X(updateServer, Text, "Update", "Server", QString(), false)                                              \
    X(updateSchluessel, Text, "Update", "Signaturschluessel", QString(), false)                              \
    X(homepage, Text, "Update", "Homepage", QString(), false)                                                \
    X(kontakt, Text, "Update", "Kontakt", QString(), false)                                                  \
    X(exportordner, Text, "Export", "Ordner", QString(), false)                                              \
    X(exportzeichensatz, Text, "Export", "CSV-Zeichensatz", QStringLiteral("UTF-8"), false)
