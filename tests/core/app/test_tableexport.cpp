/*
 * Checks the TableExport writers for CSV and xlsx, with the same table both times. The table has a
 * date, a money and a text column, filled row by row through the Table::row callback. CSV output
 * is parsed back field by field and xlsx output is read back cell by cell with readSheet. The
 * failure cases block the write through folder rights, a FileSizeLimit or a cancelling progress
 * callback. They then check that no file appears and that an existing file keeps its bytes.
 */
#include "app/tableexport.h"
#include "app/wholefile.h"
#include "spreadsheetreader.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <optional>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_tableexport {

using namespace TableExport;

namespace {

// Every kind of value a list of bookings holds.
struct Sample {
    QDate date;
    // Raw amounts count ten-thousandths, so -125000 is -12,50 and 12345 is 1,2345.
    qint64 raw; // ten-thousandths
    QString text;
};

const QVector<Sample>& samples() {
    // Each sample covers one case for the export. They are a negative amount, a semicolon and
    // quotes, a huge amount with LF and CRLF breaks, an invalid date with text that starts like a
    // formula, blanks at both ends, and empty text.
    static const QVector<Sample> s = {
        {QDate(2025, 3, 15), -125000, QStringLiteral("Schornsteinfeger Müller")},
        {QDate(2025, 1, 1), 0, QStringLiteral("Null; mit \"Anführung\"")},
        {QDate(1999, 12, 31), 123456789012345LL, QStringLiteral("zwei\nZeilen\r\nund drei")},
        {QDate(), 12345, QStringLiteral("=SUMME(A1:A3)")},
        {QDate(2024, 2, 29), -5000, QStringLiteral(" Leerzeichen am Rand ")},
        {QDate(2024, 2, 29), 10000, QString()},
    };
    return s;
}

Table sampleTable() {
    Table t;
    t.title = QStringLiteral("März 2025 / Alle Kategorien");
    t.sheetName = QStringLiteral("Buchungen");
    t.columns = {{QStringLiteral("Datum"), Kind::Date, 11},
                 {QStringLiteral("Summe"), Kind::Money, 14},
                 {QStringLiteral("Bemerkung"), Kind::Text, 40, true}};
    t.rows = int(samples().size());
    // The callback fills the cells vector that the writer passes in, indexed by row number. Column
    // 0 takes the date, column 1 the money and column 2 the text.
    t.row = [](int r, QVector<Value>& cells) {
        const Sample& s = samples().at(r);
        cells[0].date = s.date;
        cells[1].money = Money::fromRaw(s.raw);
        cells[2].text = s.text;
    };
    return t;
}

Table bigTable(int rows) {
    Table t = sampleTable();
    t.rows = rows;
    // Row r gets a date cycling over 2000 days and -r cents. For example, r = 29999 gives -299,99,
    // which bigListWritten reads back.
    t.row = [](int r, QVector<Value>& cells) {
        cells[0].date = QDate(2020, 1, 1).addDays(r % 2000);
        cells[1].money = Money::fromCents(-r);
        cells[2].text = QStringLiteral("Zeile %1 mit etwas Text, damit die Datei wächst").arg(r);
    };
    return t;
}

} // namespace

class TestTableExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text is quoted when it holds a semicolon, a quote, a line break or a trailing blank, and
    // quotes inside are doubled. A CRLF inside becomes LF. Text starting with "=" or with "-"
    // followed by more gets a leading apostrophe, but a lone "-" does not. Amounts use a decimal
    // comma with at least two and up to four decimals, for example raw 12345 becomes "1,2345" and
    // raw -1 becomes "-0,0001".
    void csvFields_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("expected");
        auto text = [](const char* name, const QString& t, const QString& e) {
            QTest::newRow(name) << int(Kind::Text) << t << qint64(0) << e;
        };
        auto money = [](const char* name, qint64 raw, const char* e) {
            QTest::newRow(name) << int(Kind::Money) << QString() << raw << QString::fromLatin1(e);
        };
        text("plain", "Müller", "Müller");
        text("semicolon", "a;b", "\"a;b\"");
        text("quotes", "er sagte \"ja\"", "\"er sagte \"\"ja\"\"\"");
        text("line break", "eins\r\nzwei", "\"eins\nzwei\"");
        text("blank at end", "frei ", "\"frei \"");
        text("formula", "=1+2", "'=1+2");
        text("leading minus word", "-Rest", "'-Rest");
        text("lone minus", "-", "-");
        money("negative", -125000, "-12,50");
        money("zero", 0, "0,00");
        money("large", 123456789012300LL, "12345678901,23");
        money("below a cent", 12345, "1,2345");
        money("small negative", -1, "-0,0001");
    }
    void csvFields() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        Value v;
        v.text = text;
        v.money = Money::fromRaw(raw);
        // QTEST compares the result with this row's "expected" column.
        QTEST(csvField(v, Kind(kind)), "expected");
    }

    // The whole file in both character sets, read back field by field.
    void csvReadsBack() {
        // The UTF-8 output begins with a byte order mark and ends lines with CRLF. The mark's
        // three bytes are skipped before parsing.
        const QByteArray utf8 = csv(sampleTable(), Encoding::Utf8);
        QVERIFY(utf8.startsWith("\xEF\xBB\xBF"));
        QVERIFY(utf8.contains("\r\n15.03.2025;-12,50;Schornsteinfeger Müller\r\n"));
        const QVector<QStringList> records = parseCsv(QString::fromUtf8(utf8.mid(3)));
        // There is one header record plus one record per sample.
        QCOMPARE(records.size(), samples().size() + 1);
        QCOMPARE(records.first(), QStringList({"Datum", "Summe", "Bemerkung"}));
        const QVector<QStringList> expected = {
            {"15.03.2025", "-12,50", "Schornsteinfeger Müller"},
            {"01.01.2025", "0,00", "Null; mit \"Anführung\""},
            {"31.12.1999", "12345678901,2345", "zwei\nZeilen\nund drei"},
            {"", "1,2345", "'=SUMME(A1:A3)"},
            {"29.02.2024", "-0,50", " Leerzeichen am Rand "},
            {"29.02.2024", "1,00", ""},
        };
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(records.at(r + 1), expected.at(r));

        int replaced = 0;
        Table t = sampleTable();
        t.rows = 1;
        t.row = [](int, QVector<Value>& cells) {
            cells[1].money = Money::fromCents(-99);
            cells[2].text = QStringLiteral("Äpfel für 5 € – Ő");
        };
        // Windows-1252 output has no byte order mark. Characters that have no byte in this set
        // become "?", and the count of such replacements is written to replaced.
        const QByteArray cp = csv(t, Encoding::Windows1252, &replaced);
        QVERIFY(!cp.startsWith("\xEF\xBB\xBF"));
        QVERIFY2(cp.endsWith(";-0,99;\xC4pfel f\xFCr 5 \x80 \x96 ?\r\n"), cp.constData());
        // Only "Ő" lacks a byte in the set, so exactly one replacement is counted.
        QCOMPARE(replaced, 1);
    }

    void xlsxReadsBack() {
        TestHome home;
        const QString path = home.file("liste.xlsx");
        const Result r = writeXlsx(sampleTable(), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QMap<QString, SheetCell> cells = readSheet(path);
        for (const char* ref : {"A1", "B1", "C1"})
            QVERIFY(cells.value(ref).bold);
        QCOMPARE(cells.value("A1").value, QString("Datum"));
        QCOMPARE(cells.value("C1").value, QString("Bemerkung"));
        // Dates are serial day numbers shown as dates; amounts numbers shown in euro.
        const SheetCell date = cells.value("A2");
        QVERIFY(date.number);
        // Dates are stored as the number of days since 1899-12-30.
        QCOMPARE(date.value.toInt(), int(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 15))));
        QCOMPARE(date.format, QString("dd.mm.yyyy"));
        const SheetCell amount = cells.value("B2");
        QVERIFY(amount.number);
        QCOMPARE(amount.value.toDouble(), -12.5);
        // The money format must start with a two-decimal pattern with a thousands separator and
        // contain the euro sign.
        QVERIFY2(amount.format.startsWith("#,##0.00") && amount.format.contains(QChar(0x20AC)),
                 qPrintable(amount.format));
        QCOMPARE(cells.value("B3").value.toDouble(), 0.0);
        QCOMPARE(cells.value("B4").value.toDouble(), 12345678901.2345);
        QCOMPARE(cells.value("C2").value, QString("Schornsteinfeger Müller"));
        QCOMPARE(cells.value("C3").value, QString("Null; mit \"Anführung\""));
        QCOMPARE(cells.value("C4").value, QString("zwei\nZeilen\nund drei"));
        // A cell is text by its kind, so nothing needs guarding against formulas.
        QCOMPARE(cells.value("C5").value, QString("=SUMME(A1:A3)"));
        // An invalid date writes no cell at all, and so does the empty text in row 7.
        QVERIFY(!cells.contains("A5")); // no date: no cell
        QVERIFY(!cells.contains("C7"));
        QCOMPARE(cells.value("B7").value.toDouble(), 1.0);
        // A row of several lines is as high as they need.
        const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
        // Row 4 holds the three-line text and gets a height of 45. A one-line row such as row 2
        // carries no height attribute.
        QVERIFY(sheet.contains(QRegularExpression("<row r=\"4\"[^>]* ht=\"45\"")));
        QVERIFY(!sheet.contains(QRegularExpression("<row r=\"2\"[^>]* ht=")));
        // The workbook names what it holds.
        QVERIFY(zipEntry(path, "docProps/core.xml").contains("März 2025 / Alle Kategorien"));
    }

    // A folder without write access, a full disk or a cancel leaves no file, and a file
    // that was there stays as it was.
    void failuresLeaveNoFile_data() {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<QString>("failure");
        // Six rows cross both formats with the three failure kinds.
        for (bool excel : {false, true})
            for (const char* f : {"folder", "disk", "cancel"})
                QTest::newRow(qPrintable(QString(excel ? "xlsx " : "csv ") + f)) << excel << QString(f);
    }
    void failuresLeaveNoFile() {
        QFETCH(bool, excel);
        QFETCH(QString, failure);
        TestHome home;
        QDir(home.path()).mkdir("ziel");
        const QString folder = home.file("ziel");
        const QString fresh = folder + "/neu" + (excel ? ".xlsx" : ".csv");
        const QString existing = folder + "/alt" + (excel ? ".xlsx" : ".csv");
        writeBytes(existing, "bisher");
        // 30000 rows make the write long enough for the cancel at 10000 and the size limit to
        // strike in mid-write.
        const Table table = bigTable(30000);
        Progress cancelAt;
        if (failure == "cancel")
            cancelAt = [](int done, int) { return done < 10000; };
        auto write = [&](const QString& path) {
            return excel ? writeXlsx(table, path, cancelAt) : writeCsv(table, path, Encoding::Utf8, cancelAt);
        };
        if (failure == "folder") {
            // A folder that takes no files: refused by its rights, or (for a user whose
            // rights pass over them) a folder that is not one.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            const bool rightsPassed = QFileInfo(folder).isWritable();
            // If the rights do not stop this user, the target is placed under the existing file as
            // if it were a folder, which fails with "the folder does not exist".
            const QString blocked = rightsPassed ? existing + "/neu.csv" : fresh;
            const Result r = write(blocked);
            // The rights are restored before the checks, so a failed check does not leave the
            // folder locked.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(!r.ok && !r.cancelled);
            // The reason in German words, not the system's English.
            const QString reason =
                rightsPassed ? "den Ordner gibt es nicht" : "keine Schreibrechte im Ordner";
            QVERIFY2(
                r.error.startsWith(
                    QString("Die Datei \"%1\" konnte nicht geschrieben werden (%2)").arg(blocked, reason)),
                qPrintable(r.error));
            QVERIFY(r.error.endsWith("Es wurde keine Datei angelegt."));
        } else {
            // FileSizeLimit holds only while the optional is set and is reset before the checks.
            // The writer reports the limit as a full disk.
            std::optional<FileSizeLimit> limit;
            if (failure == "disk")
                limit.emplace(50000);
            const Result fr = write(fresh);
            // The same failure reads differently for an existing target. For a new file it ends
            // with "no file was created", and for an old file with "the previous file remains
            // unchanged".
            const Result er = write(existing);
            limit.reset();
            for (const Result& r : {fr, er}) {
                QVERIFY(!r.ok);
                QCOMPARE(r.cancelled, failure == "cancel");
            }
            if (failure == "disk") {
                QVERIFY2(
                    fr.error.startsWith(
                        QString("Die Datei \"%1\" konnte nicht geschrieben werden (der Datenträger ist voll")
                            .arg(fresh)),
                    qPrintable(fr.error));
                QVERIFY(fr.error.endsWith("Es wurde keine Datei angelegt."));
                QVERIFY(er.error.endsWith("Die bisherige Datei bleibt unverändert."));
            }
        }
        // Listing hidden files too shows that no temporary file is left beside the old one.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"alt" + QString(excel ? ".xlsx" : ".csv")});
        QCOMPARE(readBytes(existing), QByteArray("bisher"));
    }

    // The reasons the system gives, in German words (a read-only disk cannot be made here).
    void systemReasonsInGerman_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full") << ENOSPC << "der Datenträger ist voll";
        QTest::newRow("read-only") << EROFS << "der Datenträger ist schreibgeschützt";
        QTest::newRow("no rights") << EACCES << "keine Schreibrechte im Ordner";
    }
    void systemReasonsInGerman() {
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestHome home;
        // WholeFile::reason turns an errno value for a path into the German reason used inside
        // write errors.
        QCOMPARE(WholeFile::reason(error, home.file("a.csv")), reason);
    }

    // The same big list goes through when nothing stands in the way.
    void bigListWritten() {
        TestHome home;
        const QString path = home.file("gross.xlsx");
        int calls = 0;
        // The progress callback only counts its calls and never cancels.
        const Result r = writeXlsx(bigTable(30000), path, [&](int, int) { return ++calls > 0; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(calls > 0);
        const QMap<QString, SheetCell> cells = readSheet(path);
        // Row 30001 follows the header row and holds data row 29999: -29999 cents is -299.99.
        QCOMPARE(cells.value("C30001").value, QString("Zeile 29999 mit etwas Text, damit die Datei wächst"));
        QCOMPARE(cells.value("B30001").value.toDouble(), -299.99);
    }
};

} // namespace test_tableexport

QTEST_GUILESS_MAIN(test_tableexport::TestTableExport)
#include "test_tableexport.moc"
