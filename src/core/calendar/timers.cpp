/*
 * Reads and writes rows of Timertabelle and builds the German texts shown by the timer dialogs and
 * the status bar. readTimer maps the current row of a query to a Timer for all and get. insert and
 * update validate with problem first, then write inside an Operation and call commit only after
 * the write. Their early returns, like those of remove and setActive when no row was hit, leave
 * the Operation without commit. remove, setActive and update use the affected-row count from exec
 * to tell whether the timer still existed.
 */
#include "timers.h"

#include "store/operation.h"
#include "store/query.h"

namespace Timers {

namespace {

Timer readTimer(const Query& q) {
    Timer t;
    t.nr = q.integer(QStringLiteral("Nr"));
    t.date = q.date(QStringLiteral("Termin"));
    // vorabwarnzeit is narrowed to int; problem keeps values of stored timers within 0 to
    // MaxLeadDays.
    t.leadDays = int(q.integer(QStringLiteral("vorabwarnzeit")));
    t.active = q.boolean(QStringLiteral("aktiv"));
    t.reason = q.text(QStringLiteral("Grund"));
    return t;
}

QString quoted(const QString& text) {
    // Adds a quote and a space on each side: Miete becomes " Miete ".
    return QStringLiteral("\" ") + text + QStringLiteral(" \"");
}

} // namespace

Timer newTimer(const QDate& today) {
    Timer t;
    // Only the date is set; lead time NewLeadDays, active and nr 0 come from the Timer defaults.
    t.date = today;
    return t;
}

QString warnFromText(const QDate& date, int leadDays) {
    // Example: 12.05.2026 with lead 10 gives "(ab: 02.05.2026)".
    return QStringLiteral("(ab: ") + date.addDays(-leadDays).toString(QStringLiteral("dd.MM.yyyy")) +
           QLatin1Char(')');
}

QList<Timer> all(Book& book) {
    // Nr breaks ties, so timers on the same date keep a fixed order.
    Query q(book, QStringLiteral("select * from Timertabelle order by Termin,Nr"));
    q.open();
    QList<Timer> out;
    for (q.first(); !q.eof(); q.next())
        out << readTimer(q);
    return out;
}

std::optional<Timer> get(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select * from Timertabelle where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return readTimer(q);
}

int activeCount(Book& book) {
    return int(Query::scalar(book, QStringLiteral("select count(*) from Timertabelle where aktiv"), {}, 0)
                   .toLongLong());
}

QString statusText(int count) {
    return QStringLiteral("Timer Verwaltung  (") + QString::number(count) +
           (count == 1 ? QStringLiteral(" aktiver Timer)") : QStringLiteral(" aktive Timer)"));
}

QString problem(const Timer& t) {
    // The rules are checked in this order and only the first failing one is reported.
    if (!t.date.isValid())
        return QStringLiteral("Bitte ein gültiges Timer-Datum wählen.");
    // Both ends are allowed: 0 and MaxLeadDays pass.
    if (t.leadDays < 0 || t.leadDays > MaxLeadDays)
        return QStringLiteral("Der Vorlauf muss zwischen 0 und %1 Tagen liegen.").arg(MaxLeadDays);
    // QString::size counts UTF-16 code units, not visible characters.
    if (t.reason.size() > MaxReasonLength)
        return QStringLiteral("Der Timer-Grund darf höchstens %1 Zeichen lang sein (er hat %2).")
            .arg(MaxReasonLength)
            .arg(t.reason.size());
    return QString();
}

qint64 insertRow(Book& book, const Timer& t) {
    Query q(book);
    // Nr is not written; the database assigns it and lastInsertId returns it.
    q.setSql(QStringLiteral("insert into Timertabelle (Termin, vorabwarnzeit, aktiv, Grund) "));
    q.add(QStringLiteral("Values   (:Termin, :vorabwarnzeit, :aktiv, :Grund)"));
    q.bind(QStringLiteral("Termin"), t.date);
    q.bind(QStringLiteral("vorabwarnzeit"), t.leadDays);
    q.bind(QStringLiteral("aktiv"), t.active);
    q.bind(QStringLiteral("Grund"), t.reason);
    q.exec();
    return q.lastInsertId();
}

std::optional<qint64> insert(Book& book, const Timer& t, QString* error) {
    // The Operation starts before validation, so a refused timer returns without commit.
    Operation op(book, QStringLiteral("Timer angelegt"), OperationKind::Calendar);
    const QString why = problem(t);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    const qint64 nr = insertRow(book, t);
    op.commit();
    return nr;
}

bool update(Book& book, const Timer& t, QString* error) {
    Operation op(book, QStringLiteral("Timer geändert"), OperationKind::Calendar);
    const QString why = problem(t);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    Query q(book, QStringLiteral("update Timertabelle set Termin = :Termin, vorabwarnzeit = :vorabwarnzeit, "
                                 "aktiv = :aktiv, Grund = :Grund where Nr = :Nr"));
    q.bind(QStringLiteral("Termin"), t.date);
    q.bind(QStringLiteral("vorabwarnzeit"), t.leadDays);
    q.bind(QStringLiteral("aktiv"), t.active);
    q.bind(QStringLiteral("Grund"), t.reason);
    q.bind(QStringLiteral("Nr"), t.nr);
    // exec gives the number of rows changed; 0 means no row has this Nr.
    if (q.exec() == 0) {
        if (error)
            *error = QStringLiteral("Der Timer ist nicht mehr vorhanden.");
        return false;
    }
    op.commit();
    return true;
}

bool remove(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Timer gelöscht"), OperationKind::Calendar);
    Query q(book, QStringLiteral("delete From Timertabelle where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    if (q.exec() == 0)
        return false;
    op.commit();
    return true;
}

bool setActive(Book& book, qint64 nr, bool active) {
    Operation op(book, active ? QStringLiteral("Timer aktiviert") : QStringLiteral("Timer deaktiviert"),
                 OperationKind::Calendar);
    Query q(book, QStringLiteral("update Timertabelle set aktiv = :aktiv where Nr = :Nr"));
    q.bind(QStringLiteral("aktiv"), active);
    q.bind(QStringLiteral("Nr"), nr);
    if (q.exec() == 0)
        return false;
    op.commit();
    return true;
}

QString changeQuestion(const QString& oldReason) {
    return QStringLiteral("Sollen die Änderungen am Timer ") + quoted(oldReason) +
           QStringLiteral(" übernommen werden ?");
}

QString deleteQuestion(const QString& reason) {
    return QStringLiteral("Soll der Timer ") + quoted(reason) + QStringLiteral(" wirklich gelöscht werden ?");
}

QString toggleQuestion(const QString& reason, bool newActive) {
    return QStringLiteral("Den Timer ") + quoted(reason) + QStringLiteral(" auf \"") +
           (newActive ? QStringLiteral("aktiv") : QStringLiteral("inaktiv")) + QStringLiteral(" \" setzen ?");
}

QString toggleCaption(bool active) {
    return active ? QStringLiteral("Timer deaktivieren") : QStringLiteral("Timer aktivieren");
}

} // namespace Timers
