#include "settings.h"

#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString readText(const IniFile& ini, const char* s, const char* k, const QString& def) {
    return ini.contains(QLatin1String(s), QLatin1String(k)) ? ini.value(QLatin1String(s), QLatin1String(k))
                                                            : def;
}
int readInt(const IniFile& ini, const char* s, const char* k, int def) {
    return ini.intValue(QLatin1String(s), QLatin1String(k), def);
}
bool readBool(const IniFile& ini, const char* s, const char* k, bool def) {
    return ini.boolValue(QLatin1String(s), QLatin1String(k), def);
}

QString toText(const QString& v) {
    return v;
}
QString toText(int v) {
    return QString::number(v);
}
QString toText(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// At exit the favourites' keys are written with one trailing blank; matching trims them.
QString exitKeyName(const char* section, const char* key) {
    QString k = QLatin1String(key);
    if (QLatin1String(section) == QLatin1String("Favoriten") && k.startsWith(QLatin1String("Fav")))
        k += QLatin1Char(' ');
    return k;
}

// Keeps the damaged file beside the original before anything writes it, under a name no
// earlier copy has.
QString keepDamagedCopy(const QString& path) {
    QString copy = path + QStringLiteral(".beschaedigt");
    for (int n = 2; QFile::exists(copy); ++n)
        copy = path + QStringLiteral(".beschaedigt-%1").arg(n);
    return QFile::copy(path, copy) ? copy : QString();
}

} // namespace

#define TW_READ_Text readText
#define TW_READ_Int readInt
#define TW_READ_Bool readBool
#define TW_READ_Colour readInt

bool Settings::read(const QString& path, QList<Notice>* notices) {
    IniFile ini;
    const bool ok = ini.load(path);
    if (ini.damaged()) {
        const QString copy = keepDamagedCopy(path);
        const QString name = QFileInfo(path).fileName();
        const QString text =
            QStringLiteral("Die Datei \"%1\" ist beschädigt: sie enthält unlesbare Zeichen. ").arg(name) +
            (copy.isEmpty()
                 ? QStringLiteral("Eine Kopie der beschädigten Datei konnte nicht angelegt werden. ")
                 : QStringLiteral("Eine Kopie der beschädigten Datei liegt unter \"%1\". ")
                       .arg(QDir::toNativeSeparators(copy))) +
            QStringLiteral("Das Programm arbeitet mit den lesbaren Einstellungen und sonst mit den "
                           "Standardwerten weiter.");
        if (notices)
            *notices << Notice::warning(text);
    }
#define TW_SETTING_READ(field, type, section, key, def, atExit)                                              \
    field = TW_READ_##type(ini, section, key, def);
    TW_SETTINGS(TW_SETTING_READ)
#undef TW_SETTING_READ
    return ok;
}

bool Settings::write(const QString& path, bool atExitOnly, const QList<Key>& keys, QString* error) const {
    IniFile ini;
    if (!ini.load(path)) {
        if (error)
            *error = ini.error();
        return false;
    }
#define TW_SETTING_WRITE(field, type, section, key, def, atExit)                                             \
    if (atExitOnly ? atExit : keys.contains(Key::field))                                                     \
        ini.setValue(QLatin1String(section), atExitOnly ? exitKeyName(section, key) : QLatin1String(key),    \
                     toText(field));
    TW_SETTINGS(TW_SETTING_WRITE)
#undef TW_SETTING_WRITE
    if (!ini.save()) {
        if (error)
            *error = ini.error();
        return false;
    }
    return true;
}

bool Settings::writeAtExit(const QString& path, QString* error) const {
    return write(path, true, {}, error);
}

bool Settings::writeNow(const QString& path, const QList<Key>& keys, QString* error) const {
    return write(path, false, keys, error);
}

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

QString Settings::cycleName(int cycle) {
    switch (cycle) {
    case 0:
        return QStringLiteral("täglich");
    case 1:
        return QStringLiteral("wöchentlich");
    case 2:
        return QStringLiteral("monatlich");
    default:
        return QStringLiteral("deaktiviert");
    }
}
