#pragma once

// The fixed-cost evaluation beside the bookings: for one year, month by month, the sums
// of the fixed bookings of one direction or of the one-off bookings, for every category,
// one main category or one sub-category; the average, the highest and the lowest month,
// and the year broken down by category or sub-category.
//
// Read in one grouped pass: from the session's copy of the bookings when it is ready,
// else with one grouped statement on the book.

#include "analysis/annualoverview.h"
#include "app/money.h"

#include <QString>
#include <QVector>
#include <array>

class Book;

namespace Bookings {
class BookingIndex;
}

namespace Analysis {

struct EvaluationMode {
    bool fixed = true;   // "Feste Buchungen"; else "Singel Buchungen"
    bool income = false; // direction "Einnahmen"; else "Ausgaben" (fixed bookings only)
};

// Both empty: "alle".
struct EvaluationScope {
    QString main;
    QString sub;
    bool all() const { return main.isEmpty(); }
    QString text() const; // "alle", "Auto" or "Auto / Tanken"
};

struct DetailBar {
    QString name; // cut to 12 characters and "..." beyond 14
    Money value;  // above 0
};

struct FixedCostEvaluation {
    int year = 0;
    MonthSums months{}; // sign-adjusted: expenses of the fixed kind and one-off sums positive
    Money total, average;
    int highestMonth = 1, lowestMonth = 1; // 1 to 12
    Money highest, lowest;
    QString caption, averageLabel, highestLabel, lowestLabel;
    enum class Colour { None, Income, Expense };
    Colour valueColour = Colour::None; // the value fields: light green, light red or plain
    bool detailsAvailable = true;      // not for a sub-category
    QVector<DetailBar> details;        // in category order; sortDetails orders them
    QString error;                     // the figures could not be read
};

// The caption right after the panel opens.
QString openingCaption(int year); // "monatliche Festkosten 2024"

// A detail bar's name: longer than 14 characters is cut to 12 and "...".
QString detailName(const QString& name);

FixedCostEvaluation computeEvaluation(Book& book, const Bookings::BookingIndex* index,
                                      const EvaluationMode& mode, const EvaluationScope& scope, int year);

// Orders the bars by value, ascending or descending; equal values keep their order.
void sortDetails(QVector<DetailBar>& bars, bool ascending);

} // namespace Analysis
