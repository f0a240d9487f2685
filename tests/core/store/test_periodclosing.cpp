/*
 * Checks the closed period: once PeriodClosing::close has run up to a day, every writer that would
 * touch a booking dated up to that day refuses and leaves the rows and the journal as they were,
 * while later days stay open. writes() pairs each key with a write and the text its refusal must
 * contain. thrown turns a ClosedPeriodError into its message, so refusals by exception and
 * refusals by returned text are compared alike. The other tests cover the closing itself, which
 * only moves forward and cannot be undone, the reversal booking, writers that place their bookings
 * after the closing, and the journal purge that keeps the closed period's entries.
 */
#include "app/clock.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingsview.h"
#include "bookings/moving.h"
#include "bookings/reconcile.h"
#include "bookings/reversal.h"
#include "bookings/statementimport.h"
#include "bookings/transfer.h"
#include "contracts/fixedcosts.h"
#include "notes/todolist.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <functional>
#include <map>

namespace {

// Bookings on the 1st, 2nd and 3rd of April 2027 (Auto / Ohne, 10, 20 and 30 € spent); a
// cost centre "Strom" paid monthly; today is the 15th.
void fillPeriodBook(Book& b) {
    // These are bookings 1 to 3, dated the 1st to the 3rd, with -10, -20 and -30. Closing on the
    // 2nd puts bookings 1 and 2 in the closed period and leaves booking 3 open. The remark 'Tanken
    // 2' reappears in the reversal's text.
    for (int day : {1, 2, 3}) {
        TestBooking row;
        row.date = QDate(2027, 4, day);
        row.amount = -10.0 * day;
        row.info = QStringLiteral("Tanken %1").arg(day);
        addTestBooking(b, row);
    }
    // Raw inserts are refused outside an operation; this object covers the two inserts below,
    // which come after the bookings that addTestBooking writes on its own.
    FixtureWrites fixture(b);
    b.exec("insert into Adressen_TB (Firma) values ('Stadtwerke')");
    // Cost centre 2, the one that changeSeries and the contract booking in
    // writersThatFollowTheClosing refer to.
    b.exec("insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, hauptkat_id, "
           "unterkat_id, Frist_id, inaktiv, endlos, Ordnung, Register_ID, ueberwachen, Merkzettel_ID, "
           "Vertragsbeginn) values (2, 'K1', 'Strom', 0, 1, 2, 2, 0, -1, 0, 0, 0, 0, '2027-01-15')");
}

// Its remark 'Werkstatt' is what the test reads back to see that open booking 3 really changed.
BookingEntry::Row row(const QDate& date) {
    BookingEntry::Row r;
    r.date = date;
    r.amount = Money::fromDouble(-25.5);
    r.category = 1;
    r.subcategory = 1;
    r.info = "Werkstatt";
    return r;
}

// A write, and how it tells a refusal: the text it returns, or the closed period's error.
using Write = std::function<QString(Book&)>;

// Returns the message of a ClosedPeriodError, or an empty string if the write went through. An
// empty string contains no expected text, so a write that is not refused fails the test. Other
// exceptions are not caught here.
QString thrown(const std::function<void()>& write) {
    try {
        write();
    } catch (const ClosedPeriodError& e) {
        return e.message();
    }
    return QString();
}

// Each value is the write and a part of its refusal. Most writers throw, while 'reconcile asked
// first' and 'fixed costs from a closed day' return the text instead. Short parts such as 'kann
// nicht mehr geändert werden' are enough, since the test checks with contains.
const std::map<QString, std::pair<Write, QString>>& writes() {
    static const std::map<QString, std::pair<Write, QString>> all = {
        {"change", {[](Book& b) { return thrown([&] { BookingEntry::updateBooking(b, 1, row({2027, 4, 1})); }); },
                    "Die Buchung Nr. 1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum (bis 02.04.2027) und "
                    "kann nicht mehr geändert werden. Eine Korrektur ist nur noch als Stornobuchung möglich."}},
        {"delete", {[](Book& b) { return thrown([&] { BookingDelete::remove(b, 2); }); },
                    "Die Buchung Nr. 2 vom 02.04.2027 liegt im abgeschlossenen Zeitraum (bis 02.04.2027) und "
                    "kann nicht mehr gelöscht werden. Eine Korrektur ist nur noch als Stornobuchung möglich."}},
        {"move", {[](Book& b) { return thrown([&] { MoveBookings::move(b, {3, 1}, "Auto", "Tanken"); }); },
                  "Die Buchung Nr. 1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum (bis 02.04.2027) und "
                  "kann nicht mehr verschoben werden. Eine Korrektur ist nur noch als Stornobuchung möglich."}},
        {"reconcile", {[](Book& b) { return thrown([&] { Reconcile::toggle(b, 1); }); },
                       "Die Buchung Nr. 1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum (bis 02.04.2027) und "
                       "kann nicht mehr abgeglichen werden."}},
        {"reconcile asked first", {[](Book& b) { return Reconcile::checkToggle(b, 1).refusal; },
                                   "Die Buchung Nr. 1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum (bis "
                                   "02.04.2027) und kann nicht mehr abgeglichen werden."}},
        {"receipt", {[](Book& b) { return thrown([&] { Bookings::setReceipt(b, 1, true); }); },
                     "kann nicht mehr geändert werden"}},
        {"remark",
         {[](Book& b) {
              // Booking 2 is dated on the closing day itself, which counts as closed.
              return thrown([&] { Bookings::saveRemark(b, Bookings::RemarkTarget::Booking, 2, "neu"); });
          },
          "kann nicht mehr geändert werden"}},
        {"new booking in the period",
         {[](Book& b) { return thrown([&] { BookingEntry::insertBooking(b, row({2027, 3, 31})); }); },
          "Der Zeitraum bis 02.04.2027 ist abgeschlossen: eine Buchung vom 31.03.2027 kann nicht mehr "
          "eingetragen werden."}},
        {"open booking moved into the period",
         {[](Book& b) { return thrown([&] { BookingEntry::updateBooking(b, 3, row({2027, 4, 2})); }); },
          "Die Buchung Nr. 3 kann nicht auf den 02.04.2027 gelegt werden: der Zeitraum bis 02.04.2027 ist "
          "abgeschlossen."}},
        {"fixed costs from a closed day",
         {[](Book& b) {
              // Asks to change from 01.04.2027, inside the period. The message names 03.04.2027,
              // the first day after the closing on the 2nd.
              return FixedCosts::changeSeries(b, 2, QDate(2027, 4, 1), QDate(2027, 4, 20), "50", Clock::today())
                  .message;
          },
          "Der Zeitraum bis 02.04.2027 ist abgeschlossen: die Festkosten lassen sich erst ab dem 03.04.2027 "
          "ändern."}},
        {"closing taken away",
         {[](Book& b) {
              // Taking the closing rows away, even inside an operation, must end in a
              // ClosedPeriodError somewhere in this block; the test only sees it through thrown.
              return thrown([&] {
                  Operation op(b, "Aufräumen", OperationKind::Other);
                  b.exec("delete from Abschluss_TB");
                  op.commit();
              });
          },
          "Ein abgeschlossener Zeitraum kann nicht wieder geöffnet oder geändert werden."}},
    };
    return all;
}

} // namespace

