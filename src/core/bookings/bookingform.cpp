/*
 * Validates the booking window's fields in a fixed order, stops at the first refusal with the
 * window's message, and otherwise fills a Row with the signed amount and category numbers, or
 * records the cost centre for a manual fixed cost. fromShown goes the other way, from a stored
 * booking back to the window's fields.
 */
#include "bookingform.h"

#include "bookings/bookingstore.h"
#include "store/periodclosing.h"

BookingForm::Checked BookingForm::check(Book& book, const Fields& f) {
    Checked out;
    if (f.amount.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("Es wurde noch keine Summe angegeben!");
        return out;
    }
    // Assigns the period-closing refusal and tests it in one step; an empty refusal lets the check
    // go on.
    if (out.refusal = PeriodClosing::dateRefusal(book, f.date); !out.ok())
        return out;
    if (f.manualFixedCost) {
        const auto cc = BookingEntry::costCentre(book, f.costCentre);
        if (!cc.found) {
            out.refusal = QStringLiteral("Bitte eine Kostenstelle für die Festkosten auswählen!");
            return out;
        }
        out.fixedCost = cc;
    } else if (f.main.isEmpty() && f.parts.isEmpty()) {
        out.refusal = QStringLiteral("Es wurde noch keine Kategorie angegeben!");
        return out;
    }
    QString error;
    const auto amount = BookingEntry::signedAmount(f.amount, f.income, &error);
    if (!amount) {
        out.refusal = error;
        // A result refused for its amount carries no cost centre.
        out.fixedCost.reset();
        return out;
    }
    BookingEntry::Row& row = out.row;
    row.date = f.date;
    row.income = f.income;
    row.info = f.remark;
    row.reconciled = f.reconciled;
    row.card = f.card;
    row.amount = *amount;
    if (!f.parts.isEmpty()) {
        // The payment row takes the first part's categories.
        if (out.refusal = BookingStore(book).partsRefusal(row.amount, f.parts); !out.ok())
            return out;
        // Reached only when the parts make up the amount; the first part's main and sub become the
        // row's.
        row.category = f.parts.first().category.main;
        row.subcategory = f.parts.first().category.sub;
        row.receipt = f.receipt;
        row.excludedFromEvaluation = f.excludedFromEvaluation;
    } else if (!f.manualFixedCost) {
        // The names on screen become numbers once, here; the store takes only numbers. A
        // fixed cost takes its categories from the cost centre and keeps neither option.
        const auto category = BookingStore::categoryByName(book, f.main, f.sub, &error);
        if (!category) {
            out.refusal = error;
            return out;
        }
        row.category = category->main;
        row.subcategory = category->sub;
        row.receipt = f.receipt;
        row.excludedFromEvaluation = f.excludedFromEvaluation;
    }
    return out;
}

BookingForm::Fields BookingForm::fromShown(const BookingEntry::Shown& s) {
    Fields f;
    f.date = s.date;
    f.amount = BookingEntry::plainText(s.amount);
    f.income = s.income;
    f.remark = s.info;
    f.reconciled = s.reconciled;
    f.card = s.card;
    // For a recurring booking both flags come back false, whatever was stored.
    f.receipt = s.single && s.receipt;
    f.excludedFromEvaluation = s.single && s.excludedFromEvaluation;
    f.main = s.main;
    f.sub = s.sub;
    return f;
}

QString BookingForm::categoryText(const QString& main, const QString& sub) {
    // Main "A" with sub "Ohne" gives "A"; with sub "B" it gives "A / B".
    return sub.isEmpty() || sub == QLatin1String("Ohne") ? main : main + QStringLiteral(" / ") + sub;
}
