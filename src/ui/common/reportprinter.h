#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

// One printable report: its title, its page and the code that draws it. Reports are
// printed black on white whatever the screen's style: paint sets its own colours.
//
// paint draws every page on the device, starting each further page with device.newPage().
// The painter's origin is the top left of the printable area (inside the margins); its
// size is device.width() × device.height() in device pixels. Fonts given in points come
// out at their size on every device.
struct Report {
    using Paint = std::function<void(QPainter& painter, QPagedPaintDevice& device)>;

    QString title;
    QPageLayout layout;
    Paint paint;

    // An A4 portrait page with equal margins.
    static QPageLayout a4(double marginMm = 10);
    // A page of the given size in millimetres.
    static QPageLayout page(double widthMm, double heightMm, double marginMm,
                            const QString& name = QString());
    // The font for a report's text: its words stay whole in a PDF ("fl" is no ligature
    // glyph), so a search finds them.
    static QFont searchable(QFont font);
    // A report whose content is a text document, paged onto the layout. fill builds the
    // document anew for every output; it is printed black on white whatever the screen's
    // style.
    static Report fromDocument(const QString& title, const QPageLayout& layout,
                               std::function<void(QTextDocument& document)> fill);
};

// Shows, prints or saves a report. With the print preview on ("Druckvorschau") the report
// opens in a preview window that can print it or save it as PDF. With the preview off it
// goes to the printer at once; the first time in a run the user confirms the printer (or
// chooses another, or saves as PDF instead). Without any printer the user is told so and
// may save the report as PDF.
class ReportPrinter {
public:
    static void run(const Report& report, QWidget* parent);
    static void preview(const Report& report, QWidget* parent);
    static void printDirectly(const Report& report, QWidget* parent);
    // Asks for a file name and writes the PDF; false when cancelled or failed (with a message).
    static bool saveAsPdf(const Report& report, QWidget* parent);
    // Writes the report as a PDF file, whole or not at all.
    static bool savePdf(const Report& report, const QString& path, QString* error = nullptr);
    // Draws the report on a printer whose page layout is already set.
    static bool print(const Report& report, QPrinter& printer);

    static QString noPrinterText();
    // The printer confirmed for this run; cleared to ask again.
    static QString chosenPrinter();
    static void forgetPrinter();

    // Seams; tests replace them.
    static std::function<bool()> printersAvailable;
    // The system's print dialog on the printer; false when cancelled.
    static std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    // The file to save a PDF to; empty when cancelled.
    static std::function<QString(const QString& suggested, QWidget* parent)> choosePdfFile;
    // Shows the preview window modally.
    static std::function<void(QDialog& preview)> showPreview;
    // Puts every seam back to the system's dialogs and forgets the confirmed printer.
    static void resetSeams();
};
