/*
 * Looks up, checks and changes main categories in Hauptkat and their subcategories in Unterkat,
 * and maps the monitoring slots in Ueberwachungstabelle to categories. Plain lookups such as
 * mainNumber let database errors through and return nothing when no row matches. The ...Of helpers
 * run inside guarded and fall back to 1, "Fehler" or false, both on a missing row and on a
 * DbError. Each change pairs a check that yields a German refusal text with a write inside an
 * Operation committed after the write. newMain, renameMain, newSub and renameSub run their checks
 * themselves. deleteMain and deleteSub write without checking; mainDeleteRefusal and
 * subDeleteRefusal are separate calls.
 */
#include "categories.h"

#include "store/operation.h"
#include "store/query.h"

namespace Categories {

namespace {

// Only DbError is caught and turned into the fallback; any other exception propagates to the
// caller.
template <typename T, typename F> T guarded(T fallback, F f) {
    try {
        return f();
    } catch (const DbError&) {
        return fallback;
    }
}

// Returns the opened query, so callers test isEmpty and read the fields of the matched row.
Query mainByName(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select * from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    q.bind(QStringLiteral("Hauptkategorie"), name);
    q.open();
    return q;
}

// Any payment with this Kat_id counts, whatever its subcategory.
bool usedByBookings(Book& book, qint64 mainNumber) {
    Query q(book, QStringLiteral("select * from Zahlungen_TB where Kat_id = :Kat_id"));
    q.bind(QStringLiteral("Kat_id"), mainNumber);
    q.open();
    return !q.isEmpty();
}

} // namespace

// Unlike mainNumberOf, an unknown name gives nothing rather than 1.
std::optional<qint64> mainNumber(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select KategorieNr from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    q.bind(QStringLiteral("Hauptkategorie"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("KategorieNr"));
}

// Subcategory names are looked up only within the given main category.
std::optional<qint64> subNumber(Book& book, const QString& name, qint64 mainNumber) {
    Query q(book, QStringLiteral("select Nr from Unterkat where Unterkategorie = :Unterkategorie and "
                                 "KategorieNr = :KategorieNr"));
    q.bind(QStringLiteral("Unterkategorie"), name);
    q.bind(QStringLiteral("KategorieNr"), mainNumber);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("Nr"));
}

qint64 mainNumberOf(Book& book, const QString& name) {
    // 1 is returned both when no row matches and on a DbError, so the result cannot tell these
    // apart from category number 1.
    return guarded<qint64>(1, [&] {
        Query q = mainByName(book, name);
        return q.isEmpty() ? qint64(1) : q.integer(QStringLiteral("KategorieNr"));
    });
}

QString mainNameOf(Book& book, qint64 number) {
    return guarded<QString>(QStringLiteral("Fehler"), [&] {
        Query q(book, QStringLiteral("select * from Hauptkat where KategorieNr = :KategorieNr"));
        q.bind(QStringLiteral("KategorieNr"), number);
        q.open();
        return q.isEmpty() ? QStringLiteral("Fehler") : q.text(QStringLiteral("Hauptkategorie"));
    });
}

QString subNameOf(Book& book, qint64 mainNumber, qint64 subNumber) {
    return guarded<QString>(QStringLiteral("Fehler"), [&] {
        Query q(book, QStringLiteral("select * from Unterkat where Nr = :Nr and Kategorienr = :Kategorienr"));
        q.bind(QStringLiteral("Nr"), subNumber);
        q.bind(QStringLiteral("Kategorienr"), mainNumber);
        q.open();
        // No row gives an empty text here, while a DbError gives "Fehler"; slotLabel turns both
        // into "Fehler".
        return q.isEmpty() ? QString() : q.text(QStringLiteral("Unterkategorie"));
    });
}

qint64 subNumberOf(Book& book, const QString& name, qint64 mainNumber) {
    return guarded<qint64>(1, [&] {
        Query q(book, QStringLiteral(
                          "select * from Unterkat where Unterkategorie = :Unterkategorie and Kategorienr = "
                          ":Kategorienr"));
        q.bind(QStringLiteral("Unterkategorie"), name);
        q.bind(QStringLiteral("Kategorienr"), mainNumber);
        q.open();
        return q.isEmpty() ? qint64(1) : q.integer(QStringLiteral("Nr"));
    });
}

bool isShown(Book& book, const QString& mainName) {
    return guarded(false, [&] {
        Query q = mainByName(book, mainName);
        // An unknown name reads as hidden.
        return !q.isEmpty() && q.boolean(QStringLiteral("eingeblendet"));
    });
}

bool isSavedOpen(Book& book, const QString& mainName) {
    return guarded(false, [&] {
        Query q = mainByName(book, mainName);
        // An unknown name reads as closed.
        return !q.isEmpty() && q.boolean(QStringLiteral("geoeffnet"));
    });
}

QStringList mainNames(Book& book, bool alphabetical) {
    Query q(book,
            alphabetical
                ? QStringLiteral("select Hauptkategorie from Hauptkat order by Hauptkategorie collate GERMAN")
                : QStringLiteral("select Hauptkategorie from Hauptkat order by Reihenfolge"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Hauptkategorie"));
    return out;
}

QStringList subNames(Book& book, qint64 mainNumber) {
    Query q(book,
            QStringLiteral("select Unterkategorie from Unterkat where KategorieNR = :KategorieNR order by "
                           "Unterkategorie collate GERMAN"));
    q.bind(QStringLiteral("KategorieNR"), mainNumber);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Unterkategorie"));
    return out;
}

QVector<QPair<qint64, QString>> mainEntries(Book& book) {
    // Always alphabetical, unlike mainNames, which can also follow Reihenfolge.
    Query q(book, QStringLiteral("select * from Hauptkat order by Hauptkategorie collate GERMAN"));
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("KategorieNr")), q.text(QStringLiteral("Hauptkategorie"))});
    return out;
}

