#pragma once

#include "store/book.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Links from bookings and cost centres to document files (Kassenzettelpdf_Tabelle). Only
// the path is stored; the file itself is never copied, moved or deleted.
//
// Every entry keeps its link key (ID): two files of the same name in different folders are
// told apart by it, never by their file name. Reads throw DbError when the book cannot be
// read; writes check first and return the German refusal, and note BookChange::Documents.
namespace Documents {

// Whose links a list holds: a booking's receipts (bookingNr = the booking's Nr) or a cost
// centre's contract documents (costCentreNr = its KundenNr). Exactly one is non-zero.
struct Owner {
    qint64 bookingNr = 0;
    qint64 costCentreNr = 0;

    bool isValid() const { return (bookingNr > 0) != (costCentreNr > 0); }
    bool isContract() const { return costCentreNr > 0; }
    bool operator==(const Owner&) const = default;
};
Owner forCostCentre(qint64 costCentreNr);
// A single booking (the one-off interval) has receipts of its own; a fixed-cost booking
// works on the documents of its cost centre. A fixed-cost booking without a real cost
// centre keeps its own receipts.
Owner forBooking(qint64 nr, bool oneOff, qint64 costCentreNr);

struct Document {
    qint64 id = 0;
    QString path; // Kassenzettelpfad
    QString name; // Dokname: the file-name part of the path
    qint64 position = 0;
};

// The file-name part of a stored path: after the last slash or backslash, else after a
// drive colon; the whole text when it has neither.
QString fileNamePart(const QString& path);

// The owner's links in their order (equal positions by their age).
QVector<Document> list(Book& book, const Owner& owner);
// One link; an empty document (id 0) when it is gone.
Document read(Book& book, qint64 id);

// The documents box: its entries (the file names, or the one entry to add a document), its
// caption and the position label of the first entry.
struct Box {
    QStringList entries;
    QString caption;  // "Unterlagen (2):" / "Rechnungen (0):"
    QString position; // "1 von 2" / "0 von 0"
    bool placeholder = true;
};
// contract: the documents of a cost centre, else the receipts of a booking.
Box box(bool contract, const QVector<Document>& docs);
QString positionText(int index, int count); // "2 von 3"; "0 von 0" for no document
// Commands recognise the entry to add a document by this text.
bool isPlaceholder(const QString& entry);

// Asked before a document is added.
QString addQuestion(const Owner& owner);

struct AddResult {
    bool ok = false;
    QString message; // refusal
    qint64 id = 0;
};
// A receipt is appended (highest position + 1); a contract document goes first and the
// others follow at 2, 3, … in their previous order. One transaction.
AddResult add(Book& book, const Owner& owner, const QString& path);

// Asked before a link is removed.
QString unlinkQuestion(const QString& entry);
// Removes the link and every other link of the same owner to the same path; the file
// stays. Returns the number of links removed.
int unlink(Book& book, qint64 id);

// "Die Datei  \"…\"  wurde nicht gefunden!"
QString notFoundText(const QString& path);
// Offered with the not-found text: the link can follow the moved file.
QString relinkQuestion(const QString& path);
// Points one link to another file; its position stays. Returns the refusal or empty.
QString relink(Book& book, qint64 id, const QString& path);

// Moves a link one place up or down in its owner's list. Positions are made 1..n first,
// so links sharing a position move too. NotPossible at the ends ("Das ist nicht möglich!").
enum class MoveResult { Moved, NotPossible, Gone };
MoveResult move(Book& book, qint64 id, bool up);
QString notPossibleText();

} // namespace Documents
