/*
 * Implements the cost-centre tab on top of Kundennummer_TB and Zahlungen_TB: the filtered name
 * list, reading one cost centre with the names it refers to, the new-cost-centre wizard, the edit
 * dialog, contract end, deletion, the bookings grid, note sheets, remarks and the watched view.
 * Writes run inside an Operation that is committed at the end, and changes are reported through
 * book.noteChanged, with CostCentres or with the affected booking numbers. The placeholder row
 * kPlaceholder is kept out of lists and counts, and the write paths that check for it refuse it.
 * Validation functions return an empty string for success or a message, and create, update and
 * setEnd call them before writing.
 */
#include "costcentres.h"

#include "app/notavailable.h"
#include "categories/categories.h"
#include "companies.h"
#include "documents.h"
#include "fixedcosts.h"
#include "intervals.h"
#include "store/operation.h"
#include "store/query.h"

#include <QHash>

namespace CostCentres {

namespace {

// The wizard and the edit dialog both return this when the name or the customer number is empty
// after trimming.
const QString kEmptyFields = QStringLiteral("Es wurde noch keine Beschreibung oder Kundennummer angegeben!");
// editRefusal and setEnd return this for the placeholder number or a number with no row.
const QString kNotFound = QStringLiteral("Die Kostenstelle wurde nicht gefunden!");

// Dates in texts always show as day.month.year, for example 05.03.2024.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A null QVariant of type LongLong, bound to kuendigmonat and kuendigjahr when there is no
// cancellation date, so those columns receive a typed null.
QVariant nullInt() {
    return QVariant(QMetaType(QMetaType::LongLong));
}

// The old engine compared names and numbers without regard to case.
QString key(const QString& s) {
    // Example: "Miete" and "MIETE" fold to the same key, so taken and freeText treat them as one
    // name.
    return s.toCaseFolded();
}

// The table's row with the names of what it points to; a reference that does not resolve
// leaves its name empty instead of hiding the cost centre.
const QString kSelectWithNames = QStringLiteral(
    "select k.*, a.Firma, h.Hauptkategorie, u.Unterkategorie, f.Zahlungsweise from Kundennummer_TB k "
    "left join Adressen_TB a on a.AdressenNr = k.Adressen_id left join Hauptkat h on h.KategorieNr = "
    "k.hauptkat_id left join Unterkat u on u.Nr = k.unterkat_id left join Fristen_TB f on f.FristenNr = "
    "k.Frist_id ");

// Turns the current row into a CostCentre. Each field is read only when the result has that
// column, so both the joined select and the kostenstellenabfrage rows of watched convert. A
// missing column becomes empty text, 0, false or an invalid date.
CostCentre fromRow(const Query& q) {
    CostCentre c;
    auto text = [&](const char* f) {
        const QString n = QString::fromLatin1(f);
        return q.hasField(n) ? q.text(n) : QString();
    };
    auto integer = [&](const char* f) {
        const QString n = QString::fromLatin1(f);
        return q.hasField(n) ? q.integer(n) : qint64(0);
    };
    auto boolean = [&](const char* f) {
        const QString n = QString::fromLatin1(f);
        return q.hasField(n) && q.boolean(n);
    };
    auto date = [&](const char* f) {
        const QString n = QString::fromLatin1(f);
        return q.hasField(n) ? q.date(n) : QDate();
    };
    c.nr = integer("KundenNr");
    c.adressenId = integer("Adressen_id");
    c.kundennummer = text("Kundennummer");
    c.beschreibung = text("Beschreibung");
    c.einnahmen = boolean("Einnahmen");
    c.infos = text("Infos");
    c.vertragsbeginn = date("Vertragsbeginn");
    c.vertragsende = date("Vertragsende");
    c.ersterzahltag = date("Ersterzahltag");
    c.timerdatum = date("Timerdatum");
    c.endlos = boolean("endlos");
    c.hauptkatId = integer("hauptkat_id");
    c.unterkatId = integer("unterkat_id");
    c.fristId = integer("Frist_id");
    c.inaktiv = boolean("inaktiv");
    c.steuerrelevant = boolean("steuerrelevant");
    c.ordnung = integer("Ordnung");
    c.registerId = integer("Register_ID");
    c.dokumentname = text("Dokumentname");
    c.ueberwachen = boolean("ueberwachen");
    c.fruehstkuendigung = date("fruehstkuendigung");
    c.laufzeittxt = text("Laufzeittxt");
    // The cancellation month and year are stored as integers. A missing column becomes 0, and
    // cancellationText reads a 0/0 pair as not set.
    c.kuendigmonat = int(integer("kuendigmonat"));
    c.kuendigjahr = int(integer("kuendigjahr"));
    c.merkzettelId = integer("Merkzettel_ID");
    // These four names come from the joined tables, not from Kundennummer_TB itself.
    c.firma = text("Firma");
    c.hauptkategorie = text("Hauptkategorie");
    c.unterkategorie = text("Unterkategorie");
    c.zahlungsweise = text("Zahlungsweise");
    return c;
}

// The case-folded name and customer number of every row, each mapped to its KundenNr, for clash
// checks.
struct Taken {
    QHash<QString, qint64> names;
    QHash<QString, qint64> numbers;
};
// The placeholder row is included, so its name and number count as taken too. When two rows fold
// to the same key, the hash keeps the number of the later row.
Taken taken(Book& book) {
    Query q(book, QStringLiteral("select KundenNr, Beschreibung, Kundennummer from Kundennummer_TB"));
    q.open();
    Taken t;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nr = q.integer(QStringLiteral("KundenNr"));
        t.names.insert(key(q.text(QStringLiteral("Beschreibung"))), nr);
        t.numbers.insert(key(q.text(QStringLiteral("Kundennummer"))), nr);
    }
    return t;
}

// Appends _2, _3 and so on until the folded text is free. Example: with "miete" and "miete_2"
// taken, "Miete" becomes "Miete_3"; a free text comes back unchanged.
QString freeText(const QHash<QString, qint64>& used, const QString& text) {
    QString candidate = text;
    for (int n = 2; used.contains(key(candidate)); ++n)
        candidate = text + QLatin1Char('_') + QString::number(n);
    return candidate;
}

// True when the query returns at least one row; every parameter is bound by name before the query
// opens.
bool exists(Book& book, const QString& sql, const QVariantHash& params) {
    Query q(book, sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

bool companyExists(Book& book, qint64 nr) {
    // The placeholder company counts as no company, so choosing it refuses the form before any
    // lookup.
    return nr != Companies::kPlaceholder &&
           exists(book, QStringLiteral("select AdressenNr from Adressen_TB where AdressenNr = :n"),
                  {{QStringLiteral("n"), nr}});
}

// The category pair must exist; "Ohne" (1) stands for no sub-category.
QString categoryRefusal(Book& book, qint64 hauptkatId, qint64 unterkatId) {
    // The main category is checked first, so a missing main category is reported instead of a
    // mismatched sub-category.
    if (!exists(book, QStringLiteral("select KategorieNr from Hauptkat where KategorieNr = :n"),
                {{QStringLiteral("n"), hauptkatId}}))
        return QStringLiteral("Es wurde noch keine Hauptkategorie angegeben!");
    // Sub-category 1 passes without a lookup. Any other must have the chosen main category as its
    // KategorieNr, so a sub-category of main 4 is refused under main 3.
    if (unterkatId != 1 &&
        !exists(book, QStringLiteral("select Nr from Unterkat where Nr = :n and KategorieNr = :k"),
                {{QStringLiteral("n"), unterkatId}, {QStringLiteral("k"), hauptkatId}}))
        return QStringLiteral("Die Unterkategorie gehört nicht zur gewählten Hauptkategorie!");
    return QString();
}

// Collects the numbers of the bookings that match the where clause. Callers read them before an
// update or delete so that the change can be reported with them afterwards.
QList<qint64> bookingNumbers(Book& book, const QString& where, const QVariantHash& params) {
    Query q(book, QStringLiteral("select Nr from Zahlungen_TB where ") + where);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QList<qint64> out;
    for (q.first(); !q.eof(); q.next())
        out << q.integer(QStringLiteral("Nr"));
    return out;
}

using Categories::mainNumber;
using Categories::subNumber;

} // namespace

// --- the list ----------------------------------------------------------------------------

std::optional<ListFilter> filterForNode(Book& book, CategoryNode::Kind kind, const QString& text,
                                        const QString& parentText, bool hideInactive) {
    // hideInactive goes into every filter unchanged; the node only chooses the kind and the ids.
    ListFilter f;
    f.hideInactive = hideInactive;
    using K = CategoryNode::Kind;
    switch (kind) {
    case K::Root:
        f.kind = ListFilter::Kind::All;
        return f;
    case K::Blank:
        return std::nullopt;
    case K::Filter:
        // The fixed filter names are tested first, so an interval with one of these names is never
        // reached. Any other text is looked up as an interval name, and an unknown name gives
        // nothing.
        if (text == QLatin1String("festes Vertragsende"))
            f.kind = ListFilter::Kind::FixedEnd;
        else if (text == QLatin1String("inaktive"))
            f.kind = ListFilter::Kind::Inactive;
        else if (text == QLatin1String("steuerrelevante"))
            f.kind = ListFilter::Kind::TaxRelevant;
        else if (const auto nr = Intervals::fristennamezunummer(book, text)) {
            f.kind = ListFilter::Kind::Interval;
            f.fristId = *nr;
        } else {
            return std::nullopt;
        }
        return f;
    case K::Main:
        if (const auto nr = mainNumber(book, text)) {
            f.kind = ListFilter::Kind::MainCategory;
            f.hauptkatId = *nr;
            return f;
        }
        return std::nullopt;
    // The sub-category is looked up under its main category, so parentText is resolved first. If
    // either lookup fails, there is no filter.
    case K::Sub: {
        const auto main = mainNumber(book, parentText);
        const auto sub = main ? subNumber(book, text, *main) : std::nullopt;
        if (!sub)
            return std::nullopt;
        f.kind = ListFilter::Kind::SubCategory;
        f.hauptkatId = *main;
        f.unterkatId = *sub;
        return f;
    }
    }
    // Reached only for a kind that the switch above does not return for.
    return std::nullopt;
}

QStringList names(Book& book, const ListFilter& f) {
    using K = ListFilter::Kind;
    // Each condition starts with " and", because the query already has a where clause that
    // excludes the placeholder.
    QString where;
    switch (f.kind) {
    case K::All:
        break;
    case K::Inactive:
        where = QStringLiteral(" and inaktiv");
        break;
    case K::FixedEnd:
        where = QStringLiteral(" and not endlos and not inaktiv");
        break;
    case K::TaxRelevant:
        where = QStringLiteral(" and steuerrelevant");
        break;
    case K::Interval:
        where = QStringLiteral(" and Frist_id = :Frist_id");
        break;
    case K::MainCategory:
        where = QStringLiteral(" and hauptkat_id = :hauptkat_id");
        break;
    case K::SubCategory:
        where = QStringLiteral(" and hauptkat_id = :hauptkat_id and unterkat_id = :unterkat_id");
        break;
    case K::Company:
        where = QStringLiteral(" and Adressen_id = :Adressen_id");
        break;
    }
    // The inactive node lists exactly the inactive ones, whatever the switch says.
    if (f.hideInactive && f.kind != K::Inactive)
        where += QStringLiteral(" and not inaktiv");
    // The placeholder is always excluded, and collate GERMAN sorts the names in German order.
    Query q(book, QStringLiteral("select Beschreibung from Kundennummer_TB where KundenNr <> :Platzhalter") +
                      where + QStringLiteral(" order by Beschreibung collate GERMAN"));
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    // Only the parameters whose placeholders the chosen kind put into the SQL are bound.
    if (f.kind == K::Interval)
        q.bind(QStringLiteral("Frist_id"), f.fristId);
    if (f.kind == K::MainCategory || f.kind == K::SubCategory)
        q.bind(QStringLiteral("hauptkat_id"), f.hauptkatId);
    if (f.kind == K::SubCategory)
        q.bind(QStringLiteral("unterkat_id"), f.unterkatId);
    if (f.kind == K::Company)
        q.bind(QStringLiteral("Adressen_id"), f.adressenId);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Beschreibung"));
    return out;
}

int count(Book& book) {
    // Counts every row but the placeholder and ignores the list filter, so it gives the total in
    // overviewText, not the shown count.
    return Query::scalar(book, QStringLiteral("select count(*) from Kundennummer_TB where KundenNr <> :Nr"),
                         {{QStringLiteral("Nr"), kPlaceholder}})
        .toInt();
}

QString overviewText(int shown, int total) {
    return QStringLiteral("Kostenstellenübersicht  (%1 gezeigt, von %2 Kostenstellen)").arg(shown).arg(total);
}

QString currentAfterRefill(const QStringList& listed, const QString& current) {
    // Example: listed {"Auto", "Miete"} with current "Strom" gives "Auto", while "Miete" as
    // current stays selected.
    if (listed.isEmpty() || listed.contains(current))
        return current;
    return listed.first();
}

// --- one cost centre -------------------------------------------------------------------------

std::optional<CostCentre> find(Book& book, const QString& beschreibung) {
    // Matches the exact Beschreibung, and the placeholder never matches. If several rows have that
    // name, the one with the lowest KundenNr is read.
    Query q(book, kSelectWithNames +
                      QStringLiteral("where k.Beschreibung = :Beschreibung and k.KundenNr <> :Platzhalter "
                                     "order by k.KundenNr"));
    q.bind(QStringLiteral("Beschreibung"), beschreibung);
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return fromRow(q);
}

std::optional<CostCentre> read(Book& book, qint64 nr) {
    // Unlike find, read returns the placeholder too, so callers that must refuse it check the
    // number themselves.
    Query q(book, kSelectWithNames + QStringLiteral("where k.KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return fromRow(q);
}

std::optional<qint64> kostenstellennamezunummer(Book& book, const QString& beschreibung) {
    // Unlike find, this lookup does not exclude the placeholder; with duplicate names it returns
    // the lowest KundenNr.
    Query q(book, QStringLiteral("select KundenNr from Kundennummer_TB where Beschreibung = :Beschreibung "
                                 "order by KundenNr"));
    q.bind(QStringLiteral("Beschreibung"), beschreibung);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("KundenNr"));
}

std::optional<QString> kostenstellennummerzuname(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select Beschreibung from Kundennummer_TB where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Beschreibung"));
}

QString cancellationText(const CostCentre& c) {
    // A 0/0 pair means no cancellation date. Example: month 9, year 2025 gives "9 / 2025".
    if (c.kuendigmonat == 0 && c.kuendigjahr == 0)
        return notAvailable();
    return QString::number(c.kuendigmonat) + QStringLiteral(" / ") + QString::number(c.kuendigjahr);
}

QString stateText(const CostCentre& c) {
    return c.inaktiv ? QStringLiteral("inaktiv") : QStringLiteral("aktiv");
}

QString bookingsCaption(bool einnahmen) {
    // The bookings title and the amount label depend only on the Einnahmen flag.
    return einnahmen ? QStringLiteral("Eingetragene Einnahmen") : QStringLiteral("Eingetragene Ausgaben");
}

QString amountCaption(bool einnahmen) {
    return einnahmen ? QStringLiteral("Einnahme:") : QStringLiteral("Ausgabe:");
}

QString noCostCentreSelected() {
    return QStringLiteral("Es wurde keine Kostenstelle ausgewählt! ");
}

// --- the wizard ------------------------------------------------------------------------------

WizardBlock wizardBlock(Book& book) {
    WizardBlock b;
    // Categories are checked before companies, so with neither only the category message shows.
    // openCompanies is set only in the missing-company case.
    if (Query::scalar(book, QStringLiteral("select count(*) from Hauptkat")).toInt() == 0)
        b.message = QStringLiteral("Es müssen erst Kategorien erstellt werden! ");
    else if (Companies::count(book) == 0) {
        b.message = QStringLiteral("Es müssen erst \" Firmen \" in der Firmenübersicht angelegt werden! ");
        b.openCompanies = true;
    }
    return b;
}

WizardDefaults wizardDefaults(const QDate& today) {
    // The first three values are today; the fourth lies 730 days after today.
    return {today, today, today, today.addDays(730)};
}

WizardDefaults afterStartChanged(const WizardDefaults& d, const QDate& start) {
    WizardDefaults out = d;
    out.vertragsbeginn = start;
    out.ersterzahltag = start;
    // The end moves to 728 days after the new start; for example, start 01.01.2024 gives
    // 29.12.2025. The other fields of d stay as they were.
    out.vertragsende = start.addDays(728);
    return out;
}

QString wizardRefusal(Book& book, const NewCostCentre& n) {
    // The checks run in a fixed order: texts, amount, company, amount parse, interval, categories
    // and dates. Only the first failure is returned.
    if (n.beschreibung.trimmed().isEmpty() || n.kundennummer.trimmed().isEmpty())
        return kEmptyFields;
    if (n.amount.trimmed().isEmpty())
        return QStringLiteral("Es wurde noch keine Summe angegeben!");
    if (!companyExists(book, n.adressenId))
        return QStringLiteral("Es wurde noch keine Firma angegeben!");
    QString error;
    // The parse message from amountFromText is passed on as the refusal.
    if (!FixedCosts::amountFromText(n.amount, n.einnahme, &error))
        return error;
    // An interval needs a positive month step, and its number must resolve to a name.
    if (Intervals::monthStep(n.fristId) <= 0 || !Intervals::fristennummerzuname(book, n.fristId))
        return QStringLiteral("Es wurde noch kein Zahlungszyklus angegeben!");
    if (const QString c = categoryRefusal(book, n.hauptkatId, n.unterkatId); !c.isEmpty())
        return c;
    // The end date is only required when the contract is not endless.
    if (!n.vertragsbeginn.isValid() || !n.ersterzahltag.isValid() || (!n.endlos && !n.vertragsende.isValid()))
        return QStringLiteral(
            "Bitte gültige Daten für Vertragsbeginn, Vertragsende und erste Zahlung angeben!");
    return QString();
}

Prepared prepare(Book& book, const NewCostCentre& n) {
    // Names and numbers are made unique against every existing row, case folded. A notice is added
    // for each trimmed input that had to be renamed.
    const Taken t = taken(book);
    Prepared p;
    // Trimming happens before the clash check, so " Miete " and "Miete" clash.
    const QString name = n.beschreibung.trimmed();
    const QString number = n.kundennummer.trimmed();
    p.beschreibung = freeText(t.names, name);
    p.kundennummer = freeText(t.numbers, number);
    if (p.beschreibung != name)
        p.notices << QStringLiteral("Die Beschreibung wird automatisch umbenannt!");
    if (p.kundennummer != number)
        p.notices << QStringLiteral("Die Kundennummer wird automatisch umbenannt!");
    return p;
}

QVector<QPair<QString, QString>> summaryRows(Book& book, const NewCostCentre& n, const Prepared& p) {
    // Default pairs are the blank rows that separate groups in the summary.
    const QPair<QString, QString> blank;
    // The amount is shown without its sign, because the Einnahme or Ausgabe suffix carries the
    // direction; an unparsable amount shows as not available.
    const auto amount = FixedCosts::amountFromText(n.amount, n.einnahme);
    const QString amountText =
        (amount ? amount->abs().toCurrency() : notAvailable()) +
        (n.einnahme ? QStringLiteral("        (Einnahme)") : QStringLiteral("        (Ausgabe)"));
    return {
        {QStringLiteral("Name der Kostenstelle:"), p.beschreibung},
        {QStringLiteral("Kundennummer:"), p.kundennummer},
        blank,
        {QStringLiteral("Name der zugehörigen Firma:"),
         Companies::firmennummerzuname(book, n.adressenId).value_or(QString())},
        blank,
        {QStringLiteral("Hauptkategorie:"), Categories::hauptkatnummerzuname(book, n.hauptkatId)},
        {QStringLiteral("Unterkategorie:"),
         Categories::Unterkatnummerzuname(book, n.hauptkatId, n.unterkatId)},
        blank,
        {QStringLiteral("Vertragsbeginn: "), dateText(n.vertragsbeginn)},
        {QStringLiteral("Vertragsende: "), n.endlos ? QStringLiteral("-") : dateText(n.vertragsende)},
        blank,
        {QStringLiteral("Erste Zahlung am: "), dateText(n.ersterzahltag)},
        {QStringLiteral("Zahlungszyklus:"),
         Intervals::fristennummerzuname(book, n.fristId).value_or(QString())},
        {QStringLiteral("Summe:"), amountText},
    };
}

// Validates the form, inserts the cost centre and writes its fixed-cost bookings in one operation.
// A refused form returns with message set and ok false, before anything is written.
CreateResult create(Book& book, const NewCostCentre& n) {
    CreateResult r;
    try {
        Operation op(book, QStringLiteral("Kostenstelle angelegt"), OperationKind::Contract);
        r.message = wizardRefusal(book, n);
        if (!r.message.isEmpty())
            return r;
        // prepare runs again here, so names taken since the summary was shown are still avoided.
        const Prepared p = prepare(book, n);
        r.notices = p.notices;
        r.beschreibung = p.beschreibung;
        // wizardRefusal has already parsed this text, so the optional holds a value here.
        const Money amount = *FixedCosts::amountFromText(n.amount, n.einnahme);
        Query q(book);
        q.add(
            QStringLiteral("insert into Kundennummer_TB (Kundennummer, Beschreibung, Adressen_id, Infos, "
                           "Einnahmen, Vertragsbeginn,Vertragsende, Ersterzahltag, "
                           "endlos,hauptkat_id,unterkat_id,Frist_id,steuerrelevant,Ordnung, Register_ID, "));
        q.add(QStringLiteral(
            "ueberwachen, fruehstkuendigung,Laufzeittxt,kuendigmonat,kuendigjahr,Merkzettel_ID)"));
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
        // An endless contract stores no end date.
        q.bind(QStringLiteral("Vertragsende"), n.endlos ? QDate() : n.vertragsende);
        q.bind(QStringLiteral("Ersterzahltag"), n.ersterzahltag);
        q.bind(QStringLiteral("endlos"), n.endlos);
        q.bind(QStringLiteral("hauptkat_id"), n.hauptkatId);
        q.bind(QStringLiteral("unterkat_id"), n.unterkatId);
        q.bind(QStringLiteral("Frist_id"), n.fristId);
        q.bind(QStringLiteral("steuerrelevant"), n.steuerrelevant);
        // Merkzettel_ID 0 means no note sheet; Ordnung and Register_ID also start at 0.
        q.bind(QStringLiteral("Ordnung"), 0);
        q.bind(QStringLiteral("Register_ID"), 0);
        q.bind(QStringLiteral("ueberwachen"), n.ueberwachen);
        q.bind(QStringLiteral("fruehstkuendigung"), n.fruehstkuendigung);
        q.bind(QStringLiteral("Laufzeittxt"), n.laufzeittxt);
        // Month and year come from fruehstkuendigung; for example, 31.03.2026 gives 3 and 2026.
        // Without a date, both are null.
        q.bind(QStringLiteral("kuendigmonat"),
               n.fruehstkuendigung.isValid() ? QVariant(n.fruehstkuendigung.month()) : nullInt());
        q.bind(QStringLiteral("kuendigjahr"),
               n.fruehstkuendigung.isValid() ? QVariant(n.fruehstkuendigung.year()) : nullInt());
        q.bind(QStringLiteral("Merkzettel_ID"), 0);
        q.exec();
        // The new KundenNr links the fixed-cost series below to this row.
        r.nr = q.lastInsertId();
        book.noteChanged(BookChange::CostCentres);

        // The series is built from the form values and the new number, and the result of
        // festkosteneintragen is returned in r.bookings.
        FixedCosts::Series s;
        s.endless = n.endlos;
        s.income = n.einnahme;
        s.amount = amount;
        s.kundenNr = r.nr;
        s.adressenNr = n.adressenId;
        s.unterkatId = n.unterkatId;
        s.hauptkatId = n.hauptkatId;
        s.fristId = n.fristId;
        s.end = n.vertragsende;
        s.first = n.ersterzahltag;
        r.bookings = FixedCosts::festkosteneintragen(book, s);
        op.commit();
    } catch (const DbError& e) {
        r = CreateResult();
        r.message = QStringLiteral("Die Kostenstelle konnte nicht gespeichert werden: ") + e.message();
        return r;
    }
    // ok is set only after the try block has finished, so every early return leaves it false.
    r.ok = true;
    return r;
}

// --- the edit dialog ---------------------------------------------------------------------------

Edit editFrom(const CostCentre& c) {
    Edit e;
    e.beschreibung = c.beschreibung;
    e.kundennummer = c.kundennummer;
    e.adressenId = c.adressenId;
    e.steuerrelevant = c.steuerrelevant;
    e.hauptkatId = c.hauptkatId;
    e.unterkatId = c.unterkatId;
    e.vertragsbeginn = c.vertragsbeginn;
    // A stored invalid fruehstkuendigung sets noCancellationDate.
    e.noCancellationDate = !c.fruehstkuendigung.isValid();
    e.fruehstkuendigung = c.fruehstkuendigung;
    e.ueberwachen = c.ueberwachen;
    e.laufzeittxt = c.laufzeittxt;
    e.merkzettelId = c.merkzettelId;
    e.inaktiv = c.inaktiv;
    return e;
}

// The clash checks use case-folded keys and ignore the row being edited, so keeping one's own name
// passes. Example: renaming row 5 to "miete" is refused while row 7 holds "Miete".
QString editRefusal(Book& book, qint64 nr, const Edit& e) {
    if (e.beschreibung.trimmed().isEmpty() || e.kundennummer.trimmed().isEmpty())
        return kEmptyFields;
    // The placeholder counts as not found, so it cannot be edited.
    if (nr == kPlaceholder || !read(book, nr))
        return kNotFound;
    const Taken t = taken(book);
    if (const auto it = t.names.constFind(key(e.beschreibung.trimmed()));
        it != t.names.constEnd() && *it != nr)
        return QStringLiteral("Es besteht schon eine Kostenstelle, mit der gleichen \" Beschreibung \" !");
    if (const auto it = t.numbers.constFind(key(e.kundennummer.trimmed()));
        it != t.numbers.constEnd() && *it != nr)
        return QStringLiteral("Diese \" Kundennummer \" ist schon vergeben!");
    if (!companyExists(book, e.adressenId))
        return QStringLiteral("Es wurde noch keine Firma angegeben!");
    if (const QString c = categoryRefusal(book, e.hauptkatId, e.unterkatId); !c.isEmpty())
        return c;
    if (!e.vertragsbeginn.isValid() || (!e.noCancellationDate && !e.fruehstkuendigung.isValid()))
        return QStringLiteral("Bitte gültige Daten für Vertragsbeginn und Kündigung angeben!");
    return QString();
}

QString update(Book& book, qint64 nr, const Edit& e) {
    try {
        // Validation runs inside the operation, so a refusal returns with the operation
        // uncommitted.
        Operation op(book, QStringLiteral("Kostenstelle geändert"), OperationKind::Contract);
        const QString refusal = editRefusal(book, nr, e);
        if (!refusal.isEmpty())
            return refusal;
        // No date is written when noCancellationDate is set or the date is invalid, and then month
        // and year are null too.
        const bool noDate = e.noCancellationDate || !e.fruehstkuendigung.isValid();
        Query q(book);
        q.add(QStringLiteral("update Kundennummer_TB set Beschreibung = :Beschreibung, Adressen_id = "
                             ":Adressen_id,  Kundennummer = :Kundennummer,steuerrelevant = "
                             ":steuerrelevant,ueberwachen =:ueberwachen,fruehstkuendigung = "
                             ":fruehstkuendigung,Vertragsbeginn = :Vertragsbeginn, "));
        q.add(QStringLiteral("hauptkat_id = :hauptkat_id, unterkat_id = :unterkat_id, inaktiv = :inaktiv, "
                             "Laufzeittxt = :Laufzeittxt,kuendigmonat = :kuendigmonat,kuendigjahr = "
                             ":kuendigjahr,Merkzettel_ID = :Merkzettel_ID where KundenNr = :KundenNr"));
        // Texts are stored trimmed, the same form that the clash checks compared.
        q.bind(QStringLiteral("Beschreibung"), e.beschreibung.trimmed());
        q.bind(QStringLiteral("Adressen_id"), e.adressenId);
        q.bind(QStringLiteral("Kundennummer"), e.kundennummer.trimmed());
        q.bind(QStringLiteral("steuerrelevant"), e.steuerrelevant);
        q.bind(QStringLiteral("ueberwachen"), e.ueberwachen);
        q.bind(QStringLiteral("fruehstkuendigung"), noDate ? QDate() : e.fruehstkuendigung);
        q.bind(QStringLiteral("Vertragsbeginn"), e.vertragsbeginn);
        q.bind(QStringLiteral("hauptkat_id"), e.hauptkatId);
        q.bind(QStringLiteral("unterkat_id"), e.unterkatId);
        q.bind(QStringLiteral("inaktiv"), e.inaktiv);
        q.bind(QStringLiteral("Laufzeittxt"), e.laufzeittxt);
        q.bind(QStringLiteral("kuendigmonat"), noDate ? nullInt() : QVariant(e.fruehstkuendigung.month()));
        q.bind(QStringLiteral("kuendigjahr"), noDate ? nullInt() : QVariant(e.fruehstkuendigung.year()));
        q.bind(QStringLiteral("Merkzettel_ID"), e.merkzettelId);
        q.bind(QStringLiteral("KundenNr"), nr);
        q.exec();
        book.noteChanged(BookChange::CostCentres);

        // Every booking of the cost centre follows its categories; the company stays.
        const QList<qint64> moved = bookingNumbers(book, QStringLiteral("Kundennummer_id = :Kundennummer_id"),
                                                   {{QStringLiteral("Kundennummer_id"), nr}});
        // The numbers were read before this update so the bookings can be reported. The update
        // copies the new categories to every booking of this cost centre and leaves their company
        // as it is.
        Query b(book,
                QStringLiteral("update Zahlungen_TB set Kat_id = :Kat_id, Unterkat_id = :Unterkat_id where "
                               "Kundennummer_id = :Kundennummer_id"));
        b.bind(QStringLiteral("Kat_id"), e.hauptkatId);
        b.bind(QStringLiteral("Unterkat_id"), e.unterkatId);
        b.bind(QStringLiteral("Kundennummer_id"), nr);
        b.exec();
        // Bookings are reported only when the cost centre has any.
        if (!moved.isEmpty())
            book.noteChanged(BookChange::Bookings, moved);
        op.commit();
    } catch (const DbError& err) {
        return QStringLiteral("Die Kostenstelle konnte nicht gespeichert werden: ") + err.message();
    }
    return QString();
}

void setInactive(Book& book, qint64 nr, bool inaktiv) {
    // The operation is opened before the placeholder check; for the placeholder the function
    // returns without writing and without commit.
    Operation op(book,
                 inaktiv ? QStringLiteral("Kostenstelle inaktiv gesetzt")
                         : QStringLiteral("Kostenstelle aktiv gesetzt"),
                 OperationKind::Contract);
    if (nr == kPlaceholder)
        return;
    Query q(book, QStringLiteral("update Kundennummer_TB set inaktiv = :inaktiv where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("inaktiv"), inaktiv);
    q.bind(QStringLiteral("KundenNr"), nr);
    // A change is reported only when exec reports at least one updated row, and only after commit.
    const bool changed = q.exec() > 0;
    op.commit();
    if (changed)
        book.noteChanged(BookChange::CostCentres);
}

QVector<QPair<qint64, QString>> noteSheets(Book& book) {
    // Same order as in the note-sheet list: Reihenfolge, then ID.
    Query q(book, QStringLiteral("select ID, Blattname from Mekzetteltabelle order by Reihenfolge, ID"));
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Blattname"))});
    return out;
}

QString noNoteSheet() {
    return QStringLiteral("kein Merkzettel");
}

QString noteSheetName(Book& book, qint64 id) {
    // Id 0 stands for "kein Merkzettel" and has no name.
    if (id == 0)
        return QString();
    return Query::scalar(book, QStringLiteral("select Blattname from Mekzetteltabelle where ID = :ID"),
                         {{QStringLiteral("ID"), id}})
        .toString();
}

QString noteButtonCaption(const QString& sheetName) {
    return sheetName.isEmpty() ? QStringLiteral("    Springe zum Merkzettel:         n.v.")
                               : QStringLiteral("    Springe zum Merkzettel: ") + sheetName;
}

QString noteMenuText(const QString& sheetName) {
    return QStringLiteral("Zum Merkzettel: ") + sheetName;
}

QString noNoteSheetQuestion() {
    return QStringLiteral(
        "Es ist noch kein Merkzettel zugeordnet, soll trotzdem zu den Merkzetteln navigiert werden ?");
}

// --- remarks ---------------------------------------------------------------------------------

void setRemarks(Book& book, qint64 nr, const QString& infos) {
    Operation op(book, QStringLiteral("Infos der Kostenstelle geändert"), OperationKind::Contract);
    Query q(book, QStringLiteral("update Kundennummer_TB set Infos = :Infos where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Infos"), infos);
    q.bind(QStringLiteral("KundenNr"), nr);
    // Unlike setInactive, there is no placeholder check here; a change is reported only when a row
    // was updated.
    const bool changed = q.exec() > 0;
    op.commit();
    if (changed)
        book.noteChanged(BookChange::CostCentres);
}

QString remarksQuestion(const QString& name) {
    return QStringLiteral("Sollen die Änderungen der Bemerkungen zu \"  ") + name +
           QStringLiteral(" \" gespeichert werden ?");
}

// --- contract end ----------------------------------------------------------------------------

QDate endDialogStart(const CostCentre& c, const QDate& today) {
    // The dialog starts today unless the contract starts later; for example, start 01.07.2025 with
    // today 10.03.2025 gives 01.07.2025.
    return c.vertragsbeginn.isValid() && today < c.vertragsbeginn ? c.vertragsbeginn : today;
}

QString endDialogCaption(const QString& name) {
    return QStringLiteral("Vertragsende setzen: ") + name;
}

QString setEndQuestion(const QString& name, const QDate& end) {
    return QStringLiteral("Die Kostenstelle \"  ") + name + QStringLiteral(" \" zum \" ") + dateText(end) +
           QStringLiteral(" wirklich beenden?");
}

QString liftEndQuestion(const QString& name) {
    return QStringLiteral("Soll bei der Kostenstelle \"  ") + name +
           QStringLiteral(" \" das Vertragsende aufgehoben werden?");
}

QString setEnd(Book& book, qint64 nr, const QDate& end) {
    // The row is read first, both to refuse unknown numbers and to compare the end with the
    // contract start.
    const auto c = read(book, nr);
    if (!c || nr == kPlaceholder)
        return kNotFound;
    // An end on the start day is allowed; only an invalid or earlier end is refused.
    if (!end.isValid() || (c->vertragsbeginn.isValid() && end < c->vertragsbeginn))
        return QStringLiteral("Das Vertragsende darf nicht vor dem Vertragsbeginn liegen!");
    // Validation runs before the operation is opened, so a refusal opens none.
    Operation op(book, QStringLiteral("Vertragsende %1 gesetzt").arg(dateText(end)), OperationKind::Contract);
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Vertragsende = :Vertragsende, endlos = :endlos where "
                           "KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Vertragsende"), end);
    q.bind(QStringLiteral("endlos"), false);
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
    // The cost-centre change is reported even when no booking is removed.
    book.noteChanged(BookChange::CostCentres);
    // Payments on the end date stay; a stored time of day must not make them "later".
    const QVariantHash params{{QStringLiteral("Zahlungsdatum"), end.addDays(1)},
                              {QStringLiteral("Kundennummer_id"), nr}};
    // Example: end 31.12.2025 binds 01.01.2026, so the bookings from 01.01.2026 on are removed.
    const QString where =
        QStringLiteral("Zahlungsdatum >= :Zahlungsdatum and Kundennummer_id = :Kundennummer_id");
    // The numbers are read with the same where clause and parameters before the delete, so the
    // report lists the removed bookings.
    const QList<qint64> gone = bookingNumbers(book, where, params);
    Query d(book, QStringLiteral("delete From Zahlungen_TB where ") + where);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        d.bind(it.key(), it.value());
    d.exec();
    if (!gone.isEmpty())
        book.noteChanged(BookChange::Bookings, gone);
    op.commit();
    return QString();
}

void liftEnd(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Vertragsende aufgehoben"), OperationKind::Contract);
    if (nr == kPlaceholder)
        return;
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Vertragsende = :Vertragsende, endlos = :endlos where "
                           "KundenNr = :KundenNr"));
    // Lifting the end clears the date and marks the contract endless; no bookings are written
    // here.
    q.bind(QStringLiteral("Vertragsende"), QDate());
    q.bind(QStringLiteral("endlos"), true);
    q.bind(QStringLiteral("KundenNr"), nr);
    const bool changed = q.exec() > 0;
    op.commit();
    if (changed)
        book.noteChanged(BookChange::CostCentres);
}

// --- deleting ------------------------------------------------------------------------------

bool zahlungvorhanden(Book& book, qint64 nr) {
    // limit 1 stops at the first booking, because only existence matters.
    return exists(
        book, QStringLiteral("select Nr from Zahlungen_TB where Kundennummer_id = :Kundennummer_id limit 1"),
        {{QStringLiteral("Kundennummer_id"), nr}});
}

QString deleteRefusal(Book& book, qint64 nr) {
    // The placeholder is refused first. Any booking at all blocks the delete, whatever its date.
    if (nr == kPlaceholder)
        return QStringLiteral("Die Kostenstelle \"Keine Angabe\" kann nicht gelöscht werden!");
    if (zahlungvorhanden(book, nr))
        return QStringLiteral(
            "Diese Kostenstelle kann nicht gelöscht werden, da noch Buchungen vorhanden sind!  "
            "\n\r\n\r           Tipp: Nicht mehr benötigte Kostenstelle, auf \" inaktiv \" "
            "setzen!");
    return QString();
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll die Kostenstelle \" ") + name +
           QStringLiteral(" \" wirklich gelöscht werden ?");
}

