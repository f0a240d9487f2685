#include "events.h"

#include "timers.h"

#include "store/operation.h"
#include "store/query.h"

namespace Events {

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

Row readRow(const Query& q) {
    Row r;
    r.id = q.integer(QStringLiteral("ID"));
    r.date = q.date(QStringLiteral("Termin"));
    r.text = q.text(QStringLiteral("Event"));
    r.code = q.text(QStringLiteral("Event_kurz"));
    r.background = int(q.integer(QStringLiteral("Farbe")));
    r.textColour = int(q.integer(QStringLiteral("S_Farbe")));
    r.reminder = q.boolean(QStringLiteral("erinnern"));
    r.leadDays = int(q.integer(QStringLiteral("Timervorlauf")));
    r.eventNr = q.integer(QStringLiteral("Eventnr"));
    r.multi = q.boolean(QStringLiteral("multi"));
    r.startOrEnd = q.boolean(QStringLiteral("multistartende"));
    r.favourite = q.hasField(QStringLiteral("Favorit")) && q.boolean(QStringLiteral("Favorit"));
    return r;
}

QList<Row> readRows(Query& q) {
    q.open();
    QList<Row> rows;
    for (q.first(); !q.eof(); q.next())
        rows << readRow(q);
    return rows;
}

// Lower bounds compare with ">=" on the day itself, so that a day stored with a time of
// day still counts to its own day.
QList<Row> list(Book& book, const QDate& from, const QDate& toExcl, bool onlyStartEnd) {
    QString sql = QStringLiteral("select * from Event_Tabelle where Termin >= :von");
    if (toExcl.isValid())
        sql += QStringLiteral(" and Termin < :bis");
    if (onlyStartEnd)
        sql += QStringLiteral(" and multistartende");
    sql += QStringLiteral(" order by Termin,multi,ID");
    Query q(book, sql);
    q.bind(QStringLiteral("von"), from.isValid() ? from : QDate(1, 1, 1));
    if (toExcl.isValid())
        q.bind(QStringLiteral("bis"), toExcl);
    return readRows(q);
}

// The text of an event row without its day prefix, exactly as the dialog had it.
QString withoutPrefix(const QString& stored) {
    for (const QString& p : {startPrefix(), endPrefix()}) {
        if (stored.startsWith(p))
            return stored.mid(p.size());
    }
    return stored;
}

QList<Row> rowsOf(Book& book, qint64 eventNr) {
    Query q(book, QStringLiteral("select * from Event_Tabelle  where Eventnr = :Eventnr order by Termin,ID"));
    q.bind(QStringLiteral("Eventnr"), eventNr);
    return readRows(q);
}

// Deletes the reminder the event created when it was saved: only an event that asked for
// one has one, and it is known by its day and its whole reason. Of several equal ones the
// one with the event's lead time goes. Returns whether a timer was deleted.
bool removeOwnReminder(Book& book, const Row& first) {
    if (!first.reminder || !first.date.isValid())
        return false;
    const QString reason = reminderReason(first.date, withoutPrefix(first.text));
    Query q(book, QStringLiteral("select * from Timertabelle where Grund = :Grund order by Nr"));
    q.bind(QStringLiteral("Grund"), reason);
    q.open();
    qint64 hit = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (q.text(QStringLiteral("Grund")) != reason || q.date(QStringLiteral("Termin")) != first.date)
            continue;
        const qint64 nr = q.integer(QStringLiteral("Nr"));
        if (q.integer(QStringLiteral("vorabwarnzeit")) == first.leadDays) {
            hit = nr;
            break;
        }
        if (hit == 0)
            hit = nr;
    }
    if (hit == 0)
        return false;
    Query del(book, QStringLiteral("delete From Timertabelle where Nr = :Nr"));
    del.bind(QStringLiteral("Nr"), hit);
    return del.exec() > 0;
}

void insertRow(Book& book, const Event& e, const QDate& day, const QString& text, qint64 eventNr, bool multi,
               bool startOrEnd, bool favourite) {
    Query q(book);
    q.setSql(QStringLiteral(
        "insert into  Event_Tabelle (Termin, Event, Event_kurz, Tag, Monat, Jahr,Farbe,S_Farbe,"
        "erinnern, Timervorlauf, Eventnr,multi,multistartende,Favorit )"));
    q.add(QStringLiteral("Values   (:Termin, :Event, :Event_kurz, :Tag, :Monat, :Jahr, :Farbe, :S_Farbe, "
                         ":erinnern, :Timervorlauf, :Eventnr, :multi, :multistartende,:Favorit )"));
    q.bind(QStringLiteral("Termin"), day);
    q.bind(QStringLiteral("Event"), text);
    q.bind(QStringLiteral("Event_kurz"), e.code);
    q.bind(QStringLiteral("Tag"), day.day());
    q.bind(QStringLiteral("Monat"), day.month());
    q.bind(QStringLiteral("Jahr"), day.year());
    q.bind(QStringLiteral("Farbe"), e.background);
    q.bind(QStringLiteral("S_Farbe"), e.textColour);
    q.bind(QStringLiteral("erinnern"), e.reminder);
    q.bind(QStringLiteral("Timervorlauf"), e.leadDays);
    q.bind(QStringLiteral("Eventnr"), eventNr);
    q.bind(QStringLiteral("multi"), multi);
    q.bind(QStringLiteral("multistartende"), startOrEnd);
    q.bind(QStringLiteral("Favorit"), favourite);
    q.exec();
}

} // namespace

