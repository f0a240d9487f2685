/*
 * Tests the check of the change journal against the book, started once from the menu and once
 * unasked in the background. init fixes the clock at 15.04.2027, and the command records the day
 * of its last check. A second background check on that day is therefore refused, while moving the
 * clock on a day lets it run. A change written outside the program must then appear as a finding
 * in the command's dialog rather than as a message.
 */
#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/bookingentry.h"
#include "ui/common/messages.h"
#include "ui/store/journalcheckcommand.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QtTest>

class TestJournalCheck : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    // The menu's check shows its progress and says the book is clean; the next day's check
    // when the book opens runs unasked and lists what changed behind the program's back.
    void checkFromTheMenuAndOnceADay() {
        TestHome home;
        BookingFixture fx(home.file("a.mdb"));
        BookingEntry::Row row;
        row.date = QDate(2027, 4, 1);
        row.amount = Money::fromDouble(-12.34);
        row.category = 1;
        // Written through BookingEntry, so the journal holds the amount -12,34 € as the program
        // stored it.
        BookingEntry::insertBooking(fx.book, row);

        JournalCheckCommand command;
        command.setSession(&fx.session);
        // Messages shown before the check are counted, so only the check's own message is
        // compared.
        const int told = home.messages().texts().size();
        QVERIFY(command.checkNow());
        // The check runs asynchronously; waitForCheck waits up to 20 seconds for it, and the
        // progress window is gone once it ends.
        QVERIFY(command.waitForCheck(20000));
        QVERIFY(!command.progressWindow());
        QCOMPARE(home.messages().texts().size(), told + 1);
        QVERIFY2(home.messages().texts().last().startsWith("Das Änderungsprotokoll ist vollständig und "
                                                              "unverändert"),
                 qPrintable(home.messages().texts().join('\n')));
        QCOMPARE(JournalCheckCommand::lastCheck(fx.book.path()), Clock::today());
        QVERIFY(!command.checkInBackground()); // checked today

        // The update goes straight to the file: the journal still says -12,34 € while the book now
        // holds -999,99 €.
        writeBehindTheProgram(fx.book.path(), {"update Zahlungen_TB set Zahlungsbetrag = -999.99 where Nr = 1"});
        Clock::setFixed(QDateTime(QDate(2027, 4, 16), QTime(8, 0)));
        QVERIFY(command.checkInBackground());
        QVERIFY(!command.progressWindow()); // in the background: no window of its own
        QVERIFY(command.waitForCheck(20000));
        QCOMPARE(home.messages().texts().size(), told + 1); // findings in their window, no message
        QVERIFY(command.dialog()->isVisible());
        QCOMPARE(command.dialog()->summaryLabel()->text(),
                 QString("Die Prüfung des Änderungsprotokolls hat eine Abweichung gefunden:"));
        QCOMPARE(command.dialog()->findingsList()->count(), 1);
        QCOMPARE(command.dialog()->findingsList()->item(0)->text(),
                 QString("Buchung Nr. 1: laut Protokoll −12,34 €, im Buch −999,99 € – außerhalb des Programms "
                         "geändert"));
    }
};

QTEST_MAIN(TestJournalCheck)
#include "test_journalcheck.moc"
