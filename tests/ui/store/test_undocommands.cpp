#include "analysis/savings.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/money.h"
#include "bookings/transfer.h"
#include "categories/categories.h"
#include "store/booklist.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/analysis/savingspanel.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The main window on a book of five bookings in December 2026, today's month.
struct OpenWindow {
    TestHome home;
    QString path = home.file("Datenbank/A.mdb");
    std::unique_ptr<MainWindow> window;

    OpenWindow() {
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
    BookingsTab* tab() const { return window->bookingsTab(); }
    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    int bookings() const {
        return Query::scalar(window->book(), "select count(*) from Zahlungen_TB").toInt();
    }
    // The entry's text as the menu shows it, without its accelerator mark.
    static QString plain(const QAction* a) {
        QString t = a->text();
        t.replace("&&", "\x01").remove('&').replace("\x01", "&");
        return t;
    }
    void press(QWidget* target, QKeyCombination key) {
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
};

} // namespace

class TestUndoCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<PasswordDialogCanceller> m_closer;

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        m_closer = std::make_unique<PasswordDialogCanceller>();
    }
    void cleanup() {
        Clock::reset();
        m_closer.reset();
    }

    // A deleted booking comes back with Ctrl+Z and goes again with Ctrl+Y; the entries
    // name what they would do after every change, and the views refresh once.
    void deletedBookingComesBackThroughTheMenu() {
        OpenWindow o;
        QAction* undo = o.entry("MenuRueckgaengig");
        QAction* redo = o.entry("MenuWiederholen");
        QVERIFY(undo && redo);
        // Opening a fresh book (which stores its main password anew) offers nothing.
        QCOMPARE(o.plain(undo), QString("Rückgängig"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(o.plain(redo), QString("Wiederholen"));
        QVERIFY(!redo->isEnabled());

        BookingsTab* tab = o.tab();
        QCOMPARE(tab->model()->rowCount(), 5);
        const qint64 nr = tab->model()->row(2).nr;
        o.tab()->commands()->deleteBooking(nr); // the question is answered with Yes
        QCOMPARE(o.bookings(), 4);
        QCOMPARE(o.plain(undo), QString("Rückgängig: Buchung gelöscht"));
        QVERIFY(undo->isEnabled());
        // Something new done ends what could be done again.
        QCOMPARE(o.plain(redo), QString("Wiederholen"));
        QVERIFY(!redo->isEnabled());
        QTRY_COMPARE(tab->model()->rowCount(), 4);

        QSignalSpy refreshes(&o.window->session(), &BookSession::bookingsChanged);
        o.press(tab->grid(), Qt::CTRL | Qt::Key_Z);
        QCOMPARE(o.bookings(), 5);
        QCOMPARE(refreshes.size(), 1);
        QTRY_COMPARE(tab->model()->rowCount(), 5);
        QCOMPARE(o.plain(undo), QString("Rückgängig"));
        QCOMPARE(o.plain(redo), QString("Wiederholen: Buchung gelöscht"));
        QVERIFY(redo->isEnabled());

        o.press(tab->grid(), Qt::CTRL | Qt::Key_Y);
        QCOMPARE(o.bookings(), 4);
        QCOMPARE(o.plain(undo), QString("Rückgängig: Buchung gelöscht"));
        o.press(tab->grid(), Qt::CTRL | Qt::SHIFT | Qt::Key_Z); // the other redo key: nothing to redo
        QCOMPARE(o.bookings(), 4);
        undo->trigger(); // the menu's entry itself
        QCOMPARE(o.bookings(), 5);
        o.press(tab->grid(), Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(o.bookings(), 4);
        QVERIFY(o.home.messages().texts().filter("Rückgängig").isEmpty());

        // The grid's popup starts with the same two entries.
        QStringList head;
        QTimer::singleShot(0, [&head] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions().mid(0, 3))
                head << (a->isSeparator() ? QString("-") : OpenWindow::plain(a));
            menu->close();
        });
        Q_EMIT tab->grid()->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(head, (QStringList{"Rückgängig: Buchung gelöscht", "Wiederholen", "-"}));
    }

    // A later change of the same booking by another program refuses the undo with its
    // reason; the book stays as it is, the grid and the sums show the other program's amount
    // at once, and the step is not offered again until the book changes.
    void refusalIsShownWithItsReason() {
        OpenWindow o;
        const qint64 nr = o.tab()->model()->row(0).nr;
        auto shownAmount = [&o, nr] {
            for (int r = 0; r < o.tab()->model()->rowCount(); ++r)
                if (o.tab()->model()->row(r).nr == nr)
                    return o.tab()->model()->row(r).amount;
            return Money();
        };
        {
            Operation op(o.window->book(), "Buchung geändert", OperationKind::Booking);
            Query(o.window->book(),
                  "update Zahlungen_TB set Zahlungsbetrag = -99 where Nr = " + QString::number(nr))
                .exec();
            o.window->book().noteChanged(BookChange::Bookings, {nr});
            op.commit();
        }
        QCOMPARE(o.plain(o.entry("MenuRueckgaengig")), QString("Rückgängig: Buchung geändert"));
        QTRY_COMPARE(shownAmount(), Money::fromDouble(-99));
        const Money total = o.tab()->sums().listedTotal;
        {
            Book other;
            QVERIFY(other.open(o.path));
            other.setProgramInstance({"anderes-programm", "kollege@buero"});
            Operation op(other, "Buchung geändert", OperationKind::Booking);
            Query(other, "update Zahlungen_TB set Zahlungsbetrag = -77 where Nr = " + QString::number(nr))
                .exec();
            op.commit();
        }
        // Refused because of the other program's change: the views show that change at once.
        QSignalSpy external(&o.window->session(), &BookSession::changedExternally);
        o.home.messages().clear();
        o.entry("MenuRueckgaengig")->trigger();
        QCOMPARE(external.size(), 1);
        QCOMPARE(o.home.messages().shown.size(), 1);
        const ScriptedMessages::Shown shown = o.home.messages().shown.at(0);
        QCOMPARE(shown.kind, Messages::Kind::Warning);
        QVERIFY2(shown.text.contains("geändert"), qPrintable(shown.text));
        QCOMPARE(Query::scalar(o.window->book(),
                               "select Zahlungsbetrag from Zahlungen_TB where Nr = " + QString::number(nr))
                     .toDouble(),
                 -77.0);
        QTRY_COMPARE(shownAmount(), Money::fromDouble(-77));
        QCOMPARE(o.tab()->sums().listedTotal, total + Money::fromDouble(22));
        QAction* undo = o.entry("MenuRueckgaengig");
        QCOMPARE(o.plain(undo), QString("Rückgängig: Buchung geändert"));
        QVERIFY(!undo->isEnabled());
        QVERIFY2(undo->toolTip().contains("wurde danach geändert"), qPrintable(undo->toolTip()));
        o.press(o.tab()->grid(), Qt::CTRL | Qt::Key_Z);
        QCOMPARE(o.home.messages().shown.size(), 1);
    }

    // Two changes of one booking, taken back and done again with the keys: every step the menu
    // offers is done, and the grid follows each one.
    void twoChangesOfOneBookingBackAndForth() {
        OpenWindow o;
        const qint64 nr = o.tab()->model()->row(0).nr;
        const double original = o.tab()->model()->row(0).amount.toDouble();
        auto shownAmount = [&o, nr] {
            for (int r = 0; r < o.tab()->model()->rowCount(); ++r)
                if (o.tab()->model()->row(r).nr == nr)
                    return o.tab()->model()->row(r).amount;
            return Money();
        };
        o.home.messages().clear();
        for (double amount : {6.66, 7.77}) {
            Operation op(o.window->book(), "Buchung geändert", OperationKind::Booking);
            Query(o.window->book(),
                  QString("update Zahlungen_TB set Zahlungsbetrag = %1 where Nr = %2").arg(amount).arg(nr))
                .exec();
            op.commit();
        }
        const QList<QPair<QKeyCombination, double>> steps = {
            {Qt::CTRL | Qt::Key_Z, 6.66}, {Qt::CTRL | Qt::Key_Z, original}, {Qt::CTRL | Qt::Key_Y, 6.66},
            {Qt::CTRL | Qt::Key_Y, 7.77}, {Qt::CTRL | Qt::Key_Z, 6.66},     {Qt::CTRL | Qt::Key_Y, 7.77}};
        for (const auto& [key, amount] : steps) {
            QAction* entry = o.entry(key.key() == Qt::Key_Z ? "MenuRueckgaengig" : "MenuWiederholen");
            QVERIFY(entry->isEnabled());
            o.press(o.tab()->grid(), key);
            QCOMPARE(Query::scalar(o.window->book(), "select Zahlungsbetrag from Zahlungen_TB where Nr = " +
                                                         QString::number(nr))
                         .toDouble(),
                     amount);
            QTRY_COMPARE(shownAmount(), Money::fromDouble(amount));
        }
        QVERIFY2(o.home.messages().shown.isEmpty(), qPrintable(o.home.messages().texts().join('\n')));
        QVERIFY(!o.entry("MenuWiederholen")->isEnabled());
    }

    // Taking back a transfer takes back the other book's side too, and the savings total,
    // which sums that book, follows at once.
    void transferTakenBackRefreshesTheSavingsTotal() {
        OpenWindow o;
        const QString savings = o.home.file("Datenbank/Sparbuch.mdb");
        {
            Book b;
            openNewBook(b, savings);
        }
        QVERIFY(Savings::save(Savings::listFile(Home::savingsFolder(), "A.mdb", 1), savings, "", false));
        auto* panel = o.window->findChild<SavingsPanel*>();
        QVERIFY(panel);
        Book target;
        QVERIFY(target.open(savings));
        Transfer::Request r;
        r.date = QDate(2026, 12, 10);
        r.amountText = "25";
        r.sourceMain = r.targetMain = "Auto";
        r.sourceSub = r.targetSub = "Tanken";
        QVERIFY(Transfer::execute(o.window->book(), target, r).ok);
        panel->refresh();
        QCOMPARE(panel->totalField()->text(), Money::fromCents(25'00).toCurrency());
        QCOMPARE(o.plain(o.entry("MenuRueckgaengig")), QString("Rückgängig: Umbuchung nach Sparbuch"));
        o.home.messages().clear();
        o.entry("MenuRueckgaengig")->trigger();
        QVERIFY2(o.home.messages().shown.isEmpty(), qPrintable(o.home.messages().texts().join('\n')));
        QCOMPARE(Query::scalar(target, "select count(*) from Zahlungen_TB").toInt(), 0);
        QCOMPARE(panel->totalField()->text(), Money::fromCents(0).toCurrency());
        o.entry("MenuWiederholen")->trigger();
        QCOMPARE(Query::scalar(target, "select count(*) from Zahlungen_TB").toInt(), 1);
        QCOMPARE(panel->totalField()->text(), Money::fromCents(25'00).toCurrency());
    }

    // In a text field the keys undo the typing, not the book.
    void textFieldsKeepTheirOwnUndo() {
        OpenWindow o;
        o.tab()->commands()->deleteBooking(o.tab()->model()->row(0).nr);
        QCOMPARE(o.bookings(), 4);
        auto* search = o.tab()->findChild<QLineEdit*>("EditSuche");
        auto* todo = o.window->findChild<QPlainTextEdit*>("ToDoMemo");
        QVERIFY(search && todo);
        for (QWidget* field : QList<QWidget*>{search, todo}) {
            field->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), field);
            QTest::keyClicks(field, "abc");
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
            const QString text =
                field == search ? search->text() : qobject_cast<QPlainTextEdit*>(field)->toPlainText();
            QVERIFY2(!text.contains("abc"), qPrintable(text)); // the typing was taken back
            QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(o.bookings(), 4);
            QVERIFY(o.entry("MenuRueckgaengig")->isEnabled());
        }
        o.press(o.tab()->grid(), Qt::CTRL | Qt::Key_Z);
        QCOMPARE(o.bookings(), 5);
    }

    // A selected category renamed, taken back and done again stays selected under its name
    // of the moment, in the tree and in the grid; one that is gone gives way to all categories.
    void selectionFollowsTheCategoriesTakenBack() {
        OpenWindow o;
        Book& book = o.window->book();
        QVERIFY(Categories::renameMain(book, 1, "Wagen").ok);
        BookSession& session = o.window->session();
        session.setSelection(CategorySelection{1, false, "Wagen", QString()});
        QTRY_COMPARE(o.tab()->model()->rowCount(), 5);
        QTreeWidget* tree = o.window->categoryPanel()->tree();
        const auto shown = [&] {
            const CategorySelection& sel = session.view().selection;
            const QTreeWidgetItem* item = tree->currentItem();
            return QStringList{sel.all ? "alle" : sel.main, sel.sub, item ? item->text(0) : QString()};
        };
        QCOMPARE(shown(), (QStringList{"Wagen", "", "Wagen"}));

        o.press(o.tab()->grid(), Qt::CTRL | Qt::Key_Z);
        QCOMPARE(shown(), (QStringList{"Auto", "", "Auto"}));
        QTRY_COMPARE(o.tab()->model()->rowCount(), 5);
        o.press(o.tab()->grid(), Qt::CTRL | Qt::Key_Y);
        QCOMPARE(shown(), (QStringList{"Wagen", "", "Wagen"}));
        QTRY_COMPARE(o.tab()->model()->rowCount(), 5);

        // A new sub-category selected, then taken back: nothing of it is left to show.
        const Categories::Change added = Categories::newSub(book, 2, "Getraenke");
        QVERIFY(added.ok);
        session.setSelection(CategorySelection{3, false, Categories::mainNameOf(book, 2), "Getraenke"});
        o.press(o.tab()->grid(), Qt::CTRL | Qt::Key_Z);
        QCOMPARE(shown(), (QStringList{"alle", "", tree->topLevelItem(0)->text(0)}));
        QTRY_COMPARE(o.tab()->model()->rowCount(), 5);
    }
};

QTEST_MAIN(TestUndoCommands)
#include "test_undocommands.moc"
