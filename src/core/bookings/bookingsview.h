#pragma once

#include <QString>
#include <QStringList>

class Book;

// The reads and writes of the bookings view beyond its list: the details of one
// booking, its documents, the flags and remarks the view changes, and the values of the
// settings row it keeps. Failures throw DbError unless said otherwise.
namespace Bookings {

// Indexes on the columns the view filters and sorts on; created when missing.
void ensureIndexes(Book& book);

struct BookingDetails {
    qint64 nr = 0;
    bool found = false;
    QString costCentre, customerNumber, contractStart, contractEnd, company, website;
    QString costCentreInfo, bookingInfo, openingHours, notes;
    qint64 costCentreNr = 1, companyNr = 1;
    bool single = true; // the one-off interval
    bool receipt = false;
    QString main, sub;
};
BookingDetails loadDetails(Book& book, qint64 nr);

void setExcludedFromEvaluation(Book& book, qint64 nr, bool value);
void setReceipt(Book& book, qint64 nr, bool value);

// Where the remark area's text is saved.
enum class RemarkTarget { CostCentre, Booking, CompanyInfo, OpeningHours };
void saveRemark(Book& book, RemarkTarget target, qint64 id, const QString& text);

QStringList shopNames(Book& book); // in shop order

// "Save Zeitraum": the period kind and the year.
void savePeriod(Book& book, int periodKind, int year);

} // namespace Bookings
