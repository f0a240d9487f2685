/*
 * Qt Test slots drive a BookingDialog on a newly opened book with the clock fixed, covering the
 * six shop favourite buttons, the learn mode that stores categories for a shop, the shops dialog
 * (add, rename, delete, reorder) and the fuel log area. Each slot builds its own ShopFixture,
 * reads results back through the dialog's widgets, the shown messages, Shops::list and the newest
 * Zahlungen_TB row, and settles modal windows with handlers registered by whenModal before the
 * call that opens them. Settings::instance() is not reset by the fixture, so the fuelMode these
 * slots set outlives the fixture.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "bookings/fuellog.h"
#include "bookings/shops.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/fuellogarea.h"
#include "ui/bookings/fuelpanel.h"
#include "ui/bookings/shopfavourites.h"
#include "ui/bookings/shoppanel.h"
#include "ui/bookings/shopsdialog.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QAction>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Typed character by character with the text in each key event (it works for umlauts).
void typeText(QWidget* w, const QString& text) {
    // Each character becomes a KeyPress with key code 0 and the character as its text, so the
    // widget acts on the text alone; no KeyRelease is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Members are built in the order home, book, form and destroyed in reverse, so the form, which
// holds a pointer to the book, goes before the book.
struct ShopFixture {
    TestHome home;
    Book book;
    BookingDialog form;
    ShopFixture() {
        // The fixed date is the one the fuel summary later writes as "zuletzt getankt am:
        // 12.03.2026".
        Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
        openNewBook(book, home.file("e.mdb"));
        form.setBook(&book);
    }
    // Resetting here keeps the fixed time from reaching later tests.
    ~ShopFixture() { Clock::reset(); }
    // Reads buttons 0 to 5, so the panel must have at least six.
    QStringList captions() {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << form.shops()->panel()->button(i)->text();
        return out;
    }
    void click(int button) { form.shops()->panel()->button(button)->click(); }
    // The columns are pasted into the SQL; ordering by Nr descending leaves the opened query on
    // the newest booking, and the values come back in the order the columns were named.
    QVariantList last(const QString& columns) {
        Query q(book, "select " + columns + " from Zahlungen_TB order by Nr desc");
        q.open();
        QVariantList out;
        for (int i = 0; i < q.fieldNames().size(); ++i)
            out << q.value(i);
        return out;
    }
    // Linear scan for an exact name match; the first match wins and 0 means no shop has that name.
    qint64 shopId(const QString& name) {
        for (const Shops::Shop& s : Shops::list(book))
            if (s.name == name)
                return s.id;
        return 0;
    }
    // setText rather than key events; the fuel test depends on the change it causes closing the
    // fuel area.
    void typeAmount(const QString& text) { form.amountField()->setText(text); }
};

} // namespace

class TestShopButtons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsFollowTheShopsAfterADelete() {
        ShopFixture f;
        // Keeps only the shops whose Ordnung is at most 6, so deleting one leaves a button with no
        // shop.
        fixtureExec(f.book, "delete from TblLaden where Ordnung > 6");
        Shops::learn(f.book, f.shopId("Netto (Schwarz)"), "Einkauf", "Drogerie");
        f.form.prepareNew(QString(), QString());
        // A caption is the name's first six characters plus "...", e.g. "Kaufland" gives
        // "Kaufla..." and "Aldi" gives "Aldi...".
        QCOMPARE(f.captions(),
                 (QStringList{"Aldi...", "Netto ...", "Netto ...", "Kaufla...", "Rossma...", "Lidel..."}));

        // The second of six goes in the shops dialog; the buttons are labelled afresh.
        f.form.shops()->organiser()->setBook(&f.book);
        f.form.shops()->organiser()->reload();
        f.form.shops()->organiser()->list()->setCurrentRow(1);
        // After deleting row 1 the current item is the row that moved up into its place.
        f.form.shops()->organiser()->deleteShop();
        QCOMPARE(f.form.shops()->organiser()->list()->currentItem()->text(), QString("Netto (Schwarz)"));
        // The captions are checked only after relabel, which refreshes them from the changed list;
        // button 5 then has no shop and reads "Frei".
        f.form.shops()->relabel();
        QCOMPARE(f.captions(),
                 (QStringList{"Aldi...", "Netto ...", "Kaufla...", "Rossma...", "Lidel...", "Frei"}));
        // Only a learnt shop's button carries a stylesheet, using the active caption colour.
        QVERIFY(f.form.shops()->panel()->button(1)->styleSheet().contains(
            Appearance::captionColour(Appearance::activeButton(), true).name())); // learnt
        QVERIFY(f.form.shops()->panel()->button(0)->styleSheet().isEmpty());
        // Under the pointer a learnt shop's caption darkens, a plain one stays as it is.
        for (int i : {0, 1}) {
            QPushButton* b = f.form.shops()->panel()->button(i);
            const QString rest = b->styleSheet();
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(b, &enter);
            QCOMPARE(b->styleSheet().contains(Appearance::captionColour(Qt::black, true).name()), i == 1);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(b, &leave);
            // Leaving must restore the exact stylesheet the button had before the pointer entered.
            QCOMPARE(b->styleSheet(), rest);
        }

        // Button 2 is the shop it shows, with its categories.
        f.click(1);
        // Button index 1 is the learnt second Netto, so it fills both the remark and the
        // categories.
        QCOMPARE(f.form.remarkField()->text(), QString("Netto (Schwarz)"));
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Einkauf / Drogerie"));
        // "Frei" does nothing.
        f.form.remarkField()->clear();
        f.click(5);
        QVERIFY(f.form.remarkField()->text().isEmpty());
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Einkauf / Drogerie"));
    }

    void shopLearnedFromABooking() {
        ShopFixture f;
        f.form.prepareNew("Einkauf", "Essen / Trinken");
        // The first message shown is the two-step instruction checked below.
        f.form.shops()->toggleLearnMode(); // the question is answered with OK
        QVERIFY(f.form.shops()->learnMode());
        QCOMPARE(f.form.shops()->panel()->heading()->text(), QString("Kat.lernen"));
        QCOMPARE(f.form.shops()->learnAction()->text().remove(QLatin1Char('&')), QString("Zu Favoriten"));
        QCOMPARE(f.home.messages().shown.first().text,
                 QString(" 1. Kategorien Auswählen (Hauptkategorie/Unterkategorie)\n\r\n\r 2. Geschäft "
                         "auswählen (Taste Favoriten oder Popup im Memo)"));
        // A button click in learn mode stores the current categories for that shop and ends learn
        // mode.
        f.click(0);
        QVERIFY(!f.form.shops()->learnMode());
        QCOMPARE(f.form.shops()->panel()->heading()->text(), QString("Favoriten"));
        QCOMPARE(
            f.home.messages().shown.last().text,
            QString("Die Kategorien \"Einkauf\" + \"Essen / Trinken\" wurden für \"Aldi\" gespeichert!"));
        const Shops::Shop aldi = *Shops::find(f.book, f.shopId("Aldi"));
        QCOMPARE(aldi.main + " / " + aldi.sub, QString("Einkauf / Essen / Trinken"));

        // The next booking at Aldi takes one click.
        f.form.prepareNew(QString(), QString());
        QVERIFY(f.form.categoryDisplay()->text().isEmpty());
        f.click(0);
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Einkauf / Essen / Trinken"));
        f.typeAmount("4,99");
        f.form.saveBooking();
        // In a new book "Einkauf" and "Essen / Trinken" have ids 2 and 8; the typed "4,99" is
        // stored as the expense -4.99.
        QCOMPARE(f.last("Kat_id, Unterkat_id, Infos, Zahlungsbetrag"), (QVariantList{2, 8, "Aldi", -4.99}));
    }

    void learningNeedsACategory() {
        ShopFixture f;
        f.form.prepareNew(QString(), QString());
        f.form.shops()->toggleLearnMode();
        f.click(0);
        QCOMPARE(f.home.messages().shown.last().text, QString("Es wurde noch keine Kategorie angegeben!"));
        QVERIFY(f.form.shops()->learnMode());
        QVERIFY(!Shops::find(f.book, f.shopId("Aldi"))->learnt());
        // In learn mode the fuel category is refused with a message instead of being chosen.
        f.form.shops()->chooseFuelCategory();
        QCOMPARE(f.home.messages().shown.last().text,
                 QString("Diese Zuordnung  \"Auto/Tanken\" kann nicht geändert werden!"));
        f.form.shops()->toggleLearnMode(); // off again without a question
        QVERIFY(!f.form.shops()->learnMode());
        // Three messages: the learn question, the missing category and the fuel refusal; switching
        // off adds none.
        QCOMPARE(f.home.messages().shown.size(), 3);
    }

    void shopsBeyondTheButtons() {
        ShopFixture f;
        Shops::learn(f.book, f.shopId("Hornbach"), "Möbel", "Bad");
        f.form.prepareNew(QString(), QString());
        f.form.remarkField()->setText("Schrauben");
        // Hornbach is picked by id, not by a button; the name is appended on a new line after the
        // remark's text.
        f.form.shops()->choose(f.shopId("Hornbach"), true);
        QCOMPARE(f.form.remarkField()->text(), QString("Schrauben\nHornbach"));
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Möbel / Bad"));
    }

    void newShopByName() {
        ShopFixture f;
        ShopsDialog& d = *f.form.shops()->organiser();
        d.setBook(&f.book);
        d.reload();
        // Row 3 is current on opening, so a new shop goes in right after it.
        QCOMPARE(d.list()->currentRow(), 3); // the fourth is chosen as the window opens
        // The handler must be registered before newShop, because the modal window blocks until it
        // is closed.
        whenModal([](QWidget* w) {
            QCOMPARE(w->objectName(), QString("TForm2"));
            QCOMPARE(w->windowTitle(), QString("Neu / ändern  (no >> \\, /, :, *, ?, \", <, >)"));
            auto* field = w->findChild<QLineEdit*>("EditName");
            // Characters a file name cannot hold are refused.
            typeText(field, "Bäcker/ei: Müller?");
            // "/", ":" and "?" are dropped as typed; letters and spaces stay.
            QCOMPARE(field->text(), QString("Bäckerei Müller"));
            w->findChild<QPushButton*>("ButtonOk")->click();
        });
        d.newShop();
        QCOMPARE(d.list()->item(4)->text(), QString("Bäckerei Müller"));
        QCOMPARE(d.list()->currentRow(), 4);
        // Positions count from 1: the shop at index 4 holds position 5, and Rossmann moves from
        // index 4 to index 5.
        QCOMPARE(Shops::list(f.book).at(4).position, 5);
        QCOMPARE(Shops::list(f.book).at(5).name, QString("Rossmann"));

        // A name that exists is refused, and so is an empty one.
        whenModal([](QWidget* w) {
            w->findChild<QLineEdit*>("EditName")->setText("Edeka");
            w->findChild<QPushButton*>("ButtonOk")->click();
        });
        d.newShop();
        QCOMPARE(f.home.messages().shown.last().text, QString("Dieses Geschäft/Laden ist schon vorhanden !"));
        whenModal([](QWidget* w) {
            QVERIFY(w->windowTitle().startsWith("Neu / ändern"));
            QCOMPARE(w->findChild<QLineEdit*>("EditName")->text(), QString("Bäckerei Müller"));
            w->findChild<QLineEdit*>("EditName")->clear();
            w->findChild<QPushButton*>("ButtonOk")->click();
        });
        d.renameShop();
        QCOMPARE(f.home.messages().shown.last().text, QString("Es wurde kein Laden/Geschäft eingegeben !"));
        // Still nine shops, so neither the duplicate nor the empty name was stored.
        QCOMPARE(Shops::list(f.book).size(), 9);

        d.list()->clearSelection();
        d.deleteShop();
        QCOMPARE(f.home.messages().shown.last().text, QString("Es wurde kein Geschäft ausgewählt"));
        d.newShop();
        // Without a current row, new has no place to insert and reports that instead.
        QCOMPARE(f.home.messages().shown.last().text,
                 QString("Fehler, es war kein Geschäft/Laden ausgewählt (Speicherposition)"));
    }

    void dragAndDropOrder() {
        ShopFixture f;
        ShopsDialog& d = *f.form.shops()->organiser();
        d.setBook(&f.book);
        d.reload();
        // What a drop leaves behind: the list in its new order.
        QListWidgetItem* edeka = d.list()->takeItem(6);
        d.list()->insertItem(0, edeka);
        d.orderChanged();
        QCOMPARE(Shops::list(f.book).at(0).name, QString("Edeka"));
        QCOMPARE(Shops::list(f.book).at(1).position, 2);
        f.form.shops()->relabel();
        QCOMPARE(f.captions().first(), QString("Edeka..."));
    }

    void fuelArea() {
        ShopFixture f;
        // The log as it was written with a single fill-up.
        writeBytes(f.home.file("e_Tankdaten.txt"),
                   "\r\nzuletzt getankt am:  12.03.2024\r\n\r\nKm Startwert:   10000\r\n\r\n"
                   "Km Endwert:    10500   /   getankt: 35 Liter\r\n\r\n"
                   "Strecke:  500 km    Verbrauch:  7 Liter/100km\r\n");
        f.form.prepareNew(QString(), QString());
        QVERIFY(f.form.shops()->panel()->fuelButton()->isHidden());
        // Turning fuel mode on shows a one-time notice, sets the setting and reveals the fuel
        // button.
        f.form.fuelLog()->setMode(true);
        QVERIFY(
            f.home.messages().shown.last().text.startsWith("Einmalige Anzeige, Bei Aktivierung  \"Auto +\""));
        QVERIFY(Settings::instance().fuelMode);
        QVERIFY(!f.form.shops()->panel()->fuelButton()->isHidden());

        f.form.shops()->chooseFuelCategory();
        QCOMPARE(f.form.categoryDisplay()->text(), QString("Auto / Tanken"));
        QVERIFY(f.form.fuelLog()->isOpen());
        FuelPanel* fuel = f.form.fuelLog()->panel();
        QCOMPARE(fuel->start(), QString("10500"));
        // The remark summarises the latest entry: date, end kilometres and consumption.
        QCOMPARE(f.form.remarkField()->text(), QString(" 12.03.2024 / Km-Stand: 10500 km /   Ø 7 Liter"));
        QCOMPARE(fuel->history()->topLevelItemCount(), 1);
        fuel->endEdit()->setText("11000");
        fuel->litresEdit()->setText("40");
        QCOMPARE(fuel->distanceField()->text(), QString("500 km"));
        // 11000 - 10500 gives 500 km; 40 litres over 500 km is 40 / 500 * 100 = 8 litres per 100
        // km.
        QCOMPARE(fuel->consumptionField()->text(), QString("8"));

        // Typing the amount closes the area and puts the summary into the remark.
        f.typeAmount("62,40");
        QVERIFY(!f.form.fuelLog()->isOpen());
        // The date is the fixed clock's, and lines end in "\n", not the log's CRLF.
        const QString summary = "zuletzt getankt am:  12.03.2026\nKm Startwert:   10500\n"
                                "Km Endwert:    11000   /   getankt: 40 Liter\n"
                                "Strecke:  500 km    Verbrauch:  8 Liter/100km";
        QCOMPARE(f.form.remarkField()->text(), summary);
        f.form.saveBooking();
        // "Auto" / "Tanken" have ids 1 and 2 in a new book; the summary is saved as the booking's
        // info.
        QCOMPARE(f.last("Kat_id, Unterkat_id, Infos"), (QVariantList{1, 2, summary}));

        // The log keeps both fill-ups; the next one starts at 11000.
        const auto entries = FuelLog::read(f.home.file("e_Tankdaten.txt")).entries;
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).consumption, QString("8"));
        f.form.prepareNew(QString(), QString());
        f.form.shops()->chooseFuelCategory();
        // The new start is the previous end; the end field starts empty.
        QCOMPARE(fuel->start(), QString("11000"));
        QVERIFY(fuel->end().isEmpty());
        QCOMPARE(fuel->history()->topLevelItemCount(), 2);
    }

    void fuelAreaReopensFromTheSummary() {
        ShopFixture f;
        // Setting fuelMode directly skips the one-time notice; with no log file yet the remark
        // shows the no-values text.
        Settings::instance().fuelMode = true;
        f.form.prepareNew(QString(), QString());
        f.form.shops()->chooseFuelCategory();
        QCOMPARE(f.form.remarkField()->text(), FuelLog::noValuesText());
        // Focus can only be checked when the form is shown.
        QVERIFY(f.form.fuelLog()->panel()->startEdit()->hasFocus() || !f.form.isVisible());
        f.form.fuelLog()->panel()->setFields("2000", "2400", "30,5");
        f.form.fuelLog()->close();
        // 7,625 rounds to the even neighbour.
        QVERIFY(f.form.remarkField()->text().contains("Verbrauch:  7,62 Liter/100km"));
        f.form.fuelLog()->panel()->clearFields();
        // Reopening after clearFields refills the fields from the summary in the remark.
        f.form.fuelLog()->open();
        QCOMPARE(f.form.fuelLog()->panel()->litres(), QString("30,5"));
        QCOMPARE(f.form.fuelLog()->panel()->end(), QString("2400"));
        // Another category gives the remark its room back; nothing is logged without fuel.
        f.form.selectMainByClick(
            f.form.mainList()->row(f.form.mainList()->findItems("Einkauf", Qt::MatchExactly).first()), true);
        QVERIFY(!f.form.fuelLog()->isOpen());
        f.typeAmount("3");
        f.form.saveBooking();
        // The booking is not in the fuel category, so no log file is created.
        QVERIFY(!QFile::exists(f.home.file("e_Tankdaten.txt")));
    }
};

QTEST_MAIN(TestShopButtons)
#include "test_shopbuttons.moc"
