/*
 * Tests the category functions against a new book holding the standard categories. It covers
 * number and name lookups with their fallbacks, moving main categories in their own order,
 * building the category tree in each mode, and creating, renaming and deleting categories with
 * their refusals. It also covers the labels of the watched slots. Each test builds its own
 * Fixture, so each one starts from a fresh book file. Where a test drops views or tables, it does
 * so after the checks that still need them, so only the calls that follow see a failing query.
 */
#include "categories/categories.h"
#include "categories/categorytreedata.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_categories {

using namespace Categories;

namespace {

// home is declared before book, so it is constructed first and destroyed last, outliving the book
// that is opened on a file inside it.
struct Fixture {
    TestHome home;
    Book book;
    Fixture() { openNewBook(book, home.file("k.mdb")); }
    // Writes one expense of -5 dated 2026-12-01 under the given main and sub number, with
    // interval, company and cost centre all set to 1. It exists so that delete and create refusals
    // have a booking pointing at the category.
    void booking(qint64 main, qint64 sub) {
        FixtureWrites fixture(book);
        Query q(book, "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, "
                      "Kat_id, Unterkat_id, "
                      "Adressen_id, Kundennummer_id) values ('2026-12-01', -5, 0, 1, :k, :u, 1, 1)");
        q.bind("k", main);
        q.bind("u", sub);
        q.exec();
    }
};

// Collects only the direct children's texts in their tree order, so a comparison checks one level
// of the tree and ignores grandchildren.
QStringList texts(const CategoryNode& n) {
    QStringList out;
    for (const CategoryNode& c : n.children)
        out << c.text;
    return out;
}

} // namespace

