#include "app/clock.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingsview.h"
#include "calendar/reminders.h"
#include "categories/categories.h"
#include "contracts/companies.h"
#include "contracts/costcentrewizard.h"
#include "contracts/fixedcosts.h"
#include "notes/notesheets.h"
#include "notes/todolist.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/journalstore.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/settingsrow.h"
#include "testsupport.h"
#include "utilities/passwordhash.h"

#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

qint64 addBooking(Book& b, double amount) {
    TestBooking row;
    row.date = QDate(2027, 4, 1);
    row.amount = amount;
    return addTestBooking(b, row);
}

void run(Book& b, const QString& name, OperationKind kind, const QStringList& statements) {
    Operation op(b, name, kind);
    for (const QString& s : statements)
        b.exec(s);
    op.commit();
}

// The rows of the book but its version history.
QStringList dataRows(Book& b) {
    QStringList rows = bookRows(b);
    rows.removeIf([](const QString& r) { return r.startsWith("Versioninfo:"); });
    return rows;
}

// Everything the journal tells of its entries, one line each.
QStringList journalText(Book& b) {
    QStringList out;
    for (const JournalEntry& e : Journal::entries(b)) {
        out << QStringList{QString::number(e.id),
                           e.time.toString(Qt::ISODate),
                           e.name,
                           e.subject,
                           operationKindKey(e.kind),
                           e.instance,
                           e.user,
                           QString::number(e.undoneBy),
                           QString::number(e.undoes),
                           QString::number(e.redoes),
                           QString::number(e.redoneBy),
                           QString::number(e.rowCount)}
                   .join('|');
        for (const JournalRow& r : Journal::rows(b, e.id)) {
            QStringList values;
            for (const auto& v : r.before + r.after)
                values << v.first + '=' + v.second.toString();
            out << QString("  %1 %2 %3: %4").arg(r.table, r.key).arg(int(r.change)).arg(values.join(", "));
        }
    }
    return out;
}

// 300 bookings in one operation, so that a kill finds it half done most of the time.
void enterMany(Book& b, int round) {
    Operation op(b, "300 Buchungen erfasst", OperationKind::Booking);
    for (int i = 0; i < 300; ++i)
        b.exec(
            QString("insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id, "
                    "Infos) values ('2027-04-01', -1, 0, 1, 1, 'Runde %1')")
                .arg(round));
    op.commit();
}

