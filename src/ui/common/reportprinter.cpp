/*
 * Turns a Report into output: a preview window, a printer or a PDF file. run picks by the preview
 * setting; the preview's print command and printDirectly both offer a PDF when the system has no
 * printer, and remember the printer the user confirmed in s_chosenPrinter so later prints in the
 * run go there without asking. All drawing ends in Report::paint on a QPrinter or QPdfWriter,
 * after prepare has set the device's title and page layout. The dialogs are reached through
 * replaceable function objects, which resetSeams puts back to the system's dialogs.
 */
#include "reportprinter.h"

#include "app/settings.h"
#include "app/wholefile.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Empty until a printer is confirmed; set only when output goes to a native printer, not to a PDF
// picked in the print dialog.
QString s_chosenPrinter;

// A blank or whitespace-only title still gives a file name, from "Bericht".
QString fileNameFor(const QString& title) {
    return ExportFiles::fileName(title.trimmed().isEmpty() ? QStringLiteral("Bericht") : title,
                                 QStringLiteral(".pdf"));
}

// The system default, else the first printer listed, else empty.
QString defaultPrinterName() {
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull())
        return def.printerName();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

void prepare(QPrinter& printer, const Report& report) {
    printer.setDocName(report.title);
    // Not full page: the origin is the top left inside the margins, as Report's paint expects.
    printer.setFullPage(false);
    printer.setPageLayout(report.layout);
}

// Printing on a real printer; without one the report can go into a PDF file instead.
void printOn(const Report& report, QPrinter& printer) {
    prepare(printer, report);
    if (!ReportPrinter::print(report, printer))
        Messages::error(QStringLiteral("Der Bericht \"") + report.title +
                        QStringLiteral("\" konnte nicht gedruckt werden."));
}

// True tells the caller to stop: there was no printer, whether or not the user then saved a PDF.
bool offerPdfInstead(const Report& report, QWidget* parent) {
    if (ReportPrinter::printersAvailable())
        return false;
    if (Messages::confirm(ReportPrinter::noPrinterText()))
        ReportPrinter::saveAsPdf(report, parent);
    return true;
}

// The preview window: Qt's page preview with the report's own commands.
class ReportPreviewDialog : public QDialog {
public:
    ReportPreviewDialog(const Report& report, QWidget* parent)
        : QDialog(parent), m_report(report), m_printer(QPrinter::HighResolution) {
        setObjectName(QStringLiteral("ReportPreview"));
        setWindowTitle(QStringLiteral("Druckvorschau - ") + report.title);
        prepare(m_printer, report);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_preview = new QPrintPreviewWidget(&m_printer, this);
        // The widget asks for pages whenever it needs them, and each time the report is painted
        // afresh on the printer it hands over.
        connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
                [this](QPrinter* printer) { ReportPrinter::print(m_report, *printer); });
        add(bar, QStringLiteral("Drucken"), "ActionDrucken", [this] { printReport(); });
        add(bar, QStringLiteral("Als PDF speichern"), "ActionPdf", [this] {
            if (ReportPrinter::saveAsPdf(m_report, this))
                accept();
        });
        bar->addSeparator();
        add(bar, QStringLiteral("Ganze Seite"), "ActionGanzeSeite", [this] { m_preview->fitInView(); });
        add(bar, QStringLiteral("Seitenbreite"), "ActionSeitenbreite", [this] { m_preview->fitToWidth(); });
        add(bar, QStringLiteral("Vergrößern"), "ActionVergroessern", [this] { m_preview->zoomIn(); });
        add(bar, QStringLiteral("Verkleinern"), "ActionVerkleinern", [this] { m_preview->zoomOut(); });
        bar->addSeparator();
        add(bar, QStringLiteral("Schließen"), "ActionSchliessen", [this] { reject(); });
        layout->addWidget(bar);
        layout->addWidget(m_preview, 1);
        // Tall pages (a spine label) get a narrower window than sheets of paper, but never
        // one that hides commands of the bar behind its overflow button.
        setMinimumWidth(bar->sizeHint().width());
        const QSizeF page = report.layout.fullRect(QPageLayout::Millimeter).size();
        // Width under half the height counts as tall: a 30 × 190 mm label (30 < 95) gets 620 ×
        // 900, A4 (210 ≥ 148.5) gets 900 × 1000.
        resize(page.width() < page.height() / 2 ? QSize(620, 900) : QSize(900, 1000));
        m_preview->fitInView();
    }

