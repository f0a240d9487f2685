/*
 * Checks the register reports (register sheet, receipt-folder register and spine label) by saving
 * them through ReportPrinter and reading the files back with poppler's tools: pdftotext for the
 * words, pdfinfo for page size and count, and pdftoppm for pixels. The entry helper builds
 * register lines whose printed forms the tests can predict. The later tests replace
 * ReportPrinter's hooks (showPreview, printersAvailable, choosePdfFile) and queue answers in
 * TestHome's messages, so the print path runs with no real printer and no modal dialog.
 * initTestCase skips every test when pdftotext is not found.
 */
#include "app/settings.h"
#include "testsupport.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"
#include "ui/contracts/registerreports.h"
#include "utilities/appearanceoptions.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>
#include <optional>

namespace {

// -layout keeps the text in its place on the page, so the words of one table row stay together on
// one line; the trailing "-" makes pdftotext write to standard output instead of a file.
QString pdfText(const QString& path) {
    return poppler("pdftotext", {"-layout", path, "-"});
}

// "Page size: 184.25 x 510.24 pts" → the size in millimetres, and the page count.
QSizeF pageSizeMm(const QString& path, int* pages = nullptr) {
    // pdfinfo prints the page size in points and the page count; when a pattern finds nothing, its
    // capture is empty and converts to 0.
    const QString info = poppler("pdfinfo", {path});
    const auto size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
    if (pages)
        *pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    // A PDF point is 1/72 inch and an inch is 25.4 mm, so 184.25 pt × 25.4 / 72 ≈ 65.0 mm and
    // 510.24 pt ≈ 180.0 mm: the spine label's page.
    const double mmPerPt = 25.4 / 72;
    return QSizeF(size.captured(1).toDouble() * mmPerPt, size.captured(2).toDouble() * mmPerPt);
}

// The cost centre number is nr + 1, so it never equals the position, and the customer number is
// "K-" plus the name; for example, "Hausrat" becomes "Hausrat / K-Hausrat" on the sheet. The cents
// are money, so -2540 prints as "-25,40 €".
Registers::Entry entry(const QString& name, const QString& companyName, qint64 cents, const QDate& end,
                       int nr) {
    Registers::Entry e;
    e.costCentreNr = nr + 1;
    e.position = nr;
    e.name = name;
    e.customerNumber = "K-" + name;
    e.companyName = companyName;
    e.intervalName = "monatlich";
    e.nextAmount = Money::fromCents(cents);
    e.contractEnd = end;
    return e;
}

} // namespace

class TestRegisterReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test reads its result through pdftotext, so none can run without it.
    void initTestCase() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
    }
    // Two lines, one with an invalid contract end, must print all headings and values on a single
    // A4 page (210 × 297 mm, within 0.5 mm).
    void registerSheetHoldsItsLines() {
        TestHome home;
        const QString pdf = home.file("blatt.pdf");
        const QVector<Registers::Entry> lines{entry("Hausrat", "Allianz Versicherung", -2540, QDate(), 1),
                                              entry("Miete", "Wohnbau GmbH", -85000, QDate(2026, 12, 31), 2)};
        QString error;
        QVERIFY2(
            ReportPrinter::savePdf(
                RegisterReports::registerSheet("Versicherungen", lines, QDate(2024, 2, 15)), pdf, &error),
            qPrintable(error));
        const QString text = pdfText(pdf);
        // The words are checked one by one, and the failing word is the message; fromUtf8 is
        // needed for the "€" sign.
        for (const char* expected :
             {"Versicherungen", "Stand: 15.02.2024", "Beschreibung / Kundennummer", "Firma", "Zahlungsfrist",
              "Vertragsende", "Hausrat / K-Hausrat", "Allianz Versicherung", "-25,40 €", "Miete / K-Miete",
              "Wohnbau GmbH", "-850,00 €", "31.12.2026"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        int pages = 0;
        const QSizeF size = pageSizeMm(pdf, &pages);
        QCOMPARE(pages, 1);
        QVERIFY(qAbs(size.width() - 210) < 0.5 && qAbs(size.height() - 297) < 0.5);
    }

    // A long register goes on over several pages, each with its heading.
    void registerSheetPages() {
        TestHome home;
        const QString pdf = home.file("lang.pdf");
        QVector<Registers::Entry> lines;
        // Sixty lines are more than one page holds, so pages ≥ 2 proves the sheet breaks onto
        // further pages.
        for (int i = 1; i <= 60; ++i)
            lines << entry(QString("Vertrag %1").arg(i), "Firma", -1000, QDate(2030, 1, 1), i);
        QVERIFY(
            ReportPrinter::savePdf(RegisterReports::registerSheet("Ordner", lines, QDate(2024, 2, 15)), pdf));
        int pages = 0;
        pageSizeMm(pdf, &pages);
        QVERIFY(pages >= 2);
        const QString text = pdfText(pdf);
        // "Zahlungsfrist" is a column heading, so a count equal to the page count means the
        // heading is printed exactly once per page.
        QCOMPARE(text.count("Zahlungsfrist"), pages);
        QVERIFY(text.contains("Vertrag 60 / K-Vertrag 60"));
    }

    void folderRegister() {
        TestHome home;
        const QString pdf = home.file("kassenzettel.pdf");
        QVERIFY(ReportPrinter::savePdf(
            RegisterReports::folderRegister({{1, "Auto"}, {2, "-"}, {3, "Garten & Haus"}}), pdf));
        const QString text = pdfText(pdf);
        for (const char* expected :
             {"Kassenzettel-Register", "Kassenzettel-Kategorie", "Nr.", "Auto", "Garten & Haus"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The order on the page follows the list order: folder 1 "Auto" before folder 3.
        QVERIFY(text.indexOf("Auto") < text.indexOf("Garten"));

        // A long list goes on over further pages.
        QVector<ReceiptFolders::Folder> many;
        // 120 folders need at least three pages.
        for (int i = 1; i <= 120; ++i)
            many.append({i, QString("Ordner %1").arg(i)});
        QVERIFY(ReportPrinter::savePdf(RegisterReports::folderRegister(many), pdf));
        int pages = 0;
        pageSizeMm(pdf, &pages);
        QVERIFY(pages >= 3);
        const QString all = pdfText(pdf);
        // The space after "Ordner 1" keeps "Ordner 10" to "Ordner 120" from matching in its place;
        // this relies on -layout padding the name.
        QVERIFY(all.contains("Ordner 1 ") && all.contains("Ordner 120"));
    }

    void spineLabelPage() {
        TestHome home;
        const QString pdf = home.file("ruecken.pdf");
        QFont font;
        font.setPointSize(48);
        QVERIFY(
            ReportPrinter::savePdf(RegisterReports::spineLabel("Versicherungen", font, Qt::darkBlue), pdf));
        int pages = 0;
        const QSizeF size = pageSizeMm(pdf, &pages);
        QCOMPARE(pages, 1);
        // The spine label has its own page of 65 × 180 mm, whatever the font size; the message
        // shows the measured size when it is off.
        QVERIFY2(qAbs(size.width() - 65) < 0.3 && qAbs(size.height() - 180) < 0.3,
                 qPrintable(QString("%1 x %2 mm").arg(size.width()).arg(size.height())));
        QVERIFY(pdfText(pdf).contains("Versicherungen"));
    }

    // Every report comes out black on white under a dark screen style, and its words are
    // found by a search in the PDF ("fl" stays two letters, not a ligature).
    void reportsAreBlackOnWhiteAndSearchable() {
        TestHome home;
        // "Auric" is a dark style; the scope guard restores the plain style even when a QVERIFY
        // leaves the loop early, so later tests are not run dark.
        Appearance::instance().applyStyle("Auric");
        const auto plain =
            qScopeGuard([] { Appearance::instance().applyStyle(AppearanceOptions::plainStyle()); });
        QFont labelFont;
        labelFont.setPointSize(48);
        const QVector<QPair<QString, Report>> reports{
            {"register",
             RegisterReports::registerSheet(
                 "Haftpflicht", {entry("Haftpflicht", "Haftpflichtkasse", -500, {}, 1)}, QDate(2024, 2, 15))},
            {"kassenzettel", RegisterReports::folderRegister({{1, "Haftpflicht"}})},
            {"ruecken", RegisterReports::spineLabel("Haftpflicht", labelFont, Qt::black)}};
        for (const auto& [name, report] : reports) {
            const QString pdf = home.file(name + ".pdf");
            QVERIFY(ReportPrinter::savePdf(report, pdf));
            const QString text = pdfText(pdf);
            QVERIFY2(text.contains("Haftpflicht"), qPrintable(name + ": " + text));
            // U+FB02 is the "fl" ligature; "Haftpflicht" contains "fl", and a search for the word
            // would fail if it were printed as one glyph.
            QVERIFY2(!text.contains(QChar(0xFB02)), qPrintable(name));
            // pdftoppm renders the first page at 50 dpi into <name>.png (-singlefile drops the
            // page suffix), which the next line loads.
            poppler("pdftoppm", {"-png", "-r", "50", "-singlefile", pdf, home.file(name)});
            const QImage page(home.file(name + ".png"));
            QVERIFY2(!page.isNull(), qPrintable(name));
            int darkest = 255;
            // The darkest pixel must be nearly black (grey < 60), so the text is not painted in
            // the dark style's light text colour.
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    darkest = std::min(darkest, qGray(page.pixel(x, y)));
            QVERIFY2(darkest < 60, qPrintable(QString("%1: darkest grey %2").arg(name).arg(darkest)));
            // A pixel near the corner, outside any text, shows that the page background is white
            // and not the style's dark window colour.
            QCOMPARE(QColor(page.pixel(1, 1)), QColor(Qt::white));
        }
    }

    // A name too long for the spine comes out whole in a smaller font, on the printer (and
    // so in its preview) as in the PDF.
    void longSpineLabelIsTheSameEverywhere() {
        TestHome home;
        QFont font;
        font.setPointSize(48);
        // The first name is too long for the spine at 48 pt; the second fits. Both must come out
        // the same through savePdf and through the printer path.
        for (const QString name : {"Versicherungen und Verträge der Familie Mustermann-Lüdenscheid",
                                   "Versicherungen und Verträge"}) {
            const Report label = RegisterReports::spineLabel(name, font, Qt::black);
            QVERIFY(ReportPrinter::savePdf(label, home.file("pdf.pdf")));
            QPrinter printer(QPrinter::HighResolution);
            // A PDF printer lets the printer path be read back like savePdf's file; the label's
            // own layout gives it the same 65 × 180 page.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(home.file("drucker.pdf"));
            printer.setPageLayout(label.layout);
            QVERIFY(ReportPrinter::print(label, printer));
            for (const char* file : {"pdf.pdf", "drucker.pdf"}) {
                // -raw keeps the order in which the text was drawn, and simplified() joins any
                // line breaks, so equality means the name is whole, with nothing cut off or
                // wrapped away.
                const QString text = poppler("pdftotext", {"-raw", home.file(file), "-"}).simplified();
                QVERIFY2(text == name, qPrintable(QString(file) + ": " + text));
            }
        }
    }

    // The preview of the narrow label shows every command of its bar, "Schließen" included.
    void labelPreviewShowsAllCommands() {
        TestHome home;
        bool checked = false;
        // The hook replaces the preview's own showing. The dialog is shown and waited for until
        // exposed, so isVisible tells whether the narrow window really lays out each toolbar
        // button.
        ReportPrinter::showPreview = [&](QDialog& preview) {
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            auto* bar = preview.findChild<QToolBar*>();
            for (QAction* a : bar->actions())
                if (!a->isSeparator())
                    QVERIFY2(bar->widgetForAction(a)->isVisible(), qPrintable(a->text()));
            // Setting the flag proves that preview() reached the hook at all.
            checked = true;
        };
        ReportPrinter::preview(RegisterReports::spineLabel("Haftpflicht", QFont(), Qt::black), nullptr);
        QVERIFY(checked);
    }

    // A missing folder or a full disk: a German reason, and no file (none cut short either).
    void pdfFailuresLeaveNoFile_data() {
        // The reason is a prefix of the message: the full-disk text goes on after the opening
        // parenthesis.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "fehlt/bericht.pdf"
                                        << "(den Ordner gibt es nicht)";
        QTest::newRow("full disk") << "bericht.pdf"
                                   << "(der Datenträger ist voll";
    }
    void pdfFailuresLeaveNoFile() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        TestHome home;
        QString error;
        const QString path = home.file(file);
        bool saved = false;
        {
            // The limit lives only inside this block, so it is gone before the file checks below;
            // the missing-folder row never creates "fehlt".
            std::optional<FileSizeLimit> limit;
            if (QTest::currentDataTag() == QLatin1String("full disk"))
                limit.emplace(2000);
            saved = ReportPrinter::savePdf(RegisterReports::folderRegister({{1, "Auto"}}), path, &error);
        }
        QVERIFY(!saved);
        QVERIFY2(error.startsWith("Die Datei \"" + path + "\" konnte nicht geschrieben werden " + reason),
                 qPrintable(error));
        QVERIFY(error.endsWith("Es wurde keine Datei angelegt."));
        QVERIFY(!QFile::exists(path));
        // No file starting with "bericht", hidden ones included, may remain, so a temporary file
        // left beside the target would also fail the test.
        QCOMPARE(QDir(home.path()).entryList({"bericht*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Without any printer the user hears so and may save the report as PDF instead.
    void noPrinter() {
        TestHome home;
        // With the preview off, run() goes straight to printing, where the missing printer is met.
        Settings::instance().printPreview = false;
        ReportPrinter::printersAvailable = [] { return false; };
        QString asked;
        ReportPrinter::choosePdfFile = [&](const QString& suggested, QWidget*) {
            asked = suggested;
            return home.file("ohne-drucker.pdf");
        };
        const Report report = RegisterReports::folderRegister({{1, "Auto"}});
        // The first run's message is answered Cancel: only the no-printer text is shown, and no
        // PDF is written.
        home.messages().queueAnswer(Messages::Answer::Cancel);
        ReportPrinter::run(report, nullptr);
        QCOMPARE(home.messages().texts(), QStringList{ReportPrinter::noPrinterText()});
        QVERIFY(!QFile::exists(home.file("ohne-drucker.pdf")));

        // The second run has no queued answer and is expected to go on to the PDF chooser, which
        // suggests the report's title plus ".pdf".
        ReportPrinter::run(report, nullptr);
        QVERIFY(asked.endsWith("/Kassenzettel-Register.pdf"));
        QVERIFY(pdfText(home.file("ohne-drucker.pdf")).contains("Auto"));
    }

    // With the preview off the printer is confirmed once; the same choice offers PDF.
    void directPrintingAsks() {
        TestHome home;
        Settings::instance().printPreview = false;
        ReportPrinter::printersAvailable = [] { return true; };
        // If the dialog's PDF choice were taken, the file would appear here; the first run must
        // leave it absent.
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return home.file("direkt.pdf"); };
        home.messages().queueChoice(4); // "Abbrechen"
        ReportPrinter::run(RegisterReports::folderRegister({{1, "Auto"}}), nullptr);
        QCOMPARE(home.messages().shown.size(), 1);
        QCOMPARE(home.messages().shown[0].choices,
                 (QStringList{"Drucken", "Anderer Drucker", "Als PDF speichern", "Abbrechen"}));
        QVERIFY(home.messages().shown[0].text.startsWith(
            "Der Bericht \"Kassenzettel-Register\" wird auf dem Drucker"));
        QVERIFY(!QFile::exists(home.file("direkt.pdf")));
        // Choice 3 of the four is "Als PDF speichern".
        home.messages().queueChoice(3);
        ReportPrinter::run(RegisterReports::folderRegister({{1, "Auto"}}), nullptr);
        QVERIFY(QFile::exists(home.file("direkt.pdf")));
        // Saving as PDF does not set a chosen printer, so a later print still asks.
        QVERIFY(ReportPrinter::chosenPrinter().isEmpty());
    }

    // With the preview on the report opens in the preview window, which saves it as PDF.
    void previewSavesPdf() {
        TestHome home;
        Settings::instance().printPreview = true;
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return home.file("vorschau.pdf"); };
        QString shown;
        ReportPrinter::showPreview = [&](QDialog& preview) {
            shown = preview.objectName() + " / " + preview.windowTitle();
            // The PDF action is triggered while the preview is open, so the save runs from inside
            // the preview window.
            preview.findChild<QAction*>("ActionPdf")->trigger();
        };
        QFont font;
        ReportPrinter::run(RegisterReports::spineLabel("Kassenzettel", font, Qt::black), nullptr);
        QCOMPARE(shown, QString("ReportPreview / Druckvorschau - Kassenzettel"));
        // The saved file keeps the label's 65 × 180 mm page, and no message was shown on the way.
        const QSizeF size = pageSizeMm(home.file("vorschau.pdf"));
        QVERIFY(qAbs(size.width() - 65) < 0.3 && qAbs(size.height() - 180) < 0.3);
        QVERIFY(home.messages().texts().isEmpty());
    }
};

QTEST_MAIN(TestRegisterReports)
#include "test_registerreports.moc"
