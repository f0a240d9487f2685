/*
 * Turns raw statement bytes into a result by first working out the format and then handing off to
 * the CAMT.053, MT940 or CSV reader. detectFormat looks only at a decoded head of the file.
 * readStatement checks the whole byte array before dispatch and turns too much size, ZIP archives,
 * unknown formats and stray NUL bytes into failures with German messages. loadStatementFile is the
 * separate step that fetches the bytes from disk under the same size limit; its bytes are what
 * readStatement expects.
 */
#include "statementreader.h"

#include "camtstatement.h"
#include "mt940statement.h"
#include "statementtext.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace StatementImport {

namespace {

// Checks for a byte-order mark in either UTF-16 byte order; only such files may contain NUL bytes
// as part of their text.
bool hasUtf16Bom(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The beginning of the file as text, enough to tell the formats apart.
QString head(const QByteArray& bytes) {
    // Only the first 8 KiB are decoded, because the markers detectFormat looks for sit near the
    // start; this also bounds the work on large files.
    const QByteArray part = bytes.left(8192);
    if (hasUtf16Bom(part)) {
        QStringDecoder utf16(part.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(QByteArrayView(part).sliced(2));
    }
    // Anything without a UTF-16 mark is read as Latin-1, which never fails and keeps ASCII markers
    // intact. A UTF-8 mark is dropped so it cannot hide a leading '<' or ':20:'.
    return QString::fromLatin1(part.startsWith("\xEF\xBB\xBF") ? part.mid(3) : part);
}

} // namespace

StatementFormat detectFormat(const QByteArray& bytes, const QString& fileName) {
    const QString text = head(bytes);
    // The leading-character tests use only the first 300 non-blank characters, so leading white
    // space never decides the format.
    const QString start = text.trimmed().left(300);
    if (start.isEmpty() || start.startsWith(QLatin1String("%PDF")) ||
        start.startsWith(QLatin1String("PK\x03\x04")))
        return StatementFormat::Unknown;
    if (start.startsWith(QLatin1Char('<'))) {
        const QString lower = start.toLower();
        // HTML also starts with '<' and must not reach the CAMT reader.
        if (lower.contains(QLatin1String("<!doctype html")) || lower.contains(QLatin1String("<html")))
            return StatementFormat::Unknown;
        return StatementFormat::Camt053;
    }
    if (start.startsWith(QLatin1String("{1:")))
        return StatementFormat::Mt940;
    // JSON-like text would otherwise fall through to CSV.
    if (start.startsWith(QLatin1Char('{')) || start.startsWith(QLatin1Char('[')))
        return StatementFormat::Unknown;
    // The :20: tag may open the text or any line, while :25: must start a line after the first
    // one.
    const bool hasReference =
        text.startsWith(QLatin1String(":20:")) || text.contains(QLatin1String("\n:20:"));
    const bool hasAccount = text.contains(QLatin1String("\n:25:"));
    if (hasReference && hasAccount)
        return StatementFormat::Mt940;
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // With :20: but no :25: line, only a typical MT940 extension tips the balance; without one the
    // text is treated as CSV.
    if (hasReference &&
        (ext == QLatin1String("sta") || ext == QLatin1String("mt940") || ext == QLatin1String("940")))
        return StatementFormat::Mt940;
    // CSV is the fallback; whether the table is really usable is left to readCsv.
    return StatementFormat::Csv;
}

StatementResult readStatement(const QByteArray& bytes, const QString& fileName,
                              const std::optional<CsvColumnMapping>& csvMapping) {
    // The size limit is checked first, so no decoding work is spent on oversized input.
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge();
    // Tested on the raw bytes before detectFormat, so a ZIP archive gets its own unpacking hint
    // instead of the generic message.
    if (bytes.startsWith("PK\x03\x04"))
        return failure(StatementFormat::Unknown, StatementProblem::NotAStatement, 0,
                       QStringLiteral("Die Datei ist ein ZIP-Archiv. Bitte entpacken Sie es und wählen Sie "
                                      "die Kontoauszüge darin einzeln aus."));
    const StatementFormat format = detectFormat(bytes, fileName);
    if (format == StatementFormat::Unknown)
        return failure(format, StatementProblem::NotAStatement, 0, notAStatementText());
    // NUL bytes without a UTF-16 mark: UTF-16 without BOM or a binary file, in any format.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0 && !hasUtf16Bom(bytes))
        return failure(format, StatementProblem::UnknownEncoding, int(bytes.left(nul).count('\n')) + 1,
                       unknownEncodingText());
    switch (format) {
    case StatementFormat::Camt053:
        return readCamt053(bytes);
    case StatementFormat::Mt940:
        return readMt940(bytes);
    case StatementFormat::Csv:
        return readCsv(bytes, csvMapping);
    case StatementFormat::Unknown:
        break;
    }
    // Unknown was already returned above, so this only gives the function a result on every path.
    return failure(format, StatementProblem::NotAStatement, 0, notAStatementText());
}

std::optional<QByteArray> loadStatementFile(const QString& path, QString* error) {
    QFile file(path);
    const auto unreadable = [&] {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = fileTooLarge().error;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // A read can still fail after a successful open; that case is reported the same way as a file
    // that cannot be opened.
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    return bytes;
}

} // namespace StatementImport
