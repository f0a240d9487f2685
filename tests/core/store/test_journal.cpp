#include "app/clock.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// Every table of the book but the journal's own, row for row, as text.
QStringList dumpBook(Book& b) {
    QStringList out;
    for (const QString& t : b.tables()) {
        if (t.startsWith("Protokoll"))
            continue;
        Query q(b, QString("select * from [%1] order by 1").arg(t));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < q.fieldNames().size(); ++c)
                cells << q.value(c).toString();
            out << t + ": " + cells.join('|');
        }
    }
    return out;
}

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
        const QStringList before = dumpBook(b);
        run(b, "Buchung gelöscht", OperationKind::Booking,
            {QString("delete from Zahlungen_TB where Nr = %1").arg(nr)});
        const QStringList after = dumpBook(b);
        QVERIFY(before != after);
        QCOMPARE(Journal::nextUndo(b)->name, QString("Buchung gelöscht"));
        const UndoOutcome u = Journal::undo(b);
        QVERIFY2(u.done, qPrintable(u.refusal));
        QCOMPARE(dumpBook(b), before);
        QCOMPARE(Journal::nextRedo(b)->subject, QString("Buchung gelöscht"));
        QVERIFY(!Journal::nextUndo(b));
        const UndoOutcome r = Journal::redo(b);
        QVERIFY2(r.done, qPrintable(r.refusal));
        QCOMPARE(dumpBook(b), after);
        QVERIFY(!Journal::nextRedo(b));
        QCOMPARE(Journal::nextUndo(b)->subject, QString("Buchung gelöscht"));
        QVERIFY(Journal::undo(b).done);
        QCOMPARE(dumpBook(b), before);
        QStringList names;
        for (const JournalEntry& e : Journal::entries(b))
            names << e.name;
        QCOMPARE(names, (QStringList{"Buchung gelöscht", "Rückgängig: Buchung gelöscht",
                                     "Wiederholen: Buchung gelöscht", "Rückgängig: Buchung gelöscht"}));
    }

    void laterChangeOfAnotherInstanceRefusesUndo() {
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
            {QString("update Zahlungen_TB set Infos = 'Tankstelle' where Nr = %1").arg(nr)});
        const QStringList now = dumpBook(b);
        const UndoOutcome u = Journal::undo(b);
        QVERIFY(!u.done);
        QCOMPARE(u.refusal,
                 QString("\"Buchung geändert\" kann nicht rückgängig gemacht werden. Die Buchung Nr. "
                         "%1 wurde danach geändert (\"Buchung geändert\" am 15.04.2027 um 10:15 Uhr, "
                         "anna@kasse2).")
                     .arg(nr));
        QCOMPARE(dumpBook(b), now);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