QVector<QPair<qint64, QString>> subEntries(Book& book, qint64 mainNumber) {
    Query q(book, QStringLiteral("select * from Unterkat where KategorieNr = :KategorieNr order by "
                                 "Unterkategorie collate GERMAN"));
    q.bind(QStringLiteral("KategorieNr"), mainNumber);
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("Nr")), q.text(QStringLiteral("Unterkategorie"))});
    return out;
}

QString checkMainName(Book& book, const QString& name, qint64 exceptNumber) {
    // The name is trimmed before every check, so "  Miete " is checked and stored as "Miete".
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Bitte einen Namen für die Hauptkategorie eingeben.");
    if (n.size() > 50)
        return QStringLiteral("Der Name einer Kategorie darf höchstens 50 Zeichen lang sein.");
    // exceptNumber excludes the category being renamed, so keeping its own name passes.
    Query q(book, QStringLiteral(
                      "select KategorieNr from Hauptkat where Hauptkategorie = :n and KategorieNr <> :nr"));
    q.bind(QStringLiteral("n"), n);
    q.bind(QStringLiteral("nr"), exceptNumber);
    q.open();
    if (!q.isEmpty())
        return QStringLiteral("Die Hauptkategorie \"%1\" gibt es schon. Bitte einen anderen Namen wählen.")
            .arg(n);
    return QString();
}

QString checkSubName(Book& book, qint64 mainNumber, const QString& name, qint64 exceptNumber) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Bitte einen Namen für die Unterkategorie eingeben.");
    if (n.size() > 50)
        return QStringLiteral("Der Name einer Kategorie darf höchstens 50 Zeichen lang sein.");
    // Uniqueness is only required within the same main category; other main categories may use the
    // same name.
    Query q(book,
            QStringLiteral(
                "select Nr from Unterkat where Unterkategorie = :n and KategorieNr = :k and Nr <> :nr"));
    q.bind(QStringLiteral("n"), n);
    q.bind(QStringLiteral("k"), mainNumber);
    q.bind(QStringLiteral("nr"), exceptNumber);
    q.open();
    if (!q.isEmpty())
        return QStringLiteral(
                   "Die Unterkategorie \"%1\" gibt es in dieser Hauptkategorie schon. Bitte einen anderen "
                   "Namen wählen.")
            .arg(n);
    return QString();
}

