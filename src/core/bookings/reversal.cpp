/*
 * Builds and books reversing entries for an existing booking. read loads the original with its
 * category names, plan checks the chosen day against period closing, looks for an earlier reversal
 * and words the confirmation question, and reverse writes the counter booking inside a named
 * Operation. plan writes nothing, so a caller runs plan, asks its question and then calls reverse.
 * remarkFor and earlierReversal both build on remarkStart, so the remark that reverse stores is
 * exactly the prefix that later searches look for.
 */
#include "reversal.h"

#include "app/money.h"
#include "bookingstore.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"

namespace Reversal {

namespace {

// Day and month with leading zeros, then the full year. This text is stored in reversal remarks,
// so changing the format would stop earlierReversal from finding reversals booked before the
// change.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Every reversal remark begins with exactly this text. earlierReversal matches on it, so it must
// stay identical to what remarkFor writes.
QString remarkStart(qint64 nr, const QDate& date) {
    return QStringLiteral("Storno der Buchung Nr. %1 vom %2").arg(nr).arg(dateText(date));
}

struct Original {
    bool found = false;
    QDate date;
    Money amount;
    bool income = false;
    qint64 category = 0, subcategory = 1, company = 1;
    QString info, main, sub;
    bool excludedFromEvaluation = false, card = false;
};

// The left joins still return the booking when its main or sub-category row no longer exists.
// found stays false only when no booking has this number.
Original read(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select z.Zahlungsdatum, z.Zahlungsbetrag, z.Einnahme, z.Kat_id, z.Unterkat_id, "
                                 "z.Adressen_id, z.Infos, z.Ohnewertung, z.Karte, h.Hauptkategorie, "
                                 "u.Unterkategorie from Zahlungen_TB z left join Hauptkat h on h.KategorieNr = "
                                 "z.Kat_id left join Unterkat u on u.Nr = z.Unterkat_id where z.Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    q.open();
    Original o;
    if (q.isEmpty())
        return o;
    o.found = true;
    o.date = q.date(QStringLiteral("Zahlungsdatum"));
    o.amount = q.money(QStringLiteral("Zahlungsbetrag"));
    o.income = q.boolean(QStringLiteral("Einnahme"));
    o.category = q.integer(QStringLiteral("Kat_id"));
    o.subcategory = q.integer(QStringLiteral("Unterkat_id"));
    o.company = q.integer(QStringLiteral("Adressen_id"));
    o.info = q.text(QStringLiteral("Infos"));
    o.excludedFromEvaluation = q.boolean(QStringLiteral("Ohnewertung"));
    o.card = q.boolean(QStringLiteral("Karte"));
    o.main = q.text(QStringLiteral("Hauptkategorie"));
    o.sub = q.text(QStringLiteral("Unterkategorie"));
    return o;
}

// The newest booking whose remark says it reverses this one.
std::pair<qint64, QDate> earlierReversal(Book& book, qint64 nr, const QDate& date) {
    // The remark must start with the prefix and then either end there or continue with ':', the
    // only two forms remarkFor produces; text that merely begins the same way does not count.
    // Sorting by Nr descending makes the first row the newest match.
    Query q(book, QStringLiteral("select Nr, Zahlungsdatum from Zahlungen_TB where substr(Infos, 1, length(:Anfang)) "
                                 "= :Anfang and (length(Infos) = length(:Anfang) or substr(Infos, "
                                 "length(:Anfang) + 1, 1) = ':') order by Nr desc"));
    q.bind(QStringLiteral("Anfang"), remarkStart(nr, date));
    q.open();
    // A result of 0 tells plan that no earlier reversal exists.
    if (q.isEmpty())
        return {0, QDate()};
    return {q.integer(QStringLiteral("Nr")), q.date(QStringLiteral("Zahlungsdatum"))};
}

} // namespace

// The original's remark is trimmed first; a blank remark leaves the prefix alone. Example: booking
// 5 with remark " Miete " gives the prefix followed by ": Miete".
QString remarkFor(qint64 nr, const QDate& date, const QString& info) {
    const QString remark = info.trimmed();
    return remark.isEmpty() ? remarkStart(nr, date) : remarkStart(nr, date) + QStringLiteral(": ") + remark;
}

// An unknown booking leaves found false. A closed day fills refusal and returns before any
// question is written, so the question is empty whenever refusal is set.
Plan plan(Book& book, qint64 nr, const QDate& day) {
    Plan p;
    const Original o = read(book, nr);
    if (!o.found)
        return p;
    p.found = true;
    p.refusal = PeriodClosing::dateRefusal(book, day);
    if (!p.refusal.isEmpty())
        return p;
    // An empty sub-category or "Ohne" shows the main category alone; otherwise it reads like
    // "Haushalt / Putzmittel".
    const QString category =
        o.sub.isEmpty() || o.sub == QLatin1String("Ohne") ? o.main : o.main + QStringLiteral(" / ") + o.sub;
    // The search uses the original's own date, the same date remarkFor puts into the remark.
    const auto [earlier, earlierDate] = earlierReversal(book, nr, o.date);
    p.earlier = earlier;
    if (earlier > 0)
        p.question = QStringLiteral("Die Buchung Nr. %1 wurde bereits mit der Buchung Nr. %2 vom %3 storniert.\n\n"
                                    "Soll trotzdem eine weitere Stornobuchung über %4 zum %5 angelegt werden?")
                         .arg(nr)
                         .arg(earlier)
                         .arg(dateText(earlierDate), (-o.amount).toCurrency(), dateText(day));
    else
        p.question = QStringLiteral("Für die Buchung Nr. %1 vom %2 (%3, %4) eine Stornobuchung über %5 zum %6 "
                                    "anlegen?\n\nDie Stornobuchung hebt den Betrag auf; die Buchung selbst bleibt "
                                    "unverändert.")
                         .arg(nr)
                         .arg(dateText(o.date), category, o.amount.toCurrency(), (-o.amount).toCurrency(),
                              dateText(day));
    return p;
}

// The original is read again here rather than taken from plan, so the booking is built from what
// is stored at this moment. Commit happens only after the insert has returned.
qint64 reverse(Book& book, qint64 nr, const QDate& day) {
    const Original o = read(book, nr);
    if (!o.found)
        return 0;
    Operation op(book, QStringLiteral("Stornobuchung zu Buchung Nr. %1").arg(nr), OperationKind::Booking);
    // The amount turned round goes the other way: an expense is taken back by an income.
    NewBooking b;
    b.date = day;
    // Negating the amount and flipping income cancel the original, e.g. an expense of -12,50 is
    // answered by an income of 12,50.
    b.amount = -o.amount;
    b.income = !o.income;
    // Receipt and reconciliation are not copied: the reversal starts without receipt and
    // unreconciled, whatever the original had.
    b.receipt = false;
    b.category = {o.category, o.subcategory};
    b.company = o.company;
    b.info = remarkFor(nr, o.date, o.info);
    b.excludedFromEvaluation = o.excludedFromEvaluation;
    b.reconciled = false;
    b.card = o.card;
    const qint64 reversal = BookingStore(book).insert(b);
    op.commit();
    return reversal;
}

} // namespace Reversal
