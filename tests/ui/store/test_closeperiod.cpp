/*
 * Tests closing a bookings period through the close-period dialog, the bookings grid's popup and
 * commands, and the journal window. The Screen fixture adds three bookings and opens the bookings
 * tab. Its popup helper selects a booking, requests the grid's context menu and reads the entries
 * while the menu is up. Each test closes a period, through PeriodClosing directly or through the
 * dialog, and then checks what may still be done with bookings on either side of the closing date.
 */
#include "app/clock.h"
#include "bookingsscreen.h"
#include "store/journal.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/common/datefield.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"
#include "ui/store/closeperioddialog.h"
#include "ui/store/journalwindow.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Two bookings of February and one of March; today is the 20th of March 2024.
struct Screen : BookingsScreen {
    // Hold the numbers fx.add returned for the bookings the tests inspect; the first February
    // booking is not kept because no test names it.
    qint64 february = 0, march = 0;
    Screen() {
        fx.add(QDate(2024, 2, 10), -30);
        // Dated on the last day of February, so a closing until 29.02.2024 takes this booking in
        // and leaves the March one open.
        february = fx.add(QDate(2024, 2, 29), -12.34);
        march = fx.add(QDate(2024, 3, 5), -8);
        // The bookings are added before open(), so they are already in the book when the tab is
        // opened.
        open();
    }
    // Counts rows of Zahlungen_TB in the book itself, so a reversal shows as one more row, e.g. 3
    // before and 4 after.
    int bookings() { return Query::scalar(fx.book, "select count(*) from Zahlungen_TB").toInt(); }
    // The entries of the grid's popup for the booking as texts, a leading "-" for those that are off.
    QStringList popup(qint64 nr) {
        const QDate date = Query::scalar(fx.book, QString("select Zahlungsdatum from Zahlungen_TB where Nr = %1")
                                                      .arg(nr))
                               .toDate();
        // Switching the session to the booking's year and month lets the grid list it; a booking
        // outside the current period would never be found and the helper would return "not shown".
        fx.session.setPeriod(date.year(), date.month());
        // Polled by qWaitFor because the model may fill only after the period change; it selects
        // the matching row and succeeds once that row is there.
        const auto choose = [&] {
            for (int row = 0; row < tab->model()->rowCount(); ++row)
                if (tab->model()->row(row).nr == nr) {
                    grid()->setCurrentIndex(tab->model()->index(row, 0));
                    return true;
                }
            return false;
        };
        if (!QTest::qWaitFor(choose))
            return {"not shown"};
        QStringList texts;
        // Queued with a zero-delay timer before the menu is requested, so it runs once the menu is
        // the active popup widget, records the entries and closes the menu.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->text().startsWith("Buchung") || a->text().startsWith("Storno") ||
                    a->text().startsWith("Abgleich"))
                    texts << (a->isEnabled() ? QString() : QString("-")) + a->text().section(' ', 0, 1);
            menu->close();
        });
        Q_EMIT grid()->customContextMenuRequested(cell(0, 0));
        (void)QTest::qWaitFor([&] { return !texts.isEmpty(); });
        return texts;
    }
};

} // namespace

