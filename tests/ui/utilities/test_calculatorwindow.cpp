/*
 * Tests CalculatorWindow: typing and computing on the tape, the nine memory buttons, the net and
 * gross converter with its decimal places, keeping the window on screen, and saving its place and
 * options to the settings file. CalculatorPlace's two placing functions are checked with fixed
 * rectangles, independent of real screens. The Booking fixture wires a BookingDialog and the
 * calculator with the same signal connections the main window makes, so that autostart, docking at
 * an offset from the dialog, reparenting and handing over a result can be followed through the
 * dialog's own buttons and menu.
 */
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "testsupport.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/common/messages.h"
#include "ui/utilities/calculatorplace.h"
#include "ui/utilities/calculatorwindow.h"
#include "ui/utilities/netgrossconverter.h"
#include "uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QtTest>

namespace {

// Keys as the user types them on the tape.
void typeKeys(QWidget* target, const QString& keys) {
    // Sends only KeyPress events, one per character, each with a key code and the text the widget
    // would receive.
    for (QChar c : keys) {
        // Other characters are mapped through their upper-case code point, which matches Qt's key
        // codes for letters and digits.
        const int key = c == '\n'   ? int(Qt::Key_Return)
                        : c == ','  ? int(Qt::Key_Comma)
                        : c == '+'  ? int(Qt::Key_Plus)
                        : c == '-'  ? int(Qt::Key_Minus)
                        : c == '*'  ? int(Qt::Key_Asterisk)
                        : c == '/'  ? int(Qt::Key_Slash)
                        : c == '\b' ? int(Qt::Key_Backspace)
                                    : int(c.toUpper().unicode());
        // Return and Backspace carry no text, so the widget has to act on the key code alone.
        const QString text = c == '\n' || c == '\b' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
}

QRect screenArea() {
    // The primary screen minus areas such as task bars, where placed windows are expected to land.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString iniValue(const QString& key) {
    // Reads the settings file from disk anew, so the tests see what was actually written, not what
    // Settings holds in memory.
    return IniFile(Home::settingsFile()).value("Optionen", key);
}

// A booking window with a book, and the calculator wired to it as the main window does.
struct Booking {
    TestHome home;
    Book book;
    // Declared before the dialog and calculator that take it as parent, so it outlives them;
    // members are destroyed in reverse order, and the children are gone before main would delete
    // them.
    QWidget main;
    BookingDialog dialog{&main};
    CalculatorWindow calculator{&main};
    Booking() {
        openNewBook(book, home.file("b.mdb"));
        dialog.setBook(&book);
        dialog.setModal(false);
        calculator.setBookingWindow(&dialog);
        QObject::connect(&dialog, &BookingDialog::calculatorRequested, &calculator,
                         &CalculatorWindow::bookingButtonClicked);
        QObject::connect(&dialog, &BookingDialog::calculatorDockingOn, &calculator,
                         &CalculatorWindow::dockingSwitchedOn);
        QObject::connect(&calculator, &CalculatorWindow::transferRequested, &dialog,
                         &BookingDialog::takeCalculatorValue);
        // Far enough from the screen's edges that the docked place is on it.
        const QRect area = screenArea();
        // With the docking offset of 354 by 118 used below, the docked calculator lands at 246, 32
        // inside the area, and at 32, 32 when extended by another 214.
        dialog.move(area.left() + 600, area.top() + 150);
    }
};

} // namespace

class TestCalculatorWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingOnTheTape() {
        TestHome home;
        CalculatorWindow w;
        // TRechnerform is the object name the window is known by.
        QCOMPARE(w.objectName(), QString("TRechnerform"));
        QCOMPARE(w.windowTitle(), QString("Auto-Memory-Rechner (+,-,*,/)"));
        typeKeys(w.tape(), "12,5+7,25\n");
        // The tape shows the expression with spaced operators, the result line, an empty line, and
        // a new line that already holds the result to carry on from it.
        QCOMPARE(w.tape()->toPlainText(), QString("12,5 + 7,25 \n19,75\n\n19,75"));
        QCOMPARE(w.memoryButton(0)->text(), QString("19,75"));
        QCOMPARE(w.memoryButton(1)->text(), QString("Mem 2"));
        QCOMPARE(w.transferButton()->text(), QString("19,75 / Eintragen"));
        // Block 3 is that fourth line; the cursor waits at its end.
        QCOMPARE(w.tape()->textCursor().blockNumber(), 3);
        QVERIFY(w.tape()->textCursor().atBlockEnd());

