#include "bookingsexporter.h"

#include "app/home.h"
#include "app/settings.h"
#include "app/shell.h"
#include "bookings/bookingsexport.h"
#include "bookingsmodel.h"
#include "store/book.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QStandardPaths>

namespace {

// Lists from this length on show their progress.
constexpr int kProgressFrom = 20000;

QString startFolder() {
    const QString remembered = Settings::instance().exportordner;
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberFolder(const QString& path, const QString* charset) {
    Settings& s = Settings::instance();
    s.exportordner = QFileInfo(path).absolutePath();
    QStringList keys{QStringLiteral("Ordner")};
    if (charset) {
        s.exportzeichensatz = *charset;
        keys << QStringLiteral("CSV-Zeichensatz");
    }
    // Not being able to remember the folder is no reason to trouble the user.
    s.writeNow(Home::settingsFile(), keys);
}

BookingsExport::Line lineOf(const GridRow& g) {
    BookingsExport::Line l;
    l.nr = g.nr;
    l.date = g.date;
    l.interval = g.interval;
    l.amount = g.amount;
    l.karte = g.karte;
    l.abgleich = g.abgleich;
    l.ohnewertung = g.ohnewertung;
    l.main = g.main;
    l.sub = g.sub;
    l.adressenNr = g.adressenNr;
    l.kundenNr = g.kundenNr;
    l.company = g.company;
    l.costCentre = g.costCentre;
    return l;
}

} // namespace

namespace {

QString askExportFile(QWidget* parent, const QString& caption, const QString& suggested,
                      const QStringList& filters, QString* filter) {
    OnTopSuspend guard;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")),
                                        filter);
}

} // namespace

std::function<QString(QWidget*, const QString&, const QString&, const QStringList&, QString*)>
    BookingsExporter::chooseFile = askExportFile;

void BookingsExporter::resetSeams() {
    chooseFile = askExportFile;
}

QString BookingsExporter::csvFilter(bool windows1252) {
    return windows1252 ? QStringLiteral("CSV-Datei, Zeichensatz Windows-1252 (*.csv)")
                       : QStringLiteral("CSV-Datei, Zeichensatz UTF-8 (*.csv)");
}

QString BookingsExporter::xlsxFilter() {
    return QStringLiteral("Excel-Arbeitsmappe (*.xlsx)");
}

QString BookingsExporter::suggestedName(const QString& title, Format format) {
    QString name = QStringLiteral("Buchungen ") + title.simplified();
    name.replace(QStringLiteral(" / "), QStringLiteral(" - "));
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return name.trimmed() + (format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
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

    const bool was1252 = Settings::instance().exportzeichensatz == QLatin1String("Windows-1252");
    const QStringList filters =
        csv ? QStringList{csvFilter(false), csvFilter(true)} : QStringList{xlsxFilter()};
    QString filter = csv ? csvFilter(was1252) : xlsxFilter();
    QString path = chooseFile(parent,
                              csv ? QStringLiteral("Buchungen exportieren als CSV")
                                  : QStringLiteral("Buchungen exportieren als Excel"),
                              QDir(startFolder()).filePath(suggestedName(title, format)), filters, &filter);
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
        lines.append(lineOf(model.row(r)));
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
    const QString charset = windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
    rememberFolder(path, csv ? &charset : nullptr);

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
    Messages::Choice c;
    c.caption = QStringLiteral("Export");
    c.text = text;
    c.captions = {QStringLiteral("OK"), QStringLiteral("Datei öffnen")};
    c.defaultButton = 1;
    c.escapeButton = 1;
    if (Messages::current().choose(c) == 2)
        Shell::current().openUrl(path);
    return true;
}