QString startPrefix() {
    return QStringLiteral("Start >>  ");
}

QString endPrefix() {
    return QStringLiteral("Ende >>  ");
}

const QStringList& shortCodes() {
    static const QStringList codes = [] {
        QStringList l;
        for (char c : QByteArrayLiteral("ABCDEGHJKLMNOPQRSTUVWXYZ"))
            l << QStringLiteral("-") + QLatin1Char(c);
        return l;
    }();
    return codes;
}

const QList<int>& backgroundSwatches() {
    static const QList<int> s{0x8000FF, 0xFF0080, 0xFF6C6C, 0xFF80FF, 0x00FF80, 0x4080FF};
    return s;
}

const QList<int>& textColourSwatches() {
    static const QList<int> s{0xFFFFFF, 0x000000};
    return s;
}

QString withoutMarker(const QString& text) {
    QString t = text.trimmed();
    for (const QString& marker : {QStringLiteral("Start >>"), QStringLiteral("Ende >>")}) {
        if (t.startsWith(marker))
            return t.mid(marker.size()).trimmed();
    }
    return t;
}

QList<Row> fromMonth(Book& book, int year, int month, bool onlyStartEnd) {
    return list(book, QDate(year, month, 1), QDate(), onlyStartEnd);
}

QList<Row> inRange(Book& book, const QDate& from, const QDate& to, bool onlyStartEnd) {
    return list(book, from, to.addDays(1), onlyStartEnd);
}

QList<Row> all(Book& book, bool onlyStartEnd) {
    return list(book, QDate(), QDate(), onlyStartEnd);
}

int currentRow(const QList<Row>& rows, const QDate& today) {
    if (rows.isEmpty())
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).date > today)
            return i > 0 ? i - 1 : 0;
    }
    return int(rows.size()) - 1;
}

Event newEvent(const QDate& day) {
    Event e;
    e.first = e.last = day;
    return e;
}

QString dateLabel(const Event& e) {
    if (!e.multi || e.first == e.last)
        return dayText(e.first);
    return dayText(e.first) + QStringLiteral("  -  ") + dayText(e.last);
}

int maxTextLength(bool multi) {
    return multi ? MaxTextLength - int(startPrefix().size()) : MaxTextLength;
}

QString problem(const Event& e) {
    if (!e.first.isValid() || (e.multi && !e.last.isValid()))
        return QStringLiteral("Bitte ein gültiges Datum wählen.");
    if (e.multi && e.last < e.first)
        return QStringLiteral("Das Ende des Zeitraums liegt vor seinem Beginn.");
    if (e.multi && e.days() > MaxDays)
        return QStringLiteral("Der Zeitraum ist zu lang (max. %1 Tage).").arg(MaxDays);
    if (!shortCodes().contains(e.code))
        return QStringLiteral("Bitte eine Markierung (\"-A\" bis \"-Z\") wählen.");
    const QString text = withoutMarker(e.text);
    if (text.size() > maxTextLength(e.multi)) {
        return e.multi
                   ? QStringLiteral("Der Text eines mehrtägigen Events darf höchstens %1 Zeichen lang sein "
                                    "(er hat %2).")
                         .arg(maxTextLength(true))
                         .arg(text.size())
                   : QStringLiteral("Der Text eines Events darf höchstens %1 Zeichen lang sein (er hat %2).")
                         .arg(MaxTextLength)
                         .arg(text.size());
    }
    if (e.leadDays < 0 || e.leadDays > MaxLeadDays)
        return QStringLiteral("Der Vorlauf muss zwischen 0 und %1 Tagen liegen.").arg(MaxLeadDays);
    return QString();
}

