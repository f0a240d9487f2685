/*
 * Implements the cost-centre wizard from its opening check to the saved row. wizardBlock decides
 * whether it may open, and wizardDefaults and afterStartChanged supply its dates. wizardRefusal
 * checks the input, prepare picks a free name and number, and summaryRows builds the confirmation
 * rows. create repeats wizardRefusal and prepare inside one Operation, so the checks and renames
 * are made again against the book as it stands at save time. The KundenNr of the inserted row is
 * passed to FixedCosts::enterSeries, which books the payments.
 */
#include "costcentrewizard.h"

#include "app/notavailable.h"
#include "categories/categories.h"
#include "companies.h"
#include "costcentretable.h"
#include "fixedcosts.h"
#include "intervals.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"

namespace CostCentres {

using CostCentreTable::dateText;

namespace {

// The new row of Kundennummer_TB; returns its KundenNr.
qint64 insertCostCentre(Book& book, const NewCostCentre& n, const Prepared& p) {
    // Ordnung, Register_ID and Merkzettel_ID are bound to 0 for every new row. Name and number
    // come from Prepared, not from the typed text, so any renaming done by prepare is what gets
    // stored.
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
    q.bind(QStringLiteral("Kundennummer"), p.customerNumber);
    q.bind(QStringLiteral("Beschreibung"), p.name);
    q.bind(QStringLiteral("Adressen_id"), n.company);
    q.bind(QStringLiteral("Infos"), n.info);
    q.bind(QStringLiteral("Einnahmen"), n.income);
    q.bind(QStringLiteral("Vertragsbeginn"), n.contractStart);
    // An endless contract gets an invalid QDate as its end, whatever contractEnd still holds from
    // the dialog.
    q.bind(QStringLiteral("Vertragsende"), n.endless ? QDate() : n.contractEnd);
    q.bind(QStringLiteral("Ersterzahltag"), n.firstPaymentDay);
    q.bind(QStringLiteral("endlos"), n.endless);
    q.bind(QStringLiteral("hauptkat_id"), n.category);
    q.bind(QStringLiteral("unterkat_id"), n.subcategory);
    q.bind(QStringLiteral("Frist_id"), n.interval);
    q.bind(QStringLiteral("steuerrelevant"), n.taxRelevant);
    q.bind(QStringLiteral("Ordnung"), 0);
    q.bind(QStringLiteral("Register_ID"), 0);
    q.bind(QStringLiteral("ueberwachen"), n.watched);
    q.bind(QStringLiteral("fruehstkuendigung"), n.earliestCancellation);
    q.bind(QStringLiteral("Laufzeittxt"), n.termText);
    // The cancellation month and year are split from the date, so a date in March gives
    // kuendigmonat 3. Without a valid date, both columns get the empty integer from nullInt
    // instead of zero.
    const bool cancellation = n.earliestCancellation.isValid();
    const QVariant none = CostCentreTable::nullInt();
    q.bind(QStringLiteral("kuendigmonat"), cancellation ? QVariant(n.earliestCancellation.month()) : none);
    q.bind(QStringLiteral("kuendigjahr"), cancellation ? QVariant(n.earliestCancellation.year()) : none);
    q.bind(QStringLiteral("Merkzettel_ID"), 0);
    q.exec();
    // The new KundenNr, which create passes to the payment series as its cost centre.
    return q.lastInsertId();
}

// The contract end is copied even for endless contracts. seriesDates then ignores it and uses the
// horizon instead.
FixedCosts::Series wizardSeriesOf(const NewCostCentre& n, qint64 nr, Money amount) {
    FixedCosts::Series s;
    s.endless = n.endless;
    s.income = n.income;
    s.amount = amount;
    s.costCentreNr = nr;
    s.companyNr = n.company;
    s.subcategory = n.subcategory;
    s.category = n.category;
    s.interval = n.interval;
    s.end = n.contractEnd;
    s.first = n.firstPaymentDay;
    return s;
}

} // namespace

// Categories are checked first. Companies are counted only when categories exist, and only the
// missing-company case sets openCompanies.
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
    // Aggregate order is contractStart, contractEnd, firstPaymentDay, earliestCancellation: the
    // first three are today and the earliest cancellation is 730 days ahead.
    return {today, today, today, today.addDays(730)};
}

WizardDefaults afterStartChanged(const WizardDefaults& d, const QDate& start) {
    WizardDefaults out = d;
    out.contractStart = start;
    out.firstPaymentDay = start;
    // earliestCancellation is carried over unchanged from d. Only the start, the first payment and
    // the end follow the new start.
    out.contractEnd = start.addDays(728);
    return out;
}

