#include "reconcile.h"

#include "bookingstore.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"

namespace Reconcile {

namespace {

Row rowOf(const Query& q) {
    Row r;
    r.nr = q.integer(QStringLiteral("Nr"));
    r.date = q.date(QStringLiteral("Zahlungsdatum"));
    r.amount = q.money(QStringLiteral("Zahlungsbetrag"));
    r.interval = q.text(QStringLiteral("Zahlungsweise"));
    r.main = q.text(QStringLiteral("Hauptkategorie"));
    r.sub = q.text(QStringLiteral("Unterkategorie"));
    r.income = q.boolean(QStringLiteral("Einnahme"));
    r.card = q.boolean(QStringLiteral("Karte"));
    r.reconciled = q.boolean(QStringLiteral("abgleich"));
    r.single = q.integer(QStringLiteral("FristenNr")) == 1;
    return r;
}

QString monthCondition(int month, int year) {
    return QStringLiteral("Month(Zahlungsdatum) = %1 and Year(Zahlungsdatum) = %2").arg(month).arg(year);
}

int openInMonth(Book& book, int month, int year) {
    Query q(book,
            QStringLiteral("SELECT *from Abfrage2 where not abgleich and ") + monthCondition(month, year));
    q.open();
    return q.recordCount();
}

} // namespace

QString unreconcileQuestion(const QString& main, const QString& sub) {
    return QStringLiteral("Für \" ") + main + QStringLiteral(" / ") + sub + QStringLiteral(" \"") +
           QStringLiteral(" den Abgleich löschen? ");
}

ToggleCheck checkToggle(Book& book, qint64 nr) {
    Query row(book, QStringLiteral("select * from Abfrage2 where Nr = :Nr"));
    row.bind(QStringLiteral("Nr"), nr);
    row.open();
    ToggleCheck check;
    if (row.isEmpty())
        return check;
    check.exists = true;
    check.refusal = PeriodClosing::bookingRefusal(book, nr, PeriodClosing::Write::Reconcile);
    if (!check.refusal.isEmpty())
        return check;
    if (row.boolean(QStringLiteral("abgleich")))
        check.question = unreconcileQuestion(row.text(QStringLiteral("Hauptkategorie")),
                                             row.text(QStringLiteral("Unterkategorie")));
    return check;
}

bool toggle(Book& book, qint64 nr) {
    Operation op(book, QString(), OperationKind::Booking);
    Query state(book, QStringLiteral("select abgleich from Zahlungen_TB where Nr = :Nr"));
    state.bind(QStringLiteral("Nr"), nr);
    state.open();
    // Named by what the booking is afterwards, as the user would say it.
    op.setName(!state.isEmpty() && state.boolean(QStringLiteral("abgleich"))
                   ? QStringLiteral("Abgleich der Buchung gelöscht")
                   : QStringLiteral("Buchung abgeglichen"));
    const bool done = BookingStore(book).toggleReconciled(nr);
    op.commit();
    return done;
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

Range range(Book& book, int month, int year, int leadDays) {
    Range r;
    const QDate first(year, month, 1);
    r.end = QDate(year, month, first.daysInMonth());
    Query q(book, QStringLiteral("SELECT *from Abfrage2 where not abgleich and ") +
                      monthCondition(month, year) + QStringLiteral(" order by Zahlungsdatum,Hauptkategorie"));
    q.open();
    r.begin = q.isEmpty() ? r.end : q.date(QStringLiteral("Zahlungsdatum")).addDays(-leadDays);
    return r;
}

int Listing::firstOpenRow() const {
    for (int i = 0; i < rows.size(); ++i)
        if (!rows.at(i).reconciled)
            return i;
    return -1;
}

Listing load(Book& book, const Options& o, int month, int year, int leadDays) {
    Listing out;
    out.leadDays = leadDays;
    if (!o.autoRange) {
        out.openCount = openInMonth(book, month, year);
        QString sql = QStringLiteral("select * From Abfrage2 where ") + monthCondition(month, year);
        if (o.openOnly)
            sql += QStringLiteral(" and not abgleich");
        if (o.fixedOnly)
            sql += QStringLiteral(" and FristenNr <> 1");
        sql += QStringLiteral(" order by Zahlungsdatum,Hauptkategorie");
        Query q(book, sql);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out.rows.append(rowOf(q));
        out.range = range(book, month, year, leadDays);
    } else {
        QString prefix;
        if (o.cardAndFixed)
            prefix = QStringLiteral("(FristenNr <> 1 or Karte) and ");
        else if (o.fixedOnly)
            prefix = QStringLiteral("FristenNr <> 1 and ");
        for (;;) {
            out.range = range(book, month, year, out.leadDays);
            Query count(book, QStringLiteral("select * From Abfrage2 where ") + prefix +
                                  QStringLiteral("not abgleich and Zahlungsdatum between :Beginn and :Ende"));
            Query list(book, QStringLiteral("select * From Abfrage2 where ") + prefix +
                                 QStringLiteral("Zahlungsdatum between :Beginn and :Ende order by "
                                                "Zahlungsdatum,Hauptkategorie"));
            for (Query* q : {&count, &list}) {
                q->bind(QStringLiteral("Beginn"), out.range.begin);
                q->bind(QStringLiteral("Ende"), out.range.end);
                q->open();
            }
            if (o.autoReduce && list.recordCount() > kReducedRows && out.leadDays > 0) {
                --out.leadDays;
                continue;
            }
            out.openCount = count.recordCount();
            out.rows.clear();
            for (list.first(); !list.eof(); list.next())
                out.rows.append(rowOf(list));
            break;
        }
    }
    for (const Row& r : std::as_const(out.rows))
        out.total += r.amount;
    return out;
}

} // namespace Reconcile
