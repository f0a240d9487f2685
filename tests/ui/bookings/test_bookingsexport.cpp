/*
 * Tests that the bookings tab writes the rows it lists to a CSV file, to a workbook and to a
 * printed PDF. Each test builds an ExportScreen, adds bookings through the fixture and then calls
 * open(), which lists them. The screen's save-dialog hook records what was offered and returns a
 * preset path and filter. The written files are read back with readBytes, parseCsv and readSheet,
 * and their values are compared with the grid's own column texts, so the checks follow what the
 * grid shows. cleanup resets the Clock after every test.
 */
#include "app/clock.h"
#include "app/settings.h"
#include "bookingfixture.h"
#include "bookings/splitbookings.h"
#include "bookingsscreen.h"
#include "splitparts.h"
#include "spreadsheetreader.h"
#include "testsupport.h"
#include "ui/bookings/bookingsexporter.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/periodbar.h"
#include "ui/common/reportprinter.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_bookingsexport {

using namespace Bookings;

namespace {

// Bookings screen whose save dialog is scripted: the test sets answer and answerFilter before an
// export, then reads offered and offeredFilter afterwards.
struct ExportScreen : BookingsScreen {
    // What the save dialog was offered, and what it answers.
    QString offered;
    QString offeredFilter;
    QString answer;
    QString answerFilter;

    ExportScreen() {
        // Replaces the global ExportFiles::choose hook for as long as this screen sets it. An
        // empty answer stands for a cancelled dialog.
        ExportFiles::choose = [this](QWidget*, const QString&, const QString& suggested, const QStringList&,
                                     QString* filter) {
            offered = suggested;
            // The filter pointer is read without a check, so the exporter must pass one.
            offeredFilter = *filter;
            // Writes back only when answerFilter is set. When it is empty, the offered filter
            // counts as the chosen one, which is how the remembered encoding is checked later.
            if (!answerFilter.isEmpty())
                *filter = answerFilter;
            return answer;
        };
    }
    // Collects the display texts of one column for the rows the model holds right now, so expected
    // file values such as interval texts come from the grid rather than from literals. For long
    // views this covers only the model's window, not the whole list.
    QStringList gridColumn(int column) const {
        QStringList texts;
        for (int r = 0; r < tab->model()->rowCount(); ++r)
            texts << tab->model()->index(r, column).data().toString();
        return texts;
    }
};

// Holds a semicolon, double quotes and a line break, so a CSV writer must quote the field and
// double the inner quotes; the ANSI check below looks for exactly that.
const QString kRemark = QStringLiteral("Rechnung; \"Kaminkehrer\"\nzweite Zeile");

} // namespace

class TestBookingsExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets the clock so that a date one test fixes does not carry into the next.
    void cleanup() { Clock::reset(); }

    // The file holds the rows as the grid lists them: its period, filter and order, with
    // company, cost centre, contract number and remark beside them.
    void exportsTheListedRows() {
        ExportScreen s;
        const qint64 costCentre = s.fx.addCostCentre("Stadtwerke", "Strom", 1, 2);
        TestBooking contract;
        contract.date = QDate(2024, 3, 5);
        contract.amount = -80.5;
        contract.interval = 2;
        contract.costCentre = int(costCentre);
        contract.company = int(s.fx.addressOf(costCentre));
        contract.reconciled = true;
        s.fx.add(contract);
        TestBooking single;
        single.date = QDate(2024, 3, 9);
        single.amount = -12.5;
        single.subcategory = 2;
        single.card = true;
        single.excludedFromEvaluation = true;
        single.info = kRemark;
        s.fx.add(single);
        s.fx.add(QDate(2024, 3, 1), 2500, true, false, 3);
        // Dated in February, outside the listed March, so the grid and the file hold three rows
        // and not four.
        s.fx.add(QDate(2024, 2, 1), -1); // another month
        s.open();
        // Sorted by amount, descending.
        s.tab->grid()->sortClicked(ColAmount);
        s.tab->grid()->sortClicked(ColAmount);
        QCOMPARE(s.tab->model()->rowCount(), 3);

        QDir(s.home.path()).mkdir("export");
        // The answer has no extension; the exporter adds ".csv", which is why the file is looked
        // for at liste.csv.
        s.answer = s.home.file("export/liste");
        s.tab->exportRows(false);
        // The suggested name is built from the period and the category title shown above the grid.
        QCOMPARE(QFileInfo(s.offered).fileName(), QString("Buchungen März 2024 - Alle Kategorien.csv"));
        QCOMPARE(s.offeredFilter, BookingsExporter::csvFilter(false));
        const QString csvPath = s.home.file("export/liste.csv");
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"3 Buchungen wurden exportiert nach\n" + QDir::toNativeSeparators(csvPath)});
        const QByteArray bytes = readBytes(csvPath);
        // The default CSV encoding is UTF-8 with a byte order mark, and the three mark bytes are
        // skipped before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QVector<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));
        // One header line plus the three listed bookings.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0),
                 QStringList({"Datum", "Zyklus", "Summe", "Karte", "A", "Hauptkategorie", "Unterkategorie",
                              "OW", "Firma", "Kostenstelle", "Kundennummer", "Bemerkung"}));
        QStringList dates;
        for (int r = 1; r < records.size(); ++r)
            dates << records.at(r).at(0);
        // The dates follow the grid's sort order, which shows that the export takes the rows as
        // listed and does not re-sort them.
        QCOMPARE(dates, s.gridColumn(ColDate));
        const QStringList sub = s.gridColumn(ColSubcategory);
        QCOMPARE(records.at(1), QStringList({"01.03.2024", s.gridColumn(ColInterval).at(0), "2500,00", "",
                                             "x", "Gehalt", sub.at(0), "", "", "", "", ""}));
        QCOMPARE(records.at(2), QStringList({"09.03.2024", s.gridColumn(ColInterval).at(1), "-12,50",
                                             "EC / Visa", "", "Auto", "Tanken", "x", "", "", "", kRemark}));
        // The contract row: amount, an empty card column and the reconciled mark "x" in column A.
        QCOMPARE(records.at(3).mid(2, 3), QStringList({"-80,50", "", "x"}));
        // Company, cost centre, contract number and an empty remark come from the cost centre
        // added at the start.
        QCOMPARE(records.at(3).mid(8), QStringList({"Stadtwerke", "Strom", "K-1", ""}));
        // A successful export remembers its folder in the settings.
        QCOMPARE(Settings::instance().exportFolder, s.home.file("export"));

        // The workbook: the same rows; the folder and the character set are remembered.
        s.home.messages().clear();
        s.answer = s.home.file("export/liste.xlsx");
        s.tab->exportRows(true);
        // The next dialog opens in the remembered folder.
        QCOMPARE(QFileInfo(s.offered).absolutePath(), s.home.file("export"));
        QCOMPARE(QFileInfo(s.offered).fileName(), QString("Buchungen März 2024 - Alle Kategorien.xlsx"));
        const QMap<QString, SheetCell> cells = readSheet(s.answer);
        QCOMPARE(cells.value("L1").value, QString("Bemerkung"));
        // Row 3 is the second booking because row 1 is the header. The amount is stored as a
        // numeric cell, not as text.
        QCOMPARE(cells.value("C3").value.toDouble(), -12.5);
        QVERIFY(cells.value("C3").number);
        QCOMPARE(cells.value("L3").value, kRemark);
        QCOMPARE(cells.value("K4").value, QString("K-1"));
        // No fifth row: the workbook holds exactly the header and three bookings.
        QVERIFY(!cells.contains("A5"));

        s.answer = s.home.file("export/ansi.csv");
        // Picking the ANSI filter in the dialog switches the encoding to Windows-1252 for this
        // export and for those after it.
        s.answerFilter = BookingsExporter::csvFilter(true);
        s.tab->exportRows(false);
        // Inner quotes are doubled and the line break stays inside the quoted field.
        QVERIFY(readBytes(s.answer).contains("Rechnung; \"\"Kaminkehrer\"\"\nzweite Zeile"));
        QVERIFY(!readBytes(s.answer).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(Settings::instance().exportCsvEncoding, QString("Windows-1252"));
        s.answerFilter.clear();
        // With no filter answered, the dialog must now offer the remembered ANSI filter.
        s.tab->exportRows(false);
        QCOMPARE(s.offeredFilter, BookingsExporter::csvFilter(true));
        // The encoding is also written to the settings file, in its [Export] section.
        const QString ini = QString::fromUtf8(readBytes(s.home.file("Einstellungen.ini")));
        QVERIFY2(ini.contains("[Export]") && ini.contains("CSV-Zeichensatz=Windows-1252"), qPrintable(ini));
    }

    // A list with a split booking asks first: a line per part with the payment's date and a
    // mark, or the payment alone; CSV and workbook alike. Without split bookings nothing is
    // asked and there is no mark column (above).
    void splitBookingsPerPartOrPaymentAlone() {
        ExportScreen s;
        TestBooking receipt;
        receipt.date = QDate(2024, 3, 9);
        receipt.amount = -84.37;
        receipt.category = 2;
        receipt.subcategory = 8;
        receipt.info = "Markt";
        // The receipt is the payment that gets split; the second booking, of -5, stays unsplit.
        const qint64 nr = s.fx.add(receipt);
        s.fx.add(QDate(2024, 3, 1), -5);
        Bookings::splitBooking(s.fx.book, nr,
                               {splitPart({2, 8}, -50, "Brot"), splitPart({2, 7}, -20.37, ""),
                                splitPart({4, 11}, -14, "Pflaster")});
        s.open();
        QDir(s.home.path()).mkdir("export");

        s.answer = s.home.file("export/teile.csv");
        // No choice is queued, so the question takes its first button.
        s.tab->exportRows(false); // the first button: a line per part
        QCOMPARE(s.home.messages().shown.first().choices,
                 (QStringList{"je Teil eine Zeile", "nur die Zahlung", "Abbrechen"}));
        QVERIFY(s.home.messages().texts().first().endsWith("Aufgeteilte Buchungen:"));
        QVector<QStringList> records = parseCsv(QString::fromUtf8(readBytes(s.answer).mid(3)));
        // Header, three part lines and the unsplit booking.
        QCOMPARE(records.size(), 5);
        // A split list gets an extra last column, the mark, at index 12.
        QCOMPARE(records.at(0).last(), QString("Aufteilung"));
        QStringList parts;
        for (int r = 1; r < records.size(); ++r)
            parts << QStringList{records.at(r).at(0), records.at(r).at(2),  records.at(r).at(5),
                                 records.at(r).at(6), records.at(r).at(11), records.at(r).at(12)}
                         .join('|');
        QVERIFY2(parts.contains("09.03.2024|-50,00|Einkauf|Essen / Trinken|Brot|Teil 1/3"),
                 qPrintable(parts.join('\n')));
        // The part with an empty remark takes the payment's remark "Markt".
        QVERIFY(parts.contains("09.03.2024|-20,37|Einkauf|Drogerie|Markt|Teil 2/3"));
        QVERIFY(parts.contains("09.03.2024|-14,00|Gesundheit|Apotheke|Pflaster|Teil 3/3"));
        // The unsplit booking's line ends with an empty mark.
        QVERIFY(parts.filter("|-5,00|").first().endsWith("|"));

        s.home.messages().clear();
        // Choice 2, "nur die Zahlung": one line per payment.
        s.home.messages().queueChoice(2);
        s.answer = s.home.file("export/zahlung.xlsx");
        s.tab->exportRows(true);
        const QMap<QString, SheetCell> cells = readSheet(s.answer);
        QCOMPARE(cells.value("M1").value, QString("Aufteilung"));
        // No row 4, so there are two data rows: the payment and the unsplit booking.
        QVERIFY(!cells.contains("A4"));
        QStringList marks{cells.value("M2").value, cells.value("M3").value};
        // The payment's mark counts its parts; the two rows are not ordered, so both are checked.
        QVERIFY2(marks.contains("3 Teile"), qPrintable(marks.join(',')));

        // Cancelled at the question: no file.
        s.home.messages().queueChoice(3);
        s.answer = s.home.file("export/nichts.csv");
        QVERIFY(!QFile::exists(s.answer));
        s.tab->exportRows(false);
        QVERIFY(!QFile::exists(s.answer));
    }

    // The printed list: its title with the filter, the column titles and the grid's header
    // texts on every page, each booking with its remark, page numbers, the sums at the end.
    void printsTheListedRows() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        ExportScreen s;
        for (int i = 1; i <= 60; ++i) {
            TestBooking b;
            // Days run from 2 to 28 and back to 1 (1 + i % 28), so every booking stays in March.
            b.date = QDate(2024, 3, 1 + i % 28);
            b.amount = -i - 0.25;
            // ButtonOA lists only unreconciled bookings: 60 plus the income, minus this one,
            // leaves 60 rows.
            b.reconciled = i == 7; // the one row the filter leaves out
            b.info = QStringLiteral("Rechnung Nr. %1 für Größe").arg(i);
            s.fx.add(b);
        }
        s.fx.add(QDate(2024, 3, 31), 1234567.5);
        s.open();
        s.tab->findChild<QToolButton*>("ButtonOA")->click();
        QCOMPARE(s.tab->model()->rowCount(), 60);
        QCOMPARE(s.tab->filterText(), QString("Filter: nur Datensätze Ohne Abgleich"));

        // With the preview off, printing goes straight to output.
        Settings::instance().printPreview = false;
        const QString pdf = s.home.file("liste.pdf");
        // With no printer reported, the tab asks for a PDF path through choosePdfFile, which the
        // test answers with its own file.
        ReportPrinter::printersAvailable = [] { return false; };
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return pdf; };
        s.tab->printRows(); // no printer: saved as PDF
        QCOMPARE(s.home.messages().texts(), QStringList{ReportPrinter::noPrinterText()});

        int pages = 0;
        const QString info = poppler("pdfinfo", {pdf});
        // Reads the page count that pdfinfo reports.
        pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
        QCOMPARE(pages, 2);
        QVERIFY2(info.contains("842 x 595 pts"), qPrintable(info)); // A4 landscape
        // Each page repeats the title, the filter, the column titles and its own "Seite n von 2".
        for (int page = 1; page <= pages; ++page) {
            const QString text = poppler(
                "pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
            for (const QString& expected :
                 {QString("Buchungen März 2024 / Alle Kategorien"),
                  QString("Filter: nur Datensätze Ohne Abgleich"), QString("Hauptkategorie"),
                  QString("Unterkategorie"), QString("Bemerkung"), QString("Seite %1 von 2").arg(page)})
                QVERIFY2(text.contains(expected), qPrintable(QString::number(page) + ": " + expected));
        }
        const QString text = poppler("pdftotext", {"-layout", pdf, "-"});
        for (int i = 1; i <= 60; ++i)
            QCOMPARE(text.contains(QStringLiteral("Rechnung Nr. %1 für Größe").arg(i)), i != 7);
        // -60,25 is booking 60 (-60 - 0.25), the last of the generated amounts.
        for (const char* expected : {"-60,25 €", "Einnahmen:", "Ausgaben:", "Saldo"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains("1.234.567,50 €"));
        // The footer texts of the grid follow the last row.
        const QString lastFooter = s.tab->grid()->footer()->text(ColAmount);
        // The grid's footer uses no-break spaces, which pdftotext turns into plain spaces, so they
        // are replaced before comparing.
        QVERIFY2(text.contains(QString(lastFooter).replace(QChar(0x00A0), ' ')), qPrintable(lastFooter));
    }

    // Remarks are read in batches; a long list, longer than the grid's window of rows, gets
    // every one of them.
    void longListGetsEveryRemark() {
        ExportScreen s;
        {
            FixtureWrites fixture(s.fx.book);
            // A recursive CTE inserts 1500 bookings of 15 March 2024 in one statement, each with
            // its own remark "Bemerkung i".
            Query(s.fx.book,
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                  "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, "
                  "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Infos, Ohnewertung, abgleich, Karte) "
                  "select '2024-03-15', -i, 0, 0, 1, 1, 1, 1, 1, 'Bemerkung ' || i, 0, 0, 0 from n")
                .exec();
        }
        // Tells the session that the bookings changed under it, so it reads them anew.
        s.fx.book.noteChanged(BookChange::Bookings);
        s.open();
        // totalRows counts the whole list, while rowCount counts only the grid's window.
        QCOMPARE(s.tab->model()->totalRows(), 1500);
        s.answer = s.home.file("viele.csv");
        s.tab->exportRows(false);
        const QVector<QStringList> records = parseCsv(QString::fromUtf8(readBytes(s.answer).mid(3)));
        QCOMPARE(records.size(), 1501);
        QSet<QString> remarks;
        for (int r = 1; r < records.size(); ++r)
            remarks.insert(records.at(r).at(11));
        // 1500 distinct remarks show that every batch was read and none was repeated.
        QCOMPARE(remarks.size(), 1500);
        QVERIFY(remarks.contains("Bemerkung 1") && remarks.contains("Bemerkung 1500"));
    }

    // Nothing to export, a cancelled dialog and a folder that takes no file: a message or
    // nothing, and no file.
    void refusedExports() {
        ExportScreen s;
        s.open();
        s.answer = s.home.file("leer.csv");
        // With nothing listed, the tab says so and never opens the dialog, so offered stays empty.
        s.tab->exportRows(false);
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"Die Liste enthält keine Buchungen, es gibt nichts zu exportieren."});
        QVERIFY(s.offered.isEmpty());

        s.fx.add(QDate(2024, 3, 1), -5);
        s.tab->showBookings(true);
        s.home.messages().clear();
        // An empty answer is a cancelled dialog: nothing is written and no message is shown.
        s.answer.clear();
        s.tab->exportRows(true);
        QVERIFY(!s.offered.isEmpty());
        QVERIFY(s.home.messages().texts().isEmpty());

        // A plain file named "datei" stands where the folder should be, so writing inside it
        // fails.
        writeBytes(s.home.file("datei"), "kein Ordner");
        s.answer = s.home.file("datei/liste.xlsx");
        s.tab->exportRows(true);
        QCOMPARE(s.home.messages().shown.size(), 1);
        QCOMPARE(s.home.messages().shown.first().kind, Messages::Kind::Error);
        // The error names the file that could not be written.
        QVERIFY(s.home.messages().texts().first().startsWith("Die Datei \"" + s.answer +
                                                             "\" konnte nicht geschrieben werden"));
        QVERIFY(!QFileInfo::exists(s.home.file("leer.csv")));
        // Only a successful export remembers its folder, and none has succeeded here.
        QVERIFY(Settings::instance().exportFolder.isEmpty());
    }
};

} // namespace test_bookingsexport

QTEST_MAIN(test_bookingsexport::TestBookingsExport)
#include "test_bookingsexport.moc"