class TestPeriodClosing : public QObject {
    Q_OBJECT

private slots:
    // Today is 15.04.2027 for every test; cleanup gives the clock back.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    // Every way of writing a booking of the closed period is refused in German and leaves
    // the book and its journal as they were; the open booking of the 3rd still changes.
    void closedPeriodRefusesEveryWrite_data() {
        QTest::addColumn<QString>("key");
        for (const auto& [key, write] : writes())
            QTest::newRow(qPrintable(key)) << key;
    }
    void closedPeriodRefusesEveryWrite() {
        QFETCH(QString, key);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillPeriodBook(b);
        // Closes up to 02.04.2027: bookings 1 and 2 fall inside the period, and booking 3 on the
        // 3rd does not.
        PeriodClosing::close(b, QDate(2027, 4, 2));
        const QStringList before = bookRows(b);
        const int entries = int(Journal::entries(b).size());
        const auto& [write, expected] = writes().at(key);
        const QString refusal = write(b);
        QVERIFY2(refusal.contains(expected), qPrintable(refusal));
        // Nothing is written, not even in part. The 'move' case lists open booking 3 before closed
        // booking 1, and booking 3 also stays where it was.
        QCOMPARE(bookRows(b), before);
        // A refused write leaves no journal entry.
        QCOMPARE(int(Journal::entries(b).size()), entries);
        // The day after the closing is open.
        BookingEntry::updateBooking(b, 3, row({2027, 4, 3}));
        QCOMPARE(Query::scalar(b, "select Infos from Zahlungen_TB where Nr = 3").toString(), QString("Werkstatt"));
    }

