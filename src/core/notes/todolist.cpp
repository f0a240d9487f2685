#include "todolist.h"

#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/settingsrow.h"

#include <QHash>
#include <QStringList>

namespace TodoList {

std::optional<QString> read(Book& book) {
    const std::optional<SettingsRow::Row> row = SettingsRow::readRow(book);
    if (!row)
        return std::nullopt;
    return row->text(QStringLiteral("Merklist"));
}

bool store(Book& book, const QString& text) {
    Operation op(book, QStringLiteral("Merkliste gespeichert"), OperationKind::Todo);
    // An emptied list is stored as an empty text, not as NULL.
    const bool written =
        SettingsRow::write(book, {{QStringLiteral("Merklist"), text.isNull() ? QStringLiteral("") : text}});
    op.commit();
    return written;
}

StoreOutcome storeOver(Book& book, const QString& base, const QString& text, QString* theirs) {
    Operation op(book, QStringLiteral("Merkliste gespeichert"), OperationKind::Todo);
    const std::optional<QString> stored = read(book);
    if (!stored)
        return StoreOutcome::NoRow;
    // NULL and an empty list are the same list.
    if (stored->isEmpty() ? !base.isEmpty() : *stored != base) {
        if (theirs)
            *theirs = *stored;
        return StoreOutcome::Changed;
    }
    store(book, text);
    op.commit();
    return StoreOutcome::Stored;
}

QString merged(const QString& theirs, const QString& mine) {
    QStringList lines = theirs.split(QLatin1Char('\n'));
    QHash<QString, int> left; // lines of theirs not yet matched by a line of mine
    for (const QString& l : std::as_const(lines))
        ++left[l];
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& l : mine.split(QLatin1Char('\n'))) {
        if (left.value(l) > 0)
            --left[l];
        else if (!l.isEmpty())
            lines.append(l);
    }
    return lines.join(QLatin1Char('\n'));
}

Question conflictChoice() {
    Question c;
    c.caption = QStringLiteral("To-Do-Liste");
    c.text =
        QStringLiteral("Die To-Do-Liste wurde inzwischen in einem anderen Programmfenster geändert.\r\n\r\n"
                       "Meine behalten: die hier gezeigte Liste ersetzt die andere.\r\n"
                       "Andere übernehmen: die Änderungen hier werden verworfen.\r\n"
                       "Beide zusammenführen: die andere Liste, darunter die Zeilen, die nur hier "
                       "stehen.");
    c.captions = {QStringLiteral("Meine behalten"), QStringLiteral("Andere übernehmen"),
                  QStringLiteral("Beide zusammenführen")};
    // Return and Escape lose nothing.
    c.defaultButton = 3;
    c.escapeButton = 3;
    return c;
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
