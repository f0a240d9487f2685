#pragma once

#include "app/money.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Book;
class RawStatement;

// A main and a sub-category by their numbers, as a booking row keeps them.
struct CategoryPair {
    qint64 main = 0; // Kat_id: KategorieNr of Hauptkat
    qint64 sub = 1;  // Unterkat_id: Nr of Unterkat; 1 is "Ohne", allowed with every main category
};

// A new row of Zahlungen_TB. A remark that is a null string and a flag left unset stay empty
// (NULL) in the row, as the fixed costs booked ahead have always been stored.
struct NewBooking {
    QDate date;
    Money amount; // signed: an expense negative
    bool income = false;
    CategoryPair category;
    qint64 interval = 1;   // Fristen_id; 1 is the single booking
    qint64 company = 1;    // Adressen_id; 1 is "Keine Angabe"
    qint64 costCentre = 1; // Kundennummer_id; 1 is "Keine Angabe"
    QString info;
    std::optional<bool> receipt, excludedFromEvaluation, reconciled, card;
    // Only a booking of a statement import has these (importNr 0: none).
    QString importKey;
    qint64 importNr = 0;
    QString importCheck;
};

// What the booking window changes of an existing booking.
struct ChangedBooking {
    QDate date;
    Money amount;
    bool income = false;
    CategoryPair category;
    QString info;
    bool receipt = false, excludedFromEvaluation = false, card = false, reconciled = false;
};

// One part of a split booking: a share of its payment in categories of its own. The amount
// is signed as the payment's is (an expense part negative); a salary paid net holds its pay
// as an income part and the deductions as expense parts.
struct BookingPart {
    CategoryPair category;
    Money amount;
    bool income = false;
    QString info;
    qint64 nr = 0; // SplitNr, once stored
};

// The one place that writes Zahlungen_TB: every insert, change and delete of a booking,
// whichever window or run asks for it. It opens no operation of its own: each caller
// writes inside its named Operation (the journal's entry and the transaction are the
// caller's), and a failure throws DbError, so the operation rolls back and nothing stays
// half-written. Categories are taken by number only; a pair that does not exist is
// refused before anything is written. One store keeps one prepared insert, so a series
// (fixed costs ahead, a statement import) reuses it row after row; a store lives inside its
// operation only (the engine checks a statement against the open operation when preparing it).
class BookingStore {
public:
    // schema: a book attached to this connection under that name (the other side of a
    // transfer) to write into instead of the book itself.
    explicit BookingStore(Book& book, QString schema = QString());
    ~BookingStore();
    BookingStore(const BookingStore&) = delete;
    BookingStore& operator=(const BookingStore&) = delete;

    // The numbers of a main category and one of its sub-categories by their names, for
    // callers that start from what a list shows. A sub-category that is empty or not found
    // under the main category is "Ohne" (1). Nothing (and the German reason) when the main
    // category does not exist.
    static std::optional<CategoryPair> categoryByName(Book& book, const QString& main, const QString& sub,
                                                      QString* refusal = nullptr);
    // Whether a booking's remark marks it as one side of a transfer to another book (a
    // transfer is never split).
    static bool isTransferRemark(const QString& info);
    // Why a booking cannot take these categories (German); empty when it can.
    QString categoryRefusal(CategoryPair category);

    // Returns the new booking's number.
    qint64 insert(const NewBooking& booking);
    // False when there is no such booking.
    bool change(qint64 nr, const ChangedBooking& booking);
    bool remove(qint64 nr);
    // The bookings of a cost centre on and after a day; returns their numbers.
    QList<qint64> removeCostCentreFrom(qint64 costCentreNr, const QDate& from);
    // Gives the bookings other categories; returns how many rows changed.
    int move(const QList<qint64>& numbers, CategoryPair to);
    int moveCostCentre(qint64 costCentreNr, CategoryPair to);

    // Split bookings. The payment row stays as it is; its parts are rows of their own that
    // together make up its amount to the cent. Why the payment cannot take these parts
    // (German); empty when it can.
    QString partsRefusal(qint64 nr, const QList<BookingPart>& parts);
    // The same for parts of a payment of this amount that is not written yet (a new booking,
    // a line of a statement): their number, amounts, directions and categories.
    QString partsRefusal(Money total, const QList<BookingPart>& parts);
    // Writes the payment's parts, replacing any it had; a refusal throws DbError before
    // anything is written.
    void setParts(qint64 nr, const QList<BookingPart>& parts);
    // The payment becomes one booking again; false when it had no parts.
    bool removeParts(qint64 nr);
    // The payment's parts in their order (none for a booking that is not split).
    QList<BookingPart> parts(qint64 nr);
    // The change of the booking window for a split payment: the row and its new parts,
    // checked against the new amount.
    bool changeSplit(qint64 nr, const ChangedBooking& booking, const QList<BookingPart>& parts);
    // Gives chosen parts (by SplitNr) other categories; returns how many changed.
    int moveParts(const QList<qint64>& partNumbers, CategoryPair to);

    bool toggleReconciled(qint64 nr);
    bool setReceipt(qint64 nr, bool value);
    bool setExcludedFromEvaluation(qint64 nr, bool value);
    bool setRemark(qint64 nr, const QString& text);
    bool setCompany(qint64 nr, qint64 company);

private:
    void requireCategory(CategoryPair category);
    bool hasPartTable();
    int moveRows(const char* table, const char* key, const QList<qint64>& numbers, CategoryPair to);
    bool writeChange(qint64 nr, const ChangedBooking& booking);
    QString partsRefusal(qint64 nr, std::optional<Money> amount, const QList<BookingPart>& parts);
    void writeParts(qint64 nr, const QList<BookingPart>& parts);
    QString table(const char* name) const;

    Book& m_book;
    QString m_schema;
    std::unique_ptr<RawStatement> m_insert;
    bool m_importColumns = true;
    QSet<QPair<qint64, qint64>> m_knownCategories;
    std::optional<bool> m_partTable;
};
