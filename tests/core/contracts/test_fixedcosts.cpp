/*
 * Tests the fixed-cost series of cost centres: the payment dates a series yields per interval,
 * clamped to short months and back to the anchor day, and changing a series from one payment on.
 * It also covers the extension that tops contracts up to a two-year horizon, the run at program
 * close that decides whether that extension is due, and the change notes the book sends. Several
 * tests use failFromInsert to make a write throw partway and then check that no row, series part
 * or stored date is left behind. Interval ids are passed as raw numbers: the tests show 2 as
 * monthly, 4 as every three months and 6 as yearly, while 1 and 0 give no series.
 */
#include "contracts/costcentreedit.h"
#include "contracts/costcentrelist.h"
#include "contracts/costcentrepayments.h"
#include "contracts/fixedcosts.h"
#include "contracts/intervals.h"
#include "contractsfixture.h"

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_fixedcosts {

using namespace FixedCosts;

namespace {

// Only interval, first date, endless and end vary; amount (10.00) and category are fixed, because
// these tests check dates only.
Series series(qint64 interval, const QDate& first, bool endless, const QDate& end = QDate()) {
    Series s;
    s.interval = interval;
    s.first = first;
    s.endless = endless;
    s.end = end;
    s.amount = Money::fromCents(1000);
    s.category = 1;
    return s;
}

// Lets expected dates be written inline as a QList to compare against the fixture's date lists.
QList<QDate> list(std::initializer_list<QDate> dates) {
    return QList<QDate>(dates);
}

} // namespace

class TestFixedCosts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The monthly series clamps to the month's last day but returns to the 31st when the month has
    // one: 29.02., 31.03., 30.04. Its 25 payments run from 31.01.2024 to 31.01.2026, so index 13
    // is 28.02.2025, the non-leap February.
    void monthlyFromThe31stOverALeapYear() {
        ContractsFixture f;
        const qint64 nr = f.create(f.contract("Miete", f.company("Vermieter"), d(31, 1, 2024)));
        const QList<QDate> got = f.dates(nr);
        QCOMPARE(got.size(), 25);
        QCOMPARE(got.mid(0, 6), list({d(31, 1, 2024), d(29, 2, 2024), d(31, 3, 2024), d(30, 4, 2024),
                                      d(31, 5, 2024), d(30, 6, 2024)}));
        QCOMPARE(got.at(13), d(28, 2, 2025));
        QCOMPARE(got.at(14), d(31, 3, 2025));
        QCOMPARE(got.last(), d(31, 1, 2026));
    }

    void seriesDatesPerInterval_data() {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<QDate>>("expected");
        // Yearly from 29.02.2024 falls on 28.02. in the following years and stops at 2026, the
        // same two-year horizon as the monthly series.
        QTest::newRow("yearly from a leap day") << qint64(6) << d(29, 2, 2024) << true << QDate()
                                                << list({d(29, 2, 2024), d(28, 2, 2025), d(28, 2, 2026)});
        QTest::newRow("every two years")
            << qint64(7) << d(29, 2, 2024) << true << QDate() << list({d(29, 2, 2024), d(28, 2, 2026)});
        // From 30.11. the quarterly dates go to 29.02., then back to the 30th; the end 31.08.
        // still takes 30.08.
        QTest::newRow("quarterly to an end")
            << qint64(4) << d(30, 11, 2023) << false << d(31, 8, 2024)
            << list({d(30, 11, 2023), d(29, 2, 2024), d(30, 5, 2024), d(30, 8, 2024)});
        // An end date that equals a payment date includes that payment.
        QTest::newRow("half-yearly, end on a payment")
            << qint64(5) << d(31, 8, 2023) << false << d(29, 2, 2024)
            << list({d(31, 8, 2023), d(29, 2, 2024)});
        // An end before the first date still yields the first payment on its own.
        QTest::newRow("end before the first payment")
            << qint64(2) << d(1, 6, 2024) << false << d(1, 1, 2024) << list({d(1, 6, 2024)});
        QTest::newRow("one-off interval has no series")
            << qint64(1) << d(1, 6, 2024) << true << QDate() << QList<QDate>();
        QTest::newRow("no interval below it")
            << qint64(0) << d(1, 6, 2024) << true << QDate() << QList<QDate>();
    }
    void seriesDatesPerInterval() {
        QFETCH(qint64, interval);
        QFETCH(QDate, first);
        QFETCH(bool, endless);
        QFETCH(QDate, end);
        QFETCH(QList<QDate>, expected);
        const QVector<QDate> got = seriesDates(series(interval, first, endless, end));
        QCOMPARE(QList<QDate>(got.begin(), got.end()), expected);
        // A monthly endless series holds 25 payments.
        QCOMPARE(seriesDates(series(2, first, true)).size(), 25);
    }

    void changingToAnEarlierDateBooksNothingTwice() {
        ContractsFixture f;
        auto n = f.contract("Strom", f.company("Stadtwerke"), d(15, 1, 2024));
        n.endless = false;
        n.contractEnd = d(31, 12, 2024);
        const qint64 nr = f.create(n);
        QCOMPARE(f.dates(nr).size(), 12);
        // From the payment of 15.05. on, start again on 01.04. with 25 €.
        const auto payments = CostCentres::payments(f.book, nr, 5, 2024);
        const auto may = payments.rows.at(payments.cursor);
        QCOMPARE(may.date, d(15, 5, 2024));
        // The last argument is the start shown when no payment is given, as the later test with
        // std::nullopt shows.
        const auto dlg = changeDialog(f.book, nr, may.nr, d(1, 1, 2024));
        QCOMPARE(dlg.caption, QString("Datum / Summe ändern: Strom"));
        QCOMPARE(dlg.oldDate, QString("15.05.2024"));
        QCOMPARE(dlg.start, d(15, 5, 2024));
        // The entered amount becomes a negative money text with a non-breaking space before the
        // euro sign, and an empty entry gives 0,00.
        QCOMPARE(newAmountText("25", false), QString::fromUtf8("-25,00\u00a0€"));
        QCOMPARE(newAmountText("", false), QString::fromUtf8("0,00\u00a0€"));
        QCOMPARE(changeQuestion(d(1, 4, 2024), dlg.interval, newAmountText("25", false)),
                 QString::fromUtf8(
                     "Erste Buchung am \" 01.04.2024 \" und monatlich \" -25,00\u00a0€ \" eintragen?"));

        // Changing from the 15.05. payment to a start of 01.04. also deletes 15.04., because it
        // falls on or after the new start. That removes 9 payments and enters 9, so the total
        // stays 12 and no month is booked twice.
        const auto r = changeSeries(f.book, nr, may.date, d(1, 4, 2024), "25", d(1, 1, 2024));
        QVERIFY(r.ok);
        QCOMPARE(r.deleted.size(), 9); // 15.04. to 15.12.
        QCOMPARE(r.entered.size(), 9); // 01.04. to 01.12.
        const QList<QDate> got = f.dates(nr);
        QCOMPARE(got.mid(0, 5),
                 list({d(15, 1, 2024), d(15, 2, 2024), d(15, 3, 2024), d(1, 4, 2024), d(1, 5, 2024)}));
        QCOMPARE(got.size(), 12);
        // Index 2 is 15.03., which keeps the old 10.00; index 3 is 01.04., the first payment at
        // 25.00.
        const auto after = CostCentres::payments(f.book, nr, 1, 2024);
        QCOMPARE(after.rows.at(2).amount, Money::fromCents(-1000));
        QCOMPARE(after.rows.at(3).amount, Money::fromCents(-2500));
    }

    void changeRefusalsChangeNothing() {
        ContractsFixture f;
        const qint64 nr = f.create(f.contract("Strom", f.company("Stadtwerke"), d(15, 1, 2024)));
        // Only the amount is checked here: empty and "1,2,3" are refused, "12,50" passes.
        QCOMPARE(changeRefusal(""), QString("Es wurde noch keine Summe angegeben!"));
        QVERIFY(!changeRefusal("1,2,3").isEmpty());
        QVERIFY(changeRefusal("12,50").isEmpty());
        // changeSeries returns the same message that changeRefusal gives and leaves all 25
        // payments in place.
        for (const QString& bad : {QString(), QString("1,2,3")}) {
            const auto r = changeSeries(f.book, nr, d(15, 5, 2024), d(1, 5, 2024), bad, d(1, 1, 2024));
            QVERIFY(!r.ok);
            QCOMPARE(r.message, changeRefusal(bad));
        }
        QCOMPARE(f.dates(nr).size(), 25);
        // Without any payment the dialog shows "n.v." and starts today.
        CostCentres::deleteFrom(f.book, nr, d(1, 1, 2000));
        const auto dlg = changeDialog(f.book, nr, std::nullopt, d(3, 3, 2025));
        QCOMPARE(dlg.oldDate, QString("n.v."));
        QCOMPARE(dlg.oldAmount, QString("n.v."));
        QCOMPARE(dlg.start, d(3, 3, 2025));
    }

    void aFailingInsertLeavesNoPartOfASeries() {
        ContractsFixture f;
        const qint64 firm = f.company("Versicherer");
        // A new cost centre: neither the row nor any booking remains.
        f.failFromInsert(5);
        const auto r = CostCentres::create(f.book, f.contract("Kasko", firm, d(1, 1, 2024)));
        QVERIFY(!r.ok);
        QVERIFY(r.message.startsWith("Die Kostenstelle konnte nicht gespeichert werden: "));
        QCOMPARE(f.rows("Zahlungen_TB"), 0);
        QCOMPARE(CostCentres::count(f.book), 0);
        // The same for a series entered on its own.
        QVERIFY_THROWS_EXCEPTION(DbError, enterSeries(f.book, series(2, d(1, 1, 2024), true)));
        QCOMPARE(f.rows("Zahlungen_TB"), 0);
        f.stopFailing();

        // A change: the old series stays as it was.
        const qint64 nr = f.create(f.contract("Kasko", firm, d(1, 1, 2024)));
        const QList<QDate> before = f.dates(nr);
        f.failFromInsert(5);
        // The failed change throws and leaves the old dates, and all 25 payments still carry -10.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 changeSeries(f.book, nr, d(1, 3, 2024), d(1, 3, 2024), "99", d(1, 1, 2024)));
        QCOMPARE(f.dates(nr), before);
        QCOMPARE(
            Query::scalar(f.book, "select count(*) from Zahlungen_TB where Zahlungsbetrag = -10").toInt(),
            25);

        // The extension: nothing of it is written, and the date stays.
        f.stopFailing();
        // After deleting from 01.06. five payments (January to May) remain, so the check below
        // shows the extension wrote none.
        CostCentres::deleteFrom(f.book, nr, d(1, 6, 2024));
        setLastExtension(f.book, d(1, 1, 2024));
        f.failFromInsert(3);
        QVERIFY_THROWS_EXCEPTION(DbError, extendContracts(f.book, d(1, 6, 2024)));
        QCOMPARE(f.dates(nr).size(), 5);
        // extendAtClose passes on the same error, and the stored last-extension date stays
        // 01.01.2024.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 extendAtClose(f.book, 2, true, QDateTime(d(1, 6, 2024), QTime(12, 0))));
        QCOMPARE(f.dates(nr).size(), 5);
        QCOMPARE(lastExtension(f.book), QString("01.01.2024"));
    }

    void extensionAddsExactlyTheMissingPaymentsOnce() {
        ContractsFixture f;
        const qint64 firm = f.company("Vermieter");
        // Entered on 31.01.2024 up to 31.01.2026; three months later the horizon is 30.04.2026.
        const qint64 rent = f.create(f.contract("Miete", firm, d(31, 1, 2024)));
        auto q = f.contract("Zeitung", firm, d(1, 1, 2024));
        q.interval = 4;
        const qint64 newspaper = f.create(q);
        const QDate today = d(30, 4, 2024);
        QList<QPair<int, int>> progress;
        // The callback gets (done, total) once before the first contract and once after each one,
        // so two contracts give three calls.
        const auto e = extendContracts(f.book, today, [&](int done, int total) {
            progress.append({done, total});
        });
        QVERIFY(e.hadContracts);
        QCOMPARE(progress, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}})); // contract by contract
        QCOMPARE(f.dates(rent).mid(24),
                 list({d(31, 1, 2026), d(28, 2, 2026), d(31, 3, 2026), d(30, 4, 2026)}));
        QCOMPARE(f.dates(newspaper).mid(8), list({d(1, 1, 2026), d(1, 4, 2026)}));
        QCOMPARE(e.rows.size(), 4);
        QCOMPARE(e.rows.at(0).name, QString("Miete"));
        QCOMPARE(e.rows.at(0).interval, QString("monatlich"));
        QCOMPARE(e.rows.at(0).amount, Money::fromCents(-1000));
        QCOMPARE(e.rows.at(3).interval, QString("alle 3 Monate"));
        // Again on the same day, or the next: nothing is missing, nothing is added.
        const int total = f.rows("Zahlungen_TB");
        QVERIFY(extendContracts(f.book, today).rows.isEmpty());
        QVERIFY(extendContracts(f.book, today.addDays(1)).rows.isEmpty());
        QCOMPARE(f.rows("Zahlungen_TB"), total);
    }

    void extensionKeepsTheAnchorDayOfTheSeries() {
        ContractsFixture f;
        const qint64 firm = f.company("Vermieter");
        const qint64 rent = f.create(f.contract("Miete", firm, d(31, 1, 2024)));
        auto y = f.contract("Kasko", firm, d(29, 2, 2024));
        y.interval = 6;
        const qint64 comprehensiveCover = f.create(y);
        // The latest payments fall in February: the series must return to the 31st and the 29th.
        CostCentres::deleteFrom(f.book, rent, d(1, 3, 2024));
        CostCentres::deleteFrom(f.book, comprehensiveCover, d(1, 3, 2025));
        // The run restores the 31st rather than continuing from the 29th, and its horizon
        // 01.03.2026 ends rent on 28.02.2026.
        extendContracts(f.book, d(1, 3, 2024));
        QCOMPARE(f.dates(rent).mid(0, 5),
                 list({d(31, 1, 2024), d(29, 2, 2024), d(31, 3, 2024), d(30, 4, 2024), d(31, 5, 2024)}));
        QCOMPARE(f.dates(rent).last(), d(28, 2, 2026));
        // With horizon 01.03.2028 the yearly series goes 28.02.2026, 28.02.2027 and back to
        // 29.02.2028.
        extendContracts(f.book, d(1, 3, 2026));
        QCOMPARE(f.dates(comprehensiveCover),
                 list({d(29, 2, 2024), d(28, 2, 2025), d(28, 2, 2026), d(28, 2, 2027), d(29, 2, 2028)}));
    }

    void anchorDayFromThePayments_data() {
        QTest::addColumn<QList<QDate>>("payments");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("day");
        QTest::newRow("mid-month") << list({d(15, 1, 2024), d(15, 2, 2024)}) << 1 << 15;
        QTest::newRow("after February") << list({d(31, 1, 2024), d(29, 2, 2024)}) << 1 << 31;
        QTest::newRow("the 30th") << list({d(30, 1, 2025), d(28, 2, 2025)}) << 1 << 30;
        QTest::newRow("only month ends") << list({d(30, 4, 2024)}) << 1 << 30;
        // Only payments exactly step months apart form a run: 31.01. and 30.04. are three months
        // apart, so the latest day, 30, stands alone, as it does with a single payment. An empty
        // list gives 0.
        QTest::newRow("a gap breaks the run") << list({d(31, 1, 2024), d(30, 4, 2024)}) << 1 << 30;
        QTest::newRow("yearly leap day")
            << list({d(29, 2, 2024), d(28, 2, 2025), d(28, 2, 2026)}) << 12 << 29;
        QTest::newRow("none") << QList<QDate>() << 1 << 0;
    }
    void anchorDayFromThePayments() {
        QFETCH(QList<QDate>, payments);
        QFETCH(int, step);
        QFETCH(int, day);
        QCOMPARE(Intervals::anchorDay(QVector<QDate>(payments.begin(), payments.end()), step), day);
    }

    void extensionSkipsWhatItCannotContinue() {
        ContractsFixture f;
        const qint64 firm = f.company("Vermieter");
        const qint64 emptyContract = f.create(f.contract("Leer", firm, d(1, 1, 2024)));
        const qint64 dormant = f.create(f.contract("Ruhend", firm, d(1, 1, 2024)));
        auto fest = f.contract("Fest", firm, d(1, 1, 2024));
        fest.endless = false;
        fest.contractEnd = d(1, 3, 2024);
        f.create(fest);
        // Leer has no payment left to continue from and is reported as failed by name. The
        // inactive contract is neither extended nor reported, and Fest, ended on 01.03.2024, gets
        // no new payments.
        CostCentres::deleteFrom(f.book, emptyContract, d(1, 1, 2000));
        CostCentres::setInactive(f.book, dormant, true);
        const int before = f.rows("Zahlungen_TB");
        const auto e = extendContracts(f.book, d(1, 1, 2025));
        QVERIFY(e.hadContracts);
        QCOMPARE(e.failed, QStringList{"Leer"});
        QVERIFY(e.rows.isEmpty());
        QCOMPARE(f.rows("Zahlungen_TB"), before);
        // The caption counts days from 31.12.2024 to 01.01.2025, which is 1, and the captions
        // count the names listed under them.
        const auto s = summary(f.book, e, d(31, 12, 2024), d(1, 1, 2025));
        QCOMPARE(s.caption, QString("automatische Buchung Festkosten  (letzte vor 1 Tag) + Infos"));
        QCOMPARE(s.inactive, QStringList{"Ruhend"});
        QCOMPARE(s.inactiveCaption, QString("inaktive Kostenstellen (1)"));
        QCOMPARE(s.fixedEnd, QStringList{"Fest"});
        QCOMPARE(s.fixedEndCaption, QString("Kostenstellen mit festen Vertragsende (1)"));
        QCOMPARE(s.gridCaption, QString("Automatisch durchgeführte Buchungen (0)"));
        // A contract without end whose interval has no step is skipped, not looped over.
        {
            // Setting interval 1, which gives no series, on the endless dormant contract and
            // reactivating it makes it fail too, rather than loop.
            FixtureWrites fixture(f.book);
            Query z(f.book, "update Kundennummer_TB set Frist_id = 1 where KundenNr = :k");
            z.bind("k", dormant);
            z.exec();
        }
        CostCentres::setInactive(f.book, dormant, false);
        QCOMPARE(extendContracts(f.book, d(1, 1, 2025)).failed, (QStringList{"Leer", "Ruhend"}));
    }

    void closeOfTheProgram() {
        ContractsFixture f;
        // A book without any contract: the notice, and the date stays.
        setLastExtension(f.book, d(1, 1, 2024));
        auto r = extendAtClose(f.book, 2, true, QDateTime(d(1, 3, 2024), QTime(9, 0)));
        QCOMPARE(int(r.outcome), int(CloseRun::Outcome::NoContracts));
        QCOMPARE(r.notice, QString("Information !, keine automatische Eintragung von festen Buchungen "
                                   "durchgeführt (eventuell keine Kostenstellen und Firmen vorhanden)"));
        QCOMPARE(lastExtension(f.book), QString("01.01.2024"));
        QCOMPARE(statusText(f.book), QString("Diese Datenbank hat keine festen Buchungen !"));

        const qint64 nr = f.create(f.contract("Miete", f.company("Vermieter"), d(1, 1, 2024)));
        // An empty date is stored in the book, and nothing is booked.
        {
            FixtureWrites fixture(f.book);
            Query clear(f.book, "update Zusatztabelle set letzter_autoeintrag = ''");
            clear.exec();
        }
        // An empty stored date is replaced by today, 01.06.2024, and nothing is booked yet.
        r = extendAtClose(f.book, 2, true, QDateTime(d(1, 6, 2024), QTime(9, 0)));
        QCOMPARE(int(r.outcome), int(CloseRun::Outcome::FirstDate));
        QCOMPARE(lastExtension(f.book), QString("01.06.2024"));
        QCOMPARE(r.lastDate, QString("01.06.2024"));
        QCOMPARE(f.dates(nr).size(), 25);

        // With a cycle of 3 months nothing runs before 01.09., from that day on it does.
        r = extendAtClose(f.book, 3, true, QDateTime(d(31, 8, 2024), QTime(23, 59)));
        QCOMPARE(int(r.outcome), int(CloseRun::Outcome::NotDue));
        QCOMPARE(f.dates(nr).size(), 25);
        r = extendAtClose(f.book, 3, true, QDateTime(d(1, 9, 2024), QTime(0, 1)));
        QCOMPARE(int(r.outcome), int(CloseRun::Outcome::Extended));
        // The series ended on 01.01.2026, and the horizon 01.09.2026 adds February to September,
        // eight payments, giving 33 in all.
        QCOMPARE(r.extension.rows.size(), 8); // 01.02.2026 to 01.09.2026
        QCOMPARE(f.dates(nr).last(), d(1, 9, 2026));
        QCOMPARE(lastExtension(f.book), QString("01.09.2024"));
        QVERIFY(r.summary);
        QCOMPARE(r.summary->caption,
                 QString("automatische Buchung Festkosten (letzte vor 92 Tagen) + Infos"));
        QCOMPARE(r.summary->gridCaption, QString("Automatisch durchgeführte Buchungen (8)"));
        QCOMPARE(r.notice, QString("Sollten weitere Datenbanken mit Firmen und festen Kosten bestehen, bitte "
                                   "Programm mit diesen Datenbanken einzeln beenden!"));
        QCOMPARE(statusText(f.book), QString("feste Buchungen zuletzt aktualisiert am:    01.09.2024"));

        // Closing twice (normal close, then the session's end) adds nothing more.
        setLastExtension(f.book, d(1, 1, 2024));
        r = extendAtClose(f.book, 3, false, QDateTime(d(1, 9, 2024), QTime(0, 2)));
        QCOMPARE(int(r.outcome), int(CloseRun::Outcome::Extended));
        QVERIFY(r.extension.rows.isEmpty());
        QVERIFY(!r.summary);
        QCOMPARE(f.dates(nr).size(), 33);
    }

    void writesTellTheBookWhatChanged() {
        ContractsFixture f;
        QList<QPair<BookChanges, QList<qint64>>> notes;
        f.book.setChangeListener([&](BookChanges what, const QList<qint64>& nrs, bool) {
            // The Journal flag is masked out so the comparisons see only the other change flags.
            notes.append({what & ~BookChanges(BookChange::Journal), nrs});
        });
        const qint64 firm = f.company("Vermieter");
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.at(0).first, BookChanges(BookChange::Companies));
        notes.clear();
        const auto r = CostCentres::create(f.book, f.contract("Miete", firm, d(1, 1, 2024)));
        QCOMPARE(notes.size(), 1); // one note after the commit
        // One note covers the cost centre and all 25 bookings, in the same order as r.bookings.
        QCOMPARE(notes.at(0).first, BookChange::CostCentres | BookChange::Bookings);
        QCOMPARE(notes.at(0).second.size(), 25);
        QCOMPARE(notes.at(0).second.first(), r.bookings.first());
        notes.clear();
        const auto gone = CostCentres::deleteFrom(f.book, r.nr, d(1, 12, 2025));
        // deleteFrom notes Bookings with exactly the numbers it returns as removed.
        QCOMPARE(notes.at(0).first, BookChanges(BookChange::Bookings));
        QCOMPARE(notes.at(0).second, QList<qint64>(gone.begin(), gone.end()));
        notes.clear();
        // A refused or failed write says nothing.
        f.failFromInsert(1);
        QVERIFY(!CostCentres::create(f.book, f.contract("Garage", firm, d(1, 1, 2024))).ok);
        QVERIFY(notes.isEmpty());
        // An empty Company is refused, and a refused write sends no note, just as a failed one
        // does.
        QVERIFY(!Companies::create(f.book, Companies::Company(), settingsKey()).ok);
        QVERIFY(notes.isEmpty());
    }
};

} // namespace test_fixedcosts

// Runs the test class without a GUI application; the moc include serves the Q_OBJECT class in this
// .cpp file.
QTEST_GUILESS_MAIN(test_fixedcosts::TestFixedCosts)
#include "test_fixedcosts.moc"
