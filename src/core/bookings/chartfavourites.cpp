#include "chartfavourites.h"

#include "store/operation.h"
#include "store/query.h"

namespace ChartFavourites {

namespace {

void setPosition(Book& book, qint64 id, int position) {
    Query q(book, QStringLiteral("update Fav_Tabelle set Reihenfolge = :Reihenfolge where ID = :ID"));
    q.bind(QStringLiteral("Reihenfolge"), position);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
}

// Positions 1 … n in list order, so gaps and ties of older books heal on the next change.
QVector<Favourite> renumbered(Book& book) {
    QVector<Favourite> favs = list(book);
    for (int i = 0; i < favs.size(); ++i)
        if (favs[i].position != i + 1) {
            setPosition(book, favs[i].id, i + 1);
            favs[i].position = i + 1;
        }
    return favs;
}

} // namespace

QVector<Favourite> list(Book& book) {
    Query q(book, QStringLiteral("select * from Fav_Tabelle order by Reihenfolge, ID"));
    q.open();
    QVector<Favourite> out;
    for (q.first(); !q.eof(); q.next()) {
        Favourite f;
        f.id = q.integer(QStringLiteral("ID"));
        f.name = q.text(QStringLiteral("Favorit")).trimmed();
        f.income = q.boolean(QStringLiteral("isteinnahme"));
        f.position = int(q.integer(QStringLiteral("Reihenfolge")));
        out.append(f);
    }
    return out;
}

bool add(Book& book, const QString& name, bool income) {
    const QString trimmed = name.trimmed();
    Operation op(book, QStringLiteral("Favorit %1 angelegt").arg(name.trimmed()), OperationKind::Favourite);
    const QVector<Favourite> favs = renumbered(book);
    for (const Favourite& f : favs)
        if (f.name == trimmed)
            return false;
    Query q(book, QStringLiteral("insert into Fav_Tabelle (Reihenfolge, isteinnahme, Favorit ) Values "
                                 "(:Reihenfolge, :isteinnahme, :Favorit)"));
    q.bind(QStringLiteral("Reihenfolge"), int(favs.size()) + 1);
    q.bind(QStringLiteral("isteinnahme"), income);
    q.bind(QStringLiteral("Favorit"), trimmed);
    q.exec();
    op.commit();
    return true;
}

bool move(Book& book, qint64 id, int delta) {
    Operation op(book, QStringLiteral("Favorit verschoben"), OperationKind::Favourite);
    const QVector<Favourite> favs = renumbered(book);
    int at = -1;
    for (int i = 0; i < favs.size(); ++i)
        if (favs.at(i).id == id)
            at = i;
    const int to = at + delta;
    if (at < 0 || to < 0 || to >= favs.size())
        return false;
    setPosition(book, favs.at(at).id, to + 1);
    setPosition(book, favs.at(to).id, at + 1);
    op.commit();
    return true;
}

void remove(Book& book, qint64 id) {
    Operation op(book, QStringLiteral("Favorit gelöscht"), OperationKind::Favourite);
    Query q(book, QStringLiteral("delete From Fav_Tabelle where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    renumbered(book);
    op.commit();
}

bool isIncome(Book& book, const QString& name) {
    try {
        Query q(book, QStringLiteral("select * from Fav_Tabelle where Favorit = :Favorit"));
        q.bind(QStringLiteral("Favorit"), name.trimmed());
        q.open();
        return !q.isEmpty() && q.boolean(QStringLiteral("isteinnahme"));
    } catch (const DbError&) {
        return false;
    }
}

} // namespace ChartFavourites
