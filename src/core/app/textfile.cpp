#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QString decode(const QByteArray& raw) {
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // One byte-order mark at the start is the encoding's; the decoder must not eat a
    // second one that belongs to the first line (read() drops those per line).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (char c : std::as_const(bytes)) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

QByteArray toWindows1252(const QString& text, int* replaced) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        int byte = -1;
        for (int b = 0; b < 32 && byte < 0; ++b)
            if (kCp1252High[b] == u && u > 0xFF)
                byte = 0x80 + b;
        if (byte < 0) {
            // A pair of surrogates is one character.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            if (replaced)
                ++*replaced;
            byte = '?';
        }
        bytes.append(char(byte));
    }
    return bytes;
}

Lines read(const QString& path) {
    Lines r;
    QFile f(path);
    r.exists = f.exists();
    if (!r.exists)
        return r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.ok = false;
        r.reason = f.errorString();
        return r;
    }
    const QString text = decode(f.readAll());
    r.crlf = text.contains(QLatin1String("\r\n"));
    r.lines = text.split(QLatin1Char('\n'));
    for (QString& l : r.lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // Byte-order marks at a line start (files joined or edited by hand) are invisible
        // and never part of a name, path or key; left in, a line of nothing but a mark
        // would count as a line and shift the name/path pairs of the book list.
        while (l.startsWith(QChar(0xFEFF)))
            l.remove(0, 1);
    }
    if (!r.lines.isEmpty() && r.lines.last().isEmpty())
        r.lines.removeLast();
    return r;
}

bool write(const QString& path, const QStringList& lines, const QString& eol, QString* reason) {
    QString text;
    for (const QString& l : lines)
        text += l + eol;
    return writeWhole(path, text.toUtf8(), reason);
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    // Only a file that was there before can stay as it was.
    const bool existed = QFileInfo::exists(path);
    QSaveFile f(path);
    auto fail = [&](const QString& what) {
        const QString system = f.errorString();
        f.cancelWriting();
        if (reason)
            *reason = what + QStringLiteral(" (") + system +
                      (existed ? QStringLiteral("). Die bisherige Datei bleibt unverändert.")
                               : QStringLiteral("). Die Datei wurde nicht angelegt."));
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Die Datei lässt sich nicht anlegen"));
    // QSaveFile::commit() only sees errors of write() itself; a failing flush of the
    // buffered bytes would still be renamed over the original, so flush first.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Schreibfehler, ist der Datenträger voll?"));
    if (!f.commit())
        return fail(QStringLiteral("Die Datei lässt sich nicht ersetzen"));
    return true;
}

} // namespace TextFile
