/*
 * Drives the choice dialog with real key events and checks which button index it returns, then
 * checks the colour of its message text under light and dark styles. ChoiceDialog::ask and
 * DialogMessages::choose block in their own event loop, so the keys are queued beforehand, to be
 * sent once a modal widget is up. Each test runs once per data row, read through QFETCH.
 */
#include "testsupport.h"
#include "ui/common/appearance.h"
#include "ui/common/choicedialog.h"
#include "ui/common/dialogmessages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Sends keys to the dialog once it is up.
void keysWhenUp(const QList<int>& keys) {
    // A zero-delay timer fires only once an event loop spins, which here is the dialog's own modal
    // loop.
    QTimer::singleShot(0, [keys] {
        QWidget* w = QApplication::activeModalWidget();
        // If the dialog is not active yet, the timer queues itself again, so a slow start does not
        // lose the keys.
        if (!w) {
            keysWhenUp(keys);
            return;
        }
        // Keys go to the focused button when there is one, so which button Enter or Space presses
        // depends on where focus stands.
        for (int k : keys)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(k));
    });
}

int ask(int defaultIndex, int escapeIndex) {
    // As the rows bear out, indices count buttons from 1, an escapeIndex of 0 means no Escape
    // button, and closing the dialog returns 0.
    return ChoiceDialog::ask(INT_MAX, INT_MAX, false, escapeIndex, defaultIndex,
                             QStyle::SP_MessageBoxQuestion, 2, {"  Eins  ", "  Zwei  ", "  Drei  "},
                             QFont::Normal, Qt::black, "Welche?", "Talerwerk2");
}

} // namespace

class TestChoiceDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Enter presses the focused button; Tab starts at the default button and wraps; Escape
    // presses the Escape button, and without one closes the dialog.
    void keys_data() {
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("escapeIndex");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        QTest::newRow("enter on the default") << 2 << 0 << QList<int>{Qt::Key_Return} << 2;
        QTest::newRow("tab then enter") << 1 << 0 << QList<int>{Qt::Key_Tab, Qt::Key_Return} << 2;
        // Default 3 is the last of three buttons, so Tab wraps to button 1; Key_Enter acts like
        // Return.
        QTest::newRow("tab wraps") << 3 << 0 << QList<int>{Qt::Key_Tab, Qt::Key_Enter} << 1;
        QTest::newRow("escape button") << 1 << 3 << QList<int>{Qt::Key_Escape} << 3;
        QTest::newRow("escape without one closes") << 1 << 0 << QList<int>{Qt::Key_Escape} << 0;
        QTest::newRow("space on the focused") << 1 << 0 << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 2;
    }
    void keys() {
        QFETCH(int, defaultIndex);
        QFETCH(int, escapeIndex);
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        keysWhenUp(keys);
        QCOMPARE(ask(defaultIndex, escapeIndex), result);
    }

    // Plain text follows the style, light on the dark ones; a colour of the caller's stays.
    void textColourFollowsTheStyle_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<unsigned>("colour");
        QTest::newRow("dark, plain") << "Carbon" << 0u;
        QTest::newRow("light, plain") << "Light" << 0u;
        // The test expects 0x0000FF to show as Qt::red, so red sits in the low byte; 0 means no
        // colour from the caller.
        QTest::newRow("dark, red") << "Carbon" << 0x0000FFu;
    }
    void textColourFollowsTheStyle() {
        QFETCH(QString, style);
        QFETCH(unsigned, colour);
        TestHome home;
        QVERIFY(Appearance::instance().applyStyle(style));
        DialogMessages boxes;
        Messages::Choice c;
        c.captions = {"  OK  ", "  Ordner öffnen  "};
        c.text = "3 Buchungen exportiert nach\n/tmp/a.csv";
        c.colour = colour;
        QColor shown, background;
        whenModal([&](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->text().startsWith("3 Buchungen")) {
                    shown = l->palette().color(QPalette::WindowText);
                    background = w->palette().color(QPalette::Window);
                }
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
        });
        // Return presses the focused first caption, "OK", so choose answers 1.
        QCOMPARE(boxes.choose(c), 1);
        QVERIFY(shown.isValid());
        if (colour == 0) {
            QCOMPARE(shown, qApp->palette().color(QPalette::WindowText));
            // Plain text must stand out from the window: its lightness and the background's differ
            // by more than half the range.
            QVERIFY(std::abs(shown.lightnessF() - background.lightnessF()) > 0.5);
        } else {
            QCOMPARE(shown, QColor(Qt::red));
        }
    }
};

QTEST_MAIN(TestChoiceDialog)
#include "test_choicedialog.moc"
