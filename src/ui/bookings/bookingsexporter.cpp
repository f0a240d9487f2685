#include "bookingsexporter.h"

#include "app/settings.h"
#include "bookings/bookingsexport.h"
#include "bookingsmodel.h"
#include "store/book.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"

#include <QDir>
#include <QLocale>
#include <QProgressDialog>

namespace {

// Lists from this length on show their progress.
constexpr int kProgressFrom = 20000;

} // namespace

QString BookingsExporter::csvFilter(bool windows1252) {
    return ExportFiles::csvFilter(windows1252);
}

QString BookingsExporter::xlsxFilter() {
    return QStringLiteral("Excel-Arbeitsmappe (*.xlsx)");
}

QString BookingsExporter::suggestedName(const QString& title, Format format) {
    return ExportFiles::fileName(QStringLiteral("Buchungen ") + title,
                                 format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

bool BookingsExporter::run(Format format, QWidget* parent, Book& book, const BookingsModel& model,
                           const QString& title) {
    const int rows = model.totalRows(); // every row listed, not the grid's window
    if (rows == 0) {
        Messages::information(
            QStringLiteral("Die Liste enthält keine Buchungen, es gibt nichts zu exportieren."));
        return false;
    }
    const bool csv = format == Format::Csv;
    if (!csv && rows > TableExport::kMaxXlsxRows) {
        Messages::information(
            QStringLiteral("Die Liste hat %1 Buchungen, eine Excel-Tabelle fasst höchstens %2. "
                           "Bitte den Zeitraum eingrenzen oder als CSV exportieren.")
                .arg(QLocale(QLocale::German).toString(rows),
                     QLocale(QLocale::German).toString(TableExport::kMaxXlsxRows)));
        return false;
    }

    const bool was1252 = ExportFiles::csvWindows1252();
    const QStringList filters =
        csv ? QStringList{csvFilter(false), csvFilter(true)} : QStringList{xlsxFilter()};
    QString filter = csv ? csvFilter(was1252) : xlsxFilter();
    QString path = ExportFiles::choose(parent,
                                       csv ? QStringLiteral("Buchungen exportieren als CSV")
                                           : QStringLiteral("Buchungen exportieren als Excel"),
                                       QDir(ExportFiles::folder()).filePath(suggestedName(title, format)),
                                       filters, &filter);
    if (path.isEmpty())
        return false;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    const bool windows1252 = csv && filter == csvFilter(true);

    // The rows as they stand now; the grid may change while the file is written.
    QVector<BookingsExport::Line> lines;
    lines.reserve(rows);
    QVector<qint64> nrs;
    nrs.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        lines.append(model.line(r));
        nrs.append(lines.last().nr);
    }
    BookingsExport::BookTexts texts;
    try {
        texts = BookingsExport::readTexts(book, nrs);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Bemerkungen der Buchungen ließen sich nicht lesen: ") +
                        e.message());
        return false;
    }
    const TableExport::Table table = BookingsExport::table(
        title, rows, [&lines](int r) { return lines.at(r); }, std::move(texts));

    std::unique_ptr<QProgressDialog> progressDialog;
    TableExport::Progress progress;
    if (rows >= kProgressFrom) {
        progressDialog =
            std::make_unique<QProgressDialog>(QStringLiteral("Die Buchungen werden exportiert ..."),
                                              QStringLiteral("Abbrechen"), 0, rows, parent);
        progressDialog->setWindowTitle(QStringLiteral("Export"));
        progressDialog->setWindowModality(Qt::WindowModal);
        progressDialog->setMinimumDuration(300);
        progress = [&progressDialog](int done, int) {
            progressDialog->setValue(done);
            return !progressDialog->wasCanceled();
        };
    }
    const TableExport::Result result =
        csv ? TableExport::writeCsv(
                  table, path, windows1252 ? TableExport::Encoding::Windows1252 : TableExport::Encoding::Utf8,
                  progress)
            : TableExport::writeXlsx(table, path, progress);
    progressDialog.reset();
    if (result.cancelled)
        return false;
    if (!result.ok) {
        Messages::error(result.error);
        return false;
    }
    if (csv)
        Settings::instance().exportzeichensatz =
            windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
    ExportFiles::rememberFolder(path, csv ? QStringList{QStringLiteral("CSV-Zeichensatz")} : QStringList());

    QString text =
        (rows == 1 ? QStringLiteral("1 Buchung wurde")
                   : QLocale(QLocale::German).toString(rows) + QStringLiteral(" Buchungen wurden")) +
        QStringLiteral(" exportiert nach\n") + QDir::toNativeSeparators(path);
    if (result.replaced > 0)
        text +=
            QStringLiteral("\n\n%1 Zeichen gibt es in Windows-1252 nicht, sie stehen als \"?\" in der Datei.")
                .arg(result.replaced);
    if (result.cut > 0)
        text +=
            QStringLiteral("\n\n%1 Bemerkungen waren länger als die %2 Zeichen einer Excel-Zelle und wurden "
                           "gekürzt.")
                .arg(result.cut)
                .arg(QLocale(QLocale::German).toString(TableExport::kMaxCellText));
    ExportFiles::tellWritten(path, text);
    return true;
}
