#pragma once

#include "bookings/importrules.h"
#include "store/book.h"
#include "store/rawstatement.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace StatementImport {

// Which categories and companies exist, so that a proposal never names a deleted one.
struct Catalogue {
    QSet<qint64> mains;
    QHash<qint64, qint64> subMain; // Unterkat.Nr -> KategorieNr
    QSet<qint64> companies;

    void load(Book& book) {
        RawStatement m(book, "select KategorieNr from Hauptkat");
        while (m.step())
            mains.insert(m.integer(0));
        RawStatement s(book, "select Nr, KategorieNr from Unterkat");
        while (s.step())
            subMain.insert(s.integer(0), s.integer(1));
        RawStatement c(book, "select AdressenNr from Adressen_TB");
        while (c.step())
            companies.insert(c.integer(0));
    }
    bool validCategory(const Target& t) const {
        return mains.contains(t.category) &&
               (t.subcategory == 1 || subMain.value(t.subcategory, -1) == t.category);
    }
    // The target with an unknown company replaced by "Keine Angabe"; nothing when its
    // category is gone.
    std::optional<Target> valid(Target t) const {
        if (!validCategory(t))
            return std::nullopt;
        if (!companies.contains(t.company))
            t.company = 1;
        return t;
    }
};

} // namespace StatementImport
