/*
 * Turns a node of the category tree into a list filter and lists cost-centre names by it.
 * filterForNode maps the node kind and text to a ListFilter. names builds the where clause from
 * that filter with whereFor, binds only the parameters the clause contains, and sorts with the
 * GERMAN collation. The placeholder is left out of both the list and the count.
 */
#include "costcentrelist.h"

#include "categories/categories.h"
#include "costcentre.h"
#include "intervals.h"
#include "store/query.h"

namespace CostCentres {

namespace {

// The filter of a node under "Filter": the fixed ones by their text, else an interval.
std::optional<ListFilter> filterForFilterNode(Book& book, ListFilter f, const QString& text) {
    // The fixed texts are tested before the interval lookup, so an interval with one of these
    // names is never matched here.
    if (text == QLatin1String("festes Vertragsende"))
        f.kind = ListFilter::Kind::FixedEnd;
    else if (text == QLatin1String("inaktive"))
        f.kind = ListFilter::Kind::Inactive;
    else if (text == QLatin1String("steuerrelevante"))
        f.kind = ListFilter::Kind::TaxRelevant;
    else if (const auto nr = Intervals::numberOf(book, text)) {
        f.kind = ListFilter::Kind::Interval;
        f.interval = *nr;
    } else {
        // An unknown text gives no filter rather than an unfiltered list.
        return std::nullopt;
    }
    return f;
}

QString whereFor(const ListFilter& f) {
    using K = ListFilter::Kind;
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
    return where;
}

} // namespace

std::optional<ListFilter> filterForNode(Book& book, CategoryNode::Kind kind, const QString& text,
                                        const QString& parentText, bool hideInactive) {
    ListFilter f;
    f.hideInactive = hideInactive;
    using K = CategoryNode::Kind;
    switch (kind) {
    case K::Root:
        f.kind = ListFilter::Kind::All;
        return f;
    // A blank node selects nothing, so the caller gets no filter.
    case K::Blank:
        return std::nullopt;
    case K::Filter:
        return filterForFilterNode(book, f, text);
    case K::Main:
        if (const auto nr = Categories::mainNumber(book, text)) {
            f.kind = ListFilter::Kind::MainCategory;
            f.category = *nr;
            return f;
        }
        return std::nullopt;
    case K::Sub: {
        // The subcategory is looked up by its text within the main category of the parent node; if
        // either lookup fails, there is no filter.
        const auto main = Categories::mainNumber(book, parentText);
        const auto sub = main ? Categories::subNumber(book, text, *main) : std::nullopt;
        if (!sub)
            return std::nullopt;
        f.kind = ListFilter::Kind::SubCategory;
        f.category = *main;
        f.subcategory = *sub;
        return f;
    }
    }
    // Reached only for a kind value outside the enumerators.
    return std::nullopt;
}

QStringList names(Book& book, const ListFilter& f) {
    using K = ListFilter::Kind;
    // Each where fragment starts with " and", so it always follows the placeholder test. Example:
    // Interval with hideInactive gives "… <> :Platzhalter and Frist_id = :Frist_id and not inaktiv
    // order by …".
    Query q(book, QStringLiteral("select Beschreibung from Kundennummer_TB where KundenNr <> :Platzhalter") +
                      whereFor(f) + QStringLiteral(" order by Beschreibung collate GERMAN"));
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    if (f.kind == K::Interval)
        q.bind(QStringLiteral("Frist_id"), f.interval);
    if (f.kind == K::MainCategory || f.kind == K::SubCategory)
        q.bind(QStringLiteral("hauptkat_id"), f.category);
    if (f.kind == K::SubCategory)
        q.bind(QStringLiteral("unterkat_id"), f.subcategory);
    if (f.kind == K::Company)
        q.bind(QStringLiteral("Adressen_id"), f.company);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Beschreibung"));
    return out;
}

int count(Book& book) {
    return Query::scalar(book, QStringLiteral("select count(*) from Kundennummer_TB where KundenNr <> :Nr"),
                         {{QStringLiteral("Nr"), kPlaceholder}})
        .toInt();
}

QString overviewText(int shown, int total) {
    return QStringLiteral("Kostenstellenübersicht  (%1 gezeigt, von %2 Kostenstellen)").arg(shown).arg(total);
}

QString currentAfterRefill(const QStringList& listed, const QString& current) {
    // Example: listed {A, B} with current C gives A, and current B stays B. An empty list keeps
    // current unchanged, even though current is not listed.
    if (listed.isEmpty() || listed.contains(current))
        return current;
    return listed.first();
}

} // namespace CostCentres
