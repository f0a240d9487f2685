/*
 * Drives the main window through whole program runs in a temporary home folder, checking which
 * book opens at start, switching books, the book list and its cleanup dialog, backups, schema
 * upgrades, settings written at close, menus, utilities and how the window fits the screen. Each
 * test builds a TestHome, usually makes books with makeBook, then constructs a MainWindow and
 * calls chooseStartBook or openBookFile, or shows the window so its own start runs. Modal dialogs
 * are answered by callbacks registered with whenModal, and message boxes by answers or choices
 * queued on home.messages(). Both must be set up before the call that shows them, so the order of
 * queueing and calling matters.
 */
#include "analysis/savings.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "calendar/events.h"
#include "calendar/timers.h"
#include "store/booklist.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/app/booklistcontroller.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/common/calendargrid.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/eventslist.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/contracts/companiestab.h"
#include "ui/store/backupdialog.h"
#include "ui/store/bookpathcleanupdialog.h"
#include "ui/store/newbookdialog.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankblock.h"
#include "ui/utilities/bankpanel.h"
#include "ui/common/browserchoice.h"
#include "ui/utilities/calculatorwindow.h"
#include "uitestsupport.h"
#include "utilities/passwordhash.h"
#include "utilities/quickstart.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A ready book at path, listed in DB.txt.
void makeBook(const QString& path) {
    // Creates the book with openNewBook and closes it so the file is released, then appends its
    // path to the book list file. QVERIFY here returns only from this helper.
    Book b;
    openNewBook(b, path);
    b.close();
    BookList list(Home::bookListFile());
    QVERIFY(list.add(path));
}

// Reads one key straight from the settings file on disk, so it sees exactly what the window has
// written there.
QString settingsValue(const QString& section, const QString& key) {
    IniFile ini(Home::settingsFile());
    return ini.value(section, key);
}

} // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it; a slot
// ending in _data supplies the rows for the slot of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<PasswordDialogCanceller> m_closer;

