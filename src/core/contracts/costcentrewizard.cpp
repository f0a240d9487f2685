#include "costcentrewizard.h"

#include "app/notavailable.h"
#include "categories/categories.h"
#include "companies.h"
#include "costcentretable.h"
#include "fixedcosts.h"
#include "intervals.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentres {

using CostCentreTable::dateText;

namespace {

// The new row of Kundennummer_TB; returns its KundenNr.
qint64 insertCostCentre(Book& book, const NewCostCentre& n, const Prepared& p) {
    Query q(book);
    q.add(QStringLiteral("insert into Kundennummer_TB (Kundennummer, Beschreibung, Adressen_id, Infos, "
                         "Einnahmen, Vertragsbeginn,Vertragsende, Ersterzahltag, "
                         "endlos,hauptkat_id,unterkat_id,Frist_id,steuerrelevant,Ordnung, Register_ID, "));
    q.add(
        QStringLiteral("ueberwachen, fruehstkuendigung,Laufzeittxt,kuendigmonat,kuendigjahr,Merkzettel_ID)"));
    q.add(QStringLiteral("Values   (:Kundennummer, :Beschreibung, :Adressen_id, :Infos, :Einnahmen, "
                         ":Vertragsbeginn, :Vertragsende, :Ersterzahltag, :endlos , :hauptkat_id, "
                         ":unterkat_id, :Frist_id,:steuerrelevant,:Ordnung, :Register_ID,"));
    q.add(QStringLiteral(" :ueberwachen, :fruehstkuendigung, :Laufzeittxt, :kuendigmonat, :kuendigjahr, "
                         ":Merkzettel_ID)"));
    q.bind(QStringLiteral("Kundennummer"), p.kundennummer);
    q.bind(QStringLiteral("Beschreibung"), p.beschreibung);
    q.bind(QStringLiteral("Adressen_id"), n.adressenId);
    q.bind(QStringLiteral("Infos"), n.infos);
    q.bind(QStringLiteral("Einnahmen"), n.einnahme);
    q.bind(QStringLiteral("Vertragsbeginn"), n.vertragsbeginn);
    q.bind(QStringLiteral("Vertragsende"), n.endlos ? QDate() : n.vertragsende);
    q.bind(QStringLiteral("Ersterzahltag"), n.ersterzahltag);
    q.bind(QStringLiteral("endlos"), n.endlos);
    q.bind(QStringLiteral("hauptkat_id"), n.hauptkatId);
    q.bind(QStringLiteral("unterkat_id"), n.unterkatId);
    q.bind(QStringLiteral("Frist_id"), n.fristId);
    q.bind(QStringLiteral("steuerrelevant"), n.steuerrelevant);
    q.bind(QStringLiteral("Ordnung"), 0);
    q.bind(QStringLiteral("Register_ID"), 0);
    q.bind(QStringLiteral("ueberwachen"), n.ueberwachen);
    q.bind(QStringLiteral("fruehstkuendigung"), n.fruehstkuendigung);
    q.bind(QStringLiteral("Laufzeittxt"), n.laufzeittxt);
    const bool cancellation = n.fruehstkuendigung.isValid();
    const QVariant none = CostCentreTable::nullInt();
    q.bind(QStringLiteral("kuendigmonat"), cancellation ? QVariant(n.fruehstkuendigung.month()) : none);
    q.bind(QStringLiteral("kuendigjahr"), cancellation ? QVariant(n.fruehstkuendigung.year()) : none);
    q.bind(QStringLiteral("Merkzettel_ID"), 0);
    q.exec();
    return q.lastInsertId();
}

FixedCosts::Series seriesOf(const NewCostCentre& n, qint64 nr, Money amount) {
    FixedCosts::Series s;
    s.endless = n.endlos;
    s.income = n.einnahme;
    s.amount = amount;
    s.kundenNr = nr;
    s.adressenNr = n.adressenId;
    s.unterkatId = n.unterkatId;
    s.hauptkatId = n.hauptkatId;
    s.fristId = n.fristId;
    s.end = n.vertragsende;
    s.first = n.ersterzahltag;
    return s;
}

} // namespace

WizardBlock wizardBlock(Book& book) {
    WizardBlock b;
    if (Query::scalar(book, QStringLiteral("select count(*) from Hauptkat")).toInt() == 0)
        b.message = QStringLiteral("Es müssen erst Kategorien erstellt werden! ");
    else if (Companies::count(book) == 0) {
        b.message = QStringLiteral("Es müssen erst \" Firmen \" in der Firmenübersicht angelegt werden! ");
        b.openCompanies = true;
    }
    return b;
}

