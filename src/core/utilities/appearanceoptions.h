#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The colour roles, options and style name of the program's look, as held in Settings.
// This piece knows the offered style names, which name is in force at start and what
// "Standard Wiederherstellen" puts back; painting is the UI's.
namespace AppearanceOptions {

// The plain style drawn without a palette of its own; first in the style list.
QString plainStyle();
// "Auric": the default of the settings and of the reset.
QString defaultStyle();
// The plain style, then the named styles.
QStringList styleNames();
bool isOffered(const QString& name);
// The stored name as start-up takes it: an empty name means "Amakrits".
QString styleAtStart(const QString& stored);

// One colour key of the settings panel: its field in Settings and its default.
struct ColourKey {
    const char* section;
    const char* key;
    int Settings::*field;
};
// The five colour roles (background, active display background and text, active button,
// highlight, switch colour); the calendar's own keys are the calendar's.
const ColourKey* colourKeys(int* count);

// "Standard Wiederherstellen": the colour roles, the week-number colours, weekend colouring,
// the hover rule and the stripes go back to their defaults; with presets the options of
// the check boxes and switches listed for it as well. The style is the caller's.
void restoreDefaults(Settings& s, bool withPresets);

} // namespace AppearanceOptions
