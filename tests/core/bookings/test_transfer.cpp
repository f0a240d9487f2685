/*
 * Tests transfers between two separate book files and the helpers around them. The transfer tests
 * cover the booking pair that Transfer::execute writes, how each book journals its own side, and
 * how undo and redo started from either book reach both books. They also cover refusals when the
 * other side was changed, moved away, purged or left unlinked, bringing an old target up to date
 * first, and failures that must leave both books untouched. Further slots cover the six-line
 * blocks of the transfer template file, moving bookings between categories and deleting a single
 * booking. Each slot builds its files in its own TestHome, and TransferBooks wraps one Book with
 * the insert, read and count helpers used throughout.
 */
#include "app/home.h"
#include "app/clock.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingtemplates.h"
#include "bookings/moving.h"
#include "bookings/transfer.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// A book with the standard categories plus "Bank" and "Konto" without sub-categories.
struct TransferBooks {
    // The open book; add, rows and count all work on it, and the tests pass it directly to
    // Transfer, Journal and the other helpers.
    Book book;
    // After the new book is opened, "Bank" and "Konto" are added as main categories; transferOf50
    // later expects Kat_id 11 for Bank on the source side and 12 for Konto on the target side.
    explicit TransferBooks(const QString& path) {
        openNewBook(book, path);
        FixtureWrites fixture(book);
        book.exec("insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values "
                  "('Bank', 0, -1, 11)");
        book.exec("insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values "
                  "('Konto', 0, -1, 12)");
    }
    // category 1 "Auto" / sub 2 "Tanken"; interval 1 is the one-off interval.
    qint64 add(const QDate& d, double amount, bool reconciled = false, bool card = false, int interval = 1,
               int category = 1, int subcategory = 2) {
        // Returns the Nr of the new booking, which the tests use to address it later. Every
        // booking gets the info "x", which movingSingleBookings reads back as its remark.
        return addTestBooking(book, {.date = d,
                                     .amount = amount,
                                     .category = category,
                                     .subcategory = subcategory,
                                     .interval = interval,
                                     .reconciled = reconciled,
                                     .card = card,
                                     .info = QStringLiteral("x")});
    }
    // Flattens the result row by row in Nr order. For example, two bookings read with "Kat_id,
    // Unterkat_id" give {k1, u1, k2, u2}, which is why the expected values are flat lists. The
    // columns text goes into the SQL as it stands.
    QVariantList rows(const QString& columns) {
        Query q(book, "select " + columns + " from Zahlungen_TB order by Nr");
        q.open();
        QVariantList out;
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldNames().size(); ++i)
                out << q.value(i);
        return out;
    }
    // The number of bookings in Zahlungen_TB, used to show that nothing was added or removed.
    int count() { return Query::scalar(book, "select count(*) from Zahlungen_TB").toInt(); }
};

// The request most tests use: 50 moved from Bank/Ohne in the source to Konto/Ohne in the target on
// 14.3.2025. The entries keep their two leading spaces, so "Umbuchung nach: " plus "  B" gives the
// three spaces expected in the Infos text.
Transfer::Request request50() {
    Transfer::Request r;
    r.date = QDate(2025, 3, 14);
    r.amountText = "50";
    r.sourceEntry = "  A";
    r.targetEntry = "  B";
    r.sourceMain = "Bank";
    r.sourceSub = "Ohne";
    r.targetMain = "Konto";
    r.targetSub = "Ohne";
    return r;
}

