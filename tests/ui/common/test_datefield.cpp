/*
 * Tests DateField, a text-based date input. It covers how typed text in many shapes becomes a date
 * or is marked invalid, how typing replaces the shown date from any cursor position, how
 * confirmDates names a refused field through its buddy label and puts the focus back, and how keys
 * step sections and open the calendar. The clock is fixed at 12.12.2026, so a date typed without a
 * year takes 2026 rather than the shown year 2025.
 */
#include "app/clock.h"
#include "testsupport.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Two date fields in a window, the first one behind the label "&Beginn:".
struct Window {
    // The window owns both fields as children. The field members are built after window, so
    // &window is ready when they are created.
    QWidget window;
    DateField* first = new DateField(&window);
    DateField* second = new DateField(&window);
    Window() {
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("&Beginn:"), &window);
        // The buddy label gives the field its name in messages: "&Beginn:" appears as "Beginn".
        label->setBuddy(first);
        layout->addWidget(label);
        layout->addWidget(first);
        layout->addWidget(second);
        first->setCalendarPopup(true);
        first->setDate(QDate(2025, 4, 15));
        second->setDate(QDate(2025, 4, 15));
        window.show();
        // The window is activated and given the focus so that the simulated key clicks reach the
        // first field.
        QApplication::setActiveWindow(&window);
        first->setFocus();
    }
};

} // namespace