WizardDefaults wizardDefaults(const QDate& today) {
    return {today, today, today, today.addDays(730)};
}

WizardDefaults afterStartChanged(const WizardDefaults& d, const QDate& start) {
    WizardDefaults out = d;
    out.vertragsbeginn = start;
    out.ersterzahltag = start;
    out.vertragsende = start.addDays(728);
    return out;
}

QString wizardRefusal(Book& book, const NewCostCentre& n) {
    if (n.beschreibung.trimmed().isEmpty() || n.kundennummer.trimmed().isEmpty())
        return CostCentreTable::emptyFieldsText();
    if (n.amount.trimmed().isEmpty())
        return QStringLiteral("Es wurde noch keine Summe angegeben!");
    if (!CostCentreTable::companyExists(book, n.adressenId))
        return CostCentreTable::noCompanyText();
    QString error;
    if (!FixedCosts::amountFromText(n.amount, n.einnahme, &error))
        return error;
    if (Intervals::monthStep(n.fristId) <= 0 || !Intervals::nameOf(book, n.fristId))
        return QStringLiteral("Es wurde noch kein Zahlungszyklus angegeben!");
    if (const QString c = CostCentreTable::categoryRefusal(book, n.hauptkatId, n.unterkatId); !c.isEmpty())
        return c;
    if (!n.vertragsbeginn.isValid() || !n.ersterzahltag.isValid() || (!n.endlos && !n.vertragsende.isValid()))
        return QStringLiteral(
            "Bitte gültige Daten für Vertragsbeginn, Vertragsende und erste Zahlung angeben!");
    return QString();
}

Prepared prepare(Book& book, const NewCostCentre& n) {
    const CostCentreTable::Taken t = CostCentreTable::taken(book);
    Prepared p;
    const QString name = n.beschreibung.trimmed();
    const QString number = n.kundennummer.trimmed();
    p.beschreibung = CostCentreTable::freeText(t.names, name);
    p.kundennummer = CostCentreTable::freeText(t.numbers, number);
    if (p.beschreibung != name)
        p.notices << QStringLiteral("Die Beschreibung wird automatisch umbenannt!");
    if (p.kundennummer != number)
        p.notices << QStringLiteral("Die Kundennummer wird automatisch umbenannt!");
    return p;
}

QVector<QPair<QString, QString>> summaryRows(Book& book, const NewCostCentre& n, const Prepared& p) {
    const QPair<QString, QString> blank;
    const auto amount = FixedCosts::amountFromText(n.amount, n.einnahme);
    const QString amountText =
        (amount ? amount->abs().toCurrency() : notAvailable()) +
        (n.einnahme ? QStringLiteral("        (Einnahme)") : QStringLiteral("        (Ausgabe)"));
    return {
        {QStringLiteral("Name der Kostenstelle:"), p.beschreibung},
        {QStringLiteral("Kundennummer:"), p.kundennummer},
        blank,
        {QStringLiteral("Name der zugehörigen Firma:"),
         Companies::nameOf(book, n.adressenId).value_or(QString())},
        blank,
        {QStringLiteral("Hauptkategorie:"), Categories::mainNameOf(book, n.hauptkatId)},
        {QStringLiteral("Unterkategorie:"), Categories::subNameOf(book, n.hauptkatId, n.unterkatId)},
        blank,
        {QStringLiteral("Vertragsbeginn: "), dateText(n.vertragsbeginn)},
        {QStringLiteral("Vertragsende: "), n.endlos ? QStringLiteral("-") : dateText(n.vertragsende)},
        blank,
        {QStringLiteral("Erste Zahlung am: "), dateText(n.ersterzahltag)},
        {QStringLiteral("Zahlungszyklus:"), Intervals::nameOf(book, n.fristId).value_or(QString())},
        {QStringLiteral("Summe:"), amountText},
    };
}

CreateResult create(Book& book, const NewCostCentre& n) {
    CreateResult r;
    try {
        Operation op(book, QStringLiteral("Kostenstelle angelegt"), OperationKind::Contract);
        r.message = wizardRefusal(book, n);
        if (!r.message.isEmpty())
            return r;
        const Prepared p = prepare(book, n);
        r.notices = p.notices;
        r.beschreibung = p.beschreibung;
        const Money amount = *FixedCosts::amountFromText(n.amount, n.einnahme);
        r.nr = insertCostCentre(book, n, p);
        book.noteChanged(BookChange::CostCentres);
        r.bookings = FixedCosts::enterSeries(book, seriesOf(n, r.nr, amount));
        op.commit();
    } catch (const DbError& e) {
        r = CreateResult();
        r.message = CostCentreTable::saveFailedText(e.message());
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace CostCentres