class TestCategories : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Unknown names fall back to number 1, and an unknown main number gives "Fehler". A sub that
    // does not belong to the given main gives an empty string, as 54 shows, where sub 2 is not
    // under main 2.
    void lookups() {
        Fixture f;
        // Standard categories: Auto = 1 with Tanken = 2 ... ; "Ohne" = 1.
        QCOMPARE(mainNumberOf(f.book, "Auto"), 1);
        QCOMPARE(mainNumberOf(f.book, "Gesundheit"), 4);
        QCOMPARE(mainNumberOf(f.book, "gibt es nicht"), 1);
        QCOMPARE(mainNameOf(f.book, 2), QString("Einkauf"));
        QCOMPARE(mainNameOf(f.book, 99), QString("Fehler"));
        QCOMPARE(subNameOf(f.book, 1, 2), QString("Tanken"));
        QCOMPARE(subNameOf(f.book, 2, 2), QString());
        QCOMPARE(subNumberOf(f.book, "Tanken", 1), 2);
        // "Tanken" exists only under main 1, so asking for it under main 2 falls back to 1, just
        // as an unknown name does.
        QCOMPARE(subNumberOf(f.book, "Tanken", 2), 1);
        QCOMPARE(subNumberOf(f.book, "gibt es nicht", 1), 1);
        QVERIFY(isShown(f.book, "Auto"));
        QVERIFY(!isShown(f.book, "gibt es nicht"));
        QVERIFY(isSavedOpen(f.book, "Auto"));
        // A failing query gives the fallbacks, never an error.
        fixtureExec(f.book, "drop view Abfrage2");
        fixtureExec(f.book, "drop view Kostenstellenabfrage");
        fixtureExec(f.book, "drop table Unterkat");
        // Unlike the empty string for a sub of the wrong main, a failing query gives "Fehler".
        QCOMPARE(subNameOf(f.book, 1, 2), QString("Fehler"));
        QCOMPARE(subNumberOf(f.book, "Tanken", 1), 1);
    }

    // moveMain takes the name, true to move up, and whether hidden neighbours count. The first and
    // last entries report AtEdge and leave the order as it is.
    void moving() {
        Fixture f;
        // Own order: Auto(1) Einkauf(2) Gehalt(3) ...
        QCOMPARE(int(moveMain(f.book, "Auto", true, true)), int(MoveResult::AtEdge));
        QCOMPARE(mainNames(f.book, false).mid(0, 3), (QStringList{"Auto", "Einkauf", "Gehalt"}));
        QCOMPARE(int(moveMain(f.book, "Einkauf", true, true)), int(MoveResult::Moved));
        QCOMPARE(mainNames(f.book, false).mid(0, 3), (QStringList{"Einkauf", "Auto", "Gehalt"}));
        // The moved category takes over its neighbour's position value, so Einkauf now holds
        // Reihenfolge 1.
        QCOMPARE(Query::scalar(f.book, "select Reihenfolge from Hauptkat where Hauptkategorie = 'Einkauf'")
                     .toInt(),
                 1);
        QCOMPARE(int(moveMain(f.book, "Urlaub", false, true)), int(MoveResult::AtEdge));
        // Hidden neighbours are skipped unless hidden ones are shown.
        setShown(f.book, "Gehalt", false);
        // Before this call the order is Einkauf, Auto, Gehalt, Gesundheit. Moving Auto down skips
        // the hidden Gehalt, so Auto and Gesundheit swap places and Gehalt stays where it is.
        QCOMPARE(int(moveMain(f.book, "Auto", false, false)), int(MoveResult::Moved));
        QCOMPARE(mainNames(f.book, false).mid(0, 4),
                 (QStringList{"Einkauf", "Gesundheit", "Gehalt", "Auto"}));
    }

    void treeContents() {
        Fixture f;
        setShown(f.book, "Möbel", false);
        setShown(f.book, "Sparen", false);
        FixtureWrites fixture(f.book);
        // Every main category except Gehalt is stored as closed, so the saved open state marks
        // Gehalt alone.
        Query z(f.book, "update Hauptkat set geoeffnet = 0 where Hauptkategorie <> 'Gehalt'");
        z.exec();
        CategoryTreeOptions o;
        o.showAll = false;
        auto d = buildCategoryTree(f.book, o);
        QCOMPARE(d.root.text, QString("Alle Kategorien anzeigen"));
        // Möbel and Sparen were hidden above, which gives 2. The ten standard main categories
        // leave eight shown children.
        QCOMPARE(d.hidden, 2);
        QVERIFY(d.indicatorVisible);
        QCOMPARE(
            texts(d.root),
            QString::fromUtf8("Auto|Einkauf|Gehalt|Gesundheit|Kleidung / Wäsche|Multimedia|Steuern|Urlaub")
                .split('|'));
        QCOMPARE(texts(d.root.children.at(0)),
                 QString::fromUtf8("Steuern|Tanken|Versicherung|Wartung|Zubehör").split('|'));
        // Child 2 is Gehalt. Without ownOpen its saved open state is not used, so it stays
        // collapsed.
        QVERIFY(!d.root.children.at(2).expanded);
        // Own open state: only the saved open category is expanded.
        o.ownOpen = true;
        d = buildCategoryTree(f.book, o);
        for (const CategoryNode& n : d.root.children)
            QCOMPARE(n.expanded, n.text == "Gehalt");
        // Charts: everything, no indicator; sub-categories hidden elsewhere.
        o.mode = CategoryTreeOptions::Mode::Charts;
        d = buildCategoryTree(f.book, o);
        // Charts lists all ten main categories, including the two hidden ones.
        QCOMPARE(d.root.children.size(), 10);
        QVERIFY(!d.indicatorVisible);
        o.mode = CategoryTreeOptions::Mode::Bookings;
        o.subsShown = false;
        o.alphabetical = false;
        o.showAll = true;
        d = buildCategoryTree(f.book, o);
        QCOMPARE(d.root.children.size(), 10);
        // With alphabetical off the children follow their own order, which puts "Kleidung /
        // Wäsche" at index 5. With subsShown off, Auto has no children.
        QCOMPARE(d.root.children.at(5).text, QString::fromUtf8("Kleidung / Wäsche"));
        QVERIFY(d.root.children.at(0).children.isEmpty());
        // Annual overview: only categories with fixed-cost contracts.
        o.mode = CategoryTreeOptions::Mode::Annual;
        // No cost centre exists yet, so the annual tree is empty. The insert below ties one
        // contract to main 1, which makes Auto the only entry.
        QVERIFY(buildCategoryTree(f.book, o).root.children.isEmpty());
        fixtureExec(f.book,
                    "insert into Kundennummer_TB (Adressen_id, Beschreibung, hauptkat_id, unterkat_id, "
                    "Frist_id) values (1, "
                    "'Kfz-Versicherung', 1, 5, 6)");
        QCOMPARE(texts(buildCategoryTree(f.book, o).root), QStringList{"Auto"});
    }

    // Names are unique within their level. The same sub name is allowed under another main, and
    // renaming to one's own name is allowed.
    void managing() {
        Fixture f;
        // Empty and duplicate names are refused.
        QVERIFY(!newMain(f.book, "  ").ok);
        QVERIFY(newMain(f.book, "Auto").message.contains("gibt es schon"));
        QVERIFY(!renameMain(f.book, 2, "Auto").ok);
        QVERIFY(renameMain(f.book, 1, "Auto").ok); // its own name again
        QVERIFY(!newSub(f.book, 1, "Tanken").ok);
        QVERIFY(newSub(f.book, 2, "Tanken").ok); // same name under another main category
        // renameSub takes the sub number before the main number. Here sub 3 of main 1 may not take
        // "Tanken", which already exists under main 1.
        QVERIFY(!renameSub(f.book, 3, 1, "Tanken").ok);

        // Positions: highest + 1, also across gaps.
        fixtureExec(f.book, "update Hauptkat set Reihenfolge = 40 where KategorieNr = 10");
        const auto c = newMain(f.book, "Haustiere");
        QVERIFY(c.ok);
        QCOMPARE(Query::scalar(f.book, "select Reihenfolge from Hauptkat where Hauptkategorie = 'Haustiere'")
                     .toInt(),
                 41);

        // Renaming keeps the number, so bookings keep their category.
        f.booking(1, 2);
        QVERIFY(renameMain(f.book, 1, "Fahrzeug").ok);
        QVERIFY(renameSub(f.book, 2, 1, "Sprit").ok);
        QCOMPARE(
            Query::scalar(f.book, "select Hauptkategorie || '/' || Unterkategorie from Abfrage2").toString(),
            QString("Fahrzeug/Sprit"));

        // Delete refusals while bookings use the category.
        QVERIFY(!mainDeleteRefusal(f.book, 1).isEmpty());
        QVERIFY(!subDeleteRefusal(f.book, 1, 2).isEmpty());
        QVERIFY(subDeleteRefusal(f.book, 1, 3).isEmpty());
        // Einkauf has no booking, but it still has sub-categories, and that alone refuses the
        // delete.
        QVERIFY(!mainDeleteRefusal(f.book, 2).isEmpty()); // has sub-categories
        QVERIFY(mainDeleteRefusal(f.book, c.number).isEmpty());
        deleteMain(f.book, c.number);
        // Once deleted, the name no longer resolves and the lookup falls back to 1.
        QCOMPARE(mainNumberOf(f.book, "Haustiere"), 1);

        // No first sub-category while bookings use the main category without one.
        const auto lonely = newMain(f.book, "Spenden");
        f.booking(lonely.number, 1);
        QVERIFY(
            newSubRefusal(f.book, lonely.number).startsWith("Es kann keine Unterkategorie angelegt werden"));
        QVERIFY(!newSub(f.book, lonely.number, "Kirche").ok);
    }

    // assignSlot takes the slot, the main and the sub number, and sub 0 reads "alles". Labels are
    // built from the stored numbers each time they are read, so deleting sub 2 or naming main 77
    // shows "Fehler" in that part.
    void watchedSlots() {
        Fixture f;
        QCOMPARE(slotLabel(f.book, 1), QString("Zuweisung - klick Mich"));
        QCOMPARE(slotLabel(f.book, 2), QString("Zuweisung - klick Mich"));
        assignSlot(f.book, 1, 1, 0);
        assignSlot(f.book, 2, 1, 2);
        QCOMPARE(slotLabel(f.book, 1), QString("Auto / alles"));
        QCOMPARE(slotLabel(f.book, 2), QString("Auto / Tanken"));
        deleteSub(f.book, 2);
        QCOMPARE(slotLabel(f.book, 2), QString("Auto / Fehler"));
        assignSlot(f.book, 1, 77, 0);
        QCOMPARE(slotLabel(f.book, 1), QString("Fehler / alles"));
    }
};

} // namespace test_categories

// The test runs under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(test_categories::TestCategories)
#include "test_categories.moc"