// The first failing check wins. Its order matters to the user, since each message names only one
// missing field. The last step returns PeriodClosing's answer for the first payment day directly,
// empty or not.
QString wizardRefusal(Book& book, const NewCostCentre& n) {
    if (n.name.trimmed().isEmpty() || n.customerNumber.trimmed().isEmpty())
        return CostCentreTable::emptyFieldsText();
    if (n.amount.trimmed().isEmpty())
        return QStringLiteral("Es wurde noch keine Summe angegeben!");
    if (!CostCentreTable::companyExists(book, n.company))
        return CostCentreTable::noCompanyText();
    QString error;
    // The sign of the parsed amount depends on income. Only whether the text parses matters here;
    // the error text comes from the amount parser.
    if (!FixedCosts::amountFromText(n.amount, n.income, &error))
        return error;
    if (Intervals::monthStep(n.interval) <= 0 || !Intervals::nameOf(book, n.interval))
        return QStringLiteral("Es wurde noch kein Zahlungszyklus angegeben!");
    if (const QString c = CostCentreTable::categoryRefusal(book, n.category, n.subcategory); !c.isEmpty())
        return c;
    if (!n.contractStart.isValid() || !n.firstPaymentDay.isValid() ||
        (!n.endless && !n.contractEnd.isValid()))
        return QStringLiteral(
            "Bitte gültige Daten für Vertragsbeginn, Vertragsende und erste Zahlung angeben!");
    return PeriodClosing::dateRefusal(book, n.firstPaymentDay);
}

// Taken holds names and numbers folded for case, so "Miete" is renamed when "MIETE" exists. A
// notice is added only when freeText had to change the trimmed text.
Prepared prepare(Book& book, const NewCostCentre& n) {
    const CostCentreTable::Taken t = CostCentreTable::taken(book);
    Prepared p;
    const QString name = n.name.trimmed();
    const QString number = n.customerNumber.trimmed();
    p.name = CostCentreTable::freeText(t.names, name);
    p.customerNumber = CostCentreTable::freeText(t.numbers, number);
    if (p.name != name)
        p.notices << QStringLiteral("Die Beschreibung wird automatisch umbenannt!");
    if (p.customerNumber != number)
        p.notices << QStringLiteral("Die Kundennummer wird automatisch umbenannt!");
    return p;
}

QVector<QPair<QString, QString>> summaryRows(Book& book, const NewCostCentre& n, const Prepared& p) {
    const QPair<QString, QString> blank;
    // Shown without its sign, since the label after it says whether it is income or expense. Text
    // that does not parse shows notAvailable instead of failing.
    const auto amount = FixedCosts::amountFromText(n.amount, n.income);
    const QString amountText =
        (amount ? amount->abs().toCurrency() : notAvailable()) +
        (n.income ? QStringLiteral("        (Einnahme)") : QStringLiteral("        (Ausgabe)"));
    return {
        {QStringLiteral("Name der Kostenstelle:"), p.name},
        {QStringLiteral("Kundennummer:"), p.customerNumber},
        blank,
        {QStringLiteral("Name der zugehörigen Firma:"),
         Companies::nameOf(book, n.company).value_or(QString())},
        blank,
        {QStringLiteral("Hauptkategorie:"), Categories::mainNameOf(book, n.category)},
        {QStringLiteral("Unterkategorie:"), Categories::subNameOf(book, n.category, n.subcategory)},
        blank,
        {QStringLiteral("Vertragsbeginn: "), dateText(n.contractStart)},
        {QStringLiteral("Vertragsende: "), n.endless ? QStringLiteral("-") : dateText(n.contractEnd)},
        blank,
        {QStringLiteral("Erste Zahlung am: "), dateText(n.firstPaymentDay)},
        {QStringLiteral("Zahlungszyklus:"), Intervals::nameOf(book, n.interval).value_or(QString())},
        {QStringLiteral("Summe:"), amountText},
    };
}

// The Operation is opened before the checks, so the refusal and the insert see the same state. A
// refusal returns before commit with ok still false. enterSeries opens its own Operation inside
// this one.
CreateResult create(Book& book, const NewCostCentre& n) {
    CreateResult r;
    try {
        Operation op(book, QStringLiteral("Kostenstelle angelegt"), OperationKind::Contract);
        r.message = wizardRefusal(book, n);
        if (!r.message.isEmpty())
            return r;
        const Prepared p = prepare(book, n);
        r.notices = p.notices;
        r.name = p.name;
        // wizardRefusal has already refused amount text that does not parse, so the optional holds
        // a value here.
        const Money amount = *FixedCosts::amountFromText(n.amount, n.income);
        r.nr = insertCostCentre(book, n, p);
        r.bookings = FixedCosts::enterSeries(book, wizardSeriesOf(n, r.nr, amount));
        op.commit();
    } catch (const DbError& e) {
        // The result is reset so that no nr, name or booking numbers from the failed attempt are
        // reported with the error.
        r = CreateResult();
        r.message = CostCentreTable::saveFailedText(e.message());
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace CostCentres