class TestDateField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    // Typed after Home over the date shown (15.04.2025), and typed into an emptied field.
    void typedDates_data() {
        // An empty QDate as the expected date means the text must be refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("whole") << "31.01.2028" << QDate(2028, 1, 31);
        QTest::newRow("day beyond the shown month") << "31.01.2025" << QDate(2025, 1, 31);
        QTest::newRow("short") << "31.1.28" << QDate(2028, 1, 31);
        // With no year typed, the clock's year 2026 is used, not 2025 from the shown date.
        QTest::newRow("this year") << "1.2." << QDate(2026, 2, 1);
        QTest::newRow("this year without dot") << "1.2" << QDate(2026, 2, 1);
        QTest::newRow("digits only") << "31012028" << QDate(2028, 1, 31);
        QTest::newRow("six digits") << "310128" << QDate(2028, 1, 31);
        QTest::newRow("keypad comma") << "31,1,28" << QDate(2028, 1, 31);
        // Two-digit years map to 1999 for "99" and 2028 for "28".
        QTest::newRow("last century") << "24.12.99" << QDate(1999, 12, 24);
        QTest::newRow("leap day") << "29.02.2028" << QDate(2028, 2, 29);
        QTest::newRow("no leap day") << "29.02.2027" << QDate();
        QTest::newRow("31st of April") << "31.04.2026" << QDate();
        QTest::newRow("day 32") << "32.01.2026" << QDate();
        QTest::newRow("day 0") << "0.1.2026" << QDate();
        QTest::newRow("month 13") << "1.13.2026" << QDate();
        QTest::newRow("three-digit year") << "1.1.202" << QDate();
        QTest::newRow("empty section") << "1..2026" << QDate();
        QTest::newRow("before the range") << "1.1.1800" << QDate();
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        Window w;
        // The first field is typed into from its start, over the shown text. The second field is
        // emptied first, and both must end up with the same result.
        w.first->home(false);
        QTest::keyClicks(w.first, typed);
        QCOMPARE(w.first->date(), date);

        w.second->clear();
        w.second->setFocus();
        QTest::keyClicks(w.second, typed);
        QCOMPARE(w.second->date(), date);
        // Leaving the field shows the date taken in full, or marks the text as no date.
        QTest::keyClick(w.second, Qt::Key_Tab);
        // A valid date is shown in full, for example "31.1.28" becomes "31.01.2028". Refused text
        // stays as typed, with any comma shown as a dot.
        QCOMPARE(w.second->showsInvalid(), !date.isValid());
        if (date.isValid())
            QCOMPARE(w.second->text(), date.toString("dd.MM.yyyy"));
        else
            QCOMPARE(w.second->text(), typed.replace(',', '.'));
    }

    // Wherever the cursor stands over the date shown (15.04.2025), a date typed whole is
    // what the field then holds; one that is no date is kept as typed and marked, never
    // mixed with the old date.
    void typingReplacesTheDateWhereverTheCursorStands_data() {
        // One row for each way of placing the cursor or selection over the shown date before
        // typing.
        QTest::addColumn<QString>("place");
        for (const char* place :
             {"end", "click at the end", "month", "year", "double click in the year", "Ctrl+A", "Tab"})
            QTest::newRow(place) << QString(place);
    }
    void typingReplacesTheDateWhereverTheCursorStands() {
        QFETCH(QString, place);
        // Three texts: a full date, a day of 00 that is refused, and "1.2." that takes the clock's
        // year 2026.
        for (const auto& [typed, date] : {std::pair{QString("31.01.2028"), QDate(2028, 1, 31)},
                                          std::pair{QString("00.01.2028"), QDate()},
                                          std::pair{QString("1.2."), QDate(2026, 2, 1)}}) {
            Window w;
            DateField* f = w.first;
            // Moves the cursor to pos and returns the pixel centre of its rectangle as a click
            // target. Because it moves the cursor, home(false) below puts it back at the start.
            auto at = [f](int pos) {
                f->setCursorPosition(pos);
                return f->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            };
            // The point 6 px right of the end of the ten-character text lies behind the text.
            const QPoint inYear = at(8), behindTheText = at(10) + QPoint(6, 0);
            f->home(false);
            if (place == "end") {
                f->end(false);
            } else if (place == "click at the end") {
                QTest::mouseClick(f, Qt::LeftButton, {}, behindTheText);
                QCOMPARE(f->cursorPosition(), 10);
            } else if (place == "month") {
                f->setCursorPosition(4);
            } else if (place == "year") {
                f->setCursorPosition(8);
            } else if (place == "double click in the year") {
                // A double click in the year selects the whole date, not only the year.
                QTest::mouseDClick(f, Qt::LeftButton, {}, inYear);
                QCOMPARE(f->selectedText(), QString("15.04.2025"));
            } else if (place == "Ctrl+A") {
                f->setCursorPosition(4);
                QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
                QCOMPARE(f->selectedText(), QString("15.04.2025"));
            } else {
                // The Tab case reaches the first field with Backtab from the second one.
                w.second->setFocus();
                QTest::keyClick(w.second, Qt::Key_Backtab);
                QVERIFY(f->hasFocus());
            }
            QTest::keyClicks(f, typed);
            // The text is exactly what was typed, with nothing left over from 15.04.2025.
            QCOMPARE(f->text(), typed);
            QCOMPARE(f->date(), date);
            QCOMPARE(f->showsInvalid(), !date.isValid());
        }
    }

    // confirmDates checks every field in the window. It refuses the invalid first field, names it
    // through its label, and moves the focus back to it from the second field.
    void refusalNamesTheField() {
        TestHome home;
        ScriptedMessages* messages = &home.messages();
        Window w;
        w.first->selectAll();
        QTest::keyClicks(w.first, "31.02.2025");
        QVERIFY(w.first->showsInvalid());
        w.second->setFocus();
        QVERIFY(!DateField::confirmDates(&w.window));
        QCOMPARE(messages->texts(),
                 QStringList{"\"31.02.2025\" im Feld \"Beginn\" ist kein gültiges Datum.\n"
                             "Bitte das Datum als Tag.Monat.Jahr eingeben, z. B. 31.01.2028."});
        QVERIFY(w.first->hasFocus());

        messages->clear();
        // A date before the minimum is refused with its own message that quotes the minimum date.
        w.first->setMinimumDate(QDate(2025, 3, 1));
        w.first->selectAll();
        QTest::keyClicks(w.first, "28.2.25");
        QVERIFY(!DateField::confirmDates(&w.window));
        QCOMPARE(messages->texts(),
                 QStringList{"Das Datum im Feld \"Beginn\" darf nicht vor dem 01.03.2025 liegen."});
        w.first->selectAll();
        QTest::keyClicks(w.first, "1.3.25");
        messages->clear();
        QVERIFY(DateField::confirmDates(&w.window));
        QVERIFY(messages->texts().isEmpty());

        // A field that may stay empty (a filter's open end) is no fault while empty, but
        // a text that is no date still is.
        w.second->setOptional(true);
        // An optional field passes confirmDates while empty, but text that is no date still fails
        // it.
        w.second->setDate(QDate());
        QVERIFY(!w.second->showsInvalid());
        QVERIFY(DateField::confirmDates(&w.window));
        w.second->setText("31.02.2025");
        QVERIFY(w.second->showsInvalid());
        QVERIFY(!DateField::confirmDates(&w.window));
    }

    void keysStepLeaveAndOpenTheCalendar() {
        Window w;
        // Up and Down step the section under the cursor.
        w.first->setCursorPosition(4);
        // At position 4 the month steps from 04 to 05, at position 0 the day from 15 to 14, and at
        // position 10 the year from 2025 to 2026.
        QTest::keyClick(w.first, Qt::Key_Up);
        QCOMPARE(w.first->date(), QDate(2025, 5, 15));
        w.first->setCursorPosition(0);
        QTest::keyClick(w.first, Qt::Key_Down);
        QCOMPARE(w.first->date(), QDate(2025, 5, 14));
        w.first->setCursorPosition(10);
        QTest::keyClick(w.first, Qt::Key_Up);
        QCOMPARE(w.first->date(), QDate(2026, 5, 14));
        // Tab leaves the field at once, wherever the cursor is.
        w.first->setCursorPosition(0);
        QTest::keyClick(w.first, Qt::Key_Tab);
        QVERIFY(w.second->hasFocus());
        // The calendar opens on the field's date and a chosen day is taken.
        w.first->setFocus();
        // Alt+Down opens the calendar on the field's date. A clicked day closes the calendar and
        // becomes the field's date.
        QTest::keyClick(w.first, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(w.first->calendar() && w.first->calendar()->isVisible());
        QCOMPARE(w.first->calendar()->selectedDate(), QDate(2026, 5, 14));
        Q_EMIT w.first->calendar()->clicked(QDate(2026, 6, 3));
        QVERIFY(!w.first->calendar()->isVisible());
        QCOMPARE(w.first->date(), QDate(2026, 6, 3));
    }
};

QTEST_MAIN(TestDateField)
#include "test_datefield.moc"
