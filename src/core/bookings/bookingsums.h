#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Book;

namespace Bookings {

class BookingList;

// What one pass over the listed bookings adds up. Only rated rows (Ohnewertung false,
// or every row while "OW" is down) enter the money sums; every row enters the counts.
struct BookingSums {
    Money fixedIncome, singleIncome, fixedExpense, singleExpense;
    Money openIncome, openFixedExpense, openSingleExpense;
    Money listedTotal; // the amount column's footer: every listed row
    int rows = 0, fixed = 0, single = 0, reconciled = 0, incomes = 0, openIncomes = 0;

    Money incomeTotal() const { return fixedIncome + singleIncome; }
    Money expenseTotal() const { return fixedExpense + singleExpense; }
    Money balance() const { return incomeTotal() + expenseTotal(); }
    Money reconciledBalance() const {
        return balance() - openIncome - (openFixedExpense + openSingleExpense);
    }
    // The balance field: with "nur abgeglichene Einnahmen" the open incomes are left out.
    Money shownBalance(bool onlyReconciledIncome) const {
        return onlyReconciledIncome ? balance() - openIncome : balance();
    }
    int reconciledIncomes() const { return incomes - openIncomes; }
};

BookingSums computeSums(const BookingList& list, bool owDown);

// A figure read from the book, or why it could not be read. A failed figure is never
// shown as money: the view shows "n.v." and the error in the status bar.
template <typename T> struct Checked {
    T value{};
    QString error; // empty when the figure was read

    bool ok() const { return error.isEmpty(); }
    static Checked failed(const QString& why) {
        Checked c;
        c.error = why.isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : why;
        return c;
    }
};

// The sum of field over the rows of table where "<condition> between :Beginn and :Ende";
// dates as d.M.yyyy texts. Every amount is rounded to ten-thousandths and added as an
// integer. 0 when no row matches; failed on any error. field, table and condition are
// the program's own words, never user input.
Checked<Money> sumBetween(Book& book, const QString& field, const QString& table, const QString& condition,
                          const QString& end, const QString& begin);

// The reconciled incomes and expenses of the month after (year, month).
Checked<Money> nextMonthBalance(Book& book, int year, int month);

// Texts of the cash and further-amount fields read as numbers. The rebuild counts an
// empty cash field, "0" or "," as no cash; the recomputation after typing only an
// empty one. Nothing when a text is not a number.
enum class CashRule { Rebuild, Typing };
std::optional<Money> cashValue(const QString& text, CashRule rule);
std::optional<Money> furtherAmountValue(const QString& text);
std::optional<Money> targetBalance(Money reconciledBalance, Money nextMonth, const QString& furtherAmount,
                                   const QString& cash, CashRule rule);
// The further amount as the input leaves it: empty or "-" gives "0".
QString normalisedFurtherAmount(const QString& typed);
// The caption as the input leaves it: "???:" when empty, ":" appended otherwise.
QString normalisedFurtherCaption(const QString& typed);

// One watched category of the preview.
struct WatchSlot {
    int mainNr = 0; // 0: not assigned
    int subNr = 0;  // 0: the whole main category
};
Checked<QVector<WatchSlot>> readWatchSlots(Book& book); // always two entries, also when failed

struct WatchFigures {
    Money month;         // the view month
    Money toDate;        // year to date, or the whole year of another year
    int months = 12;     // months toDate covers
    Money toDateAverage; // toDate / months
    Money previousYearAverage;
    bool ok = true; // false: a sum of this slot could not be read ("n.v.")
};

struct Preview {
    QString previousYearTitle; // "Ø - " (y - 1)
    bool previousYearTitleHighlighted = false;
    bool previousYearValid = true; // false for a future year: "ungültig"
    QString monthTitle;            // "ges. Jan. 2024"
    QString toDateTitle;    // "2023  (bis einschließlich Dezember)" or "Gesamt und monatlicher Ø - 2022"
    bool otherYear = false; // the view year is not this year: titles highlighted
    WatchFigures slot[2];
    Money yearFixedCosts;     // positive
    QString fixedText;        // "(Fest 2024)   1.234,00 €"
    QString fixedMonthlyText; // "monatl. Ø      102,83 €"
    bool fixedOk = true;      // false: the fixed costs could not be read ("n.v.")
    QString error;            // the first failure, for the status bar

    static QString toDateText(const WatchFigures& f); // sum + "  /  Ø " n " Monate >>   " + average
};

// The sum of a category's bookings in a range of months of one year; every booking
// counts, rated or not, reconciled or not. 0 for an unassigned slot; failed on an error.
Checked<Money> categorySum(Book& book, const WatchSlot& slot, int year, int month, bool upToMonth);

// The expenses of fixed costs in one year (negative or 0).
Checked<Money> yearFixedExpenses(Book& book, int year);

Preview computePreview(Book& book, int year, int month, const QDate& today);

// The preview from any source of the sums (the book's SQL or the bookings index).
using CategorySumFn = std::function<Checked<Money>(const WatchSlot&, int year, int month, bool upToMonth)>;
Preview assemblePreview(const Checked<QVector<WatchSlot>>& watch, const CategorySumFn& categorySum,
                        const Checked<Money>& yearFixedExpenses, int year, int month, const QDate& today);

// The fixed-cost totals per main category for the annual overview's side panel.
struct FixedCostRow {
    QString name;
    Money total;
    QString colourGroup; // "1".."4": income / expense, alternating
};
// The side panel's rows from the facts it is made of: the main categories of the cost
// centres it counts (ascending), whether each is an income category, its name ("Fehler"
// when unknown) and its total of the year. At most 19 rows; categories without a total
// are left out.
struct FixedCostCategory {
    int mainNr = 0;
    bool income = false;
    QString name;
    Money total;
};
QVector<FixedCostRow> fixedCostRows(const QVector<FixedCostCategory>& categories);

Money divided(Money m, int n);

} // namespace Bookings
