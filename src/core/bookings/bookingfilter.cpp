/*
 * Builds the bookings list's SQL from a BookingFilter and words the same filter for titles.
 * Category, period, amount, flags and kind become a where clause with positional values; the sort
 * column, resolved through the grid's field table, becomes an ORDER BY with fixed tie-breakers.
 * With parts, the list either counts each payment's parts or replaces split payments by their part
 * rows. The title and description helpers read the same filter fields the query does.
 */
#include "bookingfilter.h"

#include "app/money.h"
#include "app/monthname.h"

namespace Bookings {

namespace {

// Field names in Column order; each entry's index must match the enum, since columnField,
// columnOfField and the ORDER BY below all index by it.
const char* const kFields[ColumnCount] = {"Zahlungsdatum", "Zahlungsweise",  "Zahlungsbetrag", "Karte",
                                          "abgleich",      "Hauptkategorie", "Unterkategorie", "Ohnewertung"};

QString isoDay(int y, int m, int d) {
    // Zero-padded ISO text, e.g. isoDay(2024, 3, 5) gives "2024-03-05", so the texts compare in
    // date order.
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

} // namespace

QString columnField(int column) {
    // A column outside 0..ColumnCount-1 gives an empty string.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kFields[column]) : QString();
}

QString columnTitle(int column) {
    static const char* const titles[ColumnCount] = {"Datum", "Zyklus",         "Summe",          "Karte",
                                                    "A",     "Hauptkategorie", "Unterkategorie", "OW"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(titles[column]) : QString();
}

int columnOfField(const QString& field) {
    for (int c = 0; c < ColumnCount; ++c)
        if (field.compare(QLatin1String(kFields[c]), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

double BookingFilter::amountParameter() const {
    double value = 0;
    const QString t = threshold.trimmed();
    // "?" and an empty field mean 0, as does text that does not parse; a comma is read as the
    // decimal point, so "12,5" gives 12.5.
    if (!t.isEmpty() && t != QLatin1String("?")) {
        bool ok = false;
        value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            value = 0;
    }
    // For AtMost a threshold of 100 compares as Zahlungsbetrag <= -100, i.e. expenses of 100 or
    // more, since expenses are stored negative.
    return amount == AmountFilter::AtMost ? -value : value;
}

QString listColumns() {
    return QStringLiteral(
        "Zahlungsdatum, Zahlungsbetrag, Zahlungsweise, Hauptkategorie, Unterkategorie, Firma, "
        "KundenNr, AdressenNr, Einnahme, Beschreibung, Nr, Kassenbon, Ohnewertung, abgleich, Karte, "
        "Kundennummer, FristenNr");
}

QString partRowsSql() {
    return QStringLiteral(
        "select z.Zahlungsdatum, s.Betrag, f.Zahlungsweise, h.Hauptkategorie, u.Unterkategorie, a.Firma, "
        "k.KundenNr, a.AdressenNr, s.Einnahme, k.Beschreibung, z.Nr, z.Kassenbon, z.Ohnewertung, z.abgleich, "
        "z.Karte, k.Kundennummer, f.FristenNr, s.SplitNr, 0 "
        "from Splitbuchungen_TB s join Zahlungen_TB z on z.Nr = s.Zahlungs_Nr "
        "join Hauptkat h on h.KategorieNr = s.Kat_id join Unterkat u on u.Nr = s.Unterkat_id "
        "join Fristen_TB f on f.FristenNr = z.Fristen_id join Adressen_TB a on a.AdressenNr = z.Adressen_id "
        "join Kundennummer_TB k on k.KundenNr = z.Kundennummer_id");
}

BuiltQuery buildBookingsQuery(const BookingFilter& f, bool withParts) {
    BuiltQuery q;
    QString where;
    if (f.allCategories) {
        where = QStringLiteral("1 = 1");
    } else if (!f.sub.isEmpty()) {
        where = QStringLiteral("Hauptkategorie = ? and Unterkategorie = ?");
        // Values are appended in the order of their "?": category first, then period, then amount.
        q.values << f.main << f.sub;
    } else {
        where = QStringLiteral("Hauptkategorie = ?");
        q.values << f.main;
    }

    // Period: half-open ranges on the ISO date text ("yyyy-MM-dd" or with a time).
    QString from, to;
    // Day mode without a valid date falls back to the period below.
    if (f.dayMode && f.dayDate.isValid()) {
        const QDate next = f.dayDate.addDays(1);
        from = isoDay(f.dayDate.year(), f.dayDate.month(), f.dayDate.day());
        to = isoDay(next.year(), next.month(), next.day());
    } else if (f.period == PeriodKind::Month) {
        const int m = std::clamp(f.month, 1, 12);
        from = isoDay(f.year, m, 1);
        // December's range ends on 1 January of the next year: month 12 of 2024 gives 2024-12-01
        // up to 2025-01-01. The month is clamped, so 13 acts as 12.
        to = m == 12 ? isoDay(f.year + 1, 1, 1) : isoDay(f.year, m + 1, 1);
    } else if (f.period == PeriodKind::Year) {
        from = isoDay(f.year, 1, 1);
        to = isoDay(f.year + 1, 1, 1);
    } else {
        // Up to the end of the year: from stays empty, so only the upper bound is added below.
        to = isoDay(f.year + 1, 1, 1);
    }
    // A search lists its hits from the whole book, undated bookings too.
    if (!f.search) {
        if (!from.isEmpty()) {
            where += QStringLiteral(" and Zahlungsdatum >= ?");
            q.values << from;
        }
        where += QStringLiteral(" and Zahlungsdatum < ?");
        q.values << to;
    }

    if (f.amount == AmountFilter::Above) {
        where += QStringLiteral(" and Zahlungsbetrag > ?");
        // The same converted value is bound for both amount conditions; only the comparison
        // differs.
        q.values << f.amountParameter();
    } else if (f.amount == AmountFilter::AtMost) {
        where += QStringLiteral(" and Zahlungsbetrag <= ?");
        q.values << f.amountParameter();
    }
    if (f.onlyOpen)
        where += QStringLiteral(" and not abgleich");
    if (f.onlyUnrated)
        where += QStringLiteral(" and Ohnewertung");
    // Single bookings are those of the one-off interval, whatever its label reads.
    if (f.kind == KindFilter::Single)
        where += QStringLiteral(" and FristenNr = 1");
    else if (f.kind == KindFilter::Fixed)
        where += QStringLiteral(" and FristenNr <> 1");

    // The sort column is one of the grid's fields, never text from outside.
    int col = columnOfField(f.sortField);
    // An unknown or empty sort field falls back to the date column.
    if (col < 0)
        col = ColDate;
    // Ties: reconciled first, then the order of the date index the engine reads by (date,
    // then number; both reversed when the date itself is sorted descending). Spelt out so
    // that the order does not hang on the engine's plan.
    const QString desc = f.descending ? QStringLiteral(" DESC") : QString();
    QString order =
        col == ColDate
            ? QStringLiteral("Zahlungsdatum") + desc + QStringLiteral(", abgleich, Nr") + desc
            : QString::fromLatin1(kFields[col]) + desc + QStringLiteral(", abgleich, Zahlungsdatum, Nr");
    if (!withParts) {
        q.sql = QStringLiteral("select ") + listColumns() + QStringLiteral(" from Abfrage2 where ") + where +
                QStringLiteral(" ORDER BY ") + order;
        return q;
    }
    // Parts of one payment follow in SplitNr order, reversed only with a descending date sort.
    order += col == ColDate ? QStringLiteral(", SplitNr") + desc : QStringLiteral(", SplitNr");
    if (f.allCategories) {
        // All categories: each payment keeps its one row, with 0 as SplitNr and its count of parts
        // from a correlated subquery.
        q.sql = QStringLiteral("select ") + listColumns() +
                QStringLiteral(", 0 as SplitNr, (select count(*) from Splitbuchungen_TB t where t.Zahlungs_Nr = "
                               "Abfrage2.Nr) as Teile from Abfrage2 where ") +
                where + QStringLiteral(" ORDER BY ") + order;
        return q;
    }
    // A category's view: unsplit payments joined by union all to the part rows; the outer where
    // and order by use the column names of the first select, so a part's Betrag is filtered and
    // sorted as Zahlungsbetrag and its own categories are matched.
    q.sql = QStringLiteral("select * from (select ") + listColumns() +
            QStringLiteral(", 0 as SplitNr, 0 as Teile from Abfrage2 where not exists (select 1 from "
                           "Splitbuchungen_TB t where t.Zahlungs_Nr = Abfrage2.Nr) union all ") +
            partRowsSql() + QStringLiteral(") where ") + where + QStringLiteral(" ORDER BY ") + order;
    return q;
}

QString shortDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString categoryTitle(const BookingFilter& f) {
    if (f.allCategories)
        return QStringLiteral(" / Alle Kategorien");
    if (!f.sub.isEmpty())
        return QStringLiteral(" / ") + f.main + QStringLiteral(" / ") + f.sub;
    return QStringLiteral(" / ") + f.main;
}

QString filterDescription(const BookingFilter& f) {
    QStringList parts;
    if (f.kind == KindFilter::Fixed)
        parts << QStringLiteral("nur Feste Zahlungen");
    else if (f.kind == KindFilter::Single)
        parts << QStringLiteral("nur Singel Buchungen");
    if (f.onlyUnrated)
        parts << QStringLiteral("nur Datensätze Ohne Wertung");
    if (f.onlyOpen)
        parts << QStringLiteral("nur Datensätze Ohne Abgleich");
    // The value shown is the compared one, so AtMost shows the negated threshold.
    const Money threshold = Money::fromDouble(f.amountParameter());
    if (f.amount == AmountFilter::Above)
        parts << QStringLiteral("nur Zahlungen > ") + threshold.toCurrency();
    else if (f.amount == AmountFilter::AtMost)
        parts << QStringLiteral("nur Zahlungen <= ") + threshold.toCurrency();
    return parts.join(QStringLiteral(", "));
}

QString periodTitle(const BookingFilter& f, const QString& dayCaption) {
    QString t;
    // Day mode takes the caller's caption as it is, whether dayDate is valid or not.
    if (f.dayMode)
        t = dayCaption;
    else if (f.period == PeriodKind::Month)
        t = monthName(f.month) + QLatin1Char(' ') + QString::number(f.year);
    else if (f.period == PeriodKind::Year)
        t = QStringLiteral("Jahr ") + QString::number(f.year);
    else
        t = QStringLiteral("Alles bis Ende ") + QString::number(f.year);
    return t + categoryTitle(f);
}

} // namespace Bookings
