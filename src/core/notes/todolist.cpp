#include "todolist.h"

#include "store/book.h"
#include "store/query.h"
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
    const qint64 nr = BookSchema::settingsRowNr(book);
    if (nr <= 0)
        return false;
    Query q(book, QStringLiteral("update Zusatztabelle set Merklist = :Merklist where Nr = :Nr"));
    // An emptied list is stored as an empty text, not as NULL.
    q.bind(QStringLiteral("Merklist"), text.isNull() ? QStringLiteral("") : text);
    q.bind(QStringLiteral("Nr"), nr);
    if (q.exec() == 0)
        return false;
    book.noteChanged(BookChange::SettingsRow);
    return true;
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
