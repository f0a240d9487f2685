#include "contractend.h"

#include "costcentretable.h"
#include "store/query.h"

namespace CostCentres {

namespace {

void writeEnd(Book& book, qint64 nr, const QDate& end) {
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Vertragsende = :Vertragsende, endlos = :endlos where "
                           "KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Vertragsende"), end);
    q.bind(QStringLiteral("endlos"), !end.isValid());
    q.bind(QStringLiteral("KundenNr"), nr);
    if (q.exec() > 0)
        book.noteChanged(BookChange::CostCentres);
}

} // namespace

QDate endDialogStart(const CostCentre& c, const QDate& today) {
    return c.vertragsbeginn.isValid() && today < c.vertragsbeginn ? c.vertragsbeginn : today;
}

QString endDialogCaption(const QString& name) {
    return QStringLiteral("Vertragsende setzen: ") + name;
}

QString setEndQuestion(const QString& name, const QDate& end) {
    return QStringLiteral("Die Kostenstelle \"  ") + name + QStringLiteral(" \" zum \" ") +
           CostCentreTable::dateText(end) + QStringLiteral(" wirklich beenden?");
}

QString liftEndQuestion(const QString& name) {
    return QStringLiteral("Soll bei der Kostenstelle \"  ") + name +
           QStringLiteral(" \" das Vertragsende aufgehoben werden?");
}

QString setEnd(Book& book, qint64 nr, const QDate& end) {
    const auto c = read(book, nr);
    if (!c || nr == kPlaceholder)
        return CostCentreTable::notFoundText();
    if (!end.isValid() || (c->vertragsbeginn.isValid() && end < c->vertragsbeginn))
        return QStringLiteral("Das Vertragsende darf nicht vor dem Vertragsbeginn liegen!");
    Transaction t(book);
    writeEnd(book, nr, end);
    // Payments on the end date stay; a stored time of day must not make them "later".
    CostCentreTable::deletePaymentsFrom(book, nr, end.addDays(1));
    t.commit();
    return QString();
}

void liftEnd(Book& book, qint64 nr) {
    if (nr == kPlaceholder)
        return;
    writeEnd(book, nr, QDate());
}

} // namespace CostCentres
