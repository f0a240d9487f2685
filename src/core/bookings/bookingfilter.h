#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// What the bookings view shows: the period, the category chosen in the tree and the
// state of the filter buttons above the grid. buildBookingsQuery() turns it into the
// statement on the view Abfrage2.
namespace Bookings {

class SearchHits;

enum class PeriodKind { Month = 0, Year = 1, UpToEnd = 2 };
enum class KindFilter { All, Fixed, Single };    // " F / S", "Fest", " Singel"
enum class AmountFilter { None, Above, AtMost }; // " + >", " - <"

// The grid's columns, left to right, by the field each shows.
enum Column {
    ColDate,                   // "Datum"
    ColInterval,               // "Zyklus"
    ColAmount,                 // "Summe"
    ColCard,                   // "Karte"
    ColReconciled,             // "A"
    ColCategory,               // "Hauptkategorie"
    ColSubcategory,            // "Unterkategorie"
    ColExcludedFromEvaluation, // "OW"
    ColumnCount
};
QString columnField(int column);
QString columnTitle(int column);         // "Datum", "Zyklus", "Summe" … without the sort mark
int columnOfField(const QString& field); // -1 when the grid has no such column

struct BookingFilter {
    PeriodKind period = PeriodKind::Month;
    int year = 2000;
    int month = 1;
    bool dayMode = false;
    QDate dayDate;

    bool allCategories = true;
    QString main; // tree's main category; empty with allCategories
    QString sub;  // tree's sub-category or empty

    KindFilter kind = KindFilter::All;
    bool onlyUnrated = false; // "OW"
    bool onlyOpen = false;    // "OA"
    AmountFilter amount = AmountFilter::None;
    QString threshold = QStringLiteral("?");

    // A search: only the bookings it found, from the whole book instead of the period.
    std::shared_ptr<const SearchHits> search;

    QString sortField = QStringLiteral("Zahlungsdatum");
    bool descending = false;

    // The threshold as the amount condition compares it: 0 for "?" or an empty field,
    // negated for " - <".
    double amountParameter() const;
};

struct BuiltQuery {
    QString sql;
    QVariantList values; // positional, in the order of the "?" in sql
};

// The selected columns of the grid's rows; details of one booking are read separately.
QString listColumns();

// "select ... from Abfrage2 where <category> <period> <amount> <flags> <kind> order by ...".
// Order: the sort column, then reconciled before open, then date and number (for the date
// column: number in the date's direction), then a split payment's parts in their order.
// Period conditions compare the stored ISO date text by range, which selects exactly
// the rows Year()/Month()/Day() would and lets the engine use the date index.
// withParts (a book that holds split bookings): two more columns, SplitNr (a part's number,
// else 0) and Teile (a split payment's count of parts, else 0); the view of all bookings
// lists a split payment as its one row, a category's view lists the parts of that category
// (with their payment's date and flags) in place of their payments.
BuiltQuery buildBookingsQuery(const BookingFilter& filter, bool withParts = false);
// The parts of split payments as rows of the list (the columns of listColumns(), SplitNr
// and Teile), for "from"; with their names joined as the view joins a booking's.
QString partRowsSql();

// "Januar 2024", "Jahr 2024", "Alles bis Ende 2024" or the day caption, then the category.
QString periodTitle(const BookingFilter& filter, const QString& dayCaption);
QString categoryTitle(const BookingFilter& filter);
// The filter buttons that are down, in the words of their hints ("nur Feste Zahlungen,
// nur Zahlungen > 100,00 €"); empty when the list is not filtered beyond period and
// category.
QString filterDescription(const BookingFilter& filter);

QString shortDate(const QDate& date); // dd.MM.yyyy

} // namespace Bookings
