/*
 * Builds the category tree for one tab from the book. buildCategoryTree chooses a branch by mode.
 * Each branch reads the main categories through mainRows, filters them with row-existence queries
 * through exists, and appends Main, Sub, Filter and Blank nodes under one root. The annual,
 * cost-centre and fixed-cost trees keep only the main categories that have matching contracts or
 * bookings. The booking and chart trees keep the shown main categories, or all of them, and count
 * the ones they skip in hidden. In the cost-centre, booking and chart trees, the saved expanded
 * state is applied last through applyOwnOpen, and only when ownOpen is set.
 */
#include "categorytreedata.h"

#include "categories.h"
#include "store/query.h"

namespace {

// The kind of term of one-off bookings; fixed costs have the kinds above it.
constexpr qint64 kOneOff = 1;

using Mode = CategoryTreeOptions::Mode;

// Gives a node of the given kind with no children and expanded left false; callers append the
// children afterwards.
CategoryNode node(CategoryNode::Kind kind, const QString& text) {
    CategoryNode n;
    n.kind = kind;
    n.text = text;
    return n;
}

// Binds every entry of params by its key, opens the query and reports only whether it returned any
// row; the columns are never read.
bool exists(Book& book, const QString& sql, const QVariantHash& params) {
    Query q(book, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

// One Hauptkat row as the tree needs it: the number, the name, whether the category is shown in
// the tree, and whether it was saved as expanded.
struct MainRow {
    qint64 number;
    QString name;
    bool shown;
    bool open;
};

// Reads every main category. With alphabetical set, the order is by name with the GERMAN
// collation; otherwise it follows the stored Reihenfolge column.
QVector<MainRow> mainRows(Book& book, bool alphabetical) {
    Query q(book, alphabetical
                      ? QStringLiteral("select * from Hauptkat order by Hauptkategorie collate GERMAN")
                      : QStringLiteral("select * from Hauptkat order by Reihenfolge"));
    q.open();
    QVector<MainRow> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({q.integer(QStringLiteral("KategorieNr")), q.text(QStringLiteral("Hauptkategorie")),
                     q.boolean(QStringLiteral("eingeblendet")), q.boolean(QStringLiteral("geoeffnet"))});
    return rows;
}

// Sub-categories of one main category as (number, name) pairs, always sorted by name; the
// alphabetical option has no effect here.
QVector<QPair<qint64, QString>> subRows(Book& book, qint64 main) {
    Query q(book, QStringLiteral("select * from Unterkat where KategorieNR = :KategorieNR order by "
                                 "Unterkategorie collate GERMAN"));
    q.bind(QStringLiteral("KategorieNR"), main);
    q.open();
    QVector<QPair<qint64, QString>> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.integer(QStringLiteral("Nr")), q.text(QStringLiteral("Unterkategorie"))});
    return out;
}

// Expands each direct Main child whose name matches a row saved as open; when several rows share a
// name, one open row is enough. Sub-category nodes keep expanded false.
void applyOwnOpen(CategoryNode& root, const QVector<MainRow>& rows) {
    for (CategoryNode& n : root.children) {
        if (n.kind != CategoryNode::Kind::Main)
            continue;
        for (const MainRow& r : rows)
            if (r.name == n.text && r.open) {
                n.expanded = true;
                break;
            }
    }
}

// The overview of the year: the main categories with an active contract.
void addAnnualMains(Book& book, CategoryNode& root) {
    // Inactive cost centres are not shown in the overview, so they bring no node.
    root.text = QStringLiteral("Alle Kategorien anzeigen");
    // Always alphabetical, whatever the options say. A main category is kept only if it has a
    // contract whose term kind is above kOneOff and whose inaktiv is null or false.
    for (const MainRow& r : mainRows(book, true))
        if (exists(book,
                   QStringLiteral("select * from Kundennummer_TB where hauptkat_id = :hauptkat_id and "
                                  "Frist_id > :Frist_id and (inaktiv is null or not inaktiv)"),
                   {{QStringLiteral("hauptkat_id"), r.number}, {QStringLiteral("Frist_id"), kOneOff}}))
            root.children.append(node(CategoryNode::Kind::Main, r.name));
}

// The cost centres: the filters, the kinds of term and the main categories with contracts.
void addCostCentreNodes(Book& book, const CategoryTreeOptions& o, CategoryNode& root) {
    // The children follow a fixed layout: a blank line, the filters, a blank line, the six term
    // kinds, a blank line, and then the main categories.
    root.text = QStringLiteral("Alle Kostenstellen anzeigen");
    root.children.append(node(CategoryNode::Kind::Blank, QString()));
    QStringList filters;
    // The watch list replaces the usual filters with the two timer filters; otherwise "inaktive"
    // is offered only while inactive entries are not hidden.
    if (o.watchList)
        filters = {QStringLiteral("Nur mit Kündigungs-Timer"), QStringLiteral("Nur ohne Kündigungs-Timer")};
    else {
        filters << QStringLiteral("festes Vertragsende");
        if (!o.hideInactive)
            filters << QStringLiteral("inaktive");
        filters << QStringLiteral("steuerrelevante");
    }
    for (const QString& f : filters)
        root.children.append(node(CategoryNode::Kind::Filter, f));
    root.children.append(node(CategoryNode::Kind::Blank, QString()));
    for (const char* f :
         {"monatlich", "alle 2 Monate", "alle 3 Monate", "1/2 jährlich", "jährlich", "alle 2 Jahre"})
        root.children.append(node(CategoryNode::Kind::Filter, QString::fromUtf8(f)));
    root.children.append(node(CategoryNode::Kind::Blank, QString()));
    // Decides whether a main category appears. With the watch list, only active watched contracts
    // count; with hideInactive, only active ones; otherwise any contract above the one-off kind
    // counts.
    const QString mainSql =
        o.watchList ? QStringLiteral(
                          "select * from Kundennummer_TB where not inaktiv and ueberwachen and hauptkat_id = "
                          ":hauptkat_id and Frist_id > :Frist_id")
        : o.hideInactive ? QStringLiteral("select * from Kundennummer_TB where not inaktiv and "
                                          "hauptkat_id = :hauptkat_id and Frist_id > :Frist_id")
                         : QStringLiteral("select * from Kundennummer_TB where hauptkat_id = "
                                          ":hauptkat_id and Frist_id > :Frist_id");
    const auto rows = mainRows(book, o.alphabetical);
    for (const MainRow& r : rows) {
        if (!exists(book, mainSql,
                    {{QStringLiteral("hauptkat_id"), r.number}, {QStringLiteral("Frist_id"), kOneOff}}))
            continue;
        CategoryNode m = node(CategoryNode::Kind::Main, r.name);
        // A sub-category is listed only if it has its own contract above the one-off kind. This
        // query does not test inaktiv or ueberwachen.
        if (o.subsShown)
            for (const auto& [nr, name] : subRows(book, r.number))
                if (exists(book,
                           QStringLiteral("select * from Kundennummer_TB where hauptkat_id = "
                                          ":hauptkat_id and unterkat_id "
                                          "= :unterkat_id and Frist_id > :Frist_id"),
                           {{QStringLiteral("hauptkat_id"), r.number},
                            {QStringLiteral("unterkat_id"), nr},
                            {QStringLiteral("Frist_id"), kOneOff}}))
                    m.children.append(node(CategoryNode::Kind::Sub, name));
        root.children.append(m);
    }
    // Runs after every main node is appended, because applyOwnOpen only walks the children that
    // are already present.
    if (o.ownOpen)
        applyOwnOpen(root, rows);
}

// The evaluation of fixed or one-off costs: the categories that have any.
void addFixedCostMains(Book& book, const CategoryTreeOptions& o, const QVector<MainRow>& rows,
                       CategoryNode& root) {
    for (const MainRow& r : rows) {
        bool has;
        // With evalFixed, the direction selects the contracts: income contracts when evalIncome is
        // set, otherwise expense contracts, both of a term kind above kOneOff.
        if (o.evalFixed)
            has = exists(
                book,
                o.evalIncome
                    ? QStringLiteral("select * from Kundennummer_TB where Einnahmen and hauptkat_id = "
                                     ":hauptkat_id and Frist_id > :Frist_id")
                    : QStringLiteral("select * from Kundennummer_TB where not Einnahmen and hauptkat_id "
                                     "= :hauptkat_id and Frist_id > :Frist_id"),
                {{QStringLiteral("hauptkat_id"), r.number}, {QStringLiteral("Frist_id"), kOneOff}});
        else
            // The one-off kind has no direction: a category's income and expenses are
            // evaluated together.
            has = exists(book,
                         QStringLiteral("select * from Zahlungen_TB where Kat_id = :Kat_id and "
                                        "Fristen_id = :Fristen_id"),
                         {{QStringLiteral("Kat_id"), r.number}, {QStringLiteral("Fristen_id"), kOneOff}});
        if (!has)
            continue;
        CategoryNode m = node(CategoryNode::Kind::Main, r.name);
        // readSubsAlways fills in the sub-categories even while subsShown hides them. The sub
        // query follows the same fixed or one-off choice as the main query, but in the fixed case
        // it does not test Einnahmen.
        if (o.subsShown || o.readSubsAlways) {
            for (const auto& [nr, name] : subRows(book, r.number)) {
                const bool subHas =
                    o.evalFixed
                        ? exists(book,
                                 QStringLiteral(
                                     "select * from Kundennummer_TB where hauptkat_id = :hauptkat_id and "
                                     "unterkat_id = :unterkat_id and Frist_id > :Frist_id"),
                                 {{QStringLiteral("hauptkat_id"), r.number},
                                  {QStringLiteral("unterkat_id"), nr},
                                  {QStringLiteral("Frist_id"), kOneOff}})
                        : exists(book,
                                 QStringLiteral(
                                     "select * from Zahlungen_TB where Kat_id = :Kat_id and unterkat_id = "
                                     ":unterkat_id and Fristen_id = :Fristen_id"),
                                 {{QStringLiteral("Kat_id"), r.number},
                                  {QStringLiteral("unterkat_id"), nr},
                                  {QStringLiteral("Fristen_id"), kOneOff}});
                if (subHas)
                    m.children.append(node(CategoryNode::Kind::Sub, name));
            }
        }
        root.children.append(m);
    }
}

} // namespace

