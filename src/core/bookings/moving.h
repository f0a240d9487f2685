#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QList>
#include <QString>

// Moving the single bookings of one category to another category in one go.
namespace MoveBookings {

struct Entry {
    QDate date;
    Money amount;
    QString interval; // Zahlungsweise
    QString remark;   // Zahlungen_TB.Infos; a part's own remark, else its payment's
    qint64 nr = 0;
    qint64 partNr = 0; // a part of split payment nr: its SplitNr
};

// The single bookings (the one-off interval) of main / sub, by date. A split payment is
// not one of them (it has no category of its own); its parts of main / sub are, with their
// payment's date and number.
QList<Entry> load(Book& book, const QString& main, const QString& sub);

// True when the target is the source itself, so that a move would change nothing. An
// empty target sub-category stands for "Ohne".
bool isSource(const QString& sourceMain, const QString& sourceSub, const QString& targetMain,
              const QString& targetSub);

// Gives the bookings, and the chosen parts of split bookings (by SplitNr), the target
// categories, all in one transaction; returns how many rows changed. Throws DbError
// (nothing is changed then).
int move(Book& book, const QList<qint64>& numbers, const QString& targetMain, const QString& targetSub,
         const QList<qint64>& parts = {});

} // namespace MoveBookings