// Runs step over and over in a child process on the book at path and kills it with SIGKILL
// shortly after its rounds-th step, mostly in the middle of the next one.
void killDuring(const QString& path, int rounds, int delayUs, const std::function<void(Book&, int)>& step) {
    int fds[2];
    QVERIFY(pipe(fds) == 0);
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        Book b;
        if (!b.open(path))
            _exit(2);
        for (int i = 0;; ++i) {
            step(b, i);
            const char done = 1;
            if (::write(fds[1], &done, 1) != 1)
                _exit(3);
        }
    }
    ::close(fds[1]);
    char c;
    for (int got = 0; got < rounds && ::read(fds[0], &c, 1) == 1;)
        ++got;
    usleep(useconds_t(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(fds[0]);
    QVERIFY(WIFSIGNALED(status));
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(10, 15))); }

    void undoAndRedoRestoreTheBook() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        const QStringList before = bookRows(b);
        run(b, "Buchung gelöscht", OperationKind::Booking,
            {QString("delete from Zahlungen_TB where Nr = %1").arg(nr)});
        const QStringList after = bookRows(b);
        QVERIFY(before != after);
        QCOMPARE(Journal::nextUndo(b)->name, QString("Buchung gelöscht"));
        const UndoOutcome u = Journal::undo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        QCOMPARE(bookRows(b), before);
        QCOMPARE(Journal::nextRedo(b)->subject, QString("Buchung gelöscht"));
        QVERIFY(!Journal::nextUndo(b));
        const UndoOutcome r = Journal::redo(b);
        QVERIFY2(r.done, qPrintable(r.refusal));
        QCOMPARE(bookRows(b), after);
        QVERIFY(!Journal::nextRedo(b));
        QCOMPARE(Journal::nextUndo(b)->subject, QString("Buchung gelöscht"));
        QVERIFY(Journal::undo(b).done);
        QCOMPARE(bookRows(b), before);
        QStringList names;
        for (const JournalEntry& e : Journal::entries(b))
            names << e.name;
        QCOMPARE(names, (QStringList{"Buchung gelöscht", "Rückgängig: Buchung gelöscht",
                                     "Wiederholen: Buchung gelöscht", "Rückgängig: Buchung gelöscht"}));
    }

    // The journal lives in the book: after closing and opening it again, the last operation of
    // this program can still be taken back.
    void undoAfterReopening() {
        TestHome home;
        const QString path = home.file("a.mdb");
        QStringList before;
        {
            Book b;
            openNewBook(b, path);
            before = bookRows(b);
            run(b, "Kategorie umbenannt", OperationKind::Category,
                {"update Hauptkat set Hauptkategorie = 'Fahrzeug' where KategorieNr = 1"});
        }
        Book b;
        QVERIFY(b.open(path));
        QCOMPARE(Journal::nextUndo(b)->name, QString("Kategorie umbenannt"));
        QVERIFY(Journal::undo(b).done);
        QCOMPARE(bookRows(b), before);
    }

    // A row changed behind the journal's back (another program, a tool) refuses too, and the
    // menu knows it before the step is tried; what the views remember never refuses.
    void unjournalledChangeRefusesUndo_data() {
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("behind");
        QTest::addColumn<QString>("refusal"); // %1: the booking's number
        QTest::newRow("deleted, then back") << "delete from Zahlungen_TB where Nr = %1"
                                            << "insert into Zahlungen_TB (Nr, Zahlungsbetrag) values (%1, 1)"
                                            << "Die Buchung Nr. %1 besteht bereits wieder.";
        QTest::newRow("changed, then changed again")
            << "update Zahlungen_TB set Zahlungsbetrag = -7.77 where Nr = %1"
            << "update Zahlungen_TB set Zahlungsbetrag = -99.99 where Nr = %1"
            << "Die Buchung Nr. %1 wurde inzwischen anders geändert.";
        QTest::newRow("changed, then deleted")
            << "update Zahlungen_TB set Zahlungsbetrag = -7.77 where Nr = %1"
            << "delete from Zahlungen_TB where Nr = %1"
            << "Die Buchung Nr. %1 ist nicht mehr vorhanden.";
        QTest::newRow("the period remembered since") << "update Zusatztabelle set Merklist = 'Milch'"
                                                     << "update Zusatztabelle set letzteauswahl = 7"
                                                     << "";
    }
    void unjournalledChangeRefusesUndo() {
        QFETCH(QString, done);
        QFETCH(QString, behind);
        QFETCH(QString, refusal);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        const auto withNr = [&](const QString& sql) { return sql.contains("%1") ? sql.arg(nr) : sql; };
        run(b, "Geändert", OperationKind::Booking, {withNr(done)});
        writeBehindTheProgram(b.path(), {withNr(behind)});
        const qint64 entries = Journal::count(b);
        const auto next = Journal::nextUndo(b);
        QCOMPARE(next->name, QString("Geändert"));
        const QString expected =
            refusal.isEmpty()
                ? QString()
                : QString("\"Geändert\" kann nicht rückgängig gemacht werden. ") + refusal.arg(nr);
        QCOMPARE(Journal::refusal(b, *next, false), expected);
        const UndoOutcome u = Journal::undo(b);
        QCOMPARE(u.done, refusal.isEmpty());
        QCOMPARE(u.refusal, expected);
        QCOMPARE(Journal::count(b), entries + (u.done ? 1 : 0));
    }

    // Purging keeps the later entries and journals itself; it is never offered for undo.
    void purgeRemovesOnlyOldEntries() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        run(b, "Kategorie umbenannt", OperationKind::Category,
            {"update Hauptkat set Hauptkategorie = 'Fahrzeug' where KategorieNr = 1"});
        Clock::setFixed(QDateTime(QDate(2027, 4, 16), QTime(8, 0)));
        const qint64 nr = addBooking(b, -3);
        run(b, "Buchung gelöscht", OperationKind::Booking,
            {QString("delete from Zahlungen_TB where Nr = %1").arg(nr)});
        JournalFilter ofBooking;
        ofBooking.bookingNr = nr;
        QCOMPARE(Journal::entries(b, ofBooking).size(), 1);
        QCOMPARE(JournalTables::purgeUntil(b, QDate(2027, 4, 15)), 1);
        QStringList names;
        for (const JournalEntry& e : Journal::entries(b))
            names << e.name + " " + QString::number(e.rowCount);
        QCOMPARE(names, (QStringList{"Buchung gelöscht 1", "Protokoll bereinigen bis 15.04.2027 1"}));
        QCOMPARE(Journal::nextUndo(b)->name, QString("Buchung gelöscht"));
        QCOMPARE(Journal::rows(b, Journal::nextUndo(b)->id).first().before.first(),
                 qMakePair(QString("Nr"), QVariant(nr)));
    }

    // A book of 4.6 or 4.7 keeps its journal through the upgrade: every entry with its number,
    // time, instance and rows, and what was journalled before is taken back and done again
    // after it. The journalled replacements of the main password's old form are gone.
    void earlierJournalComesThroughTheUpgrade_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("4.6") << "4.6";
        QTest::newRow("4.7") << "4.7";
    }
    void earlierJournalComesThroughTheUpgrade() {
        QFETCH(QString, version);
        TestHome home;
        const QString path = home.file("alt.mdb");
        QStringList journal, withBooking, withoutBooking;
        {
            Book b;
            openNewBook(b, path);
            {
                Operation rehash(b, "Hauptpasswort geändert", OperationKind::Settings);
                SettingsRow::write(b, {{"adminpw", PasswordHash::hash("kulpo")}});
                rehash.commit();
            }
            const qint64 nr = addBooking(b, -12.5);
            withBooking = dataRows(b);
            QVERIFY(BookingDelete::remove(b, nr));
            withoutBooking = dataRows(b);
            run(b, "Kategorie umbenannt", OperationKind::Category,
                {"update Hauptkat set Hauptkategorie = 'Fahrzeug' where KategorieNr = 1"});
            QVERIFY(Journal::undo(b).done);
            journal = journalText(b);
            QCOMPARE(journal.filter("|Hauptpasswort geändert|").size(), 1);
            journal = journal.mid(2); // the password entry and its row
            useEarlierJournalShape(b);
            if (version == "4.6")
                stripBudgetSchema(b);
            FixtureWrites fixture(b);
            b.exec(QString("update Versioninfo set Version = '%1'").arg(version));
        }
        Book b;
        QVERIFY(b.open(path));
        const auto r = BookSchema::ensure(b, false, settingsPasswords());
        QVERIFY2(r.outcome == BookSchema::Outcome::Upgraded, qPrintable(r.error));
        // The entries come through as they were; the upgrade to the chain adds its own record of
        // the rows at the end, and so does the step after it.
        QStringList upgraded = journalText(b);
        QVERIFY(upgraded.last().contains("|Datenbankupdate auf Version 5.2|"));
        upgraded.removeLast();
        QVERIFY(upgraded.last().contains("|Datenbankupdate auf Version 5.1|"));
        upgraded.removeLast();
        QCOMPARE(upgraded, journal);
        JournalFilter ofBooking;
        ofBooking.bookingNr = 1;
        QCOMPARE(Journal::entries(b, ofBooking).size(), 1);

        // The deletion of 4.6 taken back and done again in 4.8.
        QCOMPARE(Journal::nextUndo(b)->name, QString("Buchung gelöscht"));
        QCOMPARE(Journal::nextRedo(b)->subject, QString("Kategorie umbenannt"));
        UndoOutcome u = Journal::undo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        QCOMPARE(dataRows(b), withBooking);
        u = Journal::redo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        QCOMPARE(dataRows(b), withoutBooking);
        // New entries go on after the old numbers and the upgrade's records, under the same
        // instance.
        QCOMPARE(Journal::entries(b).last().id, 8);
        QCOMPARE(Journal::entries(b).last().instance, Journal::entries(b).first().instance);
    }

    // An entry journalled before an upgrade step changed its table: a column added at the end
    // takes the change with its default; a table that lost a column refuses, and nothing is
    // written.
    void undoAfterAChangedTable_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("column added") << "ALTER TABLE Zahlungen_TB ADD COLUMN Beleg long" << QString();
        QTest::newRow("column removed")
            << "ALTER TABLE Zahlungen_TB DROP COLUMN Karte"
            << "\"Buchung gelöscht\" kann nicht rückgängig gemacht werden. Die Tabelle \"Zahlungen_TB\" der "
               "Datenbank hat seit dieser Änderung eine andere Form (Datenbankupdate).";
        QTest::newRow("table gone") << "DROP TABLE Zahlungen_TB"
                                    << "\"Buchung gelöscht\" kann nicht rückgängig gemacht werden. Die "
                                       "Tabelle \"Zahlungen_TB\" der Datenbank hat seit dieser Änderung eine "
                                       "andere Form (Datenbankupdate).";
    }
    void undoAfterAChangedTable() {
        QFETCH(QString, step);
        QFETCH(QString, refusal);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        run(b, "Buchung gelöscht", OperationKind::Booking,
            {QString("delete from Zahlungen_TB where Nr = %1").arg(nr)});
        // The engine re-checks every view on a changed table: the step runs without them.
        {
            FixtureWrites upgradeStep(b);
            b.exec("drop view Abfrage2");
            b.exec("drop view Kostenstellenabfrage");
            b.exec(step);
        }
        const QStringList before = bookRows(b);
        const UndoOutcome u = Journal::undo(b);
        QCOMPARE(u.refusal, refusal);
        QCOMPARE(u.done, refusal.isEmpty());
        if (u.done) {
            QCOMPARE(
                Query::scalar(b, QString("select Zahlungsbetrag from Zahlungen_TB where Nr = %1").arg(nr))
                    .toDouble(),
                -12.5);
        } else {
            QCOMPARE(bookRows(b), before);
            QCOMPARE(Journal::entries(b).size(), 1);
        }
    }

    // A note sheet's save keeps the page before and after, deflated: a small edit costs a
    // fraction of the page, and the save is taken back as before.
    void noteSheetSaveIsStoredSmall() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        QByteArray page = "{\\rtf1\\ansi ";
        for (int line = 0; line < 60; ++line)
            page += "Z\\'e4hlerstand Strom ablesen, Vertrag " + QByteArray::number(4711 + line) + "\\par ";
        QVERIFY(NoteSheets::storeContent(b, 1, page + "}", 255));
        QVERIFY(NoteSheets::storeContent(b, 1, page + "erledigt}", 255));
        const qint64 stored =
            Query::scalar(b, "select length(Aenderungen) from Protokoll_TB order by ProtokollNr desc limit 1")
                .toLongLong();
        QVERIFY2(stored < page.size() / 4, qPrintable(QString("%1 of %2").arg(stored).arg(page.size())));
        QVERIFY(Journal::undo(b).done);
        QCOMPARE(NoteSheets::load(b, 1)->content, page + "}");
    }

    // Changesets are kept deflated; one that does not shrink, and any entry written before,
    // is kept as the engine wrote it. A damaged one is reported, not misread.
    void storedChangesetsReadInBothForms() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        QByteArray changes;
        {
            Operation op(b, "Buchung gelöscht", OperationKind::Booking);
            b.exec(QString("delete from Zahlungen_TB where Nr = %1").arg(nr));
            op.commit();
            changes =
                Query::scalar(
                    b,
                    QString("select Aenderungen from Protokoll_TB where ProtokollNr = %1").arg(op.entryId()))
                    .toByteArray();
        }
        const QByteArray raw = JournalStore::unpack(changes);
        QVERIFY(changes.size() < raw.size() / 2);
        QCOMPARE(raw.at(0), 'T');
        QCOMPARE(JournalStore::unpack(raw), raw);
        QCOMPARE(JournalStore::pack(QByteArray("T")), QByteArray("T"));
        QCOMPARE(JournalStore::unpack(JournalStore::pack(raw)), raw);
        QByteArray damaged = changes;
        damaged.chop(3);
        QVERIFY_THROWS_EXCEPTION(DbError, JournalStore::unpack(damaged));
        damaged = changes;
        damaged[2] = char(damaged.at(2) ^ 0x5a);
        try {
            JournalStore::forEachRow(JournalStore::unpack(damaged), [](const auto&) { return true; });
            QFAIL("a damaged changeset was read");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith("Ein Eintrag des Änderungsprotokolls ist beschädigt"),
                     qPrintable(e.message()));
        }
    }

    // A later change of the same value by anyone refuses; one of another value of the same row
    // does not, and stays.
    void laterChangeOfAnotherInstance_data() {
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same column") << "Zahlungsbetrag = -7" << true;
        QTest::newRow("other column") << "Infos = 'Tankstelle'" << false;
    }
    void laterChangeOfAnotherInstance() {
        QFETCH(QString, theirs);
        QFETCH(bool, refused);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        run(b, "Buchung geändert", OperationKind::Booking,
            {QString("update Zahlungen_TB set Zahlungsbetrag = -13 where Nr = %1").arg(nr)});
        Book other;
        QVERIFY(other.open(b.path()));
        other.setProgramInstance({"andere", "anna@kasse2"});
        run(other, "Buchung geändert", OperationKind::Booking,
            {QString("update Zahlungen_TB set %1 where Nr = %2").arg(theirs).arg(nr)});
        const QStringList now = bookRows(b);
        const UndoOutcome u = Journal::undo(b);
        QCOMPARE(u.done, !refused);
        if (refused) {
            QCOMPARE(u.refusal,
                     QString("\"Buchung geändert\" kann nicht rückgängig gemacht werden. Die Buchung Nr. "
                             "%1 wurde danach geändert (\"Buchung geändert\" am 15.04.2027 um 10:15 Uhr, "
                             "anna@kasse2).")
                         .arg(nr));
            QCOMPARE(Journal::refusal(b, *Journal::nextUndo(b), false), u.refusal);
            QCOMPARE(bookRows(b), now);
        } else {
            QVERIFY2(u.done, qPrintable(u.refusal));
            const QString row =
                QString("select Zahlungsbetrag || '|' || Infos from Zahlungen_TB where Nr = %1").arg(nr);
            QCOMPARE(Query::scalar(b, row).toString(), QString("-12.5|Tankstelle"));
        }
    }

    // What the book remembers of the views (the period, the time of the reminder check, the
    // open branches, the date of the fixed costs at program end with no booking due, the
    // preview switch) is journalled but never offered, never stands in the way of an undo or a
    // redo of the same row, and never throws the redo away, also after a restart.
    void viewWritesNeverStandInTheWay_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("period") << "Zeitraum gemerkt";
        QTest::newRow("reminder check") << "Zeitpunkt der Terminprüfung gemerkt";
        QTest::newRow("open branches") << "Geöffnete Kategorien gemerkt";
        QTest::newRow("fixed costs at the end") << "Feste Buchungen fortgeschrieben";
        QTest::newRow("preview switch") << "Einstellungen der Datenbank geändert";
    }
    void viewWritesNeverStandInTheWay() {
        QFETCH(QString, write);
        TestHome home;
        const QString path = home.file("a.mdb");
        Book b;
        openNewBook(b, path);
        int round = 0;
        auto viewWrite = [&] {
            ++round;
            const QDateTime now = Clock::now().addSecs(60 * round);
            if (write == "Zeitraum gemerkt") {
                Bookings::savePeriod(b, round % 3, 2020 + round);
            } else if (write == "Zeitpunkt der Terminprüfung gemerkt") {
                Reminders::storeCheckTime(b, now);
            } else if (write == "Geöffnete Kategorien gemerkt") {
                const QString name =
                    Query::scalar(b, "select Hauptkategorie from Hauptkat where KategorieNr = 1").toString();
                Categories::saveOpenStates(b, {{name, round % 2 == 0}});
            } else if (write == "Feste Buchungen fortgeschrieben") {
                // Every payment of the contract is entered already: only the date is written.
                const auto r = FixedCosts::extendAtClose(b, 1, false, now.addMonths(2 * round));
                QCOMPARE(r.outcome, FixedCosts::CloseRun::Outcome::Extended);
            } else {
                QVERIFY(SettingsRow::write(b, {{"extra", round % 2 == 1}}));
            }
        };
        if (write == "Feste Buchungen fortgeschrieben") {
            Companies::Company c;
            c.companyName = "Stadtwerke";
            // Paid every two years: no payment falls due within the months the test moves on.
            CostCentres::NewCostCentre n;
            n.name = "Strom";
            n.customerNumber = "K-1";
            n.company = Companies::create(b, c, settingsKey()).nr;
            n.category = 1;
            n.subcategory = 2;
            n.interval = 7;
            n.contractStart = n.firstPaymentDay = n.contractEnd = QDate(2027, 4, 15);
            n.earliestCancellation = QDate(2029, 4, 15);
            n.amount = "10";
            const auto created = CostCentres::create(b, n);
            QVERIFY2(created.ok, qPrintable(created.message));
        }
        const QStringList start = dataRows(b);
        // Two changes of the rows the view writes touch too: the to-do list in the settings row
        // and the category "Auto".
        QVERIFY(TodoList::store(b, "Milch holen"));
        QVERIFY(Categories::renameMain(b, 1, "Fahrzeug").ok);
        const QStringList changed = dataRows(b);
        viewWrite();
        QCOMPARE(Journal::entries(b).last().kind, OperationKind::View);
        QCOMPARE(Journal::nextUndo(b)->name, QString("Kategorie umbenannt"));
        QVERIFY(Journal::refusal(b, *Journal::nextUndo(b), false).isEmpty());
        UndoOutcome u = Journal::undo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        viewWrite();
        QCOMPARE(Journal::nextUndo(b)->name, QString("Merkliste gespeichert"));
        u = Journal::undo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        viewWrite();
        // After a restart the redo is still there, and nothing new was done.
        b.close();
        QVERIFY(b.open(path));
        viewWrite();
        if (const auto next = Journal::nextUndo(b))
            QVERIFY2(next->kind != OperationKind::View && next->name != write, qPrintable(next->name));
        QCOMPARE(Journal::nextRedo(b)->subject, QString("Merkliste gespeichert"));
        QVERIFY(Journal::refusal(b, *Journal::nextRedo(b), true).isEmpty());
        u = Journal::redo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        viewWrite();
        QCOMPARE(Journal::nextRedo(b)->subject, QString("Kategorie umbenannt"));
        u = Journal::redo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        QVERIFY(!Journal::nextRedo(b));
        // Only the view state differs from the book as the two changes left it.
        QStringList now = dataRows(b);
        QCOMPARE(now.size(), changed.size());
        QCOMPARE(now.filter("Fahrzeug").size(), 1);
        QCOMPARE(now.filter("Milch holen").size(), 1);
        QVERIFY(start != changed);
    }

    // Changes of one value undone and redone in any order, several times over: an undo and its
    // redo cancel out like an entry and its undo, so nothing stands in the way, and the menu's
    // check agrees with the step itself.
    void repeatedChangesOfOneRow_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("back twice, forward twice") << "zzyy" << QList<double>{6.66, -12.5, 6.66, 7.77};
        QTest::newRow("back and forth") << "zyzyzz" << QList<double>{6.66, 7.77, 6.66, 7.77, 6.66, -12.5};
        QTest::newRow("all the way, three times")
            << "zzyyzzyyzzyy"
            << QList<double>{6.66, -12.5, 6.66, 7.77, 6.66, -12.5, 6.66, 7.77, 6.66, -12.5, 6.66, 7.77};
        QTest::newRow("undo of a redo, redone")
            << "zzyzyy" << QList<double>{6.66, -12.5, 6.66, -12.5, 6.66, 7.77};
    }
    void repeatedChangesOfOneRow() {
        QFETCH(QString, steps);
        QFETCH(QList<double>, amounts);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        const qint64 nr = addBooking(b, -12.5);
        for (double amount : {6.66, 7.77})
            run(b, "Buchung geändert", OperationKind::Booking,
                {QString("update Zahlungen_TB set Zahlungsbetrag = %1 where Nr = %2").arg(amount).arg(nr)});
        const QString amountSql = QString("select Zahlungsbetrag from Zahlungen_TB where Nr = %1").arg(nr);
        for (int i = 0; i < steps.size(); ++i) {
            const bool redo = steps.at(i) == 'y';
            const auto next = redo ? Journal::nextRedo(b) : Journal::nextUndo(b);
            QVERIFY2(next, qPrintable(QString("step %1").arg(i + 1)));
            QCOMPARE(Journal::refusal(b, *next, redo), QString());
            const UndoOutcome u = redo ? Journal::redo(b) : Journal::undo(b);
            QVERIFY2(u.done, qPrintable(QString("step %1: %2").arg(i + 1).arg(u.refusal)));
            QCOMPARE(Query::scalar(b, amountSql).toDouble(), amounts.at(i));
        }
    }

    // A disk that fills up while an undo writes leaves the book as it was and says so in German,
    // whichever write it hits.
    void fullDiskDuringUndo() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        enterMany(b, 1);
        run(b, "300 Buchungen gelöscht", OperationKind::Booking, {"delete from Zahlungen_TB"});
        const QStringList before = bookRows(b, true);
        const qint64 size = QFileInfo(b.path()).size();
        int refused = 0;
        // Small limits stop the engine's journal of the undo while the rows are written back,
        // larger ones the book file when the undo commits.
        for (const qint64 bytes : {qint64(600), qint64(4700), qint64(8800), qint64(17000), qint64(33000),
                                   size, size + 8192, size + 65536}) {
            QString message;
            {
                FileSizeLimit limit(bytes);
                try {
                    const UndoOutcome u = Journal::undo(b);
                    if (u.done)
                        break; // enough room for all of it
                    message = u.refusal;
                } catch (const DbError& e) {
                    message = e.message();
                }
            }
            ++refused;
            QVERIFY2(!message.contains("savepoint"), qPrintable(message));
            QVERIFY2(message.contains("Datenträger"), qPrintable(message));
            QCOMPARE(Query::scalar(b, "pragma integrity_check").toString(), QString("ok"));
            QCOMPARE(bookRows(b, true), before);
        }
        QVERIFY(refused > 0);
    }

    // A program killed in the middle of an operation or of an undo leaves every entry of the
    // journal with exactly the rows it names: the book has the bookings of the operations
    // that stand, no more and no fewer.
    void killedWriterLeavesBookAndJournalConsistent() {
        TestHome home;
        const QString path = home.file("a.mdb");
        qint64 initial = 0;
        {
            Book b;
            openNewBook(b, path);
            initial = Query::scalar(b, "select count(*) from Zahlungen_TB").toLongLong();
        }
        int interrupted = 0;
        for (int k = 0; k < 6; ++k) {
            killDuring(path, 2 + k % 3, 300 * k, [](Book& b, int i) {
                if (i % 2 == 0)
                    enterMany(b, i);
                else
                    Journal::undo(b);
            });
            // The engine's journal beside the book: the kill came in the middle of a write.
            interrupted += QFile::exists(path + "-journal");
            Book b;
            QVERIFY(b.open(path));
            QCOMPARE(Query::scalar(b, "pragma integrity_check").toString(), QString("ok"));
            int standing = 0;
            for (const JournalEntry& e : Journal::entries(b)) {
                if (e.kind == OperationKind::Booking)
                    ++standing;
                else if (e.kind == OperationKind::Undo)
                    --standing;
                QVERIFY(e.kind != OperationKind::Undo || Journal::entry(b, e.undoes));
            }
            QCOMPARE(Query::scalar(b, "select count(*) from Zahlungen_TB").toLongLong(),
                     initial + 300 * standing);
        }
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
