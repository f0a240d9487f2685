/*
 * Loads the bookings of one cost centre from Zahlungen_TB for its fixed-cost grid and carries out
 * the grid's menu actions. payments reads the rows in date order, sums them and places the cursor
 * with initialCursor. bookingCompanies fills the reassign menu, whose choice is confirmed with
 * reassignQuestion and written by reassignBooking. Each write runs inside an Operation that is
 * committed after its last step, and the document functions turn stored paths into the documents
 * box.
 */
#include "costcentrepayments.h"

#include "bookings/bookingstore.h"
#include "companies.h"
#include "costcentretable.h"
#include "documents.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

using CostCentreTable::dateText;

Payments payments(Book& book, qint64 nr, int month, int year, std::optional<qint64> company) {
    // The company filter only adds the Adressen_id condition. Nr as second key keeps bookings of
    // the same day in a fixed order, so the cursor index points at the same row each time.
    Query q(book, company
                      ? QStringLiteral("select * from Zahlungen_TB where Kundennummer_id = :Kundennummer_id "
                                       "and Adressen_id = :Adressen_id order by Zahlungsdatum, Nr")
                      : QStringLiteral("select * from Zahlungen_TB where Kundennummer_id = "
                                       ":Kundennummer_id order by Zahlungsdatum, Nr"));
    q.bind(QStringLiteral("Kundennummer_id"), nr);
    if (company)
        q.bind(QStringLiteral("Adressen_id"), *company);
    q.open();
    Payments p;
    for (q.first(); !q.eof(); q.next()) {
        Payment row;
        row.nr = q.integer(QStringLiteral("Nr"));
        row.date = q.date(QStringLiteral("Zahlungsdatum"));
        row.amount = q.money(QStringLiteral("Zahlungsbetrag"));
        row.company = q.integer(QStringLiteral("Adressen_id"));
        // Amounts are signed, so income rows and expense rows offset each other in the total.
        p.total += row.amount;
        p.rows.append(row);
    }
    p.cursor = initialCursor(p.rows, month, year);
    return p;
}

// Walks the date-sorted rows to the first one in the selected month or in any later year. Example:
// month 3, year 2024 over 15.01.2024, 10.05.2024, 05.02.2025 gives 2, because May of the same year
// does not stop the walk but 2025 does. With no match the result is rows.size(), one past the last
// row.
int initialCursor(const QVector<Payment>& rows, int month, int year) {
    int i = 0;
    while (i < rows.size()) {
        const QDate d = rows.at(i).date;
        if ((d.month() == month && d.year() == year) || d.year() > year)
            break;
        ++i;
    }
    return i;
}

QString filterButtonCaption(bool filtered) {
    return filtered ? QStringLiteral("Alle Rechnungen der Kostenstelle zeigen   ")
                    : QStringLiteral("Nur die Rechnungen von dieser Firma zeigen   ");
}

QVector<QPair<qint64, QString>> bookingCompanies(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select DISTINCT(Adressen_id) from Zahlungen_TB where Kundennummer_id = "
                                 ":Kundennummer_id order by Adressen_id desc"));
    q.bind(QStringLiteral("Kundennummer_id"), nr);
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next()) {
        // Column 0 is the distinct company id; ids whose name cannot be found are left out of the
        // menu.
        const qint64 id = q.value(0).toLongLong();
        if (const auto name = Companies::nameOf(book, id))
            out.append({id, *name});
    }
    return out;
}

QString reassignQuestion(const Payment& p, const QString& companyName) {
    return QStringLiteral("Soll die Rechnung vom \"") + dateText(p.date) + QStringLiteral(" über ") +
           p.amount.toCurrency() + QStringLiteral("\" wirklich der Firma \"") + companyName +
           QStringLiteral("\" zugeordnet werden ?");
}

void reassignBooking(Book& book, qint64 bookingNr, qint64 company) {
    Operation op(book, QStringLiteral("Firma der Buchung geändert"), OperationKind::Booking);
    // The company is checked inside the operation before the booking is touched, and the throw
    // leaves the operation without commit.
    if (!Companies::nameOf(book, company))
        throw DbError(QStringLiteral("Die Firma wurde nicht gefunden!"));
    BookingStore(book).setCompany(bookingNr, company);
    op.commit();
}

QString deleteFromQuestion(const QDate& from) {
    return QStringLiteral("alle Zahlungen ab \"  ") + dateText(from) + QStringLiteral(" löschen?");
}

QString deleteFromMenuText(const QDate& date) {
    const QString d = dateText(date);
    return QStringLiteral("Löschen ab: ") + d + QStringLiteral("  (inkl.") + d + QLatin1Char(')');
}

QVector<qint64> deleteFrom(Book& book, qint64 nr, const QDate& from) {
    // The undo label carries the start date. deletePaymentsFrom returns the numbers of the removed
    // bookings, which are handed back as a vector.
    Operation op(book, QStringLiteral("Buchungen der Kostenstelle ab %1 gelöscht").arg(dateText(from)),
                 OperationKind::FixedCost);
    const QList<qint64> gone = CostCentreTable::deletePaymentsFrom(book, nr, from);
    op.commit();
    return QVector<qint64>(gone.begin(), gone.end());
}

QStringList documents(Book& book, qint64 nr) {
    QStringList out;
    for (const Documents::Document& d : Documents::list(book, Documents::forCostCentre(nr)))
        out << d.path;
    return out;
}

DocumentsBox documentsBox(const QStringList& paths) {
    DocumentsBox b;
    QVector<Documents::Document> docs;
    for (const QString& p : paths)
        docs.append(Documents::Document{0, p, Documents::fileNamePart(p), 0});
    const Documents::Box box = Documents::box(true, docs);
    b.entries = box.entries;
    b.caption = box.caption;
    b.position = box.position;
    return b;
}

} // namespace CostCentres
