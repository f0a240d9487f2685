#include "quickstart.h"

#include "store/operation.h"
#include "store/query.h"

#include <QFileInfo>

namespace QuickStart {

namespace {

const QString kSelect = QStringLiteral("select * from Fremdstarttabelle ");

Entry read(const Query& q) {
    Entry e;
    e.id = q.integer(QStringLiteral("ID"));
    e.name = q.text(QStringLiteral("Pr_Name"));
    e.path = q.text(QStringLiteral("Pr_Pfad"));
    e.position = int(q.integer(QStringLiteral("Reihenfolge")));
    return e;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QVector<Entry> entries(Book& book) {
    Query q(book, kSelect + QStringLiteral("order by Reihenfolge"));
    q.open();
    QVector<Entry> out;
    for (; !q.eof(); q.next())
        out << read(q);
    return out;
}

std::optional<Entry> at(Book& book, int position) {
    Query q(book, kSelect + QStringLiteral("where Reihenfolge = :Reihenfolge"));
    q.bind(QStringLiteral("Reihenfolge"), position);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return read(q);
}

QString emptyCaption(int button) {
    return QStringLiteral("- leer %1 -").arg(button);
}

Captions captions(const QVector<Entry>& entries) {
    Captions c;
    for (int i = 1; i <= kButtons; ++i)
        c.buttons << emptyCaption(i);
    if (entries.isEmpty()) {
        c.keepList = true;
        return c;
    }
    for (int i = 0; i < entries.size(); ++i) {
        if (i < kButtons) {
            if (!entries[i].name.isEmpty())
                c.buttons[i] = entries[i].name;
        } else {
            c.list << entries[i].name;
        }
    }
    return c;
}

QString refusal(const QString& name, const QString& path) {
    if (name.size() > kMaxName)
        return QStringLiteral("Die Tasten-Beschriftung darf höchstens %1 Zeichen lang sein.").arg(kMaxName);
    if (path.size() > kMaxPath)
        return QStringLiteral("Der Pfad darf höchstens %1 Zeichen lang sein.").arg(kMaxPath);
    if (hasLineBreak(name) || hasLineBreak(path))
        return QStringLiteral("Beschriftung und Pfad dürfen keinen Zeilenumbruch enthalten.");
    return QString();
}

QString add(Book& book, const QString& name, const QString& path, int* position) {
    const QString refused = refusal(name, path);
    if (!refused.isEmpty())
        return refused;
    Operation op(book, QStringLiteral("Schnellstart %1 angelegt").arg(name), OperationKind::Other);
    const int next =
        int(Query::scalar(book, QStringLiteral("select max (Reihenfolge) as Nummer from Fremdstarttabelle"),
                          {}, 0)
                .toLongLong()) +
        1;
    Query q(book);
    q.add(QStringLiteral("insert into Fremdstarttabelle (Pr_Name,Pr_Pfad,Reihenfolge)"));
    q.add(QStringLiteral("Values   (:Pr_Name,:Pr_Pfad,:Reihenfolge)"));
    q.bind(QStringLiteral("Pr_Name"), name);
    q.bind(QStringLiteral("Pr_Pfad"), path);
    q.bind(QStringLiteral("Reihenfolge"), next);
    q.exec();
    op.commit();
    if (position)
        *position = next;
    return QString();
}

QString change(Book& book, int position, const QString& name, const QString& path) {
    const QString refused = refusal(name, path);
    if (!refused.isEmpty())
        return refused;
    Operation op(book, QStringLiteral("Schnellstart %1 geändert").arg(name), OperationKind::Other);
    Query q(book, QStringLiteral("update Fremdstarttabelle set Pr_Name = :Pr_Name, Pr_Pfad = :Pr_Pfad where "
                                 "Reihenfolge = :Reihenfolge"));
    q.bind(QStringLiteral("Pr_Name"), name);
    q.bind(QStringLiteral("Pr_Pfad"), path);
    q.bind(QStringLiteral("Reihenfolge"), position);
    if (q.exec() == 0)
        return QStringLiteral("Der Eintrag an Position %1 ist nicht mehr vorhanden.").arg(position);
    op.commit();
    return QString();
}

QString remove(Book& book, int position) {
    Operation op(book, QStringLiteral("Schnellstart gelöscht"), OperationKind::Other);
    Query del(book, QStringLiteral("delete From Fremdstarttabelle where Reihenfolge = :Reihenfolge"));
    del.bind(QStringLiteral("Reihenfolge"), position);
    if (del.exec() == 0)
        return QStringLiteral("Der Eintrag an Position %1 ist nicht mehr vorhanden.").arg(position);
    Query behind(book, kSelect + QStringLiteral("where Reihenfolge > :Reihenfolge order by Reihenfolge"));
    behind.bind(QStringLiteral("Reihenfolge"), position);
    behind.open();
    int next = position;
    for (; !behind.eof(); behind.next()) {
        Query u(book,
                QStringLiteral("update Fremdstarttabelle set Reihenfolge = :Reihenfolge where ID = :ID"));
        u.bind(QStringLiteral("Reihenfolge"), next++);
        u.bind(QStringLiteral("ID"), behind.integer(QStringLiteral("ID")));
        u.exec();
    }
    op.commit();
    return QString();
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll \"") + name + QStringLiteral("\" wirklich gelöscht werden ?");
}

MoveResult move(Book& book, qint64 id, int from, int to) {
    if (!at(book, to))
        return MoveResult::NotPossible;
    Operation op(book, QStringLiteral("Schnellstart verschoben"), OperationKind::Other);
    Query self(book,
               QStringLiteral("update Fremdstarttabelle set Reihenfolge = :Reihenfolge where ID = :ID"));
    self.bind(QStringLiteral("Reihenfolge"), to);
    self.bind(QStringLiteral("ID"), id);
    self.exec();
    Query others(book, QStringLiteral("update Fremdstarttabelle set Reihenfolge = :Reihenfolge where "
                                      "Reihenfolge = :Ziel and ID <> :ID"));
    others.bind(QStringLiteral("Reihenfolge"), from);
    others.bind(QStringLiteral("Ziel"), to);
    others.bind(QStringLiteral("ID"), id);
    others.exec();
    op.commit();
    return MoveResult::Moved;
}

QString notPossibleText() {
    return QStringLiteral("Das ist nicht möglich!");
}

Start startFor(const std::optional<Entry>& entry) {
    Start s;
    if (!entry || entry->path.size() < 4)
        return s;
    s.path = entry->path;
    const QString text = entry->path.trimmed();
    for (const char* prefix : {"http://", "https://", "www."})
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            s.action = Action::WebPage;
            s.path = text;
            return s;
        }
    const QFileInfo info(entry->path);
    if (!info.exists())
        s.action = Action::Missing;
    else if (info.isFile() && info.isExecutable())
        s.action = Action::Program;
    else
        s.action = Action::Document;
    return s;
}

Start startFor(Book& book, int position) {
    return startFor(at(book, position));
}

QString missingText(const QString& path) {
    return QStringLiteral("Die Datei  \"") + path + QStringLiteral("\"  konnte nicht gefunden werden!");
}

QString failedText(const QString& path) {
    return QStringLiteral("Die Datei  \"") + path + QStringLiteral("\"  konnte nicht geöffnet werden!");
}

QString noListEntryText() {
    return QStringLiteral("Bitte zuerst einen Eintrag aus der Liste auswählen.");
}

} // namespace QuickStart
