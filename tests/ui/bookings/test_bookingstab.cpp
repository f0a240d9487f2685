/*
 * Tests the bookings tab as a user drives it: search over the whole book, counts and sums, the
 * period bar, sorting, scrolling through a window of a long view, amount filters, clicks in the
 * grid, remark and receipt editing, failure handling and deletion. Each test builds a
 * BookingsScreen, adds bookings through the fixture and opens it. Some tests write to the book
 * directly inside a FixtureWrites scope and then call noteChanged, so the session reads the
 * bookings again; waitForBookings waits until its in-memory copy is ready. Questions are answered
 * by queuing answers or choices on the screen's messages, and cleanup resets the clock.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "bookingfixture.h"
#include "bookingsscreen.h"
#include "testsupport.h"
#include "ui/bookings/bookingdetails.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/bookings/searchbar.h"
#include "ui/bookings/sumspanel.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_bookingstab {

using namespace Bookings;

namespace {

using Screen = BookingsScreen;

// Formats the amount the way the sum fields show it: the number, a no-break space (U+00A0) and the
// euro sign. For example "760,00" becomes "760,00 €".
QString eurText(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

} // namespace

class TestBookingsTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // The field above the grid lists the hits over the whole book as the period
    // "Suchergebnis"; Escape in the field or the list goes back to the period, F3 steps
    // through the hits of the period, a term that cannot be read is said beside the field.
    void searchesTheWholeBook() {
        // Five bookings, three of them in March 2024, the period the screen opens on.
        Screen s;
        TestBooking old;
        old.date = QDate(2015, 6, 1);
        old.amount = -85;
        old.info = "Schornsteinfeger Kühn";
        old.category = 2; // "Einkauf"
        s.fx.add(old);
        s.fx.add(QDate(2024, 3, 5), -12.5);
        s.fx.add(QDate(2024, 3, 9), 40);
        s.fx.add(QDate(2024, 3, 12), -12.5);
        s.fx.add(QDate(2019, 1, 2), 12.5, true);
        s.open();
        // Waits for the in-memory copy, which serves the whole-book search.
        QVERIFY(waitForBookings(s.fx.session));
        s.tab->showBookings(true);
        const QString period = s.child<QLabel>("PanelTitel")->text();
        QCOMPARE(s.tab->model()->totalRows(), 3);

        QLineEdit* field = s.tab->searchBar()->field();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        // The Find shortcut moves the focus to the search field.
        QTest::keySequence(&s.window, QKeySequence::Find);
        QVERIFY(field->hasFocus());
        auto search = [&](const QString& text) {
            field->setText(text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        // Lower-case "schornstein" finds "Schornsteinfeger" from 2015, outside the listed period.
        search("schornstein");
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 1 Buchung"));
        QCOMPARE(s.tab->model()->index(0, ColDate).data().toString(), QString("01.06.2015"));
        // Escape clears the field and restores the period title saved before the search.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), period);
        QVERIFY(field->text().isEmpty());

        // The category chosen in the tree does not narrow the search; choosing another one
        // ends the search and lists that category's period.
        s.fx.session.setSelection(CategorySelection{2, false, "Auto", QString()});
        s.tab->showBookings(false);
        QVERIFY(s.child<QLabel>("PanelTitel")->text().endsWith(" / Auto"));
        // With "Auto" chosen, the search still finds the booking in another category.
        search("schornstein");
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 1 Buchung"));
        QCOMPARE(s.tab->model()->totalRows(), 1);
        // Choosing another category ends the search: the field empties and the title shows that
        // category.
        s.fx.session.setSelection(CategorySelection{2, false, "Einkauf", QString()});
        QVERIFY(field->text().isEmpty());
        QVERIFY(s.child<QLabel>("PanelTitel")->text().endsWith(" / Einkauf"));
        s.fx.session.setSelection(CategorySelection());
        s.tab->showBookings(true);

        // Amounts of either sign; the filter buttons work on the hits.
        search("12,50");
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 3 Buchungen"));
        QCOMPARE(s.tab->sumsPanel()->title(), QString("Auswertung / Ergebnisse aller 3 Buchungen"));
        // The filter button narrows the hits from three to two.
        s.child<QToolButton>("ButtonOA")->click();
        QCOMPARE(s.tab->model()->totalRows(), 2);
        // A filter button that narrows the hits is named in the title, and so in the print
        // and the export, which take it.
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(),
                 QString("Suchergebnis: 2 Buchungen / nur Datensätze Ohne Abgleich"));
        s.child<QToolButton>("ButtonOA")->click();
        s.tab->grid()->setFocus();
        QTest::keyClick(s.tab->grid(), Qt::Key_Escape);
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), period);

        // F3 / Shift+F3 in the period: the hits of the last search, in turn.
        s.tab->grid()->setCurrentRow(0);
        QTest::keyClick(s.tab->grid(), Qt::Key_F3);
        QCOMPARE(s.tab->grid()->currentRow(), 2);
        QTest::keyClick(s.tab->grid(), Qt::Key_F3);
        QCOMPARE(s.tab->grid()->currentRow(), 0);
        QTest::keyClick(s.tab->grid(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(s.tab->grid()->currentRow(), 2);

        // Not to be read: said beside the field, the list stays.
        search("31.02.2024");
        QCOMPARE(s.child<QLabel>("LabelSuche")->text(), QString("\"31.02.2024\" ist kein gültiges Datum."));
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), period);
        // Another period ends a search.
        search("2019");
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 1 Buchung"));
        // Moving to another period ends the search and clears the field.
        s.fx.session.setPeriod(2024, 2);
        s.tab->showBookings(true);
        QVERIFY(field->text().isEmpty());
        QVERIFY(s.child<QLabel>("PanelTitel")->text().startsWith("Februar 2024"));
    }

    // A book the copy in memory cannot serve is searched by SQL: the hits are listed as
    // from the copy, and F3 steps through them.
    void searchesABookTheCopyCannotServe() {
        Screen s;
        TestBooking old;
        old.date = QDate(2015, 6, 1);
        old.amount = -85;
        old.info = "Schornsteinfeger Kühn";
        s.fx.add(old);
        const qint64 odd = s.fx.add(QDate(2024, 3, 5), -12.5);
        s.fx.add(QDate(2024, 3, 12), -12.5);
        // A yes/no field in a form the copy does not reproduce.
        fixtureExec(s.fx.book, "update Zahlungen_TB set Karte = 2 where Nr = " + QString::number(odd));
        s.open();
        QVERIFY(!s.fx.session.isIndexReady());
        s.tab->showBookings(true);
        const QString period = s.child<QLabel>("PanelTitel")->text();

        QLineEdit* field = s.tab->searchBar()->field();
        // "kuehn" finds "Kühn", so the SQL search also matches ue written for ü.
        field->setText("kuehn");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(s.child<QLabel>("LabelSuche")->text().isEmpty());
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 1 Buchung"));
        QCOMPARE(s.tab->model()->index(0, ColDate).data().toString(), QString("01.06.2015"));
        field->setText("12,50");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), QString("Suchergebnis: 2 Buchungen"));
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(s.child<QLabel>("PanelTitel")->text(), period);
    }

    void countsSumsAndSwitch() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), 1000, true);
        s.fx.add(QDate(2024, 3, 2), -200, false);
        // Marked "Ohne Wertung": it counts in the footer total but not in the sums panel.
        s.fx.add(QDate(2024, 3, 3), -40, false, true); // "Ohne Wertung"
        s.open();
        QCOMPARE(s.tab->titleText(), QString("März 2024 / Alle Kategorien"));
        // No booking has an interval, so "Fest" counts 0 and "Singel" counts all 3.
        QCOMPARE(s.tab->kindButtonText(1), QString("  Fest (0)"));
        QCOMPARE(s.tab->kindButtonText(2), QString("  Singel (3)"));
        QCOMPARE(s.grid()->header()->headerText(ColCategory), QString(" 1 - Abgeglichen"));
        QCOMPARE(s.grid()->footer()->text(ColCategory), QString(" 2 - ohne Abgleich"));
        QCOMPARE(s.grid()->footer()->text(ColDate), QString("3"));
        // 1000 - 200 - 40 = 760: the footer adds every listed row.
        QCOMPARE(s.grid()->footer()->text(ColAmount), eurText("760,00"));
        QCOMPARE(s.field("EditEinnahmenSumme"), eurText("1.000,00"));
        QCOMPARE(s.field("EditAusgabenSumme"), eurText("-200,00"));
        // 1000 - 200 = 800: the balance leaves out the -40 "Ohne Wertung" booking.
        QCOMPARE(s.field("EditSaldo"), eurText("800,00"));
        QCOMPARE(s.field("EditOffenEinzel"), eurText("-200,00"));
        QCOMPARE(s.tab->sumsPanel()->title(), QString("Auswertung / Ergebnisse aller 3 Buchungen"));
        QCOMPARE(s.tab->sumsPanel()->balanceValue().toText(false), QString("800,00"));
        // Target balance: reconciled balance 1000, next month empty, cash 50, further 100.
        s.tab->sumsPanel()->setCashFields("50", "100", "???:");
        s.tab->showBookings(true);
        QCOMPARE(s.field("EditKontoSoll"), eurText("850,00"));
        QCOMPARE(s.tab->sumsPanel()->cashSum(), QString("50"));

        // The switch with the income still open.
        {
            FixtureWrites fixture(s.fx.book);
            // Every booking is now unreconciled, including the 1000 income.
            Query(s.fx.book, "update Zahlungen_TB set abgleich = 0").exec();
        }
        s.fx.book.noteChanged(BookChange::Bookings);
        QVERIFY(waitForBookings(s.fx.session));
        // Turning the switch on is stored in the settings and keeps the unreconciled income out of
        // the sums.
        s.child<QCheckBox>("SchalterNurAbgeglichene")->setChecked(true);
        QVERIFY(Settings::instance().sumsReconciledOnly);
        // Without the income the balance is -200, shown on the red background.
        QCOMPARE(s.field("EditSaldo"), eurText("-200,00"));
        QVERIFY(s.child<QLineEdit>("EditSaldo")->styleSheet().contains(QColor(255, 164, 164).name()));
        QCOMPARE(s.field("LabelEinnahmenZahl"), QString("(0 von 1 Einnahmen)"));
        QCOMPARE(s.field("SchalterNurAbgeglichene"), QString("nur abgeglichene Einnahmen (0)"));
        QCOMPARE(s.tab->sumsPanel()->title(), QString("Auswertung / Ergebnisse 2 von 3 Buchungen"));
        // Outside month view: no next month and no target.
        s.bar->choosePeriodKind(1);
        QCOMPARE(s.field("EditFolgemonat"), QString("n.v."));
        QCOMPARE(s.field("EditKontoSoll"), QString("> Click <"));
        QCOMPARE(s.tab->titleText(), QString("Jahr 2024 / Alle Kategorien"));
    }

    // A balance of a big book keeps its sign and digits in view: bold only while it fits.
    void bigBalanceStaysReadable() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -200, false);
        s.open();
        auto* field = s.child<QLineEdit>("EditSaldo");
        QVERIFY(field->font().bold());
        // -200 + -23,932,315.62 = -23,932,515.62, the balance checked below.
        const qint64 big = s.fx.add(QDate(2024, 3, 2), -23932315.62, false);
        s.tab->showBookings(true);
        QCOMPARE(s.field("EditSaldo"), eurText("-23.932.515,62"));
        // The long text has to fit the field with 8 pixels to spare, which may cost the bold font.
        QVERIFY(QFontMetrics(field->font()).horizontalAdvance(field->text()) < field->width() - 8);
        {
            FixtureWrites fixture(s.fx.book);
            Query drop(s.fx.book, "delete from Zahlungen_TB where Nr = :nr");
            drop.bind("nr", big);
            drop.exec();
        }
        // Passing the deleted booking's number tells the session exactly which row changed.
        s.fx.book.noteChanged(BookChange::Bookings, {big});
        s.tab->showBookings(true);
        // Once the balance is short again, the bold font comes back.
        QVERIFY(field->font().bold());
    }

    void januaryBackToDecemberAndPeriodPanel() {
        // The clock is set to 10 January 2024.
        Screen s(QDate(2024, 1, 10));
        s.fx.add(QDate(2023, 12, 24), -30);
        {
            FixtureWrites fixture(s.fx.book);
            // The saved start year 2022 and last choice 1, the year view, are what the screen
            // opens with.
            Query(s.fx.book, "update Zusatztabelle set startjahr = '2022', letzteauswahl = 1").exec();
        }
        s.open();
        QCOMPARE(s.bar->periodKind(), 1);
        // The year list runs from the saved start year to two years after the current one.
        QCOMPARE(s.bar->yearEntries(), (QStringList{"..22", "..23", "..24", "..25", "..26"}));
        QCOMPARE(s.bar->resetCaption(), QString("aktuelles Jahr (alles)"));
        s.bar->choosePeriodKind(0);
        QSignalSpy changed(&s.fx.session, &BookSession::viewChanged);
        // Stepping back from January 2024 lands on December 2023, and viewChanged fires once, with
        // only the Period flag.
        s.bar->stepMonth(-1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<ViewChanges>(), ViewChanges(ViewChange::Period));
        QCOMPARE(s.fx.session.view().month, 12);
        QCOMPARE(s.fx.session.view().year, 2023);
        QCOMPARE(s.child<QLineEdit>("EditMonat")->text(), QString("Dezember"));
        QCOMPARE(s.tab->titleText(), QString("Dezember 2023 / Alle Kategorien"));
        QCOMPARE(s.tab->model()->rowCount(), 1);
        s.bar->stepMonth(1);
        QCOMPARE(s.fx.session.view().year, 2024);
        QCOMPARE(s.fx.session.view().month, 1);
        // Twenty steps back from 2024 stop at 2010.
        for (int i = 0; i < 20; ++i)
            s.bar->stepYear(-1);
        QCOMPARE(s.fx.session.view().year, 2010); // the year buttons stop at 2010
        // A year before the saved start year joins the list instead of leaving it blank.
        auto* years = s.child<QComboBox>("ComboBoxJahr");
        QVERIFY(years);
        QCOMPARE(years->currentText(), QString("..10"));
        QCOMPARE(s.bar->yearEntries().first(), QString("..10"));
        QCOMPARE(s.bar->yearEntries().last(), QString("..26"));

        // Tabs: one that shows one whole year keeps the chosen kind, a tab that shows years
        // chooses the year view, other tabs show the chosen kind.
        s.bar->tabShown(PeriodUse::OneYear);
        QCOMPARE(s.bar->periodKind(), 1);
        s.bar->choosePeriodKind(2);
        QCOMPARE(s.bar->periodKind(), 1);
        QCOMPARE(s.fx.session.view().periodKind, 0);
        s.bar->tabShown(PeriodUse::AnyKind);
        QCOMPARE(s.bar->periodKind(), 0);
        s.bar->tabShown(PeriodUse::Years);
        QCOMPARE(s.fx.session.view().periodKind, 1);
        s.bar->tabShown(PeriodUse::AnyKind);

        // "Save Zeitraum" and the reset.
        s.bar->choosePeriodKind(2);
        s.bar->savePeriod();
        QCOMPARE(Query::scalar(s.fx.book, "select letzteauswahl from Zusatztabelle").toInt(), 2);
        QCOMPARE(Query::scalar(s.fx.book, "select startjahr from Zusatztabelle").toString(), QString("2010"));
        QCOMPARE(s.bar->resetCaption(), QString("alles bis Ende 2024"));
        s.fx.session.setSelection({1, false, "Auto", QString()});
        // Reset goes back to the current year and the saved kind, and clears the category choice.
        s.bar->reset();
        QCOMPARE(s.fx.session.view().year, 2024);
        QCOMPARE(s.fx.session.view().periodKind, 2);
        QVERIFY(s.fx.session.view().selection.all);
        QCOMPARE(s.tab->titleText(), QString("Alles bis Ende 2024 / Alle Kategorien"));
    }

    void sortingTwice() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -1);
        s.fx.add(QDate(2024, 3, 5), -2);
        s.open();
        BookingsModel* m = s.tab->model();
        // The grid starts sorted by date ascending, and the arrow is shown in the header text.
        QCOMPARE(m->headerData(ColDate, Qt::Horizontal).toString(), QString("Datum  ▲"));
        // Clicking the sorted column again flips its direction.
        s.grid()->header()->sectionClicked(ColDate);
        QCOMPARE(m->headerData(ColDate, Qt::Horizontal).toString(), QString("Datum  ▼"));
        QCOMPARE(m->row(0).date, QDate(2024, 3, 5));
        // A new column takes the current direction, and the old one loses its arrow.
        s.grid()->header()->sectionClicked(ColCategory); // direction kept
        QCOMPARE(m->headerData(ColCategory, Qt::Horizontal).toString(), QString("Hauptkategorie  ▼  (Z..A)"));
        QCOMPARE(m->headerData(ColDate, Qt::Horizontal).toString(), QString("Datum"));
        s.grid()->header()->sectionClicked(ColCategory);
        QCOMPARE(m->headerData(ColCategory, Qt::Horizontal).toString(), QString("Hauptkategorie  ▲ (A..Z)"));
        s.grid()->header()->sectionClicked(ColExcludedFromEvaluation);
        QCOMPARE(m->headerData(ColExcludedFromEvaluation, Qt::Horizontal).toString(), QString("OW ▲"));
    }

    void cursorLandsOnLastBookingUpToTomorrow() {
        // The clock is set to 10 March. Two bookings fall on each day from the 1st to the 20th, so
        // rows 20 and 21 are dated the 11th, tomorrow.
        Screen s(QDate(2024, 3, 10));
        for (int i = 0; i < 40; ++i)
            s.fx.add(QDate(2024, 3, 1 + i / 2), -1 - i);
        s.open();
        QCOMPARE(s.tab->model()->rowCount(), 40);
        // The cursor goes to the last booking up to tomorrow: row 21, not the last row.
        QCOMPARE(s.grid()->currentRow(), 21);
        QCOMPARE(s.tab->currentRow().date, QDate(2024, 3, 11));
        QVERIFY(s.tab->detailsPanel()->details().found);
    }

    // A view longer than the grid's window: the keys and the scroll bar go over the whole
    // view, rows are named by their place in it, the current booking stays current.
    void longViewsScrollThroughAWindow() {
        Screen s(QDate(2024, 12, 31));
        {
            Transaction t(s.fx.book);
            // Spreads 3000 bookings over the 366 days of 2024, a leap year. The transaction keeps
            // the inserts together in one commit.
            for (int i = 0; i < 3000; ++i)
                s.fx.add(QDate(2024, 1, 1).addDays(i % 366), -1 - i);
            t.commit();
        }
        s.open();
        s.bar->choosePeriodKind(1);
        BookingsModel* m = s.tab->model();
        QCOMPARE(m->totalRows(), 3000);
        // The model holds only a window of the 3000 rows.
        QCOMPARE(m->rowCount(), BookingsModel::kWindowRows);

        s.grid()->setFocus();
        // End jumps to absolute row 2999 and moves the window along with it.
        QTest::keyClick(s.grid(), Qt::Key_End);
        QCOMPARE(s.grid()->currentRow(), 2999);
        QVERIFY(m->windowStart() > 0);
        QCOMPARE(s.tab->currentNr(), m->nrAt(2999));
        // Model indexes are relative to the window, so the absolute row is converted by
        // subtracting windowStart.
        const QModelIndex last = m->index(2999 - m->windowStart(), ColDate);
        QVERIFY(s.grid()->viewport()->rect().contains(s.grid()->visualRect(last).center()));
        QCOMPARE(m->data(last).toString(), m->row(2999).date.toString("dd.MM.yyyy"));

        // Scrolling to the top moves the window but keeps the current booking.
        s.grid()->rowScrollBar()->setValue(0);
        QCOMPARE(m->windowStart(), 0);
        QCOMPARE(s.grid()->topRow(), 0);
        QCOMPARE(s.grid()->currentRow(), 2999);
        QCOMPARE(s.tab->currentNr(), m->nrAt(2999));

        s.grid()->rowScrollBar()->setValue(2000);
        QCOMPARE(s.grid()->topRow(), 2000);
        // Absolute row 2002, the third row visible after scrolling to 2000.
        const QRect third = s.grid()->visualRect(m->index(2002 - m->windowStart(), ColInterval));
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(s.grid()->currentRow(), 2002);
        QCOMPARE(s.tab->currentNr(), m->nrAt(2002));

        QTest::keyClick(s.grid(), Qt::Key_Home);
        QCOMPARE(s.grid()->currentRow(), 0);
        QCOMPARE(m->windowStart(), 0);
        QCOMPARE(s.grid()->topRow(), 0);
    }

    // While the bookings are read anew, a year waits for them and says so, with no figure;
    // a month comes from SQL meanwhile.
    void longPeriodsWaitForTheBookings() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -10);
        s.fx.add(QDate(2024, 5, 1), -20);
        s.open();
        // With no booking numbers given, the whole copy is read anew and the session starts
        // loading.
        s.fx.book.noteChanged(BookChange::Bookings); // many or unknown bookings
        QVERIFY(s.fx.session.isIndexLoading());
        // The year view waits for the copy: no rows, a notice, and "…" in place of figures.
        s.bar->choosePeriodKind(1);
        QCOMPARE(s.tab->model()->totalRows(), 0);
        QCOMPARE(s.grid()->notice(), QString("Die Buchungen werden geladen …"));
        QCOMPARE(s.field("EditSaldo"), QString("…"));
        QCOMPARE(s.tab->kindButtonText(2), QString("  Singel (…)"));
        // A month is read by SQL meanwhile, giving the one March booking.
        s.bar->choosePeriodKind(0);
        QCOMPARE(s.tab->model()->totalRows(), 1);
        QVERIFY(s.grid()->notice().isEmpty());
        s.bar->choosePeriodKind(1);
        // Once the copy is ready, the year shows both bookings and a balance of -10 - 20 = -30.
        QVERIFY(waitForBookings(s.fx.session));
        QTRY_COMPARE(s.tab->model()->totalRows(), 2);
        QVERIFY(s.grid()->notice().isEmpty());
        QCOMPARE(s.field("EditSaldo"), eurText("-30,00"));
    }

    void amountFiltersAndThreshold() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), 100);
        s.fx.add(QDate(2024, 3, 2), -50);
        s.fx.add(QDate(2024, 3, 3), -20);
        s.open();
        auto* plus = s.child<QToolButton>("ButtonPlus");
        auto* minus = s.child<QToolButton>("ButtonMinus");
        auto* threshold = s.child<QLineEdit>("EditGrenzwert");
        // Plus lists only the income and colours the threshold field green.
        plus->click();
        QCOMPARE(s.tab->model()->rowCount(), 1);
        QVERIFY(threshold->styleSheet().contains(QColor(179, 255, 198).name()));
        // Minus turns plus off and lists the two expenses, colouring the field red.
        minus->click();
        QVERIFY(!plus->isChecked());
        QCOMPARE(s.tab->model()->rowCount(), 2);
        QVERIFY(threshold->styleSheet().contains(QColor(255, 183, 183).name()));
        // With a threshold of 30, only the -50 expense remains.
        threshold->setText("30");
        s.tab->showBookings(false);
        QCOMPARE(s.tab->model()->rowCount(), 1);
        // A second click on minus turns it off, resets the threshold to "?" and lists all three
        // bookings.
        minus->click();
        QCOMPARE(threshold->text(), QString("?"));
        QCOMPARE(s.tab->model()->rowCount(), 3);

        // Clicking into the field after " - <" and typing: the digits reach the field.
        minus->click();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        // The click has to give the field the focus, so the typed digits land in it.
        QTest::mouseClick(threshold, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "25");
        QCOMPARE(threshold->text(), QString("25"));
    }

    void shiftClickInUnratedColumn() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -10);
        const qint64 nr = s.fx.add(QDate(2024, 3, 2), -20);
        s.fx.add(QDate(2024, 3, 3), -30);
        s.open();
        const int row = 1;
        // A plain click only shows the hint and leaves the value unchanged.
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          s.cell(row, ColExcludedFromEvaluation));
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Shift gedrückt halten, zum ändern des Parameters \"Ohne Wertung\" (ja/nein)"));
        QCOMPARE(Query::scalar(s.fx.book, "select Ohnewertung from Zahlungen_TB where Nr = :n", {{"n", nr}})
                     .toInt(),
                 0);
        // Shift+click toggles the flag, stored as -1 for yes.
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          s.cell(row, ColExcludedFromEvaluation));
        QCOMPARE(Query::scalar(s.fx.book, "select Ohnewertung from Zahlungen_TB where Nr = :n", {{"n", nr}})
                     .toInt(),
                 -1);
        QCOMPARE(s.tab->currentNr(), nr);
        QVERIFY(s.tab->model()->row(row).excludedFromEvaluation);
        // With the -20 booking excluded, the expenses are -10 - 30 = -40.
        QCOMPARE(s.field("EditAusgabenSumme"), eurText("-40,00"));
        // Shift + click in "A" hands the booking to the reconciliation.
        QSignalSpy reconcile(s.tab, &BookingsTab::reconcileRequested);
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, s.cell(0, ColReconciled));
        QCOMPARE(reconcile.count(), 1);
    }

    void doubleClicks() {
        Screen s;
        BookingFixture::Row r;
        r.date = QDate(2024, 3, 4);
        r.amount = -12;
        r.category = 1;
        r.subcategory = 1; // "Ohne"
        s.fx.add(r);
        r.subcategory = 2; // Tanken
        r.amount = -60;
        s.fx.add(r);
        s.fx.add(QDate(2024, 3, 5), -3, false, false, 2);
        s.open();
        QSignalSpy tree(&s.fx.session, &BookSession::viewChanged);
        // The "Ohne" subcategory cannot be selected: a message is shown and the view does not
        // change.
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(0, ColSubcategory));
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Diese Unterkategorie kann nicht selectiert werden!"));
        QCOMPARE(tree.count(), 0);
        // Double-clicking "Tanken" selects Auto / Tanken, which leaves that one booking.
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(1, ColSubcategory));
        QCOMPARE(tree.count(), 1);
        QCOMPARE(s.fx.session.view().selection.main, QString("Auto"));
        QCOMPARE(s.fx.session.view().selection.sub, QString("Tanken"));
        QCOMPARE(s.tab->titleText(), QString("März 2024 / Auto / Tanken"));
        QCOMPARE(s.tab->model()->rowCount(), 1);
        // A double-click in the date column goes back to all categories.
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(0, ColDate));
        QVERIFY(s.fx.session.view().selection.all);
        QCOMPARE(s.tab->model()->rowCount(), 3);
        QCOMPARE(s.grid()->hintAt(s.cell(0, ColCategory)),
                 QString("Dbl.Klick - nur \" HAUPTKATEGORIE \" einblenden"));
    }

    void remarkSavedAndBackOnTheBooking() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -1, false, false, 1);
        const qint64 nr = s.fx.add(QDate(2024, 3, 2), -2, false, false, 2);
        s.fx.add(QDate(2024, 3, 3), -3, false, false, 1);
        s.open();
        // Only "Einkauf" is shown; its one booking is current.
        s.fx.session.setSelection(CategorySelection{2, false, "Einkauf", QString()});
        QCOMPARE(s.tab->model()->rowCount(), 1);
        BookingDetailsPanel* d = s.tab->detailsPanel();
        QCOMPARE(d->remarkTitle(), QString("(Bemerkungsfeld einer Einzelbuchung)"));
        // Saving outside edit mode is refused with a message.
        d->saveRemark();
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Es ist kein Editmodus aktiviert (Doppelklick ins Memo, für EditModus)"));
        d->startEdit();
        QVERIFY(d->inEditMode());
        d->remarkArea()->setPlainText(QString::fromUtf8("Rückgabe am Montag"));
        // Saving writes Infos, shows all categories again, keeps the booking current and leaves
        // edit mode.
        QVERIFY(d->saveRemark());
        QCOMPARE(
            Query::scalar(s.fx.book, "select Infos from Zahlungen_TB where Nr = :n", {{"n", nr}}).toString(),
            QString::fromUtf8("Rückgabe am Montag"));
        QCOMPARE(s.tab->model()->rowCount(), 3); // all categories now
        QCOMPARE(s.tab->currentNr(), nr);
        QCOMPARE(s.tab->titleText(), QString("März 2024 / Alle Kategorien"));
        QVERIFY(!d->inEditMode());
        QCOMPARE(d->remarkText(), QString::fromUtf8("Rückgabe am Montag"));
    }

    void costCentreRemarkAndReceipt() {
        Screen s;
        const int costCentre = int(s.fx.addCostCentre("Stadtwerke", "Strom", 1, 2));
        BookingFixture::Row r;
        r.date = QDate(2024, 3, 15);
        r.amount = -80;
        r.interval = 2;
        r.costCentre = costCentre;
        r.company = int(s.fx.addressOf(costCentre));
        s.fx.add(r);
        const qint64 single = s.fx.add(QDate(2024, 3, 16), -5);
        s.open();
        s.grid()->setCurrentRow(0);
        BookingDetailsPanel* d = s.tab->detailsPanel();
        // A booking with a cost centre shows the cost centre's remark, not its own.
        QCOMPARE(d->remarkTitle(), QString("(Bemerkungsfeld der Kostenstelle)"));
        QCOMPARE(d->remarkText(), QString("Vertrag"));
        // Receipts are refused for bookings with a cost centre.
        s.tab->toggleReceipt();
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Diese Funktion ist nur relevant für einmalige Zahlungen/Buchungen!"));
        // The opening hours are saved on the cost centre's address, in Adressen_TB.
        d->showRemark(RemarkTarget::OpeningHours);
        d->startEdit();
        d->remarkArea()->setPlainText("Mo-Sa 7-20");
        QVERIFY(d->saveRemark());
        QCOMPARE(Query::scalar(s.fx.book, "select Oeffnungszeiten from Adressen_TB where AdressenNr = :a",
                               {{"a", s.fx.addressOf(costCentre)}})
                     .toString(),
                 QString("Mo-Sa 7-20"));

        s.grid()->setCurrentRow(1);
        QCOMPARE(s.tab->currentNr(), single);
        // Ok archives the receipt (Kassenbon -1) and the booking stays current.
        s.home.messages().queueAnswer(Messages::Answer::Ok);
        s.tab->toggleReceipt();
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Für \" Auto / Ohne \" den Kassenzettel auf archiviert setzen? "));
        QCOMPARE(Query::scalar(s.fx.book, "select Kassenbon from Zahlungen_TB where Nr = :n", {{"n", single}})
                     .toInt(),
                 -1);
        QCOMPARE(s.tab->currentNr(), single);
        // Cancel at the question of undoing it leaves the receipt archived.
        s.home.messages().queueAnswer(Messages::Answer::Cancel);
        s.tab->toggleReceipt();
        QCOMPARE(s.home.messages().texts().last(),
                 QString("Für \" Auto / Ohne \" die Kassenzettel Archivierung aufheben? "));
        QCOMPARE(Query::scalar(s.fx.book, "select Kassenbon from Zahlungen_TB where Nr = :n", {{"n", single}})
                     .toInt(),
                 -1);
    }

    void failureKeepsTheViewAndSaysSo() {
        Screen s;
        s.fx.add(QDate(2024, 3, 1), -1);
        // A date in a form the copy in memory does not take: the view is read by SQL.
        FixtureWrites fixture(s.fx.book);
        // The date is stored as dd.MM.yyyy text, which the copy does not take, so the index never
        // becomes ready.
        Query odd(s.fx.book,
                  "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, "
                  "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id) values ('15.03.2024', -2, 0, 1, 1, "
                  "1, 1, 1)");
        odd.exec();
        s.fx.book.noteChanged(BookChange::Bookings, {odd.lastInsertId()});
        s.open();
        QVERIFY(!s.fx.session.isIndexReady());
        QCOMPARE(s.tab->model()->rowCount(), 1);
        // Dropping the view makes the next SQL read fail: the tab says so and keeps the row it
        // had.
        fixtureExec(s.fx.book, "drop view Abfrage2");
        s.tab->showBookings(true);
        QVERIFY(s.home.messages().texts().last().startsWith("Datenbank-Update wird gestartet"));
        QCOMPARE(s.tab->model()->rowCount(), 1);
    }

    // Deleting asks first with the booking's date and amount; Cancel keeps it.
    void deleteAsksFirst() {
        Screen s;
        const qint64 nr = s.fx.add(QDate(2024, 3, 5), -1234.5);
        s.open();
        // Cancel keeps the booking; the question quotes its date and amount.
        s.home.messages().queueAnswer(Messages::Answer::Cancel);
        s.tab->commands()->deleteBooking(nr);
        QCOMPARE(
            s.home.messages().texts(),
            QStringList{"Soll der Datensatz vom  05.03.2024  /  -1.234,50 €   wirklich gelöscht werden ?"});
        QCOMPARE(s.tab->model()->rowCount(), 1);
        // With no answer queued, the second attempt deletes it from the grid and from the table.
        s.tab->commands()->deleteBooking(nr);
        QCOMPARE(s.tab->model()->rowCount(), 0);
        QCOMPARE(Query::scalar(s.fx.book, "select count(*) from Zahlungen_TB").toInt(), 0);
        s.home.messages().clear();
        // A booking that is already gone is not asked about.
        s.tab->commands()->deleteBooking(nr); // already gone: nothing to ask
        QVERIFY(s.home.messages().texts().isEmpty());
    }
};

} // namespace test_bookingstab

QTEST_MAIN(test_bookingstab::TestBookingsTab)
#include "test_bookingstab.moc"
