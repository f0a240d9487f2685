/*
 * Tests the category dialog and the category panel against new books. Fixture opens a fresh book
 * inside a TestHome, and its 10 seeded main categories include "Auto" and "Einkauf".
 * CategoryDialog::prepare picks the mode: 0 edits names, 1 assigns slots for extras. The tree test
 * adds a BookingFixture whose session carries the selection, and it changes the global Settings
 * singleton, which it resets at the end.
 */
#include "app/settings.h"
#include "bookingfixture.h"
#include "categories/categories.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/categories/categorydialog.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Members are built in declaration order, so the home directory and its scripted messages exist
// before the book file inside it is created.
struct Fixture {
    TestHome home;
    Book book;
    Fixture() { openNewBook(book, home.file("k.mdb")); }
};

} // namespace

class TestCategoryDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The name dialog refuses the existing name "Auto" without closing: accept() leaves it visible
    // and a "gibt es schon" message appears. The second name is stored trimmed, the grid grows
    // from 10 to 11 rows, and the new row becomes current.
    void duplicateNameKeepsTheDialogOpen() {
        Fixture f;
        CategoryDialog form;
        form.setBook(&f.book);
        form.prepare(0);
        QCOMPARE(form.mainGrid()->rowCount(), 10);
        int attempts = 0;
        whenModal([&](QWidget* dlg) {
            auto* edit = qobject_cast<CategoryNameDialog*>(dlg);
            QCOMPARE(edit->windowTitle(), QString("Neue Hauptkategorie anlegen"));
            edit->field()->setText("Auto");
            edit->accept(); // refused: stays open
            ++attempts;
            QVERIFY(edit->isVisible());
            edit->field()->setText("  Haustiere ");
            edit->accept();
        });
        form.newMain();
        QCOMPARE(attempts, 1);
        QVERIFY(f.home.messages().texts().first().contains("gibt es schon"));
        QCOMPARE(form.mainGrid()->rowCount(), 11);
        QCOMPARE(form.mainGrid()->currentItem()->text(), QString("Haustiere"));
        QCOMPARE(
            Query::scalar(f.book, "select count(*) from Hauptkat where Hauptkategorie = 'Haustiere'").toInt(),
            1);

        // Renaming asks with both names and keeps the row.
        QVERIFY(form.selectMain("Einkauf"));
        whenModal([](QWidget* dlg) {
            auto* edit = qobject_cast<CategoryNameDialog*>(dlg);
            QCOMPARE(edit->field()->text(), QString("Einkauf"));
            edit->field()->setText("Lebensmittel");
            edit->accept();
        });
        f.home.messages().clear();
        form.renameMain();
        QCOMPARE(
            f.home.messages().texts(),
            QStringList{"Soll die Hauptkategorie \" Einkauf \" in  \" Lebensmittel \" umbenannt werden ?"});
        QCOMPARE(Categories::mainNameOf(f.book, 2), QString("Lebensmittel"));
        QCOMPARE(form.subGrid()->rowCount(), 2);
    }

    // In mode 1, assignSlot(true) stores "main / sub" in slot 1, while slot 2 keeps its
    // placeholder label.
    void watchedModeAssignsSlots() {
        Fixture f;
        CategoryDialog form;
        form.setBook(&f.book);
        form.prepare(1);
        QCOMPARE(form.windowTitle(), QString("Kategorien für Extra´s festlegen"));
        QVERIFY(form.selectMain("Auto"));
        QVERIFY(form.selectSub("Tanken"));
        form.assignSlot(true);
        QCOMPARE(Categories::slotLabel(f.book, 1), QString("Auto / Tanken"));
        QCOMPARE(Categories::slotLabel(f.book, 2), QString("Zuweisung - klick Mich"));
    }

    void treeOrderAndMoving() {
        Fixture f;
        Settings::instance().categoriesAlphabetical = true;
        Settings::instance().subcategoriesHidden = false;
        BookingFixture fx(f.home.file("baum.mdb"));
        Book& book = fx.book;
        CategoryPanel panel(fx.session, Settings::instance());
        panel.readCategoryTree();
        // The tree's single top item is "Alle Kategorien anzeigen", with the main categories as
        // its children in alphabetical order.
        QTreeWidgetItem* root = panel.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("Alle Kategorien anzeigen"));
        QCOMPARE(root->child(4)->text(0), QString::fromUtf8("Kleidung / Wäsche"));
        // Selecting a sub-category sets the session's selection to level 3 with both names.
        QVERIFY(panel.selectNode("Gehalt", "Nuvia"));
        QCOMPARE(fx.session.view().selection.level, 3);
        QCOMPARE(fx.session.view().selection.main, QString("Gehalt"));
        QCOMPARE(fx.session.view().selection.sub, QString("Nuvia"));
        // In alphabetical order a move asks first; Cancel changes nothing.
        f.home.messages().queueAnswer(Messages::Answer::Cancel);
        // In alphabetical order a move asks first. Cancel leaves the setting on and "Gehalt" at
        // index 2 of the stored main order.
        panel.moveSelected(true);
        QVERIFY(Settings::instance().categoriesAlphabetical);
        QCOMPARE(Categories::mainNames(book, false).at(2), QString("Gehalt"));
        // OK switches to own order and moves.
        panel.moveSelected(true);
        // With no answer queued, the move switches to own order and moves "Gehalt" from index 2 to
        // child 1. The selection becomes the main category at level 1.
        QVERIFY(!Settings::instance().categoriesAlphabetical);
        QCOMPARE(panel.tree()->topLevelItem(0)->child(1)->text(0), QString("Gehalt"));
        QCOMPARE(fx.session.view().selection.main, QString("Gehalt"));
        QCOMPARE(fx.session.view().selection.level, 1);
        // Hiding with the indicator.
        Settings::instance().showAllCategories = false;
        // With showAllCategories off, hiding asks and then counts "Gehalt" as hidden, and the
        // indicator shows that count as text.
        panel.toggleSelectedShown();
        QCOMPARE(f.home.messages().texts().last(), QString("Soll \"Gehalt\" wirklich versteckt werden ?"));
        QCOMPARE(panel.hiddenCount(), 1);
        QCOMPARE(panel.hiddenIndicatorText(), QString("1"));
        // Restores the default settings that this test changed.
        Settings::instance() = Settings();
    }
};

QTEST_MAIN(TestCategoryDialogs)
#include "test_categorydialogs.moc"
