#include "registers.h"

#include "costcentre.h"
#include "store/operation.h"
#include "store/query.h"

namespace Registers {

namespace {

QString takenText() {
    return QStringLiteral("Es gibt schon eine Register, mit dem gleichen \" Name \" !");
}

void setMembership(Book& book, qint64 costCentreNr, qint64 registerNr, qint64 position) {
    Query q(book, QStringLiteral("update Kundennummer_TB set Register_ID = :Register_ID, Ordnung = :Ordnung "
                                 "where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Register_ID"), registerNr);
    q.bind(QStringLiteral("Ordnung"), position);
    q.bind(QStringLiteral("KundenNr"), costCentreNr);
    q.exec();
}

struct Member {
    qint64 costCentreNr = 0;
    qint64 position = 0;
    bool inactive = false;
};
// Every cost centre of the register in its order; equal positions by number.
QVector<Member> members(Book& book, qint64 registerNr) {
    Query q(book, QStringLiteral("select KundenNr, Ordnung, inaktiv from Kundennummer_TB where Register_ID = "
                                 ":Register_ID and KundenNr <> :Platzhalter order by Ordnung, KundenNr"));
    q.bind(QStringLiteral("Register_ID"), registerNr);
    q.bind(QStringLiteral("Platzhalter"), CostCentres::kPlaceholder);
    q.open();
    QVector<Member> out;
    for (q.first(); !q.eof(); q.next())
        out.append(Member{q.integer(QStringLiteral("KundenNr")), q.integer(QStringLiteral("Ordnung")),
                          q.boolean(QStringLiteral("inaktiv"))});
    return out;
}

void setOrder(Book& book, qint64 costCentreNr, qint64 position) {
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Ordnung = :Ordnung where(KundenNR = :KundenNR)"));
    q.bind(QStringLiteral("Ordnung"), position);
    q.bind(QStringLiteral("KundenNR"), costCentreNr);
    q.exec();
}

// The register a cost centre is in (0 for none); nothing when there is no such cost centre.
std::optional<qint64> registerOf(Book& book, qint64 costCentreNr) {
    Query q(book, QStringLiteral("select Register_ID from Kundennummer_TB where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), costCentreNr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("Register_ID"));
}

} // namespace

QStringList names(Book& book) {
    Query q(book,
            QStringLiteral("select Registername from Registertabelle order by Registername collate GERMAN"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Registername"));
    return out;
}

std::optional<qint64> numberOf(Book& book, const QString& name) {
    Query q(book,
            QStringLiteral("select * from Registertabelle where Registername = :Registername order by Nr"));
    q.bind(QStringLiteral("Registername"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("Nr"));
}

QString noRegisterEntry() {
    return QStringLiteral("Noch keine Register angelegt");
}

QVector<CostCentreName> unfiled(Book& book) {
    Query q(book,
            QStringLiteral("select KundenNr, Beschreibung from Kundennummer_TB where Register_ID = "
                           ":Register_ID and KundenNr <> :Platzhalter order by Beschreibung collate GERMAN"));
    q.bind(QStringLiteral("Register_ID"), 0);
    q.bind(QStringLiteral("Platzhalter"), CostCentres::kPlaceholder);
    q.open();
    QVector<CostCentreName> out;
    for (q.first(); !q.eof(); q.next())
        out.append(
            CostCentreName{q.integer(QStringLiteral("KundenNr")), q.text(QStringLiteral("Beschreibung"))});
    return out;
}

QVector<Entry> entries(Book& book, qint64 registerNr, bool onlyActive, const QDate& today) {
    QVector<Entry> out;
    if (registerNr <= 0)
        return out;
    Query q(book,
            QStringLiteral("select k.*, f.Zahlungsweise, a.Firma from Kundennummer_TB k left join Fristen_TB "
                           "f on f.FristenNr = k.Frist_id left join Adressen_TB a on a.AdressenNr = "
                           "k.Adressen_id where") +
                (onlyActive ? QStringLiteral(" not k.inaktiv and") : QString()) +
                QStringLiteral(" k.Register_ID = :Register_ID and k.KundenNr <> :Platzhalter order by "
                               "k.Ordnung, k.KundenNr"));
    q.bind(QStringLiteral("Register_ID"), registerNr);
    q.bind(QStringLiteral("Platzhalter"), CostCentres::kPlaceholder);
    q.open();
    // The next payment by date within a year from today.
    Query pay(book, QStringLiteral("select Zahlungsbetrag from Zahlungen_TB where Kundennummer_id = "
                                   ":Kundennummer_id and (Zahlungsdatum between :von and :bis) order by "
                                   "Zahlungsdatum, Nr"));
    for (q.first(); !q.eof(); q.next()) {
        Entry e;
        e.costCentreNr = q.integer(QStringLiteral("KundenNr"));
        e.position = q.integer(QStringLiteral("Ordnung"));
        e.inactive = q.boolean(QStringLiteral("inaktiv"));
        e.name = q.text(QStringLiteral("Beschreibung"));
        e.customerNumber = q.text(QStringLiteral("Kundennummer"));
        e.intervalName = q.text(QStringLiteral("Zahlungsweise"));
        e.companyName = q.text(QStringLiteral("Firma"));
        e.contractEnd = q.date(QStringLiteral("Vertragsende"));
        pay.bind(QStringLiteral("Kundennummer_id"), e.costCentreNr);
        pay.bind(QStringLiteral("von"), today);
        pay.bind(QStringLiteral("bis"), today.addMonths(12));
        pay.open();
        if (!pay.isEmpty())
            e.nextAmount = pay.money(QStringLiteral("Zahlungsbetrag"));
        out << e;
    }
    return out;
}

QString endText(const Entry& e) {
    return e.contractEnd.isValid() ? e.contractEnd.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString newCaption() {
    return QStringLiteral("Neues Register anlegen");
}

QString renameCaption() {
    return QStringLiteral("Register Name ändern");
}

QString nameRefusal(Book& book, const QString& name, const QString& renaming) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Bitte einen Namen für das Register eingeben!");
    if (n.size() > kMaxName)
        return QStringLiteral("Der Name des Registers ist zu lang (höchstens %1 Zeichen)!").arg(kMaxName);
    // Names are compared without regard to case, as the old engine did; a register being
    // renamed clashes with itself only when its name stays exactly the same.
    for (const QString& taken : names(book))
        if (taken.compare(n, Qt::CaseInsensitive) == 0 && (taken != renaming || n == renaming))
            return takenText();
    return QString();
}

QString create(Book& book, const QString& name) {
    const QString refusal = nameRefusal(book, name);
    if (!refusal.isEmpty())
        return refusal;
    Operation op(book, QStringLiteral("Register %1 angelegt").arg(name.trimmed()), OperationKind::Register);
    Query q(book, QStringLiteral("insert into Registertabelle (Registername) Values   (:Registername)"));
    q.bind(QStringLiteral("Registername"), name.trimmed());
    q.exec();
    op.commit();
    return QString();
}

QString rename(Book& book, const QString& oldName, const QString& newName) {
    const std::optional<qint64> nr = numberOf(book, oldName);
    if (!nr)
        return noActiveRegister();
    const QString n = newName.trimmed();
    const QString refusal = nameRefusal(book, n, oldName);
    if (!refusal.isEmpty())
        return refusal;
    Operation op(book, QStringLiteral("Register in %1 umbenannt").arg(newName.trimmed()),
                 OperationKind::Register);
    Query q(book, QStringLiteral("update Registertabelle set Registername = :Registername where Nr = :Nr"));
    q.bind(QStringLiteral("Registername"), n);
    q.bind(QStringLiteral("Nr"), *nr);
    q.exec();
    op.commit();
    return QString();
}

QString noActiveRegister() {
    return QStringLiteral("Es ist kein Register aktiv oder noch kein Register vorhanden!");
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll das Register vom  ") + name + QStringLiteral(" wirklich gelöscht werden ?");
}

QString remove(Book& book, const QString& name) {
    const std::optional<qint64> nr = numberOf(book, name);
    if (!nr)
        return noActiveRegister();
    Operation op(book, QStringLiteral("Register %1 gelöscht").arg(name), OperationKind::Register);
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Register_ID = :Register_ID, Ordnung = :Ordnung where "
                           "Register_ID = :Alt"));
    q.bind(QStringLiteral("Register_ID"), 0);
    q.bind(QStringLiteral("Ordnung"), 0);
    q.bind(QStringLiteral("Alt"), *nr);
    q.exec();
    Query d(book, QStringLiteral("delete From Registertabelle where Nr = :Nr"));
    d.bind(QStringLiteral("Nr"), *nr);
    d.exec();
    op.commit();
    return QString();
}

QString file(Book& book, const QString& registerName, qint64 costCentreNr) {
    const std::optional<qint64> nr = numberOf(book, registerName);
    if (!nr)
        return noActiveRegister();
    const std::optional<qint64> old =
        costCentreNr > CostCentres::kPlaceholder ? registerOf(book, costCentreNr) : std::nullopt;
    if (!old)
        return CostCentres::noCostCentreSelected();
    if (*old == *nr)
        return QString();
    Operation op(book, QStringLiteral("Kostenstelle in Register %1 abgelegt").arg(registerName),
                 OperationKind::Register);
    qint64 last = 0;
    for (const Member& m : members(book, *nr))
        last = std::max(last, m.position);
    setMembership(book, costCentreNr, *nr, last + 1);
    if (*old != 0)
        renumber(book, *old);
    op.commit();
    return QString();
}

QString unfileQuestion(const QString& name) {
    return QStringLiteral("Soll der Datensatz \" ") + name +
           QStringLiteral(" \" aus dem Register entfernt werden?");
}

QString unfile(Book& book, qint64 costCentreNr) {
    const std::optional<qint64> old =
        costCentreNr > CostCentres::kPlaceholder ? registerOf(book, costCentreNr) : std::nullopt;
    if (!old)
        return CostCentres::noCostCentreSelected();
    if (*old == 0)
        return QString();
    Operation op(book, QStringLiteral("Kostenstelle aus dem Register entfernt"), OperationKind::Register);
    setMembership(book, costCentreNr, 0, 0);
    renumber(book, *old);
    op.commit();
    return QString();
}

void renumber(Book& book, qint64 registerNr) {
    Operation op(book, QStringLiteral("Sortierung des Registers repariert"), OperationKind::Register);
    const QVector<Member> all = members(book, registerNr);
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].position != i + 1)
            setOrder(book, all[i].costCentreNr, i + 1);
    op.commit();
}

QString repairedText() {
    return QStringLiteral("Die Sortierung wurde erfolgreich repariert!");
}

bool move(Book& book, qint64 costCentreNr, bool up, bool onlyActive) {
    const std::optional<qint64> reg = registerOf(book, costCentreNr);
    if (!reg || *reg == 0)
        return false;
    const QVector<Member> all = members(book, *reg);
    // The neighbour is the next row the grid shows.
    qsizetype at = -1, other = -1;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].costCentreNr == costCentreNr)
            at = i;
    if (at < 0)
        return false;
    for (qsizetype i = at + (up ? -1 : 1); i >= 0 && i < all.size(); i += up ? -1 : 1)
        if (!onlyActive || !all[i].inactive) {
            other = i;
            break;
        }
    if (other < 0)
        return false;
    Operation op(book, QStringLiteral("Kostenstelle im Register verschoben"), OperationKind::Register);
    for (qsizetype i = 0; i < all.size(); ++i) {
        qint64 position = i + 1;
        if (i == at)
            position = other + 1;
        else if (i == other)
            position = at + 1;
        if (all[i].position != position)
            setOrder(book, all[i].costCentreNr, position);
    }
    op.commit();
    return true;
}

} // namespace Registers

