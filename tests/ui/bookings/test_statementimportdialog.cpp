/*
 * Tests the statement import dialog: reading statement files into a preview model, choosing
 * categories, importing lines into the book, and taking an import back. Window builds a temporary
 * home with a booking fixture and a fixed clock, then shows a dialog bound to the fixture's
 * session. It clears the messages so each test sees only its own. Files are written into the home
 * from fixture bytes or inline text and opened through openFile. Cells are read back through the
 * model's column constants, and counting Zahlungen_TB rows shows what was written.
 */
#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/statementimport.h"
#include "store/journal.h"
#include "testsupport.h"
#include "ui/bookings/csvmappingdialog.h"
#include "ui/bookings/statementimportdialog.h"
#include "ui/bookings/statementpreviewmodel.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_statementimportdialog {

using namespace StatementImport;
using Model = StatementPreviewModel;

namespace {

// A missing fixture stops the whole run through qFatal instead of failing a single check.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(TW_FIXTURES "/statements/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

struct Window {
    TestHome home;
    // Members are built in declaration order: home first, so the fixture can create its book
    // inside it, and the dialog last.
    BookingFixture fx{home.file("Buch.mdb")};
    StatementImportDialog dialog;

    Window() {
        // The fixed time 20.04.2024 10:00 is the stamp that imports carry in the list and in the
        // messages below.
        Clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(10, 0)));
        dialog.setSession(&fx.session);
        dialog.show();
        // Cleared after show, so messages raised while binding the session do not count.
        home.messages().clear();
    }
    ~Window() { Clock::reset(); }
    // Writes the bytes under the home and returns the path, so openFile reads a real file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = home.file(name);
        writeBytes(path, bytes);
        return path;
    }
    QString fixtureFile(const QString& name) { return file(name, fixture(name)); }
    Model* model() const { return dialog.model(); }
    QString cell(int row, int col) const { return model()->index(row, col).data().toString(); }
    int bookings() { return Query::scalar(fx.book, "select count(*) from Zahlungen_TB").toInt(); }
};

} // namespace

class TestStatementImportDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importAndTakeBack() {
        Window w;
        // The fixture holds three lines to show, plus one pending line that the info label reports
        // as not taken.
        QVERIFY(w.dialog.openFile(w.fixtureFile("sparkasse.csv")));
        QCOMPARE(w.model()->rowCount(), 3);
        QCOMPARE(w.cell(0, Model::ColDate), QString("05.02.2024"));
        QCOMPARE(w.cell(0, Model::ColAmount), QString("-86,00"));
        QCOMPARE(w.cell(0, Model::ColCounterparty), QString("Stadtwerke Mühlheim"));
        QCOMPARE(w.cell(0, Model::ColPurpose), QString("Abschlag Strom Februar"));
        QCOMPARE(
            w.dialog.infoLabel()->text(),
            QString("CSV   ·   Konto DE89370400440532013000   ·   02.02.2024 – 05.02.2024   ·   3 Zeilen\n"
                    "1 Zeile vorgemerkt, nicht übernommen."));
        // All three lines start out taken and none has a category.
        QCOMPARE(w.dialog.summaryLabel()->text(),
                 QString("3 von 3 Zeilen gewählt, davon 3 noch ohne Kategorie"));
        // Refused while a taken line has no category; the grid goes to it.
        w.dialog.grid()->selectRow(2);
        // Row 2 is selected, yet after the refusal the grid moves to row 0, the first taken line
        // without a category. Nothing is booked.
        QVERIFY(!w.dialog.importLines());
        QCOMPARE(w.home.messages().texts(),
                 QStringList{"Zeile 2: Für diese Buchung ist keine Kategorie gewählt."});
        QCOMPARE(w.dialog.grid()->currentIndex().row(), 0);
        QCOMPARE(w.bookings(), 0);
        w.home.messages().clear();