QString remove(Book& book, qint64 nr) {
    // The refusal check runs inside the operation, so a refused delete returns without commit.
    Operation op(book, QStringLiteral("Kostenstelle gelöscht"), OperationKind::Contract);
    const QString refusal = deleteRefusal(book, nr);
    if (!refusal.isEmpty())
        return refusal;
    Query q(book, QStringLiteral("delete From Kundennummer_TB where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
    book.noteChanged(BookChange::CostCentres);
    op.commit();
    return QString();
}

// --- the cost centre's bookings ----------------------------------------------------------------

Payments payments(Book& book, qint64 nr, int month, int year, std::optional<qint64> adressenId) {
    // Nr as second key keeps bookings of the same day in a fixed order for the cursor index.
    Query q(book, adressenId
                      ? QStringLiteral("select * from Zahlungen_TB where Kundennummer_id = :Kundennummer_id "
                                       "and Adressen_id = :Adressen_id order by Zahlungsdatum, Nr")
                      : QStringLiteral("select * from Zahlungen_TB where Kundennummer_id = "
                                       ":Kundennummer_id order by Zahlungsdatum, Nr"));
    q.bind(QStringLiteral("Kundennummer_id"), nr);
    if (adressenId)
        q.bind(QStringLiteral("Adressen_id"), *adressenId);
    q.open();
    Payments p;
    for (q.first(); !q.eof(); q.next()) {
        Payment row;
        row.nr = q.integer(QStringLiteral("Nr"));
        row.date = q.date(QStringLiteral("Zahlungsdatum"));
        row.amount = q.money(QStringLiteral("Zahlungsbetrag"));
        row.adressenId = q.integer(QStringLiteral("Adressen_id"));
        // Amounts are signed, so the total is the balance of income and expenses.
        p.total += row.amount;
        p.rows.append(row);
    }
    p.cursor = initialCursor(p.rows, month, year);
    return p;
}

// Example: month 12, year 2024 over rows of 11.2024 and 01.2025 gives 1 through the later-year
// rule. Rows that are only in 2023 give rows.size().
int initialCursor(const QVector<Payment>& rows, int month, int year) {
    int i = 0;
    while (i < rows.size()) {
        const QDate d = rows.at(i).date;
        if ((d.month() == month && d.year() == year) || d.year() > year)
            break;
        ++i;
    }
    return i;
}

QString filterButtonCaption(bool filtered) {
    return filtered ? QStringLiteral("Alle Rechnungen der Kostenstelle zeigen   ")
                    : QStringLiteral("Nur die Rechnungen von dieser Firma zeigen   ");
}

QVector<QPair<qint64, QString>> bookingCompanies(Book& book, qint64 nr) {
    // The highest company number comes first; companies whose name lookup fails are left out.
    Query q(book, QStringLiteral("select DISTINCT(Adressen_id) from Zahlungen_TB where Kundennummer_id = "
                                 ":Kundennummer_id order by Adressen_id desc"));
    q.bind(QStringLiteral("Kundennummer_id"), nr);
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (const auto name = Companies::firmennummerzuname(book, id))
            out.append({id, *name});
    }
    return out;
}

QString reassignQuestion(const Payment& p, const QString& firma) {
    return QStringLiteral("Soll die Rechnung vom \"") + dateText(p.date) + QStringLiteral(" über ") +
           p.amount.toCurrency() + QStringLiteral("\" wirklich der Firma \"") + firma +
           QStringLiteral("\" zugeordnet werden ?");
}

void reassignBooking(Book& book, qint64 bookingNr, qint64 adressenId) {
    Operation op(book, QStringLiteral("Firma der Buchung geändert"), OperationKind::Booking);
    // The company is checked inside the operation, and the throw leaves the operation uncommitted
    // and the booking unchanged.
    if (!Companies::firmennummerzuname(book, adressenId))
        throw DbError(QStringLiteral("Die Firma wurde nicht gefunden!"));
    Query q(book, QStringLiteral("update Zahlungen_TB set  Adressen_id = :Adressen_id where Nr = :Nr"));
    q.bind(QStringLiteral("Adressen_id"), adressenId);
    q.bind(QStringLiteral("Nr"), bookingNr);
    const bool changed = q.exec() > 0;
    op.commit();
    // The single booking is reported only when the update touched a row.
    if (changed)
        book.noteChanged(BookChange::Bookings, {bookingNr});
}

QString deleteFromQuestion(const QDate& from) {
    return QStringLiteral("alle Zahlungen ab \"  ") + dateText(from) + QStringLiteral(" löschen?");
}

QString deleteFromMenuText(const QDate& date) {
    const QString d = dateText(date);
    // Example: 15.04.2025 gives "Löschen ab: 15.04.2025  (inkl.15.04.2025)".
    return QStringLiteral("Löschen ab: ") + d + QStringLiteral("  (inkl.") + d + QLatin1Char(')');
}

QVector<qint64> deleteFrom(Book& book, qint64 nr, const QDate& from) {
    // Unlike setEnd, the bound is the date itself, so bookings on that day are removed too.
    const QVariantHash params{{QStringLiteral("Zahlungsdatum"), from},
                              {QStringLiteral("Kundennummer_id"), nr}};
    const QString where =
        QStringLiteral("Zahlungsdatum >= :Zahlungsdatum and Kundennummer_id = :Kundennummer_id");
    // The undo label carries the start date, and the operation kind is FixedCost.
    Operation op(book, QStringLiteral("Buchungen der Kostenstelle ab %1 gelöscht").arg(dateText(from)),
                 OperationKind::FixedCost);
    const QList<qint64> gone = bookingNumbers(book, where, params);
    Query d(book, QStringLiteral("delete From Zahlungen_TB where ") + where);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        d.bind(it.key(), it.value());
    d.exec();
    if (!gone.isEmpty())
        book.noteChanged(BookChange::Bookings, gone);
    op.commit();
    // The removed numbers go back to the caller in the order the select returned them.
    return QVector<qint64>(gone.begin(), gone.end());
}

QStringList documents(Book& book, qint64 nr) {
    QStringList out;
    // The paths keep the order that Documents::list gives.
    for (const Documents::Document& d : Documents::list(book, Documents::forCostCentre(nr)))
        out << d.path;
    return out;
}

DocumentsBox documentsBox(const QStringList& paths) {
    DocumentsBox b;
    QVector<Documents::Document> docs;
    // Only the path and its file-name part are known here, so the two numeric fields are 0.
    for (const QString& p : paths)
        docs.append(Documents::Document{0, p, Documents::dokname(p), 0});
    const Documents::Box box = Documents::box(true, docs);
    b.entries = box.entries;
    b.caption = box.caption;
    b.position = box.position;
    return b;
}

// --- the watched view ----------------------------------------------------------------------

std::optional<WatchFilter> watchFilterForNode(CategoryNode::Kind kind, const QString& text,
                                              const QString& parentText) {
    using K = CategoryNode::Kind;
    WatchFilter f;
    switch (kind) {
    case K::Root:
        // The root returns the default-constructed filter.
        return f;
    case K::Blank:
        return std::nullopt;
    case K::Filter:
        // Unlike filterForNode, any other filter text is taken as a payment-interval name without
        // a lookup; an unknown name matches no rows.
        if (text == QStringLiteral("Nur mit Kündigungs-Timer"))
            f.kind = WatchFilter::Kind::WithTimer;
        else if (text == QStringLiteral("Nur ohne Kündigungs-Timer"))
            f.kind = WatchFilter::Kind::WithoutTimer;
        else {
            f.kind = WatchFilter::Kind::Interval;
            f.zahlungsweise = text;
        }
        return f;
    // Category names stay as text and are matched by name in kostenstellenabfrage, not resolved to
    // numbers.
    case K::Main:
        f.kind = WatchFilter::Kind::MainCategory;
        f.hauptkategorie = text;
        return f;
    case K::Sub:
        f.kind = WatchFilter::Kind::SubCategory;
        f.hauptkategorie = parentText;
        f.unterkategorie = text;
        return f;
    }
    return std::nullopt;
}

QVector<CostCentre> watched(Book& book, const WatchFilter& f) {
    using K = WatchFilter::Kind;
    // Only watched, active cost centres are listed, whatever the filter.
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
    // The placeholder is excluded, and rows are ordered by fruehstkuendigung, then by name.
    Query q(book,
            sql + QStringLiteral("and KundenNr <> :Platzhalter order by fruehstkuendigung, Beschreibung"));
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    if (f.kind == K::Interval)
        q.bind(QStringLiteral("Zahlungsweise"), f.zahlungsweise);
    if (f.kind == K::MainCategory || f.kind == K::SubCategory)
        q.bind(QStringLiteral("Hauptkategorie"), f.hauptkategorie);
    if (f.kind == K::SubCategory)
        q.bind(QStringLiteral("Unterkategorie"), f.unterkategorie);
    q.open();
    QVector<CostCentre> out;
    // The column checks in fromRow let it convert the view's rows too.
    for (q.first(); !q.eof(); q.next())
        out.append(fromRow(q));
    return out;
}

QPair<QString, QString> watchCaptions(const WatchFilter& f) {
    using K = WatchFilter::Kind;
    const QString plainFooter = QStringLiteral("(Nur aktive & überwachte)");
    switch (f.kind) {
    case K::All:
        return {QStringLiteral("Select:   Alle überwachten"), plainFooter};
    case K::Interval:
        return {QStringLiteral("Select:   Zahlungs-Zyklus"), f.zahlungsweise};
    case K::MainCategory:
        return {QStringLiteral("Select:   Hauptkategorie"), f.hauptkategorie};
    case K::SubCategory:
        return {QStringLiteral("Select:  Hauptkategorie / Unterkategorie"),
                f.hauptkategorie + QStringLiteral(" / ") + f.unterkategorie};
    // The timer filters fall through to the general caption "Kostenstelle" with the plain footer.
    case K::WithTimer:
    case K::WithoutTimer:
        break;
    }
    return {QStringLiteral("Kostenstelle"), plainFooter};
}

QDate watchCalendarDate(const CostCentre& c) {
    // The calendar opens on the timer date if there is one, otherwise one year after the contract
    // start; for example, start 15.03.2024 gives 15.03.2025. With neither date, the result is an
    // invalid date.
    if (c.timerdatum.isValid())
        return c.timerdatum;
    return c.vertragsbeginn.isValid() ? c.vertragsbeginn.addYears(1) : QDate();
}

QString timerButtonCaption(const CostCentre& c) {
    return c.timerdatum.isValid() ? QStringLiteral("Timer löschen") : QStringLiteral("Timer setzen");
}

QString noWatchData() {
    return QStringLiteral("Keine Daten vorhanden!");
}

QString setTimerQuestion(const QString& name, const QDate& date) {
    return QStringLiteral("Soll für  \"") + name + QStringLiteral("\"  ein Timer zum  \"") + dateText(date) +
           QStringLiteral("\"  gesetzt werden ?");
}

QString clearTimerQuestion(const QString& name) {
    return QStringLiteral("Soll für  \"") + name + QStringLiteral("\"  der Timer gelöscht werden ?");
}

// One function both sets and clears the timer: an invalid date stores no timer and gives the
// operation the deletion label.
void setTimer(Book& book, qint64 nr, const QDate& date) {
    Operation op(book,
                 date.isValid() ? QStringLiteral("Timer der Kostenstelle gesetzt")
                                : QStringLiteral("Timer der Kostenstelle gelöscht"),
                 OperationKind::Contract);
    Query q(book,
            QStringLiteral("update Kundennummer_TB set Timerdatum = :Timerdatum where KundenNr = :KundenNr"));
    q.bind(QStringLiteral("Timerdatum"), date);
    q.bind(QStringLiteral("KundenNr"), nr);
    // A change is reported only when exec reports an updated row, and only after commit.
    const bool changed = q.exec() > 0;
    op.commit();
    if (changed)
        book.noteChanged(BookChange::CostCentres);
}

} // namespace CostCentres
