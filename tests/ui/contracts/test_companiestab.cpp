/*
 * Tests the companies tab of the main window on a fresh book, set up through ContractsScreen.
 * Dialogs are driven by whenModal callbacks armed before the call that opens them, questions are
 * answered by the scripted messages, and opened links are caught by the recording shell. The cases
 * cover the letter tree, renaming and deleting rules, field round trips, the main-password lock on
 * copying logins, the contracts grid, list navigation and jumps from the bookings and cost-centre
 * tabs. Small helpers read a list's texts, click a widget and fake leaving a field.
 */
#include "contractsscreen.h"

#include "contracts/costcentreedit.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/colours.h"
#include "ui/contracts/companydialog.h"
#include "ui/contracts/contractgrid.h"
#include "ui/contracts/listnavigator.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankblock.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Returns the item texts in row order.
QStringList listed(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Creates a company through the tab's popup and dialog.
void newCompanyByDialog(ContractsScreen& s, const QString& name) {
    // Armed before newCompany because the dialog runs modally; the callback runs from the dialog's
    // event loop, fills the name and saves.
    whenModal([name](QDialog* d) {
        auto* form = qobject_cast<CompanyDialog*>(d);
        QVERIFY(form);
        QCOMPARE(form->objectName(), QString("TFirmenform"));
        QCOMPARE(form->windowTitle(), QString("Neu Firma erstellen"));
        form->field("Firma")->setText(name);
        form->save();
    });
    s.companies->newCompany();
}

void click(QWidget* w) {
    // Clicks at (5, 5) with no modifiers, a point inside even a small widget.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
}

void leave(QWidget* w) {
    // Sends a focus-out event directly, so the handlers for leaving a field run without moving
    // real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

class TestCompaniesTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newCompanyTwiceGetsASuffixAndTheLetterIndexFollows() {
        ContractsScreen s;
        s.showTab("TabFirmen");
        QCOMPARE(s.window->tree()->topLevelItem(0)->text(0), QString("Alle Firmen anzeigen"));
        // With no companies, the root has no letter children; the placeholder root itself is not a
        // company.
        QCOMPARE(s.window->tree()->topLevelItem(0)->childCount(), 0); // the placeholder is no company
        QCOMPARE(s.companies->list()->count(), 0);
        QVERIFY(!s.companies->listMenu()->actions().at(1)->isEnabled()); // "Firma Ändern"

        newCompanyByDialog(s, "Muster");
        // The second "Muster" is renamed to "Muster_2" with one notice, and the new company
        // becomes current and fills the tab's fields.
        newCompanyByDialog(s, "Muster");
        QCOMPARE(s.messages().texts(), QStringList{"Der Name der Firma wird automatisch umbenannt!"});
        QCOMPARE(listed(s.companies->list()), (QStringList{"Muster", "Muster_2"}));
        QCOMPARE(s.companies->currentCompany(), QString("Muster_2"));
        QCOMPARE(s.companies->field("Firma")->text(), QString("Muster_2"));

        // Names with a small and a capital initial share one node; the filter finds both.
        s.company("anker");
        s.company("Apfelhof");
        s.company("Zebra");
        s.companies->rebuild();
        QTreeWidgetItem* root = s.window->tree()->topLevelItem(0);
        QStringList letters;
        for (int i = 0; i < root->childCount(); ++i)
            letters << root->child(i)->text(0);
        // "anker" and "Apfelhof" share the node A; the nodes come sorted A, M, Z.
        QCOMPARE(letters, (QStringList{"A", "M", "Z"}));
        s.chooseNode("A");
        // Listed anker before Apfelhof, an order a byte-wise comparison would reverse.
        QCOMPARE(listed(s.companies->list()), (QStringList{"anker", "Apfelhof"}));
        QCOMPARE(s.companies->currentCompany(), QString("anker"));
        // The status counts the shown companies against all five in the book.
        QCOMPARE(s.window->statusText(StatusPanel::View),
                 QString("Firmenübersicht  (2 gezeigt, von 5 Firmen)"));
        // The current company stays while the letter still fits it.
        s.companies->list()->setCurrentRow(1);
        s.chooseNode("Z");
        s.chooseNode("A");
        QCOMPARE(s.companies->currentCompany(), QString("anker"));
        // A double click in the list shows every company again.
        Q_EMIT s.companies->list()->itemDoubleClicked(s.companies->list()->item(0));
        QCOMPARE(s.companies->list()->count(), 5);
        QCOMPARE(s.window->statusText(StatusPanel::View),
                 QString("Firmenübersicht  (5 gezeigt, von 5 Firmen)"));
    }

    void renamingToItsOwnNameIsAllowedToAnothersRefused() {
        ContractsScreen s;
        s.company("Anker");
        s.company("Muster");
        // The stored current company decides which company the tab opens on.
        Settings::instance().currentCompany = "Muster";
        s.showTab("TabFirmen");
        QCOMPARE(s.companies->currentCompany(), QString("Muster"));

        bool stayedOpen = false;
        // Renaming to another company's name is refused with a message and the dialog stays open;
        // whenModal closes it afterwards so the test continues.
        whenModal([&](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            QCOMPARE(form->windowTitle(), QString("Firma - Daten Ändern"));
            form->field("Firma")->setText("Anker");
            form->save();
            stayedOpen = form->isVisible();
        });
        s.companies->editCompany();
        QVERIFY(stayedOpen);
        QCOMPARE(s.messages().texts(),
                 QStringList{"Es gibt schon eine Firma, mit dem gleichen \" Name \" !"});

        s.messages().clear();
        // Changing only the town keeps the company's own name, which is allowed; the default
        // approval of the question saves it, and the tab shows the new value.
        whenModal([&](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            form->field("Ort")->setText("Nordhafen");
            form->save();
        });
        s.companies->editCompany();
        QCOMPARE(
            s.messages().texts(),
            QStringList{"Sollen die gemachten Änderungen zur Firma :  \"  Muster  \" übernehmen werden ?"});
        QCOMPARE(Companies::find(s.book(), "Muster", settingsKey())->town, QString("Nordhafen"));
        QCOMPARE(s.companies->field("Ort")->text(), QString("Nordhafen"));

        // Cancel on the question closes without saving.
        s.messages().queueAnswer(Messages::Answer::Cancel);
        whenModal([&](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            form->field("Firma")->setText("Muster neu");
            form->save();
            QVERIFY(!form->isVisible());
        });
        s.companies->editCompany();
        QVERIFY(Companies::find(s.book(), "Muster", settingsKey()));
    }

    void deletingIsRefusedWhileABookingOrACostCentrePointsToTheCompany() {
        ContractsScreen s;
        const qint64 booked = s.company("Gebucht");
        const qint64 contracted = s.company("Vertrag");
        s.company("Frei");
        TestBooking b;
        b.date = QDate(2026, 3, 1);
        b.amount = -5;
        b.company = int(booked);
        addTestBooking(s.book(), b);
        s.contract("Strom", contracted, QDate(2026, 3, 1));
        // Only bookings of other companies: the contract's payments point to "Vertrag".
        {
            FixtureWrites fixture(s.book());
            Query(s.book(), "update Zahlungen_TB set Adressen_id = 1 where Kundennummer_id > 1").exec();
        }
        s.showTab("TabFirmen");

        const struct {
            const char* name;
            const char* refusal;
        } cases[] = {
            {"Gebucht", "Diese Firma kann nicht gelöscht werden, da noch Buchungen vorhanden sind!"},
            {"Vertrag",
             "Diese Firma kann nicht gelöscht werden, da noch zugehörige Kostenstellen vorhanden sind!"},
        };
        // Each refused delete gives its own reason and removes nothing, so the list still holds
        // three.
        for (const auto& c : cases) {
            s.messages().clear();
            s.companies->showCompany(c.name);
            s.companies->deleteCompany();
            QCOMPARE(s.messages().texts(), QStringList{QString::fromUtf8(c.refusal)});
        }
        QCOMPARE(s.companies->list()->count(), 3);

        s.messages().clear();
        s.companies->showCompany("Frei");
        // Cancel answers the first delete question; the second delete is approved by default,
        // removes "Frei" and makes "Gebucht", the first remaining, current.
        s.messages().queueAnswer(Messages::Answer::Cancel);
        s.companies->deleteCompany();
        QCOMPARE(s.companies->list()->count(), 3);
        s.companies->deleteCompany();
        QCOMPARE(s.messages().texts().last(),
                 QString("Soll die Firma \" Frei \" wirklich gelöscht werden ?"));
        QCOMPARE(listed(s.companies->list()), (QStringList{"Gebucht", "Vertrag"}));
        QCOMPARE(s.companies->currentCompany(), QString("Gebucht"));
        QCOMPARE(s.window->statusText(StatusPanel::View),
                 QString("Firmenübersicht  (2 gezeigt, von 2 Firmen)"));
    }

    void aNameWithAQuoteRoundTrips() {
        ContractsScreen s;
        s.showTab("TabFirmen");
        // A name starting with a quote gets a node for that quote, is found under it, and is
        // edited and saved without any error message.
        newCompanyByDialog(s, "'s Backstübchen");
        QCOMPARE(s.companies->currentCompany(), QString("'s Backstübchen"));
        s.chooseNode("'");
        QCOMPARE(listed(s.companies->list()), QStringList{"'s Backstübchen"});
        whenModal([](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            QCOMPARE(form->field("Firma")->text(), QString("'s Backstübchen"));
            form->field("Telefon")->setText("0421 1234");
            form->save();
        });
        s.companies->editCompany();
        QCOMPARE(s.companies->field("Telefon")->text(), QString("0421 1234"));
        QVERIFY(s.messages().texts().filter("Fehler").isEmpty());
    }

    // The tab and the dialog show one set of fields: what the dialog takes, the tab shows
    // read-only, and the change dialog brings it back, each label leading to its field.
    void everyFieldTravelsFromTheDialogToTheTabAndBack() {
        const QStringList lines{
            "Firma",        "Ansprechpartner", "Strasse",   "Adresszusatz", "Postleitzahl", "Ort",
            "Telefon",      "MobilesTelefon",  "Faxnummer", "EmailAdresse", "Internet",     "Bank",
            "Bankleitzahl", "Kontonummer"};
        const QStringList memos{"Oeffnungszeiten", "Anmerkungen"};
        // Short enough for the narrowest column (the postcode's ten characters).
        const auto value = [](const QString& column) { return column.left(10); };
        ContractsScreen s;
        s.showTab("TabFirmen");
        whenModal([&](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            for (const QString& column : lines)
                form->field(column)->setText(value(column));
            for (const QString& column : memos)
                form->memo(column)->setPlainText("Zeile 1\n" + column);
            form->save();
        });
        // After saving, each field holds the dialog's value and is read-only on the tab.
        s.companies->newCompany();
        for (const QString& column : lines) {
            QCOMPARE(s.companies->field(column)->text(), value(column));
            QVERIFY2(s.companies->field(column)->isReadOnly(), qPrintable(column));
        }
        for (const QString& column : memos) {
            QCOMPARE(s.companies->memo(column)->toPlainText(), "Zeile 1\n" + column);
            QVERIFY(s.companies->memo(column)->isReadOnly());
        }
        whenModal([&](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            QStringList buddies;
            for (QLabel* label : form->findChildren<QLabel*>())
                if (label->buddy())
                    buddies << label->buddy()->objectName();
            // Fourteen line fields plus two memos give sixteen labels with a buddy, each buddy
            // named "Edit" plus its column.
            QCOMPARE(buddies.size(), lines.size() + memos.size());
            for (const QString& column : lines) {
                QCOMPARE(form->field(column)->text(), value(column));
                QVERIFY(!form->field(column)->isReadOnly());
                QVERIFY2(buddies.contains("Edit" + column), qPrintable(column));
            }
            for (const QString& column : memos)
                QCOMPARE(form->memo(column)->toPlainText(), "Zeile 1\n" + column);
            // Exactly one label marks the mandatory field.
            QCOMPARE(form->findChildren<QLabel*>("LabelPflichtfeld").size(), 1);
        });
        s.companies->editCompany();
    }

    void loginIsCopiedOnlyWhileTheMainPasswordIsGiven() {
        ContractsScreen s;
        s.company("Bank", "anna", "geheim!");
        s.company("Ohne Login");
        Settings::instance().currentCompany = "Bank";
        s.showTab("TabFirmen");
        // A sentinel text shows afterwards whether a refused button touched the clipboard.
        QGuiApplication::clipboard()->setText("leer");
        // The stored password is shown, but masked while the tab is locked.
        QCOMPARE(s.companies->passwordField()->text(), QString("geheim!"));
        QCOMPARE(s.companies->passwordField()->echoMode(), QLineEdit::Password);

        // Locked: both buttons refuse, even for a company without a login.
        for (const char* button : {"ButtonBenutzer", "ButtonPW"}) {
            s.messages().clear();
            click(s.companies->findChild<QPushButton*>(button));
            QCOMPARE(s.messages().texts(),
                     QStringList{"Nicht möglich, das Main-Passwort fehlt, bitte eintragen!"});
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("leer"));

        // The wrong password keeps the lock; the right one opens it.
        s.companies->mainPasswordField()->setText("falsch");
        // A wrong main password keeps the lock and turns the indicator red; the right one unlocks,
        // colours it from the settings, shows the company password in clear and leaves the main
        // password masked until its checkbox is ticked.
        QVERIFY(!s.companies->unlocked());
        QCOMPARE(s.companies->indicator()->palette().color(QPalette::Window), QColor(255, 0, 0));
        s.companies->mainPasswordField()->setText("kulpo");
        QVERIFY(s.companies->unlocked());
        QCOMPARE(s.companies->indicator()->palette().color(QPalette::Window),
                 fromColourNumber(Settings::instance().directionSwitchColour));
        QCOMPARE(s.companies->passwordField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(s.companies->mainPasswordField()->echoMode(), QLineEdit::Password);
        s.companies->showMainPasswordBox()->setChecked(true);
        QCOMPARE(s.companies->mainPasswordField()->echoMode(), QLineEdit::Normal);

        // Unlocked, each button copies its value to the clipboard.
        click(s.companies->findChild<QPushButton*>("ButtonBenutzer"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("anna"));
        click(s.companies->findChild<QPushButton*>("ButtonPW"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("geheim!"));
        s.companies->showCompany("Ohne Login");
        s.messages().clear();
        // For a company without a login, each button reports its own missing value instead of
        // copying.
        click(s.companies->findChild<QPushButton*>("ButtonBenutzer"));
        click(s.companies->findChild<QPushButton*>("ButtonPW"));
        QCOMPARE(s.messages().texts(), (QStringList{"Es wurde noch kein Benutzer eingetragen!",
                                                    "Es wurde noch kein PW eingetragen!"}));

        // The dialog in edit mode starts with the tab's main password: the password in clear.
        s.companies->showCompany("Bank");
        // The edit dialog starts with the tab's main password, so the company password is in
        // clear; after the main password changes, masking follows only after a pause, hence the
        // polling QTRY_COMPARE.
        whenModal([](QDialog* d) {
            auto* form = qobject_cast<CompanyDialog*>(d);
            QCOMPARE(form->mainPasswordField()->text(), QString("kulpo"));
            QCOMPARE(form->passwordField()->echoMode(), QLineEdit::Normal);
            form->mainPasswordField()->setText("kulp");
            QCOMPARE(form->passwordField()->echoMode(), QLineEdit::Normal); // waits for the pause
            QTRY_COMPARE(form->passwordField()->echoMode(), QLineEdit::Password);
        });
        s.companies->editCompany();

        // One main password for the bank block and the tab, in both directions.
        leave(s.companies->mainPasswordField());
        QCOMPARE(s.window->bankAccess()->bankBlock()->passwordField()->text(), QString("kulpo"));
        s.window->bankAccess()->bankBlock()->passwordField()->setText("anderes");
        leave(s.window->bankAccess()->bankBlock()->passwordField());
        QCOMPARE(s.companies->mainPasswordField()->text(), QString("anderes"));
        QVERIFY(!s.companies->unlocked());
        QCOMPARE(s.companies->passwordField()->echoMode(), QLineEdit::Password);

        // A click into the field empties it.
        click(s.companies->mainPasswordField());
        QCOMPARE(s.companies->mainPasswordField()->text(), QString());
    }

    void contractsGridFollowsTheSwitchAndLeadsToTheCostCentre() {
        ContractsScreen s;
        const qint64 nr = s.company("Stadtwerke");
        s.contract("Wasser", nr, QDate(2026, 2, 1));
        const qint64 gas = s.contract("Gas", nr, QDate(2026, 1, 1));
        // Gas is marked inactive, so with the active-only switch on only Wasser is listed.
        CostCentres::setInactive(s.book(), gas, true);
        Settings::instance().currentCompany = "Stadtwerke";
        s.showTab("TabFirmen");
        ContractGrid* grid = s.companies->contractGrid();
        QCOMPARE(s.companies->contractsTitle()->text(), QString("Laufende Verträge: Stadtwerke"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->text(0, 0), QString("Nein"));
        QCOMPARE(grid->text(0, 1), QString("Wasser"));
        QCOMPARE(grid->text(0, 3), QString("01.02.2026"));
        QCOMPARE(grid->headerText(0), QString("Anzahl"));
        QCOMPARE(grid->footerText(0), QString("1 aktive Verträge"));
        s.companies->activeOnlyBox()->setChecked(false);
        // Switching to all contracts puts Gas in row 0, so Wasser moves to row 1, the row the
        // double click then opens on the cost-centre tab.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->text(0, 1), QString("Gas"));
        QCOMPARE(grid->footerText(0), QString("2 aktive + inaktive Verträge"));

        Q_EMIT grid->rowDoubleClicked(1);
        QCOMPARE(s.currentTab(), QString("TabKostenstellen"));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Wasser"));

        // Without any company the switch only reports.
        ContractsScreen empty;
        empty.showTab("TabFirmen");
        empty.companies->activeOnlyBox()->setChecked(false);
        QCOMPARE(empty.messages().texts(), QStringList{"Es wurde noch keine Firma ausgewählt!"});
    }

    void navigationWrapsOnTheListOfTheVisibleTab() {
        ContractsScreen s;
        for (const char* n : {"Anker", "Berg", "Cello"})
            s.company(n);
        s.showTab("TabFirmen");
        using M = ListNavigation::Move;
        const struct {
            M move;
            const char* expected;
        } steps[] = {{M::Previous, "Cello"}, {M::Next, "Anker"}, {M::First, "Cello"},
                     {M::Last, "Anker"},     {M::Next, "Berg"},  {M::Last, "Cello"}};
        // Each step checks both the current company and the "Firma" field, so the navigator moves
        // the same selection that fills the fields.
        for (const auto& step : steps) {
            click(s.companies->navigator()->button(step.move));
            QCOMPARE(s.companies->currentCompany(), QString(step.expected));
            QCOMPARE(s.companies->field("Firma")->text(), QString(step.expected));
        }

        const qint64 nr = s.company("Dorf");
        s.contract("Eins", nr, QDate(2026, 1, 1));
        s.contract("Zwei", nr, QDate(2026, 1, 1));
        s.showTab("TabKostenstellen");
        // The cost-centre tab has its own list: Previous from "Eins" wraps to "Zwei", and Next
        // wraps back, while the companies tab keeps "Cello".
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Eins"));
        click(s.costCentres->navigator()->button(M::Previous));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Zwei"));
        click(s.costCentres->navigator()->button(M::Next));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Eins"));
        QCOMPARE(s.companies->currentCompany(), QString("Cello")); // the other list stays
    }

    void bookingsLeadToTheirCompanyAndCostCentre() {
        ContractsScreen s;
        const qint64 nr = s.company("Stadtwerke");
        s.company("Anker");
        s.contract("Strom", nr, QDate(2026, 3, 1));
        // The bookings tab's signals switch to the target tab and select the named company or cost
        // centre there.
        Q_EMIT s.window->bookingsTab()->goToCompany("Stadtwerke");
        QCOMPARE(s.currentTab(), QString("TabFirmen"));
        QCOMPARE(s.companies->currentCompany(), QString("Stadtwerke"));
        QCOMPARE(s.companies->list()->currentItem()->text(), QString("Stadtwerke"));

        s.showTab("BookingsTab");
        Q_EMIT s.window->bookingsTab()->goToCostCentre("Strom");
        QCOMPARE(s.currentTab(), QString("TabKostenstellen"));
        QCOMPARE(s.costCentres->currentCostCentre(), QString("Strom"));
        // "Go" beside the company of the cost centre.
        click(s.costCentres->findChild<QPushButton*>("ButtonGoFirma"));
        QCOMPARE(s.currentTab(), QString("TabFirmen"));
        QCOMPARE(s.companies->currentCompany(), QString("Stadtwerke"));
    }

    void mailAndHomepageOpenThroughTheShell() {
        ContractsScreen s;
        Companies::Company c;
        c.companyName = "Web";
        c.email = "info@web.de";
        c.website = "www.web.de";
        Companies::create(s.book(), c, settingsKey());
        c.companyName = "Kaputt";
        c.email = "a@b.de?attach=/etc/passwd";
        c.website = "file:///etc/passwd";
        Companies::create(s.book(), c, settingsKey());
        s.company("Leer");
        s.showTab("TabFirmen");
        const struct {
            const char* company;
            QStringList opened;
            QStringList messages;
        } cases[] = {
            {"Web", {"mailto:info@web.de", "http://www.web.de"}, {}},
            {"Kaputt",
             {},
             {"Die e-mail Adresse kann nicht geöffnet werden, bitte prüfen!",
              "Die Hompage kann nicht geöffnet werden, bitte die Adresse prüfen!"}},
            {"Leer", {}, {}},
        };
        for (const auto& cs : cases) {
            s.shell->opened.clear();
            s.messages().clear();
            s.companies->showCompany(cs.company);
            click(s.companies->field("EmailAdresse"));
            click(s.companies->field("Internet"));
            QCOMPARE(s.shell->opened, cs.opened);
            QCOMPARE(s.messages().texts(), cs.messages);
        }
    }
};

QTEST_MAIN(TestCompaniesTab)
#include "test_companiestab.moc"
