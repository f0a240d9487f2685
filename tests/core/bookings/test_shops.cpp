/*
 * Tests the shop list behind the shop buttons and the list of chart favourites, both kept in a
 * book as rows with a position. `ShopBook` opens a new book, counts the change notices that name
 * shops or favourites, and renders each list as "name@position" so that a whole order is compared
 * in one string. Several tests first delete or insert rows with `fixtureExec` to recreate the gaps
 * and ties of older books. They then check that `add`, `rename`, `remove`, `reorder`, `move` and
 * `restoreStandard` leave the positions numbered from 1 without repeats. Refused names must leave
 * both the list and the notice count untouched.
 */
#include "bookings/chartfavourites.h"
#include "bookings/shops.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

namespace {

struct ShopBook {
    TestHome home;
    Book book;
    // Counts each notice whose flags include `Shops` or `Favourites`; the tests expect 1 after a
    // successful `add` and 0 after a refusal.
    int notes = 0;
    ShopBook() {
        openNewBook(book, home.file("s.mdb"));
        book.setChangeListener([this](BookChanges what, const QList<qint64>&, bool) {
            if (what & (BookChange::Shops | BookChange::Favourites))
                ++notes;
        });
    }
    // "name@position" in shop order.
    QString shops() {
        QStringList out;
        for (const Shops::Shop& s : Shops::list(book))
            out << s.name + "@" + QString::number(s.position);
        return out.join(", ");
    }
    // Returns 0 when no shop has that name; the tests pass 0 to `add` to mean "no shop chosen".
    qint64 id(const QString& name) {
        for (const Shops::Shop& s : Shops::list(book))
            if (s.name == name)
                return s.id;
        return 0;
    }
    QString favourites() {
        QStringList out;
        for (const ChartFavourites::Favourite& f : ChartFavourites::list(book))
            out << f.name + (f.income ? "(E)" : "") + "@" + QString::number(f.position);
        return out.join(", ");
    }
};

} // namespace

