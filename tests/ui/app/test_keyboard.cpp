#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "store/book.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingstab.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The focus widget gets the key, as with a real keyboard.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key), mods);
}

void typeText(const QString& text) {
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

// A home with one book of a few bookings this month, opened by a shown main window.
struct OpenWindow {
    TestHome home;
    std::unique_ptr<MainWindow> window;

    OpenWindow() {
        const QString path = home.file("Datenbank/A.mdb");
        {
            Book b;
            openNewBook(b, path);
            for (int day = 1; day <= 5; ++day) {
                TestBooking r;
                r.date = QDate(2026, 12, day);
                r.amount = -10.0 * day;
                addTestBooking(b, r);
            }
        }
        openAtNextStart(path);
        window = std::make_unique<MainWindow>();
        window->show();
        QTRY_COMPARE(window->currentBookName(), QString("A.mdb"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
    }
    QTableView* grid() const { return window->bookingsTab()->findChild<QTableView*>("GridBuchungen"); }
    QVariantList last(const QString& columns) {
        Query q(window->book(), "select " + columns + " from Zahlungen_TB order by Nr desc");
        q.open();
        QVariantList out;
        for (int i = 0; i < q.fieldNames().size(); ++i)
            out << q.value(i);
        return out;
    }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<PasswordDialogCanceller> m_closer;

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        // The default-password warning opens the password dialog; these tests leave it.
        m_closer = std::make_unique<PasswordDialogCanceller>();
    }
    void cleanup() {
        Clock::reset();
        m_closer.reset();
    }

    void treeHasTheFocusAfterABookOpens() {
        OpenWindow o;
        QTRY_COMPARE(QApplication::focusWidget(), o.window->tree());
        // Also after switching books, which runs the same sequence.
        o.grid()->setFocus();
        QVERIFY(o.window->openBookFile(o.home.file("Datenbank/A.mdb")));
        o.window->activateWindow(); // after the password warning's dialog
        QTRY_COMPARE(QApplication::focusWidget(), o.window->tree());
    }

    // Tab walks tree, filter bar, grid and panels and comes round to the tree; the grid's
    // cells never keep it, in either direction.
    void tabLeavesTheGridAndReachesTheTree() {
        OpenWindow o;
        QTableView* grid = o.grid();
        QVERIFY(o.window->bookingsTab()->isAncestorOf(grid));
        for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
            grid->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), grid);
            const QModelIndex cell = grid->currentIndex();
            press(Qt::Key_Tab, mods);
            QVERIFY(QApplication::focusWidget() != grid);
            QCOMPARE(grid->currentIndex(), cell);
            int steps = 0;
            while (QApplication::focusWidget() != o.window->tree() && steps++ < 200)
                press(Qt::Key_Tab, mods);
            QCOMPARE(QApplication::focusWidget(), o.window->tree());
        }
        // From the tree the filter bar comes before the grid.
        bool filterBarSeen = false;
        int steps = 0;
        while (QApplication::focusWidget() != grid && steps++ < 200) {
            press(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            filterBarSeen = filterBarSeen || f->objectName() == "ButtonTag";
        }
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(filterBarSeen);
        // Within the grid the arrow keys move.
        const int row = grid->currentIndex().row();
        press(Qt::Key_Up);
        QCOMPARE(grid->currentIndex().row(), row - 1);
    }

    // An expense into "Einkauf / Drogerie" and an income, with key events alone, from the
    // tree through the booking window.
    void bookingWithTheKeyboardAlone() {
        OpenWindow o;
        QTRY_COMPARE(QApplication::focusWidget(), o.window->tree());
        // The tree: "Einkauf" by its first letter; the booking window starts with its first
        // sub-category.
        typeText("E");
        QCOMPARE(o.window->tree()->currentItem()->text(0), QString("Einkauf"));
        QCOMPARE(QApplication::focusWidget(), o.window->tree());
        bool expense = false;
        whenModal([&](QWidget* dlg) {
            auto* form = qobject_cast<BookingDialog*>(dlg);
            QVERIFY(form);
            QTRY_VERIFY(form->isActiveWindow());
            QCOMPARE(form->categoryDisplay()->text(), QString("Einkauf / Drogerie"));
            QCOMPARE(QApplication::focusWidget(), form->amountField());
            typeText("12,5");
            press(Qt::Key_Return); // adds up, on to the booking button
            press(Qt::Key_Return); // books
            expense = true;
        });
        press(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(expense);
        QCOMPARE(o.last("Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id"), (QVariantList{-12.5, 0, 2, 7}));
        o.window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), o.window.get());
        QTRY_VERIFY(QApplication::focusWidget());

        // The income: the categories chosen in the window's lists by keys.
        bool income = false;
        whenModal([&](QWidget* dlg) {
            auto* form = qobject_cast<BookingDialog*>(dlg);
            QVERIFY(form);
            QTRY_VERIFY(form->isActiveWindow());
            press(Qt::Key_H, Qt::AltModifier); // "Hauptkategorie"
            QCOMPARE(QApplication::focusWidget(), form->mainList());
            typeText("G");
            QCOMPARE(form->categoryDisplay()->text(), QString("Gehalt / Nuvia"));
            QCOMPARE(QApplication::focusWidget(), form->mainList());
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), form->subList());
            press(Qt::Key_Down);
            QCOMPARE(form->categoryDisplay()->text(), QString("Gehalt / Ulmo"));
            press(Qt::Key_Return); // on to the amount, not the booking button
            QVERIFY(form->isVisible());
            QCOMPARE(QApplication::focusWidget(), form->amountField());
            typeText("2000");
            press(Qt::Key_E, Qt::AltModifier); // "Einnahme"
            QTRY_VERIFY(form->incomeButton()->isChecked());
            press(Qt::Key_T, Qt::AltModifier); // "Betrag"
            QCOMPARE(QApplication::focusWidget(), form->amountField());
            press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form->bookButton());
            press(Qt::Key_Return);
            income = true;
        });
        press(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(income);
        QCOMPARE(o.last("Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id"), (QVariantList{2000.0, -1, 3, 9}));
        QCOMPARE(o.home.messages().texts().filter("Es wurde noch keine"), QStringList());
    }

    void menusHaveUniqueAccelerators() {
        OpenWindow o;
        QStringList faults = Keyboard::acceleratorFaults(o.window->menuBar());
        for (QMenu* m : o.window->findChildren<QMenu*>())
            if (!o.window->menuBar()->isAncestorOf(m) && !Keyboard::isQtOwnMenu(m))
                faults << Keyboard::acceleratorFaults(m, false);
        auto* booking = o.window->bookingsTab()->commands()->bookingDialog();
        faults << Keyboard::acceleratorFaults(booking->findChild<QMenuBar*>());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    void acceleratorsAreGivenOnce_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("letters");
        QTest::newRow("word starts first")
            << QStringList{"Auto-Update", "Auto Plus", "Abbruch"} << QStringList{"a", "p", "b"};
        QTest::newRow("given letters stay")
            << QStringList{"Datei", "&Drucken", "Druck&vorschau"} << QStringList{"a", "d", "v"};
        QTest::newRow("a shared given letter is replaced")
            << QStringList{"&Neu", "&Nachher"} << QStringList{"n", "a"};
        QTest::newRow("a plain ampersand stays plain") << QStringList{"Müller & Sohn"} << QStringList{"m"};
        // A company name in a popup entry marks no letter of its own.
        QTest::newRow("a name from the book")
            << QStringList{"Gehe zu: " + Keyboard::literalMenuText("B&Q Baumarkt")} << QStringList{"g"};
    }
    void acceleratorsAreGivenOnce() {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, letters);
        QMenu menu;
        for (const QString& c : captions)
            menu.addAction(c);
        Keyboard::keepAcceleratorsUnique(&menu);
        QStringList got;
        for (QAction* a : menu.actions())
            got << Keyboard::acceleratorOf(a->text());
        QCOMPARE(got.mid(0, letters.size()), letters);
        QCOMPARE(Keyboard::acceleratorFaults(&menu), QStringList());
        // An entry put in later gets its own letter when the menu opens.
        menu.addAction("Noch eins");
        QCOMPARE(Keyboard::acceleratorFaults(&menu), QStringList());
    }

    // Each tab of the main window and the booking window: every control reachable by Tab,
    // no view keeping Tab, no letter twice; Escape closes the booking window.
    void everyWindowWorksWithTheKeyboard() {
        OpenWindow o;
        QStringList faults;
        for (int i = 0; i < o.window->tabs()->count(); ++i) {
            o.window->tabs()->setCurrentIndex(i);
            for (const QString& f : Keyboard::windowFaults(o.window.get()))
                faults << o.window->tabs()->tabText(i) + ": " + f;
        }
        o.window->tabs()->setCurrentIndex(0);
        BookingDialog* form = o.window->bookingsTab()->commands()->bookingDialog();
        form->prepareNew("Auto", "Tanken");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (const QString& f : Keyboard::windowFaults(form))
            faults << "TAusgabeform: " + f;
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        press(Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