        // The category through the cell's editor: headings cannot be chosen, subs can.
        const QModelIndex category = w.model()->index(0, Model::ColCategory);
        w.dialog.grid()->setCurrentIndex(category);
        // Opening the editor creates the combo named "ComboKategorie" inside the grid.
        w.dialog.grid()->edit(category);
        auto* combo = w.dialog.grid()->findChild<QComboBox*>("ComboKategorie");
        QVERIFY(combo);
        // Main categories appear as headings that cannot be selected. Their subs follow, indented
        // by six spaces.
        const int heading = combo->findText("Auto");
        QVERIFY(heading > 0);
        QVERIFY(!(qobject_cast<QStandardItemModel*>(combo->model())->item(heading)->flags() &
                  Qt::ItemIsSelectable));
        QCOMPARE(combo->itemText(heading + 1), QString("      Steuern"));
        combo->setCurrentIndex(combo->findText("      Tanken"));
        // setCurrentIndex does not emit activated, so the signal is sent by hand. The cell only
        // changes after activation.
        Q_EMIT combo->activated(combo->currentIndex());
        QCOMPARE(w.cell(0, Model::ColCategory), QString("Auto / Tanken"));
        // A category can also be set without the editor, as a list of ids.
        QVERIFY(w.model()->setData(w.model()->index(1, Model::ColCategory), QVariantList{3, 9, 1}));
        QCOMPARE(w.cell(1, Model::ColCategory), QString("Gehalt / Ulmo"));
        // The third line is left out: no category needed.
        QVERIFY(w.model()->setData(w.model()->index(2, Model::ColTake), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(w.dialog.summaryLabel()->text(), QString("2 von 3 Zeilen gewählt"));

        // The spy confirms that a successful import emits imported exactly once.
        QSignalSpy imported(&w.dialog, &StatementImportDialog::imported);
        QVERIFY(w.dialog.importLines());
        QCOMPARE(w.home.messages().texts(), QStringList{"2 Buchungen importiert."});
        QCOMPARE(imported.size(), 1);
        QCOMPARE(w.bookings(), 2);
        // Shown again as the book has them now.
        QCOMPARE(w.cell(0, Model::ColNote), QString("bereits importiert"));
        QCOMPARE(w.cell(1, Model::ColNote), QString("bereits importiert"));
        QCOMPARE(w.cell(2, Model::ColNote), QString());
        QVERIFY(!(w.model()->flags(w.model()->index(0, Model::ColTake)) & Qt::ItemIsUserCheckable));
        QCOMPARE(w.dialog.importList()->count(), 1);
        QCOMPARE(w.dialog.importList()->currentText(),
                 QString("20.04.2024 10:00   ·   sparkasse.csv   ·   2 Buchungen"));
        QVERIFY(w.dialog.undoButton()->isEnabled());

        // Taken back after asking; the lines are new again.
        w.home.messages().clear();
        // Taking back asks first and confirms afterwards. The two bookings are deleted and the
        // import list is empty.
        QVERIFY(w.dialog.undoChosenImport());
        QCOMPARE(
            w.home.messages().texts(),
            (QStringList{
                "Sollen die 2 Buchungen des Imports vom 20.04.2024 10:00 (sparkasse.csv) gelöscht werden?",
                "Der Import vom 20.04.2024 10:00 wurde zurückgenommen."}));
        QCOMPARE(w.bookings(), 0);
        QCOMPARE(w.cell(0, Model::ColNote), QString());
        QCOMPARE(w.dialog.importList()->currentText(), QString("(noch keine Importe)"));
        QVERIFY(!w.dialog.undoButton()->isEnabled());
        // It was the import's own operation that was taken back: it can be done again.
        const auto redo = Journal::nextRedo(w.fx.book);
        QVERIFY(redo);
        QCOMPARE(redo->subject, QString("Kontoauszug importiert (2 Buchungen)"));
        QCOMPARE(Journal::redo(w.fx.book).done, true);
        QCOMPARE(w.bookings(), 2);
    }

    void changedImportIsNotTakenBack() {
        Window w;
        QVERIFY(w.dialog.openFile(w.fixtureFile("ing.csv")));
        w.dialog.model()->takeAll(true);
        // All four lines get the same category so the import is not refused.
        for (int r = 0; r < 4; ++r)
            w.model()->setData(w.model()->index(r, Model::ColCategory), QVariantList{2, 8, 1});
        QVERIFY(w.dialog.importLines());
        // Setting abgleich to 0 on one imported booking counts as a change, which blocks taking
        // the import back.
        fixtureExec(w.fx.book, "update Zahlungen_TB set abgleich = 0 where Nr = 2");
        w.home.messages().clear();
        QVERIFY(!w.dialog.undoChosenImport());
        QCOMPARE(w.home.messages().texts(),
                 QStringList{
                     "Der Import vom 20.04.2024 10:00 kann nicht zurückgenommen werden: 1 seiner Buchungen "
                     "wurde seitdem geändert."});
        // With two changed bookings the message switches to the plural "wurden".
        fixtureExec(w.fx.book, "update Zahlungen_TB set abgleich = 0 where Nr = 3");
        w.home.messages().clear();
        QVERIFY(!w.dialog.undoChosenImport());
        QCOMPARE(w.home.messages().texts(),
                 QStringList{
                     "Der Import vom 20.04.2024 10:00 kann nicht zurückgenommen werden: 2 seiner Buchungen "
                     "wurden seitdem geändert."});
        // Both refusals deleted nothing, and all four bookings remain.
        QCOMPARE(w.bookings(), 4);
    }

    void followsTheBook() {
        Window w;
        QVERIFY(w.dialog.openFile(w.fixtureFile("ing.csv")));
        QCOMPARE(w.cell(1, Model::ColNote), QString());
        // Typed in while the window was closed: shown as booked when it opens again.
        w.dialog.hide();
        w.fx.add({.date = QDate(2024, 4, 8), .amount = -8.4, .info = "Kaffee und Kuchen"});
        w.dialog.show();
        QCOMPARE(w.cell(1, Model::ColNote), QString("schon gebucht"));
        // The file read for one book is gone when the book closes.
        w.fx.session.close();
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(!w.dialog.importButton()->isEnabled());
        QVERIFY(!w.dialog.importLines());
    }

    void badFilesWriteNothing_data() {
        // Columns: the file name, its bytes, the expected start of the message, and whether the
        // column mapping button stays enabled afterwards.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("mappable");
        const QByteArray csvHead = "Buchungstag;Valuta;Auftraggeber/Empfänger;Verwendungszweck;Betrag\n";
        QTest::newRow("CSV amount no number")
            << "konto.csv" << csvHead + "01.02.2024;01.02.2024;A;x;1,00\n02.02.2024;;B;y;12,3x\n"
            << "Zeile 3: " << true;
        QTest::newRow("CSV unknown encoding")
            << "konto.csv" << csvHead + "01.02.2024;01.02.2024;A;x\x81;1,00\n"
            << "Zeile 2: Die Datei hat eine unbekannte Zeichenkodierung." << false;
        QByteArray camt = fixture("camt053_v02.xml");
        // The file is cut three bytes into the first closing entry tag, leaving an incomplete
        // document.
        camt.truncate(camt.indexOf("</Ntry>") + 3);
        QTest::newRow("cut-off CAMT")
            << "auszug.xml" << camt << "Die XML-Datei ist unvollständig oder beschädigt (Zeile " << false;
        QByteArray mt940 = fixture("mt940.sta");
        // Replacing one digit with x leaves the date on that line unreadable. It is reported as
        // "Zeile 7".
        mt940.replace(":61:2401021231CR1200,00", ":61:24010x1231CR1200,00");
        QTest::newRow("MT940 bad date") << "auszug.sta" << mt940 << "Zeile 7: " << false;
        QTest::newRow("no statement")
            << "brief.txt" << QByteArray("Sehr geehrte Damen und Herren,\nanbei die Unterlagen.\n")
            << "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940)." << true;
        // The length is given explicitly because the literal holds zero bytes, which would
        // otherwise end the array early.
        QTest::newRow("ZIP") << "auszug.zip" << QByteArray("PK\x03\x04\x14\0\0\0", 8)
                             << "Die Datei ist ein ZIP-Archiv" << false;
    }
    void badFilesWriteNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, mappable);
        Window w;
        // A statement shown before is cleared by the bad one.
        QVERIFY(w.dialog.openFile(w.fixtureFile("dkb.csv")));
        w.home.messages().clear();
        QVERIFY(!w.dialog.openFile(w.file(name, bytes)));
        const QStringList texts = w.home.messages().texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(message), qPrintable(texts.first()));
        // The error is also shown in the info label. No rows, import record or bookings remain.
        QCOMPARE(w.dialog.infoLabel()->text(), texts.first());
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(!w.dialog.importButton()->isEnabled());
        QCOMPARE(w.dialog.mapButton()->isEnabled(), mappable);
        QVERIFY(!w.dialog.importLines());
        QCOMPARE(w.bookings(), 0);
        QCOMPARE(Query::scalar(w.fx.book, "select count(*) from Importe_TB").toInt(), 0);
    }

    void columnsAssignedOnceAndKept() {
        Window w;
        // Captions the reader does not know: the assignment opens by itself.
        const QByteArray text = "Datum;Wer;Summe EUR;Notiz\n01.02.2024;Laden;-12,50;Einkauf\n"
                                "03.02.2024;Chef;2000,00;Lohn\n";
        const QString path = w.file("hausbank.csv", text);
        bool asked = false;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CsvMappingDialog*>(modal);
            QVERIFY(dialog);
            asked = true;
            QCOMPARE(dialog->nameEdit()->text(), QString("hausbank"));
            // Five entries: one empty choice, then the four columns, so index 1 is column 1.
            QCOMPARE(dialog->fieldBox("Buchungstag")->count(), 5);
            QCOMPARE(dialog->fieldBox("Buchungstag")->itemText(1), QString("Spalte 1: Datum"));
            // Without date and amount it stays open.
            dialog->accept();
            QVERIFY(dialog->isVisible());
            // Column 1 becomes the date, 2 the counterparty and 3 the amount. The fourth column,
            // Notiz, is added to the purpose, which is why row 1 shows "Lohn".
            dialog->fieldBox("Buchungstag")->setCurrentIndex(1);
            dialog->fieldBox("Gegenpartei")->setCurrentIndex(2);
            dialog->fieldBox("Betrag")->setCurrentIndex(3);
            dialog->purposeList()->item(3)->setCheckState(Qt::Checked);
            QCOMPARE(dialog->resultLabel()->text(),
                     QString("2 Buchungen gelesen, vom 01.02.2024 bis 03.02.2024."));
            dialog->nameEdit()->setText("Hausbank");
            dialog->accept();
        });
        // openFile reports false here, while the preview still holds the two rows read with the
        // new mapping.
        QVERIFY(!w.dialog.openFile(path));
        QVERIFY(asked);
        QCOMPARE(
            w.home.messages().texts(),
            (QStringList{"Die Spalten der CSV-Datei wurden nicht erkannt. Bitte ordnen Sie Buchungstag und "
                         "Betrag den Spalten zu.",
                         "Bitte Buchungstag und Betrag (oder Soll und Haben) zuordnen."}));
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(w.cell(1, Model::ColPurpose), QString("Lohn"));
        // The amount 2000,00 is shown with a thousands separator.
        QCOMPARE(w.cell(1, Model::ColAmount), QString("2.000,00"));

        // The next export of that bank is read with the stored assignment at once.
        w.home.messages().clear();
        // The same captions after an extra first line are read at once with the stored mapping
        // "Hausbank", without asking.
        QVERIFY(w.dialog.openFile(w.file("maerz.csv", "Export\n" + text)));
        QVERIFY(w.home.messages().texts().isEmpty());
        QVERIFY(w.dialog.infoLabel()->text().startsWith("CSV   ·   Zuordnung „Hausbank“"));
        QCOMPARE(w.model()->rowCount(), 2);
    }
};

} // namespace test_statementimportdialog

QTEST_MAIN(test_statementimportdialog::TestStatementImportDialog)
#include "test_statementimportdialog.moc"
