/*
 * Drives the register tab on a BookingFixture book with three cost centres, calling its command
 * objects directly rather than clicking. Screen fixes the clock, clears the current register,
 * turns the print preview on, and replaces the tab's output and execDialog hooks, so reports
 * collect in printed and each dialog is answered by a lambda. Messages are read back from
 * TestHome's log. The last test starts a real MainWindow on a new book to check where the tab sits
 * and when the category tree offers its receipt-category entry.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "bookingfixture.h"
#include "contracts/costcentreedit.h"
#include "contracts/registers.h"
#include "store/booklist.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "ui/contracts/receiptfolderspanel.h"
#include "ui/contracts/registercommands.h"
#include "ui/contracts/registerdialog.h"
#include "ui/contracts/registerstab.h"
#include "ui/contracts/spinelabeldialog.h"
#include "ui/contracts/spinelabelprint.h"
#include "uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The tab on a book with three cost centres, shown.
struct Screen {
    // Members are built in declaration order: home before fx, which uses home.file(), and fx
    // before the three cost centres. The constructor body runs last, so setSession already sees
    // all three.
    TestHome home;
    BookingFixture fx{home.file("r.mdb")};
    RegistersTab tab;
    qint64 contentsInsurance = fx.addCostCentre("Allianz", "Hausrat", 1, 2);
    qint64 car = fx.addCostCentre("HUK", "Kfz", 1, 6);
    qint64 electricity = fx.addCostCentre("Stadtwerke", "Strom", 1, 2);
    QList<Report> printed;

    Screen() {
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        Settings::instance().currentRegister.clear();
        Settings::instance().printPreview = true;
        tab.setSettings(Settings::instance());
        tab.setSession(&fx.session);
        // Reports go to the printed list instead of a printer or a preview.
        tab.output = [this](const Report& r) { printed << r; };
        tab.resize(1180, 820);
        tab.show();
        tab.shown();
    }
    ~Screen() { Clock::reset(); }

    // The register dialog answers with the typed names, one per showing.
    void typeInto(const QStringList& names) {
        // A shared queue keeps one list across copies of the lambda; each showing takes the next
        // name, and once the list is empty, or for any other dialog, the answer is Rejected.
        auto queue = std::make_shared<QStringList>(names);
        tab.execDialog = [queue](QDialog& d) {
            auto* dialog = qobject_cast<RegisterDialog*>(&d);
            if (!dialog || queue->isEmpty())
                return int(QDialog::Rejected);
            dialog->nameEdit()->setText(queue->takeFirst());
            dialog->accept();
            // The dialog's own result is returned instead of Accepted, because accept() may refuse
            // a name and keep the dialog open (see registerRefusals).
            return dialog->result();
        };
    }
    QStringList listTexts(QListWidget* l) const {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QStringList gridNames() const {
        QStringList out;
        QAbstractItemModel* m = tab.entriesView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + " " + m->index(r, 2).data().toString();
        return out;
    }
    void selectUnfiled(const QString& name) {
        // QVERIFY inside this helper only leaves the helper, and the calling test then goes on.
        const auto items = tab.unfiledList()->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        tab.unfiledList()->setCurrentItem(items.first());
    }
    QStringList messages() { return home.messages().texts(); }
};

} // namespace

class TestRegistersTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registersAndFiling() {
        Screen s;
        // With no register, the list holds a single placeholder line, and every cost centre is
        // unfiled.
        QCOMPARE(s.listTexts(s.tab.registerList()), QStringList{"Noch keine Register angelegt"});
        QCOMPARE(s.listTexts(s.tab.unfiledList()), (QStringList{"Hausrat", "Kfz", "Strom"}));
        s.selectUnfiled("Kfz");
        s.tab.commands()->fileSelected();
        // Filing is refused while no register is current.
        QCOMPARE(s.messages(), QStringList{"Es ist kein Register aktiv oder noch kein Register vorhanden!"});

        s.typeInto({"Versicherungen"});
        s.tab.commands()->newRegister();
        QCOMPARE(s.tab.commands()->registerDialog()->windowTitle(), QString("Neues Register anlegen"));
        QCOMPARE(s.listTexts(s.tab.registerList()), QStringList{"Versicherungen"});
        QCOMPARE(s.tab.registerList()->currentRow(), 0);
        QCOMPARE(Settings::instance().currentRegister, QString("Versicherungen"));

        s.home.messages().clear();
        s.tab.unfiledList()->clearSelection();
        // Clearing the selection alone may leave a current item; the current row -1 leaves
        // fileSelected nothing to file.
        s.tab.unfiledList()->setCurrentRow(-1);
        s.tab.commands()->fileSelected();
        QCOMPARE(s.messages(), QStringList{"Es wurde keine Kostenstelle ausgewählt! "});
        // Filing appends: Strom becomes 1 and Hausrat 2, and the last one filed becomes the
        // current entry.
        for (const char* name : {"Strom", "Hausrat"}) {
            s.selectUnfiled(name);
            s.tab.commands()->fileSelected();
        }
        QCOMPARE(s.gridNames(), (QStringList{"1 Strom", "2 Hausrat"}));
        QCOMPARE(s.listTexts(s.tab.unfiledList()), QStringList{"Kfz"});
        QCOMPARE(s.tab.currentEntry(), s.contentsInsurance);
        // Moving up swaps Hausrat to 1 and Strom to 2; the current entry stays on the moved
        // contract.
        s.tab.commands()->moveCurrent(true);
        QCOMPARE(s.gridNames(), (QStringList{"1 Hausrat", "2 Strom"}));
        QCOMPARE(s.tab.currentEntry(), s.contentsInsurance);

        // "nur aktive zeigen" hides an inactive contract.
        CostCentres::setInactive(s.fx.book, s.electricity, true);
        QCOMPARE(s.gridNames(), QStringList{"1 Hausrat"});
        s.tab.onlyActiveBox()->setChecked(false);
        QCOMPARE(s.gridNames(), (QStringList{"1 Hausrat", "2 Strom"}));

        s.printed.clear();
        // The sheet goes to the output hook with the register's name as its title.
        s.tab.commands()->printRegisterSheet();
        QCOMPARE(s.printed.size(), 1);
        QCOMPARE(s.printed[0].title, QString("Versicherungen"));
    }

    // The register dialog keeps refusals open; after the register is gone its commands refuse.
    void registerRefusals() {
        Screen s;
        s.typeInto({"Bank"});
        s.tab.commands()->newRegister();
        QStringList states;
        s.tab.execDialog = [&](QDialog& d) {
            auto* dialog = static_cast<RegisterDialog*>(&d);
            d.setResult(QDialog::Rejected); // as a fresh showing starts
            states << d.windowTitle() + ": " + dialog->nameEdit()->text();
            // Both the register's own name, as a duplicate, and a blank name are refused, and each
            // refusal keeps the dialog open with its message.
            for (const QString& typed : {QString("Bank"), QString("   ")}) {
                dialog->nameEdit()->setText(typed);
                dialog->accept();
                states << (d.result() == QDialog::Accepted ? "closed" : "open");
            }
            // After the refusals only a reject ends the showing.
            d.reject();
            return d.result();
        };
        s.tab.commands()->renameRegister();
        QCOMPARE(states, (QStringList{"Register Name ändern: Bank", "open", "open"}));
        QCOMPARE(s.messages(), (QStringList{"Es gibt schon eine Register, mit dem gleichen \" Name \" !",
                                            "Bitte einen Namen für das Register eingeben!"}));

        s.home.messages().clear();
        s.tab.commands()->deleteRegister();
        QCOMPARE(s.messages(), QStringList{"Soll das Register vom  Bank wirklich gelöscht werden ?"});
        QCOMPARE(s.listTexts(s.tab.registerList()), QStringList{"Noch keine Register angelegt"});
        // The deleted name stays current; its commands refuse instead of doing nothing.
        QCOMPARE(Settings::instance().currentRegister, QString("Bank"));
        s.home.messages().clear();
        s.tab.commands()->renameRegister();
        s.tab.commands()->printRegisterSheet();
        s.tab.commands()->printRegisterLabel();
        // Each of the three commands shows the same refusal once, and nothing is printed.
        QCOMPARE(s.messages(),
                 QStringList(3, "Es ist kein Register aktiv oder noch kein Register vorhanden!"));
        QVERIFY(s.printed.isEmpty());
    }

    void receiptFolders() {
        Screen s;
        CategorySelection sel;
        // Level 3 with main "Auto" and sub "Tanken" adds folder 1; level 1 with only "Auto" adds
        // folder 2, and adding it again is refused as an error naming Nr. 2.
        sel.level = 3;
        sel.all = false;
        sel.main = "Auto";
        sel.sub = "Tanken";
        s.fx.session.setSelection(sel);
        s.tab.folders()->addReceiptFolder();
        sel.level = 1;
        sel.sub.clear();
        s.fx.session.setSelection(sel);
        s.tab.folders()->addReceiptFolder();
        s.tab.folders()->addReceiptFolder();
        QCOMPARE(s.messages(),
                 (QStringList{"Erfolgreich hinzugefügt als Nr. 1", "Erfolgreich hinzugefügt als Nr. 2",
                              "Diese Kassenzettel-Kategorie besteht bereits! (Nr. 2)"}));
        QCOMPARE(s.home.messages().shown.last().kind, Messages::Kind::Error);
        QCOMPARE(s.tab.folders()->currentFolder(), qint64(2));
        // Folder numbers are positions: after "Auto" moves up, it is folder 1 and shown in row 0.
        s.tab.folders()->moveFolder(true);
        QCOMPARE(s.tab.folders()->currentFolder(), qint64(1));
        QCOMPARE(s.tab.folders()->foldersView()->model()->index(0, 1).data().toString(), QString("Auto"));

        s.home.messages().clear();
        // Clearing keeps the row and leaves "-" as its name instead of removing it.
        s.tab.folders()->clearFolder();
        QCOMPARE(s.messages(), QStringList{"Soll \" Auto \" gelöscht werden ? "});
        QCOMPARE(s.tab.folders()->foldersView()->model()->index(0, 1).data().toString(), QString("-"));

        s.tab.folders()->printFolderRegister();
        QCOMPARE(s.printed.size(), 1);
        QCOMPARE(s.printed[0].title, QString("Kassenzettel-Register"));
    }

    // The label dialog starts at 48 pt with the preview option; its choice becomes the option.
    void spineLabelSettings() {
        Screen s;
        // The font chooser's hook returns the font italic and not bold; afterwards the label font
        // is still expected to be bold as well as italic.
        s.tab.spineLabels()->dialog()->fontDialog = [](const QFont& f) {
            QFont chosen = f;
            chosen.setItalic(true);
            chosen.setBold(false);
            return std::optional<QFont>(chosen);
        };
        int seenSize = 0;
        bool seenPreview = false;
        // The lambda records how the dialog starts, then changes the font, unticks the preview and
        // accepts.
        s.tab.execDialog = [&](QDialog& d) {
            auto* dialog = static_cast<SpineLabelDialog*>(&d);
            seenSize = dialog->labelFont().pointSize();
            seenPreview = dialog->previewChecked();
            dialog->chooseFont();
            dialog->previewBox()->setChecked(false);
            return int(QDialog::Accepted);
        };
        s.tab.folders()->printFolderLabel();
        QCOMPARE(seenSize, 48);
        QVERIFY(seenPreview);
        // The dialog's preview box writes back to the global print-preview setting.
        QVERIFY(!Settings::instance().printPreview);
        QCOMPARE(s.printed.size(), 1);
        QCOMPARE(s.printed[0].title, QString("Kassenzettel"));
        const QSizeF page = s.printed[0].layout.fullRect(QPageLayout::Millimeter).size();
        QCOMPARE(page, QSizeF(65, 180));
        QVERIFY(s.tab.spineLabels()->dialog()->labelFont().bold());
        QVERIFY(s.tab.spineLabels()->dialog()->labelFont().italic());

        // A rejected label dialog prints nothing, so the count stays at 1.
        s.tab.execDialog = [](QDialog&) { return int(QDialog::Rejected); };
        s.tab.folders()->printFolderLabel();
        QCOMPARE(s.printed.size(), 1);
    }

    // In the main window: the tab's place, its status title, the tree's entry and the
    // preview indicator's menu entry.
    void inTheMainWindow() {
        TestHome home;
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        PasswordDialogCanceller closer;
        {
            Book b;
            openNewBook(b, home.file("Datenbank/A.mdb"));
        }
        BookList list(Home::bookListFile());
        QVERIFY(list.add(home.file("Datenbank/A.mdb")));
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        // The preview starts on, so the unchecked menu action at the end proves the label dialog
        // turned it off.
        ini.setValue("Optionen", "druckvorschau", "1");
        QVERIFY(ini.save());
        MainWindow w;
        w.show();
        QTRY_VERIFY(w.book().isOpen());
        auto* tab = qobject_cast<RegistersTab*>(w.part("TabRegister"));
        QVERIFY(tab);
        QCOMPARE(w.tabs()->tabText(w.tabs()->indexOf(tab)), QString("Register Verwaltung"));
        w.tabs()->setCurrentWidget(tab);
        QCOMPARE(w.statusText(StatusPanel::View), QString("Register Verwaltung"));

        CategoryPanel* panel = w.findChild<CategoryPanel*>();
        QAction* entry = panel->receiptCategoryAction();
        // aboutToShow is emitted by hand so the menu updates its entry without being opened.
        Q_EMIT panel->popupMenu()->aboutToShow();
        QVERIFY(!entry->isVisible()); // the root is selected
        QVERIFY(panel->selectNode("Auto"));
        Q_EMIT panel->popupMenu()->aboutToShow();
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->text(), QString("\" Auto \" als Kassenzettel-Kategorie festlegen"));
        entry->trigger();
        QCOMPARE(home.messages().texts().last(), QString("Erfolgreich hinzugefügt als Nr. 1"));

        tab->output = [](const Report&) {};
        tab->execDialog = [](QDialog& d) {
            static_cast<SpineLabelDialog*>(&d)->previewBox()->setChecked(false);
            return int(QDialog::Accepted);
        };
        tab->folders()->printFolderLabel();
        QAction* preview = w.findChild<QAction*>("MenuDruckvorschau");
        QVERIFY(!preview->isChecked());
        QVERIFY(!Settings::instance().printPreview);

        // With another tab current, the entry is hidden again even though "Auto" is still
        // selected.
        w.tabs()->setCurrentIndex(0);
        Q_EMIT panel->popupMenu()->aboutToShow();
        QVERIFY(!entry->isVisible());
        Clock::reset();
    }
};

QTEST_MAIN(TestRegistersTab)
#include "test_registerstab.moc"
