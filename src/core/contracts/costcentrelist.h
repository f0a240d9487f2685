#pragma once

#include "categories/categorytreedata.h"
#include "store/book.h"

#include <QString>
#include <QStringList>
#include <optional>

// The list of cost centres on the tab: which ones a node of the tree stands for, their
// names and the overview caption. The placeholder is never listed or counted.
namespace CostCentres {

struct ListFilter {
    enum class Kind {
        All,          // "Alle Kostenstellen anzeigen"
        Inactive,     // "inaktive"
        FixedEnd,     // "festes Vertragsende"
        TaxRelevant,  // "steuerrelevante"
        Interval,     // an interval name
        MainCategory, // a main category
        SubCategory,  // a sub-category of a main category
        Company,      // the cost centres of one company
    };
    Kind kind = Kind::All;
    bool hideInactive = false; // "inaktive ausblenden"
    qint64 interval = 0;
    qint64 category = 0;
    qint64 subcategory = 0;
    qint64 company = 0;
};
// The filter a node of the cost-centre tree stands for; parentText is the main category
// of a sub-category node. Nothing for a blank node or an unknown name.
std::optional<ListFilter> filterForNode(Book& book, CategoryNode::Kind kind, const QString& text,
                                        const QString& parentText, bool hideInactive);
// Names in German order.
QStringList names(Book& book, const ListFilter& filter);
// Cost centres but the placeholder.
int count(Book& book);
// "Kostenstellenübersicht  (3 gezeigt, von 7 Kostenstellen)"
QString overviewText(int shown, int total);
// The cost centre to show after the list was refilled: the current one when it is
// listed, else the first entry; an empty list keeps the current name.
QString currentAfterRefill(const QStringList& listed, const QString& current);

} // namespace CostCentres
