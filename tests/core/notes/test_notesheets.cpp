#include "notes/notesheets.h"
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"
#include "notes/todolist.h"
#include "store/query.h"
#include "testsupport.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_notesheets {

using namespace NoteSheets;

namespace {

struct Fixture {
    TestHome home;
    Book book;
    BookChanges changes;
    Fixture() {
        openNewBook(book, home.file("n.mdb"));
        book.setChangeListener([this](BookChanges what, const QList<qint64>&, bool) { changes |= what; });
    }
    // Adds sheets after "noch ohne Name"; returns their IDs.
    QList<qint64> add(const QStringList& names) {
        QList<qint64> ids;
        for (const QString& n : names) {
            const Change c = create(book, n);
            if (!c.ok)
                qFatal("create %s: %s", qPrintable(n), qPrintable(c.message));
            ids << c.id;
        }
        return ids;
    }
    QStringList names(bool alphabetical = false) {
        QStringList out;
        for (const Entry& e : list(book, alphabetical))
            out << e.name;
        return out;
    }
    // Positions in the user's order, which must be 1..n.
    QList<int> positions() {
        QList<int> out;
        for (const Entry& e : list(book, false))
            out << e.position;
        return out;
    }
};

QList<int> oneToN(int n) {
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}

} // namespace

class TestNoteSheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newBookHasOneSheet() {
        Fixture f;
        for (bool alphabetical : {false, true}) {
            const QVector<Entry> entries = list(f.book, alphabetical);
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].name, QString("noch ohne Name"));
            QCOMPARE(entries[0].position, 1);
        }
        QCOMPARE(count(f.book), 1);
        // Position 0 is taken as 1.
        const std::optional<Sheet> s = loadAtPosition(f.book, 0);
        QVERIFY(s);
        QCOMPARE(s->name, QString("noch ohne Name"));
        QCOMPARE(s->colour, 0xFFFFFF);
        QVERIFY(s->content.isEmpty());
        QVERIFY(!loadAtPosition(f.book, 2));
    }

    void createAppendsAndListsInBothOrders() {
        Fixture f;
        const QList<qint64> ids = f.add({"Zettel", "Äpfel", "apfelmus"});
        QVERIFY(f.changes & BookChange::Notes);
        QCOMPARE(f.positions(), oneToN(4));
        QCOMPARE(load(f.book, ids[2])->position, 4);
        QCOMPARE(load(f.book, ids[1])->colour, 0xFFFFFF);
        QCOMPARE(f.names(), QStringList({"noch ohne Name", "Zettel", "Äpfel", "apfelmus"}));
        // German order: case and umlauts do not count.
        QCOMPARE(f.names(true), QStringList({"Äpfel", "apfelmus", "noch ohne Name", "Zettel"}));
    }

    void nameRefusals_data() {
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString exists = "Dieser Merkzettel existiert schon, Erstellung nicht möglich";
        const QString existsRename = "Dieser Merkzettel existiert schon, Umbenennung nicht möglich";
        const QString empty = "Es wurde kein Name angegeben";
        const QString chars =
            "Der Name darf keines der Zeichen \\ / : * ? \" < > , und keine Steuerzeichen enthalten.";
        for (bool creating : {true, false}) {
            const char* how = creating ? "new: " : "rename: ";
            QTest::addRow("%sempty", how) << creating << "" << empty;
            QTest::addRow("%sonly blanks", how) << creating << "   \t " << empty;
            QTest::addRow("%sduplicate", how) << creating << "Einkauf" << (creating ? exists : existsRename);
            QTest::addRow("%sduplicate other case", how)
                << creating << " einkauf " << (creating ? exists : existsRename);
            QTest::addRow("%stoo long", how)
                << creating << QString(101, 'x')
                << "Der Name eines Merkzettels darf höchstens 100 Zeichen lang sein.";
            QTest::addRow("%sslash", how) << creating << "a/b" << chars;
            QTest::addRow("%sline break", how) << creating << "a\nb" << chars;
        }
    }
    void nameRefusals() {
        QFETCH(bool, creating);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Fixture f;
        const QList<qint64> ids = f.add({"Einkauf", "Urlaub"});
        f.changes = {};
        const Change c = creating ? create(f.book, name) : rename(f.book, ids[1], name);
        QVERIFY(!c.ok);
        QCOMPARE(c.message, message);
        QCOMPARE(f.names(), QStringList({"noch ohne Name", "Einkauf", "Urlaub"}));
        QVERIFY(!(f.changes & BookChange::Notes));
    }

    void renameAccepts() {
        Fixture f;
        const QList<qint64> ids = f.add({"Einkauf", "Urlaub"});
        QVERIFY(rename(f.book, ids[0], "Einkauf").ok); // its own name
        QVERIFY(rename(f.book, ids[0], "  O'Brien  ").ok);
        QVERIFY(rename(f.book, ids[1], QString(100, 'y')).ok);
        QCOMPARE(f.names(), QStringList({"noch ohne Name", "O'Brien", QString(100, 'y')}));
        QVERIFY(!rename(f.book, 999, "Neu").ok);
    }

    // A name with an apostrophe once broke the statements that loaded and stored a sheet.
    void apostropheNameStoredAndLoaded() {
        Fixture f;
        const QList<qint64> ids = f.add({"O'Brien", "Other"});
        const QByteArray rtf = "{\\rtf1\\ansi O'Brien's page}";
        QVERIFY(storeContent(f.book, ids[0], rtf, 0x0080FF));
        const std::optional<Sheet> s = load(f.book, ids[0]);
        QCOMPARE(s->name, QString("O'Brien"));
        QCOMPARE(s->content, rtf);
        QCOMPARE(s->colour, 0x0080FF);
        QCOMPARE(loadAtPosition(f.book, 2)->content, rtf);
        // The other sheet is untouched.
        QVERIFY(load(f.book, ids[1])->content.isEmpty());
        QCOMPARE(load(f.book, ids[1])->colour, 0xFFFFFF);
        QCOMPARE(positionOfName(f.book, "O'Brien"), 2);
        QCOMPARE(idOfName(f.book, "O'Brien"), ids[0]);
    }

    void rtfContentRoundTrip() {
        Fixture f;
        const qint64 id = f.add({"Formatiert"})[0];
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText("fett", bold);
        c.insertText(" und Umlaute äöü € \\ { }", QTextCharFormat());
        c.insertBlock();
        c.insertText("zweite Zeile");
        f.changes = {};
        QVERIFY(storeContent(f.book, id, RtfWriter::writeRtf(doc), 0xC0FFEE));
        QVERIFY(f.changes & BookChange::Notes);
        const std::optional<Sheet> s = load(f.book, id);
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(s->content, &back));
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        QTextCursor first(&back);
        first.setPosition(2);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        first.setPosition(7);
        QVERIFY(first.charFormat().fontWeight() < QFont::DemiBold);
        QCOMPARE(s->colour, 0xC0FFEE);
        // A sheet deleted meanwhile is not written.
        fixtureExec(f.book, "delete from Mekzetteltabelle where ID = " + QString::number(id));
        QVERIFY(!storeContent(f.book, id, "{\\rtf1 x}", 0));
    }

    void removeKeepsPositions_data() {
        QTest::addColumn<QStringList>("extra"); // sheets after "noch ohne Name"
        QTest::addColumn<bool>("alphabetical");
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QStringList>("remaining"); // in the user's order
        QTest::addColumn<int>("shown");
        QTest::newRow("middle of three")
            << QStringList{"B", "C"} << false << "B" << QStringList{"noch ohne Name", "C"} << 1;
        QTest::newRow("last of three")
            << QStringList{"B", "C"} << false << "C" << QStringList{"noch ohne Name", "B"} << 1;
        QTest::newRow("third of five") << QStringList{"B", "C", "D", "E"} << false << "C"
                                       << QStringList{"noch ohne Name", "B", "D", "E"} << 2;
        QTest::newRow("last of five") << QStringList{"B", "C", "D", "E"} << false << "E"
                                      << QStringList{"noch ohne Name", "B", "C", "D"} << 3;
        // Alphabetically "A" comes first, so position 1 may go.
        QTest::newRow("alphabetical, position 1")
            << QStringList{"A", "Z"} << true << "noch ohne Name" << QStringList{"A", "Z"} << 1;
    }
    void removeKeepsPositions() {
        QFETCH(QStringList, extra);
        QFETCH(bool, alphabetical);
        QFETCH(QString, victim);
        QFETCH(QStringList, remaining);
        QFETCH(int, shown);
        Fixture f;
        f.add(extra);
        f.changes = {};
        const Change c = remove(f.book, idOfName(f.book, victim), alphabetical);
        QVERIFY2(c.ok, qPrintable(c.message));
        QCOMPARE(c.position, shown);
        QCOMPARE(f.names(), remaining);
        QCOMPARE(f.positions(), oneToN(remaining.size()));
        QVERIFY(f.changes & BookChange::Notes);
    }

    void firstEntryCannotBeDeleted() {
        Fixture f;
        f.add({"A", "Z"});
        const QString refusal = "Der 1. Merkzettel kann nicht gelöscht werden!";
        const struct {
            bool alphabetical;
            const char* name;
        } cases[] = {{false, "noch ohne Name"}, {true, "A"}};
        for (const auto& k : cases) {
            const qint64 id = idOfName(f.book, k.name);
            QCOMPARE(deleteRefusal(f.book, id, k.alphabetical), refusal);
            const Change c = remove(f.book, id, k.alphabetical);
            QVERIFY(!c.ok);
            QCOMPARE(c.message, refusal);
        }
        QCOMPARE(count(f.book), 3);
    }

    void moveKeepsPositions_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first to last") << 1 << 4 << QStringList{"B", "C", "D", "noch ohne Name"};
        QTest::newRow("last to first") << 4 << 1 << QStringList{"D", "noch ohne Name", "B", "C"};
        QTest::newRow("middle down") << 2 << 3 << QStringList{"noch ohne Name", "C", "B", "D"};
        QTest::newRow("middle up") << 3 << 2 << QStringList{"noch ohne Name", "C", "B", "D"};
        QTest::newRow("in place") << 2 << 2 << QStringList{"noch ohne Name", "B", "C", "D"};
    }
    void moveKeepsPositions() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        Fixture f;
        f.add({"B", "C", "D"});
        QVERIFY(move(f.book, from, to));
        QCOMPARE(f.names(), order);
        QCOMPARE(f.positions(), oneToN(4));
        QCOMPARE(loadAtPosition(f.book, to)->name, order[to - 1]);
    }

    void moveOutOfRangeChangesNothing() {
        Fixture f;
        f.add({"B", "C"});
        f.changes = {};
        for (const auto& [from, to] : {std::pair{0, 1}, {1, 4}, {4, 1}, {-1, 2}})
            QVERIFY(!move(f.book, from, to));
        QCOMPARE(f.names(), QStringList({"noch ohne Name", "B", "C"}));
        QVERIFY(!(f.changes & BookChange::Notes));
    }

    // Positions with gaps or ties (an old book) are set right by the next move or deletion.
    void gapsAreClosedByTheNextChange() {
        Fixture f;
        f.add({"B", "C", "D"});
        fixtureExec(f.book, "update Mekzetteltabelle set Reihenfolge = Reihenfolge * 10");
        fixtureExec(f.book, "update Mekzetteltabelle set Reihenfolge = 20 where Blattname = 'D'");
        QVERIFY(remove(f.book, idOfName(f.book, "C"), false).ok);
        QCOMPARE(f.names(), QStringList({"noch ohne Name", "B", "D"}));
        QCOMPARE(f.positions(), oneToN(3));
    }

    void lookups() {
        Fixture f;
        const qint64 b = f.add({"B"})[0];
        QCOMPARE(positionOfName(f.book, "B"), 2);
        QCOMPARE(nameAtPosition(f.book, 2), QString("B"));
        QCOMPARE(idOfName(f.book, "B"), b);
        QCOMPARE(nameOfId(f.book, b), QString("B"));
        QCOMPARE(navigationPosition(f.book, "B"), 2);

        QCOMPARE(positionOfName(f.book, "fehlt"), 0);
        QCOMPARE(nameAtPosition(f.book, 9), QString());
        QCOMPARE(idOfName(f.book, "fehlt"), 0);
        QCOMPARE(nameOfId(f.book, 0), QString("kein Merkzettel"));
        QCOMPARE(nameOfId(f.book, 999), QString("kein Merkzettel"));
        QCOMPARE(navigationPosition(f.book, "kein Merkzettel"), 0);
        QCOMPARE(navigationPosition(f.book, "fehlt"), 0);

        // A failing query gives the same results.
        fixtureExec(f.book, "drop table Mekzetteltabelle");
        QCOMPARE(positionOfName(f.book, "B"), 0);
        QCOMPARE(idOfName(f.book, "B"), 0);
        QCOMPARE(nameOfId(f.book, b), QString("kein Merkzettel"));
        QCOMPARE(navigationPosition(f.book, "B"), 0);
    }

    // Writing over what was read: another program's text or page written meanwhile is
    // reported, not replaced.
    void writesOverAChangeNotSeenAreRefused() {
        Fixture f;
        Book other;
        QVERIFY(other.open(f.home.file("n.mdb")));
        QVERIFY(TodoList::store(f.book, "Milch"));
        QVERIFY(TodoList::store(other, "Milch\nBrot"));
        QString theirs;
        QCOMPARE(TodoList::storeOver(f.book, "Milch", "Milch\nEier", &theirs),
                 TodoList::StoreOutcome::Changed);
        QCOMPARE(theirs, QString("Milch\nBrot"));
        QCOMPARE(*TodoList::read(other), QString("Milch\nBrot"));
        QCOMPARE(TodoList::storeOver(f.book, theirs, "Milch\nEier", &theirs), TodoList::StoreOutcome::Stored);
        QCOMPARE(*TodoList::read(other), QString("Milch\nEier"));

        const qint64 id = f.add({"Einkauf"}).first();
        const Sheet read = *load(f.book, id);
        QVERIFY(storeContent(other, id, "{\\rtf1 dort}", 0xFFFFFF));
        Sheet stored;
        QCOMPARE(storeContentOver(f.book, id, read, "{\\rtf1 hier}", 0xFFFFFF, &stored),
                 StoreOutcome::Changed);
        QCOMPARE(stored.content, QByteArray("{\\rtf1 dort}"));
        QCOMPARE(storeContentOver(f.book, id, stored, "{\\rtf1 hier}", 0x00FF00, &stored),
                 StoreOutcome::Stored);
        QCOMPARE(load(other, id)->colour, 0x00FF00);
        QVERIFY(remove(other, id, false).ok);
        QCOMPARE(storeContentOver(f.book, id, stored, "{\\rtf1 x}", 0, &stored), StoreOutcome::Gone);
    }

    void mergedTodoLists_data() {
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("merged");
        QTest::newRow("both added") << "Milch\nBrot"
                                    << "Milch\nEier"
                                    << "Milch\nBrot\nEier";
        QTest::newRow("mine deleted a line they kept") << "Milch\nBrot"
                                                       << "Brot"
                                                       << "Milch\nBrot";
        QTest::newRow("a line twice here, once there") << "Milch"
                                                       << "Milch\nMilch"
                                                       << "Milch\nMilch";
        QTest::newRow("theirs empty") << ""
                                      << "Eier\n\nTee"
                                      << "Eier\nTee";
        QTest::newRow("trailing line end") << "Milch\n"
                                           << "Eier"
                                           << "Milch\nEier";
    }
    void mergedTodoLists() {
        QFETCH(QString, theirs);
        QFETCH(QString, mine);
        QFETCH(QString, merged);
        QCOMPARE(TodoList::merged(theirs, mine), merged);
    }

    void todoRoundTrip() {
        Fixture f;
        QCOMPARE(TodoList::read(f.book).value_or("none"), QString());
        const QString text = "Milch kaufen\r\nO'Brien anrufen – 5 €\n\n\tÄrger vermeiden";
        QVERIFY(TodoList::store(f.book, text));
        QVERIFY(f.changes & BookChange::SettingsRow);
        QCOMPARE(*TodoList::read(f.book), text);
        QVERIFY(TodoList::store(f.book, QString()));
        QCOMPARE(*TodoList::read(f.book), QString());
        QVERIFY(!Query::scalar(f.book, "select Merklist from Zusatztabelle").isNull());
        // Without a settings row there is nothing to store into.
        fixtureExec(f.book, "delete from Zusatztabelle");
        QVERIFY(!TodoList::read(f.book));
        QVERIFY(!TodoList::store(f.book, "x"));
    }
};

} // namespace test_notesheets

QTEST_MAIN(test_notesheets::TestNoteSheets)
#include "test_notesheets.moc"
