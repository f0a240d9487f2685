#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Writing one booking as the booking window does, and what the window learns from the
// book: sub-category lists, payment defaults, and the running addition of amounts.
struct NewBooking;
struct BookingPart;

namespace BookingEntry {

// Sub-categories of a main category in alphabetical order; empty when it has none
// (number 0, no row, or the first row alphabetically is "Ohne").
QStringList subcategories(Book& book, qint64 mainNumber);
// The three placeholder lines shown instead of sub-categories.
QStringList placeholderLines();
bool isPlaceholder(const QString& line);

// The signed amount of a typed text: an expense negative, an income positive; the typed
// sign does not matter. Nothing when the text is no valid amount; error gets the reason.
std::optional<Money> signedAmount(const QString& text, bool income, QString* error = nullptr);

// "10 + 2,5 + 7" adds up to "19,5" (no grouping, as many decimals as needed). A text
// without "+" comes back unchanged. Nothing when a part is no number.
std::optional<QString> addUp(const QString& sumLine);
// A Money amount as the amount field shows it: "-12,5", "19,5", "3".
QString plainText(Money m);

struct Defaults {
    std::optional<bool> income; // from the last reconciled booking
    bool card = false;          // more card than cash bookings this year
};
Defaults learnDefaults(Book& book, qint64 mainNumber, std::optional<qint64> subNumber, int year);

// KategorieNr of a main category by name; 0 when there is none.
qint64 mainNumber(Book& book, const QString& name);

// A booking as the window shows it for a change, from the view Abfrage2.
struct Shown {
    bool found = false;
    QString info, main, sub, paymentMethod;
    bool single = true; // the one-off interval
    QDate date;
    Money amount;
    bool income = false, receipt = false, excludedFromEvaluation = false, card = false, reconciled = false;
};
Shown loadShown(Book& book, qint64 nr);

struct Row {
    QDate date;
    Money amount; // signed
    bool income = false;
    qint64 category = 0;    // number of the main category
    qint64 subcategory = 1; // number of the sub-category
    QString info;           // the remark
    bool receipt = false;   // a till receipt was kept
    bool excludedFromEvaluation = false;
    bool card = false; // paid by card, not in cash
    bool reconciled = false;
    qint64 company = 1; // number of the company; 1 is "Keine Angabe"
    // A booking written by a statement import: the line's key, the import's number and the
    // check value of the written fields that tells later whether the booking was changed.
    QString importKey;
    qint64 importNr = 0;
    QString importCheck;
};
// The booking window's own operations ("Buchung erfasst", "Buchung geändert"), written
// through the booking store.
// The row as the booking store takes it: every field the window or an import fills.
NewBooking newBookingOf(const Row& row);
qint64 insertBooking(Book& book, const Row& row);
void updateBooking(Book& book, qint64 nr, const Row& row);
// A new booking split into parts ("Splitbuchung erfasst"); the payment row takes the first
// part's categories. Parts the store refuses throw DbError and nothing is written.
qint64 insertSplitBooking(Book& book, const Row& row, const QList<BookingPart>& parts);
// The booking window's change with the parts it shows: none for one booking (a split one
// becomes one booking of the row's categories, "Aufteilung aufgehoben"), else the parts the
// payment is split into ("Buchung aufgeteilt", "Aufteilung geändert"; "Buchung geändert"
// when the parts stayed as they were). The payment row takes the first part's categories.
void changeBooking(Book& book, qint64 nr, const Row& row, const QList<BookingPart>& parts);
// Whether two lists of parts hold the same categories, amounts, directions and remarks.
bool sameParts(const QList<BookingPart>& a, const QList<BookingPart>& b);

// Manual fixed cost: active cost centres with a recurring interval, by name.
QStringList fixedCostCentres(Book& book);
struct CostCentre {
    bool found = false;
    qint64 interval = 1, category = 0, subcategory = 1, company = 1, nr = 1;
};
CostCentre costCentre(Book& book, const QString& name);
qint64 insertFixedCost(Book& book, const Row& row, const CostCentre& cc);

} // namespace BookingEntry
