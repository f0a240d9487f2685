#include "app/clock.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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