private Q_SLOTS:
    // Fixes the clock so window titles, backup folder names and last-used stamps can be compared
    // with known text.
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        // The default-password warning opens the password dialog on OK; these tests
        // leave it at once.
        m_closer = std::make_unique<PasswordDialogCanceller>();
    }
    // Resets the clock and drops the canceller so neither a fixed time nor a pending dialog
    // handler carries into the next test.
    void cleanup() {
        Clock::reset();
        m_closer.reset();
    }

    // With no book at all, constructing the window only prepares the home; chooseStartBook asks
    // what to do and creates the first book.
    void firstStartCreatesTheFirstBook() {
        TestHome home;
        // The new book's main password comes from the settings, scrambled with their key set.
        QFile ini(home.file("Einstellungen.ini"));
        // The settings are written by hand, with CRLF line ends, before the window reads them; the
        // new book takes its admin password from here.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Sicherheit]\r\nSchluesselsatz=3,5,7,11\r\nStandard-Adminpasswort=geheim\r\n");
        ini.close();
        // Constructing the window alone already makes the book list file and both folders, before
        // any book is chosen.
        MainWindow w;
        QVERIFY(QFile::exists(home.file("DB.txt")));
        QVERIFY(QFileInfo(home.file("Datenbank")).isDir());
        QVERIFY(QFileInfo(home.file("Sparlisten")).isDir());
        // Choices count from one in the order shown, so 1 is the first button; a choice of 0
        // stands for a box closed by Escape.
        home.messages().queueChoice(1); // "  Neue DB Erstellen  "
        bool optionLocked = false;
        // Runs when the new-book dialog turns modal: it records whether the standard-categories
        // option is both checked and locked, then accepts with the default name.
        whenModal([&](QWidget* dlg) {
            auto* form = qobject_cast<NewBookDialog*>(dlg);
            QVERIFY(form);
            optionLocked = form->optionBox()->isChecked() && !form->optionBox()->isEnabled();
            form->accept();
        });
        // Runs the whole start in one call: the no-book question, the dialog, then creating and
        // opening the book.
        w.chooseStartBook();
        QVERIFY(optionLocked);
        const auto& shown = home.messages().shown;
        QCOMPARE(shown.first().text, QString("Es wurde keine Datenbank gefunden!"));
        QCOMPARE(shown.first().choices,
                 (QStringList{"  Neue DB Erstellen  ", "  DB auswählen  ", "  Programm beenden  "}));
        // The default name lands in the Datenbank folder of the home.
        const QString path = home.file("Datenbank/Talerwerk.mdb");
        QVERIFY(w.book().isOpen());
        QCOMPARE(w.book().path(), path);
        QCOMPARE(w.currentBookName(), QString("Talerwerk.mdb"));
        const QStringList texts = home.messages().texts();
        QVERIFY(texts.contains("Datenbank (Version 5.2), neu erstellt!"));
        // The restart hint must be the last message of the start.
        QCOMPARE(texts.last(), QString("Für eine Richtige Initialisierung, bitte das Programm neu starten!"));
        QVERIFY(texts.contains(
            "Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß ein Admin-Password festgelegt "
            "werden!"));
        // Ten main categories show that the locked option really created the standard categories.
        QCOMPARE(Query::scalar(w.book(), "select count(*) from Hauptkat").toInt(), 10);
        // The warning recognised it and stored it hashed.
        const QString stored = Query::scalar(w.book(), "select adminpw from Zusatztabelle").toString();
        // The plain password from the settings must be stored as a hash, and checking the plain
        // text against that hash must succeed.
        QVERIFY(PasswordHash::isHash(stored) && PasswordHash::verify("geheim", stored, {}));
        BookList list(Home::bookListFile());
        list.load();
        // The list file holds a pair of lines per book, name then full path, so one book gives two
        // lines.
        QCOMPARE(list.lines(), (QStringList{"Talerwerk.mdb", path}));
        QCOMPARE(w.bookList()->listWidget()->count(), 1);
        // The list widget shows the name without its extension, indented by two spaces.
        QCOMPARE(w.bookList()->listWidget()->item(0)->text(), QString("  Talerwerk"));
        QCOMPARE(w.bookList()->countLabel()->text(), QString("Datenbanken (ges. 1)"));
        // The title joins program name, version, book name and the fixed clock's day in one
        // string.
        QCOMPARE(w.windowTitle(),
                 QString("Talerwerk2 - Version 7.8.0  -     ***   Talerwerk   ***     Heute: 12.12.2026"));
        // Only the start of the book panel is compared; a new book shows no last backup and the
        // backup settings after it.
        QVERIFY(w.statusText(StatusPanel::Book)
                    .startsWith(" DB-Pfad = " + path +
                                " / V5.2 (letzte Sicherung: n.v. / deaktiviert / manuell)"));
    }

    // The home here lies in folders that do not exist yet; the start must build them without
    // asking.
    void firstStartInAHomeNotYetThere() {
        // An installed program's home is a per-user folder that the first start creates.
        TestHome home;
        const QString fresh = home.file("share/Talerwerk2/Talerwerk2");
        // Points the home at a nested path under the test home that has not been created.
        Home::set(fresh);
        MainWindow w;
        // No message at all: making the home is silent.
        QCOMPARE(home.messages().texts(), QStringList());
        // Each of the two files and two folders must exist; the name passed to QVERIFY2 says which
        // one failed.
        for (const char* file : {"DB.txt", "buchungsliste.txt"})
            QVERIFY2(QFileInfo(QDir(fresh).filePath(file)).isFile(), file);
        for (const char* folder : {"Datenbank", "Sparlisten"})
            QVERIFY2(QFileInfo(QDir(fresh).filePath(folder)).isDir(), folder);
    }

    // The stored last book is A, but a favourite names B, and the start must prefer the favourite.
    void favouriteWinsOverLastBook() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        makeBook(home.file("Datenbank/B.mdb"));
        // Writes the settings before the window is built, since the window reads them at
        // construction or start.
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        ini.setValue("Favoriten", "Fav2Datenbank", "B.mdb");
        // The first favourite slot names a book that is not listed; the start still ends on B, so
        // an unknown favourite does not stop the choice.
        ini.setValue("Favoriten", "Fav1Datenbank", "Weg.mdb");
        QVERIFY(ini.save());
        MainWindow w;
        w.chooseStartBook();
        QCOMPARE(w.currentBookName(), QString("B.mdb"));
        QCOMPARE(w.bookList()->listWidget()->currentItem()->text(), QString("  B"));

        // Switching by the list and by a favourite.
        w.bookList()->switchToEntry(0);
        QCOMPARE(w.book().path(), home.file("Datenbank/A.mdb"));
        // favouriteClicked(1) opens B, which the settings key Fav2 names, so button indices count
        // from zero while the keys count from one.
        w.bookList()->favouriteClicked(1);
        QCOMPARE(w.book().path(), home.file("Datenbank/B.mdb"));
        // Only the button whose favourite is the open book is highlighted; the others are cleared.
        QVERIFY(w.bookList()->favouriteButton(1)->property("highlighted").toBool());
        QVERIFY(!w.bookList()->favouriteButton(0)->property("highlighted").toBool());
    }

    // The savings total sits in the book panel and follows the book; the "Rechner" buttons
    // show and close the calculator.
    void savingsAndCalculatorJoinTheWindow() {
        // Two books are made so the savings field can be seen to change when the open book
        // changes.
        TestHome home;
        const QString a = home.file("Datenbank/A.mdb");
        const QString b = home.file("Datenbank/B.mdb");
        makeBook(a);
        makeBook(b);
        {
            // Scoped so the book is closed again before the window opens it.
            Book book;
            QVERIFY(book.open(b));
            TestBooking t;
            t.date = QDate(2026, 12, 1);
            t.amount = 42.5;
            addTestBooking(book, t);
        }
        // Saves savings list 1 for A, whose line refers to B with the text 7,5. The expected 50.00
        // for A equals B's 42.50 booking plus 7.50.
        QVERIFY(Savings::save(Savings::listFile(Home::savingsFolder(), "A.mdb", 1), b, "7,5", false));
        MainWindow w;
        QVERIFY(w.openBookFile(a));
        // Looked up by object name below the book panel; the ancestor check makes sure it sits
        // inside that panel.
        QLabel* field = w.bookList()->panel()->findChild<QLabel*>("LabelSparsumme");
        QVERIFY(field);
        QVERIFY(w.bookList()->panel()->isAncestorOf(field));
        QCOMPARE(field->text(), Money::fromCents(50'00).toCurrency());
        QVERIFY(w.openBookFile(b));
        // B has no savings list of its own, so the field shows n.v.
        QCOMPARE(field->text(), QString("n.v."));

        CalculatorWindow* calculator = w.calculator();
        QCOMPARE(calculator->objectName(), QString("TRechnerform"));
        QPushButton* button = nullptr; // the booking window has one of that name too
        // Keeps only the button whose top-level window is the main window, passing over the
        // booking window's button of the same name.
        for (QPushButton* p : w.findChildren<QPushButton*>("ButtonRechner"))
            if (p->window() == &w)
                button = p;
        QVERIFY(button && button->isEnabled());
        // The main window's button shows the calculator and the calendar panel's button closes it,
        // so both act on the one calculator window.
        button->click();
        QVERIFY(calculator->isVisible());
        w.calendarPanel()->calculatorButton()->click();
        QVERIFY(!calculator->isVisible());
        QVERIFY(w.calendarPanel()->calculatorButton()->isEnabled());
    }

    // Parts that do not know each other meet through the window: the calculator's value goes
    // into the booking window, the grid's "Jahres-Summen" covers the bookings tab until the
    // period bar's reset.
    void partsMeetThroughTheWindow() {
        // Checks signals that the window relays between parts that hold no reference to each
        // other.
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        MainWindow w;
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        // The booking dialog belongs to the bookings tab's commands and exists once a book is
        // open.
        BookingDialog* booking = w.bookingsTab()->commands()->bookingDialog();
        QVERIFY(booking);
        // Emitted directly, as if the calculator's transfer were pressed; the window passes the
        // text on to the booking amount field unchanged.
        Q_EMIT w.calculator()->transferRequested("12,50");
        QCOMPARE(booking->amountField()->text(), QString("12,50"));

        QVERIFY(!w.bookingsTab()->cover());
        // The annual-sums command from the grid's menu lays a cover over the bookings tab.
        Q_EMIT w.bookingsTab()->commandRequested(BookingsGridMenu::Command::AnnualSums, 0);
        QVERIFY(w.bookingsTab()->cover());
        // Resetting the period bar is what removes the cover again.
        w.periodBar()->reset();
        QVERIFY(!w.bookingsTab()->cover());
    }

    void missingBookLeadsToTheCleanup() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        makeBook(home.file("Datenbank/B.mdb"));
        MainWindow w;
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        // Drops the messages from opening A, so the first text checked comes from the switch.
        home.messages().clear();
        // B stays listed while its file is gone.
        QFile::remove(home.file("Datenbank/B.mdb"));
        bool cleanupShown = false;
        whenModal([&](QWidget* dlg) {
            cleanupShown = qobject_cast<BookPathCleanupDialog*>(dlg) != nullptr;
            if (auto* form = qobject_cast<BookPathCleanupDialog*>(dlg)) {
                // Row 4 of the cleanup list carries the not-found note.
                QCOMPARE(form->list()->item(4)->text(), QString("Datenbank nicht gefunden"));
                // Selects B, answers the coming confirmation with Ok in advance, removes the entry
                // and closes the dialog.
                form->selectBook(1);
                home.messages().queueAnswer(Messages::Answer::Ok);
                form->removeSelected();
                form->accept();
            }
        });
        // Switching to the missing B warns first, then shows the cleanup dialog.
        w.bookList()->switchToEntry(1);
        QVERIFY(cleanupShown);
        QCOMPARE(home.messages().texts().first(), QString("Datenbank nicht gefunden, bitte Pfade prüfen!"));
        // The failed switch leaves A open, and the list is down to one entry.
        QCOMPARE(w.book().path(), home.file("Datenbank/A.mdb"));
        QCOMPARE(w.bookList()->listWidget()->count(), 1);
    }

    void cleanupRefusesTheOpenBook() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        makeBook(home.file("Datenbank/B.mdb"));
        makeBook(home.file("Datenbank/C.mdb"));
        // The dialog is used alone, with no window; prepare receives B as the active book.
        BookPathCleanupDialog form;
        form.prepare(home.file("Datenbank/B.mdb"));
        QCOMPARE(form.list()->count(), 9);
        // Before any selection, the remove button names the first book.
        QCOMPARE(form.removeButton()->text(), QString("A.mdb  - entfernen!"));
        // Index 1 is B, the active book: it is refused with a message and no question is asked.
        form.selectBook(1);
        form.removeSelected();
        QCOMPARE(home.messages().texts(), QStringList{"Die aktive Datenbank kann nicht gelöscht werden!"});
        form.selectBook(2);
        // Cancel on the confirmation keeps C, so all three books are still listed afterwards.
        home.messages().queueAnswer(Messages::Answer::Cancel);
        form.removeSelected();
        BookList list(Home::bookListFile());
        list.load();
        QCOMPARE(list.bookCount(), 3);
        form.selectBook(0);
        home.messages().queueAnswer(Messages::Answer::Ok);
        // Ok removes A from the list only; the file stays on disk, as the last check shows.
        form.removeSelected();
        QCOMPARE(home.messages().texts().last(),
                 "Soll die Datenbank  \" " + home.file("Datenbank/A.mdb") + " \"  wirklich entfernt werden?");
        list.load();
        // The remaining pairs keep their order in the list file.
        QCOMPARE(list.lines(),
                 (QStringList{"B.mdb", home.file("Datenbank/B.mdb"), "C.mdb", home.file("Datenbank/C.mdb")}));
        QVERIFY(QFile::exists(home.file("Datenbank/A.mdb")));
    }

    void newBookDialogCleansAndAsks() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        MainWindow w;
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        // Drops the messages from opening A so only those from creating are checked.
        home.messages().clear();
        // Option off: the question comes; Cancel lets the dialog close.
        home.messages().queueAnswer(Messages::Answer::Cancel);
        whenModal([](QWidget* dlg) {
            auto* form = qobject_cast<NewBookDialog*>(dlg);
            QVERIFY(form->optionBox()->isEnabled());
            QVERIFY(!form->optionBox()->isChecked());
            // Spaces are dropped from the name, so the text typed here becomes the file
            // MeinKonto2.mdb.
            form->nameField()->setText(QString::fromUtf8("Mein Konto 2"));
            form->accept();
        });
        // True means a new book was made and opened.
        QVERIFY(w.bookList()->createNewBook(false));
        QVERIFY(home.messages().texts().first().startsWith("Achtung es werden keine Standard-Kategorien"));
        QCOMPARE(w.book().path(), home.file("Datenbank/MeinKonto2.mdb"));
        // Without the option the new book gets no main categories.
        QCOMPARE(Query::scalar(w.book(), "select count(*) from Hauptkat").toInt(), 0);
        // The same name again is refused.
        home.messages().clear();
        whenModal([](QWidget* dlg) {
            auto* form = qobject_cast<NewBookDialog*>(dlg);
            // The option is on this time, so no warning question comes; the name clashes with the
            // book just made.
            form->optionBox()->setChecked(true);
            form->nameField()->setText("MeinKonto2");
            form->accept();
        });
        QVERIFY(!w.bookList()->createNewBook(false));
        QCOMPARE(home.messages().texts(), QStringList{"Diese Datenbank existiert schon! "});
        // The refused create leaves the current book open.
        QVERIFY(w.book().isOpen());
        // Escape with the option off just closes: the warning is for a book about to be made
        // (declined, it would let the dialog close too, but only after asking).
        home.messages().clear();
        // Any question that did come would be declined; the empty message list below proves none
        // came.
        home.messages().declineByDefault = true;
        whenModal([](QWidget* dlg) {
            QVERIFY(!qobject_cast<NewBookDialog*>(dlg)->optionBox()->isChecked());
            // Escape goes to the focused child if there is one, so the key passes through the
            // dialog's normal handling.
            QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Escape);
        });
        QVERIFY(!w.bookList()->createNewBook(false));
        QVERIFY(home.messages().texts().isEmpty());
        QCOMPARE(w.book().path(), home.file("Datenbank/MeinKonto2.mdb"));
    }

    // The default-password warning comes at each opening by the user, not again when a
    // backup reopens the book it closed for the copy.
    void backupReopensWithoutTheDefaultPasswordWarning() {
        // The default-password warning runs off the window, so its messages are awaited with QTRY.
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        MainWindow w;
        const QString warning = QString::fromUtf8(
            "Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß ein Admin-Password festgelegt "
            "werden!");
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        // The check of a hashed password runs beside the window.
        QTRY_VERIFY(home.messages().texts().contains(warning));
        home.messages().clear();
        // Backups go below a folder in the test home; the copy's path is built from year, month
        // name and day of the fixed clock.
        Settings::instance().backupFolder = home.file("Sicherung");
        // Pressing the dialog's backup button makes the copy right away.
        whenModal([](QWidget* dlg) { qobject_cast<BackupDialog*>(dlg)->backupButton()->click(); });
        w.openBackupDialog();
        // The book, closed for the copy, is open again afterwards.
        QVERIFY(QFileInfo::exists(home.file("Sicherung/2026/Dezember/12/A.mdb")));
        QVERIFY(w.book().isOpen());
        QTest::qWait(500); // room for a check beside the window to answer
        // Only the saved message, with no password warning from the reopen.
        QCOMPARE(home.messages().texts().size(), 1);
        QVERIFY(home.messages().texts().first().endsWith("gespeichert!"));
        // Opened by the user again, it warns again.
        home.messages().clear();
        // Opened again by the user, the book warns again.
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        // The check of a hashed password runs beside the window.
        QTRY_VERIFY(home.messages().texts().contains(warning));
    }

    void programEndWritesSettingsAndSettingsRow() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        {
            MainWindow w;
            QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
            // Closing writes the settings and the book's settings row, then closes the book.
            w.close();
            QVERIFY(!w.book().isOpen());
        }
        QCOMPARE(settingsValue("Datenbank", "letzte Datenbank"), QString("A.mdb"));
        // The default name for favourite slot 1 is written even though it was never set.
        QCOMPARE(settingsValue("Favoriten", "Fav1name"), QString("Fav.1"));
        // The date of the last automatic booking comes from the book.
        QCOMPARE(settingsValue("Optionen", "letztercheck"), QString("03.10.2026"));
        Book b;
        QVERIFY(b.open(home.file("Datenbank/A.mdb")));
        // These values are written into the book's settings row at close.
        QCOMPARE(Query::scalar(b, "select nochhaben from Zusatztabelle").toString(), QString("0"));
        QCOMPARE(Query::scalar(b, "select Nochhabenname from Zusatztabelle").toString(), QString("???:"));
        QCOMPARE(Query::scalar(b, "select Auswertungsjahr from Zusatztabelle").toInt(), 2020);
        // The same book opens at the next start.
        MainWindow again;
        // A fresh window opens the book written as last at close.
        again.chooseStartBook();
        QCOMPARE(again.currentBookName(), QString("A.mdb"));
    }

    // A program that is killed never writes its settings at the end: the book opened last
    // is known at the next start all the same.
    void theBookOpenedIsRememberedAtOnce() {
        // Nothing is closed in this test; the last book must be on disk as soon as it is opened.
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        makeBook(home.file("Datenbank/B.mdb"));
        {
            MainWindow w;
            QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
            // Written when the book opens, long before any close.
            QCOMPARE(settingsValue("Datenbank", "letzte Datenbank"), QString("A.mdb"));
            // A switch through the list updates it too.
            w.bookList()->switchToEntry(1);
            QCOMPARE(w.book().path(), home.file("Datenbank/B.mdb"));
            QCOMPARE(settingsValue("Datenbank", "letzte Datenbank"), QString("B.mdb"));
        }
        // The first window was destroyed at the end of its scope; the second finds B without
        // asking for a book.
        MainWindow again;
        again.chooseStartBook();
        QCOMPARE(again.book().path(), home.file("Datenbank/B.mdb"));
        QVERIFY(!home.messages().texts().contains("Es wurde keine Datenbank gefunden!"));
    }

    // A book file of no bytes is never made a new book unasked: the user is told and offered
    // the latest backup, or a new empty book, or nothing.
    void anEmptyBookFileOffersTheLatestBackup() {
        TestHome home;
        const QString path = home.file("Datenbank/A.mdb");
        makeBook(path);
        makeBook(home.file("Datenbank/B.mdb"));
        // Adds a booking with the remark to A, copies A into the folder, then sets the copy's
        // modification time, which the offer later shows as the backup's time.
        auto copyTo = [&](const QString& folder, const QDateTime& when, const QString& remark) {
            QVERIFY(QDir().mkpath(folder));
            {
                Book b;
                QVERIFY(b.open(path));
                TestBooking t;
                t.date = QDate(2026, 12, 1);
                t.amount = -10;
                t.info = remark;
                addTestBooking(b, t);
                QVERIFY(b.backupTo(folder + "/A.mdb"));
            }
            QFile copy(folder + "/A.mdb");
            QVERIFY(copy.open(QIODevice::ReadWrite));
            // Opened read-write only so that its file time can be set.
            QVERIFY(copy.setFileTime(when, QFileDevice::FileModificationTime));
        };
        IniFile ini(Home::settingsFile());
        ini.setValue("Datensicherung", "Sicherungspfad", home.file("Sicherung"));
        QVERIFY(ini.save());
        // The second call adds its booking to A after the first copy, so that copy holds two
        // bookings. Only the remark neuer after restoring proves the copy with the later file time
        // was chosen.
        copyTo(home.file("Sicherung/2026/Dezember/10"), QDateTime(QDate(2026, 12, 10), QTime(18, 40)),
               "neuer");
        copyTo(home.file("Sicherung/2026/Dezember/1"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)), "alt");
        // Truncates A to zero bytes after both backups have been taken.
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();

        MainWindow w;
        // B is opened first, so a failed open of A can be seen to leave B open.
        QVERIFY(w.openBookFile(home.file("Datenbank/B.mdb")));
        home.messages().clear();
        home.messages().queueChoice(3); // "  Abbrechen  "
        // Cancelled: the open fails, A stays empty and B stays open.
        QVERIFY(!w.openBookFile(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(w.book().path(), home.file("Datenbank/B.mdb"));
        const auto& asked = home.messages().shown;
        // One question with three choices when a backup exists.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().choices,
                 (QStringList{"  Sicherung zurückholen  ", "  Leere DB neu anlegen  ", "  Abbrechen  "}));
        QCOMPARE(asked.first().text,
                 "Die Datenbank \"" + path + "\" ist leer (0 Byte) und enthält keine Daten.\r\n\r\n" +
                     "Die letzte Sicherung dieser Datenbank ist vom 10.12.2026, 18:40 Uhr:\r\n" +
                     home.file("Sicherung/2026/Dezember/10/A.mdb") +
                     "\r\n\r\nSoll die Datenbank aus dieser Sicherung zurückgeholt werden?");

        // Choice 1 restores from the latest backup.
        home.messages().queueChoice(1);
        QVERIFY(w.openBookFile(path));
        QCOMPARE(w.book().path(), path);
        QCOMPARE(Query::scalar(w.book(), "select group_concat(Infos) from Zahlungen_TB").toString(),
                 QString("neuer"));
        // Restoring is not creating, so no new-book message appears.
        QVERIFY(!home.messages().texts().contains("Datenbank (Version 5.2), neu erstellt!"));

        // Without a backup: a new empty book only when asked for.
        const QString other = home.file("Datenbank/C.mdb");
        // C is an empty file with no backup anywhere.
        QFile none(other);
        QVERIFY(none.open(QIODevice::WriteOnly));
        none.close();
        home.messages().clear();
        home.messages().queueChoice(0); // closed by Escape
        // Escape fails the open, keeps A open and leaves A's entry current in the list.
        QVERIFY(!w.openBookFile(other));
        QCOMPARE(QFileInfo(other).size(), 0);
        QCOMPARE(w.book().path(), path);
        QCOMPARE(w.bookList()->listWidget()->currentItem()->text(), QString("  A"));
        // Without a backup only two choices remain.
        QCOMPARE(home.messages().shown.first().choices,
                 (QStringList{"  Leere DB neu anlegen  ", "  Abbrechen  "}));
        // Choice 1 is now the new empty book, since the list moved up by one.
        home.messages().queueChoice(1);
        QVERIFY(w.openBookFile(other));
        // The schema step reports that it created the schema in the empty file.
        QCOMPARE(int(w.session().schemaOutcome()), int(BookSchema::Outcome::Created));
        QVERIFY(home.messages().texts().contains("Datenbank (Version 5.2), neu erstellt!"));
    }

    // The info header and the one-off label are stored per book and come back when the book is
    // opened again.
    void infoHeaderAndOneOffLabel() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        makeBook(home.file("Datenbank/B.mdb"));
        MainWindow w;
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        whenModal([](QWidget* dlg) {
            // The header dialog's edit is found by object name; accepting stores the text for A.
            dlg->findChild<QLineEdit*>("EditKopfzeile")->setText(QString::fromUtf8("Haushalt Müller"));
            qobject_cast<QDialog*>(dlg)->accept();
        });
        w.editInfoHeader();
        QVERIFY(w.windowTitle().endsWith(QString::fromUtf8("   /   Haushalt Müller")));
        // B shows the default label and no header; back on A both return.
        w.setOneOffLabel("*");
        QCOMPARE(w.oneOffLabel(), QString("*"));
        QVERIFY(w.openBookFile(home.file("Datenbank/B.mdb")));
        QCOMPARE(w.oneOffLabel(), QString("einmalig"));
        QVERIFY(!w.windowTitle().contains("Müller"));
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        QCOMPARE(w.oneOffLabel(), QString("*"));
        QVERIFY(w.windowTitle().endsWith(QString::fromUtf8("   /   Haushalt Müller")));
    }

    void olderBooksAreUpgradedAtStart() {
        TestHome home;
        // Both books are brought back to an older state: views and a column dropped, the import
        // schema stripped, the views rebuilt from the current SQL and the version text set back.
        for (const char* name : {"A.mdb", "B.mdb"}) {
            const QString path = home.file(QString("Datenbank/") + name);
            makeBook(path);
            Book b;
            QVERIFY(b.open(path));
            fixtureExec(b, "drop view Abfrage2");
            fixtureExec(b, "drop view Kostenstellenabfrage");
            stripImportSchema(b);
            fixtureExec(b, "ALTER TABLE Zusatztabelle DROP COLUMN startjahr");
            b.exec(BookSchema::bookingsViewSql());
            b.exec(BookSchema::costCentresViewSql());
            fixtureExec(b, "update Versioninfo set Version = '4.2'");
        }
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        QVERIFY(ini.save());
        // Starting with A as last book upgrades A and also the one other book in the list.
        MainWindow w;
        w.chooseStartBook();
        const QStringList texts = home.messages().texts();
        const QString b = home.file("Datenbank/B.mdb");
        QVERIFY(texts.contains("1 weitere Datenbanken gefunden, diese werden ebenfalls geupdatet!"));
        QVERIFY(texts.contains("UPDATE >>>  " + b));
        // Each of the seven steps runs once per book, so every count is 2.
        QCOMPARE(texts.count("Datenbankupdate 4.3 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.4 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.5 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.6 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.7 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.8 erfolgreich"), 2);
        QCOMPARE(texts.count("Datenbankupdate 4.9 erfolgreich"), 2);
        QCOMPARE(texts.last(),
                 QString("Bei  2  Datenbanken, Updates ausgeführt. Programm , bitte manuell neu starten!"));
        // After the upgrade, A is still the open book.
        QCOMPARE(w.book().path(), home.file("Datenbank/A.mdb"));
        Book check;
        QVERIFY(check.open(b));
        // B is checked on disk against the current schema version.
        QCOMPARE(BookSchema::readVersion(check), BookSchema::currentVersion());
    }

    void statementImportInDatabaseMenu() {
        TestHome home;
        const QString path = home.file("Datenbank/A.mdb");
        makeBook(path);
        MainWindow w;
        QVERIFY(w.openBookFile(path));
        auto* menu = w.findChild<QMenu*>("MenuDatenbank");
        auto* entry = w.findChild<QAction*>("MenuKontoauszugImport");
        QVERIFY(menu && entry);
        // The ampersand of the mnemonic is removed before comparing.
        QCOMPARE(entry->text().remove(QLatin1Char('&')), QString("Kontoauszug importieren ..."));
        // Import and export of bookings stand together before the backup.
        const QList<QAction*> actions = menu->actions();
        // The import's place anchors the checks: both exports follow it, then a separator, then
        // the backup.
        const int at = int(actions.indexOf(entry));
        auto* exportCsv = w.findChild<QAction*>("MenuExportCsv");
        auto* exportExcel = w.findChild<QAction*>("MenuExportExcel");
        QCOMPARE(actions.indexOf(exportCsv), at + 1);
        QCOMPARE(actions.indexOf(exportExcel), at + 2);
        QVERIFY(actions.at(at + 3)->isSeparator());
        QCOMPARE(actions.indexOf(w.findChild<QAction*>("MenuSicherung")), at + 4);
        // Emitting aboutToShow runs the menu's enabling as if it had been opened.
        Q_EMIT menu->aboutToShow();
        QVERIFY(entry->isEnabled() && exportCsv->isEnabled() && exportExcel->isEnabled());
        QString shown;
        // Records the object name of whatever modal opens, then closes it.
        whenModal([&](QWidget* modal) {
            shown = modal->objectName();
            closeModal(modal);
        });
        entry->trigger();
        QCOMPARE(shown, QString("TKontoauszugform"));
        // An export from another tab shows the list it exports.
        w.tabs()->setCurrentIndex(3);
        exportExcel->trigger();
        QCOMPARE(w.tabs()->currentWidget()->objectName(), QString("BookingsTab"));
        // The new book holds no bookings, so the export stops with this message.
        QCOMPARE(home.messages().texts().last(),
                 QString("Die Liste enthält keine Buchungen, es gibt nichts zu exportieren."));
    }

    void remindersAndEventsJoinTheWindow() {
        TestHome home;
        const QString path = home.file("Datenbank/A.mdb");
        makeBook(path);
        {
            Book b;
            QVERIFY(b.open(path));
            // A timer due soon after the fixed clock and an event in a later month are stored
            // before the window starts.
            Timers::Timer t = Timers::newTimer(QDate(2026, 12, 20));
            t.reason = "Geschenke kaufen";
            QVERIFY(Timers::insert(b, t));
            Events::Event e = Events::newEvent(QDate(2027, 2, 3));
            e.text = "Messe";
            QVERIFY(Events::save(b, e));
            FixtureWrites fixture(b);
            // The last-used stamp is set earlier than the clock so that the open has something to
            // update.
            Query q(b, "update Zusatztabelle set zuletztgenutzt = :z");
            q.bind("z", QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
            q.exec();
        }
        // Choice 1 of the timer reminder opens the timer management tab.
        home.messages().queueChoice(1); // "  Timer Verwaltung  "
        MainWindow w;
        // The timer menu is enabled before any book is open.
        QVERIFY(w.findChild<QAction*>("MenuTimer12")->isEnabled());
        QVERIFY(w.openBookFile(path));
        QVERIFY(home.messages().texts().contains("Geschenke kaufen"));
        QCOMPARE(w.tabs()->currentWidget()->objectName(), QString("TabMerkzettel"));
        QCOMPARE(w.statusText(StatusPanel::View), QString("Timer Verwaltung  (1 aktiver Timer)"));
        // Opening stamps the book with the clock's current time.
        QCOMPARE(Query::scalar(w.book(), "select zuletztgenutzt from Zusatztabelle").toDateTime(),
                 Clock::now());

        // The events list sits in the calendar's list panel; "Im Kalender Zeigen" moves the period.
        auto* events = w.findChild<EventsList*>();
        QVERIFY(events);
        QVERIFY(w.calendarPanel()->eventsButton()->isEnabled());
        QCOMPARE(events->rows().size(), 1);
        // Moves the session's view and the calendar to the event's month.
        events->showInCalendar();
        QCOMPARE(w.session().view().year, 2027);
        QCOMPARE(w.session().view().month, 2);
        QCOMPARE(w.calendarPanel()->month(), 2);
        QCOMPARE(w.calendarPanel()->grid()->text(1, 3), QString("3-A"));
    }

    // A long book path is shortened in its own panel; the browser panel keeps its text whole.
    void longBookPathLeavesTheStatusBarReadable() {
        TestHome home;
        // Two 60-character folders and an 80-character name make a path far wider than the panel.
        const QString folder = home.file("Datenbank/" + QString(60, 'o') + "/" + QString(60, 'p'));
        QVERIFY(QDir().mkpath(folder));
        const QString name = QString(80, 'q') + ".mdb";
        const QString path = folder + "/" + name;
        makeBook(path);
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", name);
        QVERIFY(ini.save());
        MainWindow w;
        // The window's own default size, so the status panels get their real widths.
        w.resize(1840, 960);
        w.show();
        // Showing the window runs its own start, which opens the last book; QTRY waits for that.
        QTRY_COMPARE(w.currentBookName(), name);
        auto* browser = w.findChild<QLabel*>("StatusPanel6");
        QVERIFY(browser->text().startsWith("Standard-Browser: "));
        // The browser text must fit its contents rect whole; on failure the panel width is
        // printed.
        QVERIFY2(browser->contentsRect().width() >= browser->fontMetrics().horizontalAdvance(browser->text()),
                 qPrintable(QString::number(browser->width())));
        // statusText still returns the full path; shortening happens only on display.
        QVERIFY(w.statusText(StatusPanel::Book).contains(path));
        auto* pathPanel = w.findChild<QLabel*>("StatusPanel3");
        // The path panel ends before the browser panel begins, so the two never overlap.
        QVERIFY(pathPanel->geometry().right() <= browser->geometry().left());
    }

    // The quick-start buttons, the browser choice and the menus of the utilities are part of
    // the window; web addresses of every part open in the chosen browser.
    void utilitiesJoinTheWindow() {
        TestHome home;
        const QString path = home.file("Datenbank/A.mdb");
        makeBook(path);
        {
            Book b;
            QVERIFY(b.open(path));
            // Empties the quick-start table so the added entry is the first button; an empty
            // result from add means no error text.
            fixtureExec(b, "delete from Fremdstarttabelle");
            QVERIFY(QuickStart::add(b, "Bank", "https://bank.example/login").isEmpty());
        }
        const QString browsers = home.file("browser");
        QVERIFY(QDir().mkpath(browsers));
        // An executable shell script in a private folder is the only browser the search path can
        // find.
        const QString brave = browsers + "/brave-browser";
        writeBytes(brave, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(brave, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        BrowserChoice::instance().setSearchPath({browsers});
        // The browser key chosen here is what the status bar shows afterwards by the script's
        // browser name.
        writeBytes(Home::settingsFile(), "[IE]\r\nbrowser=4\r\n[Speicher]\r\nLwabschecken=0\r\n");

        MainWindow w;
        QVERIFY(w.openBookFile(path));
        // What the settings file says is shown.
        QCOMPARE(w.statusText(StatusPanel::Browser), QString("Standard-Browser: Brave"));
        for (const char* name :
             {"MenuVersionUpdate", "MenuHilfe", "MenuLW1", "MenuLW2", "MenuAutoUpdate", "MenuLaufwerkPfade"})
            QVERIFY2(w.findChild<QAction*>(name)->isEnabled(), name);
        QVERIFY(!w.findChild<QAction*>("MenuLW1")->isChecked());
        QVERIFY(w.findChild<QAction*>("MenuLW2")->isChecked());
        QVERIFY(w.findChild<QMenu*>("MenuBrowser")->isEnabled());

        auto* quick = w.findChild<QPushButton*>("ButtonSchnellstart1");
        QCOMPARE(quick->text(), QString("Bank"));
        quick->click();
        Q_EMIT w.bookingsTab()->openHomepage("www.firma.example");
        QCOMPARE(home.shell().commands, (QList<QStringList>{{brave, "--", "https://bank.example/login"},
                                                            {brave, "--", "http://www.firma.example"}}));

        // The bank's switch button moves on to the desktop's default browser (the others are
        // not installed here).
        auto* bankSwitch = w.findChild<QPushButton*>("ButtonBrowserBank");
        QCOMPARE(bankSwitch->text(), QString("IE: Brave"));
        // With no other browser found, one click moves on to the desktop default, and addresses
        // then go to the desktop opener instead of a command.
        bankSwitch->click();
        QCOMPARE(bankSwitch->text(), QString("IE: Standard"));
        QCOMPARE(w.statusText(StatusPanel::Browser), QString("Standard-Browser: Systemstandard"));
        Q_EMIT w.bookingsTab()->openHomepage("www.firma.example");
        QCOMPARE(home.shell().opened, QStringList{"http://www.firma.example"});
        // Cleared so later tests find no browser script.
        BrowserChoice::instance().setSearchPath({});

        // The main password typed in the bank block is the company tab's too, and back; a
        // new main password empties both.
        auto* companies = w.find<CompaniesTab>();
        // The bank panel is found through the window's context.
        BankAccess* bank = w.context().find<BankPanel>()->access();
        // Leaving the password field in either part copies its text into the other; a changed main
        // password then empties the company field.
        Q_EMIT bank->mainPasswordLeft("kulpo");
        QCOMPARE(companies->mainPasswordField()->text(), QString("kulpo"));
        Q_EMIT companies->mainPasswordLeft("anders");
        QCOMPARE(bank->bankBlock()->passwordField()->text(), QString("anders"));
        Q_EMIT bank->mainPasswordChanged();
        QVERIFY(companies->mainPasswordField()->text().isEmpty());
    }

    void leavingTheBookingsTabRemembersCompanyAndCostCentre() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        {
            Book b;
            QVERIFY(b.open(home.file("Datenbank/A.mdb")));
            // A company, a contract for it and one booking that refer to one another by ids 2.
            fixtureExec(b, "insert into Adressen_TB (Firma) values ('Stadtwerke')");
            fixtureExec(
                b,
                "insert into Kundennummer_TB (Adressen_id, Beschreibung, hauptkat_id, unterkat_id, Frist_id) "
                "values (2, 'Strom', 1, 1, 2)");
            FixtureWrites fixture(b);
            Query q(b,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, Adressen_id, Kundennummer_id) values (:d, -80, 0, 2, 1, 1, 2, 2)");
            q.bind("d", QDate(2026, 12, 3));
            q.exec();
        }
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        QVERIFY(ini.save());
        MainWindow w;
        w.show(); // the view rebuilds while the window is visible
        QTRY_VERIFY(w.book().isOpen());
        // Waits until the grid has a current booking.
        QTRY_VERIFY(w.bookingsTab()->currentNr() > 0);
        // Leaving the bookings tab stores the current booking's company and contract description
        // in the settings.
        w.tabs()->setCurrentIndex(3);
        QCOMPARE(Settings::instance().currentCompany, QString("Stadtwerke"));
        QCOMPARE(Settings::instance().currentCostCentre, QString("Strom"));
        QCOMPARE(w.statusText(StatusPanel::View), QString("Charts"));
    }

    void stayOnTopReturnsAfterTheLastDialog() {
        QWidget main;
        // Suspenders nest: the stay-on-top hint goes off with the first and returns only when the
        // last one ends.
        OnTopSuspend::setMainWindow(&main);
        OnTopSuspend::setStayOnTop(true);
        auto onTop = [&] { return main.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
        QVERIFY(onTop());
        {
            OnTopSuspend bookingWindow;
            QVERIFY(!onTop());
            { OnTopSuspend categoryDialog; }
            QVERIFY(!onTop()); // still below the booking window
        }
        QVERIFY(onTop());
        OnTopSuspend::setStayOnTop(false);
        // Resets the static state so later tests start without a main window.
        OnTopSuspend::setMainWindow(nullptr);
    }

    // The stored position comes back unchanged at every start, and one that lies off every
    // screen is brought back where the title bar can be reached.
    void positionIsKeptAndOnScreen_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("kept");
        // The first point lies on screen and is kept; a negative top or a point far off every
        // screen is moved.
        QTest::newRow("on screen") << QPoint(20, 49) << true;
        QTest::newRow("above the screen") << QPoint(20, -11) << false;
        QTest::newRow("far off") << QPoint(-5000, 9000) << false;
    }
    void positionIsKeptAndOnScreen() {
        QFETCH(QPoint, stored);
        QFETCH(bool, kept);
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        ini.setValue("Optionen", "mainleft", QString::number(stored.x()));
        ini.setValue("Optionen", "maintop", QString::number(stored.y()));
        QVERIFY(ini.save());
        // Three starts in a row, each closing to save the position; a kept point must come back
        // unchanged every time.
        for (int start = 0; start < 3; ++start) {
            MainWindow w;
            w.show();
            QTRY_COMPARE(w.currentBookName(), QString("A.mdb"));
            const QRect area = w.screen()->availableGeometry();
            // A top at or below the area's top keeps the title bar within reach.
            QVERIFY(w.geometry().top() >= area.top());
            QVERIFY(w.geometry().left() < area.right());
            if (kept)
                QCOMPARE(w.geometry().topLeft(), stored);
            w.close();
        }
        const QPoint saved(settingsValue("Optionen", "mainleft").toInt(),
                           settingsValue("Optionen", "maintop").toInt());
        // After the last close, the saved point equals the stored one only when it was kept.
        if (kept)
            QCOMPARE(saved, stored);
        else
            QVERIFY(saved != stored);
    }

    // The window keeps its own size where the desktop has room for it; on a smaller one it
    // fits the free area, and every control can still be brought into view and used.
    void windowFitsTheScreen_data() {
        QTest::addColumn<QSize>("area");
        // Desk sizes from larger than the window down to smaller than it in both directions.
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("1280 x 720") << QSize(1280, 720);
    }
    void windowFitsTheScreen() {
        QFETCH(QSize, area);
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        QVERIFY(ini.save());
        MainWindow w;
        w.show();
        QTRY_COMPARE(w.currentBookName(), QString("A.mdb"));
        // The test screen is 1920 x 1080.
        QCOMPARE(w.size(), QSize(1840, 960));
        const QRect desk(QPoint(0, 0), area);
        // fitInto shrinks and moves the window into the given desk rectangle.
        w.fitInto(desk);
        QTRY_VERIFY(desk.contains(w.frameGeometry()));
        // The columns settle in posted layout passes (a scroll bar that comes widens its column).
        QTest::qWait(200);
        // Frame width on each side, from the difference between frame and client geometry.
        const QMargins frame(w.geometry().left() - w.frameGeometry().left(),
                             w.geometry().top() - w.frameGeometry().top(),
                             w.frameGeometry().right() - w.geometry().right(),
                             w.frameGeometry().bottom() - w.geometry().bottom());
        // For 1366 x 768 with frame widths l, r, t and b the size is min(1840, 1366-l-r) by
        // min(960, 768-t-b); a desk larger than the window keeps 1840 x 960.
        QCOMPARE(w.size(), QSize(std::min(1840, area.width() - frame.left() - frame.right()),
                                 std::min(960, area.height() - frame.top() - frame.bottom())));

        // Three widgets by accessor, twelve by object name and one period-bar button make the 16
        // checked below.
        QList<QWidget*> controls{w.tree(), w.tabs()->tabBar(), w.calendarPanel()->grid()};
        for (const char* name : {"ButtonZeitraumReset", "GridBuchungen", "PanelDetails", "PanelAuswertung",
                                 "EditBargeld", "BankBlock", "DBListBox", "FavButton4",
                                 "ButtonSchnellstartListe", "PanelDruckvorschau", "ButtonRechner", "StatusPanel6"})
            controls << w.findChild<QWidget*>(name);
        for (QPushButton* b : w.periodBar()->findChildren<QPushButton*>())
            if (b->text() == "Ausw.-Festk.")
                controls << b;
        QCOMPARE(controls.size(), 16);
        for (QWidget* c : controls) {
            QVERIFY(c);
            const QByteArray name = c->objectName().isEmpty() ? QByteArray(c->metaObject()->className())
                                                               : c->objectName().toUtf8();
            // Scrolled into view from the inside out, its far corner first (the point just past
            // it: ensureVisible() counts a point on the viewport's far edge as shown); then it
            // lies whole in what every scroll area around it shows.
            QList<QScrollArea*> scrolls;
            for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    const QPoint at = c->mapTo(scroll->widget(), QPoint(0, 0));
                    scroll->ensureVisible(at.x() + c->width(), at.y() + c->height(), 0, 0);
                    scroll->ensureVisible(at.x(), at.y(), 0, 0);
                    scrolls << scroll;
                }
            // Starts from the whole window and cuts it down to each enclosing viewport in window
            // coordinates.
            QRect shown = w.rect();
            for (QScrollArea* scroll : scrolls)
                shown &= QRect(scroll->viewport()->mapTo(&w, QPoint(0, 0)), scroll->viewport()->size());
            QVERIFY2(c->isVisible(), name);
            const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
            QVERIFY2(shown.contains(inWindow),
                     name + QString(" %1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())
                                .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                .toUtf8());
            // Not squeezed below the size it needs.
            const QSize least = c->minimumSizeHint().expandedTo(c->minimumSize());
            QVERIFY2(c->width() >= least.width() && c->height() >= least.height(), name);
        }
    }

    // Ctrl+K opens the category dialog from the main window: one action, one shortcut.
    void ctrlKOpensTheCategoryDialog() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        QVERIFY(ini.save());
        MainWindow w;
        w.show();
        QTRY_COMPARE(w.currentBookName(), QString("A.mdb"));
        // Waits until no start-up dialog is still open, so the key reaches the window.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        w.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        int opened = 0;
        // Counts only the category dialog; any other modal is closed as well.
        whenModal([&opened](QWidget* dlg) {
            if (dlg->objectName() == "Tkatform")
                ++opened;
            dlg->close();
        });
        QTest::keyClick(w.tree(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(opened, 1);
        // Also after the tree's popup has been open once, and from the bookings grid.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // Opening the tree's popup once must not take the shortcut away from the window.
        Q_EMIT w.tree()->customContextMenuRequested(QPoint(5, 5));
        w.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        whenModal([&opened](QWidget* dlg) {
            if (dlg->objectName() == "Tkatform")
                ++opened;
            dlg->close();
        });
        QTest::keyClick(w.tree(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(opened, 2);
    }

    void fileThatIsNoBookIsRefused() {
        TestHome home;
        makeBook(home.file("Datenbank/A.mdb"));
        QFile junk(home.file("Datenbank/Junk.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Plain text bytes, nothing like a book.
        junk.write("kein Buch, nur Text");
        junk.close();
        MainWindow w;
        QVERIFY(w.openBookFile(home.file("Datenbank/A.mdb")));
        home.messages().clear();
        // Refused with the not-a-book message, and the list still holds only A.
        QVERIFY(!w.openBookFile(home.file("Datenbank/Junk.mdb")));
        QVERIFY(home.messages().texts().first().contains("keine Datenbank von Talerwerk2"));
        BookList list(Home::bookListFile());
        list.load();
        QCOMPARE(list.bookCount(), 1);
    }
};

// Creates the application object and runs every test slot in turn.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
