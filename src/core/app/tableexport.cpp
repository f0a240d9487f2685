#include "tableexport.h"

#include "app/textfile.h"
#include "app/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <xlsxwriter.h>
#include <zip.h>

namespace TableExport {

namespace {

constexpr int kProgressStep = 2000;
constexpr qint64 kChunk = 1 << 16;

bool tellProgress(const Progress& progress, int done, int total) {
    return !progress || progress(done, total);
}

// Texts that a spreadsheet takes for a formula ("=SUMME(...)", "+49 …", "@…", "-Rest")
// are kept as text.
bool looksLikeFormula(const QString& text) {
    if (text.size() < 2)
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@');
}

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

QString plainAmount(Money money) {
    const bool cents = money.raw() % 100 == 0;
    return money.toText(false, cents ? 2 : 4);
}

QString csvField(const Value& value, Kind kind) {
    QString text;
    switch (kind) {
    case Kind::Date:
        return dateText(value.date);
    case Kind::Money:
        return value.empty ? QString() : plainAmount(value.money);
    case Kind::Text:
        text = value.text;
        break;
    }
    if (looksLikeFormula(text))
        text.prepend(QLatin1Char('\''));
    // Line breaks inside a field the way spreadsheet programs write them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace {

QString csvRecord(const Table& table, int r, QVector<Value>& cells) {
    cells.fill(Value(), table.columns.size());
    table.row(r, cells);
    QString line;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (c > 0)
            line += QLatin1Char(';');
        line += csvField(cells.at(c), table.columns.at(c).kind);
    }
    line += QLatin1String("\r\n");
    return line;
}

QString csvHeader(const Table& table) {
    QString line;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (c > 0)
            line += QLatin1Char(';');
        Value v;
        v.text = table.columns.at(c).title;
        line += csvField(v, Kind::Text);
    }
    return line + QLatin1String("\r\n");
}

QByteArray encode(const QString& text, Encoding encoding, int* replaced) {
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    return TextFile::toWindows1252(text, replaced);
}

QByteArray bom(Encoding encoding) {
    return encoding == Encoding::Utf8 ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
}

} // namespace

QByteArray csv(const Table& table, Encoding encoding, int* replaced) {
    int count = 0;
    QString text = csvHeader(table);
    QVector<Value> cells;
    for (int r = 0; r < table.rows; ++r)
        text += csvRecord(table, r, cells);
    const QByteArray bytes = bom(encoding) + encode(text, encoding, &count);
    if (replaced)
        *replaced = count;
    return bytes;
}

