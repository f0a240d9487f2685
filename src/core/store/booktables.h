#pragma once

#include "book.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One column of a book's table as the windows name it.
struct BookColumn {
    enum class Kind {
        Plain,
        Money,        // an amount in euro
        YesNo,        // -1 / 0
        Secret,       // a login or password: kept for undo, never shown
        MainCategory, // the number of a main category
        SubCategory,  // the number of a sub-category (of the row's main category)
    };
    QString name;    // as stored
    QString caption; // as the windows label it
    Kind kind = Kind::Plain;
    // What the book remembers of the views (the last period, the open branches): a change of it
    // is never offered for undo and never stands in the way of one.
    bool viewState = false;
    // The table whose row this number names (a booking's company, cost centre, interval):
    // shown by that row's name. Empty: none.
    QString refersTo = QString();
};

// One table of a book as the program knows it.
struct BookTable {
    QString name;       // as stored
    QStringList key;    // the key column(s)
    QString caption;    // the table as the windows name its rows: "Buchungen"
    QString rowText;    // one row by its key ("%1"): "Buchung Nr. %1"; without "%1" the table's only row
    QString article;    // of the row's noun in a sentence: "Die"
    QString nameColumn; // the column whose value names a row on screen ("Firma"); empty: none
    BookChanges note;   // what a change of the table means for the views
    QList<BookColumn> columns; // the columns with a caption of their own

    // "Buchung Nr. 17", and in a sentence "Die Buchung Nr. 17".
    QString row(const QList<QVariant>& key) const;
    QString rowInSentence(const QList<QVariant>& key) const;
    const BookColumn* column(const QString& name) const;
    // The column's caption, its stored name where it has none.
    QString columnCaption(const QString& name) const;
    bool isViewState(const QString& column) const;
};

// The one registry of the book's tables: each table's key, what one of its rows is called on
// screen and which change note a change of it raises. The journal, undo, the journal window
// and the change notes of the operations read it. The journal's own tables (Protokoll_*) are
// not in it.
namespace BookTables {

// Every table of a current book, in the order of the schema.
const QList<BookTable>& all();
// The table by its name, whatever its case; null for a table the program does not know.
const BookTable* find(const QString& name);
// The key as one text: "17", "3/5".
QString keyText(const QList<QVariant>& key);
// "Die Buchung Nr. 17"; for an unknown table "Der Eintrag 17 der Tabelle X".
QString rowInSentence(const QString& table, const QList<QVariant>& key);
// "Buchung Nr. 17"; for an unknown table "Eintrag 17 der Tabelle X".
QString row(const QString& table, const QList<QVariant>& key);
// The table as the windows name it; the stored name for an unknown one.
QString caption(const QString& table);
QString columnCaption(const QString& table, const QString& column);
// What a change of the table means for the views; an unknown table may have changed anything.
BookChanges noteOf(const QString& table);
bool isViewState(const QString& table, const QString& column);
// Whether a table of a book holds the journal itself.
bool isJournalTable(const QString& table);
// Whether the table holds the parts of split bookings; each part names its payment
// (Zahlungs_Nr) in the column kSplitPaymentColumn.
bool isSplitPartTable(const QString& table);
constexpr int kSplitPaymentColumn = 1;

} // namespace BookTables
