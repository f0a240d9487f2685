/*
 * Tests the quick-start panel, which starts programs, documents and web addresses stored in a
 * book's table. The fixture opens a fresh book with an emptied table, registers the panel with the
 * context, and writes an executable script and a document into the temporary home. Entries are
 * added through QuickStart::add; the session's change note then refills the panel. The three
 * buttons show positions 1 to 3 and a combo list holds the rest. Starts go to the test shell,
 * which records commands and opened URLs, and messages are recorded by the test home. The
 * organizer dialog adds, edits, moves and deletes entries.
 */
#include "app/settings.h"
#include "app/shell.h"
#include "partcontext.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/common/messages.h"
#include "ui/common/browserchoice.h"
#include "ui/utilities/quickstartorganizer.h"
#include "ui/utilities/quickstartpanel.h"
#include "uitestsupport.h"
#include "utilities/quickstart.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

struct QuickstartFixture {
    TestHome home;
    PartContext context;
    // Created with new and deleted in the destructor.
    QuickStartPanel* panel = new QuickStartPanel;
    QString program;
    QString document;

    QuickstartFixture() {
        {
            Book b;
            openNewBook(b, home.file("b.mdb"), false);
            // Empties the table so every test starts without entries.
            fixtureExec(b, "delete from Fremdstarttabelle");
        }
        context.add(panel);
        program = home.file("werkzeug");
        writeBytes(program, "#!/bin/sh\n");
        // Owner-execute permission makes the script count as a program rather than a document.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        document = home.file("brief.pdf");
        writeBytes(document, "%PDF");
    }
    ~QuickstartFixture() { delete panel; }
    Book& book() { return context.session().book(); }
    // Records a failure if the session cannot open the book.
    void open() { QVERIFY(context.session().open(home.file("b.mdb"))); }
    void add(const QString& name, const QString& path) {
        // add returns an empty string on success and the error text otherwise.
        QVERIFY(QuickStart::add(book(), name, path).isEmpty());
    }
    QStringList captions() const {
        QStringList out;
        // Reads exactly the three fixed buttons.
        for (int i = 0; i < 3; ++i)
            out << panel->button(i)->text();
        return out;
    }
    QStringList listItems() const {
        QStringList out;
        for (int i = 0; i < panel->list()->count(); ++i)
            out << panel->list()->itemText(i);
        return out;
    }
    // "name:position" in position order.
    QString content() {
        // Entries are joined as "name:position" with spaces, e.g. "Eins:1 Zwei:2 Drei:3".
        QStringList out;
        for (const QuickStart::Entry& e : QuickStart::entries(book()))
            out << e.name + ":" + QString::number(e.position);
        return out.join(' ');
    }
};

} // namespace

class TestQuickStartPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyTableOpensTheOrganizer() {
        QuickstartFixture f;
        // The buttons stay disabled until a book is open.
        QVERIFY(!f.panel->button(0)->isEnabled());
        f.open();
        QVERIFY(f.panel->button(0)->isEnabled());
        // Empty positions get the caption "- leer n -", where n is the position.
        QCOMPARE(f.captions(), (QStringList{"- leer 1 -", "- leer 2 -", "- leer 3 -"}));
        bool organizerShown = false;
        // Registered before the click, because the click blocks while the organizer is modal. An
        // empty position opens the organizer and starts nothing.
        whenModal([&](QWidget* w) { organizerShown = w == f.panel->organizer(); });
        QTest::mouseClick(f.panel->button(1), Qt::LeftButton);
        QVERIFY(organizerShown);
        QVERIFY(f.home.shell().started.isEmpty());
        QVERIFY(f.home.shell().opened.isEmpty());
    }

    void buttonsAndListStart() {
        QuickstartFixture f;
        f.open();
        f.add("Werkzeug", f.program);
        // The empty name only changes button 2's caption to the placeholder; clicking it still
        // opens the document below.
        f.add("", f.document); // an empty caption still starts
        f.add("Fehlt", f.home.file("fehlt.txt"));
        f.add("Vier", f.document);
        f.add("Fünf", f.program);
        // The session's change note refills the buttons.
        QCOMPARE(f.captions(), (QStringList{"Werkzeug", "- leer 2 -", "Fehlt"}));
        QCOMPARE(f.listItems(), (QStringList{"Vier", "Fünf"}));
        QCOMPARE(f.panel->list()->currentIndex(), -1);

        QTest::mouseClick(f.panel->button(0), Qt::LeftButton);
        // A program is run as a command holding only its path, and a document is opened as a file
        // URL. The missing file on button 3 gives a not-found message.
        QCOMPARE(f.home.shell().commands, (QList<QStringList>{{f.program}}));
        QTest::mouseClick(f.panel->button(1), Qt::LeftButton);
        QCOMPARE(f.home.shell().opened.last(), QUrl::fromLocalFile(f.document).toString());
        QTest::mouseClick(f.panel->button(2), Qt::LeftButton);
        QCOMPARE(f.home.messages().texts().last(),
                 QString("Die Datei  \"%1\"  konnte nicht gefunden werden!").arg(f.home.file("fehlt.txt")));

        // With no list entry chosen the start button starts nothing and says why.
        f.home.shell().commands.clear();
        f.home.shell().opened.clear();
        QTest::mouseClick(f.panel->listStartButton(), Qt::LeftButton);
        QCOMPARE(f.home.messages().texts().last(), QuickStart::noListEntryText());
        QVERIFY(f.home.shell().commands.isEmpty() && f.home.shell().opened.isEmpty());

        // The second list entry is position 5; the choice is kept for the next start.
        f.panel->list()->setCurrentIndex(1);
        Q_EMIT f.panel->list()->activated(1);
        QCOMPARE(Settings::instance().quickStartIndex, 1);
        QTest::mouseClick(f.panel->listStartButton(), Qt::LeftButton);
        // Index 1 is position 5, "Fünf", which is the program.
        QCOMPARE(f.home.shell().commands, (QList<QStringList>{{f.program}}));
        f.panel->refill();
        // refill restores the choice from the stored index.
        QCOMPARE(f.panel->list()->currentIndex(), 1);
    }

    // A failing desktop shell is reported; a program that will not start is opened as a
    // document first.
    void shellFailures() {
        QuickstartFixture f;
        f.open();
        f.add("Werkzeug", f.program);
        // The shell now reports failure. The program is tried once as a command, then opened as a
        // file URL, and only after that the could-not-open message appears.
        f.home.shell().succeed = false;
        QTest::mouseClick(f.panel->button(0), Qt::LeftButton);
        QCOMPARE(f.home.shell().commands.size(), 1);
        QCOMPARE(f.home.shell().opened, QStringList{QUrl::fromLocalFile(f.program).toString()});
        QCOMPARE(f.home.messages().texts().last(),
                 QString("Die Datei  \"%1\"  konnte nicht geöffnet werden!").arg(f.program));
    }

    // Web addresses open in the chosen browser, with the browser's own checks.
    void webPagesInTheChosenBrowser() {
        QuickstartFixture f;
        const QString browsers = f.home.file("browser");
        QVERIFY(QDir().mkpath(browsers));
        const QString firefox = browsers + "/firefox";
        writeBytes(firefox, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(firefox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The search path holds only the temporary folder with a script under the browser's name,
        // so the browser is found there.
        BrowserChoice::instance().setSearchPath({browsers});
        Settings::instance().browser = Browsers::Firefox;
        f.open();
        f.add("Bank", "https://bank.example/login");
        // An address with a space fails the browser's checks: no command is run and a message
        // names the address.
        f.add("Kaputt", "www.zeitung example");
        QTest::mouseClick(f.panel->button(0), Qt::LeftButton);
        QCOMPARE(f.home.shell().commands, (QList<QStringList>{{firefox, "https://bank.example/login"}}));
        QTest::mouseClick(f.panel->button(1), Qt::LeftButton);
        QCOMPARE(f.home.shell().commands.size(), 1);
        QVERIFY(f.home.messages().texts().last().startsWith("„www.zeitung example“ ist keine Adresse"));
        // BrowserChoice is a singleton, so its search path is reset for the tests that follow.
        BrowserChoice::instance().setSearchPath({});
    }

    void organizerSavesAndMoves() {
        QuickstartFixture f;
        f.open();
        QuickStartOrganizer& o = *f.panel->organizer();
        o.showPosition(1);

        // "Neu" through the edit dialog, the path chosen by a click into its field.
        QuickStartEditDialog* edit = o.editDialog();
        // Captures f by reference so the lambda can return the fixture's program path.
        edit->chooseFile = [&](const QString&) { return f.program; };
        for (const char* name : {"Eins", "Zwei", "Drei"}) {
            // name is captured by value because the callback runs later, inside addEntry. Each
            // pass registers a fresh callback before addEntry opens the dialog.
            whenModal([&, name](QWidget* w) {
                QCOMPARE(w, static_cast<QWidget*>(edit));
                QVERIFY(edit->nameEdit()->text().isEmpty());
                edit->nameEdit()->setText(name);
                QTest::mouseClick(edit->pathEdit(), Qt::LeftButton);
                QCOMPARE(edit->pathEdit()->text(), f.program);
                edit->accept();
            });
            o.addEntry();
        }
        // Each new entry takes the next free position, and the current position follows the last
        // one added.
        QCOMPARE(f.content(), QString("Eins:1 Zwei:2 Drei:3"));
        QCOMPARE(o.currentPosition(), 3);
        QCOMPARE(o.grid()->item(2, 0)->text(), QString("Drei"));
        // Column 0 of the grid holds the name and column 2 the path.
        QCOMPARE(o.grid()->item(2, 2)->text(), f.program);
        QCOMPARE(f.captions(), (QStringList{"Eins", "Zwei", "Drei"}));

        // "Ändern" starts from the row; a cancelled edit changes nothing.
        o.grid()->selectRow(1);
        whenModal([&](QWidget*) {
            QCOMPARE(edit->nameEdit()->text(), QString("Zwei"));
            edit->nameEdit()->setText("Mail");
            edit->accept();
        });
        o.changeEntry();
        // A rejected edit keeps "Mail": the text typed into the dialog is thrown away.
        whenModal([&](QWidget*) {
            edit->nameEdit()->setText("verworfen");
            edit->reject();
        });
        o.changeEntry();
        QCOMPARE(f.content(), QString("Eins:1 Mail:2 Drei:3"));
        QCOMPARE(o.currentPosition(), 2);

        // "Hoch" and "Runter" swap and follow the row; at the ends they say no.
        o.moveEntry(true);
        QCOMPARE(f.content(), QString("Mail:1 Eins:2 Drei:3"));
        QCOMPARE(o.currentPosition(), 1);
        f.home.messages().clear();
        // Moving the top entry up is refused with a message. Moving the bottom entry down is
        // refused too, which makes two messages and leaves the content unchanged.
        o.moveEntry(true);
        QCOMPARE(f.home.messages().texts(), QStringList{"Das ist nicht möglich!"});
        o.grid()->selectRow(2);
        o.moveEntry(false);
        QCOMPARE(f.home.messages().texts().size(), 2);
        QCOMPARE(f.content(), QString("Mail:1 Eins:2 Drei:3"));

        // "Löschen" asks; Cancel keeps the entry, OK removes it and closes the gap.
        o.grid()->selectRow(1);
        // The queued Cancel answers this delete's question. With no answer queued, the second
        // delete is carried out.
        f.home.messages().queueAnswer(Messages::Answer::Cancel);
        o.deleteEntry();
        QCOMPARE(f.home.messages().shown.last().text, QString("Soll \"Eins\" wirklich gelöscht werden ?"));
        QCOMPARE(f.content(), QString("Mail:1 Eins:2 Drei:3"));
        o.grid()->selectRow(1);
        o.deleteEntry();
        // Removing position 2 moves "Drei" from 3 to 2, and the third button becomes empty.
        QCOMPARE(f.content(), QString("Mail:1 Drei:2"));
        QCOMPARE(o.currentPosition(), 1);
        QCOMPARE(f.captions(), (QStringList{"Mail", "Drei", "- leer 3 -"}));
    }
};

QTEST_MAIN(TestQuickStartPanel)
#include "test_quickstartpanel.moc"