        // Letters and blanks stay off the tape; "p" is percent; a pasted expression is typed.
        w.clearTape();
        // The x and the blank are dropped, and 200 * 19% gives 38.
        typeKeys(w.tape(), "x 200*19p\n");
        QCOMPARE(w.tape()->toPlainText(), QString("200 * 19% \n38\n\n38"));
        QGuiApplication::clipboard()->setText("-2\n");
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
        QApplication::sendEvent(w.tape(), &paste);
        // The pasted text is typed after the 38 on the new line, and 38 - 2 gives 36.
        QCOMPARE(w.tape()->toPlainText().split('\n').last(), QString("36"));

        // A line that cannot be computed says why and appends nothing.
        w.clearTape();
        typeKeys(w.tape(), "5/0\n");
        QCOMPARE(w.tape()->toPlainText(), QString("5 / 0"));
        QVERIFY(w.messageLabel()->isVisibleTo(&w));
        QCOMPARE(w.messageLabel()->text(), QString("Division durch 0 ist nicht möglich."));
        // A backspace removes the 0, and 5 / 4 computes, which hides the message again.
        typeKeys(w.tape(), "\b4\n");
        QVERIFY(!w.messageLabel()->isVisibleTo(&w));

        // A click on an earlier line continues there.
        QTextCursor c(w.tape()->document()->findBlockByNumber(0));
        w.tape()->setTextCursor(c);
        // Moving the text cursor onto block 0 makes it the calculator's current line.
        QCOMPARE(w.calculator().currentLine(), 0);
    }

    void memoryButtons() {
        TestHome home;
        CalculatorWindow w;
        typeKeys(w.tape(), "10-30\n");
        QCOMPARE(w.tape()->toPlainText().split('\n').last(), QString("-20"));
        // The tape shows -20, yet the memory caption shows 20.
        QCOMPARE(w.memoryButton(0)->text(), QString("20"));
        w.clearTape();
        typeKeys(w.tape(), "3*");
        // A memory button inserts its value at the cursor and makes it the value offered for
        // transfer.
        w.memoryButton(0)->click();
        QCOMPARE(w.tape()->toPlainText(), QString("3 * 20"));
        QCOMPARE(w.transferButton()->text(), QString("20 / Eintragen"));
        w.memoryButton(5)->click(); // unused: nothing happens
        QCOMPARE(w.tape()->toPlainText(), QString("3 * 20"));
        typeKeys(w.tape(), "\n");
        QCOMPARE(w.memoryButton(1)->text(), QString("60"));

        // Nine results fill the buttons; the tenth drops the oldest.
        for (int i = 3; i <= 10; ++i) {
            w.clearTape();
            typeKeys(w.tape(), QString("%1+0\n").arg(i));
        }
        QStringList captions;
        for (int i = 0; i < 9; ++i)
            captions << w.memoryButton(i)->text();
        QCOMPARE(captions, (QStringList{"60", "3", "4", "5", "6", "7", "8", "9", "10"}));

        // The tape's popup offers the memories with F1 to F9.
        QAction* third = nullptr;
        // The memory actions are looked up by caption; "Mem 3" still has that text while its
        // button shows 4.
        for (QAction* a : w.actions())
            if (a->text() == "Mem 3")
                third = a;
        QVERIFY(third);
        QCOMPARE(third->shortcut(), QKeySequence(Qt::Key_F3));
        w.clearTape();
        third->trigger();
        // On an empty tape the value is inserted after a blank.
        QCOMPARE(w.tape()->toPlainText(), QString(" 4"));

        w.clearMemory();
        QCOMPARE(w.memoryButton(8)->text(), QString("Mem 9"));
        QCOMPARE(w.transferButton()->text(), QString("Eintragen"));
    }

