/*
 * Checks that note sheets written out as RTF or plain text files come back in as new sheets. It
 * also checks how files are read into a page, how oversized files are refused and how failed
 * writes are reported. Each test builds a fresh ExportFixture: a new book in a temporary home and
 * an empty export folder. Its sheets are stored as RTF whose first four characters are bold, so
 * the font weight near the start tells whether formatting survived. exportAll tests steer
 * overwriting through a callback that receives the existing target paths and returns an Overwrite
 * choice.
 */
#include "notes/notesheets.h"
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"
#include "notes/sheetexport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <optional>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_sheetexport {

using namespace SheetExport;

namespace {

// Members are built in declaration order, so the temporary home exists before the book file
// "n.mdb" is opened inside it. The export folder is created up front so every test can write into
// it at once.
struct ExportFixture {
    TestHome home;
    Book book;
    QString folder;
    ExportFixture() {
        openNewBook(book, home.file("n.mdb"));
        folder = home.file("export");
        QDir().mkpath(folder);
    }
    // Creates a sheet through NoteSheets and stops the whole run if creation is refused. It then
    // stores bold-then-plain RTF as its content and returns the new sheet's id for export calls.
    qint64 sheet(const QString& name, const QString& text) {
        const NoteSheets::Change c = NoteSheets::create(book, name);
        if (!c.ok)
            qFatal("create %s: %s", qPrintable(name), qPrintable(c.message));
        QTextDocument doc;
        QTextCursor cur(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // For "Alpha Text" this makes "Alph" bold and "a Text" plain. A position of 2 therefore
        // always falls inside the bold part.
        cur.insertText(text.left(4), bold);
        cur.insertText(text.mid(4), QTextCharFormat());
        NoteSheets::storeContent(book, c.id, RtfWriter::writeRtf(doc), 0xFFFFFF);
        return c.id;
    }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }
};

// Gives the plain text of exported RTF bytes, so file contents compare against sheet text whatever
// formatting the writer added.
QString plainOf(const QByteArray& rtf) {
    QTextDocument doc;
    RtfReader::readRtf(rtf, &doc);
    return doc.toPlainText();
}

} // namespace

class TestSheetExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The "TXT" row shows that formatOfPath treats an upper-case extension as text, just as it
    // treats "txt".
    void oneSheetRoundTrip_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("keepsBold");
        QTest::newRow("rtf") << "rtf" << true;
        QTest::newRow("txt") << "txt" << false;
        QTest::newRow("TXT") << "TXT" << false;
    }
    void oneSheetRoundTrip() {
        QFETCH(QString, extension);
        QFETCH(bool, keepsBold);
        ExportFixture f;
        const QString text = "Fett und Umlaute äöüß € – O'Brien\nzweite Zeile";
        const qint64 id = f.sheet("Einkauf", text);
        const QString path = f.file("Kopie von Einkauf." + extension);
        QString error;
        QVERIFY2(exportSheet(f.book, id, path, formatOfPath(path), &error), qPrintable(error));
        // Plain text is written as bare UTF-8 with nothing added, so umlauts, ß, the euro sign,
        // the dash, the apostrophe and the newline must match byte for byte.
        if (!keepsBold)
            QCOMPARE(QString::fromUtf8(readBytes(path)), text);

        const NoteSheets::Change c = importAsNewSheet(f.book, path);
        QVERIFY2(c.ok, qPrintable(c.message));
        const std::optional<NoteSheets::Sheet> s = NoteSheets::load(f.book, c.id);
        QCOMPARE(s->name, QString("Kopie von Einkauf"));
        // A new book already holds one sheet, and the fixture added "Einkauf" as the second, so
        // the import lands third.
        QCOMPARE(s->position, 3);
        QTextDocument back;
        QVERIFY(RtfReader::readRtf(s->content, &back));
        QCOMPARE(back.toPlainText(), text);
        QTextCursor cur(&back);
        // The format at position 2 is that of the character before the cursor, the "e" of the bold
        // "Fett". The DemiBold threshold tolerates a bold weight that the read-back rounds
        // differently.
        cur.setPosition(2);
        QCOMPARE(cur.charFormat().fontWeight() >= QFont::DemiBold, keepsBold);

        // The same file again would give a second sheet of that name.
        const NoteSheets::Change again = importAsNewSheet(f.book, path);
        // The file name gives the same sheet name as the first import, so the second import is
        // refused and the count stays 3.
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QString("Dieser Merkzettel existiert schon, Erstellung nicht möglich"));
        QCOMPARE(NoteSheets::count(f.book), 3);
    }

    void editorPageRoundTrip() {
        ExportFixture f;
        QTextDocument doc;
        QTextCursor(&doc).insertText("Seite\tmit Tab und ä\nZeile 2");
        // Both formats must keep the tab, the umlaut and the line break when a page is written and
        // read back. extension(format) supplies the matching suffix.
        for (Format format : {Format::Rtf, Format::Text}) {
            const QString path = f.file("seite." + extension(format));
            QVERIFY(writeDocument(doc, path, format));
            QTextDocument back;
            const ReadResult r = readFile(path, format, &back);
            QVERIFY(r.ok);
            QCOMPARE(back.toPlainText(), doc.toPlainText());
        }
        // A file that cannot be read leaves the page as it was.
        QTextDocument page;
        page.setPlainText("bleibt");
        const ReadResult missing = readFile(f.file("fehlt.rtf"), Format::Rtf, &page);
        QVERIFY(!missing.ok);
        QVERIFY(missing.message.startsWith("Die Datei"));
        QCOMPARE(page.toPlainText(), QString("bleibt"));
        // Importing the missing file fails too, leaving only the sheet a new book starts with.
        QVERIFY(!importAsNewSheet(f.book, f.file("fehlt.rtf")).ok);
        QCOMPARE(NoteSheets::count(f.book), 1);
    }

    void sheetNameOfFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/tmp/Einkauf.rtf"
                               << "Einkauf";
        QTest::newRow("last extension only") << "/tmp/Liste.2024.txt"
                                             << "Liste.2024";
        // The colon, the comma and both asterisks are dropped: "Einkauf: Mai, *neu*" becomes
        // "Einkauf Mai neu" with no doubled spaces.
        QTest::newRow("forbidden characters") << "/tmp/Einkauf: Mai, *neu*.txt"
                                              << "Einkauf Mai neu";
        QTest::newRow("apostrophe kept") << "/tmp/O'Brien.rtf"
                                         << "O'Brien";
        // Removing the question marks leaves a single space, which is trimmed away, so the name is
        // empty.
        QTest::newRow("nothing left") << "/tmp/ ??.rtf"
                                      << "";
    }
    void sheetNameOfFile() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(SheetExport::sheetNameOfFile(path), name);
    }

    void exportAllAsksBeforeOverwriting() {
        ExportFixture f;
        f.sheet("Alpha", "Alpha Text");
        // Names with "/" come from older books; they cannot be created any more.
        fixtureExec(f.book,
                    "insert into Mekzetteltabelle (Blattname, Reihenfolge, Farbe) values ('B/C', 3, 0)");
        f.sheet("Delta", "Delta Text");
        // Sheets are exported in position order. That order is "noch ohne Name" at 1, Alpha at 2,
        // "B/C" at 3 and Delta after it.
        QCOMPARE(NoteSheets::nameAtPosition(f.book, 3), QString("B/C"));
        writeBytes(f.file("Alpha.rtf"), "old");
        // Only targets of the chosen format count. Alpha.rtf exists but no .txt file does, so the
        // text list is empty.
        QCOMPARE(existingTargets(f.book, f.folder, Format::Rtf), QStringList{f.file("Alpha.rtf")});
        QVERIFY(existingTargets(f.book, f.folder, Format::Text).isEmpty());

        // Told not to overwrite: nothing at all is written.
        QStringList asked;
        ExportAllResult r = exportAll(f.book, f.folder, Format::Rtf, [&](const QStringList& existing) {
            asked = existing;
            return Overwrite::Cancel;
        });
        QCOMPARE(asked, QStringList{f.file("Alpha.rtf")});
        QVERIFY(r.cancelled);
        QVERIFY(r.written.isEmpty());
        QCOMPARE(readBytes(f.file("Alpha.rtf")), QByteArray("old"));
        QCOMPARE(QDir(f.folder).entryList(QDir::Files), QStringList{"Alpha.rtf"});
        // Without anyone to ask, existing files stop the export too.
        QVERIFY(exportAll(f.book, f.folder, Format::Rtf, nullptr).cancelled);
        QCOMPARE(QDir(f.folder).entryList(QDir::Files), QStringList{"Alpha.rtf"});

        r = exportAll(f.book, f.folder, Format::Rtf,
                      [](const QStringList&) { return Overwrite::SkipExisting; });
        // SkipExisting leaves Alpha.rtf holding "old" and writes the others. "B/C" is skipped
        // because of its slash, so only two files are written.
        QCOMPARE(r.keptExisting, QStringList{f.file("Alpha.rtf")});
        QCOMPARE(readBytes(f.file("Alpha.rtf")), QByteArray("old"));
        QCOMPARE(r.written, QStringList({f.file("noch ohne Name.rtf"), f.file("Delta.rtf")}));
        QCOMPARE(plainOf(readBytes(f.file("Delta.rtf"))), QString("Delta Text"));

        r = exportAll(f.book, f.folder, Format::Rtf, [](const QStringList&) { return Overwrite::All; });
        // With All, Alpha.rtf is overwritten as well: three files written and "B/C" still counted
        // as the one skipped sheet.
        QCOMPARE(r.written.size(), 3);
        QCOMPARE(plainOf(readBytes(f.file("Alpha.rtf"))), QString("Alpha Text"));
        QCOMPARE(r.skipped, 1);
        // The summary names only the skipped count and the forbidden characters, because no write
        // failed.
        QCOMPARE(
            r.summary(),
            QString("1 Ausgelassene Merkzettel wegen Fehler im Name!  (no >> \\, /, :, *, ?, \", <, >)"));
        QVERIFY(r.failures.isEmpty());
    }

    void exportAllAsText() {
        ExportFixture f;
        f.sheet("Alpha", "Alpha Text");
        // An old book may hold two sheets of one name; the second would overwrite the first.
        fixtureExec(f.book,
                    "insert into Mekzetteltabelle (Blattname, Reihenfolge, Farbe) values ('Alpha', 3, 0)");
        const ExportAllResult r = exportAll(f.book, f.folder, Format::Text, nullptr);
        QVERIFY(!r.cancelled);
        // The second "Alpha" at position 3 would land on Alpha.txt, so it is skipped rather than
        // overwriting the first.
        QCOMPARE(r.skipped, 1);
        QCOMPARE(r.summary().left(2), QString("1 "));
        QCOMPARE(r.written, QStringList({f.file("noch ohne Name.txt"), f.file("Alpha.txt")}));
        QCOMPARE(readBytes(f.file("Alpha.txt")), QByteArray("Alpha Text"));
        // The empty starting sheet still gets a file, of zero bytes. Alpha.txt holds exactly the
        // text with no byte-order mark or trailing newline.
        QCOMPARE(readBytes(f.file("noch ohne Name.txt")), QByteArray());
    }

    // Files no note comes near are refused before anything is read into the page, with the
    // limit named; a file at the limit is read.
    void oversizedFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: read
        const QByteArray head = "{\\rtf1\\ansi ";
        const QString paragraphs = "hat mehr als 20.000 Absätze und wird nicht als Merkzettel eingelesen.";
        // 20000 "\par" words end 20000 paragraphs, and the empty rest after the last one is the
        // 20001st, one over the limit.
        QTest::newRow("RTF, 20.001 paragraphs") << head + QByteArray("x\\par ").repeated(20000) + "}"
                                                << "a.rtf" << paragraphs;
        // "\pard" only resets paragraph formatting and adds no break. The closing "\\par" is an
        // escaped backslash followed by text, so 19999 breaks give exactly 20000 paragraphs, which
        // are read.
        QTest::newRow("RTF, 20.000 paragraphs, \\pard is none")
            << head + QByteArray("\\pard x\\par\n").repeated(19999) + "\\\\par}"
            << "a.rtf" << QString();
        // A backslash before a line feed is itself a paragraph break in RTF, giving 20001 breaks.
        QTest::newRow("RTF, paragraphs by line breaks after a backslash")
            << head + QByteArray("x\\\n").repeated(20001) + "}"
            << "a.rtf" << paragraphs;
        // 20000 line feeds followed by "Ende" make 20001 lines.
        QTest::newRow("text, 20.001 lines") << QByteArray("Zeile\n").repeated(20000) + "Ende"
                                            << "a.txt" << paragraphs;
        // One byte over 16 MiB is refused on size before any paragraph counting.
        QTest::newRow("larger than 16 MB")
            << QByteArray(16 * 1024 * 1024 + 1, 'x') << "a.txt"
            << "ist größer als 16 MB und wird nicht als Merkzettel eingelesen.";
    }
    void oversizedFilesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        ExportFixture f;
        writeBytes(f.file(name), bytes);
        QTextDocument doc;
        doc.setPlainText("vorher");
        const ReadResult r = readFile(f.file(name), formatOfPath(name), &doc);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(doc.blockCount(), 20000);
            return;
        }
        QVERIFY(!r.ok);
        QVERIFY2(r.message.endsWith(refusal), qPrintable(r.message));
        QCOMPARE(doc.toPlainText(), QString("vorher"));
    }

    // A file that cannot be written whole is reported and the old one stays.
    void exportAllReportsWriteFailures() {
        ExportFixture f;
        f.sheet("Gross", QString(20000, 'x'));
        writeBytes(f.file("Gross.rtf"), "old");
        ExportAllResult r;
        {
            // The limit lives only inside these braces, so the later file reads run without it.
            // While it lives, RTF for 20000 characters cannot be written whole.
            FileSizeLimit limit(4096);
            r = exportAll(f.book, f.folder, Format::Rtf, [](const QStringList&) { return Overwrite::All; });
        }
        QCOMPARE(r.failures.size(), 1);
        QCOMPARE(r.failures[0], QString("Die Datei \"%1\" konnte nicht geschrieben werden (der Datenträger ist "
                                        "voll oder nimmt keine so große Datei auf).\n\n"
                                        "Die bisherige Datei bleibt unverändert.")
                                    .arg(f.file("Gross.rtf")));
        // The failed file is left out of written, and the earlier "old" content is kept as the
        // message promises.
        QVERIFY(!r.written.contains(f.file("Gross.rtf")));
        QCOMPARE(readBytes(f.file("Gross.rtf")), QByteArray("old"));
    }

    // One sheet or the editor's page that cannot be written: the reason in German words and
    // what became of the target; no file is left behind.
    void oneFileWriteFailures_data() {
        QTest::addColumn<bool>("page");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // Each failure kind is tried once for a sheet export and once for a page write, giving
        // four rows.
        for (bool page : {false, true}) {
            const char* what = page ? "page " : "sheet ";
            QTest::newRow(qPrintable(QString(what) + "full disk"))
                << page << "disk" << "der Datenträger ist voll oder nimmt keine so große Datei auf";
            QTest::newRow(qPrintable(QString(what) + "no folder"))
                << page << "folder" << "den Ordner gibt es nicht";
        }
    }
    void oneFileWriteFailures() {
        QFETCH(bool, page);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        ExportFixture f;
        const QString text(20000, 'x');
        const qint64 id = f.sheet("Gross", text);
        QTextDocument doc;
        doc.setPlainText(text);
        // A file where the folder should be.
        writeBytes(f.file("kein Ordner"), "x");
        const QString path = failure == "disk" ? f.file("Gross.rtf") : f.file("kein Ordner/Gross.rtf");
        QString error;
        bool ok = true;
        {
            // The optional creates the size limit only for the "disk" row and drops it at the
            // closing brace, before the folder is listed.
            std::optional<FileSizeLimit> limit;
            if (failure == "disk")
                limit.emplace(4096);
            ok = page ? writeDocument(doc, path, Format::Rtf, &error)
                      : exportSheet(f.book, id, path, Format::Rtf, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, QString("Die Datei \"%1\" konnte nicht geschrieben werden (%2).\n\n"
                                "Es wurde keine Datei angelegt.")
                            .arg(path, reason));
        // Hidden entries are listed as well, so a partial or temporary file left by the failed
        // write would make this comparison fail.
        QCOMPARE(QDir(f.folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kein Ordner"});
    }
};

} // namespace test_sheetexport

QTEST_MAIN(test_sheetexport::TestSheetExport)
#include "test_sheetexport.moc"
