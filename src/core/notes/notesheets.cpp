#include "notesheets.h"

#include "store/operation.h"
#include "store/query.h"

namespace NoteSheets {

namespace {

const QString kNotFound = QStringLiteral("Zettel nicht gefunden");
// The characters the name dialog does not accept; a name is also a file name on export.
const QString kForbidden = QStringLiteral("\\/:*?\"<>,");

Sheet sheetFrom(const Query& q) {
    Sheet s;
    s.id = q.integer(QStringLiteral("ID"));
    s.name = q.text(QStringLiteral("Blattname"));
    s.position = int(q.integer(QStringLiteral("Reihenfolge")));
    s.colour = q.isNull(QStringLiteral("Farbe")) ? kDefaultColour : int(q.integer(QStringLiteral("Farbe")));
    s.content = q.value(QStringLiteral("Merkzettel")).toByteArray();
    return s;
}

// IDs in the user's order; equal or missing positions keep the order of creation.
QVector<QPair<qint64, int>> idsInOrder(Book& book) {
    Query q(book, QStringLiteral("select ID, Reihenfolge from Mekzetteltabelle order by Reihenfolge, ID"));
    q.open();
    QVector<QPair<qint64, int>> ids;
    for (q.first(); !q.eof(); q.next())
        ids.append({q.integer(QStringLiteral("ID")), int(q.integer(QStringLiteral("Reihenfolge")))});
    return ids;
}

// Gives the sheets the positions 1..n in the order of ids; writes only what differs.
void numberInOrder(Book& book, const QVector<QPair<qint64, int>>& ids) {
    Query q(book, QStringLiteral("update Mekzetteltabelle set Reihenfolge = :Reihenfolge where ID = :ID"));
    for (int i = 0; i < ids.size(); ++i) {
        if (ids[i].second == i + 1)
            continue;
        q.bind(QStringLiteral("Reihenfolge"), i + 1);
        q.bind(QStringLiteral("ID"), ids[i].first);
        q.exec();
    }
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QVector<Entry> list(Book& book, bool alphabetical) {
    Query q(book, alphabetical ? QStringLiteral("select ID, Blattname, Reihenfolge from Mekzetteltabelle "
                                                "order by Blattname collate GERMAN, ID")
                               : QStringLiteral("select ID, Blattname, Reihenfolge from Mekzetteltabelle "
                                                "order by Reihenfolge, ID"));
    q.open();
    QVector<Entry> entries;
    for (q.first(); !q.eof(); q.next())
        entries.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Blattname")),
                        int(q.integer(QStringLiteral("Reihenfolge")))});
    return entries;
}

int count(Book& book) {
    return int(
        Query::scalar(book, QStringLiteral("select count(*) from Mekzetteltabelle"), {}, 0).toLongLong());
}

std::optional<Sheet> load(Book& book, qint64 id) {
    Query q(book, QStringLiteral("select * from Mekzetteltabelle where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return sheetFrom(q);
}

std::optional<Sheet> loadAtPosition(Book& book, int position) {
    Query q(book,
            QStringLiteral("select * from Mekzetteltabelle where Reihenfolge = :Reihenfolge order by ID"));
    q.bind(QStringLiteral("Reihenfolge"), position == 0 ? 1 : position);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return sheetFrom(q);
}

bool storeContent(Book& book, qint64 id, const QByteArray& rtf, int colour) {
    Operation op(book, QStringLiteral("Notizblatt gespeichert"), OperationKind::Notes);
    Query q(book, QStringLiteral(
                      "update Mekzetteltabelle set Merkzettel = :Merkzettel, Farbe = :Farbe where ID = :ID"));
    // A null array would be stored as NULL; an empty page is an empty blob.
    q.bind(QStringLiteral("Merkzettel"), rtf.isNull() ? QByteArray("") : rtf);
    q.bind(QStringLiteral("Farbe"), colour);
    q.bind(QStringLiteral("ID"), id);
    if (q.exec() == 0)
        return false;
    op.commit();
    return true;
}

StoreOutcome storeContentOver(Book& book, qint64 id, const Sheet& base, const QByteArray& rtf, int colour,
                              Sheet* theirs) {
    Operation op(book, QStringLiteral("Notizblatt gespeichert"), OperationKind::Notes);
    const std::optional<Sheet> stored = load(book, id);
    if (!stored)
        return StoreOutcome::Gone;
    // A sheet never stored reads as empty, whichever way it was left empty.
    if (stored->content != base.content || stored->colour != base.colour) {
        if (theirs)
            *theirs = *stored;
        return StoreOutcome::Changed;
    }
    storeContent(book, id, rtf, colour);
    op.commit();
    return StoreOutcome::Stored;
}

Question conflictChoice(const QString& name) {
    Question c;
    c.caption = QStringLiteral("Merkzettel");
    c.text = QStringLiteral("Der Merkzettel \"%1\" wurde inzwischen in einem anderen Programmfenster "
                            "geändert.\r\n\r\n"
                            "Meine behalten: die hier gezeigte Fassung ersetzt die andere.\r\n"
                            "Andere übernehmen: die Änderungen hier werden verworfen.\r\n"
                            "Beide behalten: die andere Fassung, darunter die hier gezeigte.")
                 .arg(name);
    c.captions = {QStringLiteral("Meine behalten"), QStringLiteral("Andere übernehmen"),
                  QStringLiteral("Beide behalten")};
    // Return and Escape lose nothing.
    c.defaultButton = 3;
    c.escapeButton = 3;
    return c;
}

QString checkName(Book& book, const QString& name, qint64 exceptId, bool creating) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Es wurde kein Name angegeben");
    if (n.size() > kMaxNameLength)
        return QStringLiteral("Der Name eines Merkzettels darf höchstens %1 Zeichen lang sein.")
            .arg(kMaxNameLength);
    for (const QChar c : n)
        if (kForbidden.contains(c) || c.category() == QChar::Other_Control)
            return QStringLiteral(
                "Der Name darf keines der Zeichen \\ / : * ? \" < > , und keine Steuerzeichen enthalten.");
    // Names are compared without regard to case: sheets are written to files by name, and
    // "Einkauf" and "einkauf" would be one file on many drives.
    for (const Entry& e : list(book, false))
        if (e.id != exceptId && e.name.trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return creating ? QStringLiteral("Dieser Merkzettel existiert schon, Erstellung nicht möglich")
                            : QStringLiteral("Dieser Merkzettel existiert schon, Umbenennung nicht möglich");
    return QString();
}

Change create(Book& book, const QString& name) {
    return create(book, name, QByteArray());
}

Change create(Book& book, const QString& name, const QByteArray& rtf) {
    Change c;
    c.message = checkName(book, name);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Notizblatt %1 angelegt").arg(name.trimmed()), OperationKind::Notes);
    QVariant max;
    try {
        max = Query::scalar(book, QStringLiteral("select max(Reihenfolge) as wert from Mekzetteltabelle"));
    } catch (const DbError&) {
        c.message = QStringLiteral("Unbekannter Fehler");
        return c;
    }
    c.position = max.isNull() ? 1 : int(max.toLongLong()) + 1;
    Query q(book, QStringLiteral("insert into Mekzetteltabelle (Blattname,Reihenfolge,Farbe,Merkzettel) "
                                 "Values   (:Blattname,:Reihenfolge,:Farbe,:Merkzettel)"));
    q.bind(QStringLiteral("Blattname"), name.trimmed());
    q.bind(QStringLiteral("Reihenfolge"), c.position);
    q.bind(QStringLiteral("Farbe"), kDefaultColour);
    q.bind(QStringLiteral("Merkzettel"), rtf.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : rtf);
    q.exec();
    c.id = q.lastInsertId();
    op.commit();
    c.ok = true;
    return c;
}

Change rename(Book& book, qint64 id, const QString& name) {
    Change c;
    c.id = id;
    c.message = checkName(book, name, id, false);
    if (!c.message.isEmpty())
        return c;
    Operation op(book, QStringLiteral("Notizblatt in %1 umbenannt").arg(name.trimmed()),
                 OperationKind::Notes);
    Query q(book, QStringLiteral("update Mekzetteltabelle set Blattname = :Blattname where ID = :ID"));
    q.bind(QStringLiteral("Blattname"), name.trimmed());
    q.bind(QStringLiteral("ID"), id);
    if (q.exec() == 0) {
        c.message = kNotFound;
        return c;
    }
    op.commit();
    c.ok = true;
    return c;
}

QString deleteRefusal(Book& book, qint64 id, bool alphabetical) {
    const QVector<Entry> entries = list(book, alphabetical);
    if (entries.isEmpty() || entries.first().id == id)
        return QStringLiteral("Der 1. Merkzettel kann nicht gelöscht werden!");
    for (const Entry& e : entries)
        if (e.id == id)
            return QString();
    return kNotFound;
}

Change remove(Book& book, qint64 id, bool alphabetical) {
    Change c;
    c.message = deleteRefusal(book, id, alphabetical);
    if (!c.message.isEmpty())
        return c;
    const QVector<Entry> entries = list(book, alphabetical);
    int index = 0;
    while (entries[index].id != id)
        ++index;
    Operation op(book, QStringLiteral("Notizblatt gelöscht"), OperationKind::Notes);
    Query q(book, QStringLiteral("delete From Mekzetteltabelle where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    numberInOrder(book, idsInOrder(book));
    op.commit();
    c.ok = true;
    c.id = id;
    c.position = std::max(1, index == entries.size() - 1 ? index - 1 : index);
    return c;
}

bool move(Book& book, int from, int to) {
    QVector<QPair<qint64, int>> ids = idsInOrder(book);
    if (from < 1 || to < 1 || from > ids.size() || to > ids.size())
        return false;
    Operation op(book, QStringLiteral("Notizblatt verschoben"), OperationKind::Notes);
    ids.move(from - 1, to - 1);
    numberInOrder(book, ids);
    op.commit();
    return true;
}

int positionOfName(Book& book, const QString& name) {
    try {
        Query q(book, QStringLiteral("select * from Mekzetteltabelle where Blattname = :Blattname"));
        q.bind(QStringLiteral("Blattname"), name);
        q.open();
        if (!q.isEmpty())
            return int(q.integer(QStringLiteral("Reihenfolge")));
    } catch (const DbError&) {
    }
    return 0;
}

QString nameAtPosition(Book& book, int position) {
    try {
        Query q(book, QStringLiteral("select * from Mekzetteltabelle where Reihenfolge = :Reihenfolge"));
        q.bind(QStringLiteral("Reihenfolge"), position);
        q.open();
        if (!q.isEmpty())
            return q.text(QStringLiteral("Blattname"));
    } catch (const DbError&) {
    }
    return QString();
}

qint64 idOfName(Book& book, const QString& name) {
    try {
        Query q(book, QStringLiteral("select * from Mekzetteltabelle where Blattname = :Blattname"));
        q.bind(QStringLiteral("Blattname"), name);
        q.open();
        if (!q.isEmpty())
            return q.integer(QStringLiteral("ID"));
    } catch (const DbError&) {
    }
    return 0;
}

QString nameOfId(Book& book, qint64 id) {
    if (id == 0)
        return noSheetName();
    try {
        Query q(book, QStringLiteral("select * from Mekzetteltabelle where ID = :ID"));
        q.bind(QStringLiteral("ID"), id);
        q.open();
        if (!q.isEmpty())
            return q.text(QStringLiteral("Blattname"));
    } catch (const DbError&) {
    }
    return noSheetName();
}

int navigationPosition(Book& book, const QString& name) {
    if (name == noSheetName())
        return 0;
    try {
        Query q(book, QStringLiteral("select * from Mekzetteltabelle where Blattname = :Blattname"));
        q.bind(QStringLiteral("Blattname"), name);
        q.open();
        if (!q.isEmpty())
            return int(q.integer(QStringLiteral("Reihenfolge")));
    } catch (const DbError&) {
    }
    return 0;
}

QString noSheetName() {
    return QStringLiteral("kein Merkzettel");
}

QString newNameTitle() {
    return QStringLiteral("Name neues Merkblatt (no >> \\, /, :, *, ?, \", <, >)");
}

QString renameTitle() {
    return QStringLiteral("Name Merkblatt Ändern (no >> \\, /, :, *, ?, \", <, >)");
}

QString createQuestion(const QString& name) {
    return QStringLiteral("Soll ein neuer Merkzettel  ") + quoted(name) +
           QStringLiteral("  erstellt werden ?");
}

QString renameQuestion(const QString& oldName, const QString& newName) {
    return QStringLiteral("Soll der Merkzettel  ") + quoted(oldName) + QStringLiteral(" in  ") +
           quoted(newName) + QStringLiteral("  umbenannt werden ?");
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll der Merkzettel ") + quoted(name) +
           QStringLiteral("  wirklich gelöscht werden ?");
}

QString saveQuestion(const QString& name) {
    return QStringLiteral("Sollen die Änderungen in \" ") + name + QStringLiteral(" \" gespeichert werden ?");
}

QString savedMessage(const QString& name) {
    return quoted(name) + QStringLiteral(" - erfolgreich gespeichert!");
}

QString listLabel(int listIndex, int count) {
    return QStringLiteral("Merkzettel-Auswahl   (Nr: %1 von %2)").arg(listIndex).arg(count);
}

QString statusText(const QString& name, bool modified) {
    return QStringLiteral("    Merkzettel:    ") + name +
           (modified ? QStringLiteral("    (Geändert)") : QString());
}

QString lostSaveMessage() {
    return QStringLiteral("Dioe Sicherung des letzten Merkblattes wurde nicht durchgeführt! ");
}

QString importOverwriteQuestion() {
    return QStringLiteral(
        "Bitte neuen Merkzettel nutzen, der vorhandene Merkzettel wird komplett überschrieben, alle alten "
        "Daten sind damit verloren, soll wirklich fortgesetzt werden?");
}

QString exportOneCaption(const QString& name) {
    return QStringLiteral("Merkzettel:    \" ") + name + QStringLiteral(" \"");
}

QString exportAllCaption(int count) {
    return QStringLiteral("alle Merkzettel als RTF (%1)").arg(count);
}

} // namespace NoteSheets
