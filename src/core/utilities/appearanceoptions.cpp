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
        {"Optionen", "hintergrundfarbe", &Settings::backgroundColour},
        {"Optionen", "Aktiv_Farbe", &Settings::highlightColour},
        {"Optionen", "aktiverdsschrift", &Settings::activeTextColour},
        {"Favoriten", "aktivfarbe", &Settings::activeButtonTextColour},
        {"Favoriten", "aktivfarbe2", &Settings::headingTextColour},
        {"Optionen", "tastenfarbe", &Settings::directionSwitchColour},
    };
    *count = int(std::size(keys));
    return keys;
}

void restoreDefaults(Settings& s, bool withPresets) {
    const Settings d;
    s.colourWeekdays = true;
    s.darkenOnHover = true;
    s.backgroundColour = d.backgroundColour;
    s.activeButtonTextColour = d.activeButtonTextColour;
    s.headingTextColour = d.headingTextColour;
    s.weekNumberColour = d.weekNumberColour;
    s.weekNumberTextColour = d.weekNumberTextColour;
    s.directionSwitchColour = d.directionSwitchColour;
    s.activeTextColour = d.activeTextColour;
    s.highlightColour = d.highlightColour;
    // The stripes are on in a fresh installation, so their default is on here too.
    s.gridLines = d.gridLines;
    if (!withPresets)
        return;
    s.todoSaveAutomatically = d.todoSaveAutomatically;
    s.alwaysOnTop = d.alwaysOnTop;
    s.remindersOncePerSession = d.remindersOncePerSession;
    s.backupCycle = d.backupCycle;
    s.backupAutomatic = d.backupAutomatic;
    s.printPreview = d.printPreview;
    s.sumsReconciledOnly = d.sumsReconciledOnly;
    s.annualColourExpenses = d.annualColourExpenses;
    s.annualColourIncome = d.annualColourIncome;
    s.annualColourMonths = d.annualColourMonths;
    s.annualColourPointer = d.annualColourPointer;
    s.fuelMode = d.fuelMode;
    s.colourHeadings = d.colourHeadings;
    s.calculatorPinned = d.calculatorPinned;
    s.calculatorPinnedLeft = d.calculatorPinnedLeft;
    s.calculatorPinnedTop = d.calculatorPinnedTop;
    s.moveMainWithBookingWindow = d.moveMainWithBookingWindow;
    s.lastSheet = d.lastSheet;
    s.sheetsSaveAutomatically = d.sheetsSaveAutomatically;
    s.browser = d.browser;
    s.chartValueLabels = d.chartValueLabels;
    s.readSubcategoriesAlways = d.readSubcategoriesAlways;
    s.fixedCostsAscending = d.fixedCostsAscending;
    s.calendarExtended = d.calendarExtended;
    s.showEvents = d.showEvents;
    s.eventsOnTop = d.eventsOnTop;
    s.subcategoriesHidden = d.subcategoriesHidden;
    s.magnifier = d.magnifier;
    s.sheetsManualOrder = d.sheetsManualOrder;
    s.lastFontFamily = d.lastFontFamily;
    s.lastFontSize = d.lastFontSize;
    s.quickStartIndex = d.quickStartIndex;
    s.showAllCategories = d.showAllCategories;
    s.categoriesAlphabetical = d.categoriesAlphabetical;
    s.driveCheckInterval = d.driveCheckInterval;
}

} // namespace AppearanceOptions
