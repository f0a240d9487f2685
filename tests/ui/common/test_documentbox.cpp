/*
 * Tests DocumentBox against a fresh booking fixture: files are added through a scripted file
 * chooser, listed newest first, opened through a recording shell, unlinked, relinked after a move
 * and reordered in the sort dialog. Screen builds the per-test surroundings: a test home, a book
 * with one cost centre, the recording shell and a queue of file-dialog answers. attach wires a box
 * to that book and session and replaces its file dialog with the queue. Because the test home's
 * scripted messages approve by default, every question passes unless a test queues Cancel.
 */
#include "app/shell.h"
#include "bookingfixture.h"
#include "contracts/documents.h"
#include "testsupport.h"
#include "ui/common/documentbox.h"
#include "ui/common/messages.h"
#include "ui/common/sortdocumentsdialog.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

namespace {

// Members are initialised in declaration order, so home must come before fx (whose file path comes
// from home) and fx before costCentreNr (which writes into fx's book); reordering them would use
// unbuilt members.
struct Screen {
    TestHome home;
    BookingFixture fx{home.file("d.mdb")};
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    qint64 costCentreNr = fx.addCostCentre("Allianz", "Hausrat", 1, 2);
    QStringList chosen; // answers of the file dialog, in order

    // With the recording shell installed, each openCurrent lands in shell->opened as a URL instead
    // of launching a viewer.
    Screen() { Shell::install(shell); }

    // Creates the parent folders and writes a PDF header, so the returned absolute path exists on
    // disk when the box links it.
    QString file(const QString& relative) {
        const QString path = home.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        writeBytes(path, "%PDF-1.4");
        return path;
    }
    void attach(DocumentBox& box) {
        box.setBook(&fx.book);
        // Following the fixture's session lets the box refresh when another box on the same owner
        // changes the documents.
        box.followChanges(&fx.session);
        // Each call takes the first queued path; once the queue is exhausted it answers with an
        // empty string.
        box.chooseFile = [this](const QString&) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
    }
    // Converts a path to the URL form that the recording shell stores, so the two can be compared.
    static QString url(const QString& path) { return QUrl::fromLocalFile(path).toString(); }
};

} // namespace

class TestDocumentBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two files named alike in different folders: each entry opens, shows and unlinks its own.
    void sameNameInTwoFolders() {
        Screen s;
        DocumentBox box(DocumentBox::Kind::CostCentre);
        s.attach(box);
        box.setOwner(Documents::forCostCentre(s.costCentreNr));
        // With no documents the list holds only the placeholder entry for adding one, and the
        // position reads "0 von 0".
        QCOMPARE(box.entries(), QStringList{" Unterlagen hinzufügen (pdf, jpg...)"});
        QCOMPARE(box.positionText(), QString("0 von 0"));
        const QString old = s.file("Belege/2023/Rechnung.pdf");
        const QString recent = s.file("Belege/2024/Rechnung.pdf");
        s.chosen = {old, recent};
        // Each add asks one question, which the scripted messages approve; two adds give the two
        // identical question texts checked next.
        box.addDocument();
        box.addDocument();
        QCOMPARE(s.home.messages().texts(),
                 QStringList(2, "Soll eine Vertragsunterlage (pdf, jpg...) hinzugefügt werden ?"));
        // Newest first.
        QCOMPARE(box.caption(), QString("Unterlagen (2):"));
        // Both entries show only the file name, so they differ only by index: index 0 is recent,
        // index 1 is old.
        QCOMPARE(box.entries(), (QStringList{"Rechnung.pdf", "Rechnung.pdf"}));
        QCOMPARE(box.positionText(), QString("1 von 2"));
        box.selectNext();
        QCOMPARE(box.positionText(), QString("2 von 2"));
        // At the last entry selectNext stays put instead of wrapping.
        box.selectNext();
        QCOMPARE(box.positionText(), QString("2 von 2"));

        // The current index is 1 here, so old opens first; after moving to index 0, recent opens,
        // giving the order old, recent.
        box.openCurrent();
        box.setCurrentIndex(0);
        box.openCurrent();
        QCOMPARE(s.shell->opened, (QStringList{Screen::url(old), Screen::url(recent)}));
        s.home.messages().clear();
        box.setCurrentIndex(1);
        box.showPath();
        QCOMPARE(s.home.messages().texts(), QStringList{old});

        s.home.messages().clear();
        // Unlinks index 1, the old file; the link goes, the file stays on disk, and recent is the
        // only entry left.
        box.unlinkCurrent();
        QCOMPARE(
            s.home.messages().texts(),
            QStringList{"Soll die Verknüpfung zum Dokument  \"Rechnung.pdf\"  gelöscht werden? (Das Dokument "
                        "wird nicht gelöscht, Nur die Verknüpfung)"});
        QCOMPARE(box.entries(), QStringList{"Rechnung.pdf"});
        box.openCurrent();
        QCOMPARE(s.shell->opened.last(), Screen::url(recent));
        QVERIFY(QFile::exists(old));
    }

    // A moved file is reported; the link can follow it.
    void missingFileCanBeLinkedAnew() {
        Screen s;
        const QString gone = s.home.file("alt/Vertrag.pdf");
        const QString moved = s.file("neu/Vertrag.pdf");
        // The link is stored for a path that was never created, so opening it finds no file.
        Documents::add(s.fx.book, Documents::forCostCentre(s.costCentreNr), gone);
        DocumentBox box(DocumentBox::Kind::CostCentre);
        s.attach(box);
        box.setOwner(Documents::forCostCentre(s.costCentreNr));

        // Cancel answers the relink question, so nothing is opened and the link stays on gone.
        s.home.messages().queueAnswer(Messages::Answer::Cancel);
        box.openCurrent();
        QCOMPARE(s.home.messages().texts(), QStringList{Documents::relinkQuestion(gone)});
        QVERIFY(s.home.messages().texts().first().startsWith("Die Datei  \"" + gone +
                                                             "\"  wurde nicht gefunden!"));
        QVERIFY(s.shell->opened.isEmpty());

        s.chosen = {moved};
        // This time the question is approved, the chooser yields moved, and the stored path is
        // replaced; only the following open reaches the shell.
        box.openCurrent();
        QCOMPARE(Documents::list(s.fx.book, box.owner()).first().path, moved);
        box.openCurrent();
        QCOMPARE(s.shell->opened, QStringList{Screen::url(moved)});
    }

    // A single booking has receipts of its own; a fixed-cost booking shows its contract's
    // documents, and every box showing them follows a change.
    void bookingBoxes() {
        Screen s;
        TestBooking single;
        single.date = QDate(2024, 3, 1);
        single.amount = -12;
        const qint64 nr = s.fx.add(single);
        DocumentBox receipts(DocumentBox::Kind::Booking);
        s.attach(receipts);
        // This owner is a single booking, so the box uses the receipt captions rather than the
        // contract ones.
        receipts.setOwner(Documents::forBooking(nr, true, 1));
        QCOMPARE(receipts.caption(), QString("Rechnungen (0):"));
        QCOMPARE(receipts.entries(), QStringList{" Rechnung hinzufügen (pdf, jpg...)"});
        s.chosen = {s.file("Kassenzettel.jpg")};
        // The only entry is the add placeholder, so opening it starts an add instead of opening a
        // file.
        receipts.openCurrent(); // on the entry to add one: adds
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"Soll eine Rechnung, Kassenzettel (pdf, jpg...) hinzugefügt werden ?"});
        QCOMPARE(receipts.caption(), QString("Rechnungen (1):"));
        QCOMPARE(receipts.entries(), QStringList{"Kassenzettel.jpg"});

        DocumentBox fixed(DocumentBox::Kind::Booking);
        DocumentBox contract(DocumentBox::Kind::CostCentre);
        s.attach(fixed);
        s.attach(contract);
        // A fixed-cost booking owner for the same cost centre: a document added here is listed by
        // the contract box too, while the single booking's receipts stay as they were.
        fixed.setOwner(Documents::forBooking(nr + 1, false, s.costCentreNr));
        contract.setOwner(Documents::forCostCentre(s.costCentreNr));
        s.chosen = {s.file("Police.pdf")};
        fixed.addDocument();
        QCOMPARE(fixed.caption(), QString("Unterlagen (1):"));
        QCOMPARE(contract.entries(), QStringList{"Police.pdf"});
        QCOMPARE(receipts.entries(), QStringList{"Kassenzettel.jpg"});

        // Cancelled dialogs change nothing.
        s.home.messages().queueAnswer(Messages::Answer::Cancel);
        s.home.messages().queueAnswer(Messages::Answer::Cancel);
        fixed.addDocument();
        fixed.unlinkCurrent();
        QCOMPARE(contract.entries(), QStringList{"Police.pdf"});
    }

    void sortingDialog() {
        Screen s;
        const Documents::Owner owner = Documents::forCostCentre(s.costCentreNr);
        for (const char* n : {"A.pdf", "B.pdf", "C.pdf"})
            Documents::add(s.fx.book, owner, s.home.file(n)); // newest first: C, B, A
        // Equal positions as an older book may hold them.
        fixtureExec(s.fx.book, "update Kassenzettelpdf_Tabelle set Sortierung = 1");
        DocumentBox box(DocumentBox::Kind::CostCentre);
        s.attach(box);
        box.setOwner(owner);
        const QStringList before = box.entries();
        QStringList pressed;
        // The hook stands in for running the dialog. Down moves row 0 to row 1 with the selection,
        // so the recorded text is the old first entry; the first Up moves it back to the top, and
        // the second Up at the top is refused with one message.
        box.execSortDialog = [&](SortDocumentsDialog& d) {
            QCOMPARE(d.objectName(), QString("TSortierform"));
            QCOMPARE(d.windowTitle(), QString("Reihenfolge der Dokumente sortieren"));
            d.grid()->selectRow(0);
            d.findChild<QPushButton*>("ButtonRunter")->click();
            pressed << d.grid()->item(d.grid()->currentRow(), 1)->text();
            d.findChild<QPushButton*>("ButtonHoch")->click();
            d.findChild<QPushButton*>("ButtonHoch")->click();
        };
        box.sortDocuments();
        QCOMPARE(pressed, QStringList{before[0]});
        QCOMPARE(s.home.messages().texts(), QStringList{"Das ist nicht möglich!"});
        // The dialog's moves cancel out, so the list and the current index are as before.
        QCOMPARE(box.entries(), before);
        QCOMPARE(box.currentIndex(), 0);

        // Moving row 2 up renumbers column 0 as 1, 2, 3, and the box then shows the former third
        // entry in second place.
        box.execSortDialog = [&](SortDocumentsDialog& d) {
            d.grid()->selectRow(2);
            d.findChild<QPushButton*>("ButtonHoch")->click();
            QCOMPARE(d.grid()->item(0, 0)->text() + d.grid()->item(1, 0)->text() +
                         d.grid()->item(2, 0)->text(),
                     QString("123"));
        };
        box.sortDocuments();
        QCOMPARE(box.entries(), (QStringList{before[0], before[2], before[1]}));
    }
};

QTEST_MAIN(TestDocumentBox)
#include "test_documentbox.moc"