// Reads the file as UTF-8 and splits it at CRLF. The empty element left by the final CRLF is
// dropped, so the result compares line for line with the lists the tests write.
QStringList fileLines(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList l = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Writes the bytes unconverted, so the Windows-1252 byte in
// damagedTemplateFileIsReadAsFarAsItIsWhole reaches the file as it is.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The main categories come back in alphabetical order, so the added "Bank" lands second. A
    // main category without sub-categories, and an unknown name, both give the single entry
    // "Ohne".
    void categoryLists() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        QCOMPARE(Transfer::mainCategories(a.book).mid(0, 4),
                 (QStringList{"Auto", "Bank", "Einkauf", "Gehalt"}));
        QCOMPARE(Transfer::subCategories(a.book, "Einkauf"), (QStringList{"Drogerie", "Essen / Trinken"}));
        QCOMPARE(Transfer::subCategories(a.book, "Bank"), QStringList{"Ohne"});
        QCOMPARE(Transfer::subCategories(a.book, "gibt es nicht"), QStringList{"Ohne"});
    }

    // The source books -50 with Einnahme 0 and the target books +50 with Einnahme -1. Both rows
    // are marked reconciled (abgleich -1) with Unterkat_id 1 for "Ohne", and each Infos text names
    // the other book and that book's category pair.
    void transferOf50() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        const auto r = Transfer::execute(a.book, b.book, request50());
        QVERIFY2(r.ok, qPrintable(r.message));
        const QString cols =
            "Zahlungsdatum, Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id, Fristen_id, Adressen_id, "
            "Kundennummer_id, abgleich, Kassenbon, Ohnewertung, Karte, Infos";
        QCOMPARE(a.rows(cols), (QVariantList{"2025-03-14", -50.0, 0, 11, 1, 1, 1, 1, -1, 0, 0, 0,
                                             "Umbuchung nach:   B / Konto/Ohne"}));
        QCOMPARE(b.rows(cols), (QVariantList{"2025-03-14", 50.0, -1, 12, 1, 1, 1, 1, -1, 0, 0, 0,
                                             "Umbuchung von:   A / Bank/Ohne"}));
        // Both books were empty, so each side is booking Nr 1.
        QCOMPARE(r.sourceNr, 1);
        QCOMPARE(r.targetNr, 1);
        // The target is no longer attached: a second transfer works the same way.
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        // The second transfer adds a second row in the target.
        QCOMPARE(b.count(), 2);
    }

    // Each book journals its own side of the one transaction; taking back the target's side
    // takes back the source's booking too.
    void eachBookJournalsItsSide() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        const QList<JournalEntry> source = Journal::entries(a.book);
        const QList<JournalEntry> target = Journal::entries(b.book);
        QCOMPARE(source.size(), 1);
        QCOMPARE(source.first().name, QString("Umbuchung nach B"));
        QCOMPARE(target.size(), 1);
        QCOMPARE(target.first().name, QString("Umbuchung von A"));
        QCOMPARE(int(target.first().kind), int(OperationKind::Transfer));
        // Filtering the target's journal by booking Nr 1 finds its one entry, so that entry is
        // tied to the target's booking.
        JournalFilter ofBooking;
        ofBooking.bookingNr = 1;
        QCOMPARE(Journal::entries(b.book, ofBooking).size(), 1);
        // The undo is started in the target alone, yet both bookings go: each book's count drops
        // to zero.
        QVERIFY(Journal::undo(b.book).done);
        QCOMPARE(b.count(), 0);
        QCOMPARE(a.count(), 0);
    }

    // Undo and redo from either book take back and do again both sides, each book journalling
    // its own "Rückgängig" and "Wiederholen" entry; neither book offers its side twice.
    void undoAndRedoChangeBothBooks_data() {
        QTest::addColumn<bool>("fromTarget");
        QTest::newRow("from the source") << false;
        QTest::newRow("from the target") << true;
    }
    // Each book first gets one booking of its own, so the snapshots show that only the transfer
    // rows come and go. "here" is the book the undo is started from and "there" is the other one.
    void undoAndRedoChangeBothBooks() {
        QFETCH(bool, fromTarget);
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        a.add(QDate(2025, 3, 1), -10);
        b.add(QDate(2025, 3, 2), -20);
        const QStringList beforeA = bookRows(a.book), beforeB = bookRows(b.book);
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        const QStringList afterA = bookRows(a.book), afterB = bookRows(b.book);
        Book& here = fromTarget ? b.book : a.book;
        Book& there = fromTarget ? a.book : b.book;
        const QString subject = fromTarget ? "Umbuchung von A" : "Umbuchung nach B";
        const QString otherSubject = fromTarget ? "Umbuchung nach B" : "Umbuchung von A";

        const UndoOutcome undone = Journal::undo(here);
        QVERIFY2(undone.done, qPrintable(undone.refusal));
        QCOMPARE(bookRows(a.book), beforeA);
        QCOMPARE(bookRows(b.book), beforeB);
        // The other book records the undo under its own subject, prefixed with "Rückgängig: ".
        QCOMPARE(Journal::entries(there).last().name, "Rückgängig: " + otherSubject);
        const auto thereNext = Journal::nextUndo(there);
        // After the undo, the other book must not offer its side for undo again; it offers it for
        // redo instead.
        QVERIFY(!thereNext || thereNext->subject != otherSubject);
        QCOMPARE(Journal::nextRedo(there)->subject, otherSubject);

        const UndoOutcome redone = Journal::redo(here);
        QVERIFY2(redone.done, qPrintable(redone.refusal));
        // The redo outcome carries the subject of the book it was started from.
        QCOMPARE(redone.name, subject);
        QCOMPARE(bookRows(a.book), afterA);
        QCOMPARE(bookRows(b.book), afterB);
        // The other book records the redo under its own subject, prefixed with "Wiederholen: ".
        QCOMPARE(Journal::entries(there).last().name, "Wiederholen: " + otherSubject);
        // Done again from the other book this time: the pair stays linked.
        QVERIFY(Journal::undo(there).done);
        QCOMPARE(bookRows(a.book), beforeA);
        QCOMPARE(bookRows(b.book), beforeB);
    }

    // A later change of either side, in either book, refuses the undo; nothing changes in
    // either book. A change that left no entry (a program without the journal) is caught by the
    // row check itself.
    void laterChangeOfEitherSideRefuses_data() {
        QTest::addColumn<bool>("changeTarget");
        QTest::addColumn<bool>("journalled");
        QTest::addColumn<bool>("fromTarget");
        QTest::addColumn<QString>("reason");
        const QString later = "Die Buchung Nr. 2 wurde danach geändert (\"Infos geändert\"";
        QTest::newRow("target changed, undo in the source")
            << true << true << false << "Im Buch \"B\": " + later;
        QTest::newRow("source changed, undo in the target")
            << false << true << true << "Im Buch \"A\": " + later;
        QTest::newRow("target changed, undo in the target") << true << true << true << later;
        QTest::newRow("target changed without entry, undo in the source")
            << true << false << false << "Im Buch \"B\": Die Buchung Nr. 2 wurde inzwischen anders geändert.";
        QTest::newRow("source changed without entry, undo in the source")
            << false << false << false << "Die Buchung Nr. 2 wurde inzwischen anders geändert.";
    }
    // Each book already holds one booking, so the transfer sides are Nr 2 in both, and the update
    // changes exactly one side. The journalled case wraps the change in a committed Operation
    // named "Infos geändert", which the refusal quotes. The other case writes past the program,
    // leaving no journal entry. As the rows show, the refusal is prefixed with the other book's
    // name only when the changed book is not the one undoing.
    void laterChangeOfEitherSideRefuses() {
        QFETCH(bool, changeTarget);
        QFETCH(bool, journalled);
        QFETCH(bool, fromTarget);
        QFETCH(QString, reason);
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        a.add(QDate(2025, 3, 1), -10);
        b.add(QDate(2025, 3, 2), -20);
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        {
            Book& changed = changeTarget ? b.book : a.book;
            const QString sql = "update Zahlungen_TB set Infos = 'anders' where Nr = 2";
            if (journalled) {
                Operation op(changed, "Infos geändert", OperationKind::Booking);
                changed.exec(sql);
                op.commit();
            } else {
                writeBehindTheProgram(changed.path(), {sql});
            }
        }
        const QStringList beforeA = bookRows(a.book, true), beforeB = bookRows(b.book, true);
        Book& here = fromTarget ? b.book : a.book;
        // Keeps the id of the last Transfer entry. The undo targets that entry directly because
        // the book's newest entry may be the "Infos geändert" change.
        qint64 transfer = 0;
        for (const JournalEntry& e : Journal::entries(here))
            if (e.kind == OperationKind::Transfer)
                transfer = e.id;
        const UndoOutcome r = Journal::undoEntry(here, transfer);
        QVERIFY(!r.done);
        QVERIFY2(r.refusal.contains(reason), qPrintable(r.refusal));
        // A refused undo leaves both books exactly as they were.
        QCOMPARE(bookRows(a.book, true), beforeA);
        QCOMPARE(bookRows(b.book, true), beforeB);
    }

    // The other book moved away: refused naming it, nothing changed; back in place, it works.
    void otherBookOutOfReachRefuses() {
        // B is closed when its scope ends, before the file is renamed away. The refusal names B's
        // original absolute path.
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        QVERIFY(QDir().mkpath(home.file("weg")));
        {
            TransferBooks b(home.file("B.mdb"));
            QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        }
        QVERIFY(QFile::rename(home.file("B.mdb"), home.file("weg/B.mdb")));
        const QStringList before = bookRows(a.book, true);
        const UndoOutcome r = Journal::undo(a.book);
        QVERIFY(!r.done);
        QCOMPARE(r.refusal,
                 QString("\"Umbuchung nach B\" kann nicht rückgängig gemacht werden. Das Buch \"B\" "
                         "(%1) ist nicht erreichbar.")
                     .arg(QFileInfo(home.file("B.mdb")).absoluteFilePath()));
        QCOMPARE(bookRows(a.book, true), before);
        QVERIFY(!QFile::exists(home.file("B.mdb"))); // not created empty by the attempt
        QVERIFY(QFile::rename(home.file("weg/B.mdb"), home.file("B.mdb")));
        // With the file back in place the same undo succeeds. Reopening B shows that its side was
        // taken back too.
        QVERIFY(Journal::undo(a.book).done);
        QCOMPARE(a.count(), 0);
        Book b;
        QVERIFY(b.open(home.file("B.mdb")));
        QCOMPARE(Query::scalar(b, "select count(*) from Zahlungen_TB").toInt(), 0);
    }

    // The other side purged from its book's journal: refused, nothing changed in either book.
    void otherSidePurgedRefuses() {
        // The fixed clock dates the transfer on 1.12.2026, so purging B up to 2.12.2026 removes
        // exactly one entry and empties B's Protokoll_Gegenbuch.
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        Clock::setFixed(QDateTime(QDate(2026, 12, 5), QTime(9, 0)));
        QCOMPARE(JournalTables::purgeUntil(b.book, QDate(2026, 12, 2)), 1);
        QCOMPARE(Query::scalar(b.book, "select count(*) from Protokoll_Gegenbuch").toInt(), 0);
        const QStringList beforeA = bookRows(a.book, true), beforeB = bookRows(b.book, true);
        const UndoOutcome r = Journal::undo(a.book);
        // The reset comes before the comparisons because a failing QCOMPARE returns from the slot
        // and would leave the clock fixed.
        Clock::reset();
        QCOMPARE(r.refusal,
                 QString("\"Umbuchung nach B\" kann nicht rückgängig gemacht werden. Die Gegenseite im "
                         "Buch \"B\" steht nicht mehr im Änderungsprotokoll (Protokoll bereinigt)."));
        QCOMPARE(bookRows(a.book, true), beforeA);
        QCOMPARE(bookRows(b.book, true), beforeB);
    }

    // A target not opened since an earlier version (without the journal, with its earlier shape,
    // without the links) is brought to the current one before the transfer, with its copy of the
    // state before; then both sides are taken back and done again together.
    void oldTargetIsBroughtUpToDateFirst_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("4.5, without journal") << "4.5";
        QTest::newRow("4.7, earlier journal") << "4.7";
        QTest::newRow("4.8, without links") << "4.8";
    }
    // The scoped block turns B into one of three earlier states and records that version in
    // Versioninfo, then closes B before it is reopened as b.
    void oldTargetIsBroughtUpToDateFirst() {
        QFETCH(QString, version);
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        {
            TransferBooks old(home.file("B.mdb"));
            if (version == "4.5")
                stripJournalSchema(old.book);
            else if (version == "4.7")
                useEarlierJournalShape(old.book);
            else
                dropJournalLinks(old.book);
            FixtureWrites fixture(old.book);
            old.book.exec(QString("update Versioninfo set Version = '%1'").arg(version));
        }
        Book b;
        QVERIFY(b.open(home.file("B.mdb")));
        const QStringList beforeA = bookRows(a.book);
        // Without the step the transfer is refused, nothing booked.
        const auto refused = Transfer::execute(a.book, b, request50());
        QVERIFY(!refused.ok);
        QVERIFY2(refused.message.contains("fehlt das Änderungsprotokoll"), qPrintable(refused.message));
        QCOMPARE(bookRows(a.book), beforeA);

        const Transfer::TargetUpgrade up = Transfer::prepareTarget(b, settingsPasswords());
        QVERIFY2(up.ok && up.upgraded, qPrintable(up.message));
        // The copy kept before the upgrade is named after the recorded version; for "4.7" that is
        // B_vor_Update_V4.7.mdb in the home folder. The message must give its absolute path.
        const QString copy = home.file("B_vor_Update_V" + version + ".mdb");
        QVERIFY2(up.message.contains(QFileInfo(copy).absoluteFilePath()), qPrintable(up.message));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(BookSchema::readVersion(b), BookSchema::currentVersion());
        const QStringList beforeB = bookRows(b);
        // After the upgrade, a transfer followed by undo and redo from the source restores and
        // reapplies both books' rows.
        QVERIFY(Transfer::execute(a.book, b, request50()).ok);
        const QStringList afterA = bookRows(a.book), afterB = bookRows(b);
        QVERIFY(Journal::undo(a.book).done);
        QCOMPARE(bookRows(a.book), beforeA);
        QCOMPARE(bookRows(b), beforeB);
        QVERIFY(Journal::redo(a.book).done);
        QCOMPARE(bookRows(a.book), afterA);
        QCOMPARE(bookRows(b), afterB);
        // A current target needs nothing.
        QVERIFY(!Transfer::prepareTarget(b, settingsPasswords()).upgraded);
    }

    // A transfer whose other side was not journalled then (made before the target was brought
    // up to date) is refused as a whole, in the menu's check too: never one side alone.
    void unlinkedTransferIsNotTakenBackHalf() {
        // Deleting the source's Protokoll_Gegenbuch rows removes its link to the target's side.
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        QVERIFY(Transfer::execute(a.book, b.book, request50()).ok);
        a.book.exec("delete from Protokoll_Gegenbuch");
        const QStringList beforeA = bookRows(a.book, true), beforeB = bookRows(b.book, true);
        const auto next = Journal::nextUndo(a.book);
        QVERIFY(next);
        const QString expected =
            "\"Umbuchung nach B\" kann nicht rückgängig gemacht werden. Das andere Buch der Umbuchung hat "
            "seine "
            "Seite damals nicht im Änderungsprotokoll festgehalten; nur beide Seiten zusammen lassen sich "
            "zurücknehmen. Bitte die Buchung in beiden Büchern von Hand löschen.";
        // The check used for the menu gives the same text as the undo itself. The undo is refused
        // and neither book changes.
        QCOMPARE(Journal::refusal(a.book, *next, false), expected);
        const UndoOutcome r = Journal::undo(a.book);
        QVERIFY(!r.done);
        QCOMPARE(r.refusal, expected);
        QCOMPARE(bookRows(a.book, true), beforeA);
        QCOMPARE(bookRows(b.book, true), beforeB);
    }

    // The comma is read as the decimal separator, and all four decimal places survive: 1234,5678
    // is booked as -1234.5678 and +1234.5678. The target's C24-Konto id is looked up rather than
    // written out.
    void transferWithSubcategoriesAndDecimals() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        auto req = request50();
        req.amountText = "1234,5678";
        req.sourceMain = "Einkauf";
        req.sourceSub = "Essen / Trinken";
        req.targetMain = "Sparen";
        req.targetSub = "C24-Konto";
        const auto r = Transfer::execute(a.book, b.book, req);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(a.rows("Zahlungsbetrag, Kat_id, Unterkat_id"), (QVariantList{-1234.5678, 2, 8}));
        const qint64 c24 =
            Query::scalar(b.book, "select Nr from Unterkat where Unterkategorie = 'C24-Konto'").toLongLong();
        QCOMPARE(b.rows("Zahlungsbetrag, Kat_id, Unterkat_id"), (QVariantList{1234.5678, 9, c24}));
    }

    // Whatever goes wrong, neither book changes and the reason is given in German.
    void refusedOrFailedTransferChangesNothing_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("message");
        // An empty amount is refused with "Summe fehlt!".
        QTest::newRow("empty amount") << ""
                                      << ""
                                      << "Summe fehlt!";
        // A negative amount is refused, and the message repeats it as entered.
        QTest::newRow("negative from the balance button") << "-250,4"
                                                          << ""
                                                          << "negativem Betrag (-250,4)";
        QTest::newRow("no number") << "12,3,4"
                                   << ""
                                   << "keine gültige Zahl";
        // The trigger aborts the target's insert. Its text must appear after the CRLF pair as the
        // reason.
        QTest::newRow("target insert fails half way")
            << "50"
            << "create trigger stop before insert on Zahlungen_TB begin select raise(abort, 'Ziel "
               "gesperrt'); end"
            << "beide Datenbanken sind unverändert.\r\n\r\nGrund: Ziel gesperrt";
        // The table is dropped together with the view Abfrage2 (see the test below), so writing
        // into the target fails.
        QTest::newRow("target without bookings table") << "50"
                                                       << "drop table Zahlungen_TB"
                                                       << "beide Datenbanken sind unverändert";
    }
    // Whatever the sabotage, the source keeps only its -10 booking and the target's count is
    // checked unless its table was dropped.
    void refusedOrFailedTransferChangesNothing() {
        QFETCH(QString, amount);
        QFETCH(QString, sabotage);
        QFETCH(QString, message);
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        TransferBooks b(home.file("B.mdb"));
        a.add(QDate(2025, 3, 1), -10);
        b.add(QDate(2025, 3, 1), 20);
        {
            FixtureWrites fixture(b.book);
            // For the drop row, the view Abfrage2 is dropped before the table itself.
            if (sabotage.startsWith("drop"))
                b.book.exec("drop view Abfrage2");
            if (!sabotage.isEmpty())
                b.book.exec(sabotage);
        }
        auto req = request50();
        req.amountText = amount;
        const auto r = Transfer::execute(a.book, b.book, req);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(a.count(), 1);
        QCOMPARE(a.rows("Zahlungsbetrag"), QVariantList{-10.0});
        if (!sabotage.startsWith("drop"))
            QCOMPARE(b.count(), 1);
        QVERIFY(!a.book.inTransaction());
        // The source works normally afterwards and holds no attachment.
        a.add(QDate(2025, 3, 2), -1);
        QCOMPARE(Query::scalar(a.book, "select count(*) from pragma_database_list").toInt(), 1);
    }

    // Opening the same file a second time as the target is refused with "dieselbe Datei", and
    // nothing is booked.
    void refusesTheSameFileAsTarget() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        Book again;
        QVERIFY(again.open(home.file("A.mdb")));
        const auto r = Transfer::execute(a.book, again, request50());
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains("dieselbe Datei"));
        QCOMPARE(a.count(), 0);
    }

    void templatesKeyAndLookup() {
        // The key trims the spaces and the ".mdb" ending: "  Privat" and "Geschaeft.mdb " give
        // "Privat-Geschaeft".
        QCOMPARE(BookingTemplates::key("  Privat", "Geschaeft.mdb "), QString("Privat-Geschaeft"));
        TestHome home;
        BookingTemplates t(Home::files().transferTemplatesFile());
        QVERIFY(!QFile::exists(home.file("buchungsliste.txt")));
        // ensureFile creates buchungsliste.txt in the home folder, which did not exist before.
        QVERIFY(t.ensureFile());
        QVERIFY(QFile::exists(home.file("buchungsliste.txt")));
        QVERIFY(t.append({"A-B", "Miete", "Bank", "Ohne", "Konto", "Ohne"}));
        QVERIFY(t.append({"B-A", "Zurück", "Konto", "Ohne", "Bank", "Ohne"}));
        QVERIFY(t.append({"A-B", "Miete", "Auto", "Tanken", "Konto", "Ohne"}));
        QVERIFY(t.append({"A-B", "Sparen", "Bank", "Ohne", "Sparen", "ExtraKonto"}));
        BookingTemplates fresh(Home::files().transferTemplatesFile());
        QVERIFY(fresh.load());
        // Names come back in file order with duplicates kept, so "Miete" appears twice for A-B.
        QCOMPARE(fresh.names("A-B"), (QStringList{"Miete", "Miete", "Sparen"}));
        QCOMPARE(fresh.names("B-A"), QStringList{"Zurück"});
        // Two templates of one name: the first block is the one applied.
        QCOMPARE(fresh.find("A-B", "Miete")->sourceMain, QString("Bank"));
        QVERIFY(!fresh.find("B-A", "Miete"));
        // A name with a line break is refused, since it would shift the six-line blocks.
        QVERIFY(!t.append({"A-B", "zwei\nZeilen", "Bank", "Ohne", "Konto", "Ohne"}));
    }

    // The file is written directly as five six-line blocks, without going through append.
    void deletingATemplateRemovesExactlyItsSixLines() {
        TestHome home;
        const QString file = home.file("buchungsliste.txt");
        // "Konto" is also a category line of another block; it must not be taken for a name.
        const QStringList before{"A-B", "Konto",  "Bank",  "Ohne",   "Konto",  "Ohne", //
                                 "A-B", "Miete",  "Bank",  "Ohne",   "Konto",  "Ohne", //
                                 "B-A", "Konto2", "Konto", "Ohne",   "Bank",   "Ohne", //
                                 "A-B", "Miete",  "Auto",  "Tanken", "Konto",  "Ohne", //
                                 "A-B", "Sparen", "Bank",  "Ohne",   "Sparen", "ExtraKonto"};
        writeFile(file, before.join("\r\n").toUtf8() + "\r\n");
        BookingTemplates t(Home::files().transferTemplatesFile());
        QVERIFY(t.remove("A-B", "Miete"));
        QStringList expected = before;
        // The first A-B "Miete" block starts at index 6. The block at index 0 is named "Konto" and
        // is passed over.
        expected.remove(6, 6);
        QCOMPARE(fileLines(file), expected);
        QVERIFY(t.remove("A-B", "Miete")); // the second one of that name
        // The second "Miete" block was at 18; after the first removal it starts at 12.
        expected.remove(12, 6);
        QCOMPARE(fileLines(file), expected);
        // Removing a name that is not there still reports true and leaves the file as it is.
        QVERIFY(t.remove("A-B", "gibt es nicht"));
        QCOMPARE(fileLines(file), expected);
    }

    void damagedTemplateFileIsReadAsFarAsItIsWhole() {
        TestHome home;
        const QString file = home.file("buchungsliste.txt");
        // An older file in Windows-1252 whose last block was cut short.
        writeFile(file, "A-B\r\nK\xfc"
                        "che\r\nBank\r\nOhne\r\nKonto\r\nOhne\r\nA-B\r\nHalb\r\nBank\r\n");
        BookingTemplates t(Home::files().transferTemplatesFile());
        // The byte \xfc is read as the "ü" in "Küche". The three lines of the cut-short block are
        // kept apart in leftover.
        QVERIFY(t.load());
        QCOMPARE(t.names("A-B"), QStringList{"Küche"});
        QCOMPARE(t.leftover(), (QStringList{"A-B", "Halb", "Bank"}));
        // The new block is written after the last whole block and before the broken rest.
        QVERIFY(t.append({"A-B", "Neu", "Bank", "Ohne", "Konto", "Ohne"}));
        // New blocks stay in step; the broken rest stays at the end as it was.
        QCOMPARE(fileLines(file), (QStringList{"A-B", "Küche", "Bank", "Ohne", "Konto", "Ohne", "A-B", "Neu",
                                               "Bank", "Ohne", "Konto", "Ohne", "A-B", "Halb", "Bank"}));
        BookingTemplates again(Home::files().transferTemplatesFile());
        QVERIFY(again.load());
        QCOMPARE(again.names("A-B"), (QStringList{"Küche", "Neu"}));
    }

    void movingTargetIsNotTheSource_data() {
        QTest::addColumn<QString>("sourceSub");
        QTest::addColumn<QString>("targetMain");
        QTest::addColumn<QString>("targetSub");
        QTest::addColumn<bool>("isSource");
        QTest::newRow("same pair") << "Tanken"
                                   << "Auto"
                                   << "Tanken" << true;
        QTest::newRow("other sub") << "Tanken"
                                   << "Auto"
                                   << "Wartung" << false;
        QTest::newRow("other main") << "Tanken"
                                    << "Einkauf"
                                    << "Tanken" << false;
        QTest::newRow("Ohne, no target sub") << "Ohne"
                                             << "Auto"
                                             << "" << true;
        QTest::newRow("Ohne to a sub") << "Ohne"
                                       << "Auto"
                                       << "Tanken" << false;
    }
    // isSource is true for the same main and sub pair. It is also true when the source sub is
    // "Ohne" and the target sub is empty; "Ohne" moving to a real sub is not the source.
    void movingTargetIsNotTheSource() {
        QFETCH(QString, sourceSub);
        QFETCH(QString, targetMain);
        QFETCH(QString, targetSub);
        QFETCH(bool, isSource);
        QCOMPARE(MoveBookings::isSource("Auto", sourceSub, targetMain, targetSub), isSource);
    }

    // load returns only the one-off Auto/Tanken bookings, so the interval 3 booking and the other
    // sub-category stay out. They come in date order, which puts n3 (9.1.) before n1 (3.2.); -12.5
    // is held as -1250 cents.
    void movingSingleBookings() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        const qint64 n1 = a.add(QDate(2025, 2, 3), -12.5);
        a.add(QDate(2025, 1, 3), -99, false, false, 3); // a fixed cost stays out
        const qint64 n3 = a.add(QDate(2025, 1, 9), -7);
        a.add(QDate(2025, 1, 1), -1, false, false, 1, 1, 3); // other sub-category
        const auto list = MoveBookings::load(a.book, "Auto", "Tanken");
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).nr, n3);
        QCOMPARE(list.at(1).amount, Money::fromCents(-1250));
        QCOMPARE(list.at(1).remark, QString("x"));
        QCOMPARE(MoveBookings::move(a.book, {n1, n3}, "Einkauf", "Drogerie"), 2);
        // Bookings Nr 1 and 3 now read 2/7 (Einkauf/Drogerie), while Nr 2 and 4 keep 1/2 and 1/3.
        QCOMPARE(a.rows("Kat_id, Unterkat_id"), (QVariantList{2, 7, 1, 2, 2, 7, 1, 3}));
        // An empty sub moves the booking to Bank with Unterkat_id 1.
        QCOMPARE(MoveBookings::move(a.book, {n1}, "Bank", ""), 1);
        QCOMPARE(a.rows("Kat_id, Unterkat_id").mid(0, 2), (QVariantList{11, 1}));
        // An unknown main category throws DbError, and the booking keeps Bank as before.
        QVERIFY_THROWS_EXCEPTION(DbError, MoveBookings::move(a.book, {n1}, "weg", ""));
        QCOMPARE(a.rows("Kat_id, Unterkat_id").mid(0, 2), (QVariantList{11, 1}));
    }

    void deletingABooking() {
        TestHome home;
        TransferBooks a(home.file("A.mdb"));
        const qint64 nr = a.add(QDate(2025, 3, 5), -1234.5);
        // The question shows the date as dd.MM.yyyy and the amount with German separators and the
        // euro sign.
        QCOMPARE(BookingDelete::questionFor(a.book, nr),
                 QString("Soll der Datensatz vom  05.03.2025  /  -1.234,50 €   wirklich gelöscht werden ?"));
        QCOMPARE(a.count(), 1);
        QVERIFY(BookingDelete::remove(a.book, nr));
        QCOMPARE(a.count(), 0);
        // A booking that is gone has no question and is not deleted twice.
        QVERIFY(BookingDelete::questionFor(a.book, nr).isEmpty());
        QVERIFY(!BookingDelete::remove(a.book, nr));
    }
};

// Runs the slots without a GUI application. The moc include is needed because TestTransfer is
// declared with Q_OBJECT inside this .cpp file.
QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
