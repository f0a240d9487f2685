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
#include <optional>

namespace {

// Lists from this length on show their progress.
constexpr int kProgressFrom = 20000;

// The file chosen and, for CSV, its character set.
struct Target {
    QString path;
    bool windows1252 = false;
};

// An empty list and one too long for a workbook are refused with a word why.
bool exportable(int rows, bool csv) {
    if (rows == 0) {
        Messages::information(
            QStringLiteral("Die Liste enthält keine Buchungen, es gibt nichts zu exportieren."));
        return false;
    }
    if (!csv && rows > TableExport::kMaxXlsxRows) {
        Messages::information(
            QStringLiteral("Die Liste hat %1 Buchungen, eine Excel-Tabelle fasst höchstens %2. "
                           "Bitte den Zeitraum eingrenzen oder als CSV exportieren.")
                .arg(QLocale(QLocale::German).toString(rows),
                     QLocale(QLocale::German).toString(TableExport::kMaxXlsxRows)));
        return false;
    }
    return true;
}

// The save dialog in the remembered folder with the suggested name; the suffix is added
// when it was left off.
std::optional<Target> chooseTarget(BookingsExporter::Format format, QWidget* parent, const QString& title) {
    const bool csv = format == BookingsExporter::Format::Csv;
    const bool was1252 = ExportFiles::csvWindows1252();
    const QStringList filters =
        csv ? QStringList{BookingsExporter::csvFilter(false), BookingsExporter::csvFilter(true)}
            : QStringList{BookingsExporter::xlsxFilter()};
    QString filter = csv ? BookingsExporter::csvFilter(was1252) : BookingsExporter::xlsxFilter();
    QString path = ExportFiles::choose(
        parent,
        csv ? QStringLiteral("Buchungen exportieren als CSV")
            : QStringLiteral("Buchungen exportieren als Excel"),
        QDir(ExportFiles::folder()).filePath(BookingsExporter::suggestedName(title, format)), filters,
        &filter);
    if (path.isEmpty())
        return std::nullopt;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return Target{path, csv && filter == BookingsExporter::csvFilter(true)};
}

// A list holding split bookings: a line per part, or the payment alone? Nothing when the
// export was cancelled.
std::optional<BookingsExport::Splits> askSplits() {
    Messages::Choice c;
    c.caption = QStringLiteral("Buchungen exportieren");
    c.text = QStringLiteral("Die Liste enthält aufgeteilte Buchungen.\n\nAufgeteilte Buchungen:");
    c.captions = {QStringLiteral("je Teil eine Zeile"), QStringLiteral("nur die Zahlung"),
                  QStringLiteral("Abbrechen")};
    c.defaultButton = 1;
    c.escapeButton = 3;
    switch (Messages::current().choose(c)) {
    case 1:
        return BookingsExport::Splits::PerPart;
    case 2:
        return BookingsExport::Splits::PaymentOnly;
    default:
        return std::nullopt;
    }
}

// The rows as they stand now, with their remarks from the book; the grid may change while
// the file is written.
std::optional<TableExport::Table> listedTable(Book& book, const BookingsModel& model, int rows,
                                              const QString& title) {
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
        return std::nullopt;
    }
    BookingsExport::Splits splits = BookingsExport::Splits::PaymentOnly;
    if (!texts.parts.isEmpty()) {
        const std::optional<BookingsExport::Splits> chosen = askSplits();
        if (!chosen)
            return std::nullopt;
        splits = *chosen;
    }
    // The table reads its rows later: it keeps the lines (shared, not copied).
    return BookingsExport::table(
        title, rows, [lines](int r) { return lines.at(r); }, std::move(texts), splits);
}

// Writes the file; a long list shows its progress and can be cancelled.
TableExport::Result writeTable(const TableExport::Table& table, const Target& target, bool csv, int rows,
                               QWidget* parent) {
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
    return csv ? TableExport::writeCsv(table, target.path,
                                       target.windows1252 ? TableExport::Encoding::Windows1252
                                                          : TableExport::Encoding::Utf8,
                                       progress)
               : TableExport::writeXlsx(table, target.path, progress);
}

// What was written where, and what did not fit as it was.
QString writtenText(int rows, const QString& path, const TableExport::Result& result) {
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
    return text;
}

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
    const bool csv = format == Format::Csv;
    if (!exportable(rows, csv))
        return false;
    // Read first: a list with split bookings asks how to write them before the file is chosen.
    std::optional<TableExport::Table> table = listedTable(book, model, rows, title);
    if (!table)
        return false;
    if (!csv && table->rows > TableExport::kMaxXlsxRows)
        return exportable(table->rows, csv);
    const std::optional<Target> target = chooseTarget(format, parent, title);
    if (!target)
        return false;
    const TableExport::Result result = writeTable(*table, *target, csv, rows, parent);
    if (result.cancelled)
        return false;
    if (!result.ok) {
        Messages::error(result.error);
        return false;
    }
    if (csv)
        Settings::instance().exportCsvEncoding =
            target->windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
    ExportFiles::rememberFolder(target->path,
                                csv ? QList<Settings::Key>{Settings::Key::exportCsvEncoding} : QList<Settings::Key>());
    ExportFiles::tellWritten(target->path, writtenText(rows, target->path, result));
    return true;
}
