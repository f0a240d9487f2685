#include "engineerror.h"

#include <QSqlError>
#include <sqlite3.h>

namespace EngineError {

namespace {

QString sentence(int code) {
    switch (code & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll. Bitte Speicherplatz freigeben und den Vorgang "
                              "wiederholen; die Datenbank bleibt auf dem Stand vor dem Vorgang.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Die Datenbankdatei ist beschädigt. Bitte die letzte Sicherung der Datenbank "
                              "verwenden.");
    case SQLITE_NOTADB:
        return QStringLiteral("Die Datei ist keine Datenbank von Talerwerk2 oder sie ist beschädigt.");
    case SQLITE_READONLY:
        return QStringLiteral("Die Datenbank ist schreibgeschützt. Bitte die Schreibrechte der Datei und "
                              "ihres Ordners prüfen.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte den "
                              "Vorgang später wiederholen.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden. Bitte prüfen, ob Datei und "
                              "Ordner vorhanden und beschreibbar sind und der Pfad nicht zu lang ist.");
    case SQLITE_IOERR:
        return QStringLiteral("Lese- oder Schreibfehler auf dem Datenträger (voll, entfernt oder defekt?). "
                              "Bitte den Datenträger prüfen.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Der Wert ist zu groß für die Datenbank.");
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_CHECK)
            return QStringLiteral("Ein Text ist zu lang für sein Feld in der Datenbank.");
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            return QStringLiteral("Diesen Eintrag gibt es in der Datenbank schon.");
        // A rule of the book itself (a trigger) says in its own words what is wrong.
        return QString();
    case SQLITE_NOMEM:
        return QStringLiteral("Nicht genug Arbeitsspeicher für diesen Vorgang.");
    default:
        return QString();
    }
}

} // namespace

QString german(int code, const QString& engineText) {
    const QString text = sentence(code);
    if (text.isEmpty())
        return engineText.isEmpty() ? QStringLiteral("Unbekannter Fehler der Datenbank.") : engineText;
    if (engineText.isEmpty())
        return text;
    return text + QStringLiteral("\n(Meldung der Datenbank: ") + engineText + QLatin1Char(')');
}

QString german(const QSqlError& error) {
    QString t = error.databaseText();
    if (t.isEmpty())
        t = error.text();
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return german(ok ? code : 0, t);
}

} // namespace EngineError
