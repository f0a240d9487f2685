/*
 * Tests the booking dialog against a freshly created book, with no live user. Each test builds a
 * Fixture, which pins the clock, opens a new database in a test home and attaches the dialog. The
 * test then drives the dialog through prepareNew or prepareEdit, key presses into the amount field
 * or list selections, and saveBooking. It then reads the newest Zahlungen_TB row back with plain
 * SQL. Message texts and queued answers go through the test home's messages, and the fixture
 * counts booked signals so a test can check how many saves triggered a rebuild.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "bookings/bookingentry.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// Members are destroyed in reverse order: the dialog first, then the book it points to, then the
// home folder that holds the book's file.
struct Fixture {
    TestHome home;
    Book book;
    BookingDialog form;
    // Incremented once per booked signal, whatever booking number it carries.
    int rebuilt = 0;
    Fixture() {
        // Pins now to 2026-12-12 09:00 so the default date and the 2026 rows the tests insert give
        // the same result on every run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        openNewBook(book, home.file("e.mdb"));
        form.setBook(&book);
        QObject::connect(&form, &BookingDialog::booked, [this](qint64) { ++rebuilt; });
    }
    ~Fixture() { Clock::reset(); }
    // Sends key presses straight to the amount field, so no window has to be shown. Comma, plus
    // and newline map to their Qt keys, and every other character uses its Unicode value, which
    // for digits and capital letters equals the Qt key code. Newline becomes Return with empty
    // text. Only presses are sent, never releases.
    void type(const QString& keys) {
        for (QChar c : keys) {
            const int key = c == ','    ? int(Qt::Key_Comma)
                            : c == '+'  ? int(Qt::Key_Plus)
                            : c == '\n' ? int(Qt::Key_Return)
                                        : int(c.unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == '\n' ? QString() : QString(c));
            QApplication::sendEvent(form.amountField(), &press);
        }
    }
    // Newest booking first, so the first row read holds the last one saved; the columns text is
    // pasted into the SQL, so it must be a valid column list.
    QVariantList last(const QString& columns) {
        Query q(book, "select " + columns + " from Zahlungen_TB order by Nr desc");
        q.open();
        QVariantList out;
        for (int i = 0; i < q.fieldNames().size(); ++i)
            out << q.value(i);
        return out;
    }
    int count() { return Query::scalar(book, "select count(*) from Zahlungen_TB").toInt(); }
};

} // namespace

class TestBookingDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expenses are stored negative. The leading-comma row checks that ",5" is shown as "0,5" and
    // stored as -0.5.
    void signAndKind_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("income");
        QTest::addColumn<double>("stored");
        QTest::newRow("expense") << "12,5" << false << -12.5;
        QTest::newRow("income") << "12,5" << true << 12.5;
        QTest::newRow("leading comma") << ",5" << false << -0.5;
    }
    void signAndKind() {
        QFETCH(QString, typed);
        QFETCH(bool, income);
        QFETCH(double, stored);
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Auto / Tanken"));
        f.type(typed);
        if (typed.startsWith(','))
            QCOMPARE(f.form.amountField()->text(), QString("0,5"));
        (income ? f.form.incomeButton() : f.form.expenseButton())->setChecked(true);
        f.form.saveBooking();
        // Einnahme is stored as -1 for an income and 0 for an expense; Auto / Tanken are ids 1 and
        // 2 in a new book.
        QCOMPARE(
            f.last("Zahlungsbetrag, Einnahme, Kat_id, Unterkat_id, Fristen_id, Adressen_id, Kundennummer_id"),
            (QVariantList{stored, income ? -1 : 0, 1, 2, 1, 1, 1}));
        QCOMPARE(f.rebuilt, 1);
    }

    // "10+2,5+7" adds up as it is typed: the sum line lists the terms, and the field shows 10 +
    // 2.5 + 7 = 19.5 in German notation.
    void runningAddition() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        f.type("10+2,5+7\n");
        QCOMPARE(f.form.sumLine()->text(), QString("10 + 2,5 + 7"));
        QCOMPARE(f.form.amountField()->text(), QString("19,5"));
        // Letters and minus are ignored, so the field keeps its total.
        f.type("x-"); // dropped keys
        QCOMPARE(f.form.amountField()->text(), QString("19,5"));
    }

    // A sub-category named "Ohne" is not listed as a choice. Its place shows a placeholder row,
    // which makes three rows for two sub-categories, and the display names the main category only.
    void placeholderSubcategories() {
        Fixture f;
        // A main category whose first sub-category alphabetically is "Ohne".
        fixtureExec(f.book,
                    "insert into Hauptkat (Hauptkategorie, geoeffnet, eingeblendet, Reihenfolge) values "
                    "('Haus', 0, -1, 11)");
        fixtureExec(f.book, "insert into Unterkat (KategorieNr, Unterkategorie) values (11, 'Ohne')");
        fixtureExec(f.book, "insert into Unterkat (KategorieNr, Unterkategorie) values (11, 'Strom')");
        // Empty names preselect nothing, so the category display starts empty.
        f.form.prepareNew(QString(), QString());
        QVERIFY(f.form.categoryDisplay()->text().isEmpty());
        const int row =
            f.form.mainList()->row(f.form.mainList()->findItems("Haus", Qt::MatchExactly).first());
        f.form.selectMainByClick(row, true);
        QCOMPARE(f.form.subList()->count(), 3);
        QCOMPARE(f.form.subList()->item(1)->text(), QString("        keine Unterkategorien"));
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Haus"));
        f.type("3");
        f.form.saveBooking();
        QCOMPARE(f.last("Kat_id, Unterkat_id"), (QVariantList{11, 1}));
    }

    // Three bookings in a row. Cash books as reconciled (abgleich -1). Card with automatic
    // reconciling off leaves abgleich 0. Card with it on marks the field "X" and books abgleich
    // -1.
    void cashAndCard() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        QCOMPARE(f.form.bookButton()->text(), QString("Barzahlung"));
        f.type("1");
        f.form.saveBooking();
        QCOMPARE(f.last("abgleich, Karte"), (QVariantList{-1, 0}));

        f.form.prepareNew("Auto", "Tanken");
        f.form.ecAutoBox()->setChecked(false);
        f.form.paymentSwitch()->click();
        QCOMPARE(f.form.paymentSwitch()->text(), QString("Karte / EC"));
        QCOMPARE(f.form.bookButton()->text(), QString("EC / Visa"));
        QVERIFY(f.form.reconcileField()->text().isEmpty());
        f.type("2");
        f.form.saveBooking();
        QCOMPARE(f.last("abgleich, Karte"), (QVariantList{0, -1}));

        f.form.prepareNew("Auto", "Tanken");
        f.form.ecAutoBox()->setChecked(true);
        f.form.paymentSwitch()->click();
        QCOMPARE(f.form.reconcileField()->text(), QString("X"));
        f.type("3");
        f.form.saveBooking();
        QCOMPARE(f.last("abgleich, Karte"), (QVariantList{-1, -1}));
        // Resets the shared Settings singleton to defaults so values changed in this test do not
        // reach later tests.
        Settings::instance() = Settings();
    }

    // The rows inserted for "Gehalt" are card incomes, so choosing it proposes its sub-category
    // "Nuvia", Einnahme and card.
    void learningDefaults() {
        Fixture f;
        // Two card bookings and one cash booking this year; the last reconciled one an income.
        fixtureExec(f.book,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, "
                    "Adressen_id, Kundennummer_id, Karte, abgleich) values ('2026-01-01', 5, -1, 1, 3, 10, "
                    "1, 1, -1, -1)");
        fixtureExec(f.book,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, "
                    "Adressen_id, Kundennummer_id, Karte, abgleich) values ('2026-02-01', 5, -1, 1, 3, 10, "
                    "1, 1, -1, 0)");
        f.form.prepareNew(QString(), QString());
        const int row =
            f.form.mainList()->row(f.form.mainList()->findItems("Gehalt", Qt::MatchExactly).first());
        f.form.selectMainByClick(row, true);
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Gehalt / Nuvia"));
        QVERIFY(f.form.incomeButton()->isChecked());
        QCOMPARE(f.form.paymentSwitch()->text(), QString("Karte / EC"));
    }

    // Keys through the main list pass categories on the way; the kind is the one of the
    // category finally chosen: its last reconciled booking's, else the one chosen by hand.
    void theKindFollowsTheCategoryFinallyChosen() {
        // One reconciled income for category 3 and one reconciled expense for category 2 give
        // those two a history; the other categories have none.
        Fixture f;
        fixtureExec(f.book, "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, Adressen_id, Kundennummer_id, abgleich) values "
                    "('2026-11-30', 2500, -1, 1, 3, 10, 1, 1, -1), ('2026-11-02', -40, 0, 1, 2, 7, 1, 1, -1)");
        f.form.prepareNew(QString(), QString());
        f.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QListWidget* mains = f.form.mainList();
        mains->setFocus();
        auto chosen = [&] { return f.form.categoryDisplay()->text(); };
        // Home then two Downs lands on "Gehalt", whose reconciled income checks Einnahme.
        QTest::keyClick(mains, Qt::Key_Home);
        QTest::keyClick(mains, Qt::Key_Down);
        QTest::keyClick(mains, Qt::Key_Down);
        QCOMPARE(chosen(), QString("Gehalt / Nuvia"));
        QVERIFY(f.form.incomeButton()->isChecked());
        QTest::keyClicks(mains, "U");
        QCOMPARE(chosen(), QString("Urlaub / Ausgaben"));
        QVERIFY(f.form.expenseButton()->isChecked());
        // Passing back through to "Gehalt" must switch to income again, so the kind follows the
        // current category and is not left over from an earlier one.
        QTest::keyClick(mains, Qt::Key_Up);
        QTest::keyClick(mains, Qt::Key_Home);
        QTest::keyClick(mains, Qt::Key_Down);
        QTest::keyClick(mains, Qt::Key_Down);
        QVERIFY(f.form.incomeButton()->isChecked());
        // Waiting longer than the type-ahead pause clears what was typed before, so "Ges" reaches
        // "Gesundheit" instead of matching "Gehalt".
        QTest::qWait(1100); // the list's type-ahead starts a new word
        QTest::keyClicks(mains, "Ges");
        QCOMPARE(chosen(), QString("Gesundheit / Apotheke"));
        QVERIFY(f.form.expenseButton()->isChecked());
        QTest::keyClick(mains, Qt::Key_Return);
        f.type("12,49");
        f.form.saveBooking();
        // "Gesundheit" is category 4 and has no history of its own, so the expense chosen earlier
        // stays and 12,49 is stored as -12.49.
        QCOMPARE(f.last("Zahlungsbetrag, Einnahme, Kat_id"), (QVariantList{-12.49, 0, 4}));

        // "Einnahme" chosen by hand stays for categories without a history of their own and
        // gives way to one with it.
        f.form.prepareNew(QString(), QString());
        f.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::mouseClick(f.form.incomeButton(), Qt::LeftButton);
        QVERIFY(f.form.incomeButton()->isChecked());
        mains->setFocus();
        QTest::keyClick(mains, Qt::Key_Home); // "Auto": no history
        QVERIFY(f.form.incomeButton()->isChecked());
        QTest::keyClick(mains, Qt::Key_Down); // "Einkauf": a reconciled expense
        QVERIFY(f.form.expenseButton()->isChecked());
        QTest::keyClick(mains, Qt::Key_Up);
        QVERIFY(f.form.incomeButton()->isChecked());
    }

    // Editing reopens the booking with its signed amount and the matching kind. Turning it into an
    // income and confirming updates the row in place, so the count stays at 1.
    void editing() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        f.type("12,5");
        f.form.saveBooking();
        const qint64 nr = f.last("Nr").first().toLongLong();
        QVERIFY(f.form.prepareEdit(nr));
        QCOMPARE(f.form.windowTitle(), QString("Buchung Ändern"));
        QCOMPARE(f.form.amountField()->text(), QString("-12,5"));
        QVERIFY(f.form.expenseButton()->isChecked());
        f.form.incomeButton()->setChecked(true);
        f.form.saveBooking(); // the question is answered with OK
        QCOMPARE(f.home.messages().texts().last(), QString("Sollen die Änderungen übernommen werden ? "));
        QCOMPARE(f.last("Zahlungsbetrag, Einnahme"), (QVariantList{12.5, -1}));
        QCOMPARE(f.count(), 1);

        // Cancelling the question writes nothing but still rebuilds and closes.
        QVERIFY(f.form.prepareEdit(nr));
        f.form.show();
        f.form.expenseButton()->setChecked(true);
        const int before = f.rebuilt;
        // The queued Cancel answers the next question; the booked signal still fires and the
        // window hides, but the row keeps 12.5.
        f.home.messages().queueAnswer(Messages::Answer::Cancel);
        f.form.saveBooking();
        QCOMPARE(f.rebuilt, before + 1);
        QVERIFY(!f.form.isVisible());
        QCOMPARE(f.last("Zahlungsbetrag"), (QVariantList{12.5}));
    }

    // Fristen_id 2 marks a booking the test treats as a fixed cost. Its receipt and no-evaluation
    // boxes are disabled and unchecked, and saving writes 0 to both while keeping Fristen_id.
    void editingAFixedCostClearsTheFlags() {
        Fixture f;
        fixtureExec(f.book,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, "
                    "Adressen_id, Kundennummer_id, Kassenbon, Ohnewertung) values ('2026-12-01', -50, 0, 2, "
                    "1, 5, 1, 1, -1, -1)");
        QVERIFY(f.form.prepareEdit(1));
        QVERIFY(!f.form.receiptBox()->isEnabled() && !f.form.receiptBox()->isChecked());
        QVERIFY(!f.form.noEvaluationBox()->isEnabled() && !f.form.noEvaluationBox()->isChecked());
        f.form.saveBooking();
        QCOMPARE(f.last("Kassenbon, Ohnewertung, Fristen_id"), (QVariantList{0, 0, 2}));
    }

    // A right click only opens the list's popup; the booking keeps the chosen category.
    void rightClickKeepsTheChosenCategory() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.type("5");
        for (QListWidget* list : {f.form.mainList(), f.form.subList()}) {
            // Aims at a row other than the current one, so a right click that changed the
            // selection would show up in the checks.
            const int other = list->currentRow() == 0 ? 1 : 0;
            const QRect r = list->visualItemRect(list->item(other));
            // The zero timer runs once the popup's event loop is running and closes it, so the
            // right click does not block the test.
            QTimer::singleShot(0, [] {
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
            });
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
            QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, r.center());
        }
        QCOMPARE(f.form.mainList()->currentItem()->text(), QString("Auto"));
        QCOMPARE(f.form.subList()->currentItem()->text(), QString("Tanken"));
        f.form.saveBooking();
        QCOMPARE(f.last("Kat_id, Unterkat_id"), (QVariantList{1, 2}));
    }

    // Choosing another sub-category for an existing booking keeps its remark and its
    // payment switches; only new bookings learn defaults.
    void changingTheCategoryKeepsRemarkAndSwitches() {
        // The two card bookings of sub-category 3 would teach a new booking "card". The third row,
        // edited below, is cash, reconciled and has a remark.
        Fixture f;
        // Card bookings of "Auto / Tanken" would teach a new booking "card".
        fixtureExec(f.book,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, Adressen_id, Kundennummer_id, Karte, abgleich, Infos) values "
                    "('2026-01-01', -5, 0, 1, 1, 3, 1, 1, -1, 0, ''), "
                    "('2026-02-01', -5, 0, 1, 1, 3, 1, 1, -1, 0, ''), "
                    "('2026-12-01', -30, 0, 1, 1, 2, 1, 1, 0, -1, 'Quittung liegt bei')");
        QVERIFY(f.form.prepareEdit(3));
        const int row =
            f.form.subList()->row(f.form.subList()->findItems("Wartung", Qt::MatchExactly).first());
        f.form.subList()->setFocus();
        // Moving the edited booking to "Wartung" (id 3) must not load that sub-category's learned
        // card default. The row keeps Karte 0, abgleich -1 and its remark.
        f.form.selectSubByClick(row, true);
        QCOMPARE(f.form.remarkField()->text(), QString("Quittung liegt bei"));
        f.form.saveBooking();
        QCOMPARE(f.last("Unterkat_id, Infos, Karte, abgleich"),
                 (QVariantList{3, "Quittung liegt bei", 0, -1}));
    }

    // Ctrl+K typed into the amount field only emits the request; the dialog does not handle it
    // further itself.
    void ctrlKManagesCategoriesFromTheWindow() {
        Fixture f;
        int managed = 0;
        QObject::connect(&f.form, &BookingDialog::manageCategoriesRequested, [&managed] { ++managed; });
        f.form.prepareNew("Auto", "Tanken");
        f.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::keyClick(f.form.amountField(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(managed, 1);
    }

    void aTypedDateIsBookedWhole() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        // Starting in February means a day of 31 could not be taken for the shown month, so the
        // typed text must be read as one whole date.
        f.form.datePicker()->setDate(QDate(2026, 2, 12)); // a month without a 31st
        f.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        // Alt+D is the date field's shortcut and must move the focus there.
        QTest::keyClick(&f.form, Qt::Key_D, Qt::AltModifier);
        QVERIFY(f.form.datePicker()->hasFocus());
        QTest::keyClick(f.form.datePicker(), Qt::Key_Home);
        QTest::keyClicks(f.form.datePicker(), "31.01.2025");
        f.type("5");
        f.form.saveBooking();
        QCOMPARE(f.last("Zahlungsdatum"), QVariantList{"2025-01-31"});

        // An impossible date is refused, named, and nothing is booked.
        f.form.prepareNew("Auto", "Tanken");
        f.form.show();
        f.form.datePicker()->setFocus();
        f.form.datePicker()->selectAll();
        // 31 February does not exist: the field shows the text as invalid, saving names it in a
        // message, and the dialog stays open with still one row.
        QTest::keyClicks(f.form.datePicker(), "31.02.2025");
        QVERIFY(f.form.datePicker()->showsInvalid());
        f.type("5");
        f.form.saveBooking();
        QCOMPARE(f.home.messages().texts().last(),
                 QString("\"31.02.2025\" im Feld \"Datum\" ist kein gültiges Datum.\n"
                         "Bitte das Datum als Tag.Monat.Jahr eingeben, z. B. 31.01.2028."));
        QVERIFY(f.form.isVisible());
        QCOMPARE(f.count(), 1);
    }

    // Saving without an amount shows a message. Then the dialog refuses to close: a close event is
    // ignored and reject() does not hide it.
    void refusals() {
        Fixture f;
        f.form.prepareNew("Auto", "Tanken");
        f.form.show();
        f.form.saveBooking();
        QCOMPARE(f.home.messages().texts().last(), QString("Es wurde noch keine Summe angegeben!"));
        QVERIFY(!f.form.closeAllowed());
        QCloseEvent close;
        QApplication::sendEvent(&f.form, &close);
        QVERIFY(!close.isAccepted());
        f.form.reject(); // nor does any other closing but Escape ("Abbrechen")
        QVERIFY(f.form.isVisible());
        // A pasted text that is no number is refused and writes nothing.
        for (const char* bad : {"1,2,3", "zwölf", "99999999999999"}) {
            f.form.amountField()->setText(QString::fromUtf8(bad));
            f.form.saveBooking();
            QVERIFY(f.form.isVisible());
        }
        QVERIFY(f.home.messages().texts().at(1).contains("keine gültige Zahl"));
        QVERIFY(f.home.messages().texts().at(3).contains("zu groß"));
        QCOMPARE(f.count(), 0);
        // No category.
        f.form.prepareNew(QString(), QString());
        f.form.show();
        f.type("4");
        f.form.saveBooking();
        QCOMPARE(f.home.messages().texts().last(), QString("Es wurde noch keine Kategorie angegeben!"));
        QCOMPARE(f.count(), 0);
        // Escape is the way that closes the dialog without booking.
        QTest::keyClick(f.form.amountField(), Qt::Key_Escape);
        QVERIFY(!f.form.isVisible());
        f.form.show();
        // A successful booking closes the window.
        f.form.selectMainByClick(0, true);
        f.type("4");
        f.form.saveBooking();
        QVERIFY(!f.form.isVisible());
        QCOMPARE(f.count(), 1);
    }
};

QTEST_MAIN(TestBookingDialog)
#include "test_bookingdialog.moc"