private:
    template <typename F> void add(QToolBar* bar, const QString& text, const char* name, F f) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        // The dialog is the connection's context, so the actions' lambdas never run after it is
        // gone.
        connect(a, &QAction::triggered, this, f);
    }

    void printReport() {
        if (offerPdfInstead(m_report, this))
            return;
        QPrinter printer(QPrinter::HighResolution);
        prepare(printer, m_report);
        // A remembered printer preselects the dialog; the new choice is kept only for native
        // output.
        if (!s_chosenPrinter.isEmpty())
            printer.setPrinterName(s_chosenPrinter);
        if (!ReportPrinter::choosePrinter(printer, this))
            return;
        if (printer.outputFormat() == QPrinter::NativeFormat)
            s_chosenPrinter = printer.printerName();
        printOn(m_report, printer);
        accept();
    }

    Report m_report;
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview;
};

} // namespace

QPageLayout Report::a4(double marginMm) {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

QPageLayout Report::page(double widthMm, double heightMm, double marginMm, const QString& name) {
    return QPageLayout(
        QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, name, QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

QFont Report::searchable(QFont font) {
    // Text that is not shaped gets no ligatures; Latin text needs no shaping.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

Report Report::fromDocument(const QString& title, const QPageLayout& layout,
                            std::function<void(QTextDocument& document)> fill) {
    Report r;
    r.title = title;
    r.layout = layout;
    // fill is copied into the lambda and runs on every paint, so each device gets a document laid
    // out with its own metrics.
    r.paint = [fill](QPainter& painter, QPagedPaintDevice& device) {
        QTextDocument doc;
        // Laid out for the device, so points come out as points.
        doc.documentLayout()->setPaintDevice(&device);
        fill(doc);
        // Applied after fill, so whatever default font fill set keeps its family and size and only
        // gains the strategy.
        doc.setDefaultFont(searchable(doc.defaultFont()));
        const QSizeF page(device.width(), device.height());
        doc.setPageSize(page);
        // Paper colours, not the screen style's (a dark style has pale text).
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = QPalette(Qt::black, Qt::white);
        context.palette.setColor(QPalette::Text, Qt::black);
        context.palette.setColor(QPalette::Base, Qt::white);
        context.palette.setColor(QPalette::Link, QColor(0, 0, 160));
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                device.newPage();
            painter.save();
            // Page i shifts the document up by i page heights and clips to that slice: with pages
            // 7000 pixels high, page 2 shows document y 7000 to 14000 at the origin.
            painter.translate(0, -i * page.height());
            context.clip = QRectF(QPointF(0, i * page.height()), page);
            painter.setClipRect(context.clip);
            doc.documentLayout()->draw(&painter, context);
            painter.restore();
        }
    };
    return r;
}

namespace {

bool systemHasPrinters() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
    OnTopSuspend guard;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // The report sets its pages itself.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

QString askPdfFile(const QString& suggested, QWidget* parent) {
    OnTopSuspend guard;
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF speichern"), suggested,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
}

void showPreviewModally(QDialog& preview) {
    OnTopSuspend guard;
    preview.exec();
}

} // namespace

// These start as the system's dialogs; tests assign others, and resetSeams restores all four.
std::function<bool()> ReportPrinter::printersAvailable = systemHasPrinters;
std::function<bool(QPrinter&, QWidget*)> ReportPrinter::choosePrinter = systemPrintDialog;
std::function<QString(const QString&, QWidget*)> ReportPrinter::choosePdfFile = askPdfFile;
std::function<void(QDialog&)> ReportPrinter::showPreview = showPreviewModally;

void ReportPrinter::resetSeams() {
    printersAvailable = systemHasPrinters;
    choosePrinter = systemPrintDialog;
    choosePdfFile = askPdfFile;
    showPreview = showPreviewModally;
    forgetPrinter();
}

void ReportPrinter::run(const Report& report, QWidget* parent) {
    if (Settings::instance().printPreview)
        preview(report, parent);
    else
        printDirectly(report, parent);
}

void ReportPrinter::preview(const Report& report, QWidget* parent) {
    ReportPreviewDialog dialog(report, parent);
    showPreview(dialog);
}

void ReportPrinter::printDirectly(const Report& report, QWidget* parent) {
    if (offerPdfInstead(report, parent))
        return;
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, report);
    if (!s_chosenPrinter.isEmpty())
        printer.setPrinterName(s_chosenPrinter);
    // Asks when no printer is confirmed yet or the stored name no longer gives a valid printer;
    // otherwise prints there without a question.
    if (s_chosenPrinter.isEmpty() || !printer.isValid()) {
        // Once per run the user sees where the report goes.
        const QString name = defaultPrinterName();
        Messages::Choice c;
        c.caption = QStringLiteral("Drucken");
        c.text = QStringLiteral("Der Bericht \"") + report.title +
                 QStringLiteral("\" wird auf dem Drucker \"") + name + QStringLiteral("\" gedruckt.");
        c.captions = {QStringLiteral("Drucken"), QStringLiteral("Anderer Drucker"),
                      QStringLiteral("Als PDF speichern"), QStringLiteral("Abbrechen")};
        c.escapeButton = 4;
        // Answers count the captions from 1; escape gives 4 (Abbrechen), which like any other
        // unmatched answer cancels.
        switch (Messages::current().choose(c)) {
        case 1:
            printer.setPrinterName(name);
            break;
        case 2:
            printer.setPrinterName(name);
            if (!choosePrinter(printer, parent))
                return;
            // The report's title and layout are set again after the dialog, whatever it changed
            // there.
            prepare(printer, report);
            break;
        case 3:
            saveAsPdf(report, parent);
            return;
        default:
            return;
        }
        // Only a native printer is remembered, so choosing PDF output in the dialog means the
        // question comes again next time.
        if (printer.outputFormat() == QPrinter::NativeFormat)
            s_chosenPrinter = printer.printerName();
    }
    printOn(report, printer);
}

bool ReportPrinter::saveAsPdf(const Report& report, QWidget* parent) {
    // Suggests a file in the home folder named after the title.
    const QString path = choosePdfFile(QDir::home().filePath(fileNameFor(report.title)), parent);
    if (path.isEmpty())
        return false;
    QString error;
    if (!savePdf(report, path, &error)) {
        Messages::error(error);
        return false;
    }
    return true;
}

bool ReportPrinter::savePdf(const Report& report, const QString& path, QString* error) {
    // The PDF is made in memory and written in one step: the writer does not report
    // failed writes, and a full disk must leave no file cut short behind.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Talerwerk2"));
        // 600 dpi sets the pixels paint measures in, about 23.6 per millimetre.
        writer.setResolution(600);
        writer.setPageLayout(report.layout);
        QPainter painter;
        // The function returns before writeAll, so nothing is written to the path; the flag tells
        // WholeFile::message whether a file is already there.
        if (!painter.begin(&writer)) {
            if (error)
                *error =
                    WholeFile::message(path, QStringLiteral("der Bericht ließ sich nicht als PDF zeichnen"),
                                       QFileInfo::exists(path));
            return false;
        }
        report.paint(painter, writer);
        // The PDF is finished here, inside the block, before its bytes go to disk.
        painter.end();
    }
    return WholeFile::writeAll(path, bytes, error);
}

bool ReportPrinter::print(const Report& report, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    report.paint(painter, printer);
    // A failure while finishing the job counts as not printed.
    return painter.end();
}

QString ReportPrinter::noPrinterText() {
    return QStringLiteral("Es ist kein Drucker eingerichtet, der Bericht kann nicht gedruckt werden.\r\n\r\n"
                          "Soll er stattdessen als PDF-Datei gespeichert werden?");
}

QString ReportPrinter::chosenPrinter() {
    return s_chosenPrinter;
}

void ReportPrinter::forgetPrinter() {
    // The next printDirectly asks for the printer again.
    s_chosenPrinter.clear();
}
