#pragma once

#include "store/book.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The shops of the booking window (TblLaden): each remembers the main and sub-category it
// is booked into. Shops are addressed by their key; positions are kept 1 … n without gaps
// after every change. Failures of the engine throw DbError.
namespace Shops {

struct Shop {
    qint64 id = 0;
    QString name;     // Laden
    int position = 0; // Ordnung
    QString main;     // Links: learnt main category, empty when none
    QString sub;      // Rechts: learnt sub-category
    bool learnt() const { return !main.isEmpty(); }
};

// In shop order (position, then key).
QVector<Shop> list(Book& book);
std::optional<Shop> find(Book& book, qint64 id);

// The caption of a shop button: the first six characters of the trimmed name and "...".
QString buttonCaption(const QString& name);
// The six buttons: the first six shops' captions, "Frei" for the rest.
QStringList buttonCaptions(const QVector<Shop>& shops);

// The outcome of a change; message is the German refusal, empty on success.
struct Result {
    bool ok = false;
    QString message;
    qint64 id = 0;
};

// A new shop right behind the shop afterId (0: at the end); the shops behind move down.
Result add(Book& book, const QString& name, qint64 afterId);
Result rename(Book& book, qint64 id, const QString& name);
void remove(Book& book, qint64 id);
// Positions 1 … n in the order of the keys given (shops not named keep their order behind).
void reorder(Book& book, const QVector<qint64>& ids);
// Every shop is replaced by the eight standard shops.
void restoreStandard(Book& book);
// Remembers the categories of a shop (sub may be empty).
void learn(Book& book, qint64 id, const QString& main, const QString& sub);

QStringList standardNames();

} // namespace Shops