    void netAndGross() {
        TestHome home;
        CalculatorWindow w;
        NetGrossConverter* c = w.converter();
        // Extending widens the window to show the net and gross converter.
        w.setExtended(true);
        QCOMPARE(w.width(), CalculatorWindow::kExtendedWidth);
        QCOMPARE(w.extendButton()->text(), QString("einfach  >>>"));
        QCOMPARE(c->rateEdit()->text(), QString("19"));
        // Keys other than digits and one comma are not taken.
        typeKeys(c->netEdit(), "2a,5,0");
        // The letter and the second comma are refused, leaving 2,50.
        QCOMPARE(c->netEdit()->text(), QString("2,50"));
        c->convertFromNet();
        // 2,50 at 19% gives 2,975 gross, shown rounded to two places as 2,98, with 0,48 tax.
        QCOMPARE(c->grossEdit()->text(), QString("2,98"));
        QCOMPARE(c->vatEdit()->text(), QString("0,48"));

        // A click into the rate switches 19 and 7 and empties the amounts.
        QTest::mouseClick(c->rateEdit(), Qt::LeftButton);
        QCOMPARE(c->rateEdit()->text(), QString("7"));
        QVERIFY(c->netEdit()->text().isEmpty() && c->grossEdit()->text().isEmpty() &&
                c->vatEdit()->text().isEmpty());
        c->grossEdit()->setText("107");
        c->convertFromGross();
        // 107 gross at 7% gives 100 net and 7 tax.
        QCOMPARE(c->netEdit()->text(), QString("100"));
        QCOMPARE(c->vatEdit()->text(), QString("7"));
        // A click into one amount field empties the other.
        QTest::mouseClick(c->netEdit(), Qt::LeftButton);
        QVERIFY(c->grossEdit()->text().isEmpty());

        // The decimal places: list and menu agree, and a change empties the amounts.
        c->grossEdit()->setText("1");
        c->convertFromGross();
        // 1 gross at 7% is 0,934579... net, shown at two places.
        QCOMPARE(c->netEdit()->text(), QString("0,93"));
        w.decimalsList()->setCurrentIndex(2);
        // activated is emitted by hand because setCurrentIndex alone does not emit it; index 2
        // selects four places.
        Q_EMIT w.decimalsList()->activated(2);
        QCOMPARE(w.decimals(), 4);
        QVERIFY(w.decimalsAction(4)->isChecked());
        QVERIFY(c->netEdit()->text().isEmpty());
        // The menu action and the list stay in step both ways.
        w.decimalsAction(6)->trigger();
        QCOMPARE(w.decimalsList()->currentText(), QString(" 6"));
        c->grossEdit()->setText("1");
        c->convertFromGross();
        QCOMPARE(c->netEdit()->text(), QString("0,934579"));

        w.setExtended(false);
        QCOMPARE(w.width(), CalculatorWindow::kSimpleWidth);
        QCOMPARE(w.extendButton()->text(), QString("erweitert  >>>"));
    }