    void closingItself() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillPeriodBook(b);
        QVERIFY(!PeriodClosing::closedUntil(b).isValid());
        // Closing on the 16th, one day after today, is refused.
        QCOMPARE(PeriodClosing::closeRefusal(b, QDate(2027, 4, 16), Clock::today()),
                 QString("Ein Zeitraum kann höchstens bis heute abgeschlossen werden."));
        // Bookings 1 and 2 are the ones up to 02.04.2027 that the closing would newly take in.
        QVERIFY(PeriodClosing::closeQuestion(b, QDate(2027, 4, 2))
                    .contains("Die 2 Buchungen, die damit neu abgeschlossen werden"));
        // A change to booking 1 before the closing gives an undoable entry that the closing then
        // puts out of reach.
        BookingEntry::updateBooking(b, 1, row({2027, 4, 1}));
        PeriodClosing::close(b, QDate(2027, 4, 2));
        QCOMPARE(PeriodClosing::closedUntil(b), QDate(2027, 4, 2));
        // The state names the closing day, the day it was done (today) and the program instance's
        // user.
        QCOMPARE(PeriodClosing::stateText(b),
                 QString("Abgeschlossen bis 02.04.2027 (am 15.04.2027, %1)").arg(b.programInstance().user));
        // Only forward, and never taken back: neither the closing nor the change before it.
        QCOMPARE(PeriodClosing::closeRefusal(b, QDate(2027, 4, 2), Clock::today()),
                 QString("Der Zeitraum ist bereits bis 02.04.2027 abgeschlossen."));
        const QList<JournalEntry> all = Journal::entries(b);
        QCOMPARE(all.last().name, QString("Zeitraum abgeschlossen bis 02.04.2027"));
        QCOMPARE(all.last().kind, OperationKind::Closing);
        QCOMPARE(Journal::undoEntry(b, all.last().id).refusal,
                 QString("\"Zeitraum abgeschlossen bis 02.04.2027\" kann nicht rückgängig gemacht werden. Ein "
                         "abgeschlossener Zeitraum kann nicht wieder geöffnet werden."));
        // The closing entry is passed over: the next undo offered is the booking change before it.
        QCOMPARE(Journal::nextUndo(b)->name, QString("Buchung geändert"));
        const QStringList before = bookRows(b);
        // That undo is refused as well, since it would rewrite booking 1 in the closed period, and
        // the rows stay as they were.
        const UndoOutcome undone = Journal::undo(b);
        QVERIFY(!undone.done);
        QVERIFY2(undone.refusal.startsWith("\"Buchung geändert\" kann nicht rückgängig gemacht werden. Die "
                                           "Buchung Nr. 1 vom 01.04.2027 liegt im abgeschlossenen Zeitraum"),
                 qPrintable(undone.refusal));
        QCOMPARE(bookRows(b), before);
        // A later closing is allowed and adds a second closing row; closedUntil follows the newest
        // one.
        PeriodClosing::close(b, QDate(2027, 4, 3));
        QCOMPARE(PeriodClosing::closings(b).size(), 2);
        QCOMPARE(PeriodClosing::closedUntil(b), QDate(2027, 4, 3));
    }

    // The counter entry is dated today, turned round and names the original, which stays.
    void reversal() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillPeriodBook(b);
        PeriodClosing::close(b, QDate(2027, 4, 2));
        // The plan is made for today, 15.04.2027; earlier 0 means booking 2 has no reversal yet.
        const Reversal::Plan plan = Reversal::plan(b, 2, Clock::today());
        QVERIFY(plan.refusal.isEmpty());
        QCOMPARE(plan.earlier, 0);
        QVERIFY2(plan.question.startsWith("Für die Buchung Nr. 2 vom 02.04.2027 (Auto, -20,00\u00a0€) eine "
                                          "Stornobuchung über 20,00\u00a0€ zum 15.04.2027 anlegen?"),
                 qPrintable(plan.question));
        // Returns the number of the new counter booking.
        const qint64 nr = Reversal::reverse(b, 2, Clock::today());
        // The counter booking is dated today, with the amount turned from -20 to 20.0, Einnahme
        // -1, Kat_id 1 and Fristen_id 1. Its remark names booking 2, its date and its remark
        // 'Tanken 2'.
        QCOMPARE(Query::scalar(b, QString("select Zahlungsdatum || '|' || Zahlungsbetrag || '|' || Einnahme || "
                                          "'|' || Kat_id || '|' || Fristen_id || '|' || Infos from Zahlungen_TB "
                                          "where Nr = %1")
                                      .arg(nr))
                     .toString(),
                 QString("2027-04-15|20.0|-1|1|1|Storno der Buchung Nr. 2 vom 02.04.2027: Tanken 2"));
        // The original booking stays as it was.
        QCOMPARE(Query::scalar(b, "select Zahlungsbetrag from Zahlungen_TB where Nr = 2").toDouble(), -20.0);
        QCOMPARE(Journal::entries(b).last().name, QString("Stornobuchung zu Buchung Nr. 2"));
        // A second plan now reports the earlier reversal by its number.
        QCOMPARE(Reversal::plan(b, 2, Clock::today()).earlier, nr);
        // A day that is closed too takes no reversal.
        QVERIFY(Reversal::plan(b, 2, QDate(2027, 4, 1)).refusal.contains("ist abgeschlossen"));
    }

    // The extension at program end, a transfer and a statement import never write into a
    // closed period: the first goes on after it, the others refuse or leave the lines out.
    void writersThatFollowTheClosing() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillPeriodBook(b);
        // The contract's last payment lies in the period closed since.
        addTestBooking(b, {.date = QDate(2027, 1, 20), .amount = -50, .interval = 2, .costCentre = 2, .company = 2, .info = "Strom"});
        PeriodClosing::close(b, QDate(2027, 4, 2));
        // With the monthly interval, the payments of 20.02 and 20.03 would lie in the closed
        // period. The earliest payment after 20.01 that the extension writes is 20.04.2027, the
        // first one past the closing.
        FixedCosts::extendContracts(b, Clock::today());
        QCOMPARE(Query::scalar(b, "select min(Zahlungsdatum) from Zahlungen_TB where Kundennummer_id = 2 and "
                                  "Zahlungsdatum > '2027-01-20'")
                     .toString(),
                 QString("2027-04-20"));

        Book target;
        openNewBook(target, home.file("b.mdb"));
        // The target is closed until 10.04.2027, while the source is closed only until 02.04.2027.
        // The transfer dated 05.04.2027 therefore fits the source and fails only in the target,
        // which the message's prefix names.
        PeriodClosing::close(target, QDate(2027, 4, 10));
        Transfer::Request r;
        r.date = QDate(2027, 4, 5);
        r.amountText = "50";
        r.sourceEntry = "  A";
        r.targetEntry = "  B";
        r.sourceMain = r.targetMain = "Auto";
        r.sourceSub = r.targetSub = "Ohne";
        const Transfer::Result result = Transfer::execute(b, target, r);
        QVERIFY(!result.ok);
        QCOMPARE(result.message, QString("In der Ziel-Datenbank: Der Zeitraum bis 10.04.2027 ist abgeschlossen: "
                                         "eine Buchung vom 05.04.2027 kann nicht mehr eingetragen werden."));

        StatementImport::StatementResult statement;
        statement.format = StatementImport::StatementFormat::Csv;
        // One line falls on the closing day and one after it; each line's import key is its date.
        for (const QDate& d : {QDate(2027, 4, 2), QDate(2027, 4, 5)}) {
            StatementImport::StatementLine line;
            line.bookingDate = d;
            line.amount = Money::fromDouble(-7);
            line.purpose = "Bäcker";
            line.importKey = d.toString(Qt::ISODate);
            statement.lines << line;
        }
        const StatementImport::Preview preview = StatementImport::buildPreview(b, nullptr, statement, "a.csv");
        // The line in the closed period is marked Closed, cannot be taken and is not preselected;
        // the later line is New.
        QCOMPARE(preview.lines.at(0).match, StatementImport::Match::Closed);
        QVERIFY(!preview.lines.at(0).canTake() && !preview.lines.at(0).take);
        QCOMPARE(preview.lines.at(1).match, StatementImport::Match::New);
        QCOMPARE(preview.closedUntil, QDate(2027, 4, 2));
    }

    // A purge keeps what recorded the closed period for ten years: the closing and every
    // entry that touched a booking dated in it. Entries older, or about anything else, go.
    void purgeKeepsTheClosedPeriod() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        fillPeriodBook(b);
        // The clock moves to 05.01.2016, so this change's entry is dated more than ten years
        // before the purge day.
        Clock::setFixed(QDateTime(QDate(2016, 1, 5), QTime(8, 0)));
        BookingEntry::updateBooking(b, 1, row({2016, 1, 5}));                // eleven years ago
        Clock::setFixed(QDateTime(QDate(2027, 4, 10), QTime(8, 0)));
        BookingEntry::updateBooking(b, 2, row({2027, 4, 2}));                // kept
        BookingEntry::updateBooking(b, 3, row({2027, 4, 3}));                // open period
        QVERIFY(TodoList::store(b, "Milch"));                                // no booking
        BookingDelete::remove(b, 2);                                         // kept: a closed booking deleted
        Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30)));
        PeriodClosing::close(b, QDate(2027, 4, 2));                          // kept
        const QList<JournalEntry> all = Journal::entries(b);
        QCOMPARE(all.size(), 6);
        // Indexes 0, 2 and 3 are the entry older than ten years, the one about open booking 3 and
        // the one without a booking; the entries about booking 2 and the closing stay.
        QCOMPARE(JournalTables::purgeable(b, QDate(2027, 4, 15)), (QList<qint64>{all[0].id, all[2].id, all[3].id}));
        QCOMPARE(JournalTables::purgeUntil(b, QDate(2027, 4, 15)), 3);
        QStringList left;
        for (const JournalEntry& e : Journal::entries(b))
            left << e.name;
        // The purge records itself as a new entry after the three entries it kept.
        QCOMPARE(left, (QStringList{"Buchung geändert", "Buchung gelöscht", "Zeitraum abgeschlossen bis 02.04.2027",
                                    "Protokoll bereinigen bis 15.04.2027"}));
    }
};

QTEST_GUILESS_MAIN(TestPeriodClosing)
#include "test_periodclosing.moc"
