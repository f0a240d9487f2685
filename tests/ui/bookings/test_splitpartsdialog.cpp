/*
 * Tests the dialog that splits one booking's amount into parts with their own categories, both on
 * its own and when opened from the booking window. SplitFixture opens a new book in a temporary
 * home with the clock fixed. It can add plain bookings and reads back the stored parts, the
 * payment and the newest journal entry as text, so each check compares whole rows. The tests drive
 * the parts dialog by keys or through its accessors. When the booking window opens the dialog
 * modally, whenPartsOpen queues the filling so it runs inside that dialog's own event loop. Split
 * writes go through the journal, so the tests also undo and redo each split operation.
 */
#include "app/clock.h"
#include "bookings/bookingstore.h"
#include "bookings/splitbookings.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "splitparts.h"
#include "testsupport.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/splitentry.h"
#include "ui/bookings/splitpartsdialog.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/store/journaltexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The standard categories of a new book: 2 "Einkauf" with 7 "Drogerie" and 8 "Essen /
// Trinken", 4 "Gesundheit" with 11 "Apotheke".
namespace {

// Each pair is (main, sub) from the standard categories listed above: food and drugstore share
// main 2, and pharmacy sits under main 4.
const CategoryPair kSplitFood{2, 8}, kSplitDrugstore{2, 7}, kSplitPharmacy{4, 11};

// Each test builds its own fixture, and the destructor resets the clock so a fixed time does not
// reach the next test.
struct SplitFixture {
    TestHome home;
    Book book;
    SplitFixture() {
        // Fixing the clock makes the default dates and the journal texts the same on every run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        openNewBook(book, home.file("s.mdb"));
    }
    ~SplitFixture() { Clock::reset(); }
    // Adds one booking dated 1 Dec 2026 and returns its number. Interval 1 is a plain booking; the
    // last test passes 2 to make a fixed cost.
    qint64 bookOne(double amount, CategoryPair category, int interval = 1, const QString& info = QString()) {
        TestBooking b;
        b.date = QDate(2026, 12, 1);
        b.amount = amount;
        b.category = int(category.main);
        b.subcategory = int(category.sub);
        b.interval = interval;
        b.info = info;
        return addTestBooking(book, b);
    }
    // The parts as "main/sub amount info", in their order.
    QStringList parts() {
        QStringList out;
        // Ordering by SplitNr makes the list follow the part order the dialog saved.
        Query q(book, "select Kat_id, Unterkat_id, Betrag, Infos from Splitbuchungen_TB order by SplitNr");
        q.open();
        // The trailing trimmed() drops the space left by an empty Infos, so a part without info
        // reads "4/11 -34,37". toText(false) gives comma decimals such as "-50,00".
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(q.integer("Kat_id"))
                       .arg(q.integer("Unterkat_id"))
                       .arg(q.money("Betrag").toText(false))
                       .arg(q.text("Infos"))
                       .trimmed();
        return out;
    }
    // The text is built in SQL, so the amount keeps SQL's number form ("2/8 -84.37", with a dot)
    // unlike parts(). The tests call it only where the book holds one payment.
    QString payment() {
        return Query::scalar(book,
                             "select Kat_id || '/' || Unterkat_id || ' ' || Zahlungsbetrag from Zahlungen_TB")
            .toString();
    }
    int payments() { return Query::scalar(book, "select count(*) from Zahlungen_TB").toInt(); }
    // Name of the newest journal entry, for example "Splitbuchung erfasst" after a new split is
    // saved.
    QString lastEntry() { return Journal::entries(book).last().name; }
};

// Expected amounts are formatted the way the dialogs format them, so the tests do not hard-code a
// currency layout.
QString currency(double amount) {
    return Money::fromDouble(amount).toCurrency();
}

// Keys go to whichever widget has the focus, so every step also tests that focus landed where the
// test expects.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Runs fill on the parts dialog as soon as the window opens it.
void whenPartsOpen(std::function<void(SplitPartsDialog&)> fill) {
    // The click that opens the dialog blocks until it closes, so the filling must be queued before
    // the click. singleShot(0) fires once the modal loop is running.
    QTimer::singleShot(0, [fill] {
        auto* d = qobject_cast<SplitPartsDialog*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns from the lambda, so fill never runs on a null dialog.
        QVERIFY(d);
        fill(*d);
        // A check that failed inside fill leaves the dialog open: close it so the test ends.
        if (d->isVisible())
            d->reject();
    });
}

} // namespace

class TestSplitPartsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The parts by keys alone: Tab and Shift+Tab through the fields, Insert adds a part with
    // the rest, Delete on a list and Ctrl+Delete anywhere remove one, Return takes them.
    void keysOnly() {
        SplitFixture f;
        // The booking is -84.37. startWith puts the whole amount into one food part, so the rest
        // starts at 0.
        SplitPartsDialog d(f.book, Money::fromDouble(-84.37), "Zahlung");
        d.startWith(kSplitFood);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), d.amountEdit(0));
        QCOMPARE(d.restLabel()->text(), "Rest: " + currency(0));

        // Typing 50 makes the part -50, since the kind is an expense. The rest is -84.37 - (-50) =
        // -34.37 and is shown in the warning colour while it is not zero.
        QTest::keyClicks(d.amountEdit(0), "50");
        QCOMPARE(d.restLabel()->text(), "Rest: " + currency(-34.37));
        QCOMPARE(d.restLabel()->palette().color(QPalette::WindowText), Appearance::warningColour());

        // Insert adds a part holding the rest, 34,37, shown without a sign under kind "Ausgabe".
        // Focus goes to the new part's main category, and with the rest at 0 the warning colour is
        // gone.
        press(Qt::Key_Insert);
        QCOMPARE(d.partCount(), 2);
        QCOMPARE(d.amountEdit(1)->text(), QString("34,37"));
        QCOMPARE(d.kindBox(1)->currentText(), QString("Ausgabe"));
        QCOMPARE(QApplication::focusWidget(), d.mainBox(1));
        QVERIFY(d.restLabel()->palette().color(QPalette::WindowText) != Appearance::warningColour());
        QTest::keyClicks(d.mainBox(1), "Einkauf");
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.subBox(1));
        QTest::keyClicks(d.subBox(1), "Drogerie");
        // From the sub-category, Tab runs over the amount and the kind to the remark; Shift+Tab
        // from the remark returns to the kind.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.remarkEdit(1));
        QTest::keyClicks(d.remarkEdit(1), "Shampoo");
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), d.kindBox(1));

        // A part holding no rest yet, removed by Delete on its list.
        press(Qt::Key_Insert);
        // The rest is already 0, so the third part starts with an empty amount. Focus is on its
        // main category list, where Delete removes the part.
        QCOMPARE(d.partCount(), 3);
        QVERIFY(d.amountEdit(2)->text().isEmpty());
        press(Qt::Key_Delete);
        QCOMPARE(d.partCount(), 2);
        // In a text field Delete stays a text key; Ctrl+Delete removes the part.
        press(Qt::Key_Insert);
        press(Qt::Key_Tab); // the sub-category waits for a main category: Tab passes it
        QCOMPARE(QApplication::focusWidget(), d.amountEdit(2));
        // The focus is in the amount field, so plain Delete only edits text and the count stays at
        // 3.
        press(Qt::Key_Delete);
        QCOMPARE(d.partCount(), 3);
        press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(d.partCount(), 2);

        // Return accepts. parts() gives the amounts signed as expenses: -50 for the first part and
        // -34.37 for the second.
        press(Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.parts().size(), 2);
        QCOMPARE(d.parts().at(1).category.main, kSplitDrugstore.main);
        QCOMPARE(d.parts().at(1).category.sub, kSplitDrugstore.sub);
        QCOMPARE(d.parts().at(1).amount, Money::fromDouble(-34.37));
        QCOMPARE(d.parts().at(1).info, QString("Shampoo"));
        QCOMPARE(d.parts().at(0).amount, Money::fromDouble(-50));
    }

    // Parts the store refuses keep the dialog open with the reason; Escape cancels.
    void refusals_data() {
        // Each row gives the amounts typed into the parts in order, whether the parts after the
        // first get a category, and the exact message expected.
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<QString>("message");
        // The parts sum to -50 + -30 = -80 against -84.37, leaving a rest of -4.37.
        QTest::newRow("rest left")
            << QStringList{"50", "30"} << true
            << QString("Die Teile ergeben %1, die Buchung beträgt %2 (Rest %3). Die Teile "
                       "müssen zusammen genau den Betrag der Buchung ergeben; es wurde nichts "
                       "aufgeteilt.")
                   .arg(currency(-80), currency(-84.37), currency(-4.37));
        // One part holding the whole amount is still refused.
        QTest::newRow("one part") << QStringList{"84,37"} << true
                                  << QString("Eine Aufteilung braucht mindestens zwei Teile.");
        // setCurrentText("") leaves part 2 without a category. Parts are counted from 1 in the
        // messages.
        QTest::newRow("no category") << QStringList{"50", "34,37"} << false
                                     << QString("Teil 2: es ist noch keine Kategorie gewählt.");
        QTest::newRow("no amount") << QStringList{"84,37", ""} << true
                                   << QString("Teil 2: der Betrag fehlt.");
    }
    void refusals() {
        QFETCH(QStringList, amounts);
        QFETCH(bool, categories);
        QFETCH(QString, message);
        SplitFixture f;
        SplitPartsDialog d(f.book, Money::fromDouble(-84.37), "Zahlung");
        d.startWith(kSplitFood);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The counter starts at 1 because startWith already made the first part.
        for (int i = 1; i < amounts.size(); ++i)
            d.addPart();
        // The first part keeps the food category from startWith; only the later parts get
        // "Gesundheit" or nothing.
        for (int i = 0; i < amounts.size(); ++i) {
            d.amountEdit(i)->setText(amounts.at(i));
            if (i > 0)
                d.mainBox(i)->setCurrentText(categories ? "Gesundheit" : "");
        }
        // Return tries to accept. The refusal is posted through the home's messages, and the
        // dialog must stay open.
        press(Qt::Key_Return);
        QCOMPARE(f.home.messages().texts().last(), message);
        QVERIFY(d.isVisible());
        // Escape rejects without writing anything.
        press(Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // A new booking split in the booking window: one operation, undone and redone; an amount
    // changed after the split is refused until the parts match it again.
    void newSplitBooking() {
        SplitFixture f;
        BookingDialog form;
        form.setBook(&f.book);
        // The new booking gets the food category and amount 84,37. The summary below shows the
        // parts as expenses.
        form.prepareNew("Einkauf", "Essen / Trinken");
        form.amountField()->setText("84,37");
        // The dialog starts with one part in the form's category. addPart then gives the second
        // part the rest, -34.37. Choosing "Gesundheit" picks its first sub, Apotheke, as the
        // summary confirms.
        whenPartsOpen([](SplitPartsDialog& d) {
            QCOMPARE(d.partCount(), 1);
            QCOMPARE(d.mainBox(0)->currentText(), QString("Einkauf"));
            QCOMPARE(d.subBox(0)->currentText(), QString("Essen / Trinken"));
            d.amountEdit(0)->setText("50");
            d.remarkEdit(0)->setText("Wocheneinkauf");
            d.addPart();
            d.mainBox(1)->setCurrentText("Gesundheit");
            d.accept();
        });
        // This click returns only after the queued filling has accepted the dialog.
        form.split()->button()->click();
        // While split, the category list and the manual fixed-cost box are disabled and the parts
        // summary is shown.
        QVERIFY(form.split()->isSplit());
        QVERIFY(!form.mainList()->isEnabled());
        QVERIFY(!form.manualFixedBox()->isEnabled());
        QVERIFY(!form.split()->summary()->isHidden());
        // value(2) is the summary's third line, the second part. A shorter summary gives an empty
        // string, so the compare fails instead of crashing.
        QCOMPARE(form.split()->summary()->text().split('\n').value(2),
                 "Gesundheit / Apotheke  " + currency(-34.37) + " (Ausgabe)");

        // At 90 the parts no longer match: the save is refused with the parts' sum of -84.37, and
        // no payment is written.
        form.amountField()->setText("90");
        form.saveBooking();
        QVERIFY(f.home.messages().texts().last().startsWith("Die Teile ergeben " + currency(-84.37)));
        QCOMPARE(f.payments(), 0);

        form.amountField()->setText("84,37");
        // With the matching amount the save writes the payment under the first part's category
        // 2/8, together with both parts.
        form.saveBooking();
        QCOMPARE(f.payment(), QString("2/8 -84.37"));
        QCOMPARE(f.parts(), (QStringList{"2/8 -50,00 Wocheneinkauf", "4/11 -34,37"}));
        QCOMPARE(f.lastEntry(), QString("Splitbuchung erfasst"));
        // A single undo removes both the payment and the parts, which shows they were written as
        // one operation.
        QVERIFY(Journal::undo(f.book).done);
        QCOMPARE(f.payments(), 0);
        QVERIFY(f.parts().isEmpty());
        QVERIFY(Journal::redo(f.book).done);
        QCOMPARE(f.parts().size(), 2);
    }

    // A split booking opened for a change shows its parts; they change in one operation, and
    // "Aufteilung aufheben" asks first and leaves one booking of the first part's category.
    void changeAndUnsplit() {
        SplitFixture f;
        const qint64 nr = f.bookOne(-84.37, kSplitFood);
        // The split is made directly through the store, so the booking window opens an already
        // split booking.
        Bookings::splitBooking(f.book, nr, {splitPart(kSplitFood, -50), splitPart(kSplitDrugstore, -34.37)});
        BookingDialog form;
        form.setBook(&f.book);
        // prepareEdit loads the parts: the split button stays usable while the sub list is locked.
        QVERIFY(form.prepareEdit(nr));
        QVERIFY(form.split()->isSplit());
        QVERIFY(form.split()->button()->isEnabled());
        QVERIFY(!form.subList()->isEnabled());
        QVERIFY(form.split()->summary()->text().startsWith("Aufgeteilt in 2 Teile:"));

        // Parts 0 and 1 become -40 and -30. The part inserted at index 1 takes the rest, -84.37 +
        // 40 + 30 = -14.37, and the old second part moves to index 2. That is the order checked
        // below.
        whenPartsOpen([](SplitPartsDialog& d) {
            QCOMPARE(d.partCount(), 2);
            QVERIFY(!d.unsplitButton()->isHidden());
            QCOMPARE(d.amountEdit(1)->text(), QString("34,37"));
            d.amountEdit(0)->setText("40");
            d.amountEdit(1)->setText("30");
            d.addPart(); // after the part with the focus, the first
            d.mainBox(1)->setCurrentText("Gesundheit");
            d.remarkEdit(1)->setText("Pflaster");
            d.accept();
        });
        form.split()->button()->click();
        form.saveBooking();
        QCOMPARE(f.lastEntry(), QString("Aufteilung geändert"));
        QCOMPARE(f.parts(), (QStringList{"2/8 -40,00", "4/11 -14,37 Pflaster", "2/7 -30,00"}));
        QVERIFY(Journal::undo(f.book).done);
        // Undo restores the two earlier parts exactly.
        QCOMPARE(f.parts(), (QStringList{"2/8 -50,00", "2/7 -34,37"}));
        QVERIFY(Journal::redo(f.book).done);
        QCOMPARE(f.parts().size(), 3);

        // Declined, the question changes nothing; accepted, the lists show the first part.
        QVERIFY(form.prepareEdit(nr));
        // Only one answer is queued. It declines the first question and the dialog stays open. The
        // checks after the click show that the second question ended the split.
        f.home.messages().queueAnswer(Messages::Answer::No);
        whenPartsOpen([](SplitPartsDialog& d) {
            d.unsplitButton()->click();
            QVERIFY(d.isVisible());
            d.unsplitButton()->click();
        });
        form.split()->button()->click();
        // The last two messages are the same question, asked once per click.
        QCOMPARE(
            f.home.messages().texts().mid(f.home.messages().texts().size() - 2),
            QStringList(2, "Die Aufteilung aufheben? Die Buchung behält die Kategorie des ersten Teils."));
        QVERIFY(!form.split()->isSplit());
        QVERIFY(form.mainList()->isEnabled());
        // After unsplitting, the booking shows the first part's category again.
        QCOMPARE(form.categoryDisplay()->text(), QString("Einkauf / Essen / Trinken"));
        QVERIFY(form.split()->summary()->isHidden());
        QCOMPARE(f.parts().size(), 3); // nothing written before the booking is saved
        form.saveBooking();
        QCOMPARE(f.lastEntry(), QString("Aufteilung aufgehoben"));
        QVERIFY(f.parts().isEmpty());
        // Removing the split keeps the payment itself, under 2/8.
        QCOMPARE(f.payment(), QString("2/8 -84.37"));
        QVERIFY(Journal::undo(f.book).done);
        QCOMPARE(f.parts().size(), 3);
        QVERIFY(Journal::redo(f.book).done);
        QVERIFY(f.parts().isEmpty());
    }

    // The journal window reads a split, its change and its end as the parts before and after.
    void journalShowsThePartsBeforeAndAfter() {
        SplitFixture f;
        // Three journal operations follow: the first split, a second split replacing it, and the
        // split's removal.
        const qint64 nr = f.bookOne(-84.37, kSplitFood);
        Bookings::splitBooking(f.book, nr,
                               {splitPart(kSplitFood, -50, "Brot"), splitPart(kSplitDrugstore, -34.37)});
        Bookings::splitBooking(f.book, nr, {splitPart(kSplitFood, -60), splitPart(kSplitPharmacy, -24.37)});
        Bookings::removeSplit(f.book, nr);
        JournalTexts::Reader reader(f.book);
        // partLines(n) reads the journal entry n places from the newest, so 0 is the removal and 2
        // is the first split. It keeps only the lines of column "Teil", joined as record | change
        // | before | after.
        auto partLines = [&](int fromEnd) {
            const QList<JournalEntry> entries = Journal::entries(f.book);
            QStringList out;
            for (const JournalRow& row : Journal::rows(f.book, entries.at(entries.size() - 1 - fromEnd).id))
                for (const JournalTexts::Line& l : reader.lines(row))
                    if (l.column == "Teil")
                        out << QStringList{l.record, l.change, l.before, l.after}.join(" | ");
            return out;
        };
        const QString payment = "Buchung vom 01.12.2026, " + currency(-84.37) + ", Einkauf / Essen / Trinken";
        // The first split shows two new parts with an empty before-value. A part's info follows
        // its amount after a dash.
        QCOMPARE(partLines(2),
                 (QStringList{payment + " | neu |  | Einkauf / Essen / Trinken: " + currency(-50) + " – Brot",
                              payment + " | neu |  | Einkauf / Drogerie: " + currency(-34.37)}));
        // The second split appears as one entry: the old parts deleted and the new ones added.
        QCOMPARE(
            partLines(1),
            (QStringList{payment + " | gelöscht | Einkauf / Essen / Trinken: " + currency(-50) + " – Brot | ",
                         payment + " | gelöscht | Einkauf / Drogerie: " + currency(-34.37) + " | ",
                         payment + " | neu |  | Einkauf / Essen / Trinken: " + currency(-60),
                         payment + " | neu |  | Gesundheit / Apotheke: " + currency(-24.37)}));
        // Removing the split leaves only deleted part lines, two of them.
        QCOMPARE(partLines(0).size(), 2);
        QVERIFY(partLines(0).first().contains(" | gelöscht | Einkauf / Essen / Trinken: "));
    }

    // A fixed cost and a transfer are never split: the button is greyed with the reason.
    void noSplitForFixedCostsAndTransfers() {
        SplitFixture f;
        // Interval 2 makes this booking a fixed cost. The next booking is a transfer because of
        // its "Umbuchung nach:" info.
        const qint64 fixed = f.bookOne(-30, kSplitPharmacy, 2);
        const qint64 transfer = f.bookOne(-30, kSplitPharmacy, 1, "Umbuchung nach: Sparbuch");
        const qint64 plain = f.bookOne(-30, kSplitPharmacy);
        BookingDialog form;
        form.setBook(&f.book);
        const QList<std::pair<qint64, QString>> cases{
            {fixed, "Eine Buchung fester Kosten kann nicht aufgeteilt werden."},
            {transfer, "Eine Umbuchung auf ein anderes Konto kann nicht aufgeteilt werden."},
            {plain, QString()}};
        // The button is enabled only when no reason is expected, and the tooltip carries the
        // reason.
        for (const auto& [nr, reason] : cases) {
            QVERIFY(form.prepareEdit(nr));
            QCOMPARE(form.split()->button()->isEnabled(), reason.isEmpty());
            if (!reason.isEmpty())
                QCOMPARE(form.split()->button()->toolTip(), reason);
        }
        // A new booking may be split, but without an amount the click only posts a message.
        form.prepareNew("Gesundheit", "Apotheke");
        QVERIFY(form.split()->button()->isEnabled());
        // Without an amount there is nothing to split.
        form.split()->button()->click();
        QCOMPARE(f.home.messages().texts().last(), QString("Es wurde noch keine Summe angegeben!"));
    }
};

// QTEST_MAIN builds the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSplitPartsDialog)
#include "test_splitpartsdialog.moc"
