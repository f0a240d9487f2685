#include "sheetexport.h"

#include "app/textfile.h"
#include "app/wholefile.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextDocument>

namespace SheetExport {

namespace {

QString plainText(const QTextDocument& doc) {
    QString text = doc.toPlainText();
    // Pictures and other embedded objects have no plain-text form.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

struct Target {
    QString path;
    qint64 id = 0;
};

// The files of "export all" in the user's order; names that cannot be a file name here
// count as skipped.
QVector<Target> plan(Book& book, const QString& folder, Format format, int* skipped) {
    const QDir dir(folder);
    QVector<Target> targets;
    QSet<QString> taken;
    *skipped = 0;
    for (const NoteSheets::Entry& e : NoteSheets::list(book, false)) {
        const QString file = e.name + QLatin1Char('.') + extension(format);
        // Case is ignored: two names differing only in case are one file on many drives.
        if (e.name.trimmed().isEmpty() || e.name.contains(QLatin1Char('/')) || e.name.contains(QChar::Null) ||
            taken.contains(file.toLower())) {
            ++*skipped;
            continue;
        }
        taken.insert(file.toLower());
        targets.append({dir.filePath(file), e.id});
    }
    return targets;
}

} // namespace

Format formatOfPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 ? Format::Text
                                                                                            : Format::Rtf;
}

QString extension(Format format) {
    return format == Format::Text ? QStringLiteral("txt") : QStringLiteral("rtf");
}

QByteArray encode(const QTextDocument& doc, Format format) {
    return format == Format::Text ? plainText(doc).toUtf8() : RtfWriter::writeRtf(doc);
}

QByteArray encodeStored(const QByteArray& content, Format format) {
    if (format == Format::Rtf && RtfReader::isRtf(content))
        return content;
    QTextDocument doc;
    RtfReader::readRtf(content, &doc);
    return encode(doc, format);
}

bool writeDocument(const QTextDocument& doc, const QString& path, Format format, QString* error) {
    return WholeFile::writeAll(path, encode(doc, format), error);
}

bool exportSheet(Book& book, qint64 id, const QString& path, Format format, QString* error) {
    const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(book, id);
    if (!sheet) {
        if (error)
            *error = QStringLiteral("Zettel nicht gefunden");
        return false;
    }
    return WholeFile::writeAll(path, encodeStored(sheet->content, format), error);
}

ReadResult readFile(const QString& path, Format format, QTextDocument* doc) {
    ReadResult r;
    const QString shown = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message =
            QStringLiteral("Die Datei \"%1\" lässt sich nicht lesen (%2).").arg(shown, f.errorString());
        return r;
    }
    const QString tooLarge =
        QStringLiteral("Die Datei \"%1\" ist größer als %2 MB und wird nicht als Merkzettel "
                       "eingelesen.")
            .arg(shown)
            .arg(kMaxFileBytes / (1024 * 1024));
    if (f.size() > kMaxFileBytes) {
        r.message = tooLarge;
        return r;
    }
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        r.message =
            QStringLiteral("Die Datei \"%1\" lässt sich nicht lesen (%2).").arg(shown, f.errorString());
        return r;
    }
    if (bytes.size() > kMaxFileBytes) {
        r.message = tooLarge;
        return r;
    }
    const qsizetype paragraphs = format == Format::Text ? std::min(kMaxParagraphs + 1, bytes.count('\n') + 1)
                                                        : RtfReader::paragraphCount(bytes, kMaxParagraphs);
    if (paragraphs > kMaxParagraphs) {
        r.message = QStringLiteral("Die Datei \"%1\" hat mehr als %2 Absätze und wird nicht als Merkzettel "
                                   "eingelesen.")
                        .arg(shown, QLocale(QLocale::German).toString(qlonglong(kMaxParagraphs)));
        return r;
    }
    r.ok = true;
    if (format == Format::Text) {
        doc->setPlainText(TextFile::decode(bytes));
        return r;
    }
    QString warning;
    if (!RtfReader::readRtf(bytes, doc, &warning))
        r.message = warning;
    return r;
}

QString sheetNameOfFile(const QString& path) {
    QString name = QFileInfo(path).completeBaseName();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>,");
    name.removeIf([](QChar c) { return forbidden.contains(c) || c.category() == QChar::Other_Control; });
    return name.trimmed();
}

NoteSheets::Change importAsNewSheet(Book& book, const QString& path) {
    NoteSheets::Change c;
    const QString name = sheetNameOfFile(path);
    c.message = NoteSheets::checkName(book, name);
    if (!c.message.isEmpty())
        return c;
    QTextDocument doc;
    const ReadResult read = readFile(path, formatOfPath(path), &doc);
    if (!read.ok) {
        c.message = read.message;
        return c;
    }
    c = NoteSheets::create(book, name, RtfWriter::writeRtf(doc));
    if (c.ok)
        c.message = read.message;
    return c;
}

QStringList existingTargets(Book& book, const QString& folder, Format format) {
    int skipped = 0;
    QStringList existing;
    for (const Target& t : plan(book, folder, format, &skipped))
        if (QFileInfo::exists(t.path))
            existing << t.path;
    return existing;
}

ExportAllResult exportAll(Book& book, const QString& folder, Format format, const OverwriteDecider& decide) {
    ExportAllResult r;
    if (!QFileInfo(folder).isDir()) {
        r.cancelled = true;
        r.failures
            << QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(QDir::toNativeSeparators(folder));
        return r;
    }
    const QVector<Target> targets = plan(book, folder, format, &r.skipped);
    QStringList existing;
    for (const Target& t : targets)
        if (QFileInfo::exists(t.path))
            existing << t.path;
    Overwrite decision = Overwrite::All;
    if (!existing.isEmpty())
        decision = decide ? decide(existing) : Overwrite::Cancel;
    if (decision == Overwrite::Cancel) {
        r.cancelled = true;
        return r;
    }
    for (const Target& t : targets) {
        if (decision == Overwrite::SkipExisting && existing.contains(t.path)) {
            r.keptExisting << t.path;
            continue;
        }
        const std::optional<NoteSheets::Sheet> sheet = NoteSheets::load(book, t.id);
        if (!sheet)
            continue;
        QString error;
        if (WholeFile::writeAll(t.path, encodeStored(sheet->content, format), &error))
            r.written << t.path;
        else
            r.failures << error;
    }
    return r;
}

QString ExportAllResult::summary() const {
    return skippedMessage(skipped);
}

QString skippedMessage(int skipped) {
    return QString::number(skipped) +
           QStringLiteral(" Ausgelassene Merkzettel wegen Fehler im Name!  (no >> \\, /, :, *, ?, \", <, >)");
}

QString folderDialogTitle() {
    return QStringLiteral("Ordner Auswählen, für die Sicherung der RTF-Files");
}

} // namespace SheetExport
