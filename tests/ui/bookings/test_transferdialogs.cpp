/*
 * Tests the dialog that books a transfer into another book, the dialog that moves bookings to
 * another category, and the bank reconciliation window. TransferFixture creates books A, B and C
 * in a temporary home, registers them in the book list and opens A as the source. It also counts
 * the transfer dialog's booked signal and keeps the target path it carries. The other tests build
 * a single book and drive MoveBookingsDialog or ReconcileDialog through their accessors. They
 * check labels, rows, the stored values in Zahlungen_TB and the keys written to Einstellungen.ini.
 * Questions are answered by answers queued on the home's messages.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "store/booklist.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/bookings/movebookingsdialog.h"
#include "ui/bookings/reconciledialog.h"
#include "ui/bookings/transferdialog.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Passing false for categories makes a book without categories, which the fixture uses for C.
void newBook(Book& book, const QString& path, bool categories = true) {
    openNewBook(book, path, categories);
}

// The default ids 1/2 are the category the tests below see as "Auto / Tanken". An interval above 1
// makes a fixed booking.
qint64 addBooking(Book& book, const QDate& d, double amount, bool reconciled = false, bool card = false,
                  int interval = 1, int category = 1, int subcategory = 2) {
    return addTestBooking(book, {.date = d,
                                 .amount = amount,
                                 .category = category,
                                 .subcategory = subcategory,
                                 .interval = interval,
                                 .reconciled = reconciled,
                                 .card = card,
                                 .info = QStringLiteral("")});
}

// Returns the values of every listed column, row after row in Nr order. For example, two columns
// over four rows give eight values.
QVariantList column(Book& book, const QString& columns) {
    Query q(book, "select " + columns + " from Zahlungen_TB order by Nr");
    q.open();
    QVariantList out;
    for (q.first(); !q.eof(); q.next())
        for (int i = 0; i < q.fieldNames().size(); ++i)
            out << q.value(i);
    return out;
}

// Three books A, B, C in the list; A is open.
struct TransferFixture {
    TestHome home;
    Book a, b, c;
    TransferDialog form;
    int booked = 0;
    QString bookedInto;
    TransferFixture(bool cWithCategories = true) {
        // The fixed date 14.03.2025 is what the transfer's date picker shows.
        Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
        newBook(a, home.file("Datenbank/A.mdb"));
        newBook(b, home.file("Datenbank/B.mdb"));
        newBook(c, home.file("Datenbank/C.mdb"), cWithCategories);
        // All three books go into the list so the transfer dialog can offer them as targets.
        BookList list(Home::bookListFile());
        for (const char* n : {"A", "B", "C"})
            list.add(home.file(QString("Datenbank/%1.mdb").arg(n)));
        form.setBook(&a);
        // The source entry keeps the two leading spaces with which the dialog's lists show book
        // names.
        form.setSourceEntry("  A");
        QObject::connect(&form, &TransferDialog::booked, [this](const QString& target) {
            ++booked;
            bookedInto = target;
        });
    }
    ~TransferFixture() { Clock::reset(); }
    // If the text is missing, QVERIFY2 returns only from choose. The test is still marked failed,
    // with the missing text in the message.
    void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
    }
};

} // namespace

class TestTransferDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultTarget_data() {
        QTest::addColumn<QString>("fav1");
        QTest::addColumn<QString>("fav2");
        QTest::addColumn<QString>("target");
        // Favourite names that match no book leave the first other book, B, as the target.
        QTest::newRow("no favourites") << "Fav.1"
                                       << "Fav.2"
                                       << "  B";
        // When the open book is one favourite, the other favourite becomes the target, whichever
        // slot it is in.
        QTest::newRow("open book is favourite 1") << "A"
                                                  << "C"
                                                  << "  C";
        QTest::newRow("open book is favourite 2") << "C"
                                                  << "A"
                                                  << "  C";
    }
    void defaultTarget() {
        QFETCH(QString, fav1);
        QFETCH(QString, fav2);
        QFETCH(QString, target);
        TransferFixture f;
        Settings::instance().favourite1Name = fav1;
        Settings::instance().favourite2Name = fav2;
        f.form.prepare();
        QCOMPARE(f.form.sourceField()->text(), QString("  A"));
        QCOMPARE(f.form.targetList()->count(), 2); // never the open book itself
        QCOMPARE(f.form.targetList()->currentText(), target);
        // The source and target lists start on their first entries.
        QCOMPARE(f.form.sourceMainList()->currentText(), QString("Auto"));
        QCOMPARE(f.form.sourceSubList()->currentText(), QString("Steuern"));
        QCOMPARE(f.form.targetMainList()->currentText(), QString("Auto"));
        QCOMPARE(f.form.datePicker()->date(), QDate(2025, 3, 14));
        QCOMPARE(f.form.templateGroup()->title(), QString("Buchungs Vorlagen (0)"));
        QCOMPARE(f.form.windowTitle(), QString("Umbuchen auf ein anderes Konto"));
    }

    void bookingAndItsRefusals() {
        TransferFixture f;
        f.form.show();
        QVERIFY(f.form.isVisible());
        // Without an amount the booking is refused and the form stays open.
        f.form.bookTransfer();
        QCOMPARE(f.home.messages().texts(), QStringList{"Summe fehlt!"});
        QVERIFY(f.form.isVisible());

        // The balance button brings a negative balance; it is refused, nothing is booked.
        f.form.setBalance("-250,4");
        QTest::mouseClick(f.form.balanceButton(), Qt::LeftButton);
        QCOMPARE(f.form.amountField()->text(), QString("-250,4"));
        QCOMPARE(f.form.mirrorField()->text(), Money::fromCents(-25040).toCurrency());
        f.home.messages().clear();
        f.form.bookTransfer();
        QVERIFY(
            f.home.messages().texts().value(0).startsWith("Eine Umbuchung mit negativem Betrag (-250,4)"));
        QVERIFY(f.form.isVisible());
        QCOMPARE(column(f.a, "count(*)"), QVariantList{0});

        // Typing: a click empties the field; minus and letters are not taken.
        QTest::mouseClick(f.form.amountField(), Qt::LeftButton);
        QVERIFY(f.form.amountField()->text().isEmpty());
        QTest::keyClicks(f.form.amountField(), "-5a0,5");
        QCOMPARE(f.form.amountField()->text(), QString("50,5"));
        QCOMPARE(f.form.mirrorField()->text(), Money::fromCents(5050).toCurrency());

        // Choosing a main category selects its first sub, Drogerie.
        f.choose(f.form.sourceMainList(), "Einkauf");
        QCOMPARE(f.form.sourceSubList()->currentText(), QString("Drogerie"));
        f.choose(f.form.targetMainList(), "Sparen");
        f.choose(f.form.targetSubList(), "ExtraKonto");
        // A successful booking closes the form and emits booked once.
        f.form.bookTransfer();
        QVERIFY(!f.form.isVisible());
        QCOMPARE(f.booked, 1);
        // The other book is named, so that what sums it (the savings total) follows.
        QCOMPARE(QFileInfo(f.bookedInto).canonicalFilePath(), QFileInfo(f.b.path()).canonicalFilePath());
        // A gets -50.5 as an expense (Einnahme 0) and B gets +50.5 as income (Einnahme -1). Both
        // are stored with abgleich -1, and each info names the other book and its categories.
        QCOMPARE(column(f.a, "Zahlungsbetrag, Einnahme, abgleich, Infos"),
                 (QVariantList{-50.5, 0, -1, "Umbuchung nach:   B / Sparen/ExtraKonto"}));
        QCOMPARE(column(f.b, "Zahlungsbetrag, Einnahme, abgleich, Infos"),
                 (QVariantList{50.5, -1, -1, "Umbuchung von:   A / Einkauf/Drogerie"}));
        QVERIFY(!f.form.targetBook().isOpen()); // the second connection is closed again
    }

    void targetWithoutCategories() {
        TransferFixture f(false);
        f.form.prepare();
        f.home.messages().clear();
        // Choosing C, which has no categories, warns and leaves both target lists empty.
        f.form.chooseTarget("  C");
        QCOMPARE(f.home.messages().texts(), QStringList{"Diese Datenbank hat noch keine Kategorien"});
        QCOMPARE(f.form.targetMainList()->count(), 0);
        QCOMPARE(f.form.targetSubList()->count(), 0);
        f.form.amountField()->setText("5");
        f.home.messages().clear();
        // Booking into C repeats the warning and writes nothing into A.
        f.form.bookTransfer();
        QCOMPARE(f.home.messages().texts(), QStringList{"Diese Datenbank hat noch keine Kategorien"});
        QCOMPARE(column(f.a, "count(*)"), QVariantList{0});
    }

    void templatesSaveApplyAndRemember() {
        TransferFixture f;
        f.form.prepare();
        f.choose(f.form.sourceMainList(), "Gehalt");
        f.choose(f.form.sourceSubList(), "Ulmo");
        f.choose(f.form.targetMainList(), "Sparen");
        f.choose(f.form.targetSubList(), "C24-Konto");
        // The saved template is counted in the group title, selected in the list and named in the
        // window title.
        f.form.saveTemplate("Sparrate");
        QCOMPARE(f.form.templateGroup()->title(), QString("Buchungs Vorlagen (1)"));
        QCOMPARE(f.form.templateList()->currentText(), QString("Sparrate"));
        QCOMPARE(f.form.windowTitle(), QString("Vorlage:  >>   Sparrate"));

        // Changing a category away from the template lets go of it.
        f.choose(f.form.targetSubList(), "ExtraKonto");
        QCOMPARE(f.form.templateList()->currentIndex(), 0);
        QCOMPARE(f.form.windowTitle(), QString("Umbuchen auf ein anderes Konto"));
        QVERIFY(!f.form.deleteTemplateButton()->isEnabled());

        f.form.chooseTemplate("Sparrate");
        QCOMPARE(f.form.targetSubList()->currentText(), QString("C24-Konto"));
        QCOMPARE(f.form.sourceSubList()->currentText(), QString("Ulmo"));
        // Closing stores the template's name under "Umbuchung" / "letztevorlage" in the settings
        // file.
        f.form.reject(); // closing remembers the template
        QCOMPARE(IniFile(f.home.file("Einstellungen.ini")).value("Umbuchung", "letztevorlage"),
                 QString("Sparrate"));

        // The next showing applies it again; for another target pair it is not offered.
        f.form.prepare();
        QCOMPARE(f.form.windowTitle(), QString("Vorlage:  >>   Sparrate"));
        QCOMPARE(f.form.sourceMainList()->currentText(), QString("Gehalt"));
        // With C as the target the template list holds a single entry and the plain title returns.
        f.form.chooseTarget("  C");
        QCOMPARE(f.form.templateList()->count(), 1);
        QCOMPARE(f.form.windowTitle(), QString("Umbuchen auf ein anderes Konto"));

        // A template whose categories are gone: one warning per missing name when the
        // next showing applies it.
        f.form.chooseTarget("  B");
        f.form.chooseTemplate("Sparrate");
        f.form.reject();
        fixtureExec(f.b,
                    "update Unterkat set Unterkategorie = 'Tagesgeld' where Unterkategorie = 'C24-Konto'");
        fixtureExec(f.a, "update Hauptkat set Hauptkategorie = 'Lohn' where Hauptkategorie = 'Gehalt'");
        f.home.messages().clear();
        f.form.prepare();
        QCOMPARE(f.form.windowTitle(), QString("Vorlage:  >>   Sparrate"));
        QCOMPARE(f.form.targetMainList()->currentText(), QString("Sparen"));
        // The main category was renamed in A, so its sub is not found there either. The target sub
        // was renamed in B. That gives one main warning and two sub warnings.
        QCOMPARE(f.home.messages().texts(),
                 (QStringList{"Hauptkategorie nicht gefunden", "Unterkategorie nicht gefunden",
                              "Unterkategorie nicht gefunden"}));

        f.home.messages().clear();
        // Ok confirms the question, the template is deleted, and the count goes back to 0.
        f.home.messages().queueAnswer(Messages::Answer::Ok);
        f.form.deleteTemplate();
        QCOMPARE(f.home.messages().texts(),
                 QStringList{"Soll die Vorlage \"Sparrate\" wirklich gelöscht werden?"});
        QCOMPARE(f.form.templateGroup()->title(), QString("Buchungs Vorlagen (0)"));
    }

    // "als Vorlage speichern" asks in the shared name dialog.
    void templateNameThroughTheNameDialog() {
        TransferFixture f;
        f.form.prepare();
        QPushButton* save = nullptr;
        // The button is found by its caption, since the form gives no accessor for it.
        for (QPushButton* b : f.form.findChildren<QPushButton*>())
            if (b->text() == "als Vorlage speichern")
                save = b;
        QVERIFY(save);
        QString title, okText;
        // Queued before the click, because the click blocks while the name dialog runs modally.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<NameDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            okText = dialog->okButton()->text();
            QTest::keyClicks(dialog->field(), "Miete/Mai");
            dialog->okButton()->click();
        });
        save->click();
        QCOMPARE(title, QString("Name der Vorlage"));
        QCOMPARE(okText, QString("Save"));
        // The slash typed in "Miete/Mai" is not kept in the stored name.
        QCOMPARE(f.form.templateList()->currentText(), QString("MieteMai"));
        QCOMPARE(f.form.templateGroup()->title(), QString("Buchungs Vorlagen (1)"));
    }

    void moveDialog() {
        TestHome home;
        Book book;
        newBook(book, home.file("A.mdb"));
        // Three bookings of -1, -2 and -3 on 1 to 3 January, all in the default 1/2 category that
        // setSource names below.
        for (int i = 1; i <= 3; ++i)
            addBooking(book, QDate(2025, 1, i), -i);
        addBooking(book, QDate(2025, 1, 9), -70, false, false, 3); // a fixed cost is not offered
        MoveBookingsDialog form;
        int closed = 0;
        QObject::connect(&form, &QDialog::finished, [&] { ++closed; });
        form.setBook(&book);
        form.setSource("Auto", "Tanken");
        form.show();
        QVERIFY(!form.grab().isNull());
        QCOMPARE(form.upperList()->rowCount(), 3);
        QCOMPARE(form.loadedLabel()->text(), QString("3 Buchungen"));
        QCOMPARE(form.targetMainList()->currentText(), QString("Auto"));
        QCOMPARE(form.targetSubList()->currentText(), QString("Tanken"));
        // Moving stays disabled until a booking is picked.
        QVERIFY(!form.moveAction()->isEnabled());

        // Picking row 1, the -2 booking, leaves 2 of 3 staying and 1 moving. The lower list shows
        // -200 cents.
        form.pick(1);
        QCOMPARE(form.stayingLabel()->text(), QString("2 / 3"));
        QCOMPARE(form.movingLabel()->text(), QString("1 Buchungen"));
        QCOMPARE(form.movingShareLabel()->text(), QString("1 / 3"));
        QCOMPARE(form.lowerList()->item(0, 1)->text(), Money::fromCents(-200).toCurrency());
        form.pickAll();
        form.unpick(0);
        QCOMPARE(form.upperList()->item(0, 4)->text(), QString("2"));
        QCOMPARE(form.movingShareLabel()->text(), QString("2 / 3"));

        // Onto its own source nothing moves.
        QVERIFY(form.moveAction()->isEnabled());
        QCOMPARE(form.moveAction()->text(), QString("nach: \"Auto / Tanken\" verschieben"));
        // Target and source are the same category, so all four rows keep 1/2. The picked bookings
        // stay in the lower list.
        form.moveToTarget();
        QCOMPARE(column(book, "Kat_id, Unterkat_id"), (QVariantList{1, 2, 1, 2, 1, 2, 1, 2}));
        QCOMPARE(form.lowerList()->rowCount(), 2);

        // Closing with picked bookings asks; "No" keeps the dialog open.
        home.messages().queueAnswer(Messages::Answer::No);
        form.reject();
        QVERIFY(form.isVisible());
        QCOMPARE(home.messages().texts().last(),
                 QString("Wirklich beenden ?, ausgewählte Datensätze wurden noch nicht verschobent !"));
        QCOMPARE(closed, 0);

        // Einkauf brings its first sub, Drogerie (ids 2/7). The first and third bookings by Nr
        // move; the second booking and the fixed one keep 1/2.
        form.targetMainList()->setCurrentIndex(form.targetMainList()->findText("Einkauf"));
        QCOMPARE(form.targetSubList()->currentText(), QString("Drogerie"));
        form.moveToTarget();
        QCOMPARE(column(book, "Kat_id, Unterkat_id"), (QVariantList{2, 7, 1, 2, 2, 7, 1, 2}));
        QCOMPARE(form.upperList()->rowCount(), 1);
        QCOMPARE(form.lowerList()->rowCount(), 0);
        // With nothing picked, closing needs no answer and emits finished once.
        form.reject();
        QVERIFY(!form.isVisible());
        QCOMPARE(closed, 1);
    }

    void moveDialogWithoutBookings() {
        TestHome home;
        Book book;
        newBook(book, home.file("A.mdb"));
        MoveBookingsDialog form;
        form.setBook(&book);
        form.setSource("Auto", "Wartung");
        // With no bookings to load, reload posts the hint and all counts stay at 0.
        form.reload();
        QCOMPARE(home.messages().texts(),
                 QStringList{"Keine Datensätze vorhanden, feste Buchungen können unter "
                             "\"Kostenstellen / feste Buchungen\" geändert werden !"});
        QCOMPARE(form.upperList()->rowCount(), 0);
        QCOMPARE(form.loadedLabel()->text(), QString("0 Buchungen"));
    }

    void reconciliationWindow() {
        TestHome home;
        Book book;
        newBook(book, home.file("A.mdb"));
        fixtureExec(book,
                    "update Zusatztabelle set infokopfzeile = 'Girokonto', iban = 'DE02120300000000202051'");
        // Bookings: card 27.02 open, card 28.02 reconciled, cash 02.03, card 05.03 open, and a
        // fixed income 20.03 (interval 4, category 3/9).
        addBooking(book, QDate(2025, 2, 27), -8, false, true);
        addBooking(book, QDate(2025, 2, 28), -9, true, true);
        const qint64 cash = addBooking(book, QDate(2025, 3, 2), -3); // cash single: not listed with "nur EC"
        const qint64 card = addBooking(book, QDate(2025, 3, 5), -20, false, true);
        addBooking(book, QDate(2025, 3, 20), 1500, false, false, 4, 3, 9); // fixed income
        QWidget mainWindow;
        mainWindow.move(300, 200);
        // The stored positions are applied on prepare: 40 for the main window and 600 for this
        // window.
        Settings::instance().reconcileMainWindowLeft = 40;
        Settings::instance().reconcileWindowLeft = 600;
        ReconcileDialog form;
        int closed = 0;
        QObject::connect(&form, &QDialog::finished, [&] { ++closed; });
        form.setBook(&book);
        form.setMainWindow(&mainWindow);
        form.setPeriod(3, 2025);
        form.prepare();
        QVERIFY(!form.grab().isNull()); // draws list and footer
        QCOMPARE(form.windowTitle(), QString("Bank-Abgleich / Girokonto"));
        QCOMPARE(form.monthField()->text(), QString("März 2025"));
        QCOMPARE(form.countLabel()->text(), QString("ohne Abgleich im März 2025:"));
        QCOMPARE(form.saveLeadButton()->text(), QString("Vorlauf: 5"));
        // The earliest open booking of March is the cash one on 02.03.: five days before.
        QCOMPARE(form.autoRangeBox()->text(), QString("autom. Range (25.02.2025 - 31.03.2025)"));
        QVERIFY(!form.noteLabel()->isHidden());
        // The range is 25.02 to 31.03. Card and fixed bookings in it are 27.02, 28.02, 05.03 and
        // 20.03; the cash booking is left out.
        QCOMPARE(form.model()->rowCount(), 4); // card and fixed bookings only
        // Three rows are still open: 27.02, 05.03 and 20.03.
        QCOMPARE(form.countField()->text(), QString("3"));
        QCOMPARE(form.footerText(ReconcileModel::ColDate), QString("4"));
        // The footer sums -8 - 9 - 20 + 1500 = 1463, that is 146300 cents.
        QCOMPARE(form.footerText(ReconcileModel::ColAmount), Money::fromCents(146300).toCurrency());
        QCOMPARE(form.grid()->currentIndex().row(), 0); // the first open row
        QCOMPARE(mainWindow.pos().x(), 40);
        QCOMPARE(form.pos().x(), 600);

        // Without Shift a click in "A" toggles only in the quick mode.
        form.quickBox()->setChecked(false);
        // Row 2 is the 05.03 card booking, fourth by Nr, hence at(3). Without quick mode, a plain
        // click and a Shift+click outside column A leave it open.
        form.clickAt(2, ReconcileModel::ColReconciled, Qt::NoModifier);
        QCOMPARE(column(book, "abgleich").at(3), QVariant(0));
        form.clickAt(2, ReconcileModel::ColAmount, Qt::ShiftModifier);
        QCOMPARE(column(book, "abgleich").at(3), QVariant(0));
        // Shift+click in column A reconciles it. The open count drops to 2, and the toggle action
        // now offers to undo -20.
        form.clickAt(2, ReconcileModel::ColReconciled, Qt::ShiftModifier);
        QCOMPARE(column(book, "abgleich").at(3), QVariant(-1));
        QCOMPARE(form.model()->rowAt(form.grid()->currentIndex().row())->nr, card); // back on the same row
        QCOMPARE(form.toggleAction()->text(),
                 QString("Abgleich, aufheben:   ") + Money::fromCents(-2000).toCurrency() + "  ");
        QCOMPARE(form.countField()->text(), QString("2"));
        form.quickBox()->setChecked(true);
        // In quick mode a plain click asks first. Cancel keeps the booking reconciled.
        home.messages().queueAnswer(Messages::Answer::Cancel);
        form.clickAt(2, ReconcileModel::ColReconciled, Qt::NoModifier);
        QCOMPARE(home.messages().texts(), QStringList{"Für \" Auto / Tanken \" den Abgleich löschen? "});
        QCOMPARE(column(book, "abgleich").at(3), QVariant(-1));

        // All bookings, and "Nur ohne Abgl." switching the automatic range off.
        form.cardAndFixedBox()->click();
        QCOMPARE(form.model()->rowCount(), 5);
        QVERIFY(form.noteLabel()->isHidden());
        home.messages().clear();
        // Cancel to the first question leaves "Nur ohne Abgl." off and the automatic range on. The
        // second click, with no answer queued, switches the range off, as the checks show.
        home.messages().queueAnswer(Messages::Answer::Cancel);
        form.openOnlyButton()->click();
        QVERIFY(!form.openOnlyButton()->isChecked());
        QVERIFY(form.autoRangeBox()->isChecked());
        form.openOnlyButton()->click();
        QCOMPARE(home.messages().texts(),
                 (QStringList{"Diese Aktion schaltet die autom.Range aus, jetzt ausschalten?",
                              "Diese Aktion schaltet die autom.Range aus, jetzt ausschalten?"}));
        QVERIFY(!form.autoRangeBox()->isChecked());
        // Open March bookings only: the cash one on 02.03 and the fixed one on 20.03, since the
        // 05.03 card booking is now reconciled.
        QCOMPARE(form.model()->rowCount(), 2); // March, open ones only
        QCOMPARE(form.model()->rowAt(0)->nr, cash);
        // Switching "Nur ohne Abgl." off again asks whether to turn the automatic range back on,
        // and it is back on.
        form.openOnlyButton()->click();
        QCOMPARE(home.messages().texts().last(),
                 QString("Soll jetzt die autom.Range wieder eingeschalten werden?"));
        QVERIFY(form.autoRangeBox()->isChecked());

        // Lead days: the right arrow wraps and switches the automatic reduction off.
        form.autoReduceBox()->setChecked(true);
        // Unsaved lead days show on the save button as "Save 12".
        form.setLeadDays(12);
        QCOMPARE(form.saveLeadButton()->text(), QString("Save 12"));
        // Stepping right from 12 wraps to 0 and turns the automatic reduction off. Stepping left
        // from 0 wraps back to 12.
        form.stepLeadDays(true);
        QCOMPARE(form.leadDays(), 0);
        QVERIFY(!form.autoReduceBox()->isChecked());
        form.stepLeadDays(false);
        QCOMPARE(form.leadDays(), 12);
        // Saving writes 12 under "Abgleich" / "Vorlauf Tage" and returns the button to its plain
        // caption.
        form.saveLeadDays();
        QCOMPARE(form.saveLeadButton()->text(), QString("Vorlauf: 12"));
        QCOMPARE(IniFile(home.file("Einstellungen.ini")).intValue("Abgleich", "Vorlauf Tage", 0), 12);

        // The main window is moved while the dialog is open. Closing puts it back at (300, 200)
        // and stores the moved left edge of 70.
        mainWindow.move(70, 80);
        form.reject();
        QCOMPARE(closed, 1);
        QCOMPARE(mainWindow.pos(), QPoint(300, 200)); // back where it was
        const IniFile ini(home.file("Einstellungen.ini"));
        QCOMPARE(ini.intValue("Lage", "mainlinks2", 0), 70);
        QCOMPARE(ini.intValue("Lage", "formlinks", 0), 600);
        // "nurec" is stored as false because all bookings were shown, and quick mode is stored as
        // on.
        QCOMPARE(ini.boolValue("Abgleich", "nurec", true), false);
        QCOMPARE(ini.boolValue("Abgleich", "schnellerAbgleich", false), true);
    }

    void autoReductionWarning() {
        TestHome home;
        Book book;
        newBook(book, home.file("A.mdb"));
        // Ten reconciled card bookings, two a day on 28.02 through 04.03. Twenty open ones follow,
        // on 05.03 through 24.03.
        for (int d = 0; d < 10; ++d)
            addBooking(book, QDate(2025, 2, 28).addDays(d / 2), -1, true, true);
        for (int i = 0; i < 20; ++i)
            addBooking(book, QDate(2025, 3, 5 + i), -1, false, true);
        Settings::instance().reconcileLeadAutoReduce = true;
        ReconcileDialog form;
        form.setBook(&book);
        form.setPeriod(3, 2025);
        form.prepare();
        // The lead days are cut from 5 to 1 (the "-4" in the warning), so the range starts on
        // 04.03. It holds that day's two reconciled bookings plus the 20 open ones: 22 rows.
        QCOMPARE(form.model()->rowCount(), 22);
        QCOMPARE(form.leadDays(), 1);
        QVERIFY(!form.warningLabel()->isHidden());
        QCOMPARE(form.warningLabel()->text(), QString("(Achtung, autom. reduzierte Vorlauf-Tage / -4)"));
        QVERIFY(form.warningLabel()->font().bold());
        form.autoReduceBox()->click(); // off: the current lead days stay, the warning goes
        QVERIFY(form.warningLabel()->isHidden());
    }
};

QTEST_MAIN(TestTransferDialogs)
#include "test_transferdialogs.moc"
