#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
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

// SUM(field) over table where "<condition> between :Beginn and :Ende"; dates as
// dd.mm.yyyy texts. 0 when there is no row or on any error. field, table and condition
// are the program's own words, never user input.
double GetSumFromTable(Book& book, const QString& field, const QString& table, const QString& condition,
                       const QString& end, const QString& begin);

// The reconciled incomes and expenses of the month after (year, month).
Money nextMonthBalance(Book& book, int year, int month);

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
QVector<WatchSlot> readWatchSlots(Book& book); // always two entries

struct WatchFigures {
    Money month;         // the view month
    Money toDate;        // year to date, or the whole year of another year
    int months = 12;     // months toDate covers
    Money toDateAverage; // toDate / months
    Money previousYearAverage;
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

    static QString toDateText(const WatchFigures& f); // sum + "  /  Ø " n " Monate >>   " + average
};

// The sum of a category's bookings in a range of months of one year; every booking
// counts, rated or not, reconciled or not. 0 for an unassigned slot or on any error.
Money categorySum(Book& book, const WatchSlot& slot, int year, int month, bool upToMonth);

Preview computePreview(Book& book, int year, int month, const QDate& today);

// The fixed-cost totals per main category for the annual overview's side panel.
struct FixedCostRow {
    QString name;
    Money total;
    QString colourGroup; // "1".."4": income / expense, alternating
};
QVector<FixedCostRow> summengridfuellen(Book& book, const QString& year);

Money divided(Money m, int n);

} // namespace Bookings
