#pragma once

#include "store/book.h"

#include <QString>
#include <QVector>

// The contents of the category tree for one tab, read from the book.
struct CategoryNode {
    enum class Kind { Root, Main, Sub, Filter, Blank };
    Kind kind = Kind::Root;
    QString text;
    bool expanded = false;
    QVector<CategoryNode> children;
};

struct CategoryTreeOptions {
    enum class Mode {
        Bookings,    // "Buchungen", "Register Verwaltung"
        Charts,      // "Charts": every main category with its sub-categories
        Annual,      // "Jahresübersicht": main categories with fixed-cost contracts
        CostCentres, // "Firmen", "Kostenstellen", "Merkzettel / Timer"
        FixedCostEvaluation,
    };
    Mode mode = Mode::Bookings;
    bool alphabetical = true; // "alphabetisch"
    bool showAll = true;      // "allekatanzeigen"
    bool ownOpen = false;     // "eignegeoeffnet"
    bool subsShown = true;    // sub-category button reads "Unterkategorien verbergen"
    // cost-centre tree
    bool watchList = false;    // cancellation watch list shown
    bool hideInactive = false; // "inaktive ausblenden"
    // fixed-cost evaluation
    bool evalFixed = true;       // "Feste Buchungen" (else single bookings)
    bool evalIncome = false;     // direction "Einnahmen" (else "Ausgaben")
    bool readSubsAlways = false; // "Unterkategorien immer einlesen"
};

struct CategoryTreeData {
    CategoryNode root;
    int hidden = 0;                // main categories left out because they are hidden
    bool indicatorVisible = false; // the hidden-count indicator beside the tree
};

CategoryTreeData buildCategoryTree(Book& book, const CategoryTreeOptions& options);