Result writeCsv(const Table& table, const QString& path, Encoding encoding, const Progress& progress) {
    Result result;
    WholeFile file(path);
    if (!file.open()) {
        result.error = file.error();
        return result;
    }
    QString chunk = csvHeader(table);
    QVector<Value> cells;
    auto flushChunk = [&] {
        const bool ok = file.write(encode(chunk, encoding, &result.replaced));
        chunk.clear();
        return ok;
    };
    if (!file.write(bom(encoding))) {
        result.error = file.error();
        return result;
    }
    for (int r = 0; r < table.rows; ++r) {
        chunk += csvRecord(table, r, cells);
        if (chunk.size() >= kChunk && !flushChunk()) {
            result.error = file.error();
            return result;
        }
        if ((r + 1) % kProgressStep == 0 && !tellProgress(progress, r + 1, table.rows)) {
            file.cancel();
            result.cancelled = true;
            return result;
        }
    }
    if (!flushChunk() || !file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

// The workbook's sheet name: at most 31 characters, none of []:*?/\ .
QByteArray sheetName(const QString& wanted) {
    QString name = wanted.isEmpty() ? QStringLiteral("Tabelle1") : wanted;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    return name.left(31).toUtf8();
}

// The workbook is checked as a whole before it goes anywhere: libxlsxwriter does not see
// every failed write of its temporary parts, so a temporary folder that ran full could
// give a well-formed archive with a cut-off sheet. Every part is read to its end (which
// checks its CRC) and every XML part must end with its closing tag.
bool archiveIsWhole(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!archive)
        return false;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    bool ok = entries > 0;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (zip_int64_t i = 0; ok && i < entries; ++i) {
        const QByteArray name = zip_get_name(archive, zip_uint64_t(i), 0);
        zip_file_t* part = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!part) {
            ok = false;
            break;
        }
        QByteArray tail;
        zip_int64_t n = 0;
        while ((n = zip_fread(part, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            tail = (tail + buffer.left(qsizetype(n))).right(64);
        const bool read = zip_fclose(part) == 0 && n == 0;
        tail = tail.trimmed();
        const bool xml = name.endsWith(".xml") || name.endsWith(".rels");
        const bool sheet = name.startsWith("xl/worksheets/");
        ok = read && (!xml || tail.endsWith('>')) && (!sheet || tail.endsWith("</worksheet>"));
    }
    zip_discard(archive);
    return ok;
}

// About how many lines a text takes in a wrapped column of the given width.
int wrappedLines(const QString& text, double width) {
    int lines = 0;
    for (QStringView paragraph : QStringView(text).split(QLatin1Char('\n')))
        lines += std::max<int>(1, int(std::ceil(paragraph.size() / std::max(1.0, width * 1.1))));
    return lines;
}

// libxlsxwriter does not see failed writes of its temporary parts; after a failure a
// trial write of a MiB into the same folder shows whether the disk was the reason. Gives
// the system's error number, 0 when the write went through.
int trialWrite(const QString& folder) {
    QFile f(QDir(folder).filePath(QStringLiteral("probe")));
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        return errno;
    const QByteArray block(1 << 16, '\0');
    int error = 0;
    for (int i = 0; i < 16 && error == 0; ++i) {
        errno = 0;
        if (f.write(block) != block.size())
            error = errno != 0 ? errno : EIO;
    }
    errno = 0;
    if (error == 0 && !f.flush())
        error = errno != 0 ? errno : EIO;
    f.close();
    f.remove();
    return error;
}

// Why libxlsxwriter could not build the workbook in its folder (work), in German: the
// system's reason (a full disk above all), else what the library reports. Its own texts
// ("Zip generic error ZIP_ERRNO") mean nothing to a user.
QString workbookFailure(lxw_error error, int systemError, const QString& work) {
    const QString where = QStringLiteral("beim Zusammenstellen im temporären Ordner \"%1\"")
                              .arg(QDir::toNativeSeparators(QFileInfo(work).absolutePath()));
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("zu wenig Arbeitsspeicher");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: {
        // Only an error of writing is taken as the reason; errno may hold anything else.
        const bool writing = systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG ||
                             systemError == EROFS || systemError == EIO || systemError == EACCES;
        const int disk = writing ? systemError : trialWrite(work);
        return disk != 0 ? WholeFile::reason(disk, QDir(work).filePath(QStringLiteral("mappe.xlsx"))) +
                               QStringLiteral(", ") + where
                         : QStringLiteral("die Arbeitsmappe ließ sich nicht zusammenstellen, ") + where;
    }
    default:
        return QStringLiteral("die Excel-Ausgabe meldet den inneren Fehler Nr. %1").arg(int(error));
    }
}

// The cell formats of the sheet.
struct XlsxFormats {
    lxw_format* header;
    lxw_format* date;
    lxw_format* money;
    lxw_format* text;
    lxw_format* centred;
    lxw_format* wrapped;
};

XlsxFormats addFormats(lxw_workbook* book) {
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE1E1E1);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    format_set_align(date, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00 \"\xE2\x82\xAC\";[Red]-#,##0.00 \"\xE2\x82\xAC\"");
    format_set_align(money, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* text = workbook_add_format(book);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(centred, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* wrapped = workbook_add_format(book);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    return {header, date, money, text, centred, wrapped};
}

// The first error of the calls into the workbook; later calls are still made, so the
// workbook can be closed, but the first error is the one reported.
class FirstError {
public:
    bool check(lxw_error e) {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
        return e == LXW_NO_ERROR;
    }
    bool any() const { return m_error != LXW_NO_ERROR; }
    lxw_error error() const { return m_error; }

private:
    lxw_error m_error = LXW_NO_ERROR;
};

// One row of values below the header with the height its wrapped texts need; counts the texts cut to the cell
// limit in *cut.
void writeXlsxRow(lxw_worksheet* sheet, lxw_row_t row, const Table& table, const QVector<Value>& cells,
                  const XlsxFormats& formats, FirstError& errors, int* cut) {
    const int columns = int(table.columns.size());
    // Spreadsheet programs do not always fit a row to wrapped text when they open
    // a file, so a row with several lines says its height itself.
    int lines = 1;
    for (int c = 0; c < columns; ++c)
        if (table.columns.at(c).wrap)
            lines = std::max(lines, wrappedLines(cells.at(c).text, table.columns.at(c).width));
    if (lines > 1)
        errors.check(worksheet_set_row(sheet, row, std::min(409.0, 15.0 * lines), nullptr));
    for (int c = 0; c < columns; ++c) {
        const Value& v = cells.at(c);
        const Column& col = table.columns.at(c);
        switch (col.kind) {
        case Kind::Date:
            if (v.date.isValid()) {
                lxw_datetime d = {v.date.year(), v.date.month(), v.date.day(), 0, 0, 0};
                errors.check(worksheet_write_datetime(sheet, row, lxw_col_t(c), &d, formats.date));
            }
            break;
        case Kind::Money:
            if (!v.empty)
                errors.check(
                    worksheet_write_number(sheet, row, lxw_col_t(c), v.money.toDouble(), formats.money));
            break;
        case Kind::Text: {
            if (v.text.isEmpty())
                break;
            QString s = v.text;
            s.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (s.size() > kMaxCellText) {
                s.truncate(kMaxCellText);
                if (s.back().isHighSurrogate())
                    s.chop(1);
                ++*cut;
            }
            errors.check(worksheet_write_string(sheet, row, lxw_col_t(c), s.toUtf8().constData(),
                                                col.wrap      ? formats.wrapped
                                                : col.centred ? formats.centred
                                                              : formats.text));
            break;
        }
        }
    }
}

// Frozen header with a filter, repeated on every printed page, A4 landscape, one page wide.
void finishSheet(lxw_worksheet* sheet, const Table& table, FirstError& errors) {
    const int columns = int(table.columns.size());
    worksheet_freeze_panes(sheet, 1, 0);
    if (columns > 0)
        errors.check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(table.rows), lxw_col_t(columns - 1)));
    errors.check(worksheet_repeat_rows(sheet, 0, 0));
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_fit_to_pages(sheet, 1, 0);
    errors.check(worksheet_set_footer(sheet, "&CSeite &P von &N"));
}

// Copies the finished workbook over the target in one step; false with result.error set
// when it could not.
bool copyOverTarget(const QString& builtPath, const QString& path, bool existed, Result& result) {
    auto fail = [&](const QString& reason) {
        result.error = WholeFile::message(path, reason, existed);
        return false;
    };
    QFile source(builtPath);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly))
        return fail(WholeFile::reason(errno, builtPath));
    WholeFile file(path);
    if (!file.open()) {
        result.error = file.error();
        return false;
    }
    while (!source.atEnd()) {
        errno = 0;
        const QByteArray bytes = source.read(kChunk);
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError) {
            const int error = errno;
            file.cancel();
            return fail(WholeFile::reason(error, builtPath));
        }
        if (!file.write(bytes)) {
            result.error = file.error();
            return false;
        }
    }
    if (!file.commit()) {
        result.error = file.error();
        return false;
    }
    return true;
}

} // namespace