Change newMain(Book& book, const QString& name) {
    Change c;
    // The name is checked before the Operation starts, so a refused name opens no Operation.
    c.message = checkMainName(book, name);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Kategorie %1 angelegt").arg(name.trimmed()), OperationKind::Category);
    const QVariant max =
        Query::scalar(book, QStringLiteral("select Max (Reihenfolge) as nummer from Hauptkat"));
    // Null means Hauptkat has no rows yet, giving position 1. Otherwise the new category goes
    // last: a maximum of 7 gives 8.
    const qint64 position = max.isNull() ? 1 : max.toLongLong() + 1;
    Query q(book,
            QStringLiteral("insert into Hauptkat (Hauptkategorie,geoeffnet,eingeblendet,Reihenfolge) values "
                           "(:Hauptkategorie,:geoeffnet,:eingeblendet,:Reihenfolge)"));
    q.bind(QStringLiteral("Hauptkategorie"), name.trimmed());
    // A new main category starts closed and shown.
    q.bind(QStringLiteral("geoeffnet"), false);
    q.bind(QStringLiteral("eingeblendet"), true);
    q.bind(QStringLiteral("Reihenfolge"), position);
    q.exec();
    op.commit();
    c.ok = true;
    c.number = q.lastInsertId();
    return c;
}

Change renameMain(Book& book, qint64 number, const QString& name) {
    Change c;
    c.message = checkMainName(book, name, number);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Kategorie umbenannt"), OperationKind::Category);
    Query q(book,
            QStringLiteral(
                "update Hauptkat set Hauptkategorie = :Hauptkategorie where KategorieNr = :KategorieNr"));
    q.bind(QStringLiteral("Hauptkategorie"), name.trimmed());
    q.bind(QStringLiteral("KategorieNr"), number);
    q.exec();
    op.commit();
    c.ok = true;
    c.number = number;
    return c;
}

QString mainDeleteRefusal(Book& book, qint64 number) {
    const bool hasSubs =
        Query::scalar(book, QStringLiteral("select count(*) from Unterkat where KategorieNr = :k"),
                      {{QStringLiteral("k"), number}})
            .toInt() > 0;
    // Refused when any booking uses the category or it still has subcategories.
    if (usedByBookings(book, number) || hasSubs)
        return QStringLiteral(
            "Diese Kategorie kann nicht gelöscht werden!, Sie müssen erst alle Datensätze mit dieser "
            "Kategorie und deren Unterkategorien ändern, bzw. die Unterkategorien löschen !");
    return QString();
}

void deleteMain(Book& book, qint64 number) {
    Operation op(book, QStringLiteral("Kategorie gelöscht"), OperationKind::Category);
    Query q(book, QStringLiteral("delete From Hauptkat where (KategorieNr = :KategorieNr)"));
    q.bind(QStringLiteral("KategorieNr"), number);
    q.exec();
    op.commit();
}

QString newSubRefusal(Book& book, qint64 mainNumber) {
    const bool hasSubs =
        Query::scalar(book, QStringLiteral("select count(*) from Unterkat where KategorieNr = :k"),
                      {{QStringLiteral("k"), mainNumber}})
            .toInt() > 0;
    // Only the first subcategory can be refused: it is refused when bookings already sit on the
    // main category. Once subcategories exist, bookings are not checked again.
    if (!hasSubs && usedByBookings(book, mainNumber))
        return QStringLiteral(
            "Es kann keine Unterkategorie angelegt werden, da schon Datensätze in der Hauptkategorie "
            "OHNE Unterkategorie vorhanden sind, Sie müssen erst alle Datensätze der Hauptkategorie "
            "verschieben !");
    return QString();
}

