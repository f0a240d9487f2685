#pragma once

#include "app/notavailable.h"

// Every key of "Einstellungen.ini", in the order it is read at start:
// X(field, type, section, key, default, written at exit)
// Types: Text (QString), Int (int), Bool (bool), Colour (int, $00BBGGRR).
#define TW_SETTINGS(X)                                                                                       \
    X(lastBook, Text, "Datenbank", "letzte Datenbank", QString(), true)                                      \
    X(styleName, Text, "Optionen", "fdefaultStyleName", QStringLiteral("Auric"), true)                       \
    X(mainWindowLeft, Int, "Optionen", "mainleft", 100, true)                                                \
    X(mainWindowTop, Int, "Optionen", "maintop", 100, true)                                                  \
    X(calendarEasy, Bool, "Optionen", "easy", true, true)                                                    \
    X(backgroundColour, Colour, "Optionen", "hintergrundfarbe", 16777215, true)                              \
    X(activeTextColour, Colour, "Optionen", "aktiverdsschrift", 16777215, true)                              \
    X(highlightColour, Colour, "Optionen", "Aktiv_Farbe", 16729670, true)                                    \
    X(weekNumberColour, Colour, "Optionen", "KWfarbe", 16776960, true)                                       \
    X(weekNumberTextColour, Colour, "Optionen", "KWschrift", 0, true)                                        \
    X(directionSwitchColour, Colour, "Optionen", "tastenfarbe", 65280, true)                                 \
    X(activeButtonTextColour, Colour, "Favoriten", "aktivfarbe", 4449532, true)                              \
    X(headingTextColour, Colour, "Favoriten", "aktivfarbe2", 318715, true)                                   \
    X(weekdayHeaderColour, Colour, "Optionen", "wochentagbeschriftungfarbe", 3145519, false)                 \
    X(weekdayHeaderTextColour, Colour, "Optionen", "wochentagbeschriftungschrift", 0, false)                 \
    X(weekendHeaderColour, Colour, "Optionen", "sabeschriftungfarbe", 1118719, false)                        \
    X(weekendHeaderTextColour, Colour, "Optionen", "sabeschriftungschrift", 16777215, false)                 \
    X(weekdayColour, Colour, "Optionen", "wofarbe", 12320699, false)                                         \
    X(weekdayTextColour, Colour, "Optionen", "woschrift", 0, false)                                          \
    X(saturdayColour, Colour, "Optionen", "safarbe", 11184895, false)                                        \
    X(sundayColour, Colour, "Optionen", "sofarbe", 8421631, false)                                           \
    X(weekendTextColour, Colour, "Optionen", "saschrift", 0, false)                                          \
    X(todayColour, Colour, "Optionen", "heutefarbe", 5636095, false)                                         \
    X(todayTextColour, Colour, "Optionen", "heuteschrift", 0, false)                                         \
    X(holidayColour, Colour, "Optionen", "feierfarbe", 5855743, false)                                       \
    X(holidayTextColour, Colour, "Optionen", "feierschrift", 0, false)                                       \
    X(calendarBackgroundColour, Colour, "Optionen", "kalenderhintergrund", 8421504, false)                   \
    X(calendarBackgroundTextColour, Colour, "Optionen", "kalenderhintergrundschrift", 12632256, false)       \
    X(darkenOnHover, Bool, "Optionen", "mausdunkel", true, true)                                             \
    X(calendarListShown, Bool, "Optionen", "Feiertage zeigen", true, true)                                   \
    X(calendarListIsEvents, Bool, "Optionen", "Event zeigen", false, true)                                   \
    X(todoSaveAutomatically, Bool, "Optionen", "ToDo automatisch speichern", true, true)                     \
    X(alwaysOnTop, Bool, "Optionen", "Immer Oben", false, true)                                              \
    X(remindersOncePerSession, Bool, "Optionen", "Timer 1 x peo Sitzung", true, true)                        \
    X(backupCycle, Int, "Datensicherung", "sicherzyklus", 3, true)                                           \
    X(backupAutomatic, Bool, "Datensicherung", "automatisch", false, true)                                   \
    X(backupFolder, Text, "Datensicherung", "Sicherungspfad", QString(), true)                               \
    X(lastBackup, Text, "Datensicherung", "letztesicherung", notAvailable(), true)                           \
    X(currentCompany, Text, "Optionen", "Firma", QString(), true)                                            \
    X(currentCostCentre, Text, "Optionen", "Kostenstelle", QString(), true)                                  \
    X(lastAutoBookingCheck, Text, "Optionen", "letztercheck", QString(), true)                               \
    X(autoBookingCycle, Int, "Optionen", "autozyklus", 2, true)                                              \
    X(showSummary, Bool, "Optionen", "auswertungzeigen", true, true)                                         \
    X(currentRegister, Text, "Optionen", "aktuellesregister", QString(), true)                               \
    X(printPreview, Bool, "Optionen", "druckvorschau", true, true)                                           \
    X(sumsReconciledOnly, Bool, "Optionen", "nurabgeglichene", false, true)                                  \
    X(gridLines, Bool, "Optionen", "Gitterlinien", true, true)                                               \
    X(holidayEpiphany, Bool, "Feiertage", "heilige", false, false)                                           \
    X(holidayRepentanceDay, Bool, "Feiertage", "busstag", false, false)                                      \
    X(holidayReformationDay, Bool, "Feiertage", "reformtag", false, false)                                   \
    X(holidayState, Text, "Feiertage", "Bundesland", QString(), false)                                       \
    X(holidayAssumption, Bool, "Feiertage", "Mariae_Himmelfahrt", false, false)                              \
    X(holidayAugsburg, Bool, "Feiertage", "Augsburg", false, false)                                          \
    X(favourite1Name, Text, "Favoriten", "Fav1name", QStringLiteral("Fav.1"), true)                          \
    X(favourite2Name, Text, "Favoriten", "Fav2name", QStringLiteral("Fav.2"), true)                          \
    X(favourite3Name, Text, "Favoriten", "Fav3name", QStringLiteral("Fav.3"), true)                          \
    X(favourite4Name, Text, "Favoriten", "Fav4name", QStringLiteral("Fav.4"), true)                          \
    X(favourite1Book, Text, "Favoriten", "Fav1Datenbank", QString(), true)                                   \
    X(favourite2Book, Text, "Favoriten", "Fav2Datenbank", QString(), true)                                   \
    X(favourite3Book, Text, "Favoriten", "Fav3Datenbank", QString(), true)                                   \
    X(favourite4Book, Text, "Favoriten", "Fav4Datenbank", QString(), true)                                   \
    X(annualColourExpenses, Bool, "Jahreszusammenfassung", "ausgfaerben", true, true)                        \
    X(annualColourIncome, Bool, "Jahreszusammenfassung", "einnfaerben", true, true)                          \
    X(annualColourMonths, Bool, "Jahreszusammenfassung", "monatfaerben", true, true)                         \
    X(annualColourPointer, Bool, "Jahreszusammenfassung", "dsfaerben", true, true)                           \
    X(reconcileMainWindowLeft, Int, "Lage", "mainlinks2", 100, false)                                        \
    X(reconcileMainWindowTop, Int, "Lage", "mainoben2", 100, false)                                          \
    X(reconcileWindowLeft, Int, "Lage", "formlinks", 100, false)                                             \
    X(reconcileWindowTop, Int, "Lage", "formoben", 100, false)                                               \
    X(reconcileLeadDays, Int, "Abgleich", "Vorlauf Tage", 5, false)                                          \
    X(reconcileQuick, Bool, "Abgleich", "schnellerAbgleich", true, false)                                    \
    X(reconcileAutoRange, Bool, "Abgleich", "autorange", true, false)                                        \
    X(reconcileOnTop, Bool, "Abgleich", "isttop", true, false)                                               \
    X(reconcileCardAndFixedOnly, Bool, "Abgleich", "nurec", true, false)                                     \
    X(reconcileLeadAutoReduce, Bool, "Abgleich", "vorlaufatomatic", false, false)                            \
    X(lastTransferTemplate, Text, "Umbuchung", "letztevorlage", QString(), false)                            \
    X(colourWeekdays, Bool, "Optionen", "wochentagfaerben", true, true)                                      \
    X(fuelMode, Bool, "Optionen", "autoplus", false, true)                                                   \
    X(colourHeadings, Bool, "Optionen", "Einzelne Faerben", true, true)                                      \
    X(calculatorPinned, Bool, "Optionen", "Rechner anheften", false, true)                                   \
    X(calculatorPinnedLeft, Int, "Optionen", "AnheftenRechnerleft", 354, false)                              \
    X(calculatorPinnedTop, Int, "Optionen", "AnheftenRechnertop", 118, false)                                \
    X(moveMainWithBookingWindow, Bool, "Optionen", "Main verschieben", false, true)                          \
    X(lastSheet, Int, "Optionen", "letztesblatt", 1, true)                                                   \
    X(sheetsSaveAutomatically, Bool, "Optionen", "autozettelsichern", true, true)                            \
    X(browser, Int, "IE", "browser", 1, true)                                                                \
    X(chartValueLabels, Bool, "Optionen", "chartmitschrift", true, true)                                     \
    X(readSubcategoriesAlways, Bool, "Optionen", "unterkatlesen", true, true)                                \
    X(fixedCostsAscending, Bool, "Optionen", "grossklein", false, true)                                      \
    X(calendarExtended, Bool, "Optionen", "kalendererweitert", true, true)                                   \
    X(subcategoriesHidden, Bool, "Optionen", "verbergen", true, true)                                        \
    X(magnifier, Bool, "Optionen", "lupe", true, true)                                                       \
    X(sheetsManualOrder, Bool, "Optionen", "manuellefolge", true, true)                                      \
    X(lastFontFamily, Text, "Schrift", "letzteschrift", QStringLiteral("Segoe UI"), true)                    \
    X(lastFontSize, Int, "Schrift", "letzteschriftgr", 11, true)                                             \
    X(quickStartIndex, Int, "Schnellstart", "schnellposi", -1, true)                                         \
    X(showAllCategories, Bool, "Optionen", "allekatanzeigen", true, true)                                    \
    X(categoriesAlphabetical, Bool, "Optionen", "alphabetisch", true, true)                                  \
    X(ownStateOpened, Bool, "Optionen", "eignegeoeffnet", false, true)                                       \
    X(eventsStartEndOnly, Bool, "Optionen", "multistartende", true, true)                                    \
    X(eventsOnTop, Bool, "Optionen", "eventsoben", false, true)                                              \
    X(showEvents, Bool, "Optionen", "eventszeigen", true, true)                                              \
    X(drive1Name, Text, "Speicher", "LW1", QStringLiteral("QNAP-LW"), false)                                 \
    X(drive2Name, Text, "Speicher", "LW2", QStringLiteral("USB-LW"), false)                                  \
    X(drive1Path, Text, "Speicher", "LW1_pfad", QString(), false)                                            \
    X(drive2Path, Text, "Speicher", "LW2_pfad", QString(), false)                                            \
    X(drive1Check, Bool, "Speicher", "Lwabschecken", true, true)                                             \
    X(drive2Check, Bool, "Speicher", "Lw_2_abschecken", true, true)                                          \
    X(driveCheckInterval, Int, "Speicher", "timerzeit", 1, true)                                             \
    X(drive1PingAfter, Bool, "Speicher", "LW1_nachping", false, true)                                        \
    X(drive2PingAfter, Bool, "Speicher", "LW2_nachping", false, true)                                        \
    X(cardAutoReconcile, Bool, "Optionen", "ec_autoabgleich", false, true)                                   \
    X(termsAccepted, Bool, "Optionen", "ausan", true, true)                                                  \
    X(updateAutomatically, Bool, "Optionen", "automatisches_update", false, true)                            \
    X(bookingWindowLeft, Int, "Optionen", "mainleft2", 100, false)                                           \
    X(bookingWindowTop, Int, "Optionen", "maintop2", 100, false)                                             \
    X(calculatorAuto, Bool, "Optionen", "rechnerauto", true, false)                                          \
    X(calculatorLeft, Int, "Optionen", "Rechnerleft", 100, false)                                            \
    X(calculatorTop, Int, "Optionen", "Rechnertop", 100, false)                                              \
    X(calculatorDecimals, Int, "Optionen", "kommastellen", 2, false)                                         \
    X(calculatorExtended, Bool, "Optionen", "rechnererweitert", false, false)                                \
    X(scramblingKeyText, Text, "Sicherheit", "Schluesselsatz", QStringLiteral("17,23,41,59"), false)         \
    X(defaultMainPassword, Text, "Sicherheit", "Standard-Adminpasswort", QStringLiteral("kulpo"), false)     \
    X(resetCode, Text, "Sicherheit", "Reset-Code", QStringLiteral("4711"), false)                            \
    X(updateServer, Text, "Update", "Server", QString(), false)                                              \
    X(updateSigningKey, Text, "Update", "Signaturschluessel", QString(), false)                              \
    X(homepage, Text, "Update", "Homepage", QString(), false)                                                \
    X(contact, Text, "Update", "Kontakt", QString(), false)                                                  \
    X(exportFolder, Text, "Export", "Ordner", QString(), false)                                              \
    X(exportCsvEncoding, Text, "Export", "CSV-Zeichensatz", QStringLiteral("UTF-8"), false)
