#pragma once

#include "app/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The savings display: a total over chosen books (each whole, or one main category, or one
// main and sub-category of it) plus a cash amount, kept in two lists per book in the folder
// "Sparlisten". Each list is a text file: blocks of a book path and up to two category
// lines, then "Bargeld:" with the cash amount and "Nur Abgleich: wahr" or "... falsch".
// The other books are read through a read-only connection of their own, so a listed book
// that has gone is never created anew.
namespace Savings {

constexpr int kConfigurations = 2;

// "Sparliste_<book without its extension>_Nr1.txt" in savingsFolder (the program home's
// "Sparlisten").
QString listFile(const QString& savingsFolder, const QString& bookFileName, int configuration);

// One block of a list: a book, optionally narrowed to a main category and then to one of
// its sub-categories. Line numbers count from 0 in the lines that were read (-1: none).
struct Item {
    QString path;
    QString main;
    QString sub;
    int pathLine = -1;
    int mainLine = -1;
    int subLine = -1;
};

struct List {
    QList<Item> items;
    QString cashText; // as written after "Bargeld:", trimmed; empty counts 0
    bool reconciledOnly = false;
    bool hasCashLine = false;
    bool hasReconcileLine = false;
    // What a hand-edited or cut-off file lacks; the list is read as far as it is whole.
    QStringList warnings;
    QList<int> unusedLines; // lines that belong to no book
};

List parse(const QStringList& lines);

// The lines the configuration dialog edits: all but the "Bargeld:" and "Nur Abgleich" lines.
QStringList editableLines(const QStringList& lines);

// Writes a list from the dialog's text in one step: its non-empty lines trimmed, then the
// cash and reconcile lines. An empty text removes the list instead. False with a German
// reason when the old file stays as it was.
bool save(const QString& file, const QString& text, const QString& cashText, bool reconciledOnly,
          QString* error = nullptr);

enum class Status { Ok, BookMissing, BookUnreadable, MainNotFound, SubNotFound };

struct ItemSum {
    Item item;
    Money sum;
    Status status = Status::Ok;
    QString problem; // German, for the hint and the dialog; empty when Ok
    // The line of the list that is at fault (-1 when Ok).
    int faultLine() const;
};

struct Total {
    bool exists = false; // the list file exists
    bool ok = false;     // the total could be computed (else the field shows "n.v.")
    QString error;       // why not, when the file exists
    QDate upTo;
    Money cash;
    bool reconciledOnly = false;
    Money total;
    QList<ItemSum> items;
    QStringList warnings;

    bool complete() const;     // every item found and the file whole
    QString fieldText() const; // the amount, or "n.v."
    QString hint() const;
};

// Sums each item's bookings dated up to and including upTo (bookings planned beyond it,
// such as fixed costs entered ahead, are not savings yet), adds the cash amount.
Total compute(const List& list, const QDate& upTo);
Total computeFile(const QString& file, const QDate& upTo);

} // namespace Savings
