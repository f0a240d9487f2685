/*
 * Qt Test cases that drive the cost-centre tab of the contracts screen through a ContractsScreen
 * fixture and check what a user would see and what ends up in the book. Each test builds a fresh
 * screen, seeds companies and contracts, opens "TabKostenstellen" and calls the tab's commands.
 * Dialogs are handled by whenModal callbacks, registered before the call that opens the dialog.
 * Message-box texts are collected in s.messages(), and answers can be queued there. Results are
 * checked against list and grid texts, tree nodes, settings and SQL counts. Every expected date
 * assumes the screen's today is 10.03.2026, the date the last test passes explicitly.
 */
#include "contractsscreen.h"

#include "contracts/fixedcosts.h"
#include "notes/notesheets.h"
#include "store/settingsrow.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/datefield.h"
#include "ui/contracts/autobookingatexit.h"
#include "ui/contracts/contractenddialog.h"
#include "ui/contracts/contractgrid.h"
#include "ui/contracts/costcentredetailspanel.h"
#include "ui/contracts/costcentreeditdialog.h"
#include "ui/contracts/costcentrepaymentspanel.h"
#include "ui/contracts/costcentreremarkseditor.h"
#include "ui/contracts/costcentresummarydialog.h"
#include "ui/contracts/extensionsummarydialog.h"
#include "ui/contracts/listnavigator.h"
#include "ui/contracts/newcostcentredialog.h"
#include "ui/contracts/serieschangedialog.h"
#include "ui/contracts/watchedcostcentresview.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// Collects the list's item texts in display order, so the result of a filter can be compared as
// one QStringList.
QStringList listedCentres(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Builds an amount as the grids and labels print it: the German-formatted number, a no-break space
// (U+00A0) and the euro sign (U+20AC). For example, eur("55,50") gives "55,50", no-break space,
// "€".
QString eur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

// Matches by prefix because several menu texts carry the current booking's date after the fixed
// words. Returns nullptr when no action matches, which the QVERIFY(action(...)) checks rely on.
QAction* action(QMenu* menu, const QString& startsWith) {
    for (QAction* a : menu->actions())
        if (a->text().startsWith(startsWith))
            return a;
    return nullptr;
}

// Fills the wizard with a valid monthly expense without end.
void fillWizard(NewCostCentreDialog* w, const QString& name, const QString& amount = "10") {
    w->nameEdit()->setText(name);
    w->numberEdit()->setText("4711");
    // findText gives -1 when "Stadtwerke" is missing, which leaves no company chosen, so callers
    // create that company with s.company first.
    w->companyBox()->setCurrentIndex(w->companyBox()->findText("Stadtwerke"));
    w->amountEdit()->setText(amount);
}

} // namespace