class TestClosePeriod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // The window proposes the end of last month, its button names the day, it asks once
    // more and closes; the same day again is refused.
    void closesAfterAQuestion() {
        Screen s;
        ClosePeriodDialog dialog;
        // prepare reads the book's closing state, fills the label and proposes a date; it is
        // called again further down to see the closing just made.
        dialog.prepare(&s.fx.book);
        QCOMPARE(dialog.stateLabel()->text(), QString("Kein Zeitraum abgeschlossen."));
        QCOMPARE(dialog.dateField()->date(), QDate(2024, 2, 29));
        QCOMPARE(dialog.closeButton()->text(), QString("Zeitraum &abschließen bis 29.02.2024"));
        QCOMPARE(Keyboard::windowFaults(&dialog), QStringList());

        // The No answer is queued ahead of the question, so closePeriod returns false and closes
        // nothing, while the question text is still recorded.
        s.home.messages().queueAnswer(Messages::Answer::No);
        QVERIFY(!dialog.closePeriod());
        // "Die 2 Buchungen" counts the two February bookings up to 29.02.2024; the March booking
        // lies outside the closing.
        QVERIFY(s.home.messages().texts().first().startsWith(
            "Soll der Zeitraum bis einschließlich 29.02.2024 abgeschlossen werden?\n\nDie 2 Buchungen"));
        QVERIFY(!PeriodClosing::closedUntil(s.fx.book).isValid());

        // The queued No is used up, so the next question goes through and closePeriod closes the
        // period.
        s.home.messages().clear();
        QVERIFY(dialog.closePeriod());
        QCOMPARE(s.home.messages().texts().last(), QString("Der Zeitraum bis 29.02.2024 ist abgeschlossen."));
        QCOMPARE(PeriodClosing::closedUntil(s.fx.book), QDate(2024, 2, 29));

        dialog.prepare(&s.fx.book);
        QVERIFY(dialog.stateLabel()->text().startsWith("Abgeschlossen bis 29.02.2024 (am 20.03.2024"));
        // Once a period is closed, the proposed date is no longer last month's end but today,
        // 20.03.2024.
        QCOMPARE(dialog.dateField()->date(), QDate(2024, 3, 20));
        // 01.02.2024 lies before the existing closing of 29.02.2024, so closing again is refused
        // with a message naming that date.
        dialog.dateField()->setDate(QDate(2024, 2, 1));
        s.home.messages().clear();
        QVERIFY(!dialog.closePeriod());
        QCOMPARE(s.home.messages().texts(), QStringList{"Der Zeitraum ist bereits bis 29.02.2024 abgeschlossen."});
    }

    // A booking of the closed period offers "Stornobuchung" instead of a change; nothing
    // that would write it can be chosen. A change asked for anyway is refused with the
    // reversal offered, which then books without a second question.
    void closedBookingOffersItsReversal() {
        Screen s;
        // All four commands are switched on first, so any disabled popup entry below comes from
        // the closing and not from the tab's own command state.
        for (auto c : {BookingsTab::Command::Edit, BookingsTab::Command::Delete, BookingsTab::Command::Reconcile,
                       BookingsTab::Command::Reverse})
            s.tab->setCommandEnabled(c, true);
        // Closing through PeriodClosing directly skips the dialog and its question.
        PeriodClosing::close(s.fx.book, QDate(2024, 2, 29));
        QCOMPARE(s.popup(s.march), (QStringList{"Buchung Ändern", "Buchung Löschen", "Abgleich bestätigen"}));
        // For the closed February booking the change entry becomes "Stornobuchung", while delete
        // and reconcile stay listed but disabled.
        QCOMPARE(s.popup(s.february), (QStringList{"Stornobuchung", "-Buchung Löschen", "-Abgleich bestätigen"}));

        // Declining the offered reversal leaves the book at three bookings.
        s.home.messages().queueAnswer(Messages::Answer::No);
        s.tab->commands()->deleteBooking(s.february);
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"Die Buchung Nr. 2 vom 29.02.2024 liegt im abgeschlossenen Zeitraum (bis 29.02.2024) "
                             "und kann nicht mehr gelöscht werden. Eine Korrektur ist nur noch als Stornobuchung "
                             "möglich.\n\nSoll stattdessen eine Stornobuchung mit dem heutigen Datum angelegt "
                             "werden?"});
        QCOMPARE(s.bookings(), 3);

        s.home.messages().clear();
        // Editing a closed booking gives the same refusal; with no No queued the reversal is
        // accepted and booked with no further message, hence one message shown and a fourth
        // booking.
        s.tab->commands()->editBooking(s.february);
        QCOMPARE(s.home.messages().shown.size(), 1);
        QCOMPARE(s.bookings(), 4);
        // The reversal, Nr 4, is dated today and carries the opposite amount: -12.34 becomes
        // 12.34.
        QCOMPARE(Query::scalar(s.fx.book, "select Zahlungsdatum || ' ' || Zahlungsbetrag from Zahlungen_TB where "
                                          "Nr = 4")
                     .toString(),
                 QString("2024-03-20 12.34"));
        // A second reversal of the same booking is asked for with the first one named.
        s.home.messages().clear();
        s.home.messages().queueAnswer(Messages::Answer::No);
        // The booking already has a reversal, so the question names it; answering No keeps the
        // count at four.
        s.tab->commands()->reverseBooking(s.february);
        QVERIFY(s.home.messages().texts().first().startsWith(
            "Die Buchung Nr. 2 wurde bereits mit der Buchung Nr. 4 vom 20.03.2024 storniert."));
        QCOMPARE(s.bookings(), 4);
    }

    // The journal window names the closing beside the count and its print lists them all.
    void journalShowsTheClosings() {
        Screen s;
        // A fixed clock makes both closings record 20.03.2024 as the day they were made.
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        // Two closings: the label and the newest entry name the later one, while the PDF lists
        // both.
        PeriodClosing::close(s.fx.book, QDate(2024, 1, 31));
        PeriodClosing::close(s.fx.book, QDate(2024, 2, 29));
        JournalWindow journal;
        journal.setSession(&s.fx.session);
        journal.showJournal();
        QVERIFY(journal.closingLabel()->text().startsWith("Abgeschlossen bis 29.02.2024 (am 20.03.2024"));
        QCOMPARE(journal.entryTexts(0).at(1), QString("Zeitraum abgeschlossen bis 29.02.2024"));
        // The closing's name cell is set in bold in the list.
        QVERIFY(journal.entryList()->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        // pdftotext is needed to read the written PDF back as text.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        const QString pdf = s.home.file("protokoll.pdf");
        // Replacing choosePdfFile makes saveAsPdf write to the test's file without asking.
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return pdf; };
        QVERIFY(journal.saveAsPdf());
        // simplified() collapses the layout's spacing and line breaks, so each phrase can be found
        // as one run of text.
        const QString text = poppler("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(text.contains("Abgeschlossene Zeiträume: bis 31.01.2024 (am 20.03.2024"), qPrintable(text));
        QVERIFY(text.contains("bis 29.02.2024 (am 20.03.2024"));
        journal.close();
    }
};

QTEST_MAIN(TestClosePeriod)
#include "test_closeperiod.moc"
