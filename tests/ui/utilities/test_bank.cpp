/*
 * Qt tests for the bank utilities: BankAccess with its bank block and menu actions, the
 * main-password and bank-data dialogs, and PasswordCheckDelay. Each test builds a BankFixture,
 * which creates a fresh book file, opens it in a BookSession, installs a recording shell and a
 * fake window system, and binds a BankAccess to that session. Messages land in the test home's
 * recorder, where canned answers can also be queued. Modal dialogs are driven by a whenModal
 * callback that must be registered before the call that opens the dialog. Once the callback
 * returns, the test checks what was stored, shown, copied or opened.
 */
#include "app/settings.h"
#include "app/shell.h"
#include "session/booksession.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankblock.h"
#include "ui/utilities/bankdatadialog.h"
#include "ui/utilities/mainpassworddialog.h"
#include "ui/common/passwordcheckdelay.h"
#include "uitestsupport.h"
#include "utilities/bankdata.h"
#include "utilities/mainpassword.h"
#include "utilities/passwordhash.h"
#include "utilities/windowsystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Members initialise in declaration order, so the session exists before the book reference binds
// to it, and the fakes exist before the constructor installs them.
struct BankFixture {
    TestHome home;
    BookSession session;
    Book& book = session.book();
    QWidget main;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    std::unique_ptr<BankAccess> bank;

    BankFixture() {
        {
            // The temporary Book only creates the file; it goes out of scope before the session
            // opens the same path.
            Book created;
            openNewBook(created, home.file("b.mdb"), false);
        }
        // Password settings are handed over before open(), so the opening already sees them.
        session.setPasswordSettings(settingsPasswords());
        session.open(home.file("b.mdb"));
        // With the fakes installed, opened addresses collect in shell->opened and window
        // activations in windows->activated instead of reaching the desktop.
        Shell::install(shell);
        WindowSystem::install(windows);
        main.resize(400, 300);
        main.show();
        bank = std::make_unique<BankAccess>(&main);
        bank->setSession(&session);
        // A known clipboard text lets tests tell that a refused copy left the clipboard untouched.
        QGuiApplication::clipboard()->setText("leer");
    }
    // Drops the BankAccess explicitly before the session and the main widget it was given are
    // destroyed.
    ~BankFixture() { bank.reset(); }

    // Writes a complete record with a fixed IBAN and BIC. A failing QVERIFY here only returns from
    // this helper, not from the calling test.
    void storeBankData(const QString& user, const QString& pin, const QString& hilfe = "Online-Ban",
                       const QString& address = "https://bank.example.de") {
        BankData d;
        d.bankzugang = address;
        d.bankuser = user;
        d.pin = pin;
        d.bankhilfe = hilfe;
        d.iban = "DE02120300000000202051";
        d.bic = "BYLADEM1001";
        QVERIFY(d.write(book, settingsKey()));
    }
    // Typing into the bank block's field the way a user does.
    void unlockBlock(const QString& password) {
        QLineEdit* field = bank->bankBlock()->passwordField();
        field->setText(password);
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
};

} // namespace