// Each private slot is one independent test case, run in declaration order by QTEST_MAIN. No state
// is shared between them except the Settings singleton.
class TestCostCentresTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks that the new-cost-centre wizard is refused without companies, refuses each missing
    // input with its own message while staying open with its inputs, and offers the expected
    // defaults.
    void wizardRefusesAndKeepsItsInputs() {
        ContractsScreen s;
        s.showTab("TabKostenstellen");
        // No company but the placeholder: the companies tab instead of the wizard.
        s.costCentres->newCostCentre();
        // The only company is the placeholder entry, so the command shows this message instead of
        // the wizard.
        QCOMPARE(s.messages().texts(),
                 QStringList{"Es müssen erst \" Firmen \" in der Firmenübersicht angelegt werden! "});
        // The screen switches to the companies tab, so the tab has to be shown again after a
        // company is added.
        QCOMPARE(s.currentTab(), QString("TabFirmen"));

        s.company("Stadtwerke");
        s.showTab("TabKostenstellen");
        // Each row leaves one required input empty, or leaves the company on the placeholder, and
        // names the one refusal that case must produce.
        const struct {
            const char* name;
            const char* number;
            const char* amount;
            bool company;
            const char* refusal;
        } cases[] = {
            {"", "4711", "10", true, "Es wurde noch keine Beschreibung oder Kundennummer angegeben!"},
            {"Strom", "", "10", true, "Es wurde noch keine Beschreibung oder Kundennummer angegeben!"},
            {"Strom", "4711", "", true, "Es wurde noch keine Summe angegeben!"},
            {"Strom", "4711", "10", false, "Es wurde noch keine Firma angegeben!"},
        };
        for (const auto& c : cases) {
            // Cleared per case so the comparison after the call sees only this case's refusal.
            s.messages().clear();
            bool open = false;
            // The callback runs once newCostCentre below opens the wizard, and its checks run
            // while that dialog is shown.
            whenModal([&](QDialog* d) {
                auto* w = qobject_cast<NewCostCentreDialog*>(d);
                QCOMPARE(w->objectName(), QString("Tneuekostenstelle"));
                QCOMPARE(w->windowTitle(), QString("Neue Kostenstelle anlegen"));
                QCOMPARE(w->companyBox()->itemText(0), QString("noch keine Firma gewählt"));
                w->nameEdit()->setText(c.name);
                w->numberEdit()->setText(c.number);
                w->amountEdit()->setText(c.amount);
                // Index 0 is the placeholder checked above, so index 1 is the first real company.
                w->companyBox()->setCurrentIndex(c.company ? 1 : 0);
                w->save();
                // Recorded inside the callback and checked after newCostCentre returns: a refused
                // save must leave the wizard visible.
                open = w->isVisible();
                // The refusal keeps the typed name, so the user does not have to start over.
                QCOMPARE(w->nameEdit()->text(), QString(c.name));
            });
            s.costCentres->newCostCentre();
            QVERIFY(open);
            QCOMPARE(s.messages().texts(), QStringList{QString::fromUtf8(c.refusal)});
        }
        // Still one row, the same count the deletion test ends with after removing its only cost
        // centre. No refused case has stored anything.
        QCOMPARE(s.rows("select count(*) from Kundennummer_TB"), 1);
        QCOMPARE(s.rows("select count(*) from Zahlungen_TB"), 0);

        // The defaults, the start date moving the others, and the intervals offered.
        whenModal([](QDialog* d) {
            auto* w = qobject_cast<NewCostCentreDialog*>(d);
            QCOMPARE(w->startEdit()->date(), QDate(2026, 3, 10));
            QCOMPARE(w->endEdit()->date(), QDate(2026, 3, 10));
            QVERIFY(!w->endEdit()->isEnabled());
            // The cancellation date defaults to 09.03.2028, one day short of two years after the
            // 10.03.2026 start.
            QCOMPARE(w->cancellationEdit()->date(), QDate(2028, 3, 9));
            QStringList intervals;
            for (int i = 0; i < w->intervalBox()->count(); ++i)
                intervals << w->intervalBox()->itemText(i);
            QCOMPARE(intervals, (QStringList{"monatlich", "alle 2 Monate", "alle 3 Monate", "1/2 jährlich",
                                             "jährlich", "alle 2 Jahre"}));
            // Moving the start date also moves the first payment and the end date. The end date
            // becomes 29.03.2028 for a start of 01.04.2026.
            w->startEdit()->setDate(QDate(2026, 4, 1));
            QCOMPARE(w->firstPaymentEdit()->date(), QDate(2026, 4, 1));
            QCOMPARE(w->endEdit()->date(), QDate(2028, 3, 29));
            // A date typed whole is taken whole, though April has no 31st.
            w->startEdit()->setFocus();
            // Puts the cursor before the first section, so the typed text overwrites the date from
            // the day onward.
            w->startEdit()->home(false);
            QTest::keyClicks(w->startEdit(), "31.01.2028");
            QCOMPARE(w->startEdit()->date(), QDate(2028, 1, 31));
            // The first payment follows the typed date as it did the set one.
            QCOMPARE(w->firstPaymentEdit()->date(), QDate(2028, 1, 31));
            w->endlessBox()->setChecked(false);
            QVERIFY(w->endEdit()->isEnabled());
        });
        // Opens the wizard for the callback above. That callback never saves, so nothing is
        // stored.
        s.costCentres->newCostCentre();
    }

    // Checks that confirming a new contract books its whole payment series at once, selects it and
    // fills the views, and that a repeated name and number get renamed.
    void creatingAContractBooksItsSeries() {
        ContractsScreen s;
        s.company("Stadtwerke");
        s.showTab("TabKostenstellen");
        // Counts bookingsChanged emissions. The checks below expect one emission carrying all 25
        // booking ids, not one per booking.
        QSignalSpy changed(&s.window->session(), &BookSession::bookingsChanged);
        QVector<QPair<QString, QString>> summary;
        whenModal([&](QDialog* d) {
            auto* w = qobject_cast<NewCostCentreDialog*>(d);
            // "55,5" uses the decimal comma. With the wizard's default expense it is stored as
            // -55.5 and shown as 55,50.
            fillWizard(w, "Strom", "55,5");
            // "Zurück" keeps everything and stores nothing.
            whenModal([](QDialog* sd) {
                QCOMPARE(sd->objectName(), QString("Tzusammenfassungneukostenstelleform"));
                qobject_cast<CostCentreSummaryDialog*>(sd)->backButton()->click();
            });
            w->save();
            QVERIFY(w->isVisible());
            QCOMPARE(w->nameEdit()->text(), QString("Strom"));
            // Second save: this time the summary is read and confirmed, which stores the contract.
            whenModal([&](QDialog* sd) {
                auto* sum = qobject_cast<CostCentreSummaryDialog*>(sd);
                QCOMPARE(sum->windowTitle(), QString("Zusammenfassung der neuen Kostenstelle"));
                summary = sum->rows();
                sum->okButton()->click();
            });
            w->save();
        });
        s.costCentres->newCostCentre();
        // The summary has 14 label/value rows. Row 9 shows "-" for a contract without end, and row
        // 13 gives the amount with its kind.
        QCOMPARE(summary.size(), 14);
        QCOMPARE(summary.at(0), (QPair<QString, QString>{"Name der Kostenstelle:", "Strom"}));
        QCOMPARE(summary.at(3), (QPair<QString, QString>{"Name der zugehörigen Firma:", "Stadtwerke"}));
        QCOMPARE(summary.at(9), (QPair<QString, QString>{"Vertragsende: ", "-"}));
        QCOMPARE(summary.at(13).second, eur("55,50") + "        (Ausgabe)");

        // 25 monthly payments: today and 24 months ahead, told to every view at once.
        QCOMPARE(s.rows("select count(*) from Zahlungen_TB where Zahlungsbetrag = -55.5"), 25);
        QCOMPARE(changed.count(), 1);
        // The signal's first argument is the list of new booking ids, one per payment.
        QCOMPARE(changed.first().at(0).value<QList<qint64>>().size(), 25);
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Strom"));
        QCOMPARE(listedCentres(s.costCentres->list()), QStringList{"Strom"});
        ContractGrid* grid = s.costCentres->payments()->grid();
        QCOMPARE(grid->rowCount(), 25);
        // The series runs from 10.03.2026 to 10.03.2028: 25 rows, the first and last 24 months
        // apart.
        QCOMPARE(grid->text(0, 0), QString("10.03.2026"));
        QCOMPARE(grid->text(24, 0), QString("10.03.2028"));
        QCOMPARE(grid->footerText(0), QString("25"));
        // Footer total: 25 × -55,50 = -1.387,50, printed with the German thousands dot.
        QCOMPARE(grid->footerText(1), eur("-1.387,50"));
        QCOMPARE(grid->currentRow(), 0); // the first booking of the current month
        QCOMPARE(s.costCentres->payments()->caption()->text(), QString("Eingetragene Ausgaben"));
        QCOMPARE(s.costCentres->details()->field("Zahlungsweise")->text(), QString("monatlich"));
        QCOMPARE(s.costCentres->details()->stateLabel()->text(), QString("aktiv"));
        // Once a contract exists, the filter tree shows an "Auto" node.
        QVERIFY(s.node("Auto"));
        QCOMPARE(s.window->statusText(StatusPanel::View),
                 QString("Kostenstellenübersicht  (1 gezeigt, von 1 Kostenstellen)"));

        // The same name and number again: both get a suffix, each with its notice.
        s.messages().clear();
        whenModal([](QDialog* d) {
            auto* w = qobject_cast<NewCostCentreDialog*>(d);
            // The same name and number as the existing contract. The income button flips the sign,
            // so the 25 new payments are +10 instead of -10.
            fillWizard(w, "Strom");
            w->incomeButton()->setChecked(true);
            whenModal([](QDialog* sd) { qobject_cast<CostCentreSummaryDialog*>(sd)->okButton()->click(); });
            w->save();
        });
        s.costCentres->newCostCentre();
        QCOMPARE(s.messages().texts(), (QStringList{"Die Beschreibung wird automatisch umbenannt!",
                                                    "Die Kundennummer wird automatisch umbenannt!"}));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Strom_2"));
        QCOMPARE(s.costCentres->details()->field("Kundennummer")->text(), QString("4711_2"));
        QCOMPARE(s.costCentres->payments()->caption()->text(), QString("Eingetragene Einnahmen"));
        // 25 bookings of +10, confirming both the income sign and the full series for the renamed
        // contract.
        QCOMPARE(s.rows("select count(*) from Zahlungen_TB where Zahlungsbetrag = 10"), 25);
    }

    // Checks that setting a contract end trims later payments but keeps the one on the end date,
    // that an invalid typed date is refused, and that deactivation greys the centre and drives the
    // inactive filter.
    void contractEndKeepsItsDayAndTheFiltersFollowTheState() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        // The returned contract number is used later to read the stored record. Strom starts on
        // 15.01.2026, so its payments fall on the 15th.
        const qint64 nr = s.contract("Strom", companyName, QDate(2026, 1, 15));
        s.contract("Wasser", companyName, QDate(2026, 1, 1));
        // The tab opens on the cost centre named in this setting, as the next check confirms.
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Strom"));
        QMenu* menu = s.costCentres->listMenu();
        QVERIFY(action(menu, "Vertragsende setzen"));

        whenModal([](QDialog* d) {
            auto* end = qobject_cast<ContractEndDialog*>(d);
            QCOMPARE(end->objectName(), QString("Tvertragsendeform"));
            QCOMPARE(end->windowTitle(), QString("Vertragsende setzen: Strom"));
            QCOMPARE(end->dateEdit()->date(), QDate(2026, 3, 10));
            // The dialog defaults to today and allows no date before the contract's 15.01.2026
            // start.
            QCOMPARE(end->dateEdit()->minimumDate(), QDate(2026, 1, 15));
            // Typed as the dialog opens (the cursor behind the date): the typed text replaces
            // the date, and a text that is no date is refused on Return.
            QVERIFY(QTest::qWaitForWindowActive(end));
            QVERIFY(end->dateEdit()->hasFocus());
            // Day "00" makes the text invalid. Return then shows the date message and keeps the
            // dialog open, before a valid date is set and saved.
            QTest::keyClicks(end->dateEdit(), "00.01.2028");
            QCOMPARE(end->dateEdit()->text(), QString("00.01.2028"));
            QTest::keyClick(end->dateEdit(), Qt::Key_Return);
            QVERIFY(end->isVisible());
            end->dateEdit()->setDate(QDate(2026, 6, 15));
            end->save();
        });
        s.costCentres->toggleContractEnd();
        QCOMPARE(s.messages().texts(),
                 (QStringList{"\"00.01.2028\" im Feld \"Vertragsende\" ist kein gültiges Datum.\n"
                              "Bitte das Datum als Tag.Monat.Jahr eingeben, z. B. 31.01.2028.",
                              "Die Kostenstelle \"  Strom \" zum \" 15.06.2026 wirklich beenden?"}));
        // Payments on the end date stay, later ones go.
        QCOMPARE(s.costCentres->payments()->grid()->rowCount(), 6);
        QCOMPARE(s.costCentres->payments()->grid()->text(5, 0), QString("15.06.2026"));
        QCOMPARE(s.costCentres->details()->field("Vertragsende")->text(), QString("15.06.2026"));
        // Only Strom has an end date, so the "festes Vertragsende" filter lists it alone. Wasser
        // has no end date.
        s.chooseNode("festes Vertragsende");
        QCOMPARE(listedCentres(s.costCentres->list()), QStringList{"Strom"});
        QVERIFY(action(s.costCentres->listMenu(), "Vertragsende aufheben"));

        // Deactivated in the edit dialog: greyed, no booking commands, hidden on request.
        // The same save links a note sheet, kept by its ID.
        const qint64 sheet = NoteSheets::create(s.book(), "Stromvertrag").id;
        QVERIFY(sheet > 0);
        whenModal([](QDialog* d) {
            auto* edit = qobject_cast<CostCentreEditDialog*>(d);
            QCOMPARE(edit->objectName(), QString("Tkostenstelleneditform"));
            QCOMPARE(edit->nameEdit()->text(), QString("Strom"));
            QCOMPARE(edit->companyBox()->currentText(), QString("Stadtwerke"));
            QCOMPARE(edit->noteSheetBox()->currentText(), QString("kein Merkzettel"));
            edit->noteSheetBox()->setCurrentText("Stromvertrag");
            edit->inactiveBox()->setChecked(true);
            edit->save();
        });
        s.costCentres->editCostCentre();
        // Both changes come from the single save: the inactive flag and the note sheet, stored by
        // its id rather than its title.
        QVERIFY(CostCentres::read(s.book(), nr)->inactive);
        QCOMPARE(CostCentres::read(s.book(), nr)->noteSheet, sheet);
        QCOMPARE(s.costCentres->details()->stateLabel()->text(), QString("inaktiv"));
        QVERIFY(!s.costCentres->details()->field("Kundennummer")->isEnabled());
        QMenu* grid = s.costCentres->payments()->gridMenu();
        // On an inactive cost centre, the grid menu's commands that change the series or delete
        // from the cursor are disabled.
        QVERIFY(!action(grid, "Summe/Datum ab:")->isEnabled());
        QVERIFY(!action(grid, "Löschen ab:")->isEnabled());
        QCOMPARE(listedCentres(s.costCentres->list()), (QStringList{"Strom", "Wasser"}));
        QVERIFY(s.node("inaktive"));
        // Checking this box hides inactive centres. Strom leaves the list, the "inaktive" node
        // disappears, and the selection moves to Wasser.
        s.costCentres->hideInactiveBox()->setChecked(true);
        QCOMPARE(listedCentres(s.costCentres->list()), QStringList{"Wasser"});
        QVERIFY(!s.node("inaktive"));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Wasser"));
    }

    // Checks that the edit dialog refuses a name or number taken by another cost centre, and that
    // a category change is written to every booking of the contract.
    void editRefusesTakenNamesAndMovesTheBookingsToTheNewCategory() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        const qint64 nr = s.contract("Strom", companyName, QDate(2026, 1, 1));
        s.contract("Wasser", companyName, QDate(2026, 1, 1));
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        // The first row takes Wasser's name, and the second takes "K-Wasser", the number the other
        // seeded contract is refused for. Each refusal must leave the dialog open.
        const struct {
            const char* name;
            const char* number;
            const char* refusal;
        } cases[] = {
            {"Wasser", "K-Strom",
             "Es besteht schon eine Kostenstelle, mit der gleichen \" Beschreibung \" !"},
            {"Strom", "K-Wasser", "Diese \" Kundennummer \" ist schon vergeben!"},
        };
        for (const auto& c : cases) {
            s.messages().clear();
            bool open = false;
            whenModal([&](QDialog* d) {
                auto* edit = qobject_cast<CostCentreEditDialog*>(d);
                edit->nameEdit()->setText(c.name);
                edit->numberEdit()->setText(c.number);
                edit->save();
                open = edit->isVisible();
            });
            s.costCentres->editCostCentre();
            QVERIFY(open);
            QCOMPARE(s.messages().texts(), QStringList{QString::fromUtf8(c.refusal)});
        }
        whenModal([](QDialog* d) {
            auto* edit = qobject_cast<CostCentreEditDialog*>(d);
            edit->nameEdit()->setText("Strom neu");
            // Main and sub category are chosen by their display text. The SQL check below matches
            // the id pair the test expects for them.
            edit->mainBox()->setCurrentIndex(edit->mainBox()->findText("Gehalt"));
            edit->subBox()->setCurrentIndex(edit->subBox()->findText("Ulmo"));
            edit->save();
        });
        s.costCentres->editCostCentre();
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Strom neu"));
        QCOMPARE(s.costCentres->details()->field("Hauptkategorie")->text(), QString("Gehalt"));
        // All 25 bookings of the contract carry the new category pair after the save, not only
        // future ones.
        QCOMPARE(s.rows(QString("select count(*) from Zahlungen_TB where Kundennummer_id = %1 and Kat_id = 3 "
                                "and Unterkat_id = 9")
                            .arg(nr)),
                 25);
    }

    // Checks the series change that starts from the cursor booking: a refused save without an
    // amount, the sign and "-" handling of the amount field, and that earlier bookings keep the
    // old amount.
    void seriesChangeFromABookingOn() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        const qint64 nr = s.contract("Strom", companyName, QDate(2026, 1, 31));
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        ContractGrid* grid = s.costCentres->payments()->grid();
        // A series starting on 31.01.2026 runs 31.01, 28.02, 31.03, so row 2 is the current month.
        // February clamps to its last day.
        QCOMPARE(grid->currentRow(), 2); // March of the current year
        // Both grid menu texts carry the cursor booking's date, twice each.
        QCOMPARE(action(s.costCentres->payments()->gridMenu(), "Summe/Datum ab:")->text(),
                 QString("Summe/Datum ab: 31.03.2026 ändern (inkl.31.03.2026)"));
        QCOMPARE(action(s.costCentres->payments()->gridMenu(), "Löschen ab:")->text(),
                 QString("Löschen ab: 31.03.2026  (inkl.31.03.2026)"));

        whenModal([](QDialog* d) {
            auto* c = qobject_cast<SeriesChangeDialog*>(d);
            QCOMPARE(c->objectName(), QString("Tneufestkostenform"));
            QCOMPARE(c->windowTitle(), QString("Datum / Summe ändern: Strom"));
            QCOMPARE(c->oldDateLabel()->text(), QString("31.03.2026"));
            QCOMPARE(c->oldAmountLabel()->text(), eur("-10,00"));
            QCOMPARE(c->intervalLabel()->text(), QString("monatlich"));
            // Shows 0,00 until an amount is typed, so the first save is refused and the dialog
            // stays open.
            QCOMPARE(c->amountLabel()->text(), eur("0,00"));
            c->save();
            QVERIFY(c->isVisible()); // no amount yet
            QTest::keyClicks(c->amountEdit(), "12,5");
            QCOMPARE(c->amountLabel()->text(), eur("-12,50"));
            // Typing "-" empties the field. The sign comes from the contract's kind, as the -12,50
            // above shows for a typed 12,5.
            QTest::keyClicks(c->amountEdit(), "-");
            QCOMPARE(c->amountEdit()->text(), QString());
            QTest::keyClicks(c->amountEdit(), "12,5");
            c->dateEdit()->setDate(QDate(2026, 4, 1));
            // The "from" label follows the newly chosen start date.
            QCOMPARE(c->fromLabel()->text(), QString("01.04.2026"));
            c->save();
        });
        s.costCentres->changeSeriesFromCursor();
        QCOMPARE(s.messages().texts(), (QStringList{"Es wurde noch keine Summe angegeben!",
                                                    "Erste Buchung am \" 01.04.2026 \" und monatlich \" " +
                                                        eur("-12,50") + " \" eintragen?"}));
        // Earlier payments keep the old amount; from 01.04. the new series.
        QCOMPARE(grid->text(1, 0), QString("28.02.2026"));
        QCOMPARE(grid->text(1, 1), eur("-10,00"));
        QCOMPARE(grid->text(2, 0), QString("01.04.2026"));
        QCOMPARE(grid->text(2, 1), eur("-12,50"));
        // 27 = the two bookings kept before the change (31.01. and 28.02.) plus 25 of the new
        // series from 01.04.2026.
        QCOMPARE(s.rows(QString("select count(*) from Zahlungen_TB where Kundennummer_id = %1").arg(nr)), 27);

        // The bookings tab reaches the same dialog for a booking of the contract.
        bool reached = false;
        whenModal([&](QDialog* d) { reached = qobject_cast<SeriesChangeDialog*>(d) != nullptr; });
        // The newest booking of the book belongs to this contract, the only one seeded.
        const qint64 booking = Query::scalar(s.book(), "select max(Nr) from Zahlungen_TB").toLongLong();
        // Emitting the bookings tab's signal with a contract number and a booking number must open
        // the same series dialog.
        Q_EMIT s.window->bookingsTab()->changeSeriesRequested(nr, booking);
        QVERIFY(reached);
    }

    // Checks that a cost centre with bookings cannot be deleted, but can be once all its bookings
    // are deleted from the first one on.
    void deletingFromTheFirstBookingFreesTheCostCentre() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        s.contract("Strom", companyName, QDate(2026, 1, 1));
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        s.costCentres->deleteCostCentre();
        QCOMPARE(
            s.messages().texts(),
            QStringList{
                "Diese Kostenstelle kann nicht gelöscht werden, da noch Buchungen vorhanden sind!  "
                "\n\r\n\r           Tipp: Nicht mehr benötigte Kostenstelle, auf \" inaktiv \" setzen!"});
        // Row 0 is the first booking, 01.01.2026, so deleting from the cursor removes the whole
        // series.
        s.costCentres->payments()->grid()->setCurrentRow(0);
        s.messages().clear();
        s.costCentres->payments()->deleteFromCursor();
        QCOMPARE(s.messages().texts(), QStringList{"alle Zahlungen ab \"  01.01.2026 löschen?"});
        QCOMPARE(s.costCentres->payments()->grid()->rowCount(), 0);
        // With no rows left, the menu's delete command is disabled.
        QVERIFY(!action(s.costCentres->payments()->gridMenu(), "Löschen ab:")->isEnabled());
        s.messages().clear();
        s.costCentres->deleteCostCentre();
        QCOMPARE(s.messages().texts(),
                 QStringList{"Soll die Kostenstelle \" Strom \" wirklich gelöscht werden ?"});
        QCOMPARE(s.costCentres->list()->count(), 0);
        // Back to the one row counted in the first test, so the deleted cost centre is gone from
        // the table.
        QCOMPARE(s.rows("select count(*) from Kundennummer_TB"), 1);
    }

    // Checks the company filter and the reassignment of a single bill to another company linked to
    // the same contract.
    void aBookingMovesToAnotherCompanyOfTheContract() {
        ContractsScreen s;
        const qint64 oldCompany = s.company("Altwerke");
        const qint64 newCompany = s.company("Neuwerke");
        const qint64 nr = s.contract("Strom", oldCompany, QDate(2026, 1, 1));
        // The last payments already go to the new company.
        {
            // The direct update runs while this object lives, and the block ends it before the
            // screen opens.
            FixtureWrites fixture(s.book());
            // A series from 01.01.2026 to 01.01.2028 has 13 payments on or after 01.01.2027
            // (January 2027 to January 2028). These 13 go to Neuwerke.
            Query q(s.book(), "update Zahlungen_TB set Adressen_id = :a where Kundennummer_id = :k and "
                              "Zahlungsdatum >= '2027-01-01'");
            q.bind("a", newCompany);
            q.bind("k", nr);
            q.exec();
        }
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        QComboBox* box = s.costCentres->payments()->companyBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("Neuwerke")); // highest number first
        // Only the bills of one company, and back.
        s.costCentres->payments()->companyFilterButton()->click();
        // The filter shows only Neuwerke's 13 bills, and the button text changes to offer all
        // bills again. A second click restores all 25.
        QCOMPARE(s.costCentres->payments()->grid()->rowCount(), 13);
        QCOMPARE(s.costCentres->payments()->companyFilterButton()->text(),
                 QString("Alle Rechnungen der Kostenstelle zeigen   "));
        s.costCentres->payments()->companyFilterButton()->click();
        QCOMPARE(s.costCentres->payments()->grid()->rowCount(), 25);

        // March 2026 to the new company.
        s.costCentres->payments()->reassignBox()->setChecked(true);
        // Reassignment works on the cursor booking, here 01.03.2026, the current month's payment.
        QCOMPARE(s.costCentres->payments()->reassignDate()->text(), QString("01.03.2026"));
        QCOMPARE(s.costCentres->payments()->reassignAmount()->text(), eur("-10,00"));
        // Index 0 is Neuwerke, the first entry of the box as checked above.
        s.costCentres->payments()->companyChosen(0);
        QCOMPARE(s.messages().texts(),
                 QStringList{"Soll die Rechnung vom \"01.03.2026 über " + eur("-10,00") +
                             "\" wirklich der Firma \"Neuwerke\" zugeordnet werden ?"});
        // After the confirmed move, the reassign option is turned off again and the cursor stays
        // on the moved bill.
        QVERIFY(!s.costCentres->payments()->reassignBox()->isChecked());
        QCOMPARE(s.costCentres->payments()->grid()->text(s.costCentres->payments()->grid()->currentRow(), 0),
                 QString("01.03.2026"));
        // 14 = the 13 later bills plus the reassigned March bill.
        QCOMPARE(s.rows(QString("select count(*) from Zahlungen_TB where Adressen_id = %1").arg(newCompany)),
                 14);
    }

    // Checks that remarks become editable only after a click, are saved and undone from the
    // editor, and are offered for saving when moving to another cost centre.
    void remarksAreWrittenAfterAClickAndSaved() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        s.contract("Strom", companyName, QDate(2026, 1, 1));
        s.contract("Wasser", companyName, QDate(2026, 1, 1));
        Settings::instance().currentCostCentre = "Strom";
        s.showTab("TabKostenstellen");
        QPlainTextEdit* memo = s.costCentres->remarksEditor()->memo();
        QVERIFY(memo->isReadOnly());
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QVERIFY(!memo->isReadOnly());
        QVERIFY(s.costCentres->editingRemarks());
        memo->setPlainText("Kündigung per Einschreiben");
        // Saving stores the text into the cost centre's info field and makes the memo read-only
        // again.
        s.costCentres->remarksEditor()->save();
        QVERIFY(memo->isReadOnly());
        QCOMPARE(CostCentres::find(s.book(), "Strom")->info, QString("Kündigung per Einschreiben"));
        // Undo reloads what is stored.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        memo->setPlainText("verworfen");
        s.costCentres->remarksEditor()->undo();
        QCOMPARE(memo->toPlainText(), QString("Kündigung per Einschreiben"));
        // Going on to another cost centre asks first; Cancel drops the change.
        const struct {
            Messages::Answer answer;
            const char* stored;
        } cases[] = {{Messages::Answer::Cancel, "Kündigung per Einschreiben"}, {Messages::Answer::Ok, "neu"}};
        for (const auto& c : cases) {
            // Each case starts again on Strom, since the previous move left Wasser selected.
            s.costCentres->showCostCentre("Strom");
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
            memo->setPlainText("neu");
            s.messages().clear();
            // Queued before the move, so the question asked during the navigation gets this
            // answer.
            s.messages().queueAnswer(c.answer);
            s.costCentres->navigator()->move(ListNavigation::Move::Next);
            QCOMPARE(
                s.messages().texts(),
                QStringList{"Sollen die Änderungen der Bemerkungen zu \"  Strom \" gespeichert werden ?"});
            QCOMPARE(s.costCentres->currentCostCentre(), QString("Wasser"));
            QCOMPARE(CostCentres::find(s.book(), "Strom")->info, QString::fromUtf8(c.stored));
        }
    }

    // Checks that the watch view lists only flagged contracts, and that its timer button sets and
    // clears the reminder date with confirmation.
    void watchedViewSetsAndClearsTheReminder() {
        ContractsScreen s;
        const qint64 companyName = s.company("Stadtwerke");
        const qint64 nr = s.contract("Strom", companyName, QDate(2026, 1, 1));
        s.contract("Wasser", companyName, QDate(2026, 1, 1));
        {
            FixtureWrites fixture(s.book());
            // Sets ueberwachen for Strom only, so the view lists Strom alone.
            Query(s.book(),
                  QString("update Kundennummer_TB set ueberwachen = -1 where KundenNr = %1").arg(nr))
                .exec();
        }
        s.showTab("TabKostenstellen");
        s.costCentres->openWatchView();
        QVERIFY(s.node("Nur mit Kündigungs-Timer"));
        ContractGrid* grid = s.costCentres->watchView()->grid();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->text(0, 6), QString("Strom"));
        QCOMPARE(grid->headerText(6), QString("Select:   Alle überwachten"));
        QCOMPARE(grid->footerText(7), QString("(Nur aktive & überwachte)"));
        // Without a reminder the calendar shows a year after the start.
        QCOMPARE(s.costCentres->watchView()->calendar()->selectedDate(), QDate(2027, 1, 1));
        QCOMPARE(s.costCentres->watchView()->timerButton()->text(), QString("Timer setzen"));
        // One month forward from 01.01.2027 gives 01.02.2027, the date the timer is then set to.
        s.costCentres->watchView()->stepCalendar(Intervals::CalendarStep::MonthForward);
        QCOMPARE(s.costCentres->watchView()->calendarDateLabel()->text(), QString("01.02.2027"));
        s.costCentres->watchView()->toggleTimer();
        QCOMPARE(s.messages().texts(),
                 QStringList{"Soll für  \"Strom\"  ein Timer zum  \"01.02.2027\"  gesetzt werden ?"});
        QCOMPARE(CostCentres::read(s.book(), nr)->reminderDate, QDate(2027, 2, 1));
        // Column 5 shows the stored reminder, and the button now offers to delete it.
        QCOMPARE(grid->text(0, 5), QString("01.02.2027"));
        QCOMPARE(s.costCentres->watchView()->timerButton()->text(), QString("Timer löschen"));
        s.chooseNode("Nur ohne Kündigungs-Timer");
        // With the reminder set, Strom drops out of the "without timer" filter, and the toggle
        // then finds no row.
        QCOMPARE(grid->rowCount(), 0);
        s.messages().clear();
        s.costCentres->watchView()->toggleTimer();
        QCOMPARE(s.messages().texts(), QStringList{"Keine Daten vorhanden!"});
        s.chooseNode("Nur mit Kündigungs-Timer");
        QCOMPARE(grid->rowCount(), 1);
        s.messages().clear();
        s.costCentres->watchView()->toggleTimer();
        QCOMPARE(s.messages().texts(), QStringList{"Soll für  \"Strom\"  der Timer gelöscht werden ?"});
        // Deleting the timer leaves an invalid date rather than a stored one.
        QVERIFY(!CostCentres::read(s.book(), nr)->reminderDate.isValid());

        s.costCentres->closeWatchView();
        // Closing the view brings back the normal list and its tree nodes.
        QVERIFY(!s.costCentres->watchViewOpen());
        QCOMPARE(listedCentres(s.costCentres->list()), (QStringList{"Strom", "Wasser"}));
        QVERIFY(s.node("festes Vertragsende"));
    }

    // Checks that the automatic extension of fixed costs runs once when the window closes, books
    // the missing payments, shows its summary, and records the date.
    void extensionAtProgramEndRunsOnce() {
        // Passes today explicitly, since the 99-day caption and the stored dates depend on it.
        ContractsScreen s(QDate(2026, 3, 10));
        const qint64 companyName = s.company("Stadtwerke");
        const qint64 nr = s.contract("Strom", companyName, QDate(2026, 1, 1));
        QVERIFY(s.window->menuBar()->findChild<QMenu*>("MenuAutoBuchungen")->isEnabled());
        // The last extension was three months ago; two years on from then were booked.
        SettingsRow::write(s.book(), {{"letzter_autoeintrag", "01.12.2025"}});
        Settings::instance().autoBookingCycle = 2;
        Settings::instance().showSummary = true;
        const int before =
            s.rows(QString("select count(*) from Zahlungen_TB where Kundennummer_id = %1").arg(nr));
        int summaries = 0;
        QString caption;
        whenModal([&](QDialog* d) {
            auto* sum = qobject_cast<ExtensionSummaryDialog*>(d);
            QVERIFY(sum);
            QCOMPARE(sum->objectName(), QString("Tcheckform"));
            caption = sum->windowTitle();
            // The 25 seeded payments end on 01.01.2028. The two added bookings continue the
            // series, starting with 01.02.2028.
            QCOMPARE(sum->gridCaption()->text(), QString("Automatisch durchgeführte Buchungen (2)"));
            QCOMPARE(sum->grid()->text(0, 0), QString("01.02.2028"));
            QCOMPARE(sum->grid()->text(0, 3), QString("Strom"));
            ++summaries;
        });
        // Taken before closing, so the book can be reopened afterwards to check what was stored.
        const QString path = s.window->session().path();
        // Closing the window runs the extension, which opens the summary dialog handled above
        // exactly once.
        s.window->close();
        QCOMPARE(summaries, 1);
        QCOMPARE(caption, QString("automatische Buchung Festkosten (letzte vor 99 Tagen) + Infos"));
        QVERIFY(s.messages().texts().contains(
            "Sollten weitere Datenbanken mit Firmen und festen Kosten bestehen, "
            "bitte Programm mit diesen Datenbanken einzeln beenden!"));
        QCOMPARE(Settings::instance().lastAutoBookingCheck, QString("10.03.2026"));
        // The desktop session ending afterwards does not run it again.
        s.messages().clear();
        // A second run on the same day shows nothing, so the bookings are not added twice.
        s.costCentres->autoBooking()->run(true);
        QVERIFY(s.messages().texts().isEmpty());
        // A separate Book reads the file, so the counts come from what was stored rather than from
        // the window's state.
        Book b;
        QVERIFY(b.open(path));
        QCOMPARE(
            Query::scalar(b, QString("select count(*) from Zahlungen_TB where Kundennummer_id = %1").arg(nr))
                .toInt(),
            before + 2);
        QCOMPARE(FixedCosts::lastExtension(b), QString("10.03.2026"));
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include below is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestCostCentresTab)
#include "test_costcentrestab.moc"
