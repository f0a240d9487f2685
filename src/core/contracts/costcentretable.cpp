/*
 * Reads and checks rows of the cost-centre table Kundennummer_TB for the other cost-centre code.
 * fromRow turns a query row into a CostCentre, including the company, category and interval names
 * that selectWithNames joins in. taken and freeText keep descriptions and customer numbers unique
 * without regard to case. The exists-based checks confirm that a company or a category pair is
 * present before a save. setColumn writes one column inside a named Operation.
 */
#include "costcentretable.h"

#include "bookings/bookingstore.h"
#include "companies.h"
#include "store/operation.h"
#include "store/query.h"

namespace CostCentreTable {

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Returns a LongLong variant that holds no value, so a bound parameter carries an integer-typed
// null rather than 0.
QVariant nullInt() {
    return QVariant(QMetaType(QMetaType::LongLong));
}

// Left joins keep cost centres whose address, category, subcategory or interval row is missing,
// with the joined name left null. The trailing space lets callers append a where clause directly.
QString selectWithNames() {
    return QStringLiteral(
        "select k.*, a.Firma, h.Hauptkategorie, u.Unterkategorie, f.Zahlungsweise from Kundennummer_TB k "
        "left join Adressen_TB a on a.AdressenNr = k.Adressen_id left join Hauptkat h on h.KategorieNr = "
        "k.hauptkat_id left join Unterkat u on u.Nr = k.unterkat_id left join Fristen_TB f on f.FristenNr = "
        "k.Frist_id ");
}

// Every field goes through hasField, so a narrower select still yields a CostCentre. A missing
// column gives an empty string, 0, false or an invalid QDate.
CostCentres::CostCentre fromRow(const Query& q) {
    CostCentres::CostCentre c;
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
    c.company = integer("Adressen_id");
    c.customerNumber = text("Kundennummer");
    c.name = text("Beschreibung");
    c.income = boolean("Einnahmen");
    c.info = text("Infos");
    c.contractStart = date("Vertragsbeginn");
    c.contractEnd = date("Vertragsende");
    c.firstPaymentDay = date("Ersterzahltag");
    c.reminderDate = date("Timerdatum");
    c.endless = boolean("endlos");
    c.category = integer("hauptkat_id");
    c.subcategory = integer("unterkat_id");
    c.interval = integer("Frist_id");
    c.inactive = boolean("inaktiv");
    c.taxRelevant = boolean("steuerrelevant");
    c.position = integer("Ordnung");
    c.registerId = integer("Register_ID");
    c.documentName = text("Dokumentname");
    c.watched = boolean("ueberwachen");
    c.earliestCancellation = date("fruehstkuendigung");
    c.termText = text("Laufzeittxt");
    c.cancellationMonth = int(integer("kuendigmonat"));
    c.cancellationYear = int(integer("kuendigjahr"));
    c.noteSheet = integer("Merkzettel_ID");
    c.companyName = text("Firma");
    c.categoryName = text("Hauptkategorie");
    c.subcategoryName = text("Unterkategorie");
    c.intervalName = text("Zahlungsweise");
    return c;
}

// Case folding makes "Miete" and "MIETE" the same key, so they count as duplicates.
QString foldedKey(const QString& s) {
    return s.toCaseFolded();
}

// Maps each folded description and folded customer number to its KundenNr. If two rows share a
// key, QHash::insert keeps the later row's number.
Taken taken(Book& book) {
    Query q(book, QStringLiteral("select KundenNr, Beschreibung, Kundennummer from Kundennummer_TB"));
    q.open();
    Taken t;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nr = q.integer(QStringLiteral("KundenNr"));
        t.names.insert(foldedKey(q.text(QStringLiteral("Beschreibung"))), nr);
        t.numbers.insert(foldedKey(q.text(QStringLiteral("Kundennummer"))), nr);
    }
    return t;
}

// Appends _2, _3 and so on until the folded candidate is unused, keeping the caller's casing. For
// example, if "miete" and "miete_2" are taken, "Miete" becomes "Miete_3".
QString freeText(const QHash<QString, qint64>& used, const QString& text) {
    QString candidate = text;
    for (int n = 2; used.contains(foldedKey(candidate)); ++n)
        candidate = text + QLatin1Char('_') + QString::number(n);
    return candidate;
}

// Binds each parameter by name and reports whether the query returned at least one row.
bool exists(Book& book, const QString& sql, const QVariantHash& params) {
    Query q(book, sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

// The placeholder company number is refused before any query runs.
bool companyExists(Book& book, qint64 nr) {
    return nr != Companies::kPlaceholder &&
           exists(book, QStringLiteral("select AdressenNr from Adressen_TB where AdressenNr = :n"),
                  {{QStringLiteral("n"), nr}});
}

// Returns an empty string when both values are acceptable, otherwise the message for the first
// failing check. The category is checked first. Subcategory 1 skips the check that the subcategory
// belongs to the category.
QString categoryRefusal(Book& book, qint64 category, qint64 subcategory) {
    if (!exists(book, QStringLiteral("select KategorieNr from Hauptkat where KategorieNr = :n"),
                {{QStringLiteral("n"), category}}))
        return QStringLiteral("Es wurde noch keine Hauptkategorie angegeben!");
    if (subcategory != 1 &&
        !exists(book, QStringLiteral("select Nr from Unterkat where Nr = :n and KategorieNr = :k"),
                {{QStringLiteral("n"), subcategory}, {QStringLiteral("k"), category}}))
        return QStringLiteral("Die Unterkategorie gehört nicht zur gewählten Hauptkategorie!");
    return QString();
}

// The where text is appended verbatim after "where", and its named placeholders are filled from
// params.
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

QList<qint64> deletePaymentsFrom(Book& book, qint64 nr, const QDate& from) {
    return BookingStore(book).removeCostCentreFrom(nr, from);
}

QString emptyFieldsText() {
    return QStringLiteral("Es wurde noch keine Beschreibung oder Kundennummer angegeben!");
}

QString notFoundText() {
    return QStringLiteral("Die Kostenstelle wurde nicht gefunden!");
}

QString noCompanyText() {
    return QStringLiteral("Es wurde noch keine Firma angegeben!");
}

QString saveFailedText(const QString& reason) {
    return QStringLiteral("Die Kostenstelle konnte nicht gespeichert werden: ") + reason;
}

// The column name is put into the SQL text, while the value and KundenNr are bound. The update
// runs inside an Operation of kind Contract labelled name, and commit is reached only after exec
// returns.
void setColumn(Book& book, qint64 nr, const QString& column, const QVariant& value, const QString& name) {
    Operation op(book, name, OperationKind::Contract);
    Query q(book,
            QStringLiteral("update Kundennummer_TB set %1 = :wert where KundenNr = :KundenNr").arg(column));
    q.bind(QStringLiteral("wert"), value);
    q.bind(QStringLiteral("KundenNr"), nr);
    q.exec();
    op.commit();
}

} // namespace CostCentreTable
