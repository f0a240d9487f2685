#include "moving.h"

#include "bookingstore.h"
#include "store/operation.h"
#include "store/query.h"

namespace MoveBookings {

QList<Entry> load(Book& book, const QString& main, const QString& sub) {
    Query q(book, QStringLiteral(
                      "select * from Abfrage2 where Hauptkategorie = :Hauptkategorie and Unterkategorie = "
                      ":Unterkategorie and FristenNr = 1 order by Zahlungsdatum"));
    q.bind(QStringLiteral("Hauptkategorie"), main);
    q.bind(QStringLiteral("Unterkategorie"), sub);
    q.open();
    QList<Entry> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.date(QStringLiteral("Zahlungsdatum")), q.money(QStringLiteral("Zahlungsbetrag")),
                    q.text(QStringLiteral("Zahlungsweise")), q.text(QStringLiteral("Zahlungen_TB.Infos")),
                    q.integer(QStringLiteral("Nr"))});
    return out;
}

bool isSource(const QString& sourceMain, const QString& sourceSub, const QString& targetMain,
              const QString& targetSub) {
    if (targetMain != sourceMain)
        return false;
    if (targetSub == sourceSub)
        return true;
    return sourceSub == QLatin1String("Ohne") && targetSub.isEmpty();
}

int move(Book& book, const QList<qint64>& numbers, const QString& targetMain, const QString& targetSub,
         const QList<qint64>& parts) {
    QString refusal;
    const auto target = BookingStore::categoryByName(book, targetMain, targetSub, &refusal);
    if (!target)
        throw DbError(refusal);
    const qsizetype count = numbers.size() + parts.size();
    Operation op(book,
                 count == 1 ? QStringLiteral("Buchung nach %1 / %2 verschoben").arg(targetMain, targetSub)
                            : QStringLiteral("%1 Buchungen nach %2 / %3 verschoben")
                                  .arg(count)
                                  .arg(targetMain, targetSub),
                 OperationKind::Booking);
    BookingStore store(book);
    int changed = numbers.isEmpty() ? 0 : store.move(numbers, *target);
    if (!parts.isEmpty())
        changed += store.moveParts(parts, *target);
    op.commit();
    return changed;
}

} // namespace MoveBookings
