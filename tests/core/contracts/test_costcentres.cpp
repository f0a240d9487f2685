/*
 * Tests the cost-centre functions, a cost centre being a contract with its series of bookings. It
 * covers wizard and edit refusals, creation with renaming and the generated bookings, list filters
 * and deactivating, and setting or lifting the contract end before deleting. It also covers
 * editing that moves bookings to a new category, the bookings grid with reassigning, the watched
 * view with its cancellation timer, and calendar stepping. Lookups must throw DbError on a broken
 * book. Each test starts from the fixture's contract(), a monthly expense of 10 under category
 * 1/2, and changes single fields.
 */
#include "contracts/costcentres.h"
#include "contracts/intervals.h"
#include "contractsfixture.h"

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_costcentres {

using namespace CostCentres;

class TestCostCentres : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names one field of the wizard input, the value put into it and the expected
    // refusal. The other fields keep the fixture's valid values.
    void wizardRefusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("name empty") << "beschreibung"
                                    << " "
                                    << "Es wurde noch keine Beschreibung oder Kundennummer angegeben!";
        QTest::newRow("number empty") << "kundennummer"
                                      << ""
                                      << "Es wurde noch keine Beschreibung oder Kundennummer angegeben!";
        QTest::newRow("amount empty") << "amount"
                                      << ""
                                      << "Es wurde noch keine Summe angegeben!";
        QTest::newRow("no company") << "company"
                                    << "0"
                                    << "Es wurde noch keine Firma angegeben!";
        // Company 1 is the placeholder, so choosing it counts as no company, just like 0.
        QTest::newRow("placeholder company") << "company"
                                             << "1"
                                             << "Es wurde noch keine Firma angegeben!";
        QTest::newRow("two commas")
            << "amount"
            << "1,2,3"
            << "Der Betrag \"1,2,3\" ist keine gültige Zahl. Bitte nur Ziffern und ein "
               "Komma eingeben, z.B. 12,50.";
        // Interval 1 is refused as no payment cycle.
        QTest::newRow("one-off interval") << "frist"
                                          << "1"
                                          << "Es wurde noch kein Zahlungszyklus angegeben!";
        // Sub 9 ("Ulmo") belongs to main 3, while the input keeps main 1.
        QTest::newRow("sub of another main")
            << "unterkat"
            << "9"
            << "Die Unterkategorie gehört nicht zur gewählten Hauptkategorie!";
    }
    void wizardRefusals() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        ContractsFixture f;
        auto n = f.contract("Miete", f.company("Vermieter"), d(1, 1, 2024));
        // Only the field named by the row is overwritten, so each row checks one refusal in
        // isolation.
        if (field == "beschreibung")
            n.name = value;
        else if (field == "kundennummer")
            n.customerNumber = value;
        else if (field == "amount")
            n.amount = value;
        else if (field == "company")
            n.company = value.toLongLong();
        else if (field == "frist")
            n.interval = value.toLongLong();
        else if (field == "unterkat")
            n.subcategory = value.toLongLong();
        // wizardRefusal and create must agree. After a refusal neither a cost centre nor a single
        // booking may exist.
        QCOMPARE(wizardRefusal(f.book, n), message);
        const auto r = create(f.book, n);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(count(f.book), 0);
        QCOMPARE(f.rows("Zahlungen_TB"), 0);
    }

    // Each row gives a new name and customer number for "Miete" while "Strom" also exists, with an
    // empty message meaning the edit succeeds.
    void editRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("own name and number") << "Miete"
                                             << "K-Miete"
                                             << "";
        QTest::newRow("new name") << "Wohnung"
                                  << "K-Miete"
                                  << "";
        QTest::newRow("name empty") << ""
                                    << "K-Miete"
                                    << "Es wurde noch keine Beschreibung oder Kundennummer angegeben!";
        QTest::newRow("number empty") << "Miete"
                                      << "  "
                                      << "Es wurde noch keine Beschreibung oder Kundennummer angegeben!";
        // "strom" differs from "Strom" only in case and is still refused as taken.
        QTest::newRow("another's name")
            << "strom"
            << "K-Miete"
            << "Es besteht schon eine Kostenstelle, mit der gleichen \" Beschreibung "
               "\" !";
        QTest::newRow("another's number") << "Miete"
                                          << "K-Strom"
                                          << "Diese \" Kundennummer \" ist schon vergeben!";
    }
    void editRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, message);
        ContractsFixture f;
        const qint64 firm = f.company("Vermieter");
        const qint64 rent = f.create(f.contract("Miete", firm, d(1, 1, 2024)));
        f.create(f.contract("Strom", firm, d(1, 1, 2024)));
        Edit e = editFrom(*read(f.book, rent));
        e.name = name;
        e.customerNumber = number;
        QCOMPARE(editRefusal(f.book, rent, e), message);
        // update returns the refusal text, or an empty string on success.
        QCOMPARE(update(f.book, rent, e), message);
        const auto back = read(f.book, rent);
        // A refused edit leaves the stored name as "Miete". A successful one stores the new name.
        QCOMPARE(back->name, message.isEmpty() ? name : QString("Miete"));
    }

    void creationRenamesAndEntersTheSeries() {
        ContractsFixture f;
        const qint64 firm = f.company("Versicherer");
        f.create(f.contract("Haftpflicht", firm, d(15, 3, 2024)));
        auto n = f.contract("Haftpflicht", firm, d(15, 3, 2024));
        n.customerNumber = "K-Haftpflicht";
        n.income = true;
        n.amount = "-12,345";
        n.termText = "3 Monate zum Jahresende";
        // prepare works out the final name and customer number before anything is written. Both
        // collide with the first contract, so both get _2 and one notice each.
        const Prepared p = prepare(f.book, n);
        QCOMPARE(p.name, QString("Haftpflicht_2"));
        QCOMPARE(p.customerNumber, QString("K-Haftpflicht_2"));
        QCOMPARE(p.notices, (QStringList{"Die Beschreibung wird automatisch umbenannt!",
                                         "Die Kundennummer wird automatisch umbenannt!"}));
        // The summary has 14 label/value rows. Row 9 shows "-" because the contract is endless,
        // and row 13 shows the amount rounded to two places with its direction.
        const auto rows = summaryRows(f.book, n, p);
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows.at(3), (QPair<QString, QString>("Name der zugehörigen Firma:", "Versicherer")));
        QCOMPARE(rows.at(9), (QPair<QString, QString>("Vertragsende: ", "-")));
        QCOMPARE(rows.at(12), (QPair<QString, QString>("Zahlungszyklus:", "monatlich")));
        QCOMPARE(rows.at(13).second, QString::fromUtf8("12,35\u00a0€        (Einnahme)"));

        const auto r = create(f.book, n);
        QVERIFY(r.ok);
        QCOMPARE(r.name, QString("Haftpflicht_2"));
        QCOMPARE(r.bookings.size(), 25); // months 0 to 24
        const auto c = read(f.book, r.nr);
        // Endless contracts store no contract end, so contractEnd is invalid even though the input
        // carried a date.
        QVERIFY(c->endless);
        QVERIFY(!c->contractEnd.isValid());
        QCOMPARE(c->companyName, QString("Versicherer"));
        // The earliest cancellation lands in 3/2026, and cancellationText formats it as month /
        // year.
        QCOMPARE(c->cancellationMonth, 3);
        QCOMPARE(c->cancellationYear, 2026);
        QCOMPARE(cancellationText(*c), QString("3 / 2026"));
        // An income is stored positive whatever was typed, rounded to four places.
        const auto pay = payments(f.book, r.nr, 3, 2024);
        // "-12,345" typed as income becomes positive 12,345 and is stored raw as 123450. The
        // summary above showed 12,35, and the total is 25 bookings times that raw value.
        QCOMPARE(pay.rows.first().amount, Money::fromRaw(123450));
        QCOMPARE(pay.total, Money::fromRaw(123450 * 25));
        QCOMPARE(count(f.book), 2);
    }

    void filtersAndDeactivating() {
        ContractsFixture f;
        const qint64 firm = f.company("Telekom");
        const qint64 other = f.company("Post");
        // DSL has a fixed end, is tax relevant and is paid in interval 4. Porto sits under 3/9
        // with the other company. Handy keeps the fixture's values.
        const qint64 mobilePhone = f.create(f.contract("Handy", firm, d(1, 1, 2024)));
        auto dsl = f.contract("DSL", firm, d(1, 1, 2024));
        dsl.endless = false;
        dsl.contractEnd = d(31, 12, 2024);
        dsl.interval = 4;
        dsl.taxRelevant = true;
        f.create(dsl);
        auto porto = f.contract("Porto", other, d(1, 1, 2024));
        porto.category = 3;
        porto.subcategory = 9;
        f.create(porto);

        // Every filter field is filled on each call, and only the kind decides which one applies.
        // This shows the unused fields have no effect.
        auto list = [&](ListFilter::Kind kind, bool hide = false) {
            ListFilter lf;
            lf.kind = kind;
            lf.hideInactive = hide;
            lf.interval = 4;
            lf.category = 3;
            lf.subcategory = 9;
            lf.company = firm;
            return names(f.book, lf);
        };
        using K = ListFilter::Kind;
        // Names come sorted by name.
        QCOMPARE(list(K::All), (QStringList{"DSL", "Handy", "Porto"}));
        QCOMPARE(list(K::FixedEnd), QStringList{"DSL"});
        QCOMPARE(list(K::TaxRelevant), QStringList{"DSL"});
        QCOMPARE(list(K::Interval), QStringList{"DSL"});
        QCOMPARE(list(K::MainCategory), QStringList{"Porto"});
        QCOMPARE(list(K::SubCategory), QStringList{"Porto"});
        QCOMPARE(list(K::Company), (QStringList{"DSL", "Handy"}));

        // hideInactive drops Handy from the lists, while the Inactive kind lists only Handy.
        setInactive(f.book, mobilePhone, true);
        QCOMPARE(list(K::All, true), (QStringList{"DSL", "Porto"}));
        QCOMPARE(list(K::Company, true), QStringList{"DSL"});
        QCOMPARE(list(K::All, false), (QStringList{"DSL", "Handy", "Porto"}));
        QCOMPARE(list(K::Inactive), QStringList{"Handy"});
        QCOMPARE(stateText(*read(f.book, mobilePhone)), QString("inaktiv"));

        // Tree nodes turn into the same filters.
        auto node = filterForNode(f.book, CategoryNode::Kind::Filter, "alle 3 Monate", QString(), true);
        QVERIFY(node);
        QCOMPARE(node->interval, 4);
        QCOMPARE(names(f.book, *node), QStringList{"DSL"});
        // A sub node is resolved by its own text and its parent's text to 3/9.
        node = filterForNode(f.book, CategoryNode::Kind::Sub, "Ulmo", "Gehalt", false);
        QCOMPARE(names(f.book, *node), QStringList{"Porto"});
        // A Blank node gives no filter at all.
        QVERIFY(!filterForNode(f.book, CategoryNode::Kind::Blank, QString(), QString(), false));
        // If the current name is missing from the refilled list the first entry is chosen. An
        // empty list keeps the current name, unlike the company version, which returns an empty
        // name.
        QCOMPARE(currentAfterRefill({"DSL"}, "Handy"), QString("DSL"));
        QCOMPARE(currentAfterRefill({}, "Handy"), QString("Handy"));
    }

    void deletingAndContractEnd() {
        ContractsFixture f;
        const qint64 firm = f.company("Vermieter");
        const qint64 nr = f.create(f.contract("Garage", firm, d(1, 1, 2024)));
        QVERIFY(hasBookings(f.book, nr));
        // While bookings exist, deleting is refused with a tip to set the cost centre inactive
        // instead.
        QCOMPARE(
            remove(f.book, nr),
            QString("Diese Kostenstelle kann nicht gelöscht werden, da noch Buchungen vorhanden sind!  "
                    "\n\r\n\r           Tipp: Nicht mehr benötigte Kostenstelle, auf \" inaktiv \" setzen!"));

        // Setting the end keeps the payment on the end date and removes the later ones.
        QCOMPARE(setEnd(f.book, nr, d(31, 12, 2023)),
                 QString("Das Vertragsende darf nicht vor dem Vertragsbeginn liegen!"));
        // The bookings of 01.01. to 01.06.2024 remain, six monthly dates ending on the end date
        // itself.
        QVERIFY(setEnd(f.book, nr, d(1, 6, 2024)).isEmpty());
        QCOMPARE(f.dates(nr).size(), 6);
        QCOMPARE(f.dates(nr).last(), d(1, 6, 2024));
        auto c = read(f.book, nr);
        QVERIFY(!c->endless);
        QCOMPARE(c->contractEnd, d(1, 6, 2024));
        // Lifting the end makes the contract endless again but does not recreate the removed
        // bookings, so there are still 6.
        liftEnd(f.book, nr);
        QCOMPARE(f.dates(nr).size(), 6);
        QVERIFY(read(f.book, nr)->endless);

        // "Löschen ab" on the first payment clears the way for deleting.
        QCOMPARE(deleteFromQuestion(d(1, 1, 2024)), QString("alle Zahlungen ab \"  01.01.2024 löschen?"));
        // Deleting from the first payment removes all six remaining dates, which leaves nothing to
        // refuse the delete.
        QCOMPARE(deleteFrom(f.book, nr, d(1, 1, 2024)).size(), 6);
        QVERIFY(remove(f.book, nr).isEmpty());
        QCOMPARE(count(f.book), 0);
        // The placeholder cost centre can never be deleted.
        QVERIFY(!deleteRefusal(f.book, kPlaceholder).isEmpty());
    }

    void editMovesTheBookingsToTheNewCategory() {
        ContractsFixture f;
        const qint64 firm = f.company("Arbeitgeber");
        const qint64 other = f.company("Neuer Arbeitgeber");
        const qint64 nr = f.create(f.contract("Lohn", firm, d(1, 1, 2024)));
        Edit e = editFrom(*read(f.book, nr));
        // Category, sub-category and company change together. noCancellationDate clears the
        // earliest cancellation.
        e.category = 3;
        e.subcategory = 9;
        e.company = other;
        e.noCancellationDate = true;
        QVERIFY(update(f.book, nr, e).isEmpty());
        // All 25 bookings now carry 3/9, so a category change is carried into the booking rows.
        QCOMPARE(
            Query::scalar(f.book, "select count(*) from Zahlungen_TB where Kat_id = 3 and Unterkat_id = 9")
                .toInt(),
            25);
        // The bookings keep their company; the cost centre takes the new one.
        QCOMPARE(
            Query::scalar(f.book, "select count(*) from Zahlungen_TB where Adressen_id = :a", {{"a", firm}})
                .toInt(),
            25);
        const auto c = read(f.book, nr);
        QCOMPARE(c->company, other);
        QVERIFY(!c->earliestCancellation.isValid());
        QCOMPARE(cancellationText(*c), QString("n.v."));
        // bookingCompanies lists the companies found on the bookings, here only the old one.
        QCOMPARE(bookingCompanies(f.book, nr), (QVector<QPair<qint64, QString>>{{firm, "Arbeitgeber"}}));
    }

    void bookingsGridAndReassigning() {
        ContractsFixture f;
        const qint64 firm = f.company("Stadtwerke");
        const qint64 other = f.company("Inkasso");
        auto n = f.contract("Strom", firm, d(15, 11, 2023));
        // The bookings fall on 15.11.2023, 15.02.2024, 15.05.2024, 15.08.2024, 15.11.2024,
        // 15.02.2025 and so on.
        n.interval = 4; // every three months: 15.11.2023, 15.02.2024, 15.05.2024 …
        const qint64 nr = f.create(n);
        // The cursor stands on the selected month's booking, or the first of a later year.
        QCOMPARE(payments(f.book, nr, 2, 2024).cursor, 1);
        QCOMPARE(payments(f.book, nr, 3, 2024).cursor, 5);
        QCOMPARE(payments(f.book, nr, 12, 2023).cursor, 1);
        const auto all = payments(f.book, nr, 1, 2024);
        const Payment second = all.rows.at(1);
        QCOMPARE(
            reassignQuestion(second, "Inkasso"),
            QString::fromUtf8("Soll die Rechnung vom \"15.02.2024 über -10,00\u00a0€\" wirklich der Firma "
                              "\"Inkasso\" zugeordnet werden ?"));
        // The booking moves to Inkasso, so the booking companies now list two entries, with
        // Inkasso first.
        reassignBooking(f.book, second.nr, other);
        QCOMPARE(bookingCompanies(f.book, nr),
                 (QVector<QPair<qint64, QString>>{{other, "Inkasso"}, {firm, "Stadtwerke"}}));
        // The extra argument filters by company, leaving the one reassigned booking of -10,00.
        const auto filtered = payments(f.book, nr, 1, 2024, other);
        QCOMPARE(filtered.rows.size(), 1);
        QCOMPARE(filtered.total, Money::fromCents(-1000));
        // Company 99 does not exist, so the reassignment throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, reassignBooking(f.book, second.nr, 99));
    }

    void watchedViewAndTimer() {
        ContractsFixture f;
        const qint64 firm = f.company("Versicherer");
        // Kasko is watched, yearly (interval 6) and starts on a leap day. Hausrat is watched and
        // can be cancelled from 01.01.2025. Unbewacht is not watched and must never appear.
        auto n = f.contract("Kasko", firm, d(29, 2, 2024));
        n.watched = true;
        n.interval = 6;
        const qint64 comprehensiveCover = f.create(n);
        auto m = f.contract("Hausrat", firm, d(1, 1, 2024));
        m.watched = true;
        m.earliestCancellation = d(1, 1, 2025);
        const qint64 contentsInsurance = f.create(m);
        f.create(f.contract("Unbewacht", firm, d(1, 1, 2024)));

        WatchFilter all;
        auto rows = watched(f.book, all);
        QCOMPARE(rows.size(), 2);
        // Hausrat has the earlier earliest-cancellation date, so it is listed first.
        QCOMPARE(rows.at(0).name, QString("Hausrat")); // by earliest cancellation
        // A calendar year on, not 365 days: 29.02.2024 → 28.02.2025.
        QCOMPARE(watchCalendarDate(*read(f.book, comprehensiveCover)), d(28, 2, 2025));
        // Without a timer the button offers to set one.
        QCOMPARE(timerButtonCaption(*read(f.book, comprehensiveCover)), QString("Timer setzen"));

        // A set timer replaces the calculated date, and the button then offers to delete the
        // timer.
        setTimer(f.book, comprehensiveCover, d(1, 12, 2025));
        // The filters as the tree's nodes give them.
        const WatchFilter with = *watchFilterForNode(CategoryNode::Kind::Filter,
                                                     QString::fromUtf8("Nur mit Kündigungs-Timer"), {});
        const WatchFilter without = *watchFilterForNode(CategoryNode::Kind::Filter,
                                                        QString::fromUtf8("Nur ohne Kündigungs-Timer"), {});
        QCOMPARE(with.kind, WatchFilter::Kind::WithTimer);
        QCOMPARE(without.kind, WatchFilter::Kind::WithoutTimer);
        QCOMPARE(watched(f.book, with).size(), 1);
        QCOMPARE(watched(f.book, with).at(0).nr, comprehensiveCover);
        QCOMPARE(watched(f.book, without).at(0).nr, contentsInsurance);
        QCOMPARE(watchCalendarDate(*read(f.book, comprehensiveCover)), d(1, 12, 2025));
        QCOMPARE(timerButtonCaption(*read(f.book, comprehensiveCover)), QString("Timer löschen"));
        auto byInterval = watchFilterForNode(CategoryNode::Kind::Filter, QString::fromUtf8("jährlich"), {});
        QCOMPARE(watched(f.book, *byInterval).size(), 1);
        QCOMPARE(watchCaptions(*byInterval),
                 (QPair<QString, QString>("Select:   Zahlungs-Zyklus", QString::fromUtf8("jährlich"))));
        // Both watched contracts use the fixture's 1/2, "Auto" / "Tanken", so the sub filter finds
        // 2.
        auto bySub = watchFilterForNode(CategoryNode::Kind::Sub, "Tanken", "Auto");
        QCOMPARE(watched(f.book, *bySub).size(), 2);
        // An invalid date clears the timer, after which no watched contract has one.
        setTimer(f.book, comprehensiveCover, QDate());
        QVERIFY(watched(f.book, with).isEmpty());
        // Inactive ones are not watched.
        setInactive(f.book, contentsInsurance, true);
        QCOMPARE(watched(f.book, all).size(), 1);
    }

    // Each row gives a start date, a step and the expected date. A step that lands on a day the
    // target month lacks goes to that month's last day, so 31.01.2024 plus a month gives
    // 29.02.2024 and 29.02.2024 plus a year gives 28.02.2025.
    void calendarButtonsStepByCalendar_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("how");
        QTest::addColumn<QDate>("expected");
        using S = Intervals::CalendarStep;
        QTest::newRow("year on from leap day") << d(29, 2, 2024) << int(S::YearForward) << d(28, 2, 2025);
        QTest::newRow("year back from leap day") << d(29, 2, 2024) << int(S::YearBack) << d(28, 2, 2023);
        QTest::newRow("year across a leap day") << d(1, 3, 2023) << int(S::YearForward) << d(1, 3, 2024);
        QTest::newRow("month from the 31st") << d(31, 1, 2024) << int(S::MonthForward) << d(29, 2, 2024);
        QTest::newRow("month back") << d(31, 3, 2023) << int(S::MonthBack) << d(28, 2, 2023);
    }
    void calendarButtonsStepByCalendar() {
        QFETCH(QDate, from);
        QFETCH(int, how);
        QFETCH(QDate, expected);
        QCOMPARE(Intervals::step(from, Intervals::CalendarStep(how)), expected);
    }

    // Checks the lookups on a sound book first, then on one whose cost-centre and interval tables
    // are gone.
    void lookupsReportAFailingBook() {
        ContractsFixture f;
        const qint64 nr = f.create(f.contract("Miete", f.company("Vermieter"), d(1, 1, 2024)));
        QCOMPARE(numberOf(f.book, "Miete"), std::optional<qint64>(nr));
        QCOMPARE(numberOf(f.book, "gibt es nicht"), std::nullopt);
        // The interval label "alle 2 Jahre" is number 7. The wizard offers six cycles, starting
        // with monthly.
        QCOMPARE(Intervals::numberOf(f.book, "alle 2 Jahre"), std::optional<qint64>(7));
        QCOMPARE(Intervals::numberOf(f.book, "gibt es nicht"), std::nullopt);
        QCOMPARE(Intervals::wizardChoices(f.book).size(), 6);
        QCOMPARE(Intervals::wizardChoices(f.book).first().label, QString("monatlich"));
        fixtureExec(f.book, "drop view Abfrage2");
        fixtureExec(f.book, "drop view Kostenstellenabfrage");
        fixtureExec(f.book, "drop table Kundennummer_TB");
        fixtureExec(f.book, "drop table Fristen_TB");
        // Without the tables each lookup throws DbError instead of returning nullopt as it does
        // for an unknown name.
        QVERIFY_THROWS_EXCEPTION(DbError, numberOf(f.book, "Miete"));
        QVERIFY_THROWS_EXCEPTION(DbError, nameOf(f.book, nr));
        QVERIFY_THROWS_EXCEPTION(DbError, Intervals::numberOf(f.book, "monatlich"));
        QVERIFY_THROWS_EXCEPTION(DbError, Intervals::nameOf(f.book, 2));
    }
};

} // namespace test_costcentres

// The test runs under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(test_costcentres::TestCostCentres)
#include "test_costcentres.moc"