Change newSub(Book& book, qint64 mainNumber, const QString& name) {
    Change c;
    // The name is only checked when there is no refusal, so at most one message is returned.
    c.message = newSubRefusal(book, mainNumber);
    if (c.message.isEmpty())
        c.message = checkSubName(book, mainNumber, name);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Unterkategorie %1 angelegt").arg(name.trimmed()),
                 OperationKind::Category);
    Query q(book,
            QStringLiteral(
                "insert into Unterkat (KategorieNr, Unterkategorie) values (:KategorieNr, :Unterkategorie)"));
    q.bind(QStringLiteral("KategorieNr"), mainNumber);
    q.bind(QStringLiteral("Unterkategorie"), name.trimmed());
    q.exec();
    op.commit();
    c.ok = true;
    c.number = q.lastInsertId();
    return c;
}

Change renameSub(Book& book, qint64 subNumber, qint64 mainNumber, const QString& name) {
    Change c;
    c.message = checkSubName(book, mainNumber, name, subNumber);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Unterkategorie umbenannt"), OperationKind::Category);
    // Only Nr selects the row; mainNumber is used for the duplicate check alone.
    Query q(book, QStringLiteral("update Unterkat set Unterkategorie = :Unterkategorie where (Nr = :Nr )"));
    q.bind(QStringLiteral("Unterkategorie"), name.trimmed());
    q.bind(QStringLiteral("Nr"), subNumber);
    q.exec();
    op.commit();
    c.ok = true;
    c.number = subNumber;
    return c;
}

QString subDeleteRefusal(Book& book, qint64 mainNumber, qint64 subNumber) {
    // Refused while any booking uses this pair of main and subcategory.
    Query q(book, QStringLiteral(
                      "select * from Zahlungen_TB where Kat_id = :Kat_id and Unterkat_id = :Unterkat_id"));
    q.bind(QStringLiteral("Kat_id"), mainNumber);
    q.bind(QStringLiteral("Unterkat_id"), subNumber);
    q.open();
    if (!q.isEmpty())
        return QStringLiteral(
            "Diese Unterkategorie kann nicht gelöscht werden!, Sie müssen erst alle Datensätze mit "
            "dieser Unterkategorien ändern bzw. löschen !");
    return QString();
}

void deleteSub(Book& book, qint64 subNumber) {
    Operation op(book, QStringLiteral("Unterkategorie gelöscht"), OperationKind::Category);
    Query q(book, QStringLiteral("delete From Unterkat where (Nr = :Nr)"));
    q.bind(QStringLiteral("Nr"), subNumber);
    q.exec();
    op.commit();
}

MoveResult moveMain(Book& book, const QString& name, bool up, bool includeHidden) {
    Query self = mainByName(book, name);
    if (self.isEmpty())
        return MoveResult::NotFound;
    const qint64 number = self.integer(QStringLiteral("KategorieNr"));
    const qint64 r = self.integer(QStringLiteral("Reihenfolge"));
    // Without includeHidden, hidden categories are left out, so the move swaps with the nearest
    // shown neighbour.
    const QString filter = includeHidden ? QString() : QStringLiteral("eingeblendet and ");
    // The list runs descending when moving up and ascending when moving down, so in both cases the
    // next row is the neighbour in the direction of the move. Rows with Reihenfolge 0 or below are
    // never part of it.
    Query c(book, QStringLiteral("select * from Hauptkat where %1Reihenfolge > 0 order by Reihenfolge %2")
                      .arg(filter, up ? QStringLiteral("desc") : QStringLiteral("asc")));
    c.open();
    if (c.isEmpty())
        return MoveResult::AtEdge;
    c.last();
    // The last row of this order is the far end, so a category holding its position cannot move
    // further.
    if (c.integer(QStringLiteral("Reihenfolge")) == r)
        return MoveResult::AtEdge;
    // Example: positions 1, 2 and 3, moving the one at 2 up. Descending order is 3, 2, 1; the row
    // after 2 is 1, so the category gets 1 and its neighbour gets 2.
    for (c.first(); !c.eof(); c.next()) {
        if (c.integer(QStringLiteral("Reihenfolge")) != r)
            continue;
        c.next();
        if (c.eof())
            return MoveResult::AtEdge;
        const qint64 r2 = c.integer(QStringLiteral("Reihenfolge"));
        const qint64 neighbour = c.integer(QStringLiteral("KategorieNr"));
        Operation op(book, QStringLiteral("Kategorie %1 verschoben").arg(name), OperationKind::Category);
        // Both updates run inside one Operation that is committed once.
        for (const auto& [nr, pos] : {std::pair{number, r2}, std::pair{neighbour, r}}) {
            Query u(book,
                    QStringLiteral(
                        "update Hauptkat set Reihenfolge = :Reihenfolge where KategorieNr = :KategorieNr"));
            u.bind(QStringLiteral("Reihenfolge"), pos);
            u.bind(QStringLiteral("KategorieNr"), nr);
            u.exec();
        }
        op.commit();
        return MoveResult::Moved;
    }
    // Reached when the category is not in the filtered list, for example a hidden one without
    // includeHidden.
    return MoveResult::NotFound;
}