class TestShops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captions() {
        // The name is trimmed and then cut to six characters, followed by "...": "Bäckerei Müller"
        // becomes "Bäcker...", while "Aldi" is short enough to stay whole.
        QCOMPARE(Shops::buttonCaption("Bäckerei Müller"), QString("Bäcker..."));
        QCOMPARE(Shops::buttonCaption("  Aldi "), QString("Aldi..."));
        QVector<Shops::Shop> five(5);
        five[0].name = "Aldi";
        // Five shops still give six captions; the slot past the last shop reads "Frei".
        QCOMPARE(Shops::buttonCaptions(five).size(), 6);
        QCOMPARE(Shops::buttonCaptions(five).at(0), QString("Aldi..."));
        QCOMPARE(Shops::buttonCaptions(five).at(5), QString("Frei"));
    }

    void newBookHasTheStandardShops() {
        ShopBook b;
        // A new book holds eight standard shops at positions 1 to 8.
        QCOMPARE(b.shops(), QString("Aldi@1, Netto (Rot)@2, Netto (Schwarz)@3, Kaufland@4, Rossmann@5, "
                                    "Lidel@6, Edeka@7, Hornbach@8"));
    }

    void addBehindTheChosenShop_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("behind the first") << "Aldi"
                                          << "Aldi@1, Bäckerei Müller@2, Netto (Rot)@3, Kaufland@4";
        QTest::newRow("behind the last") << "Kaufland"
                                         << "Aldi@1, Netto (Rot)@2, Kaufland@3, Bäckerei Müller@4";
        QTest::newRow("no shop chosen") << ""
                                        << "Aldi@1, Netto (Rot)@2, Kaufland@3, Bäckerei Müller@4";
    }
    void addBehindTheChosenShop() {
        QFETCH(QString, after);
        QFETCH(QString, expected);
        ShopBook b;
        // The deletion leaves positions 1, 2 and 4, so position 3 is a gap.
        fixtureExec(b.book, "delete from TblLaden where Ordnung > 2 and Laden <> 'Kaufland'");
        // Positions of an older book may have gaps; the new shop never ties with another.
        QCOMPARE(b.shops(), QString("Aldi@1, Netto (Rot)@2, Kaufland@4"));
        // The name is passed with surrounding spaces, which `add` trims as `find` shows.
        const auto r = Shops::add(b.book, "  Bäckerei Müller ", after.isEmpty() ? 0 : b.id(after));
        QVERIFY(r.ok);
        // The new shop goes right behind the chosen one, or at the end when none is chosen, and
        // every position is renumbered 1 to 4.
        QCOMPARE(b.shops(), expected);
        QCOMPARE(Shops::find(b.book, r.id)->name, QString("Bäckerei Müller"));
        QCOMPARE(b.notes, 1);
    }

    void refusedNames_data() {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString empty = "Es wurde kein Laden/Geschäft eingegeben !";
        const QString taken = "Dieses Geschäft/Laden ist schon vorhanden !";
        QTest::newRow("new, empty") << false << "   " << empty;
        QTest::newRow("new, taken") << false << "Edeka" << taken;
        QTest::newRow("renamed, empty") << true << "" << empty;
        QTest::newRow("renamed to another's name") << true << " Edeka " << taken;
    }
    void refusedNames() {
        QFETCH(bool, renaming);
        QFETCH(QString, name);
        QFETCH(QString, message);
        ShopBook b;
        const QString before = b.shops();
        // Renaming tries to give "Aldi" the new name; adding passes 0, meaning no shop chosen.
        const auto r = renaming ? Shops::rename(b.book, b.id("Aldi"), name) : Shops::add(b.book, name, 0);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        // A refused name changes no position and sends no notice.
        QCOMPARE(b.shops(), before);
        QCOMPARE(b.notes, 0);
    }

    void renameKeepsThePlace() {
        ShopBook b;
        // Renaming a shop to its own name does not count as taken.
        QVERIFY(Shops::rename(b.book, b.id("Aldi"), "Aldi").ok); // its own name again
        // Apostrophes and double quotes are stored as typed, and the shop keeps position 6.
        QVERIFY(Shops::rename(b.book, b.id("Lidel"), "Lidl's \"Markt\"").ok);
        QCOMPARE(Shops::list(b.book).at(5).name, QString("Lidl's \"Markt\""));
        QCOMPARE(Shops::list(b.book).at(5).position, 6);
    }

    void deleteRenumbers() {
        ShopBook b;
        // The deletion leaves the six shops at positions 1 to 6.
        fixtureExec(b.book, "delete from TblLaden where Ordnung > 6");
        const qint64 third = b.id("Netto (Schwarz)");
        // Removing position 2 moves every later shop up by one.
        Shops::remove(b.book, b.id("Netto (Rot)"));
        QCOMPARE(b.shops(), QString("Aldi@1, Netto (Schwarz)@2, Kaufland@3, Rossmann@4, Lidel@5"));
        // Ids stay the same; only the position changes.
        QCOMPARE(Shops::find(b.book, third)->position, 2);
        QVERIFY(!Shops::find(b.book, 999));
        // With five shops left, the sixth caption is "Frei".
        QCOMPARE(Shops::buttonCaptions(Shops::list(b.book)).at(5), QString("Frei"));
    }

    void reorderAndStandard() {
        ShopBook b;
        // The ids given come first in the given order, and the other shops follow in their old
        // order.
        Shops::reorder(b.book, {b.id("Edeka"), b.id("Aldi")});
        QCOMPARE(b.shops(), QString("Edeka@1, Aldi@2, Netto (Rot)@3, Netto (Schwarz)@4, Kaufland@5, "
                                    "Rossmann@6, Lidel@7, Hornbach@8"));
        Shops::learn(b.book, b.id("Edeka"), "Einkauf", "Essen / Trinken");
        const Shops::Shop edeka = *Shops::find(b.book, b.id("Edeka"));
        QVERIFY(edeka.learnt());
        QCOMPARE(edeka.sub, QString("Essen / Trinken"));
        // `restoreStandard` brings back the eight standard shops in their standard order. Edeka,
        // now at index 6, has lost the learnt categories.
        Shops::restoreStandard(b.book);
        QVERIFY(b.shops().startsWith("Aldi@1, Netto (Rot)@2, Netto (Schwarz)@3"));
        QCOMPARE(Shops::list(b.book).size(), 8);
        QVERIFY(!Shops::list(b.book).at(6).learnt());
    }

    void favourites() {
        ShopBook b;
        // The name is trimmed, so "Auto" counts as taken below, even though it is asked for as
        // income.
        QVERIFY(ChartFavourites::add(b.book, " Auto ", false));
        QVERIFY(ChartFavourites::add(b.book, "Gehalt", true));
        QVERIFY(ChartFavourites::add(b.book, "Kleidung / Wäsche", false));
        QVERIFY(ChartFavourites::add(b.book, "Müller's", false));
        QVERIFY(!ChartFavourites::add(b.book, "Auto", true)); // a favourite already
        QCOMPARE(b.favourites(), QString("Auto@1, Gehalt(E)@2, Kleidung / Wäsche@3, Müller's@4"));
        QVERIFY(ChartFavourites::isIncome(b.book, "Gehalt"));
        QVERIFY(!ChartFavourites::isIncome(b.book, "Auto"));
        // An unknown name reads as not income.
        QVERIFY(!ChartFavourites::isIncome(b.book, "unbekannt"));

        const auto favs = ChartFavourites::list(b.book);
        // A move beyond either end is refused.
        QVERIFY(!ChartFavourites::move(b.book, favs.at(0).id, -1)); // beyond the top
        QVERIFY(!ChartFavourites::move(b.book, favs.at(3).id, +1)); // beyond the end
        // Moving the last favourite up swaps it with the one above it.
        QVERIFY(ChartFavourites::move(b.book, favs.at(3).id, -1));
        QCOMPARE(b.favourites(), QString("Auto@1, Gehalt(E)@2, Müller's@3, Kleidung / Wäsche@4"));
        // Deleting the second of four renumbers the last two to 2 and 3.
        ChartFavourites::remove(b.book, favs.at(1).id);
        QCOMPARE(b.favourites(), QString("Auto@1, Müller's@2, Kleidung / Wäsche@3"));
    }

    void favouritesWithTies() {
        ShopBook b;
        // An older book with two favourites on one position and a gap.
        fixtureExec(b.book, "insert into Fav_Tabelle (Favorit, isteinnahme, Reihenfolge) values ('A', 0, 1)");
        fixtureExec(b.book, "insert into Fav_Tabelle (Favorit, isteinnahme, Reihenfolge) values ('B', 0, 1)");
        fixtureExec(b.book, "insert into Fav_Tabelle (Favorit, isteinnahme, Reihenfolge) values ('C', 0, 5)");
        // "A" and "B" share position 1 and "C" sits at 5.
        const auto favs = ChartFavourites::list(b.book);
        // Moving "C" up one place puts it before "B", and all three are renumbered 1 to 3.
        QVERIFY(ChartFavourites::move(b.book, favs.at(2).id, -1));
        QCOMPARE(b.favourites(), QString("A@1, C@2, B@3"));
    }
};

QTEST_MAIN(TestShops)
#include "test_shops.moc"
