#pragma once

#include "crypt.h"
#include "notice.h"
#include "settingskeys.h"

#include <QList>
#include <QString>
#include <QStringList>

// The values of "Einstellungen.ini" that the program keeps while it runs. Each key of the
// table is a typed field with its default; read() takes them all in the table's order,
// writeAtExit() writes back those the exit sequence writes, and writeNow() writes the
// named keys at once for the dialogs that store their own settings immediately.
class Settings {
public:
    using TextT = QString;
    using IntT = int;
    using BoolT = bool;
    using ColourT = int;

#define TW_SETTING_FIELD(field, type, section, key, def, atExit) type##T field = def;
    TW_SETTINGS(TW_SETTING_FIELD)
#undef TW_SETTING_FIELD

    // Reads every key from the file at path (missing file or key: the default). A damaged
    // file is kept as a copy and reported in notices.
    bool read(const QString& path, QList<Notice>* notices = nullptr);
    // Writes the keys marked for the exit; other keys and lines stay as they are.
    bool writeAtExit(const QString& path, QString* error = nullptr) const;
    // A key of the file, named after its field: writeNow(path, {Key::lastBackup}).
    enum class Key {
#define TW_SETTING_KEY(field, type, section, key, def, atExit) field,
        TW_SETTINGS(TW_SETTING_KEY)
#undef TW_SETTING_KEY
    };
    // Writes just the given keys.
    bool writeNow(const QString& path, const QList<Key>& keys, QString* error = nullptr) const;

    static Settings& instance();

    // The key set of the password scrambling, from "Schluesselsatz", and with it the
    // default main password: what the core needs to keep passwords in a book.
    ScramblingKey scramblingKey() const {
        return ScramblingKey::fromText(scramblingKeyText);
    }
    PasswordSettings passwordSettings() const {
        return {scramblingKey(), defaultMainPassword};
    }

    // Texts of the settings: "täglich", "wöchentlich", "monatlich", "deaktiviert".
    static QString cycleName(int cycle);

private:
    bool write(const QString& path, bool atExitOnly, const QList<Key>& keys, QString* error) const;
};
