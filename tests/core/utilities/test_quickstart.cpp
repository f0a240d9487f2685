/*
 * Tests the QuickStart functions on a freshly created book. Its launcher table holds entries with
 * a caption, a path and a 1-based position; the first three entries label buttons and the rest
 * form a list. The Fixture opens a new book, can empty the table and collects the change flags the
 * book reports, so tests can check that add, change, remove and move announce
 * BookChange::QuickStart. Results are read back through entries() as "name:position" text, which
 * shows order and numbering at once.
 */
#include "store/query.h"
#include "testsupport.h"
#include "utilities/quickstart.h"

#include <QFile>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_quickstart {

using namespace QuickStart;

namespace {

// A new book holds the three empty buttons; the fixture empties the table first when asked.
struct Fixture {
    TestHome home;
    Book book;
    BookChanges noted;
    // Fixture(false) keeps the three placeholder entries; the default empties the table, so the
    // first add lands at position 1.
    explicit Fixture(bool empty = true) {
        openNewBook(book, home.file("b.mdb"), false);
        if (empty)
            fixtureExec(book, "delete from Fremdstarttabelle");
        // Flags are OR-ed together, so tests reset noted to {} before the step whose report they
        // check.
        book.setChangeListener([this](BookChanges what, const QList<qint64>&, bool) { noted |= what; });
    }
    void addAll(const QStringList& names) {
        for (const QString& n : names)
            QVERIFY(add(book, n, "/pfad/" + n).isEmpty());
    }
    // "name:position" in position order.
    QString content() {
        QStringList out;
        for (const Entry& e : entries(book))
            out << e.name + ":" + QString::number(e.position);
        return out.join(' ');
    }
    // Returns the first entry with that caption, or 0 when none has it.
    qint64 idOf(const QString& name) {
        for (const Entry& e : entries(book))
            if (e.name == name)
                return e.id;
        return 0;
    }
};

} // namespace

class TestQuickStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newBookHasThreeEmptyButtons() {
        Fixture f(false);
        QCOMPARE(f.content(), QString("- leer 1 -:1 - leer 2 -:2 - leer 3 -:3"));
        // Starting a placeholder entry leads to Organize.
        const Start s = startFor(f.book, 2);
        QCOMPARE(s.action, Action::Organize);
    }

    void captionsOfButtonsAndList() {
        Fixture f;
        const Captions none = captions(entries(f.book));
        QCOMPARE(none.buttons, (QStringList{"- leer 1 -", "- leer 2 -", "- leer 3 -"}));
        // With no entries at all, keepList is true; with entries past position three it is false.
        QVERIFY(none.keepList);

        // The empty caption at position 2 shows that position's placeholder on its button; entries
        // 4 and 5 go to the list.
        f.addAll({"Rechner", "", "Mail", "Editor", "Bilder"});
        const Captions c = captions(entries(f.book));
        QCOMPARE(c.buttons, (QStringList{"Rechner", "- leer 2 -", "Mail"}));
        QCOMPARE(c.list, (QStringList{"Editor", "Bilder"}));
        QVERIFY(!c.keepList);
    }

    void addAndChange() {
        Fixture f;
        int position = 0;
        // The out-parameter receives the position the new entry got.
        QVERIFY(add(f.book, "Rechner", "/usr/bin/rechner", &position).isEmpty());
        QCOMPARE(position, 1);
        QVERIFY(add(f.book, "Mail", "/usr/bin/mail", &position).isEmpty());
        QCOMPARE(position, 2);
        QVERIFY(f.noted.testFlag(BookChange::QuickStart));
        QVERIFY(change(f.book, 2, "Post", "/usr/bin/post").isEmpty());
        const auto e = at(f.book, 2);
        QVERIFY(e);
        QCOMPARE(e->name, QString("Post"));
        QCOMPARE(e->path, QString("/usr/bin/post"));
        // change on a position without an entry returns this text and inserts nothing.
        QCOMPARE(change(f.book, 7, "x", "y"), QString("Der Eintrag an Position 7 ist nicht mehr vorhanden."));

        // Quotes and SQL words are values like any other.
        const QString odd = "a'; delete from Fremdstarttabelle; --";
        // The text is stored as data: afterwards the table still holds both entries.
        QVERIFY(change(f.book, 1, odd, odd).isEmpty());
        QCOMPARE(at(f.book, 1)->name, odd);
        QCOMPARE(entries(f.book).size(), 2);
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Limits are 50 characters for the caption and 255 for the path. One more is refused by
        // both add and change, leaving the table as it was.
        QTest::newRow("caption too long") << QString(51, 'x') << "/p"
                                          << "Die Tasten-Beschriftung darf höchstens 50 Zeichen lang sein.";
        QTest::newRow("path too long")
            << "x"
            << "/" + QString(255, 'p') << "Der Pfad darf höchstens 255 Zeichen lang sein.";
        QTest::newRow("line break") << "a\nb"
                                    << "/p"
                                    << "Beschriftung und Pfad dürfen keinen Zeilenumbruch enthalten.";
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, message);
        Fixture f;
        f.addAll({"Eins"});
        QCOMPARE(add(f.book, name, path), message);
        QCOMPARE(change(f.book, 1, name, path), message);
        QCOMPARE(f.content(), QString("Eins:1"));
        // The limits themselves are fine.
        QVERIFY(add(f.book, QString(50, 'x'), "/" + QString(254, 'p')).isEmpty());
    }

    // Removing position 2 closes the gap: every later entry moves up one.
    void removeRenumbers() {
        Fixture f;
        f.addAll({"A", "B", "C", "D"});
        f.noted = {};
        QVERIFY(remove(f.book, 2).isEmpty());
        QCOMPARE(f.content(), QString("A:1 C:2 D:3"));
        QVERIFY(f.noted.testFlag(BookChange::QuickStart));
        QVERIFY(remove(f.book, 3).isEmpty());
        QCOMPARE(f.content(), QString("A:1 C:2"));
        QCOMPARE(remove(f.book, 5), QString("Der Eintrag an Position 5 ist nicht mehr vorhanden."));
        // The next new entry goes behind the last.
        int position = 0;
        // With two entries left, the next add lands at position 3.
        QVERIFY(add(f.book, "E", "/e", &position).isEmpty());
        QCOMPARE(position, 3);
        QCOMPARE(deleteQuestion("Mail"), QString("Soll \"Mail\" wirklich gelöscht werden ?"));
    }

    // A move swaps the entry with its neighbour; moving past either end (to 0 or 4) is refused and
    // reports no change.
    void moveSwaps_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("after");
        QTest::newRow("up") << "B" << 2 << 1 << true << "B:1 A:2 C:3";
        QTest::newRow("down") << "B" << 2 << 3 << true << "A:1 C:2 B:3";
        QTest::newRow("first up") << "A" << 1 << 0 << false << "A:1 B:2 C:3";
        QTest::newRow("last down") << "C" << 3 << 4 << false << "A:1 B:2 C:3";
    }
    void moveSwaps() {
        QFETCH(QString, name);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, moved);
        QFETCH(QString, after);
        Fixture f;
        f.addAll({"A", "B", "C"});
        f.noted = {};
        QCOMPARE(move(f.book, f.idOf(name), from, to) == MoveResult::Moved, moved);
        QCOMPARE(f.content(), after);
        QCOMPARE(f.noted.testFlag(BookChange::QuickStart), moved);
    }

    // An executable file starts as Program and another existing file or folder as Document. A
    // missing file gives Missing, and texts with or without a scheme give WebPage. Positions
    // without an entry give Organize.
    void startDecisions() {
        Fixture f;
        const QString program = f.home.file("werkzeug");
        const QString document = f.home.file("brief.pdf");
        writeBytes(program, "#!/bin/sh\n");
        // The owner execute bit is what separates the Program at position 1 from a Document.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writeBytes(document, "%PDF");
        QVERIFY(add(f.book, "Werkzeug", program).isEmpty());
        QVERIFY(add(f.book, "", document).isEmpty());
        QVERIFY(add(f.book, "Ordner", f.home.path()).isEmpty());
        QVERIFY(add(f.book, "Fehlt", f.home.file("fehlt.txt")).isEmpty());
        QVERIFY(add(f.book, "Kurz", "/ab").isEmpty());
        QVERIFY(add(f.book, "Bank", " https://bank.example/login ").isEmpty());
        QVERIFY(add(f.book, "Zeitung", "www.zeitung.example").isEmpty());

        const auto check = [&](int position, Action action, const QString& path) {
            const Start s = startFor(f.book, position);
            QCOMPARE(s.action, action);
            QCOMPARE(s.path, path);
        };
        check(1, Action::Program, program);
        // An entry without caption still starts.
        check(2, Action::Document, document);
        check(3, Action::Document, f.home.path());
        check(4, Action::Missing, f.home.file("fehlt.txt"));
        // "/ab" yields Organize with no path, unlike the missing file at position 4, which yields
        // Missing.
        check(5, Action::Organize, QString());
        // Blanks around a web address are trimmed from the started path.
        check(6, Action::WebPage, "https://bank.example/login");
        check(7, Action::WebPage, "www.zeitung.example");
        check(9, Action::Organize, QString());
        QCOMPARE(missingText("/x/y"), QString("Die Datei  \"/x/y\"  konnte nicht gefunden werden!"));
    }
};

} // namespace test_quickstart

// The test class lives in the file's own namespace, so the macro names it in full.
QTEST_GUILESS_MAIN(test_quickstart::TestQuickStart)
#include "test_quickstart.moc"
