/*
 * Supplies the column texts, tooltips and fonts that the List model template reads for the two
 * journal lists. EntryColumns works on journal entries, and ChangeColumns works on the lines a
 * JournalTexts reader built from recorded rows. text gives a column's whole text, which printing
 * and CSV export use as well. shown is what the list displays, while tip and font fill the tooltip
 * and font roles; an empty QVariant leaves the view's default.
 */
#include "journalmodels.h"

#include <QFont>

namespace JournalModels {

QStringList EntryColumns::titles() {
    return {QStringLiteral("Zeitpunkt"), QStringLiteral("Vorgang"), QStringLiteral("Art"),
            QStringLiteral("Stand"), QStringLiteral("Programm")};
}

QString EntryColumns::text(const Row& e, int column) {
    switch (column) {
    case Time:
        return JournalTexts::timeText(e.time);
    case Name:
        return e.name;
    case Kind:
        return operationKindName(e.kind);
    case State:
        // What last happened to it: an entry taken back and done again stands again; an undo
        // whose redo stands is undone itself.
        if (!e.inEffect)
            return e.kind == OperationKind::Undo ? QStringLiteral("wiederholt")
                                                 : QStringLiteral("rückgängig gemacht");
        // An entry that is in effect but has an undoing entry was taken back and then done again,
        // so it reads "wiederholt". With no undoing entry the column stays empty.
        return e.undoneBy != 0 ? QStringLiteral("wiederholt") : QString();
    case Instance:
        return JournalTexts::programText(e);
    }
    return QString();
}

QVariant EntryColumns::tip(const Row& e, int column) {
    if (column == Name)
        return e.name;
    if (column == Instance)
        return e.user + QStringLiteral("\nProgramm-Kennung ") + e.instance;
    // Only the links that are set (nonzero ids) are listed, followed by whether the change holds.
    // For example, undoneBy 12 and redoneBy 15 give three lines.
    if (column == State && (e.undoneBy || e.redoneBy)) {
        QStringList lines;
        if (e.undoneBy)
            lines << QStringLiteral("rückgängig gemacht mit Eintrag %1").arg(e.undoneBy);
        if (e.redoneBy)
            lines << QStringLiteral("wiederholt mit Eintrag %1").arg(e.redoneBy);
        lines << (e.inEffect ? QStringLiteral("Die Änderung gilt.")
                             : QStringLiteral("Die Änderung gilt nicht mehr."));
        return lines.join(QLatin1Char('\n'));
    }
    return {};
}

QVariant EntryColumns::font(const Row& e) {
    // Only closings get a font of their own, so they stand out bold. Every other kind returns an
    // empty variant and keeps the view's font.
    if (e.kind != OperationKind::Closing)
        return {};
    QFont bold;
    bold.setBold(true);
    return bold;
}

QStringList ChangeColumns::titles() {
    return {QStringLiteral("Tabelle"), QStringLiteral("Datensatz"), QStringLiteral("Änderung"),
            QStringLiteral("Spalte"),  QStringLiteral("vorher"),    QStringLiteral("nachher")};
}

QString ChangeColumns::text(const Row& l, int column) {
    switch (column) {
    case Table:
        return l.table;
    case Record:
        return l.record;
    case Change:
        return l.change;
    case Field:
        return l.column;
    case Before:
        return l.before;
    case After:
        return l.after;
    }
    return QString();
}

QString ChangeColumns::shown(const Row& l, int column) {
    return JournalTexts::shortened(text(l, column));
}

QVariant ChangeColumns::tip(const Row& l, int column) {
    const QString full = text(l, column);
    // Values of up to 40 characters get no tip. Longer ones show up to 2000 characters, with their
    // line breaks turned into spaces.
    if (full.size() > 40)
        return JournalTexts::shortened(full, 2000);
    return {};
}

} // namespace JournalModels
