/*
 * Removes the journal's entries up to a day, after checks and a confirmation. It refuses a day
 * after today, then counts the entries up to the day and those JournalTables::purgeable allows
 * removing; the rest are kept. It asks before calling JournalTables::purgeUntil and reports the
 * number that call returns. Every failure or refusal returns false with a message.
 */
#include "journalpurge.h"

#include "app/clock.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "ui/common/messages.h"

#include <QLocale>

namespace {

QString purgeDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// The same wording rule as in the output code: one gives the singular, and other counts are
// grouped in German style.
QString purgeCountText(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(one)
                  : QLocale(QLocale::German).toString(qint64(n)) + QLatin1Char(' ') + QString::fromUtf8(many);
}

} // namespace

namespace JournalPurge {

bool run(Book& book, const QDate& until) {
    // A day after today is refused before anything is read.
    if (until > Clock::today()) {
        Messages::information(QStringLiteral("Das Protokoll lässt sich höchstens bis heute bereinigen."));
        return false;
    }
    qsizetype count = 0;
    qsizetype kept = 0;
    try {
        JournalFilter f;
        f.to = until;
        // Kept is all entries up to the day minus the purgeable ones. For example, 50 entries with
        // 30 purgeable leave 20 kept.
        const qsizetype all = Journal::entries(book, f).size();
        count = JournalTables::purgeable(book, until).size();
        kept = all - count;
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Protokoll ließ sich nicht lesen: ") + e.message());
        return false;
    }
    // What recorded a closed period stays for its ten years.
    const QString keptText =
        kept > 0 ? QStringLiteral("%1 eines abgeschlossenen Zeitraums %2 zehn Jahre erhalten.")
                       .arg(purgeCountText(kept, "Eintrag", "Einträge"),
                            kept == 1 ? QStringLiteral("bleibt") : QStringLiteral("bleiben"))
                 : QString();
    // When nothing is purgeable, the message says whether entries exist but are all kept or there
    // are none at all.
    if (count == 0) {
        Messages::information(
            kept > 0
                ? QStringLiteral("Bis zum %1 gibt es nichts zu bereinigen: ").arg(purgeDate(until)) + keptText
                : QStringLiteral("Bis zum %1 enthält das Protokoll keine Einträge.").arg(purgeDate(until)));
        return false;
    }
    // Declining the question returns false and removes nothing.
    if (!Messages::question(
            QStringLiteral(
                "Sollen alle Einträge des Änderungsprotokolls bis einschließlich %1 entfernt werden "
                "(%2)?\n\nDie Buchungen und alle anderen Daten bleiben, wie sie sind. Was bis zu "
                "diesem Tag geändert wurde, ist danach aber nicht mehr nachzulesen und lässt sich "
                "nicht mehr rückgängig machen. Das Bereinigen selbst wird im Protokoll vermerkt.")
                    .arg(purgeDate(until), purgeCountText(count, "Eintrag", "Einträge")) +
                (kept > 0 ? QStringLiteral("\n\n") + keptText : QString()),
            QStringLiteral("Protokoll bereinigen")))
        return false;
    int removed = 0;
    try {
        removed = JournalTables::purgeUntil(book, until);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Protokoll ließ sich nicht bereinigen: ") + e.message());
        return false;
    }
    // The number reported is what purgeUntil actually removed, which may differ from the count
    // shown in the question.
    Messages::information(purgeCountText(removed, "Eintrag wurde", "Einträge wurden") +
                          QStringLiteral(" aus dem Protokoll entfernt."));
    return true;
}

} // namespace JournalPurge
