/*
 * Keeps links between owners and file paths in Kassenzettelpdf_Tabelle, where the owner is the
 * pair ID_Nr (booking) and ID_Fest_Nr (cost centre) with the other set to 0. list and read fetch
 * rows. add, unlink, relink and move each check first and then change rows inside one Operation,
 * and the stored order lives in Sortierung. Contract documents are put in front and renumbered,
 * while receipts are appended after the highest position. The remaining functions build the German
 * captions, questions and messages the dialogs show.
 */
#include "documents.h"

#include "store/operation.h"
#include "store/query.h"

#include <algorithm>

namespace Documents {

namespace {

// Counted in QString characters of the untrimmed path; longer paths are refused by pathRefusal.
constexpr int kMaxPath = 255;

const QString kSelect = QStringLiteral("select * from Kassenzettelpdf_Tabelle ");
const QString kOwnerWhere = QStringLiteral("where ID_Nr = :ID_Nr and ID_Fest_Nr = :ID_Fest_Nr ");
// Equal positions keep the order in which the links were made.
const QString kOrder = QStringLiteral("order by Sortierung, ID");

// The name is derived from the stored path on every read, not read from a column.
Document documentFromRow(const Query& q) {
    Document d;
    d.id = q.integer(QStringLiteral("ID"));
    d.path = q.text(QStringLiteral("Kassenzettelpfad"));
    d.name = fileNamePart(d.path);
    d.position = q.integer(QStringLiteral("Sortierung"));
    return d;
}

// Both columns are always bound, the unused one as 0. A query for a booking therefore matches only
// links whose ID_Fest_Nr is 0, and the reverse holds for a cost centre.
void bindOwner(Query& q, const Owner& owner) {
    q.bind(QStringLiteral("ID_Nr"), owner.bookingNr);
    q.bind(QStringLiteral("ID_Fest_Nr"), owner.costCentreNr);
}

void setPosition(Book& book, qint64 id, qint64 position) {
    Query q(book,
            QStringLiteral("update Kassenzettelpdf_Tabelle set Sortierung = :Sortierung where ID = :ID"));
    q.bind(QStringLiteral("Sortierung"), position);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
}

// A path of only spaces counts as no file, but the length limit is measured on the path as given,
// spaces included.
QString pathRefusal(const QString& path) {
    if (path.trimmed().isEmpty())
        return QStringLiteral("Es wurde keine Datei ausgewählt!");
    if (path.size() > kMaxPath)
        return QStringLiteral("Der Pfad der Datei ist zu lang (höchstens %1 Zeichen):\r\n").arg(kMaxPath) +
               path;
    return QString();
}

Owner ownerOf(const Query& q) {
    return Owner{q.integer(QStringLiteral("ID_Nr")), q.integer(QStringLiteral("ID_Fest_Nr"))};
}

} // namespace

// A number of 1 or less becomes 0, giving an owner that isValid rejects.
Owner forCostCentre(qint64 costCentreNr) {
    return Owner{0, costCentreNr > 1 ? costCentreNr : 0};
}

// For example, (7, false, 5) gives {0, 5}, the cost centre's documents; (7, true, 5) and (7,
// false, 1) both give {7, 0}; and a booking number of 0 or less with no cost centre gives an
// invalid owner.
Owner forBooking(qint64 nr, bool oneOff, qint64 costCentreNr) {
    if (!oneOff && costCentreNr > 1)
        return Owner{0, costCentreNr};
    return Owner{nr > 0 ? nr : 0, 0};
}

// Taking the later of the two separators handles mixed paths. "C:\a/b.pdf" gives "b.pdf", and
// "C:b.pdf", which has no slash, falls back to the colon and also gives "b.pdf".
QString fileNamePart(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        return path.mid(slash + 1);
    const qsizetype colon = path.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? path.mid(colon + 1) : path;
}

// An invalid owner returns an empty list without touching the book.
QVector<Document> list(Book& book, const Owner& owner) {
    QVector<Document> out;
    if (!owner.isValid())
        return out;
    Query q(book, kSelect + kOwnerWhere + kOrder);
    bindOwner(q, owner);
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << documentFromRow(q);
    return out;
}

Document read(Book& book, qint64 id) {
    Query q(book, kSelect + QStringLiteral("where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.open();
    return q.isEmpty() ? Document() : documentFromRow(q);
}

// The caption counts the real documents, so an empty box reads "(0)" while holding the one
// placeholder entry.
Box box(bool contract, const QVector<Document>& docs) {
    Box b;
    const QString word = contract ? QStringLiteral("Unterlagen") : QStringLiteral("Rechnungen");
    b.caption = word + QStringLiteral(" (%1):").arg(docs.size());
    b.position = positionText(docs.isEmpty() ? -1 : 0, int(docs.size()));
    b.placeholder = docs.isEmpty();
    if (docs.isEmpty()) {
        b.entries << (contract ? QStringLiteral(" Unterlagen hinzufügen (pdf, jpg...)")
                               : QStringLiteral(" Rechnung hinzufügen (pdf, jpg...)"));
        return b;
    }
    for (const Document& d : docs)
        b.entries << d.name;
    return b;
}

// index is zero-based: index 1 of 3 gives "2 von 3". A negative index or an empty list gives "0
// von 0".
QString positionText(int index, int count) {
    if (count <= 0 || index < 0)
        return QStringLiteral("0 von 0");
    return QStringLiteral("%1 von %2").arg(index + 1).arg(count);
}

// Matches the common tail of both placeholder texts that box produces.
bool isPlaceholder(const QString& entry) {
    return entry.contains(QLatin1String("hinzufügen (pdf, jpg...)"));
}

QString addQuestion(const Owner& owner) {
    return owner.isContract()
               ? QStringLiteral("Soll eine Vertragsunterlage (pdf, jpg...) hinzugefügt werden ?")
               : QStringLiteral("Soll eine Rechnung, Kassenzettel (pdf, jpg...) hinzugefügt werden ?");
}

// The owner and path are checked before the Operation is opened, so a refusal writes nothing.
AddResult add(Book& book, const Owner& owner, const QString& path) {
    AddResult r;
    if (!owner.isValid()) {
        r.message = QStringLiteral("Es wurde keine Buchung oder Kostenstelle ausgewählt!");
        return r;
    }
    r.message = pathRefusal(path);
    if (!r.message.isEmpty())
        return r;

    Operation op(book, QStringLiteral("Dokument %1 verknüpft").arg(fileNamePart(path)),
                 OperationKind::Contract);
    // Receipts replace this start value with the highest position plus one. Contract documents
    // keep 1 so the new link comes first.
    qint64 position = 1;
    if (owner.isContract()) {
        // Newest first: the others move down one place, in their order.
        const QVector<Document> docs = list(book, owner);
        // Only positions that differ are written. For example, three links at 1, 1, 3 become 2, 3,
        // 4, and the new link then takes 1.
        for (int i = 0; i < docs.size(); ++i)
            if (docs[i].position != i + 2)
                setPosition(book, docs[i].id, i + 2);
    } else {
        Query m(book, QStringLiteral("select max (Sortierung) as Nummer from Kassenzettelpdf_Tabelle where "
                                     "ID_Fest_Nr = :ID_Fest_Nr and ID_Nr = :ID_Nr"));
        bindOwner(m, owner);
        m.open();
        // Without earlier receipts the max is null or absent, so the first receipt gets position
        // 1.
        position =
            (m.isEmpty() || m.isNull(QStringLiteral("Nummer")) ? 0 : m.integer(QStringLiteral("Nummer"))) + 1;
    }
    Query ins(book, QStringLiteral(
                        "insert into Kassenzettelpdf_Tabelle (Kassenzettelpfad,ID_Nr,ID_Fest_Nr,Sortierung) "
                        "Values   (:Kassenzettelpfad,:ID_Nr,:ID_Fest_Nr,:Sortierung)"));
    ins.bind(QStringLiteral("Kassenzettelpfad"), path);
    bindOwner(ins, owner);
    ins.bind(QStringLiteral("Sortierung"), position);
    ins.exec();
    r.id = ins.lastInsertId();
    op.commit();
    r.ok = true;
    return r;
}

QString unlinkQuestion(const QString& entry) {
    return QStringLiteral("Soll die Verknüpfung zum Dokument  \"") + entry +
           QStringLiteral("\"  gelöscht werden? (Das Dokument wird nicht gelöscht, Nur die Verknüpfung)");
}

// An unknown id returns 0 before any Operation is opened.
int unlink(Book& book, qint64 id) {
    Query q(book, kSelect + QStringLiteral("where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.open();
    if (q.isEmpty())
        return 0;
    Operation op(book, QStringLiteral("Dokument-Verknüpfung gelöscht"), OperationKind::Contract);
    // The delete matches owner and path, not the ID, so every link of this owner to the same file
    // goes, and the return value can exceed 1.
    Query d(book, QStringLiteral("delete From Kassenzettelpdf_Tabelle where ID_Nr = :ID_Nr and ID_Fest_Nr = "
                                 ":ID_Fest_Nr and Kassenzettelpfad = :Kassenzettelpfad"));
    bindOwner(d, ownerOf(q));
    d.bind(QStringLiteral("Kassenzettelpfad"), q.text(QStringLiteral("Kassenzettelpfad")));
    const int gone = d.exec();
    op.commit();
    return gone;
}

QString notFoundText(const QString& path) {
    return QStringLiteral("Die Datei  \"") + path + QStringLiteral("\"  wurde nicht gefunden!");
}

QString relinkQuestion(const QString& path) {
    return notFoundText(path) +
           QStringLiteral("\r\n\r\nSoll die Verknüpfung auf den neuen Ort der Datei gesetzt werden?");
}

QString relink(Book& book, qint64 id, const QString& path) {
    const QString refusal = pathRefusal(path);
    if (!refusal.isEmpty())
        return refusal;
    Operation op(book, QStringLiteral("Dokument %1 neu verknüpft").arg(fileNamePart(path)),
                 OperationKind::Contract);
    Query q(book,
            QStringLiteral("update Kassenzettelpdf_Tabelle set Kassenzettelpfad = :Kassenzettelpfad where "
                           "ID = :ID"));
    q.bind(QStringLiteral("Kassenzettelpfad"), path);
    q.bind(QStringLiteral("ID"), id);
    // exec returns the number of rows changed. 0 means the link was deleted meanwhile, and the
    // function returns without commit.
    if (q.exec() == 0)
        return QStringLiteral("Die Verknüpfung besteht nicht mehr!");
    op.commit();
    return QString();
}

// The owner is taken from the stored row, so a move stays within that link's own list.
MoveResult move(Book& book, qint64 id, bool up) {
    Query o(book, kSelect + QStringLiteral("where ID = :ID"));
    o.bind(QStringLiteral("ID"), id);
    o.open();
    if (o.isEmpty())
        return MoveResult::Gone;
    const QVector<Document> docs = list(book, ownerOf(o));
    qsizetype at = -1;
    for (qsizetype i = 0; i < docs.size(); ++i)
        if (docs[i].id == id)
            at = i;
    const qsizetype other = up ? at - 1 : at + 1;
    // at stays -1 if the link is missing from its owner's list. up at the first entry, or down at
    // the last, is also refused.
    if (at < 0 || other < 0 || other >= docs.size())
        return MoveResult::NotPossible;

    // Positions 1..n in the shown order, then the two swap places: links that shared a
    // position would otherwise get the same number again and stay where they were.
    Operation op(book, QStringLiteral("Dokument verschoben"), OperationKind::Contract);
    // Example with positions 1, 1, 2, at = 0 and down: other = 1, so the rows get 2, 1, 3. Only
    // the first two are rewritten.
    for (qsizetype i = 0; i < docs.size(); ++i) {
        qint64 position = i + 1;
        if (i == at)
            position = other + 1;
        else if (i == other)
            position = at + 1;
        if (docs[i].position != position)
            setPosition(book, docs[i].id, position);
    }
    op.commit();
    return MoveResult::Moved;
}

QString notPossibleText() {
    return QStringLiteral("Das ist nicht möglich!");
}

} // namespace Documents
