#pragma once

#include "store/book.h"

#include <QString>
#include <QVector>

// The chart favourites (Fav_Tabelle): main categories the charts tab offers, each marked
// as an income or expense category, in their order (1 is the chart shown first). They are
// addressed by key; positions are kept 1 … n. Failures of the engine throw DbError.
namespace ChartFavourites {

struct Favourite {
    qint64 id = 0;
    QString name;        // Favorit
    bool income = false; // isteinnahme
    int position = 0;    // Reihenfolge
};

QVector<Favourite> list(Book& book);
// Adds a main category at the end; false when it is a favourite already.
bool add(Book& book, const QString& name, bool income);
// Swaps the favourite with its neighbour above (delta -1) or below (+1); false when there
// is none.
bool move(Book& book, qint64 id, int delta);
// Deletes a favourite; the ones behind move up.
void remove(Book& book, qint64 id);
// Whether the favourite of that name is an income category; false when there is none.
bool isIncome(Book& book, const QString& name);

} // namespace ChartFavourites
