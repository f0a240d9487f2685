/*
 * Maintains the shop list in TblLaden: reading it in position order, building the six button
 * captions, adding, renaming, removing, reordering, restoring the standard set and storing learnt
 * categories. Name checks run before any Operation is opened, so a refused add or rename writes
 * nothing. Each change runs inside an Operation that is committed at its end. renumber keeps
 * positions at 1 … n after remove and reorder, and add renumbers first so the insertion position
 * is worked out on gap-free numbers.
 */
#include "shops.h"

#include "store/operation.h"
#include "store/query.h"

namespace Shops {

namespace {

// Writes positions 1 … n in the given order (only where they differ).
void renumber(Book& book, const QVector<Shop>& ordered) {
    // One prepared statement is rebound per shop, and only shops whose stored position differs are
    // written. Example: stored positions 1, 3, 4 lead to two updates (3→2, 4→3).
    Query q(book, QStringLiteral("update TblLaden set Ordnung = :Ordnung where ID = :ID"));
    int position = 1;
    for (const Shop& s : ordered) {
        if (s.position != position) {
            q.bind(QStringLiteral("Ordnung"), position);
            q.bind(QStringLiteral("ID"), s.id);
            q.exec();
        }
        ++position;
    }
}

// Stored names are trimmed before the exact, case-sensitive comparison. exceptId lets rename keep
// a shop's own name; add passes 0.
bool nameTaken(Book& book, const QString& name, qint64 exceptId) {
    for (const Shop& s : list(book))
        if (s.id != exceptId && s.name.trimmed() == name)
            return true;
    return false;
}

// The caller passes the name already trimmed, so a name of only blanks counts as empty.
QString checkName(Book& book, const QString& name, qint64 exceptId) {
    if (name.isEmpty())
        return QStringLiteral("Es wurde kein Laden/Geschäft eingegeben !");
    if (nameTaken(book, name, exceptId))
        return QStringLiteral("Dieses Geschäft/Laden ist schon vorhanden !");
    return QString();
}

// Links and Rechts are trimmed so that learnt() treats a category of blanks as none.
Shop readShop(const Query& q) {
    Shop s;
    s.id = q.integer(QStringLiteral("ID"));
    s.name = q.text(QStringLiteral("Laden"));
    s.position = int(q.integer(QStringLiteral("Ordnung")));
    s.main = q.text(QStringLiteral("Links")).trimmed();
    s.sub = q.text(QStringLiteral("Rechts")).trimmed();
    return s;
}

} // namespace

QVector<Shop> list(Book& book) {
    // The key as second sort order keeps shops with equal positions in a fixed order.
    Query q(book, QStringLiteral("select * from TblLaden order by Ordnung, ID"));
    q.open();
    QVector<Shop> out;
    for (q.first(); !q.eof(); q.next())
        out.append(readShop(q));
    return out;
}

std::optional<Shop> find(Book& book, qint64 id) {
    Query q(book, QStringLiteral("select * from TblLaden where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return readShop(q);
}

// The dots are added even to short names, e.g. "Aldi" → "Aldi..." and "Kaufland" → "Kaufla...".
QString buttonCaption(const QString& name) {
    return name.trimmed().left(6) + QStringLiteral("...");
}

// Always six entries, whatever the number of shops.
QStringList buttonCaptions(const QVector<Shop>& shops) {
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << (i < shops.size() ? buttonCaption(shops.at(i).name) : QStringLiteral("Frei"));
    return out;
}

// An afterId that matches no shop, 0 included, puts the new shop at the end. Example: shops A, B,
// C and afterId of B give at = 3; C moves to 4 and the new shop takes 3.
Result add(Book& book, const QString& name, qint64 afterId) {
    const QString trimmed = name.trimmed();
    Result r;
    r.message = checkName(book, trimmed, 0);
    if (!r.message.isEmpty())
        return r;
    Operation op(book, QStringLiteral("Laden %1 angelegt").arg(trimmed), OperationKind::Shop);
    QVector<Shop> shops = list(book);
    // at is taken from the list index, so positions must be 1 … n before the shift or the new shop
    // could land between gaps.
    renumber(book, shops);
    int at = int(shops.size()) + 1;
    for (int i = 0; i < shops.size(); ++i)
        if (shops.at(i).id == afterId)
            at = i + 2;
    // Make room first, so the new shop never shares a position.
    Query shift(book, QStringLiteral("update TblLaden set Ordnung = Ordnung + 1 where Ordnung >= :Ordnung"));
    shift.bind(QStringLiteral("Ordnung"), at);
    shift.exec();
    Query q(book, QStringLiteral("insert into TblLaden (Laden, Ordnung) Values (:Laden, :Ordnung)"));
    q.bind(QStringLiteral("Laden"), trimmed);
    q.bind(QStringLiteral("Ordnung"), at);
    q.exec();
    // The key of the new row goes back to the caller in Result.id.
    r.id = q.lastInsertId();
    op.commit();
    r.ok = true;
    return r;
}

Result rename(Book& book, qint64 id, const QString& name) {
    const QString trimmed = name.trimmed();
    Result r;
    r.id = id;
    r.message = checkName(book, trimmed, id);
    if (!r.message.isEmpty())
        return r;
    Operation op(book, QStringLiteral("Laden in %1 umbenannt").arg(trimmed), OperationKind::Shop);
    Query q(book, QStringLiteral("update TblLaden set Laden = :Laden where ID = :ID"));
    q.bind(QStringLiteral("Laden"), trimmed);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    op.commit();
    r.ok = true;
    return r;
}

// An unknown key deletes nothing, but the remaining shops are still renumbered.
void remove(Book& book, qint64 id) {
    Operation op(book, QStringLiteral("Laden gelöscht"), OperationKind::Shop);
    Query q(book, QStringLiteral("delete From TblLaden where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    renumber(book, list(book));
    op.commit();
}

// Keys are taken in the order given. Repeated keys count once, unknown keys are skipped, and
// unnamed shops follow in their current order. Example: shops 10, 20, 30, 40 with ids {30, 10, 30}
// end up as 30, 10, 20, 40.
void reorder(Book& book, const QVector<qint64>& ids) {
    Operation op(book, QStringLiteral("Läden neu geordnet"), OperationKind::Shop);
    const QVector<Shop> shops = list(book);
    QVector<Shop> ordered;
    for (qint64 id : ids)
        for (const Shop& s : shops)
            if (s.id == id &&
                !std::any_of(ordered.begin(), ordered.end(), [id](const Shop& o) { return o.id == id; }))
                ordered.append(s);
    for (const Shop& s : shops)
        if (!ids.contains(s.id))
            ordered.append(s);
    renumber(book, ordered);
    op.commit();
}

QStringList standardNames() {
    return {QStringLiteral("Aldi"),     QStringLiteral("Netto (Rot)"), QStringLiteral("Netto (Schwarz)"),
            QStringLiteral("Kaufland"), QStringLiteral("Rossmann"),    QStringLiteral("Lidel"),
            QStringLiteral("Edeka"),    QStringLiteral("Hornbach")};
}

// Every existing row goes, learnt categories included, and the standard shops get new keys at
// positions 1 to 8.
void restoreStandard(Book& book) {
    Operation op(book, QStringLiteral("Standardläden wiederhergestellt"), OperationKind::Shop);
    book.exec(QStringLiteral("delete from TblLaden"));
    Query q(book, QStringLiteral("insert into TblLaden (Laden, Ordnung) Values (:Laden, :Ordnung)"));
    int position = 1;
    for (const QString& name : standardNames()) {
        q.bind(QStringLiteral("Laden"), name);
        q.bind(QStringLiteral("Ordnung"), position++);
        q.exec();
    }
    op.commit();
}

// The key is not checked: an unknown key updates no row and the operation still commits.
void learn(Book& book, qint64 id, const QString& main, const QString& sub) {
    Operation op(book, QStringLiteral("Kategorie des Ladens gemerkt"), OperationKind::Shop);
    Query q(book, QStringLiteral("update TblLaden set Links = :Links, Rechts = :Rechts where ID = :ID"));
    q.bind(QStringLiteral("Links"), main);
    q.bind(QStringLiteral("Rechts"), sub);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    op.commit();
}

} // namespace Shops
