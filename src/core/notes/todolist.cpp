#include "todolist.h"

#include "store/book.h"
#include "store/query.h"
#include "store/settingsrow.h"
#include "store/schema.h"

namespace TodoList {

std::optional<QString> read(Book& book) {
    Query q(book, QStringLiteral("select Merklist from Zusatztabelle order by Nr"));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Merklist"));
}

bool store(Book& book, const QString& text) {
    // An emptied list is stored as an empty text, not as NULL.
    return SettingsRow::write(book, {{QStringLiteral("Merklist"), text.isNull() ? QStringLiteral("") : text}});
}

QString heading(bool autoSave) {
    return autoSave ? QStringLiteral(">> To-Do-Liste <<   (auto.Save)") : QStringLiteral("To-Do-Liste");
}

QString autoSaveMessage(bool autoSave) {
    return autoSave ? QStringLiteral("AutoSave (AS) ist jetzt aktiv")
                    : QStringLiteral("AutoSave (auto.Save) ist deaktiviert");
}

QString leaveQuestion() {
    return QStringLiteral("Die To-Do-Liste wurde nicht gespeichert, jetzt speichern? (Tip: klick auf die "
                          "Überschrift für AutoSave)");
}

QString exitQuestion() {
    return QStringLiteral("Die To-Do-Liste wurde nicht gespeichert, jetzt speichern?");
}

QString clearQuestion() {
    return QStringLiteral("Soll die komplette To-Do-Liste gelöscht werden ?");
}

} // namespace TodoList
