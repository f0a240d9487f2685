/*
 * Qt Test cases that drive the notes tab of the main window, meaning its sheet list, editor,
 * toolbar, file import and export, and the to-do panel beside the calendar, each against a newly
 * created book inside a test home. The helpers at the top read back both what the book stores
 * (sheet positions, sheet text through the RTF reader, to-do text) and what the widgets show, so
 * each test can set the screen against the stored state. Fixture creates the book, enters it in
 * the book list and in the settings as the last one used, fixes the clock, installs a recording
 * shell and then shows the main window. Its name hook hands out queued names one per call, and the
 * scripted messages record every text shown and give back queued answers or choices. Tests mostly
 * call the tab's slots directly and then compare the message texts in the order they appeared.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "app/shell.h"
#include "notes/notesheets.h"
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"
#include "notes/todolist.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/eventslist.h"
#include "ui/calendar/timerpanel.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"
#include "ui/notes/noteeditor.h"
#include "ui/notes/notestab.h"
#include "ui/notes/notetoolbar.h"
#include "ui/notes/sheetfiles.h"
#include "ui/notes/sheetlist.h"
#include "ui/notes/sheetlistpanel.h"
#include "ui/notes/todopanel.h"
#include "ui/common/browserchoice.h"
#include "uitestsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Turns HTML into the bytes RtfWriter produces, so sheets that tests create from HTML are stored
// in the same form a saved page would have; the writer sees a set default font rather than the
// platform's.
QByteArray rtfOf(const QString& html) {
    QTextDocument doc;
    doc.setDefaultFont(QFont("Times New Roman", 11));
    doc.setHtml(html);
    return RtfWriter::writeRtf(doc);
}

// The text of a stored sheet, read back through the RTF reader.
QString storedText(Book& book, const QString& name) {
    // idOfName and load together resolve the name; when load yields nothing, the sentinel text
    // below makes a failing comparison readable.
    const auto sheet = NoteSheets::load(book, NoteSheets::idOfName(book, name));
    if (!sheet)
        return QStringLiteral("<missing>");
    QTextDocument doc;
    // Only the plain text is returned, so formatting is checked elsewhere through the editor or a
    // read-back document.
    RtfReader::readRtf(sheet->content, &doc);
    return doc.toPlainText();
}

// Names and positions as stored, in the user's order.
QStringList stored(Book& book) {
    // Ordering by ID after Reihenfolge keeps rows with equal positions in a fixed order; each
    // entry reads "position name", e.g. "2 B".
    Query q(book, "select Blattname, Reihenfolge from Mekzetteltabelle order by Reihenfolge, ID");
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QString("%1 %2").arg(q.integer("Reihenfolge")).arg(q.text("Blattname"));
    return out;
}

// Row texts in display order, which is manual or alphabetical depending on the tab's order switch,
// unlike stored() which reads the book's order.
QStringList listed(const SheetList* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Separators become "-" so a whole menu layout, separators included, can be compared as one list.
QStringList menuTexts(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Searches depth-first into submenus and returns the first action whose text matches exactly, or
// nullptr; this finds entries that menuTexts does not list because they sit in a submenu.
QAction* menuEntry(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = menuEntry(*a->menu(), text))
                return inner;
    }
    return nullptr;
}

// What a drop of the entry at row from onto the entry at row to delivers to the list.
void dropRow(SheetList* list, int from, int to) {
    // The payload is the source row number as decimal text under the list's own MIME type, as the
    // list itself encodes a drag.
    QMimeData mime;
    mime.setData(SheetList::mimeType(), QByteArray::number(from));
    // Aiming at the centre of the target row's rectangle makes the drop land on that item and not
    // between rows.
    const QPoint pos = list->visualItemRect(list->item(to)).center();
    // Enter, move and drop are sent in the order a real drag produces, so the list's drag handlers
    // run as they do in use.
    QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

// Appends at the end of the page and puts the cursor back, so the editor sees an ordinary edit;
// the tests then expect the page to count as modified.
void type(QTextEdit* editor, const QString& text) {
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    editor->setTextCursor(c);
}

// Unlike type(), the memo's own cursor is left where it was; changing the document is enough to
// make the panel report unsaved changes.
void typeTodo(QPlainTextEdit* memo, const QString& text) {
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}

QString todoStored(Book& book) {
    return TodoList::read(book).value_or(QStringLiteral("<none>"));
}

// A book in the list and a main window with it open; the tab and the to-do list of it.
struct Fixture {
    // Holds the test home's files and the scripted messages that messages() hands out.
    TestHome home;
    PasswordDialogCanceller closer; // the default-password warning's dialog is left at once
    // Created in start() and destroyed first in the destructor, while the fixed clock is still
    // set.
    std::unique_ptr<MainWindow> w;
    // Both point into children of w and are set in start(); they belong to the window now held in
    // w.
    NotesTab* notes = nullptr;
    TodoPanel* todo = nullptr;
    // Records each address handed to the shell, so tests check what would be opened without
    // starting anything.
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    QStringList names; // what the name dialog answers, in turn

    Fixture() {
        // A fixed time means every read of the clock during a test gives the same value on each
        // run.
        Clock::setFixed(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
        Shell::install(shell);
        // No browser program is found: addresses go to the desktop's default browser.
        BrowserChoice::instance().setSearchPath({home.file("ohne-browser")});
        {
            // The inner scope closes this Book before the main window opens the same file.
            Book b;
            openNewBook(b, bookPath());
        }
        // The book is entered in the book list, and the settings name its file as the last
        // database, so the window opens A.mdb on its first showing.
        BookList list(Home::bookListFile());
        list.add(bookPath());
        IniFile ini(Home::settingsFile());
        ini.setValue("Datenbank", "letzte Datenbank", "A.mdb");
        QVERIFY(ini.save());
        start();
    }
    ~Fixture() {
        w.reset();
        Clock::reset();
    }
    QString bookPath() const { return home.file("Datenbank/A.mdb"); }
    void start() {
        w = std::make_unique<MainWindow>();
        notes = qobject_cast<NotesTab*>(w->part("TabMerkzettel"));
        todo = w->findChild<TodoPanel*>();
        QVERIFY(notes && todo);
        // Shown, as the user sees it; the first showing opens the book.
        w->show();
        // QTRY_VERIFY runs the event loop until the book is open, because opening happens after
        // the window is shown.
        QTRY_VERIFY(w->book().isOpen());
        // Waits until the closer has dismissed the default-password dialog, so no modal dialog
        // interferes with the test.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Title and default are ignored; each call takes the next queued name, and an empty queue
        // gives nullopt, which the tab treats like a cancelled dialog.
        notes->askName = [this](const QString&, const QString&) -> std::optional<QString> {
            if (names.isEmpty())
                return std::nullopt;
            return names.takeFirst();
        };
        // Messages from starting are dropped, so each test's comparisons begin empty.
        home.messages().clear();
    }
    Book& book() { return w->book(); }
    ScriptedMessages& messages() { return home.messages(); }
    // An empty html argument stores empty content rather than the RTF of an empty document;
    // switching to the tab and calling shown() makes the list read the new sheet.
    void addSheet(const QString& name, const QString& html = QString()) {
        QVERIFY(NoteSheets::create(book(), name, html.isEmpty() ? QByteArray() : rtfOf(html)).ok);
        w->tabs()->setCurrentWidget(notes);
        notes->shown();
    }
    // Selects by the row index found in the displayed list and fails with the missing name
    // printed; the final check confirms the tab followed the selection.
    void choose(const QString& name) {
        const QStringList entries = listed(notes->sheetList());
        QVERIFY2(entries.contains(name), qPrintable(name));
        notes->sheetList()->setCurrentRow(int(entries.indexOf(name)));
        QCOMPARE(notes->currentName(), name);
    }
};

} // namespace

class TestNotesTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new book holds one default sheet, so the counter reads 1 of 1 and the switches show their
    // default captions.
    void tabAndTimerPlace() {
        Fixture f;
        QCOMPARE(f.w->tabs()->tabText(f.w->tabs()->indexOf(f.notes)), QString("Merkzettel / Timer"));
        QCOMPARE(f.notes->currentName(), QString("noch ohne Name"));
        QCOMPARE(f.notes->listLabel()->text(), QString("Merkzettel-Auswahl   (Nr: 1 von 1)"));
        QCOMPARE(f.notes->listPanel()->orderSwitch()->text(), QString("manuelle Reihenfolge"));
        QCOMPARE(f.notes->listPanel()->saveSwitch()->text(), QString("automatisch Speichern"));
        // The main window puts the timers' grid there; without one the area is absent.
        QVERIFY(f.notes->timerArea()->isVisibleTo(f.notes));
        QVERIFY(f.notes->timerArea()->findChild<TimerPanel*>());
        // Passing nullptr removes the panel and hides the area; giving any widget makes the area
        // visible again with that widget reparented into it.
        f.notes->setTimerPanel(nullptr);
        QVERIFY(!f.notes->timerArea()->isVisibleTo(f.notes));
        auto* grid = new QLabel("Timer - Einstellungen");
        f.notes->setTimerPanel(grid);
        QVERIFY(f.notes->timerArea()->isVisibleTo(f.notes));
        QCOMPARE(grid->parentWidget(), f.notes->timerArea());
        f.notes->setTimerPanel(nullptr);
        QVERIFY(!f.notes->timerArea()->isVisibleTo(f.notes));
        delete grid;
        // The to-do list sits beside the calendar.
        QCOMPARE(f.todo->heading()->text(), QString(">> To-Do-Liste <<   (auto.Save)"));
        QVERIFY(f.w->calendarPanel()->isAncestorOf(f.todo));
        QVERIFY(f.w->calendarPanel()->todoButton()->isEnabled());
        // Both lists of the calendar show where they were placed.
        f.w->calendarPanel()->todoButton()->click();
        QVERIFY(f.todo->isVisible());
        f.w->calendarPanel()->showEventsList();
        QVERIFY(f.w->findChild<EventsList*>()->isVisible());
    }

    void createRenameDeleteAndDrag() {
        Fixture f;
        NotesTab& n = *f.notes;
        // Five calls take these five names in order: the blank one is refused as empty, the next
        // is refused as existing although it differs only in case, and B, C and D are each
        // confirmed with a question and created.
        f.names = {"   ", "Noch ohne Name", "B", "C", "D"};
        for (int i = 0; i < 5; ++i)
            n.newSheet();
        QCOMPARE(f.messages().texts(),
                 (QStringList{"Es wurde kein Name angegeben",
                              "Dieser Merkzettel existiert schon, Erstellung nicht möglich",
                              "Soll ein neuer Merkzettel  \"B\"  erstellt werden ?",
                              "Soll ein neuer Merkzettel  \"C\"  erstellt werden ?",
                              "Soll ein neuer Merkzettel  \"D\"  erstellt werden ?"}));
        QCOMPARE(listed(n.sheetList()), (QStringList{"noch ohne Name", "B", "C", "D"}));
        // The newest sheet becomes current, which puts the counter at 4 of 4.
        QCOMPARE(n.currentName(), QString("D"));
        QCOMPARE(n.listLabel()->text(), QString("Merkzettel-Auswahl   (Nr: 4 von 4)"));

        // Dragging moves only while it is switched on; the shown sheet stays shown.
        dropRow(n.sheetList(), 3, 0);
        QCOMPARE(stored(f.book()), (QStringList{"1 noch ohne Name", "2 B", "3 C", "4 D"}));
        n.listPanel()->dragBox()->setChecked(true);
        // Dropping row 3 (D) on row 0 moves D to the top; the others shift down, and the stored
        // positions are renumbered to 1 to 4 again.
        dropRow(n.sheetList(), 3, 0);
        QCOMPARE(stored(f.book()), (QStringList{"1 D", "2 noch ohne Name", "3 B", "4 C"}));
        QCOMPARE(listed(n.sheetList()), (QStringList{"D", "noch ohne Name", "B", "C"}));
        QCOMPARE(n.currentName(), QString("D"));
        QCOMPARE(n.currentPosition(), 1);
        QCOMPARE(n.listLabel()->text(), QString("Merkzettel-Auswahl   (Nr: 1 von 4)"));
        // Moving down, row 1 dropped on row 3 ends at position 4, after the target, with B and C
        // moving up one place each.
        dropRow(n.sheetList(), 1, 3);
        QCOMPARE(stored(f.book()), (QStringList{"1 D", "2 B", "3 C", "4 noch ohne Name"}));

        // Deleting closes the gap and shows the sheet at the deleted entry's index.
        f.choose("B");
        f.messages().clear();
        // B was at position 2; after the question it is gone and the rest are renumbered 1 to 3,
        // with D shown.
        n.deleteSheet();
        QVERIFY(!n.listPanel()->dragBox()->isChecked()); // every management button unticks it first
        QCOMPARE(f.messages().texts(), QStringList{"Soll der Merkzettel \"B\"  wirklich gelöscht werden ?"});
        QCOMPARE(stored(f.book()), (QStringList{"1 D", "2 C", "3 noch ohne Name"}));
        QCOMPARE(n.currentName(), QString("D"));
        f.choose("noch ohne Name");
        n.deleteSheet();
        QCOMPARE(stored(f.book()), (QStringList{"1 D", "2 C"}));
        QCOMPARE(n.currentName(), QString("D")); // the last entry: one less, at least 1

        // The first entry of the list as shown is protected; alphabetically that is "C".
        f.messages().clear();
        // D is first in manual order, so this deletion is refused with the first message; the
        // second comes from deleting C after the switch to alphabetical order.
        n.deleteSheet();
        // In alphabetical order the drag box is disabled, and the choice is stored in Settings as
        // well as on the switch.
        n.setManualOrder(false);
        QCOMPARE(listed(n.sheetList()), (QStringList{"C", "D"}));
        QVERIFY(!n.listPanel()->dragBox()->isEnabled());
        f.choose("C");
        n.deleteSheet();
        QCOMPARE(f.messages().texts(), (QStringList{"Der 1. Merkzettel kann nicht gelöscht werden!",
                                                    "Der 1. Merkzettel kann nicht gelöscht werden!"}));
        QCOMPARE(stored(f.book()), (QStringList{"1 D", "2 C"}));
        QCOMPARE(n.listPanel()->orderSwitch()->text(), QString("alphabetische Reihenfolge"));
        QVERIFY(!Settings::instance().sheetsManualOrder);

        // "Standard Wiederherstellen" with presets: the switch follows, its caption too.
        Appearance::instance().restoreDefaults(false, true);
        QVERIFY(n.listPanel()->orderSwitch()->isChecked());
        QCOMPARE(n.listPanel()->orderSwitch()->text(), QString("manuelle Reihenfolge"));
        QVERIFY(n.listPanel()->dragBox()->isEnabled());
    }

    void namesWithQuotesAndFormattingSurviveLeaving() {
        Fixture f;
        NotesTab& n = *f.notes;
        // A name containing a quote is created and stored like any other.
        f.names = {"O'Brien"};
        n.newSheet();
        QCOMPARE(n.currentName(), QString("O'Brien"));
        QTextCursor c = n.editor()->textCursor();
        c.insertText("Hallo ");
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The bold run starts at position 6, right after "Hallo ", and runs to 10.
        c.insertText("fett", bold);
        QVERIFY(n.isModified());
        QCOMPARE(n.toolbar()->saveButton()->toolTip(), QString("Merkzettel Speichern"));

        // Automatic saving stores on leaving; coming back shows it again, formats and all.
        f.choose("noch ohne Name");
        QCOMPARE(storedText(f.book(), "O'Brien"), QString("Hallo fett"));
        f.choose("O'Brien");
        QCOMPARE(n.editor()->toPlainText(), QString("Hallo fett"));
        QTextCursor at(n.editor()->document());
        // At position 8 the cursor's format is that of the character before it, inside the bold
        // word, so bold must have survived the RTF round trip.
        at.setPosition(8);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!n.isModified());

        // Only the page colour changed: that is a change, stored with the content.
        n.toolbar()->chooseColour = [](const QColor&, const QString&) { return QColor(255, 255, 0); };
        n.toolbar()->choosePageColour();
        QVERIFY(n.isModified());
        f.choose("noch ohne Name");
        // Yellow (255,255,0) is stored as 0x00FFFF: red in the low byte, green in the next, blue 0
        // in the third; white 16777215 in the export test is 0xFFFFFF.
        QCOMPARE(NoteSheets::load(f.book(), NoteSheets::idOfName(f.book(), "O'Brien"))->colour, 0x00FFFF);
        f.choose("O'Brien");
        QCOMPARE(n.editor()->pageColour(), QColor(255, 255, 0));

        // Renaming refuses a name in use and an empty one; the page keeps its text.
        f.messages().clear();
        // The names are used in turn: the first is refused as in use (case ignored), the second as
        // empty, and the third is confirmed with a question and applied.
        f.names = {"NOCH OHNE NAME", " ", "O'Brien & Söhne"};
        n.renameSheet();
        n.renameSheet();
        n.renameSheet();
        QCOMPARE(
            f.messages().texts(),
            (QStringList{"Dieser Merkzettel existiert schon, Umbenennung nicht möglich",
                         "Es wurde kein Name angegeben",
                         "Soll der Merkzettel  \"O'Brien\" in  \"O'Brien & Söhne\"  umbenannt werden ?"}));
        QCOMPARE(listed(n.sheetList()), (QStringList{"noch ohne Name", "O'Brien & Söhne"}));
        QCOMPARE(n.currentName(), QString("O'Brien & Söhne"));
        QCOMPARE(n.editor()->toPlainText(), QString("Hallo fett"));
    }

    // Runs the test below once with OK and once with Cancel as the answer to the save question.
    void manualSavingAsksOnLeaving_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK stores") << true;
        QTest::newRow("Cancel discards") << false;
    }
    void manualSavingAsksOnLeaving() {
        QFETCH(bool, ok);
        Fixture f;
        NotesTab& n = *f.notes;
        f.addSheet("Einkauf", "<p>Brot</p>");
        f.choose("noch ohne Name");
        // Clicking switches to manual saving; the caption and Settings::sheetsSaveAutomatically
        // both follow.
        n.listPanel()->saveSwitch()->click();
        QCOMPARE(n.listPanel()->saveSwitch()->text(), QString("manuell Speichern"));
        QVERIFY(!Settings::instance().sheetsSaveAutomatically);
        type(n.editor(), "Neu");
        f.messages().clear();
        // The queued answer is taken by the save question that leaving the changed page raises.
        f.messages().queueAnswer(ok ? Messages::Answer::Ok : Messages::Answer::Cancel);
        f.choose("Einkauf");
        // OK adds a success message after the question; Cancel shows only the question.
        QStringList expected{"Sollen die Änderungen in \" noch ohne Name \" gespeichert werden ?"};
        if (ok)
            expected << "\"noch ohne Name\" - erfolgreich gespeichert!";
        QCOMPARE(f.messages().texts(), expected);
        // Cancel leaves the default sheet's stored content empty, as it was before typing.
        QCOMPARE(storedText(f.book(), "noch ohne Name"), ok ? QString("Neu") : QString());
        QCOMPARE(n.editor()->toPlainText(), QString("Brot"));
        QVERIFY(!n.isModified());

        // The save button stores without asking.
        type(n.editor(), " und Butter");
        f.messages().clear();
        // In manual mode the save button stores directly, with no question and no success message.
        n.saveSheet();
        QVERIFY(f.messages().texts().isEmpty());
        QCOMPARE(storedText(f.book(), "Einkauf"), QString("Brot und Butter"));
    }

    void exportAllStoresFirstAndAsksBeforeOverwriting() {
        Fixture f;
        NotesTab& n = *f.notes;
        f.addSheet("B", "<p>Bee</p>");
        // A name from an older program that cannot be a file name.
        fixtureExec(
            f.book(),
            "insert into Mekzetteltabelle (Blattname, Reihenfolge, Farbe) values ('a/b', 3, 16777215)");
        f.choose("noch ohne Name");
        type(n.editor(), "Erste Seite");
        const QString folder = f.home.file("export");
        QVERIFY(QDir().mkpath(folder));
        // An existing B.rtf containing "alt" produces the overwrite choice.
        writeBytes(folder + "/B.rtf", "alt");
        n.files()->chooseFolder = [&](const QString& title, const QString&) {
            // QCOMPARE returns from the enclosing function on failure, so it runs in an inner void
            // lambda while this hook returns the folder.
            [&] { QCOMPARE(title, QString("Ordner Auswählen, für die Sicherung der RTF-Files")); }();
            return folder;
        };

        // Cancel: nothing is written, but the shown sheet was stored first.
        f.messages().clear();
        // Choices count from 1, so 3 picks the third button, the one that cancels.
        f.messages().queueChoice(3);
        n.files()->exportAll(SheetExport::Format::Rtf);
        QCOMPARE(f.messages().shown.size(), 1);
        QVERIFY(f.messages().shown.first().text.contains("B.rtf"));
        QCOMPARE(f.messages().shown.first().choices,
                 (QStringList{"  Alle überschreiben  ", "  Vorhandene behalten  ", "  Abbrechen  "}));
        // The shown page was stored before the choice, so it is in the book even though nothing
        // was written.
        QCOMPARE(storedText(f.book(), "noch ohne Name"), QString("Erste Seite"));
        QVERIFY(!QFile::exists(folder + "/noch ohne Name.rtf"));
        QCOMPARE(readBytes(folder + "/B.rtf"), QByteArray("alt"));

        // Keep the existing file, write the others; the skipped name is counted.
        f.messages().clear();
        // Choice 2 keeps the existing B.rtf and writes the rest; the sheet with the slash is
        // skipped and counted as 1 in the last message.
        f.messages().queueChoice(2);
        n.files()->exportAll(SheetExport::Format::Rtf);
        QCOMPARE(
            f.messages().texts().last(),
            QString("1 Ausgelassene Merkzettel wegen Fehler im Name!  (no >> \\, /, :, *, ?, \", <, >)"));
        QCOMPARE(readBytes(folder + "/B.rtf"), QByteArray("alt"));
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(readBytes(folder + "/noch ohne Name.rtf"), &back));
        QCOMPARE(back.toPlainText(), QString("Erste Seite"));

        // Overwrite all; plain text writes the text.
        f.messages().queueChoice(1);
        n.files()->exportAll(SheetExport::Format::Rtf);
        QVERIFY(RtfReader::readRtf(readBytes(folder + "/B.rtf"), &back));
        QCOMPARE(back.toPlainText(), QString("Bee"));
        // No .txt file exists yet, so this export writes without any choice.
        n.files()->exportAll(SheetExport::Format::Text);
        QCOMPARE(readBytes(folder + "/B.txt"), QByteArray("Bee"));

        // With manual saving, edits the user does not store stay on the page and are not
        // exported.
        n.setAutoSave(false);
        type(n.editor(), " plus");
        f.messages().clear();
        f.messages().queueAnswer(Messages::Answer::Cancel);
        f.messages().queueChoice(1);
        n.files()->exportAll(SheetExport::Format::Text);
        QCOMPARE(f.messages().texts().first(),
                 QString("Sollen die Änderungen in \" noch ohne Name \" gespeichert werden ?"));
        QCOMPARE(readBytes(folder + "/noch ohne Name.txt"), QByteArray("Erste Seite"));
        QVERIFY(n.isModified());
        QCOMPARE(n.editor()->toPlainText(), QString("Erste Seite plus"));

        // The context menu names what it exports.
        const auto menu = n.editorMenu();
        QVERIFY(menuEntry(*menu, "Merkzettel:    \" noch ohne Name \""));
        // Three sheets: the default one, B and the one with a slash in its name.
        QVERIFY(menuEntry(*menu, "alle Merkzettel als RTF (3)"));
        QCOMPARE(menuTexts(*menu), (QStringList{"Ausschneiden", "Kopieren", "Einfügen", "-",
                                                "Auswahl im IE: Standard öffnen", "-", "Import aus TXT/RTF",
                                                "Import als neue Merkzettel", "Export als TXT/RTF"}));
    }

    void exportOneAndImportBack() {
        Fixture f;
        NotesTab& n = *f.notes;
        // Centred bold text, a red run and a two-item bullet list test each kind of formatting the
        // RTF writer must carry.
        f.addSheet("Notiz", "<p align=\"center\"><b>Wichtig</b> <span style=\"color:#ff0000\">rot</span></p>"
                            "<ul><li>eins</li><li>zwei</li></ul>");
        f.choose("Notiz");
        const QString folder = f.home.file("out");
        QVERIFY(QDir().mkpath(folder));
        QString suggested;
        QString target = folder + "/Notiz";
        int filter = 0;
        // The hook records the suggested name and sets the filter index the save dialog would
        // report; index 0 is RTF and 1 is text.
        n.files()->chooseSaveFile = [&](const QString&, const QString& s, const QString&, int* index) {
            suggested = s;
            *index = filter;
            return target;
        };
        // The chosen target lacks an extension, so the filter's extension is appended, giving
        // Notiz.rtf.
        n.files()->exportSheet();
        QCOMPARE(QFileInfo(suggested).fileName(), QString("Notiz.rtf"));
        const QByteArray rtf = readBytes(folder + "/Notiz.rtf");
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Read back as a word processor would: text, bold, colour, centring and the list.
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(rtf, &back));
        QCOMPARE(back.toPlainText(), QString("Wichtig rot\neins\nzwei"));
        QTextCursor c(&back);
        // "Wichtig" spans 0 to 6 and "rot" spans 8 to 10; a cursor's format is that of the
        // character before it, so 2 falls in the bold word and 10 in the red one.
        c.setPosition(2);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c.setPosition(10);
        QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
        QCOMPARE(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The second block carries a list, so the bullets came back as a real list.
        QVERIFY(back.begin().next().textList());

        // An existing file is overwritten only after the question; the page keeps its state.
        type(n.editor(), "!");
        f.messages().clear();
        // Naming an existing file with its extension brings the overwrite question; No leaves the
        // bytes unchanged.
        target = folder + "/Notiz.rtf";
        f.messages().queueAnswer(Messages::Answer::No);
        n.files()->exportSheet();
        QCOMPARE(f.messages().texts(), QStringList{"OK to overwrite Notiz.rtf"});
        QCOMPARE(readBytes(target), rtf);
        // With no answer queued the scripted default lets the overwrite happen; the file now
        // includes the typed "!", and the page still counts as modified.
        n.files()->exportSheet();
        QVERIFY(readBytes(target) != rtf);
        QVERIFY(n.isModified());
        // Filter 1 writes plain text with .txt appended, taken from the page including the unsaved
        // "!".
        filter = 1;
        target = folder + "/Notiz";
        n.files()->exportSheet();
        QCOMPARE(readBytes(folder + "/Notiz.txt"), QByteArray("Wichtig rot\neins\nzwei!"));

        // Importing into an empty sheet asks nothing; the page counts as changed.
        f.addSheet("Leer");
        f.choose("Leer");
        n.files()->chooseOpenFile = [&](const QString&, const QString&, int* index) {
            *index = 0;
            return folder + "/Notiz.rtf";
        };
        f.messages().clear();
        n.files()->importIntoSheet();
        QVERIFY(f.messages().texts().isEmpty());
        QCOMPARE(n.editor()->toPlainText(), QString("Wichtig rot\neins\nzwei!"));
        QVERIFY(n.isModified());
        // Leaving stores the imported text, because automatic saving is on.
        f.choose("Notiz");
        QCOMPARE(storedText(f.book(), "Leer"), QString("Wichtig rot\neins\nzwei!"));

        // A page with text asks first; Cancel keeps it.
        f.messages().queueAnswer(Messages::Answer::Cancel);
        n.files()->chooseOpenFile = [&](const QString&, const QString&, int* index) {
            *index = 1;
            return folder + "/Notiz.txt";
        };
        n.files()->importIntoSheet();
        QCOMPARE(f.messages().texts().last(), NoteSheets::importOverwriteQuestion());
        QVERIFY(n.editor()->document()->begin().next().textList());

        // Files as new sheets, named after them; a name in use is refused.
        writeBytes(folder + "/Reise.txt", "Einfach");
        n.files()->chooseOpenFiles = [&](const QString&, const QString&) {
            return QStringList{folder + "/Reise.txt", folder + "/Notiz.rtf"};
        };
        f.messages().clear();
        n.importAsNewSheets();
        QCOMPARE(n.currentName(), QString("Reise"));
        QCOMPARE(n.editor()->toPlainText(), QString("Einfach"));
        QCOMPARE(f.messages().texts(),
                 QStringList{"Notiz.rtf: Dieser Merkzettel existiert schon, Erstellung nicht möglich"});
    }

    void toolbarFollowsAndChangesTheSelection() {
        Fixture f;
        NotesTab& n = *f.notes;
        f.addSheet("Text", "<p>eins zwei</p>");
        f.choose("Text");
        // QSpinBox clamps values outside 1 to 100, so setting 0 gives 1.
        QCOMPARE(n.toolbar()->sizeBox()->minimum(), 1); // a size of 0 cannot be chosen
        QCOMPARE(n.toolbar()->sizeBox()->maximum(), 100);
        n.toolbar()->sizeBox()->setValue(0);
        QCOMPARE(n.toolbar()->sizeBox()->value(), 1);

        QTextCursor c = n.editor()->textCursor();
        // "eins zwei" puts "zwei" at 5 to 8; the selection 5 to 9 covers exactly that word.
        c.setPosition(5);
        c.setPosition(9, QTextCursor::KeepAnchor);
        n.editor()->setTextCursor(c);
        n.toolbar()->boldButton()->click();
        n.toolbar()->sizeBox()->setValue(20);
        // Emitting textActivated acts as if the user had picked the family from the box.
        Q_EMIT n.toolbar()->fontBox()->textActivated("DejaVu Sans");
        n.toolbar()->alignButton(Qt::AlignHCenter)->click();
        // The last chosen size and family are remembered in Settings.
        QCOMPARE(Settings::instance().lastFontSize, 20);
        QCOMPARE(Settings::instance().lastFontFamily, QString("DejaVu Sans"));
        QVERIFY(n.isModified());

        // Moving the cursor sets the toolbar from the text, without changing anything.
        c.setPosition(7);
        n.editor()->setTextCursor(c);
        QVERIFY(n.toolbar()->boldButton()->isChecked());
        QCOMPARE(n.toolbar()->sizeBox()->value(), 20);
        QCOMPARE(n.toolbar()->fontBox()->currentText(), QString("DejaVu Sans"));
        QVERIFY(n.toolbar()->alignButton(Qt::AlignHCenter)->isChecked());
        // Position 2 is in the unchanged word, so bold is off and the family is the default;
        // reading the format leaves Settings::lastFontSize at 20.
        c.setPosition(2);
        n.editor()->setTextCursor(c);
        QVERIFY(!n.toolbar()->boldButton()->isChecked());
        QCOMPARE(n.toolbar()->fontBox()->currentText(), QString("Times New Roman"));
        QCOMPARE(Settings::instance().lastFontSize, 20);

        // The bullet button toggles: the first click makes the paragraph a list, the second
        // removes it.
        n.toolbar()->bulletButton()->click();
        QVERIFY(n.editor()->textCursor().currentList());
        n.toolbar()->bulletButton()->click();
        QVERIFY(!n.editor()->textCursor().currentList());
        // Leaving stores and returning reloads from the book, so bold, size and centring survive
        // the round trip.
        f.choose("noch ohne Name");
        f.choose("Text");
        QTextCursor at(n.editor()->document());
        at.setPosition(7);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(at.charFormat().fontPointSize(), 20.0);
        QCOMPARE(n.editor()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void onlyWebAndMailAddressesOpen() {
        Fixture f;
        NotesTab& n = *f.notes;
        f.addSheet("Links", "<p>Amt www.amt.de/form und <a href=\"file:///etc/passwd\">Datei</a></p>");
        f.choose("Links");
        const auto pointAt = [&](int pos) {
            QTextCursor c(n.editor()->document());
            c.setPosition(pos);
            return n.editor()->cursorRect(c).center();
        };
        QTest::mouseDClick(n.editor()->viewport(), Qt::LeftButton, {}, pointAt(8));
        QCOMPARE(f.shell->opened, QStringList{"http://www.amt.de/form"});
        // Position 27 lies in the word linked to a file; that link is not opened, so the count
        // stays at 1.
        QTest::mouseDClick(n.editor()->viewport(), Qt::LeftButton, {}, pointAt(27));
        QCOMPARE(f.shell->opened.size(), 1);

        // "Auswahl im IE: Standard öffnen" takes the selection.
        QTextCursor c = n.editor()->textCursor();
        // Selecting 0 to 3 ("Amt"), which is no address, opens nothing and shows one message.
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        n.editor()->setTextCursor(c);
        f.messages().clear();
        n.openChosenAddress();
        QCOMPARE(f.shell->opened.size(), 1);
        QCOMPARE(f.messages().shown.size(), 1);
        // Selecting 4 to 19 covers the address, which is opened with the same prefix.
        c.setPosition(4);
        c.setPosition(19, QTextCursor::KeepAnchor);
        n.editor()->setTextCursor(c);
        n.openChosenAddress();
        QCOMPARE(f.shell->opened.last(), QString("http://www.amt.de/form"));
    }

    void showSheetFromElsewhere() {
        Fixture f;
        f.addSheet("Strom", "<p>Zähler 4711</p>");
        f.w->tabs()->setCurrentIndex(0);
        // Called from another tab, showSheet switches to the notes tab and shows the named sheet.
        f.notes->showSheet(QString("Strom"));
        QCOMPARE(f.w->tabs()->currentWidget(), f.notes);
        QCOMPARE(f.notes->currentName(), QString("Strom"));
        QCOMPARE(f.notes->editor()->toPlainText(), QString("Zähler 4711"));
        f.w->tabs()->setCurrentIndex(0);
        // An unknown name still switches tabs but keeps the current sheet and shows no message;
        // showSheet also takes a sheet id.
        f.notes->showSheet(QString("kein Merkzettel"));
        QCOMPARE(f.w->tabs()->currentWidget(), f.notes);
        QCOMPARE(f.notes->currentName(), QString("Strom"));
        f.notes->showSheet(NoteSheets::idOfName(f.book(), "noch ohne Name"));
        QCOMPARE(f.notes->currentName(), QString("noch ohne Name"));
        QVERIFY(f.messages().texts().isEmpty());
    }

    void todoListStoresOnLeaving() {
        Fixture f;
        TodoPanel& t = *f.todo;
        QVERIFY(t.memo()->isEnabled());
        // The post button stays disabled until the memo has unsaved text.
        QVERIFY(!t.postButton()->isEnabled());
        typeTodo(t.memo(), "Brot");
        QVERIFY(t.isUnsaved());
        QVERIFY(t.postButton()->isEnabled());

        // Leaving the memo for the tree stores it when automatic saving is on.
        f.w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f.w.get()));
        t.memo()->setFocus();
        QTRY_VERIFY(t.memo()->hasFocus());
        // Moving focus from the memo to the tree stores the memo while automatic saving is on.
        f.w->tree()->setFocus();
        QTRY_COMPARE(todoStored(f.book()), QString("Brot"));
        QVERIFY(!t.isUnsaved());

        // A click on the heading switches automatic saving; the menu entry does the same.
        QTest::mouseClick(t.heading(), Qt::LeftButton);
        QCOMPARE(t.heading()->text(), QString("To-Do-Liste"));
        QCOMPARE(f.messages().texts().last(), QString("AutoSave (auto.Save) ist deaktiviert"));
        QVERIFY(!Settings::instance().todoSaveAutomatically);
        QAction* menu = f.w->findChild<QAction*>("MenuToDoAuto");
        QVERIFY(menu->isEnabled());
        // The menu action toggles the same setting, so two triggers bring it back to off.
        menu->trigger();
        QCOMPARE(t.heading()->text(), QString(">> To-Do-Liste <<   (auto.Save)"));
        menu->trigger();
        QCOMPARE(t.heading()->text(), QString("To-Do-Liste"));

        // Without it leaving asks; Cancel discards.
        f.messages().clear();
        typeTodo(t.memo(), ", Milch");
        f.messages().queueAnswer(Messages::Answer::Cancel);
        // Without automatic saving, leaving asks; Cancel puts the memo back to the stored text and
        // clears the unsaved state.
        t.leave();
        QCOMPARE(f.messages().texts(),
                 QStringList{"Die To-Do-Liste wurde nicht gespeichert, jetzt speichern? "
                             "(Tip: klick auf die Überschrift für AutoSave)"});
        QCOMPARE(t.memo()->toPlainText(), QString("Brot"));
        QVERIFY(!t.isUnsaved());
        typeTodo(t.memo(), ", Käse");
        // cancel() drops the edit without asking.
        t.cancel();
        QCOMPARE(t.memo()->toPlainText(), QString("Brot"));
        typeTodo(t.memo(), ", Käse");
        // post() stores the memo text, and afterwards the tree has the focus.
        t.post();
        QCOMPARE(todoStored(f.book()), QString("Brot, Käse"));
        QVERIFY(f.w->tree()->hasFocus());

        // "Alles löschen": Cancel drops pending edits only, OK empties the stored list.
        const auto menuOf = t.contextMenu();
        QCOMPARE(menuTexts(*menuOf),
                 (QStringList{"Einfügen", "Kopieren", "Alles Kopieren", "-", "Alles löschen"}));
        // copyAll puts the whole memo text on the clipboard.
        t.copyAll();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Brot, Käse"));
        typeTodo(t.memo(), "!");
        f.messages().clear();
        // Cancel to the clear question drops only the pending "!"; the stored text stays and is
        // shown.
        f.messages().queueAnswer(Messages::Answer::Cancel);
        t.clearAll();
        QCOMPARE(f.messages().texts(), QStringList{"Soll die komplette To-Do-Liste gelöscht werden ?"});
        QCOMPARE(t.memo()->toPlainText(), QString("Brot, Käse"));
        // With no answer queued the default lets clearAll go ahead, which stores an empty list and
        // empties the memo.
        t.clearAll();
        QCOMPARE(todoStored(f.book()), QString(""));
        QVERIFY(t.memo()->toPlainText().isEmpty());
        QVERIFY(!t.isUnsaved());
    }

    // Runs the test below once answering OK and once answering Cancel to both closing questions.
    void programEndAsksStoresAndRemembersTheSheet_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK stores") << true;
        QTest::newRow("Cancel discards and still ends") << false;
    }
    void programEndAsksStoresAndRemembersTheSheet() {
        QFETCH(bool, ok);
        Fixture f;
        f.addSheet("B", "<p>alt</p>");
        f.choose("B");
        // Both parts are set to manual saving so closing must ask about each.
        f.notes->setAutoSave(false);
        f.todo->setAutoSave(false);
        type(f.notes->editor(), " neu");
        typeTodo(f.todo->memo(), "Milch");
        f.messages().clear();
        const Messages::Answer answer = ok ? Messages::Answer::Ok : Messages::Answer::Cancel;
        // Answers are used in order: the sheet question, then (for OK) the success message, then
        // the to-do question.
        f.messages().queueAnswer(answer);
        if (ok)
            f.messages().queueAnswer(Messages::Answer::Ok); // the "gespeichert" message
        f.messages().queueAnswer(answer);
        // Closing ends the program even after Cancel, and the book is closed.
        f.w->close();
        QVERIFY(!f.w->book().isOpen());
        QStringList expected{"Sollen die Änderungen in \" B \" gespeichert werden ?"};
        if (ok)
            expected << "\"B\" - erfolgreich gespeichert!";
        expected << "Die To-Do-Liste wurde nicht gespeichert, jetzt speichern?";
        QCOMPARE(f.messages().texts().mid(0, expected.size()), expected);
        // The sheet shown at closing is recorded under Optionen/letztesblatt; B is the second
        // sheet in this book.
        QCOMPARE(IniFile(Home::settingsFile()).value("Optionen", "letztesblatt"), QString("2"));
        {
            // A separate Book reads what actually reached the file, independent of the window.
            Book b;
            QVERIFY(b.open(f.bookPath()));
            QCOMPARE(storedText(b, "B"), ok ? QString("alt neu") : QString("alt"));
            QCOMPARE(todoStored(b), ok ? QString("Milch") : QString(""));
        }

        // The next start opens the same sheet.
        f.w.reset();
        // chooseStartBook opens the book without showing a window; the notes tab comes up on the
        // recorded sheet.
        f.w = std::make_unique<MainWindow>();
        f.w->chooseStartBook();
        auto* again = qobject_cast<NotesTab*>(f.w->part("TabMerkzettel"));
        QCOMPARE(again->currentName(), QString("B"));
        QCOMPARE(again->editor()->toPlainText(), ok ? QString("alt neu") : QString("alt"));
    }

    // A second program on the same book: what it writes shows here once this program looks
    // again; edits here not stored yet stay, and storing them asks instead of replacing
    // the other's text. Both kept: theirs, then what is only here.
    void secondProgramOnTheSameBook() {
        Fixture f;
        Book other;
        QVERIFY(other.open(f.bookPath()));
        // Each call asks the session to look for changes another program wrote and requires the
        // check to succeed.
        auto lookAgain = [&f] { QVERIFY(f.w->session().checkExternalChanges()); };

        QVERIFY(TodoList::store(other, "Milch"));
        // With no local edits, the other program's text replaces the memo.
        lookAgain();
        QCOMPARE(f.todo->memo()->toPlainText(), QString("Milch"));
        typeTodo(f.todo->memo(), "\nEier");
        QVERIFY(TodoList::store(other, "Milch\nBrot"));
        // A local edit is pending, so the newer text from outside does not replace it.
        lookAgain();
        QCOMPARE(f.todo->memo()->toPlainText(), QString("Milch\nEier"));
        // Choice 3 merges: the other's "Milch\nBrot" followed by the line that exists only here,
        // "Eier", giving "Milch\nBrot\nEier" in both the book and the memo.
        f.messages().queueChoice(3);
        f.todo->post();
        QCOMPARE(f.messages().shown.last().choices,
                 (QStringList{"Meine behalten", "Andere übernehmen", "Beide zusammenführen"}));
        QCOMPARE(todoStored(other), QString("Milch\nBrot\nEier"));
        QCOMPARE(f.todo->memo()->toPlainText(), QString("Milch\nBrot\nEier"));
        QVERIFY(!f.todo->isUnsaved());

        f.addSheet("Einkauf", "<p>eins</p>");
        f.choose("Einkauf");
        const qint64 id = NoteSheets::idOfName(f.book(), "Einkauf");
        // Colour 0xFFFFFF is white in the stored byte order.
        QVERIFY(NoteSheets::storeContent(other, id, rtfOf("<p>zwei</p>"), 0xFFFFFF));
        lookAgain();
        QCOMPARE(f.notes->editor()->toPlainText(), QString("zwei"));
        type(f.notes->editor(), " drei");
        QVERIFY(NoteSheets::storeContent(other, id, rtfOf("<p>vier</p>"), 0xFFFFFF));
        lookAgain();
        QCOMPARE(f.notes->editor()->toPlainText(), QString("zwei drei"));
        // Merging the sheet puts the other's "vier" first and the local "zwei drei" after it, in
        // separate paragraphs.
        f.messages().queueChoice(3);
        f.notes->saveSheet();
        QCOMPARE(storedText(other, "Einkauf"), QString("vier\nzwei drei"));
        QCOMPARE(f.notes->editor()->toPlainText(), QString("vier\nzwei drei"));

        // Taking the other's page drops the edit here, and only then.
        type(f.notes->editor(), " fünf");
        QVERIFY(NoteSheets::storeContent(other, id, rtfOf("<p>sechs</p>"), 0xFFFFFF));
        // Choice 2 takes the other's page, so the local " fünf" is dropped and the page is no
        // longer modified.
        f.messages().queueChoice(2);
        f.notes->saveSheet();
        QCOMPARE(storedText(other, "Einkauf"), QString("sechs"));
        QCOMPARE(f.notes->editor()->toPlainText(), QString("sechs"));
        QVERIFY(!f.notes->isModified());
    }

    // A stored page and a stored to-do list taken back with "Rückgängig" and done again
    // show at once what the book holds.
    void undoneSavesShowAtOnce() {
        Fixture f;
        f.addSheet("Einkauf", "<p>eins</p>");
        f.choose("Einkauf");
        type(f.notes->editor(), " zwei");
        // Saving pushes a step that the window's undo and redo actions, found by object name, can
        // take back and repeat.
        f.notes->saveSheet();
        QCOMPARE(storedText(f.book(), "Einkauf"), QString("eins zwei"));
        QAction* undo = f.w->findChild<QAction*>("MenuRueckgaengig");
        QAction* redo = f.w->findChild<QAction*>("MenuWiederholen");
        QVERIFY(undo && redo);
        // Undo restores the stored content and the page at once, and the page does not count as
        // modified.
        undo->trigger();
        QCOMPARE(storedText(f.book(), "Einkauf"), QString("eins"));
        QCOMPARE(f.notes->editor()->toPlainText(), QString("eins"));
        QVERIFY(!f.notes->isModified());
        redo->trigger();
        QCOMPARE(f.notes->editor()->toPlainText(), QString("eins zwei"));

        typeTodo(f.todo->memo(), "Milch");
        f.todo->post();
        QCOMPARE(todoStored(f.book()), QString("Milch"));
        // After undo the memo matches whatever the book now holds, which no longer contains
        // "Milch".
        undo->trigger();
        QCOMPARE(f.todo->memo()->toPlainText(), todoStored(f.book()));
        QVERIFY(!f.todo->memo()->toPlainText().contains("Milch"));
        redo->trigger();
        QCOMPARE(f.todo->memo()->toPlainText(), QString("Milch"));
        QVERIFY(!f.todo->isUnsaved());
    }

    // A sheet of one paragraph (typed, or imported RTF with or without a paragraph mark)
    // shows its text after another sheet was shown: the page is laid out, not only filled.
    void oneParagraphSheetShowsAfterSwitching_data() {
        // Three RTF forms of one paragraph: one written by the writer, one with a closing \par,
        // and one without any.
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("typed and stored") << rtfOf("<p>Einkaufen gehen</p>");
        QTest::newRow("imported, one \\par")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Einkaufen gehen\\par}");
        QTest::newRow("imported, no \\par") << QByteArray("{\\rtf1\\ansi\\deff0 Einkaufen gehen}");
    }
    void oneParagraphSheetShowsAfterSwitching() {
        QFETCH(QByteArray, rtf);
        Fixture f;
        QVERIFY(NoteSheets::create(f.book(), "Eins", rtf).ok);
        f.w->tabs()->setCurrentWidget(f.notes);
        f.notes->shown();
        // Showing another sheet between the two showings checks that a reload lays the page out
        // again.
        for (const char* name : {"Eins", "noch ohne Name", "Eins"})
            f.choose(name);
        NoteEditor* editor = f.notes->editor();
        QCOMPARE(editor->toPlainText(), QString("Einkaufen gehen"));
        const QTextBlock block = editor->document()->firstBlock();
        // Exactly one laid-out line and a block height above zero show the text is laid out as
        // well as present.
        QCOMPARE(block.layout()->lineCount(), 1);
        QVERIFY(editor->document()->documentLayout()->blockBoundingRect(block).height() > 0);
    }

    void nameDialogDropsFileNameCharacters() {
        TestHome home;
        // A dialog used directly, outside any tab; its object name is the one the program gives
        // it.
        NameDialog d;
        QCOMPARE(d.objectName(), QString("TForm2"));
        // Forbidden characters, including the comma, are dropped as they are typed, so only the
        // letters and the digit remain.
        QTest::keyClicks(d.field(), "Spar/ra:te*?\"<>,\\1");
        QCOMPARE(d.field()->text(), QString("Sparrate1"));
        d.field()->clear();
        QGuiApplication::clipboard()->setText("a<b>c/d");
        // Pasted text is filtered the same way as typed text.
        d.field()->paste();
        QCOMPARE(d.field()->text(), QString("abcd"));
        // getName blocks in the dialog's own event loop, so a zero-delay timer is what acts on the
        // dialog once it is shown.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<NameDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), NoteSheets::newNameTitle());
            QCOMPARE(dialog->field()->text(), QString("alt"));
            // The dialog shows the title and preset text it was given; setting a new text and
            // clicking ok makes getName return that text.
            QCOMPARE(dialog->okButton()->text(), QString("ok"));
            dialog->field()->setText("neu");
            dialog->okButton()->click();
        });
        QCOMPARE(NameDialog::getName(nullptr, NoteSheets::newNameTitle(), "alt").value_or("<none>"),
                 QString("neu"));
        // Rejecting the dialog makes getName return an empty optional.
        QTimer::singleShot(0, [] { qobject_cast<NameDialog*>(QApplication::activeModalWidget())->reject(); });
        QVERIFY(!NameDialog::getName(nullptr, "x"));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with each *_data slot
// supplying rows to the slot of the same name.
QTEST_MAIN(TestNotesTab)
#include "test_notestab.moc"