namespace ReceiptFolders {

QVector<Folder> list(Book& book) {
    Query q(book, QStringLiteral("select * from Kassenzetteltabelle order by Nr"));
    q.open();
    QVector<Folder> out;
    for (q.first(); !q.eof(); q.next())
        out.append(Folder{q.integer(QStringLiteral("Nr")), q.text(QStringLiteral("Kassenzettelname"))});
    return out;
}

QString freeName() {
    return QStringLiteral("-");
}

namespace {

void setName(Book& book, qint64 nr, const QString& name) {
    Query q(book,
            QStringLiteral("update Kassenzetteltabelle set Kassenzettelname = :Kassenzettelname where(Nr = "
                           ":Nr)"));
    q.bind(QStringLiteral("Kassenzettelname"), name);
    q.bind(QStringLiteral("Nr"), nr);
    q.exec();
}

} // namespace

AddResult add(Book& book, const QString& name) {
    AddResult r;
    const QString n = name.trimmed();
    r.error = true;
    if (n.isEmpty() || n == freeName()) {
        r.message = QStringLiteral("Es wurde keine Kategorie ausgewählt!");
        return r;
    }
    if (n.size() > Registers::kMaxName) {
        r.message = QStringLiteral("Der Name ist zu lang (höchstens %1 Zeichen)!").arg(Registers::kMaxName);
        return r;
    }
    const QVector<Folder> folders = list(book);
    Operation op(book, QStringLiteral("Kassenzettel-Kategorie %1 angelegt").arg(name.trimmed()),
                 OperationKind::Register);
    qint64 slot = 0;
    for (const Folder& f : folders) {
        if (f.name == n) {
            r.message = QStringLiteral("Diese Kassenzettel-Kategorie besteht bereits! (Nr. %1)").arg(f.nr);
            r.nr = f.nr;
            return r;
        }
        if (slot == 0 && f.name == freeName())
            slot = f.nr;
    }
    if (slot != 0) {
        setName(book, slot, n);
        r.nr = slot;
    } else {
        Query q(book, QStringLiteral("insert into Kassenzetteltabelle (Kassenzettelname) Values   "
                                     "(:Kassenzettelname)"));
        q.bind(QStringLiteral("Kassenzettelname"), n);
        q.exec();
        r.nr = q.lastInsertId();
    }
    op.commit();
    r.ok = true;
    r.error = false;
    r.message = QStringLiteral("Erfolgreich hinzugefügt als Nr. %1").arg(r.nr);
    return r;
}

QString menuText(const QString& name) {
    return QStringLiteral("\" ") + name + QStringLiteral(" \" als Kassenzettel-Kategorie festlegen");
}

QString clearQuestion(const QString& name) {
    return QStringLiteral("Soll \" ") + name + QStringLiteral(" \" gelöscht werden ? ");
}

void clear(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Kassenzettel-Kategorie gelöscht"), OperationKind::Register);
    setName(book, nr, freeName());
    op.commit();
}

std::optional<qint64> move(Book& book, qint64 nr, bool up) {
    const QVector<Folder> folders = list(book);
    qsizetype at = -1;
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (folders[i].nr == nr)
            at = i;
    const qsizetype other = up ? at - 1 : at + 1;
    if (at < 0 || other < 0 || other >= folders.size())
        return std::nullopt;
    Operation op(book, QStringLiteral("Kassenzettel-Kategorie verschoben"), OperationKind::Register);
    setName(book, folders[other].nr, folders[at].name);
    setName(book, folders[at].nr, folders[other].name);
    op.commit();
    return folders[other].nr;
}

} // namespace ReceiptFolders
