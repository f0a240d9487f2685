/*
 * Checks that every small file the program writes goes through a replace that either completes or
 * changes nothing. Each data row pairs a file name and its old bytes with a Writer lambda that
 * rewrites the file through settings, the book list or the booking templates. FileSizeLimit makes
 * each write run out of room. The test then requires a false result, the old bytes, an error
 * naming the file and no leftover temporary file. TextFile::writeWhole is also checked for a new
 * file and for a normal replace.
 */
#include "app/home.h"
#include "app/settings.h"
#include "app/textfile.h"
#include "bookings/bookingtemplates.h"
#include "store/booklist.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>
#include <functional>

using Writer = std::function<bool(const TestHome&, QString*)>;
// std::function must be registered as a metatype before it can be used as a QTest data column.
Q_DECLARE_METATYPE(Writer)

// Every small file the program writes must survive a write that fails half-way: the old
// file stays byte for byte and the writer says so instead of reporting success.
class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Writer>("writer");
        // The 300-character line makes every new content longer than the old bytes plus the 8
        // bytes the limit allows.
        const QByteArray longLine(300, 'x');
        QTest::newRow("settings at exit")
            << "Einstellungen.ini" << QByteArray("[Optionen]\r\nmainleft=7\r\n")
            << Writer([](const TestHome& home, QString* error) {
                   // Settings::instance is one object shared by all rows and tests, so fields set
                   // here stay set afterwards.
                   Settings::instance().mainWindowLeft = 12;
                   return Settings::instance().writeAtExit(home.file("Einstellungen.ini"), error);
               });
        QTest::newRow("settings written at once")
            << "Einstellungen.ini" << QByteArray("[Sicherung]\r\nletztesicherung=01.01.2026\r\n")
            << Writer([longLine](const TestHome& home, QString* error) {
                   Settings::instance().backupFolder = QString::fromLatin1(longLine);
                   return Settings::instance().writeNow(home.file("Einstellungen.ini"),
                                                        {Settings::Key::backupFolder}, error);
               });
        QTest::newRow("book list") << "DB.txt" << QByteArray("Alt.mdb\r\n/tmp/Alt.mdb\r\n")
                                   << Writer([longLine](const TestHome& home, QString* error) {
                                          BookList list(home.file("DB.txt"));
                                          list.load();
                                          return list.add(home.file(QString::fromLatin1(longLine) + ".mdb"),
                                                          error);
                                      });
        QTest::newRow("transfer templates")
            << "buchungsliste.txt" << QByteArray("A-B\r\nVorlage\r\nX\r\nY\r\nZ\r\nW\r\n")
            << Writer([longLine](const TestHome& home, QString* error) {
                   BookingTemplates t(home.file("buchungsliste.txt"));
                   t.load();
                   return t.append({"A-B", QString::fromLatin1(longLine), "X", "", "Z", ""}, error);
               });
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(Writer, writer);
        TestHome home;
        writeBytes(home.file(file), before);
        QString error;
        bool ok = true;
        {
            // The limit is the old size plus 8 bytes and ends with the block, before the checks
            // read the file.
            FileSizeLimit limit(before.size() + 8);
            ok = writer(home, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(readBytes(home.file(file)), before);
        QVERIFY2(error.contains("Die bisherige Datei bleibt unverändert."), qPrintable(error));
        QVERIFY2(error.contains(file), qPrintable(error));
        // No temporary file is left beside it.
        QCOMPARE(QDir(home.path()).entryList({file + "*"}, QDir::Files | QDir::Hidden), QStringList{file});
    }

    // A new file that cannot be written whole is not there afterwards, and the message does
    // not speak of a file that was there before.
    void failedNewFileLeavesNothing() {
        TestHome home;
        const QString path = home.file("Export.rtf");
        QString error;
        bool ok = true;
        {
            FileSizeLimit limit(16);
            // 4096 bytes against a 16-byte limit cannot fit.
            ok = TextFile::writeWhole(path, QByteArray(4096, 'x'), &error);
        }
        QVERIFY(!ok);
        // A failed new file gets its own closing sentence, and no mention of a previous file.
        QVERIFY2(error.endsWith("Die Datei wurde nicht angelegt.") && !error.contains("bisherige"),
                 qPrintable(error));
        QCOMPARE(QDir(home.path()).entryList({"Export*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void writeWholeReplacesInOneStep() {
        TestHome home;
        const QString path = home.file("a.txt");
        writeBytes(path, "alt");
        QString error;
        // A normal replace succeeds and leaves exactly the new bytes.
        QVERIFY(TextFile::writeWhole(path, "neu", &error));
        QCOMPARE(readBytes(path), QByteArray("neu"));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