Result writeXlsx(const Table& table, const QString& path, const Progress& progress) {
    Result result;
    const bool existed = QFileInfo::exists(path);
    auto failWith = [&](const QString& reason) {
        result.error = WholeFile::message(path, reason, existed);
        return result;
    };
    if (table.rows > kMaxXlsxRows)
        return failWith(QStringLiteral("eine Excel-Tabelle fasst höchstens %1 Zeilen, die Liste hat %2")
                            .arg(QLocale(QLocale::German).toString(kMaxXlsxRows),
                                 QLocale(QLocale::German).toString(table.rows)));

    // libxlsxwriter writes to a file of its own; it is built in a private folder and only
    // copied over the target once it is whole.
    errno = 0;
    QTemporaryDir work;
    if (!work.isValid())
        return failWith(QStringLiteral("kein temporärer Ordner: ") +
                        WholeFile::reason(errno, QDir::temp().filePath(QStringLiteral("mappe"))));
    const QByteArray built = QFile::encodeName(work.filePath(QStringLiteral("mappe.xlsx")));
    QByteArray tmpdir = QFile::encodeName(work.path());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    options.tmpdir = tmpdir.data();
    errno = 0;
    lxw_workbook* book = workbook_new_opt(built.constData(), &options);
    const QString workFolder = work.path();
    if (!book)
        return failWith(workbookFailure(LXW_ERROR_CREATING_XLSX_FILE, errno, workFolder));

    const QByteArray title = table.title.toUtf8();
    const QByteArray creator = QByteArrayLiteral("Talerwerk2");
    lxw_doc_properties props = {};
    props.title = const_cast<char*>(title.constData());
    props.author = const_cast<char*>(creator.constData());
    workbook_set_properties(book, &props);

    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(table.sheetName).constData());
    const XlsxFormats formats = addFormats(book);
    FirstError errors;
    const int columns = int(table.columns.size());
    for (int c = 0; c < columns; ++c) {
        const Column& col = table.columns.at(c);
        errors.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), col.width, nullptr));
        errors.check(
            worksheet_write_string(sheet, 0, lxw_col_t(c), col.title.toUtf8().constData(), formats.header));
    }

    QVector<Value> cells;
    for (int r = 0; r < table.rows && !errors.any(); ++r) {
        cells.fill(Value(), columns);
        table.row(r, cells);
        const lxw_row_t row = lxw_row_t(r + 1);
        writeXlsxRow(sheet, row, table, cells, formats, errors, &result.cut);
        if ((r + 1) % kProgressStep == 0 && !tellProgress(progress, r + 1, table.rows)) {
            workbook_close(book);
            result.cancelled = true;
            return result;
        }
    }
    if (!errors.any())
        finishSheet(sheet, table, errors);
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int systemError = errno;
    if (errors.any())
        return failWith(workbookFailure(errors.error(), systemError, workFolder));
    if (closed != LXW_NO_ERROR)
        return failWith(workbookFailure(closed, systemError, workFolder));
    const QString builtPath = QFile::decodeName(built);
    if (!archiveIsWhole(builtPath))
        return failWith(workbookFailure(LXW_ERROR_ZIP_CLOSE, systemError, workFolder));

    if (!copyOverTarget(builtPath, path, existed, result))
        return result;
    result.ok = true;
    return result;
}

} // namespace TableExport
