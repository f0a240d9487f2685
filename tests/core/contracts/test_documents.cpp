/*
 * Tests the document links of a book: which owner a booking's receipts belong to, where adding
 * puts a new link among the existing positions, and that refused adds leave the table as it was.
 * It also covers unlink, relink and move by link id, and that these writes reach the book's change
 * listener. The helpers insert raw rows into Kassenzettelpdf_Tabelle with chosen positions, so a
 * test can start from gaps and repeats, then read back through Documents::list, whose order every
 * assertion relies on. Each test builds its own ContractsFixture, so no state passes from one test
 * to the next.
 */
#include "contracts/documents.h"
#include "contractsfixture.h"

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_documents {

using namespace Documents;

namespace {

// A link as an older book may hold it (positions with gaps or repeated).
qint64 link(Book& book, const QString& path, qint64 bookingNr, qint64 costCentreNr, qint64 position) {
    FixtureWrites fixture(book);
    Query q(book, "insert into Kassenzettelpdf_Tabelle (Kassenzettelpfad,ID_Nr,ID_Fest_Nr,Sortierung) Values "
                  "(:p,:n,:f,:s)");
    q.bind("p", path);
    q.bind("n", bookingNr);
    q.bind("f", costCentreNr);
    q.bind("s", position);
    q.exec();
    // The new row's id is the link id that read, unlink, relink and move take, so tests keep it to
    // address one link among several with the same path.
    return q.lastInsertId();
}

// Paths in the order list returns them; the order comparisons below depend on that order.
QStringList paths(Book& book, const Owner& owner) {
    QStringList out;
    for (const Document& d : list(book, owner))
        out << d.path;
    return out;
}

// Positions in list order, used to check that links end up numbered 1..n or stay as inserted.
QList<qint64> positions(Book& book, const Owner& owner) {
    QList<qint64> out;
    for (const Document& d : list(book, owner))
        out << d.position;
    return out;
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNamePart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Every row expects the part after the last separator, whether that is a backslash, a
        // slash or the colon after a bare drive letter; a name without any separator comes back
        // whole.
        QTest::newRow("backslashes") << "C:\\Belege\\2024\\Rechnung.pdf"
                                     << "Rechnung.pdf";
        QTest::newRow("drive only") << "D:Scan.jpg"
                                    << "Scan.jpg";
        QTest::newRow("slashes") << "/home/anna/Belege/Rechnung.pdf"
                                 << "Rechnung.pdf";
        QTest::newRow("no folder") << "Vertrag.pdf"
                                   << "Vertrag.pdf";
    }
    void fileNamePart() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Documents::fileNamePart(path), name);
    }

    // Single bookings carry their own receipts; fixed-cost bookings share their contract's.
    void ownerOfABooking() {
        // With true the booking owns the receipt. With false the cost centre (7) owns it, except
        // that cost centre 1 falls back to the booking, and forCostCentre(1) is not a valid owner.
        QCOMPARE(forBooking(40, true, 1), (Owner{40, 0}));
        QCOMPARE(forBooking(40, true, 7), (Owner{40, 0}));
        QCOMPARE(forBooking(40, false, 7), (Owner{0, 7}));
        QCOMPARE(forBooking(40, false, 1), (Owner{40, 0}));
        QVERIFY(!forCostCentre(1).isValid());
    }

    // A cost-centre owner gets the new link at position 1. Cost centre 5 starts at 1,3,3 and ends
    // at 1,2,3,4, the two links tied at 3 keep their insertion order, and cost centre 6's link at
    // 1 stays untouched.
    void contractDocumentGoesFirst() {
        ContractsFixture f;
        const Owner owner = forCostCentre(5);
        link(f.book, "/a/eins.pdf", 0, 5, 1);
        link(f.book, "/a/zwei.pdf", 0, 5, 3);
        link(f.book, "/a/drei.pdf", 0, 5, 3);
        link(f.book, "/a/fremd.pdf", 0, 6, 1);
        const AddResult r = add(f.book, owner, "/a/neu.pdf");
        QVERIFY(r.ok);
        QCOMPARE(paths(f.book, owner),
                 (QStringList{"/a/neu.pdf", "/a/eins.pdf", "/a/zwei.pdf", "/a/drei.pdf"}));
        QCOMPARE(positions(f.book, owner), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(positions(f.book, forCostCentre(6)), QList<qint64>{1});
    }

    // A booking owner gets the new link after its highest position. Existing positions are not
    // renumbered, so 2 stays 2 and the new link takes 3, while an owner without links starts at 1.
    void receiptIsAppended() {
        ContractsFixture f;
        const Owner owner{12, 0};
        link(f.book, "/b/alt.pdf", 12, 0, 2);
        QVERIFY(add(f.book, owner, "/b/neu.pdf").ok);
        QCOMPARE(paths(f.book, owner), (QStringList{"/b/alt.pdf", "/b/neu.pdf"}));
        QCOMPARE(positions(f.book, owner), (QList<qint64>{2, 3}));
        QVERIFY(add(f.book, Owner{13, 0}, "/b/erste.pdf").ok);
        QCOMPARE(positions(f.book, Owner{13, 0}), QList<qint64>{1});
    }

    void addRefusals_data() {
        QTest::addColumn<qint64>("bookingNr");
        QTest::addColumn<qint64>("costCentreNr");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Both numbers zero and both numbers set give the same refusal. A path of spaces only
        // counts as no file.
        QTest::newRow("no owner") << qint64(0) << qint64(0) << "/x.pdf"
                                  << "Es wurde keine Buchung oder Kostenstelle ausgewählt!";
        QTest::newRow("two owners") << qint64(3) << qint64(4) << "/x.pdf"
                                    << "Es wurde keine Buchung oder Kostenstelle ausgewählt!";
        QTest::newRow("no file") << qint64(3) << qint64(0) << "  "
                                 << "Es wurde keine Datei ausgewählt!";
        // One slash plus 255 characters makes 256, one over the limit, and the message repeats the
        // whole path after a CRLF.
        const QString longPath = "/" + QString(255, QChar('x'));
        QTest::newRow("path too long")
            << qint64(0) << qint64(4) << longPath
            << "Der Pfad der Datei ist zu lang (höchstens 255 Zeichen):\r\n" + longPath;
    }
    void addRefusals() {
        QFETCH(qint64, bookingNr);
        QFETCH(qint64, costCentreNr);
        QFETCH(QString, path);
        QFETCH(QString, message);
        ContractsFixture f;
        // The existing link lets each refusal prove two things: no row is inserted and no
        // renumbering happens, since cost centre 4 still holds one link at position 1.
        link(f.book, "/a/eins.pdf", 0, 4, 1);
        const AddResult r = add(f.book, Owner{bookingNr, costCentreNr}, path);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(f.rows("Kassenzettelpdf_Tabelle"), 1);
        QCOMPARE(positions(f.book, forCostCentre(4)), QList<qint64>{1});
    }

    // Entries are known by their link, not by their file name.
    void sameNameInTwoFolders() {
        ContractsFixture f;
        const Owner owner = forCostCentre(5);
        const qint64 first = link(f.book, "/belege/2023/Rechnung.pdf", 0, 5, 1);
        const qint64 second = link(f.book, "/belege/2024/Rechnung.pdf", 0, 5, 2);
        const qint64 other = link(f.book, "/belege/AltRechnung.pdf", 0, 5, 3);
        const QVector<Document> docs = list(f.book, owner);
        // The box shows file names only, so two entries read the same; the ids returned by link
        // still tell them apart.
        QCOMPARE(box(true, docs).entries, (QStringList{"Rechnung.pdf", "Rechnung.pdf", "AltRechnung.pdf"}));
        QCOMPARE(read(f.book, second).path, QString("/belege/2024/Rechnung.pdf"));
        QCOMPARE(read(f.book, other).path, QString("/belege/AltRechnung.pdf"));

        // Unlinking by id removes only that link here, because no other link of the owner shares
        // its full path.
        QCOMPARE(unlink(f.book, second), 1);
        QCOMPARE(paths(f.book, owner), (QStringList{"/belege/2023/Rechnung.pdf", "/belege/AltRechnung.pdf"}));
        QCOMPARE(read(f.book, first).path, QString("/belege/2023/Rechnung.pdf"));
    }

    // A file linked twice to one owner loses both links; another owner keeps its own.
    void unlinkTakesEveryLinkToThePath() {
        ContractsFixture f;
        const qint64 a = link(f.book, "/a/Vertrag.pdf", 0, 5, 1);
        link(f.book, "/a/Vertrag.pdf", 0, 5, 2);
        link(f.book, "/a/Vertrag.pdf", 0, 6, 1);
        link(f.book, "/a/Anhang.pdf", 0, 5, 3);
        // Both links of cost centre 5 to /a/Vertrag.pdf go, so the count is 2. Cost centre 6's
        // link to the same file stays, and once the link is gone the same id removes nothing and
        // returns 0.
        QCOMPARE(unlink(f.book, a), 2);
        QCOMPARE(paths(f.book, forCostCentre(5)), QStringList{"/a/Anhang.pdf"});
        QCOMPARE(paths(f.book, forCostCentre(6)), QStringList{"/a/Vertrag.pdf"});
        QCOMPARE(unlink(f.book, a), 0);
    }

    void relinkKeepsThePlace() {
        ContractsFixture f;
        link(f.book, "/a/eins.pdf", 0, 5, 1);
        const qint64 moved = link(f.book, "/alt/zwei.pdf", 0, 5, 2);
        // An empty return string means success, and the link keeps its position 2 with the new
        // path.
        QCOMPARE(relink(f.book, moved, "/neu/zwei.pdf"), QString());
        QCOMPARE(paths(f.book, forCostCentre(5)), (QStringList{"/a/eins.pdf", "/neu/zwei.pdf"}));
        // Neither the empty-path refusal nor the unknown id 999 changes anything, as the read at
        // the end shows.
        QCOMPARE(relink(f.book, moved, ""), QString("Es wurde keine Datei ausgewählt!"));
        QCOMPARE(relink(f.book, 999, "/x.pdf"), QString("Die Verknüpfung besteht nicht mehr!"));
        QCOMPARE(read(f.book, moved).path, QString("/neu/zwei.pdf"));
    }

    // Moving renumbers 1..n first: links sharing a position move as well.
    void reorder_data() {
        // Each row gives the starting positions of links A, B, C..., the row to move, the
        // direction, and either the expected order of names or "-" for a refused move. For
        // example, {1,5,9} becomes 1,2,3 and B moving down swaps with C to give ACB, while in
        // {1,1,4} B moving up from a tie at 1 still lands before A.
        QTest::addColumn<QList<qint64>>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        QTest::newRow("down on equal positions") << QList<qint64>{1, 1, 1} << 0 << false << "BAC";
        QTest::newRow("up on equal positions") << QList<qint64>{2, 2} << 1 << true << "BA";
        QTest::newRow("up at 1, not the first row") << QList<qint64>{1, 1, 4} << 1 << true << "BAC";
        QTest::newRow("down over a gap") << QList<qint64>{1, 5, 9} << 1 << false << "ACB";
        QTest::newRow("up on the first row") << QList<qint64>{1, 1, 1} << 0 << true << "-";
        QTest::newRow("down on the last row") << QList<qint64>{1, 2, 3} << 2 << false << "-";
    }
    void reorder() {
        QFETCH(QList<qint64>, start);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(QString, order);
        ContractsFixture f;
        const Owner owner = forCostCentre(5);
        QList<qint64> ids;
        for (int i = 0; i < start.size(); ++i)
            ids << link(f.book, QString("/d/") + QChar('A' + i), 0, 5, start[i]);
        const MoveResult r = move(f.book, ids[row], up);
        // A refused move must leave even unnumbered starts such as {1,1,1} exactly as inserted.
        if (order == "-") {
            QCOMPARE(r, MoveResult::NotPossible);
            QCOMPARE(positions(f.book, owner), start);
            return;
        }
        QCOMPARE(r, MoveResult::Moved);
        QString got;
        for (const Document& d : list(f.book, owner))
            got += d.name;
        QCOMPARE(got, order);
        // After any successful move the positions read 1..n, whatever gaps or ties they started
        // with.
        QList<qint64> expected;
        for (int i = 1; i <= start.size(); ++i)
            expected << i;
        QCOMPARE(positions(f.book, owner), expected);
    }

    void writesAreNoted() {
        ContractsFixture f;
        BookChanges seen;
        // Flags are collected with OR so that several writes can be checked at once; seen is reset
        // before each group.
        f.book.setChangeListener([&](BookChanges what, const QList<qint64>&, bool) { seen |= what; });
        const qint64 id = add(f.book, forCostCentre(5), "/a.pdf").id;
        QVERIFY(seen.testFlag(BookChange::Documents));
        seen = {};
        add(f.book, forCostCentre(5), "/b.pdf");
        // The add and the move are checked together, so this asserts only that at least one of
        // them set the flag.
        move(f.book, id, true);
        QVERIFY(seen.testFlag(BookChange::Documents));
        seen = {};
        unlink(f.book, id);
        QVERIFY(seen.testFlag(BookChange::Documents));
    }
};

} // namespace test_documents

// Runs the test class without a GUI application; the moc include is needed because the Q_OBJECT
// class sits in a .cpp file.
QTEST_GUILESS_MAIN(test_documents::TestDocuments)
#include "test_documents.moc"