// Every mode fills the same root, which is always expanded. Annual and CostCentres set their own
// root text and return early. The other modes read the main rows once and share them between the
// fixed-cost branch, the booking and chart loop, and applyOwnOpen.
CategoryTreeData buildCategoryTree(Book& book, const CategoryTreeOptions& o) {
    CategoryTreeData data;
    CategoryNode& root = data.root;
    root.kind = CategoryNode::Kind::Root;
    root.expanded = true;

    if (o.mode == Mode::Annual) {
        addAnnualMains(book, root);
        return data;
    }

    if (o.mode == Mode::CostCentres) {
        addCostCentreNodes(book, o, root);
        return data;
    }

    root.text = QStringLiteral("Alle Kategorien anzeigen");
    const auto rows = mainRows(book, o.alphabetical);

    if (o.mode == Mode::FixedCostEvaluation) {
        addFixedCostMains(book, o, rows, root);
        return data;
    }

    const bool charts = o.mode == Mode::Charts;
    for (const MainRow& r : rows) {
        // Charts always adds every main category. Otherwise a hidden one is skipped unless showAll
        // is set, and each skipped one is counted. Example: three rows, one of them hidden, with
        // showAll false give two nodes and hidden 1.
        const bool add = charts || o.showAll || r.shown;
        if (!add) {
            ++data.hidden;
            continue;
        }
        CategoryNode m = node(CategoryNode::Kind::Main, r.name);
        // Charts always lists the sub-categories; the other modes list them only while subsShown
        // is set.
        if (charts || (o.subsShown && (o.showAll || r.shown)))
            for (const auto& sub : subRows(book, r.number))
                m.children.append(node(CategoryNode::Kind::Sub, sub.second));
        root.children.append(m);
    }
    // The indicator is shown only when rows can have been skipped, that is, neither with showAll
    // nor in charts.
    data.indicatorVisible = !o.showAll && !charts;
    if (o.ownOpen)
        applyOwnOpen(root, rows);
    return data;
}