std::optional<Event> load(Book& book, qint64 eventNr, qint64 rowId) {
    const QList<Row> rows = rowsOf(book, eventNr);
    if (rows.isEmpty())
        return std::nullopt;
    const Row& first = rows.first();
    const Row* current = &first;
    for (const Row& r : rows) {
        if (rowId != 0 && r.id == rowId)
            current = &r;
    }
    Event e;
    e.first = first.date;
    e.last = rows.last().date;
    e.multi = rows.size() > 1;
    e.text = withoutPrefix(current->text).trimmed();
    e.code = current->code;
    e.background = current->background;
    e.textColour = current->textColour;
    e.reminder = first.reminder;
    e.leadDays = first.leadDays;
    e.favourite = first.favourite;
    return e;
}

QString reminderReason(const QDate& first, const QString& text) {
    return (dayText(first) + QStringLiteral("  >>>  ") + text).left(Timers::MaxReasonLength);
}

std::optional<qint64> save(Book& book, const Event& event, qint64 replacing, QString* error) {
    const QString why = problem(event);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    const QString text = withoutMarker(event.text);

    Operation op(book, replacing ? QStringLiteral("Termin geändert") : QStringLiteral("Termin eingetragen"),
                 OperationKind::Calendar);
    if (replacing != 0) {
        const QList<Row> old = rowsOf(book, replacing);
        Query del(book, QStringLiteral("delete From Event_Tabelle where Eventnr = :Eventnr"));
        del.bind(QStringLiteral("Eventnr"), replacing);
        del.exec();
        if (!old.isEmpty())
            removeOwnReminder(book, old.first());
    }
    const qint64 eventNr =
        Query::scalar(book, QStringLiteral("select max (Eventnr) as Nummer from Event_Tabelle"))
            .toLongLong() +
        1;

    if (event.multi) {
        const QDate last = event.last;
        for (QDate day = event.first; day <= last; day = day.addDays(1)) {
            const bool isFirst = day == event.first;
            const bool isLast = day == last;
            // A range of one day is its own end.
            const QString prefix = isLast ? endPrefix() : isFirst ? startPrefix() : QString();
            insertRow(book, event, day, prefix + text, eventNr, true, isFirst || isLast,
                      isFirst && event.favourite);
        }
    } else {
        insertRow(book, event, event.first, text, eventNr, false, true, event.favourite);
    }

    if (event.reminder) {
        Timers::Timer timer;
        timer.date = event.first;
        timer.leadDays = event.leadDays;
        timer.active = true;
        timer.reason = reminderReason(event.first, text);
        Timers::insertRow(book, timer);
    }
    op.commit();
    return eventNr;
}

QString deleteQuestion(const Row& row) {
    return (row.multi ? QStringLiteral("Soll das Multi-Event mit Start am:   ")
                      : QStringLiteral("Soll das Event vom:   ")) +
           QLatin1Char('"') + dayText(row.date) + QLatin1Char('"') +
           QStringLiteral("  wirklich gelöscht werden? ");
}

int remove(Book& book, qint64 eventNr) {
    Operation op(book, QStringLiteral("Termin gelöscht"), OperationKind::Calendar);
    const QList<Row> old = rowsOf(book, eventNr);
    Query del(book, QStringLiteral("delete From Event_Tabelle where Eventnr = :Eventnr"));
    del.bind(QStringLiteral("Eventnr"), eventNr);
    const int n = del.exec();
    if (!old.isEmpty())
        removeOwnReminder(book, old.first());
    op.commit();
    return n;
}

QList<Favourite> favourites(Book& book) {
    Query q(book, QStringLiteral("select * from Event_Tabelle  where Favorit order by Event"));
    q.open();
    QList<Favourite> out;
    for (q.first(); !q.eof(); q.next())
        out << Favourite{q.integer(QStringLiteral("ID")), withoutPrefix(q.text(QStringLiteral("Event")))};
    return out;
}

QString favouritesLabel(int count) {
    if (count <= 0)
        return QStringLiteral("Meine Favoriten:");
    return QStringLiteral("Meine Favoriten (") + QString::number(count) + QStringLiteral(") :");
}

std::optional<Template> favourite(Book& book, qint64 id) {
    Query q(book, QStringLiteral("select * from Event_Tabelle  where ID = :ID"));
    q.bind(QStringLiteral("ID"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const Row r = readRow(q);
    return Template{withoutPrefix(r.text), r.code, r.background, r.textColour};
}

QString removeFavouriteQuestion(const QString& entry) {
    return QStringLiteral("Soll der Favoriten-Eintrag  ") + QLatin1Char('"') + entry + QLatin1Char('"') +
           QStringLiteral("  ,wirklich aus den Favoriten entfernt werden ?");
}

void removeFavourite(Book& book, qint64 id) {
    Operation op(book, QStringLiteral("Termin-Favorit entfernt"), OperationKind::Calendar);
    Query q(book, QStringLiteral("update Event_Tabelle set Favorit = :Favorit where ID = :ID"));
    q.bind(QStringLiteral("Favorit"), false);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
    op.commit();
}

} // namespace Events