void setShown(Book& book, const QString& name, bool shown) {
    Operation op(book,
                 shown ? QStringLiteral("Kategorie %1 eingeblendet").arg(name)
                       : QStringLiteral("Kategorie %1 ausgeblendet").arg(name),
                 OperationKind::Category);
    Query q(book, QStringLiteral(
                      "update Hauptkat set eingeblendet = :eingeblendet where KategorieNr = :KategorieNr"));
    q.bind(QStringLiteral("eingeblendet"), shown);
    // The row is found through mainNumberOf by name.
    q.bind(QStringLiteral("KategorieNr"), mainNumberOf(book, name));
    q.exec();
    op.commit();
}

void saveOpenStates(Book& book, const QList<QPair<QString, bool>>& states) {
    Operation op(book, QStringLiteral("Geöffnete Kategorien gemerkt"), OperationKind::View);
    for (const auto& [name, open] : states) {
        Query check = mainByName(book, name);
        // Unknown names and unchanged states are skipped, so only rows that differ are written.
        if (check.isEmpty() || check.boolean(QStringLiteral("geoeffnet")) == open)
            continue;
        Query q(book,
                QStringLiteral(
                    "update Hauptkat set geoeffnet = :geoeffnet where Hauptkategorie = :Hauptkategorie"));
        q.bind(QStringLiteral("geoeffnet"), open);
        q.bind(QStringLiteral("Hauptkategorie"), name);
        q.exec();
    }
    // The Operation is committed even when no row changed.
    op.commit();
}

QString slotLabel(Book& book, int slot) {
    Query q(book, QStringLiteral("select * from Ueberwachungstabelle order by UeNr"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // Rows are scanned in UeNr order until the one matching slot is found.
        if (q.integer(QStringLiteral("UeNr")) != slot)
            continue;
        const qint64 main = q.integer(QStringLiteral("hK_nr"));
        const qint64 sub = q.integer(QStringLiteral("uk_nr"));
        // Main number 0 marks an unassigned slot; a slot without a row gets the same label.
        if (main == 0)
            return QStringLiteral("Zuweisung - klick Mich");
        const QString mainName = mainNameOf(book, main);
        // Subcategory 0 stands for the whole main category and is shown as "alles". Example: main
        // 3 and sub 0 give "<name of 3> / alles".
        const QString subName = sub == 0 ? QStringLiteral("alles") : subNameOf(book, main, sub);
        return mainName + QStringLiteral(" / ") + (subName.isEmpty() ? QStringLiteral("Fehler") : subName);
    }
    return QStringLiteral("Zuweisung - klick Mich");
}

void assignSlot(Book& book, int slot, qint64 mainNumber, qint64 subNumber) {
    Operation op(book, QStringLiteral("Überwachung %1 zugeordnet").arg(slot), OperationKind::Category);
    // The slot row must already exist; no row is inserted here.
    Query q(book, QStringLiteral(
                      "update Ueberwachungstabelle set hK_nr = :hK_nr, uk_nr = :uk_nr where UeNr = :UeNr"));
    q.bind(QStringLiteral("hK_nr"), mainNumber);
    q.bind(QStringLiteral("uk_nr"), subNumber);
    q.bind(QStringLiteral("UeNr"), slot);
    q.exec();
    op.commit();
}

} // namespace Categories