class TestBank : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The slow check of a hashed password runs beside the window: the warning follows its
    // answer, which is then known without checking again.
    void openingWarnsOfAHashedDefaultPasswordWhenChecked() {
        BankFixture f;
        const QString standard = Settings::instance().defaultMainPassword;
        QVERIFY(f.session.mainPassword().change(standard));
        f.session.close();
        f.home.messages().shown.clear();
        // Cancel answers the warning, so no change dialog follows it.
        f.home.messages().queueAnswer(Messages::Answer::Cancel); // no dialog after the warning
        QVERIFY(f.session.open(f.home.file("b.mdb")));
        QVERIFY(f.home.messages().texts().isEmpty());
        QTRY_COMPARE(f.home.messages().texts(),
                     QStringList{QString::fromUtf8("Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß "
                                                   "ein Admin-Password festgelegt werden!")});
        // The result of the background check is cached, so knowing about the default password
        // needs no second slow check.
        QVERIFY(f.session.mainPassword().knowsDefault(standard));
        // Another password: no warning after the next opening.
        QVERIFY(f.session.mainPassword().change("Sparschwein"));
        f.session.close();
        f.home.messages().shown.clear();
        QVERIFY(f.session.open(f.home.file("b.mdb")));
        // Waits until the background check has finished before asserting that no warning came, so
        // a late warning cannot slip past.
        QTRY_VERIFY(f.session.mainPassword().knowsDefault(standard));
        QVERIFY(f.home.messages().texts().isEmpty());
    }

    // On a new book the default password opens the bank block. The dialog then arrives prefilled
    // with the old password, already marked ok, and puts the focus on the new field.
    void newBookAsksToChangeTheDefaultPassword() {
        BankFixture f;
        // Counts mainPasswordChanged emissions. A refused apply must not emit it; only the final
        // one does.
        QSignalSpy changed(f.bank.get(), &BankAccess::mainPasswordChanged);
        f.unlockBlock("kulpo");
        QVERIFY(f.bank->bankBlock()->unlocked());
        int refused = 0;
        // Registered before checkDefaultPassword(), which shows the warning and then opens this
        // dialog modally.
        whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<MainPasswordDialog*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString::fromUtf8("Main Passwort ändern"));
            QCOMPARE(dlg->oldPasswordField()->text(), QString("kulpo"));
            QCOMPARE(dlg->oldIndicator()->text(), QString("ok"));
            QCOMPARE(dlg->newIndicator()->text(), QString());
            QCOMPARE(dlg->newPasswordField()->echoMode(), QLineEdit::Password);
            QCOMPARE(dlg->focusWidget(), dlg->newPasswordField());
            dlg->newPasswordField()->setText("Sparschwein");
            dlg->repeatField()->setText("Sparschwien");
            // The new indicator stays blank while the repeat differs ("Sparschwien" vs
            // "Sparschwein").
            QCOMPARE(dlg->newIndicator()->text(), QString());
            dlg->apply(); // refused: the two differ
            // A refused apply keeps the dialog visible, so refused ends as 1 and the later check
            // proves the refusal happened.
            refused += dlg->isVisible() ? 1 : 0;
            // The show box switches the repeat field to plain text as well.
            dlg->showBox()->setChecked(true);
            QCOMPARE(dlg->repeatField()->echoMode(), QLineEdit::Normal);
            dlg->repeatField()->setText("Sparschwein");
            QCOMPARE(dlg->newIndicator()->text(), QString("ok"));
            dlg->apply();
        });
        f.bank->checkDefaultPassword();
        QCOMPARE(refused, 1);
        QCOMPARE(
            f.home.messages().texts(),
            QStringList{QString::fromUtf8("Achtung, bitte das Admin-Passwort ändern, für jedes Konto muß ein "
                                          "Admin-Password festgelegt werden!")});
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.session.mainPassword().check("Sparschwein"));
        QVERIFY(!f.session.mainPassword().check("kulpo"));
        // The stored adminpw value must be a hash, not the plain new password.
        QVERIFY(PasswordHash::isHash(Query::scalar(f.book, "select adminpw from Zusatztabelle").toString()));
        QVERIFY(!f.bank->hasDefaultPassword());
        // The bank block's field is emptied and locked.
        QCOMPARE(f.bank->bankBlock()->passwordField()->text(), QString());
        QVERIFY(!f.bank->bankBlock()->unlocked());

        // No warning any more.
        f.home.messages().clear();
        // With a non-default password, checkDefaultPassword shows nothing at all.
        f.bank->checkDefaultPassword();
        QVERIFY(f.home.messages().texts().isEmpty());
    }

    void cancelClosesAndStoresNothing() {
        BankFixture f;
        // Cancel on the warning opens no dialog.
        f.home.messages().queueAnswer(Messages::Answer::Cancel);
        f.bank->checkDefaultPassword();
        // Cancel on the warning leaves no modal dialog open.
        QVERIFY(!QApplication::activeModalWidget());

        QVERIFY(f.session.mainPassword().change("geheim"));
        whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<MainPasswordDialog*>(w);
            // Not the default: the old field stays empty and takes the focus.
            QCOMPARE(dlg->oldPasswordField()->text(), QString());
            QCOMPARE(dlg->focusWidget(), dlg->oldPasswordField());
            dlg->oldPasswordField()->setText("falsch");
            // A wrong old password leaves the indicator blank instead of showing "ok".
            QCOMPARE(dlg->oldIndicator()->text(), QString());
            dlg->newPasswordField()->setText("neu");
            dlg->repeatField()->setText("neu");
            dlg->apply(); // the old password is wrong: nothing is stored
            QVERIFY(!f.session.mainPassword().check("neu"));
            // Cancels only if the refused apply left the dialog open, so the callback ends with
            // the dialog closed either way.
            if (dlg->isVisible())
                dlg->cancel();
        });
        // changeMainPassword returns false when nothing was stored, and the old password still
        // checks.
        QVERIFY(!f.bank->changeMainPassword());
        QVERIFY(f.session.mainPassword().check("geheim"));

        whenModal([](QWidget* w) {
            auto* dlg = qobject_cast<MainPasswordDialog*>(w);
            dlg->oldPasswordField()->setText("geheim");
            // QTRY_COMPARE is needed because the indicator waits for the delayed password check.
            QTRY_COMPARE(dlg->oldIndicator()->text(), QString("ok"));
            dlg->newPasswordField()->setText("a");
            dlg->repeatField()->setText("b");
            dlg->cancel();
        });
        // Cancel returns false even after a correct old password and filled-in new fields.
        QVERIFY(!f.bank->changeMainPassword());
        QVERIFY(f.session.mainPassword().check("geheim"));
    }

    // At the first start too, Escape and the window's close button cancel the dialog.
    void escapeAndCloseButtonCancel() {
        BankFixture f;
        // Runs once with Escape and once with the window's close button. Both must close the
        // dialog and leave the default password in place.
        for (const bool escape : {true, false}) {
            bool closed = false;
            whenModal([&](QWidget* w) {
                auto* dlg = qobject_cast<MainPasswordDialog*>(w);
                dlg->newPasswordField()->setText("Sparschwein");
                dlg->repeatField()->setText("Sparschwein");
                if (escape)
                    QTest::keyClick(dlg->focusWidget(), Qt::Key_Escape);
                else
                    dlg->close();
                closed = !dlg->isVisible();
            });
            f.bank->checkDefaultPassword();
            QVERIFY(closed);
            QVERIFY(f.bank->hasDefaultPassword());
        }
    }

    // The reset takes a code in the old-password field. An empty field only prompts, the code
    // "1234" empties the field and changes nothing, and "4711" restores the default password.
    void resetNeedsTheCode() {
        BankFixture f;
        QVERIFY(f.session.mainPassword().change("vergessen"));
        MainPasswordDialog* dlg = f.bank->passwordDialog();
        dlg->prepare();
        dlg->resetPassword();
        QCOMPARE(f.home.messages().texts(),
                 QStringList{
                     QString::fromUtf8("Bitte das Main-Passwort eintragen! und Taste nochmal betätigen.")});
        dlg->oldPasswordField()->setText("1234");
        dlg->resetPassword();
        QCOMPARE(dlg->oldPasswordField()->text(), QString());
        QVERIFY(f.session.mainPassword().check("vergessen"));

        dlg->oldPasswordField()->setText("4711");
        dlg->resetPassword();
        // Resetting adds a second message, and the field is refilled with the restored password,
        // marked ok.
        QCOMPARE(f.home.messages().texts().size(), 2);
        QCOMPARE(dlg->oldPasswordField()->text(), QString("kulpo"));
        QCOMPARE(dlg->oldIndicator()->text(), QString("ok"));
        QVERIFY(f.session.mainPassword().check("kulpo"));
        QVERIFY(!f.session.mainPassword().check("vergessen"));
        QVERIFY(f.bank->hasDefaultPassword());
    }

    // The stored PIN is shown hidden and only becomes readable once the typed main password
    // matches. Each change of the password field is checked after the delay, so QTRY is used.
    void bankDataDialog() {
        BankFixture f;
        f.storeBankData("12345678", "pin-42");
        QVERIFY(f.session.mainPassword().change("geheim"));
        whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<BankDataDialog*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("-"));
            QCOMPARE(dlg->userField()->text(), QString("12345678"));
            QCOMPARE(dlg->pinField()->text(), QString("pin-42"));
            QCOMPARE(dlg->pinField()->echoMode(), QLineEdit::Password);
            QCOMPARE(dlg->focusWidget(), dlg->mainPasswordField());
            dlg->mainPasswordField()->setText("gehei");
            QCOMPARE(dlg->pinField()->echoMode(), QLineEdit::Password);
            dlg->mainPasswordField()->setText("geheim");
            QTRY_COMPARE(dlg->pinField()->echoMode(), QLineEdit::Normal);
            // A password that no longer matches hides the PIN again.
            dlg->mainPasswordField()->setText("geheimx");
            QTRY_COMPARE(dlg->pinField()->echoMode(), QLineEdit::Password);

            // A PIN that cannot be stored keeps the dialog open and changes nothing.
            dlg->userField()->setText("neu");
            // A PIN containing "€" cannot be stored: accept keeps the dialog open and the stored
            // user stays the old one.
            dlg->pinField()->setText(QString::fromUtf8("5€"));
            dlg->accept();
            QVERIFY(dlg->isVisible());
            QCOMPARE(BankData::read(f.book, settingsKey())->bankuser, QString("12345678"));

            dlg->pinField()->setText("9876");
            dlg->ibanField()->setText("DE89370400440532013000");
            dlg->accept();
        });
        f.bank->editBankData();
        // The first message is the prompt to enter the password to see the PIN. Two messages are
        // shown in all.
        QCOMPARE(f.home.messages().texts().first(),
                 QString("Zur Anzeige der Pin, bitte das Passwort eingeben!"));
        QCOMPARE(f.home.messages().texts().size(), 2);
        const auto d = BankData::read(f.book, settingsKey());
        QCOMPARE(d->bankuser, QString("neu"));
        QCOMPARE(d->pin, QString("9876"));
        QCOMPARE(d->iban, QString("DE89370400440532013000"));
        // The address field was not touched in the dialog and keeps its stored value.
        QCOMPARE(d->bankzugang, QString("https://bank.example.de"));
        // Saving sets the simpel column to -1.
        QCOMPARE(Query::scalar(f.book, "select simpel from Zusatztabelle").toInt(), -1);
        // The dialog's PIN field is emptied after closing, so the PIN does not linger in the
        // widget.
        QCOMPARE(f.bank->bankDataDialog()->pinField()->text(), QString()); // nothing stays behind

        // Cancel writes nothing.
        whenModal([](QWidget* w) {
            auto* dlg = qobject_cast<BankDataDialog*>(w);
            dlg->userField()->setText("anders");
            dlg->reject();
        });
        f.bank->editBankData();
        QCOMPARE(BankData::read(f.book, settingsKey())->bankuser, QString("neu"));
    }

    // Without a settings row the dialog opens with empty fields, and accept closes it. The row
    // count stays 0, so saving inserts no row.
    void bankDataDialogWithoutSettingsRow() {
        BankFixture f;
        fixtureExec(f.book, "delete from Zusatztabelle");
        whenModal([](QWidget* w) {
            auto* dlg = qobject_cast<BankDataDialog*>(w);
            QCOMPARE(dlg->addressField()->text(), QString());
            dlg->userField()->setText("x");
            dlg->accept();
            QVERIFY(!dlg->isVisible());
        });
        f.bank->editBankData();
        QCOMPARE(Query::scalar(f.book, "select count(*) from Zusatztabelle").toInt(), 0);
    }

    // The slow check runs once when typing pauses, with the result of the last text; an
    // emptied field locks at once, and flush() answers at once.
    void passwordCheckWaitsForThePause() {
        TestHome home;
        QLineEdit field;
        QStringList checked;
        QList<bool> results;
        // Arguments are the field, a result callback, the slow check, and a delay of 50 ms. The
        // lambdas record each checked text and each reported result.
        PasswordCheckDelay delay(
            &field, [&results](bool ok) { results << ok; },
            [&checked](const QString& text) {
                checked << text;
                return text == "kulpo";
            },
            50);
        QTest::keyClicks(&field, "kulpo");
        // Typing five characters runs no check right away; the check waits for the pause.
        QVERIFY(checked.isEmpty());
        // Only the full text is checked, once, not once per keystroke.
        QTRY_COMPARE(checked, QStringList{"kulpo"});
        QCOMPARE(results, QList<bool>{true});
        field.clear();
        // Emptying the field reports false at once without calling the check; checked still holds
        // one entry until the flush below.
        QCOMPARE(results, (QList<bool>{true, false}));
        QTest::keyClicks(&field, "kul");
        QVERIFY(delay.pending());
        // flush() runs the pending check synchronously with the current text "kul".
        delay.flush();
        QCOMPARE(checked, (QStringList{"kulpo", "kul"}));
        // Nothing is left to run the check a second time.
        QVERIFY(!delay.pending());
    }

    void bankBlockIndicatorAndCompanyField() {
        BankFixture f;
        BankBlock* block = f.bank->bankBlock();
        const QColor red(255, 0, 0);
        // The indicator is red while the block is locked.
        QCOMPARE(block->indicator()->palette().color(QPalette::Window), red);
        f.unlockBlock("kulp");
        QCOMPARE(block->indicator()->palette().color(QPalette::Window), red);
        f.unlockBlock("kulpo");
        // The colour changes only after the delayed check, so QTRY is needed. The unlocked colour
        // comes from Settings::directionSwitchColour.
        QTRY_COMPARE(block->indicator()->palette().color(QPalette::Window),
                     fromColourNumber(Settings::instance().directionSwitchColour));
        block->showBox()->setChecked(true);
        QCOMPARE(block->passwordField()->echoMode(), QLineEdit::Normal);

        // Leaving the field hands its text on for the company tab.
        QSignalSpy left(f.bank.get(), &BankAccess::mainPasswordLeft);
        QFocusEvent out(QEvent::FocusOut);
        // A FocusOut event emits mainPasswordLeft with the field's current text, which the company
        // tab takes over.
        QApplication::sendEvent(block->passwordField(), &out);
        QCOMPARE(left.count(), 1);
        QCOMPARE(left.first().first().toString(), QString("kulpo"));
        // A click empties it.
        QTest::mouseClick(block->passwordField(), Qt::LeftButton);
        QCOMPARE(block->passwordField()->text(), QString());
        QCOMPARE(block->indicator()->palette().color(QPalette::Window), red);
        // And the company tab's entry comes back in.
        f.bank->takeMainPassword("kulpo");
        QVERIFY(block->unlocked());
    }

    // The columns are: whether the block is unlocked, whether a window manager is present, the
    // title piece, the stored address, the window ids expected to be activated, the addresses
    // expected to be opened, and the expected messages.
    void openBankSite_data() {
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<QString>("hilfe");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<quint64>>("activated");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        const QString url = "https://bank.example.de";
        const QString noAddress =
            QString("Es wurde noch keine Internetadresse eingetragen! (\"Einstellungen/Bank-Daten Login\")");
        QTest::newRow("locked") << false << true << "Online" << url << QList<quint64>{} << QStringList{}
                                << QStringList{"Bitte Main-Passwort eingeben!"};
        // Only window 12 is activated, although the title of window 13 also contains "Online".
        QTest::newRow("open window brought forward")
            << true << true << "Online" << url << QList<quint64>{12} << QStringList{} << QStringList{};
        QTest::newRow("no such window")
            << true << true << "Volksbank" << url << QList<quint64>{} << QStringList{url} << QStringList{};
        // An empty title piece matches no window, even though an empty string is contained in
        // every title, so the address is opened.
        QTest::newRow("empty title piece finds none")
            << true << true << "" << url << QList<quint64>{} << QStringList{url} << QStringList{};
        QTest::newRow("no window manager")
            << true << false << "Online" << url << QList<quint64>{} << QStringList{url} << QStringList{};
        // With no address stored, nothing is opened and the missing address is reported.
        QTest::newRow("no address") << true << true << "Volksbank"
                                    << "" << QList<quint64>{} << QStringList{} << QStringList{noAddress};
    }
    void openBankSite() {
        QFETCH(bool, unlock);
        QFETCH(bool, windowManager);
        QFETCH(QString, hilfe);
        QFETCH(QString, address);
        QFETCH(QList<quint64>, activated);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        BankFixture f;
        f.storeBankData("u", "p", hilfe, address);
        f.windows->isAvailable = windowManager;
        // Each entry pairs a window id with its title, in the order the fake lists them.
        f.windows->list = {
            {11, "Editor"}, {12, "Sparkasse Online-Banking - Firefox"}, {13, "Online-Banking"}};
        f.unlockBlock(unlock ? "kulpo" : "falsch");
        f.bank->bankBlock()->bankSiteButton()->click();
        QCOMPARE(f.windows->activated, activated);
        QCOMPARE(f.shell->opened, opened);
        QCOMPARE(f.home.messages().texts(), messages);
        // The main window is minimized exactly when an existing bank window was brought forward.
        QCOMPARE(f.main.isMinimized(), !activated.isEmpty());
        // A wrong password is wiped from the field after the refused button click.
        if (!unlock)
            QCOMPARE(f.bank->bankBlock()->passwordField()->text(), QString());
    }

    void browserOfTheProgramOpensTheAddress() {
        BankFixture f;
        f.storeBankData("u", "p", "", "www.bank.example.de");
        QStringList browser;
        // A browser opener set on BankAccess takes precedence over the shell, and the address
        // without a scheme is passed on unchanged.
        f.bank->setBrowserOpener([&](const QString& a) { browser << a; });
        f.unlockBlock("kulpo");
        f.bank->openBankSite();
        QCOMPARE(browser, QStringList{"www.bank.example.de"});
        QVERIFY(f.shell->opened.isEmpty());
    }

    // While locked, the user and PIN buttons copy nothing and show no message, but they empty the
    // password field.
    void blockButtonsNeedThePassword() {
        BankFixture f;
        f.storeBankData("12345678", "pin-42");
        f.unlockBlock("falsch");
        f.bank->bankBlock()->userButton()->click();
        f.bank->bankBlock()->pinButton()->click();
        QCOMPARE(f.clipboard(), QString("leer"));
        QVERIFY(f.home.messages().texts().isEmpty());
        QCOMPARE(f.bank->bankBlock()->passwordField()->text(), QString());

        f.unlockBlock("kulpo");
        f.bank->bankBlock()->userButton()->click();
        QCOMPARE(f.clipboard(), QString("12345678"));
        f.bank->bankBlock()->pinButton()->click();
        QCOMPARE(f.clipboard(), QString("pin-42"));
    }

    void menuCopiesUserFreelyButPinOnlyWithThePassword() {
        BankFixture f;
        f.storeBankData("12345678", "pin-42");
        // Copying the user name needs no password.
        f.bank->userAction()->trigger();
        QCOMPARE(f.clipboard(), QString("12345678"));

        // Without the main password the PIN is asked for: cancel, wrong, right.
        whenModal([](QWidget* w) {
            auto* ask = qobject_cast<QInputDialog*>(w);
            QVERIFY(ask);
            QCOMPARE(ask->textEchoMode(), QLineEdit::Password);
            ask->reject();
        });
        f.bank->pinAction()->trigger();
        QCOMPARE(f.clipboard(), QString("12345678"));
        whenModal([](QWidget* w) {
            auto* ask = qobject_cast<QInputDialog*>(w);
            // The trailing space makes the password wrong, so the input is not trimmed before
            // checking.
            ask->setTextValue("kulpo ");
            ask->accept();
        });
        f.bank->pinAction()->trigger();
        QCOMPARE(f.clipboard(), QString("12345678"));
        QCOMPARE(f.home.messages().texts(), QStringList{"Das Main-Passwort ist nicht korrekt!"});
        whenModal([](QWidget* w) {
            auto* ask = qobject_cast<QInputDialog*>(w);
            ask->setTextValue("kulpo");
            ask->accept();
        });
        f.bank->pinAction()->trigger();
        QCOMPARE(f.clipboard(), QString("pin-42"));
        // The password given there unlocks the bank block as well; now no question.
        QVERIFY(f.bank->bankBlock()->unlocked());
        QGuiApplication::clipboard()->setText("leer");
        f.bank->copyPin();
        QCOMPARE(f.clipboard(), QString("pin-42"));
    }

    void emptyValuesAreReported() {
        BankFixture f;
        // Empty user and PIN values produce one message each, and the clipboard stays unchanged.
        f.storeBankData("", "");
        f.bank->copyUser();
        f.bank->copyPin();
        QCOMPARE(f.home.messages().texts(),
                 (QStringList{"Es wurde noch kein Benutzer eingetragen! (\"Einstellungen/Bank-Daten Login\")",
                              "Es wurde noch kein PW eingetragen! (\"Einstellungen/Bank-Daten Login\")"}));
        QCOMPARE(f.clipboard(), QString("leer"));
        // An empty settings table: nothing happens.
        fixtureExec(f.book, "delete from Zusatztabelle");
        f.home.messages().clear();
        f.bank->copyUser();
        f.bank->copyPin();
        f.bank->copyIban();
        QVERIFY(f.home.messages().texts().isEmpty());
        QCOMPARE(f.clipboard(), QString("leer"));
    }

    void ibanBicMenu() {
        BankFixture f;
        f.storeBankData("u", "p");
        QMenu popup;
        // addIbanBicMenu returns a submenu whose actions are filled only on aboutToShow. The
        // signal is emitted by hand here, since the menu is never shown.
        QMenu* copy = f.bank->addIbanBicMenu(&popup);
        QCOMPARE(copy->title(), QString("Copy IBAN / BIC in die Zwischenablage"));
        Q_EMIT copy->aboutToShow();
        // Each action text carries the value it copies. Triggering an action puts that bare value
        // on the clipboard.
        QCOMPARE(copy->actions().at(0)->text(), QString("IBAN   (DE02120300000000202051)"));
        QCOMPARE(copy->actions().at(1)->text(), QString("BIC   (BYLADEM1001)"));
        copy->actions().at(1)->trigger();
        QCOMPARE(f.clipboard(), QString("BYLADEM1001"));
        copy->actions().at(0)->trigger();
        QCOMPARE(f.clipboard(), QString("DE02120300000000202051"));
    }

    void anotherBookLocksAgain() {
        BankFixture f;
        f.storeBankData("u", "pin-a");
        f.unlockBlock("kulpo");
        QVERIFY(f.bank->bankBlock()->unlocked());
        {
            Book other;
            openNewBook(other, f.home.file("c.mdb"), false);
            MainPassword password;
            password.setBook(&other, settingsKey());
            QVERIFY(password.change("anders"));
        }
        QVERIFY(f.session.open(f.home.file("c.mdb")));
        // Opening another book relocks the block and empties its field.
        QVERIFY(!f.bank->bankBlock()->unlocked());
        QCOMPARE(f.bank->bankBlock()->passwordField()->text(), QString());
        f.bank->takeMainPassword("kulpo");
        // The first book's password does not unlock the second book.
        QVERIFY(!f.bank->bankBlock()->unlocked());
        f.session.close();
        // After close, the user action is disabled and the password of the closed book no longer
        // checks.
        QVERIFY(!f.bank->userAction()->isEnabled());
        QVERIFY(!f.session.mainPassword().check("anders"));
    }
};

// QTEST_MAIN provides main() with a QApplication, which the widgets and the clipboard need. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBank)
#include "test_bank.moc"