    void keptOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside") << QRect(100, 100, 356, 470) << QPoint(100, 100);
        // Pulled right to x 0, the left edge of the leftmost screen.
        QTest::newRow("left of every screen") << QRect(-5000, 200, 356, 470) << QPoint(0, 200);
        // The bottom edge is raised to the second screen's 1200: 1200 - 470 = 730.
        QTest::newRow("below, on the second screen") << QRect(2500, 3000, 356, 470) << QPoint(2500, 730);
        // From x 1800, 120 of its 356 pixels lie on the first screen and 236 on the second, so it
        // goes onto the second, at x 1920.
        QTest::newRow("across both, mostly right") << QRect(1800, 100, 356, 470) << QPoint(1920, 100);
        // A frame bigger than every screen is put at the top-left corner.
        QTest::newRow("larger than the screen") << QRect(50, 50, 3000, 2000) << QPoint(0, 0);
    }
    void keptOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        // Two screens side by side: the second starts at x 1920 and is 1200 high.
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1200)};
        QCOMPARE(CalculatorPlace::keptOnScreen(frame, screens), expected);
    }

    // Settings are read when the window is shown and written when it closes; a stored
    // place off every screen is brought back onto one.
    void besideWindow_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("expected");
        const QRect window(600, 100, 620, 600);
        // A frame that does not touch the window keeps its place.
        QTest::newRow("not covering") << QRect(10, 10, 356, 500) << window << QPoint(10, 10);
        // Placed left of the window with an 8-pixel gap, at 600 - 8 - 356 = 236, and aligned with
        // the window's top.
        QTest::newRow("room on the left") << QRect(650, 120, 356, 500) << window << QPoint(600 - 8 - 356, 100);
        // Left would be negative, so the frame goes 8 pixels right of the window's right edge, at
        // 728.
        QTest::newRow("only room on the right")
            << QRect(150, 120, 356, 500) << QRect(100, 100, 620, 600) << QPoint(100 + 620 + 8, 100);
        // Neither side fits inside the 1600-pixel area, so the frame stays where it is.
        QTest::newRow("no room on either side")
            << QRect(150, 120, 356, 500) << QRect(100, 100, 1400, 600) << QPoint(150, 120);
    }
    void besideWindow() {
        QFETCH(QRect, frame);
        QFETCH(QRect, window);
        QFETCH(QPoint, expected);
        QCOMPARE(CalculatorPlace::besideWindow(frame, window, QRect(0, 0, 1600, 1000)), expected);
    }

    void settingsAndPlace() {
        TestHome home;
        Settings& s = Settings::instance();
        // A stored place far off every screen, which showing the window must bring back into the
        // area.
        s.calculatorLeft = -4000;
        s.calculatorTop = 9000;
        s.calculatorDecimals = 3;
        s.calculatorExtended = true;
        CalculatorWindow w;
        // toggle shows the hidden window, reading its settings; the second call below hides it and
        // writes them.
        w.toggle();
        QVERIFY(w.isVisible());
        QVERIFY(w.isExtended());
        QCOMPARE(w.decimals(), 3);
        QVERIFY(screenArea().contains(w.pos()));
        w.move(screenArea().topLeft() + QPoint(30, 40));
        w.setExtended(false);
        w.toggle();
        QVERIFY(!w.isVisible());
        QCOMPARE(iniValue("Rechnerleft").toInt(), w.x());
        QCOMPARE(iniValue("Rechnertop").toInt(), w.y());
        QCOMPARE(iniValue("kommastellen"), QString("3"));
        // Extended was switched off before closing, so 0 is stored.
        QCOMPARE(iniValue("rechnererweitert"), QString("0"));
    }

    void besideTheBookingWindow() {
        Booking b;
        Settings& s = Settings::instance();
        s.calculatorAuto = true;
        s.calculatorPinned = true;
        s.calculatorPinnedLeft = 354;
        s.calculatorPinnedTop = 118;
        // The autostart happens as the dialog is prepared and shown.
        b.dialog.prepareNew(QString(), QString());
        b.dialog.show();
        // Autostart: shown with the booking window, docked, and one of its windows.
        QVERIFY(b.calculator.isVisible());
        QCOMPARE(b.calculator.parentWidget(), &b.dialog);
        // The docking offset is measured left and up from the booking window's position.
        QCOMPARE(b.calculator.pos(), b.dialog.pos() - QPoint(354, 118));

        // The booking window moves: the calculator follows.
        b.dialog.move(b.dialog.pos() + QPoint(20, 10));
        QCOMPARE(b.calculator.pos(), b.dialog.pos() - QPoint(354, 118));
        b.calculator.setExtended(true);
        // While extended, the horizontal offset grows by 214.
        QCOMPARE(b.calculator.pos(), b.dialog.pos() - QPoint(354 + 214, 118));
        b.calculator.setExtended(false);

        // "Rechner": moved away it comes back; at its place it closes; closed it opens.
        b.calculator.move(b.calculator.pos() + QPoint(0, 40));
        // The calculator is 40 pixels off its docked place, so this click only moves it back.
        b.dialog.calculatorButton()->click();
        QVERIFY(b.calculator.isVisible());
        QCOMPARE(b.calculator.pos(), b.dialog.pos() - QPoint(354, 118));
        // At its docked place, the same button closes it.
        b.dialog.calculatorButton()->click();
        QVERIFY(!b.calculator.isVisible());
        b.dialog.calculatorButton()->click();
        QVERIFY(b.calculator.isVisible());

        // "Eintragen" hands the result to the amount field.
        typeKeys(b.calculator.tape(), "12,5+7,25\n");
        b.calculator.transferButton()->click();
        QCOMPARE(b.dialog.amountField()->text(), QString("19,75"));

        // Its place can be kept as the docking offset.
        b.calculator.move(b.dialog.pos() - QPoint(300, 50));
        // Stores the current distance from the booking window, here 300 left and 50 up, as the new
        // docking offset.
        b.calculator.saveDockingOffset();
        QCOMPARE(b.home.messages().texts().last(), QString("Links: 300 / Oben: 50 gespeichert!"));
        QCOMPARE(IniFile(Home::settingsFile()).value("Optionen", "AnheftenRechnerleft"), QString("300"));

        // Closing the booking window closes the calculator, which goes back to the main window.
        b.dialog.hide();
        QVERIFY(!b.calculator.isVisible());
        // Hiding the dialog gives the calculator back to the main window, so it is not tied to a
        // closed dialog.
        QCOMPARE(b.calculator.parentWidget(), &b.main);
        b.calculator.transfer(); // no booking window: nothing to hand over
        QCOMPARE(b.dialog.amountField()->text(), QString("19,75"));
    }

    void withoutAutostartOrDocking() {
        Booking b;
        Settings& s = Settings::instance();
        s.calculatorAuto = false;
        s.calculatorPinned = false;
        s.calculatorLeft = screenArea().left() + 10;
        s.calculatorTop = screenArea().top() + 20;
        b.dialog.prepareNew(QString(), QString());
        b.dialog.show();
        QVERIFY(!b.calculator.isVisible());
        b.dialog.calculatorButton()->click();
        QVERIFY(b.calculator.isVisible());
        // Undocked, it opens at the place stored in Settings, but still as the dialog's child.
        QCOMPARE(b.calculator.pos(), QPoint(s.calculatorLeft, s.calculatorTop));
        QCOMPARE(b.calculator.parentWidget(), &b.dialog);
        // Switching "Anheften" on tells how to keep the place and docks at once.
        QMenu* menu = nullptr;
        // The menu is found by its title, with the & of its menu letter removed.
        for (QMenu* m : b.dialog.findChildren<QMenu*>())
            if (m->title().remove(QLatin1Char('&')) == "Memory-Rechner")
                menu = m;
        QVERIFY(menu);
        // The menu is never really shown here, so aboutToShow is emitted by hand to run what the
        // dialog does before it opens.
        Q_EMIT menu->aboutToShow();
        QAction* dock = menu->actions().at(1);
        QCOMPARE(dock->text().remove(QLatin1Char('&')), QString("Anheften")); // with its menu letter
        // Switching docking on stores the option, shows how to keep the place and docks at once at
        // the stored offset.
        dock->trigger();
        QVERIFY(s.calculatorPinned);
        QVERIFY(b.home.messages().texts().last().startsWith("Im Modus  \"Anheften = Ein\""));
        QCOMPARE(b.calculator.pos(), b.dialog.pos() - QPoint(354, 118));
        // Without docking, "Rechner" closes a shown calculator.
        dock->trigger();
        QVERIFY(!s.calculatorPinned);
        b.dialog.calculatorButton()->click();
        QVERIFY(!b.calculator.isVisible());
    }

    // A fresh home: both windows have their default place. The calculator opens beside the
    // booking window instead of over it; a place the user chose stays.
    void neverOverTheBookingWindowAtFirst() {
        Booking b;
        Settings& s = Settings::instance();
        s.calculatorAuto = true;
        s.calculatorPinned = false;
        // A default-constructed Settings supplies the default places the loop starts from.
        const Settings defaults;
        const QRect area = screenArea();
        // The booking window at its default place and at 600, 150; the calculator must end up
        // beside it and inside the area in both cases.
        for (const QPoint& booking : {area.topLeft() + QPoint(defaults.bookingWindowLeft, defaults.bookingWindowTop),
                                      area.topLeft() + QPoint(600, 150)}) {
            // Reset on each pass, so each pass starts from the default place.
            s.calculatorLeft = defaults.calculatorLeft;
            s.calculatorTop = defaults.calculatorTop;
            b.dialog.move(booking);
            b.dialog.prepareNew(QString(), QString());
            b.dialog.show();
            QVERIFY(b.calculator.isVisible());
            QVERIFY2(!b.calculator.frameGeometry().intersects(b.dialog.frameGeometry()),
                     qPrintable(QString("calculator at %1,%2").arg(b.calculator.x()).arg(b.calculator.y())));
            QVERIFY(area.contains(b.calculator.frameGeometry()));
            b.dialog.hide();
        }
        // A place that differs from the default is taken as the user's choice and is used
        // unchanged.
        s.calculatorLeft = area.left() + 130;
        s.calculatorTop = area.top() + 160;
        b.dialog.show();
        QCOMPARE(b.calculator.pos(), QPoint(s.calculatorLeft, s.calculatorTop));
        b.dialog.hide();
    }

    // The booking window is modal; the calculator beside it must still take input.
    void usableBesideTheModalBookingWindow() {
        Booking b;
        Settings::instance().calculatorAuto = true;
        b.dialog.setModal(true);
        b.dialog.prepareNew(QString(), QString());
        // The checks run while exec is still blocked, once the dialog is the modal widget; reject
        // then ends exec.
        whenModal([&](QWidget* w) {
            QCOMPARE(w, &b.dialog);
            QVERIFY(b.calculator.isVisible());
            // The calculator's top-level window is a child of the modal dialog, which lets it take
            // input while the dialog is modal.
            QCOMPARE(b.calculator.window()->parentWidget(), &b.dialog);
            b.dialog.reject();
        });
        b.dialog.exec();
        QVERIFY(!b.calculator.isVisible());
    }

    void amountsFromTheBookingsGrid() {
        TestHome home;
        CalculatorWindow w;
        // Amounts from the grid are ignored while the calculator is closed.
        w.appendAmount("12,30"); // closed: nothing
        QCOMPARE(w.tape()->toPlainText(), QString());
        w.showCalculator();
        typeKeys(w.tape(), "100-");
        w.appendAmount("12,30");
        typeKeys(w.tape(), "\n");
        // 100 - 12,30 gives 87,7, shown without a trailing zero.
        QCOMPARE(w.tape()->toPlainText().split('\n').last(), QString("87,7"));
    }
};

// Builds a separate test executable for this class, with a QApplication for the windows, screens
// and clipboard it uses.
QTEST_MAIN(TestCalculatorWindow)
#include "test_calculatorwindow.moc"
