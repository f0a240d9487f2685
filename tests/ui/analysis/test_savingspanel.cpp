/*
 * Qt Test suite for the savings total panel and its setup dialog, with the clock fixed at 12 April
 * 2026. `Fixture` writes a household book and a savings book, lists both in the book list, places
 * the panel inside a parent widget and opens the household book. Each slot writes savings lists
 * through `Savings::save`, raw bytes or the dialog. It then checks the panel's total, tooltip,
 * markers and messages, and how the dialog and panel stay on the same configuration.
 */
#include "analysis/savings.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "categories/categories.h"
#include "partcontext.h"
#include "store/booklist.h"
#include "testsupport.h"
#include "ui/analysis/savingsdialog.h"
#include "ui/analysis/savingspanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A booking row: date, amount, main and sub-category, interval, reconciled.
TestBooking row(const QDate& date, double amount, int category, int subcategory, int interval,
                bool reconciled) {
    // Copies each argument into a TestBooking; all other fields keep their defaults.
    TestBooking t;
    t.date = date;
    t.amount = amount;
    t.category = category;
    t.subcategory = subcategory;
    t.interval = interval;
    t.reconciled = reconciled;
    return t;
}

// The household book that is open, and a savings book beside it; both in the book list.
struct Fixture {
    // Members start in declaration order, so the test home exists before the two book paths are
    // built inside it.
    TestHome home;
    QString household = home.file("Datenbank/Haushalt.mdb");
    QString savings = home.file("Datenbank/Sparbuch.mdb");
    PartContext context;
    QWidget bookPanel;
    // The panel is a child of bookPanel, which owns and deletes it; field is taken from the panel
    // right after it is created.
    SavingsPanel* panel = new SavingsPanel(&bookPanel);
    QLabel* field = panel->totalField();

    Fixture() {
        // On 12 April the March expense has passed, and the June one lies ahead.
        Clock::setFixed(QDateTime(QDate(2026, 4, 12), QTime(9, 0)));
        Home::ensureLayout();
        {
            Book b;
            openNewBook(b, household);
            addTestBooking(b, row(QDate(2026, 3, 1), -50, 1, 2, 1, true));
            addTestBooking(b, row(QDate(2026, 6, 1), -80, 1, 2, 4, true)); // booked ahead
        }
        {
            Book b;
            openNewBook(b, savings);
            // The savings category and its ExtraKonto sub-category are looked up by name in the
            // new book, not by fixed numbers.
            const int savingsCategory = int(Categories::mainNumberOf(b, "Sparen"));
            const int extra = int(Categories::subNumberOf(b, "ExtraKonto", savingsCategory));
            addTestBooking(b, row(QDate(2026, 1, 10), 300, savingsCategory, extra, 1, true));
            // The 25.5 goes to sub-category 1 of Sparen, not ExtraKonto, so only a list naming the
            // whole category counts it.
            addTestBooking(b, row(QDate(2026, 2, 10), 25.5, savingsCategory, 1, 1, true));
        }
        // Registers both books so the dialog can offer them.
        BookList list(Home::bookListFile());
        list.add(household);
        list.add(savings);
        (new QVBoxLayout(&bookPanel))->addWidget(panel);
        context.add(panel);
        QVERIFY(context.session().open(household));
    }
    ~Fixture() { Clock::reset(); }
    // Path of saved list n for the household book inside the savings folder.
    QString list(int n) const { return Savings::listFile(Home::savingsFolder(), "Haushalt.mdb", n); }
};

QColor markerColour(SavingsPanel* p, int n) {
    return p->marker(n)->palette().color(QPalette::Window);
}

} // namespace

class TestSavingsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthFollowsThePeriod() {
        Fixture f;
        QCOMPARE(f.field->objectName(), QString("LabelSparsumme"));
        QCOMPARE(f.panel->monthLabel()->text(), QString("derzeitige Sparsumme (April)"));
        f.context.session().setPeriod(2026, 6);
        QCOMPARE(f.panel->monthLabel()->text(), QString("derzeitige Sparsumme (Juni)"));
    }

    void configurationsAndTotals() {
        Fixture f;
        // No list yet.
        QCOMPARE(f.field->text(), QString("n.v."));
        QCOMPARE(f.field->toolTip(), QString("n.v."));
        QVERIFY(f.panel->configurationButton(1)->isChecked());
        QCOMPARE(markerColour(f.panel, 1), fromColourNumber(Settings::instance().directionSwitchColour));
        QCOMPARE(markerColour(f.panel, 2), QColor(192, 192, 192));

        // List 1 is the household book plus 150 cash: -50 + 150 = 100. The June -80 is still
        // ahead.
        QVERIFY(Savings::save(f.list(1), f.household, "150", false));
        // List 2 narrows the savings book to Sparen/ExtraKonto, so only the 300 counts.
        QVERIFY(Savings::save(f.list(2), f.savings + "\nSparen\nExtraKonto", "", false));
        f.panel->refresh();
        // The expense booked ahead for June is not counted yet.
        QCOMPARE(f.field->text(), Money::fromCents(100'00).toCurrency());
        QVERIFY(f.field->toolTip().contains(" Haushalt.mdb:  -50,00"));
        QVERIFY(f.field->toolTip().contains("+ Bargeld:  150,00"));

        f.panel->configurationButton(2)->click();
        QCOMPARE(f.panel->configuration(), 2);
        QCOMPARE(f.field->text(), Money::fromCents(300'00).toCurrency());
        QVERIFY(!f.panel->configurationButton(1)->isChecked());
        QCOMPARE(markerColour(f.panel, 2), fromColourNumber(Settings::instance().directionSwitchColour));
        QCOMPARE(markerColour(f.panel, 1), QColor(192, 192, 192));

        // A category renamed since: the total lacks it and says so.
        QVERIFY(Savings::save(f.list(2), f.savings + "\nSparen\nTagesgeld\n" + f.household, "", false));
        auto menu = f.panel->totalMenu();
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QString("Refresh"));
        QSignalSpy focus(f.panel, &SavingsPanel::calendarFocusRequested);
        // Triggering "Refresh" also asks for the calendar focus once.
        menu->actions().at(1)->trigger();
        QCOMPARE(focus.size(), 1);
        QCOMPARE(f.field->text(), Money::fromCents(-50'00).toCurrency() + "  (!)");
        QVERIFY(f.field->toolTip().contains(
            "Unterkategorie „Tagesgeld“ von „Sparen“ in Sparbuch.mdb nicht gefunden"));
        QVERIFY(f.home.messages().texts().isEmpty());

        // Without an open book the total is "n.v." again, and the first menu action is disabled.
        f.context.session().close();
        QCOMPARE(f.field->text(), QString("n.v."));
        QVERIFY(!f.panel->totalMenu()->actions().at(0)->isEnabled());
    }

    void damagedListWarns() {
        Fixture f;
        // A list with no cash line: the whole Sparen category counts, 300 + 25.5 = 325.50, and the
        // total is marked with a single warning.
        writeBytes(f.list(1), (f.savings + "\r\nSparen").toUtf8());
        f.panel->refresh();
        QCOMPARE(f.field->text(), Money::fromCents(325'50).toCurrency() + "  (!)");
        QCOMPARE(f.home.messages().shown.size(), 1);
        QCOMPARE(f.home.messages().shown.at(0).kind, Messages::Kind::Warning);
        QVERIFY(f.home.messages().texts().at(0).contains("unvollständig"));
        QVERIFY(f.home.messages().texts().at(0).contains("Die Zeile „Bargeld:“ fehlt"));

        f.home.messages().clear();
        // A cash value that is not a number leaves no total and raises just one message.
        writeBytes(f.list(1), (f.savings + "\r\nBargeld:12x\r\nNur Abgleich: falsch").toUtf8());
        f.panel->refresh();
        QCOMPARE(f.field->text(), QString("n.v."));
        QCOMPARE(f.home.messages().texts(),
                 QStringList{"Der Bargeldbetrag „12x“ in der Sparliste ist keine Zahl."});
    }

    // The user sets up a list in the dialog: adds a book, narrows it to a category, finds a
    // typo marked, mends it, saves; the main window's total follows.
    void dialogSetsUpAList() {
        Fixture f;
        // The callback runs once the dialog is shown modally; everything inside happens while the
        // dialog is open.
        whenModal([&](QWidget* w) {
            auto* d = qobject_cast<SavingsDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->objectName(), QString("TSparform"));
            QCOMPARE(d->windowTitle(), QString("Einstellungen Spar-Anzeige"));
            QVERIFY(d->configurationButton(1)->isChecked());
            QCOMPARE(d->bookList()->count(), 2);
            QCOMPARE(d->bookList()->item(1)->text(), f.savings);
            QVERIFY(d->textEdit()->toPlainText().isEmpty());

            // Adds entry 1 of the book list, the savings book, after a confirmation question.
            d->addBook(1);
            QCOMPARE(f.home.messages().texts().last(), QString("Datenbank hinzufügen ?"));
            QCOMPARE(d->textEdit()->toPlainText(), f.savings);
            d->textEdit()->appendPlainText("Sparen\nExtrakonto"); // wrong case
            d->cashEdit()->setText("20,5");
            d->checkNow();
            QCOMPARE(d->textEdit()->extraSelections().size(), 1);
            // Block 2 is the third line, the miscased sub-category, and it is the only line
            // marked.
            QCOMPARE(d->textEdit()->extraSelections().at(0).cursor.blockNumber(), 2);
            // The marked line is readable with the pale text of a dark style as well.
            QPalette dark = d->textEdit()->palette();
            dark.setColor(QPalette::Text, QColor(0xf0, 0xe6, 0xd2));
            d->textEdit()->setPalette(dark);
            const QTextCharFormat mark = d->textEdit()->extraSelections().at(0).format;
            // Uses the mark's own text colour if it sets one; otherwise the pale palette text,
            // whose contrast with the mark's background is what is checked.
            const QColor text = mark.hasProperty(QTextFormat::ForegroundBrush) ? mark.foreground().color()
                                                                               : dark.color(QPalette::Text);
            QVERIFY(Appearance::contrast(text, mark.background().color()) >= Appearance::kReadableText);
            QVERIFY(d->checkLabel()->text().contains("Unterkategorie „Extrakonto“"));

            d->textEdit()->setPlainText(f.savings + "\nSparen\nExtraKonto");
            d->reconcileSwitch()->click();
            QCOMPARE(d->reconcileSwitch()->text(), QString("Nur abgeglichene Summen berücksichtigen"));
            d->checkNow();
            QVERIFY(d->textEdit()->extraSelections().isEmpty());
            QVERIFY(
                d->checkLabel()->text().contains("Summe derzeit: " + Money::fromCents(320'50).toCurrency()));

            QVERIFY(d->saveConfiguration());
            QCOMPARE(f.home.messages().texts().last(), QString("Soll die Konfiguration gespeichert werden?"));
            QCOMPARE(f.field->text(), Money::fromCents(320'50).toCurrency());

            // Switching to the second list switches the main window too.
            d->configurationButton(2)->click();
            QCOMPARE(d->configuration(), 2);
            QCOMPARE(f.panel->configuration(), 2);
            QCOMPARE(f.field->text(), QString("n.v."));
            QVERIFY(d->textEdit()->toPlainText().isEmpty());

            // Back to the first: what was saved comes back; clearing and saving removes it.
            d->chooseConfiguration(1);
            QCOMPARE(d->textEdit()->toPlainText(), f.savings + "\nSparen\nExtraKonto");
            QCOMPARE(d->cashEdit()->text(), QString("20,5"));
            QVERIFY(d->reconcileSwitch()->isChecked());
            // Clearing asks first; saving an empty configuration removes its list file.
            d->clearText();
            QCOMPARE(f.home.messages().texts().last(), QString("Soll die Konfiguration gelöscht werden ?"));
            QVERIFY(d->saveConfiguration());
            QVERIFY(!QFile::exists(f.list(1)));
            QCOMPARE(f.field->text(), QString("n.v."));
            d->reject();
        });
        QSignalSpy focus(f.panel, &SavingsPanel::calendarFocusRequested);
        // openDialog returns after the dialog is rejected; the calendar focus is requested once,
        // and the panel stays on configuration 1.
        f.panel->openDialog();
        QCOMPARE(focus.size(), 1);
        QCOMPARE(f.panel->configuration(), 1);
        QVERIFY(f.panel->configurationButton(1)->isChecked());
    }

    void unsavedChangesAreOffered() {
        Fixture f;
        SavingsDialog* d = f.panel->dialog();
        // Prepares the dialog for the household book's configuration 1 without showing it.
        d->prepare("Haushalt.mdb", 1);
        d->textEdit()->setPlainText(f.household);
        QVERIFY(d->isModified());
        // The queued "Yes" answers the save question raised when switching away from the changed
        // list.
        f.home.messages().queueAnswer(Messages::Answer::Yes);
        d->chooseConfiguration(2);
        QVERIFY(f.home.messages().texts().last().contains("Sollen die Änderungen gespeichert werden?"));
        QVERIFY(QFile::exists(f.list(1)));
        QCOMPARE(f.panel->configuration(), 2);

        d->textEdit()->setPlainText(f.savings);
        // With "No", rejecting drops the change: list 2 is not written, and the dialog no longer
        // counts as modified.
        f.home.messages().queueAnswer(Messages::Answer::No);
        d->reject();
        QVERIFY(!QFile::exists(f.list(2)));
        QVERIFY(!d->isModified());
    }
};

QTEST_MAIN(TestSavingsPanel)
#include "test_savingspanel.moc"
