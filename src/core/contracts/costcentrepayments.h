#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The bookings of one cost centre as its fixed-cost grid shows them, what the grid's menu
// does with them (another company, delete from a date), and the cost centre's documents.
namespace CostCentres {

struct Payment {
    qint64 nr = 0;
    QDate date;
    Money amount; // signed
    qint64 company = 1;
};
struct Payments {
    QVector<Payment> rows; // by date
    Money total;
    int cursor = 0; // the first booking of the selected month (see initialCursor)
    // Footer headers of the grid: the count under "Zahlungsdatum", the sum under "Summe".
    static QString countHeader() { return QStringLiteral("Einträge"); }
    static QString totalHeader() { return QStringLiteral("ges.Summe"); }
};
// All bookings of the cost centre, or those of one company ("Nur die Rechnungen von
// dieser Firma zeigen"); the cursor on the first booking of month/year.
Payments payments(Book& book, qint64 nr, int month, int year, std::optional<qint64> company = {});
// The first booking of the selected month, or of a later year, or the row count.
int initialCursor(const QVector<Payment>& rows, int month, int year);
QString filterButtonCaption(bool filtered); // "Nur die Rechnungen …" / "Alle Rechnungen …"
// Companies of the cost centre's bookings, highest number first.
QVector<QPair<qint64, QString>> bookingCompanies(Book& book, qint64 nr);
// Gives one booking another company.
QString reassignQuestion(const Payment& p, const QString& companyName);
// DbError when the company does not exist.
void reassignBooking(Book& book, qint64 bookingNr, qint64 company);
// "Löschen ab: ": deletes the bookings on and after from; returns their numbers.
QString deleteFromQuestion(const QDate& from);
QString deleteFromMenuText(const QDate& date); // "Löschen ab: D  (inkl.D)"
QVector<qint64> deleteFrom(Book& book, qint64 nr, const QDate& from);

// Documents linked to the cost centre, in their order: full paths.
QStringList documents(Book& book, qint64 nr);
// The documents box: file names (or the one "add" entry), its caption and position label.
struct DocumentsBox {
    QStringList entries;
    QString caption;  // "Unterlagen (2):"
    QString position; // "1 von 2" / "0 von 0"
};
DocumentsBox documentsBox(const QStringList& paths);

} // namespace CostCentres
