/*
 * Tests the backup dialog in a temporary home: each test builds a listed book with
 * makeBookAndList, sets Settings fields, usually opens the book in a BookSession given to the
 * dialog through setSession, then drives buttons, the cycle list or the Escape key. Each test then
 * checks the shown message texts, the order of session and dialog signals, the settings and the
 * files written. init fixes the clock at 11 December 2026, 18:30, so window titles, dated backup
 * folders and lastBackup are predictable, and it clears the run-wide backedUp flag. Tests that
 * leave a dialog without a backup set that flag to true before the dialog is destroyed, so it asks
 * no question then. Answers to questions are queued in home.messages() before the action that
 * asks.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "session/booksession.h"
#include "store/book.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/common/messages.h"
#include "ui/store/backupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Creates a new book at Datenbank/Haushalt.mdb and overwrites the book list with its name line and
// its path line; returns the path, or an empty string when the list file cannot be opened for
// writing.
QString makeBookAndList(const TestHome& home) {
    const QString path = home.file("Datenbank/Haushalt.mdb");
    {
        // The inner scope ends the Book before the list is written and before any test opens the
        // same file again through a session.
        Book b;
        openNewBook(b, path, false);
    }
    QFile list(Home::bookListFile());
    if (!list.open(QIODevice::WriteOnly))
        return QString();
    // The list is written as pairs: the display name, then the full path, each ending in "\r\n";
    // failedRunIsNotOfferedAgain writes Gross.mdb the same way.
    list.write(("Haushalt.mdb\r\n" + path + "\r\n").toUtf8());
    return path;
}

} // namespace

class TestBackupDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(18, 30)));
        // backedUp belongs to the whole run rather than to one dialog, so without this reset one
        // test's backup would silence the closing question in the next.
        BackupDialog::runState().backedUp = false;
    }
    void cleanup() { Clock::reset(); }

    // Cycle list, option and its label follow each other and the settings.
    void cycleAndAutomaticOption() {
        TestHome home;
        Settings& s = Settings::instance();
        // Cycle 1 shows as "wöchentlich", and lastBackup appears in the window title, as the first
        // comparisons check.
        s.backupCycle = 1;
        s.backupAutomatic = true;
        s.backupFolder = home.file("Sicherung");
        s.lastBackup = "04.12.2026";
        BackupDialog f;
        f.show();
        QCOMPARE(f.windowTitle(), QString("Datenbank Sicherung letztmalig - 04.12.2026"));
        QCOMPARE(f.folderField()->text(), home.file("Sicherung"));
        QCOMPARE(f.cycleList()->currentText(), QString("wöchentlich"));
        QVERIFY(f.automaticBox()->isChecked());
        QCOMPARE(f.automaticBox()->text(),
                 QString("Datensicherung automatisch, wöchentlich bei Programmende"));
        QCOMPARE(f.reminderLabel()->text(), QString("Erinnerung Aus - Automatik"));

        // Emitting activated directly runs the same handler as a user's choice; index 3 switches
        // automatic backup off in the settings and disables both the box and the reminder label.
        Q_EMIT f.cycleList()->activated(3);
        QCOMPARE(s.backupCycle, 3);
        QVERIFY(!s.backupAutomatic);
        QVERIFY(!f.automaticBox()->isChecked());
        QVERIFY(!f.automaticBox()->isEnabled());
        QVERIFY(!f.reminderLabel()->isEnabled());
        QCOMPARE(f.automaticBox()->text(), QString("automatische Datensicherung  - DEAKTIVIERT -"));

        // Returning to index 0 ("täglich") enables the controls again but leaves automatic off, so
        // the label now reads "Manuell".
        Q_EMIT f.cycleList()->activated(0);
        QCOMPARE(s.backupCycle, 0);
        QVERIFY(f.automaticBox()->isEnabled());
        QVERIFY(f.reminderLabel()->isEnabled());
        QCOMPARE(f.automaticBox()->text(), QString("Datensicherung automatisch, täglich bei Programmende"));
        QCOMPARE(f.reminderLabel()->text(), QString("Erinnerung Ein - Manuell"));

        // The click lands 8 pixels from the left, on the check indicator, so it toggles the box
        // and turns automatic backup back on.
        QTest::mouseClick(f.automaticBox(), Qt::LeftButton, {}, QPoint(8, f.automaticBox()->height() / 2));
        QVERIFY(s.backupAutomatic);
        QCOMPARE(f.reminderLabel()->text(), QString("Erinnerung Aus - Automatik"));
        QVERIFY(home.messages().shown.isEmpty());
        BackupDialog::runState().backedUp = true; // close without the question
    }

    // The open book's own folder is refused, in any spelling; another folder is taken.
    void folderChoiceRefusesTheBookFolder() {
        TestHome home;
        const QString book = makeBookAndList(home);
        Settings::instance().backupFolder = home.file("alt");
        // With an open session the dialog knows the book's folder, which the folder choice below
        // must refuse.
        BookSession session;
        QVERIFY(session.open(book));
        BackupDialog f;
        f.setSession(&session);
        QString offered, captionSeen;
        f.chooseFolder = [&](const QString& caption, const QString&) {
            captionSeen = caption;
            return offered;
        };
        f.show();
        // Plain, with a trailing slash and through a ".." step: all three name the book folder,
        // and each must give exactly the one refusal and leave backupFolder at "alt".
        for (const QString& same :
             {home.file("Datenbank"), home.file("Datenbank/"), home.file("x/../Datenbank")}) {
            home.messages().clear();
            offered = same;
            f.folderButton()->click();
            QCOMPARE(home.messages().texts(),
                     QStringList{"Das Ziel darf nicht mit der Quelle identisch sein!"});
            QCOMPARE(Settings::instance().backupFolder, home.file("alt"));
        }
        // chooseFolder receives the window title as its caption; "n.v." because this test records
        // no last backup.
        QCOMPARE(captionSeen, QString("Datenbank Sicherung letztmalig - n.v."));
        home.messages().clear();
        // A subfolder of the book folder is accepted: only the folder itself is refused.
        offered = home.file("Datenbank/Sicherung");
        f.folderButton()->click();
        QVERIFY(home.messages().shown.isEmpty());
        QCOMPARE(Settings::instance().backupFolder, home.file("Datenbank/Sicherung"));
        QCOMPARE(f.folderField()->text(), home.file("Datenbank/Sicherung"));
        offered.clear(); // cancelled choice keeps the folder
        f.folderButton()->click();
        QCOMPARE(Settings::instance().backupFolder, home.file("Datenbank/Sicherung"));
        BackupDialog::runState().backedUp = true;
    }

    // Without folder and without any backup the dialog asks for a folder when it appears.
    void firstShowAsksForAFolder() {
        TestHome home;
        BackupDialog f;
        int asked = 0;
        f.chooseFolder = [&](const QString&, const QString&) {
            ++asked;
            return home.path();
        };
        f.show();
        // The folder question comes after show has returned, so QTRY_COMPARE spins the event loop
        // until chooseFolder has been called once.
        QTRY_COMPARE(asked, 1);
        QCOMPARE(home.messages().texts(),
                 QStringList{"Bitte einen Ordner für die Datenbanksicherung angeben!"});
        QCOMPARE(Settings::instance().backupFolder, home.path());
        BackupDialog::runState().backedUp = true;
    }

    // "Sichern" closes the book, backs up, closes the dialog and opens the book again.
    void backUpClosesBacksUpAndReopens() {
        TestHome home;
        makeBookAndList(home);
        Settings::instance().backupFolder = home.file("Sicherung");
        BookSession session;
        QVERIFY(session.open(home.file("Datenbank/Haushalt.mdb")));
        BackupDialog f;
        f.setSession(&session);
        QStringList calls;
        QObject::connect(&session, &BookSession::closed, [&] { calls << "close"; });
        QObject::connect(&session, &BookSession::opened, [&] { calls << "reopen"; });
        // Session signals and the dialog's statusChanged go into one list, so the test checks
        // their order, not only that they occur.
        QObject::connect(&f, &BackupDialog::statusChanged, [&] { calls << "status"; });
        int progressCalls = 0;
        QObject::connect(&f, &BackupDialog::progress, [&](int, int) { ++progressCalls; });
        f.show();
        QTest::mouseClick(f.backupButton(), Qt::LeftButton);
        // The book is closed before the copy and opened again after it, with a status change after
        // each step.
        QCOMPARE(calls, (QStringList{"close", "status", "reopen", "status"}));
        QVERIFY(!f.isVisible());
        // The backup path follows the fixed clock: folder, year, German month name, day, then the
        // book's file name.
        QVERIFY(QFileInfo::exists(home.file("Sicherung/2026/Dezember/11/Haushalt.mdb")));
        QVERIFY(progressCalls >= 2);
        QCOMPARE(f.windowTitle(), QString("Datenbank Sicherung letztmalig - 11.12.2026"));
        QCOMPARE(home.messages().shown.size(), 1); // the success message, no question
    }

    // Closing without a backup in this run offers one; "Sichern" without a folder refuses.
    void closingWithoutBackup_data() {
        // Each row gives whether a folder is set, the queued answer, whether Escape closes instead
        // of the close button, the expected message texts and the expected signal order.
        QTest::addColumn<bool>("folderSet");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("calls");
        const QString question = "Datenbank wurde noch nicht gesichert, jetzt sichern ?";
        QTest::newRow("Nein") << true << false << false << QStringList{question} << QStringList{"status"};
        QTest::newRow("Escape, Nein") << false << false << true << QStringList{question} << QStringList{"status"};
        QTest::newRow("Ja, ohne Ordner")
            << false << true << false
            << QStringList{question, "Der Pfad für die Datenbank Sicherung fehlt, Sicherung nicht möglich!"}
            << QStringList{"status"};
        // Only Yes with a folder runs the backup, adding close, status, reopen and status after
        // the status change of the close itself.
        QTest::newRow("Ja, mit Ordner") << true << true << false << QStringList{question, "SUCCESS"}
                                        << QStringList{"status", "close", "status", "reopen", "status"};
    }
    void closingWithoutBackup() {
        QFETCH(bool, folderSet);
        QFETCH(bool, answerYes);
        QFETCH(bool, escape);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, calls);
        TestHome home;
        makeBookAndList(home);
        Settings::instance().lastBackup = "01.12.2026"; // no first-use folder prompt
        if (folderSet)
            Settings::instance().backupFolder = home.file("Sicherung");
        BookSession session;
        QVERIFY(session.open(home.file("Datenbank/Haushalt.mdb")));
        BackupDialog f;
        f.setSession(&session);
        QStringList seen;
        QObject::connect(&session, &BookSession::closed, [&] { seen << "close"; });
        QObject::connect(&session, &BookSession::opened, [&] { seen << "reopen"; });
        QObject::connect(&f, &BackupDialog::statusChanged, [&] { seen << "status"; });
        f.show();
        // The question appears during the close, so its answer must already be queued.
        home.messages().queueAnswer(answerYes ? Messages::Answer::Yes : Messages::Answer::No);
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.closeButton()->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(seen, calls);
        QStringList shown = home.messages().texts();
        // The success text ends with a path inside the temporary home, so a two-message result
        // ending in "gespeichert!" is replaced by "SUCCESS" before the comparison.
        if (texts.last() == "SUCCESS" && shown.size() == 2 && shown.last().endsWith("gespeichert!"))
            shown.last() = "SUCCESS";
        QCOMPARE(shown, texts);
        QCOMPARE(home.messages().shown.first().kind, Messages::Kind::Warning);
        // The user is closing: No is the default.
        QCOMPARE(home.messages().shown.first().buttons, Messages::Buttons::YesNoDefaultNo);
    }

    // A run that fails (a full disk) is reported once; closing does not ask to run it again.
    void failedRunIsNotOfferedAgain() {
        TestHome home;
        const QString book = makeBookAndList(home);
        // The listed book is larger than the limit; the open one, whose settings row is
        // written on closing, is not.
        const QString big = home.file("Datenbank/Gross.mdb");
        {
            Book b;
            openNewBook(b, big, false);
            // One 1 MiB picture row makes Gross.mdb larger than the 768 KiB limit used below,
            // while Haushalt.mdb stays under it, as checked after the list is rewritten.
            fixtureExec(b, "Create TABLE Bilder (Nr Counter PRIMARY KEY, Bild oleobject)");
            FixtureWrites fixture(b);
            Query ins(b, "insert into Bilder (Bild) values (:Bild)");
            ins.bind("Bild", QByteArray(1024 * 1024, 'x'));
            ins.exec();
        }
        // The list now names only Gross.mdb, so the backup works on that book while the session
        // holds Haushalt.mdb open.
        writeBytes(Home::bookListFile(), ("Gross.mdb\r\n" + big + "\r\n").toUtf8());
        QVERIFY(QFileInfo(book).size() < 768 * 1024);
        Settings::instance().lastBackup = "01.12.2026";
        Settings::instance().backupFolder = home.file("Sicherung");
        BookSession session;
        QVERIFY(session.open(book));
        // Any question without a queued answer is declined, so a second offer on closing would
        // show up as a second text.
        home.messages().declineByDefault = true;
        BackupDialog f;
        f.setSession(&session);
        f.show();
        {
            // The limit holds only while the button is clicked; leaving the scope lifts it before
            // the checks.
            FileSizeLimit limit(768 * 1024);
            f.backupButton()->click();
        }
        QVERIFY(!f.isVisible());
        QVERIFY(session.isOpen());
        const QStringList texts = home.messages().texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith("Die Datenbank \"Gross.mdb\" wurde nicht gesichert: "),
                 qPrintable(texts[0]));
        // The failed run leaves backedUp false; setting it afterwards only keeps the dialog's
        // destructor from asking.
        QVERIFY(!BackupDialog::runState().backedUp);
        BackupDialog::runState().backedUp = true;
    }

    // Without a backup folder "Sichern" refuses with one message, stays visible and never closes
    // the session; lastBackup is set so no first-use folder prompt appears.
    void backUpWithoutFolderStaysOpen() {
        TestHome home;
        makeBookAndList(home);
        Settings::instance().lastBackup = "01.12.2026";
        BookSession session;
        QVERIFY(session.open(home.file("Datenbank/Haushalt.mdb")));
        BackupDialog f;
        f.setSession(&session);
        bool closed = false;
        QObject::connect(&session, &BookSession::closed, [&] { closed = true; });
        f.show();
        f.backupButton()->click();
        QVERIFY(f.isVisible());
        QVERIFY(!closed);
        QCOMPARE(home.messages().texts(),
                 QStringList{"Der Pfad für die Datenbank Sicherung fehlt, Sicherung nicht möglich!"});
        BackupDialog::runState().backedUp = true;
    }

    // The check at program end shows what is due: the hint without a folder, the reminder
    // (whose Yes opens the dialog) or the backup with its message; the book stays open.
    void checkAtExit_data() {
        // Rows: whether automatic backup is on, whether a folder is set, the end of the one
        // expected message and its caption; an empty caption means no dialog may be opened.
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("folderSet");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("kein Ordner") << false << false
                                     << "Keine Datenbanksicherung möglich, bitte unter \"Datenbank\" - "
                                        "\"Datenbank-Sicherung\",\n\n  den Zielpfad angeben, eigene "
                                        "Konfiguration treffen und Sicherung durchführen !"
                                     << "";
        QTest::newRow("Erinnerung") << false << true
                                    << "Die Datenbank wurde noch nicht gesichert, jetzt Sichern?"
                                    << "Erinnerung Datenbanksicherung";
        // The automatic row expects the success message, which ends with the dated day folder
        // under Sicherung.
        QTest::newRow("automatisch") << true << true << "/Sicherung/2026/Dezember/11\" gespeichert!"
                                     << "";
    }
    void checkAtExit() {
        QFETCH(bool, automatic);
        QFETCH(bool, folderSet);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        TestHome home;
        const QString path = makeBookAndList(home);
        Settings& s = Settings::instance();
        s.backupCycle = 1;
        s.backupAutomatic = automatic;
        s.backupFolder = folderSet ? home.file("Sicherung") : QString();
        Book open;
        QVERIFY(open.open(path));
        // Yes answers the reminder, and that answer makes checkAtExit call the callback that would
        // open the dialog.
        home.messages().queueAnswer(Messages::Answer::Yes);
        int dialogs = 0;
        // The callback only counts how often the dialog would be opened; the book must still be
        // open afterwards.
        BackupDialog::checkAtExit(&open, {}, [&] { ++dialogs; });
        QVERIFY(open.isOpen());
        QCOMPARE(home.messages().shown.size(), 1);
        QVERIFY2(home.messages().shown[0].text.endsWith(text), qPrintable(home.messages().shown[0].text));
        QCOMPARE(home.messages().shown[0].caption, caption);
        QCOMPARE(dialogs, caption.isEmpty() ? 0 : 1);
        // lastBackup becomes the fixed date only when the automatic backup runs; otherwise it
        // stays "n.v.", the text used when no backup is recorded.
        QCOMPARE(s.lastBackup, QString(automatic ? "11.12.2026" : "n.v."));
    }
};

QTEST_MAIN(TestBackupDialog)
#include "test_backupdialog.moc"
