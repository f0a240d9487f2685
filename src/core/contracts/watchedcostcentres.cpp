#include "watchedcostcentres.h"

#include "costcentretable.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

std::optional<WatchFilter> watchFilterForNode(CategoryNode::Kind kind, const QString& text,
                                              const QString& parentText) {
    using K = CategoryNode::Kind;
    WatchFilter f;
    switch (kind) {
    case K::Root:
        return f;
    case K::Blank:
        return std::nullopt;
    case K::Filter:
        if (text == QStringLiteral("Nur mit Kündigungs-Timer"))
            f.kind = WatchFilter::Kind::WithTimer;
        else if (text == QStringLiteral("Nur ohne Kündigungs-Timer"))
            f.kind = WatchFilter::Kind::WithoutTimer;
        else {
            f.kind = WatchFilter::Kind::Interval;
            f.intervalName = text;
        }
        return f;
    case K::Main:
        f.kind = WatchFilter::Kind::MainCategory;
        f.categoryName = text;
        return f;
    case K::Sub:
        f.kind = WatchFilter::Kind::SubCategory;
        f.categoryName = parentText;
        f.subcategoryName = text;
        return f;
    }
    return std::nullopt;
}

QVector<CostCentre> watched(Book& book, const WatchFilter& f) {
    using K = WatchFilter::Kind;
    QString sql = QStringLiteral("select * from kostenstellenabfrage where ueberwachen and not inaktiv ");
    switch (f.kind) {
    case K::All:
        break;
    case K::Interval:
        sql += QStringLiteral("and Zahlungsweise = :Zahlungsweise ");
        break;
    case K::MainCategory:
        sql += QStringLiteral("and Hauptkategorie = :Hauptkategorie ");
        break;
    case K::SubCategory:
        sql += QStringLiteral("and Hauptkategorie = :Hauptkategorie and Unterkategorie = :Unterkategorie ");
        break;
    case K::WithTimer:
        sql += QStringLiteral("and Timerdatum is not null ");
        break;
    case K::WithoutTimer:
        sql += QStringLiteral("and Timerdatum is null ");
        break;
    }
    Query q(book,
            sql + QStringLiteral("and KundenNr <> :Platzhalter order by fruehstkuendigung, Beschreibung"));
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    if (f.kind == K::Interval)
        q.bind(QStringLiteral("Zahlungsweise"), f.intervalName);
    if (f.kind == K::MainCategory || f.kind == K::SubCategory)
        q.bind(QStringLiteral("Hauptkategorie"), f.categoryName);
    if (f.kind == K::SubCategory)
        q.bind(QStringLiteral("Unterkategorie"), f.subcategoryName);
    q.open();
    QVector<CostCentre> out;
    for (q.first(); !q.eof(); q.next())
        out.append(CostCentreTable::fromRow(q));
    return out;
}

QPair<QString, QString> watchCaptions(const WatchFilter& f) {
    using K = WatchFilter::Kind;
    const QString plainFooter = QStringLiteral("(Nur aktive & überwachte)");
    switch (f.kind) {
    case K::All:
        return {QStringLiteral("Select:   Alle überwachten"), plainFooter};
    case K::Interval:
        return {QStringLiteral("Select:   Zahlungs-Zyklus"), f.intervalName};
    case K::MainCategory:
        return {QStringLiteral("Select:   Hauptkategorie"), f.categoryName};
    case K::SubCategory:
        return {QStringLiteral("Select:  Hauptkategorie / Unterkategorie"),
                f.categoryName + QStringLiteral(" / ") + f.subcategoryName};
    case K::WithTimer:
    case K::WithoutTimer:
        break;
    }
    return {QStringLiteral("Kostenstelle"), plainFooter};
}

QDate watchCalendarDate(const CostCentre& c) {
    if (c.reminderDate.isValid())
        return c.reminderDate;
    return c.contractStart.isValid() ? c.contractStart.addYears(1) : QDate();
}

QString timerButtonCaption(const CostCentre& c) {
    return c.reminderDate.isValid() ? QStringLiteral("Timer löschen") : QStringLiteral("Timer setzen");
}

QString noWatchData() {
    return QStringLiteral("Keine Daten vorhanden!");
}

QString setTimerQuestion(const QString& name, const QDate& date) {
    return QStringLiteral("Soll für  \"") + name + QStringLiteral("\"  ein Timer zum  \"") +
           CostCentreTable::dateText(date) + QStringLiteral("\"  gesetzt werden ?");
}

QString clearTimerQuestion(const QString& name) {
    return QStringLiteral("Soll für  \"") + name + QStringLiteral("\"  der Timer gelöscht werden ?");
}

void setTimer(Book& book, qint64 nr, const QDate& date) {
    CostCentreTable::setColumn(book, nr, QStringLiteral("Timerdatum"), date,
                               date.isValid() ? QStringLiteral("Timer der Kostenstelle gesetzt")
                                              : QStringLiteral("Timer der Kostenstelle gelöscht"));
}

} // namespace CostCentres
