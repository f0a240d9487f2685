#pragma once

#include "bookings/bookingentry.h"
#include "bookings/bookingstore.h"

#include <QDate>
#include <QString>
#include <optional>

class Book;

// The booking window's fields as plain values and their translation into a booking: what
// is refused before anything is written (with the window's own message), and the row and
// cost centre the window then writes. Kept apart from the window so it is tested alone.
class BookingForm {
public:
    struct Fields {
        QDate date;
        QString amount; // as typed
        bool income = false;
        QString remark;
        bool reconciled = false;
        bool card = false;
        bool receipt = false;
        bool excludedFromEvaluation = false;
        // The chosen category by name; main empty while none is chosen, sub empty for the
        // main category alone.
        QString main;
        QString sub;
        // "manuel als Festkosten eintragen" with the cost centre chosen for it.
        bool manualFixedCost = false;
        QString costCentre;
        // The parts of a split booking (none for one booking): they give the categories and
        // must make up the amount to the cent.
        QList<BookingPart> parts;
    };

    struct Checked {
        // Why nothing may be written; empty when the booking can be written.
        QString refusal;
        BookingEntry::Row row;
        // Set for a manual fixed cost: the cost centre whose categories it takes.
        std::optional<BookingEntry::CostCentre> fixedCost;
        bool ok() const { return refusal.isEmpty(); }
    };

    // Checks the fields in the order the window reports them and builds the booking.
    static Checked check(Book& book, const Fields& fields);
    // The fields of a stored booking for a change; a booking of a fixed cost carries neither
    // a receipt nor "Ohne Wertung".
    static Fields fromShown(const BookingEntry::Shown& shown);
    // The category line: "main / sub", the main category alone for "Ohne" or no sub.
    static QString categoryText(const QString& main, const QString& sub);
};
