/*
 * Checks the fuel log kept beside a book. `FuelLog::fileName` derives the log's file name from the
 * book's name. `blockLines` and `append` write one text block per fill-up, and `parse` and `read`
 * turn such blocks back into entries. `calculate` derives the distance and consumption, and
 * `lastReading` and `remarkLine` pick and format the reading that the next fill-up starts from.
 * The file tests compare exact bytes through `writeBytes` and `readBytes`, so line ends and
 * spacing are part of what is checked.
 */
#include "app/home.h"
#include "bookings/fuellog.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

namespace {

// A log as a single fill-up is written without history, with Windows line ends.
const QByteArray kSingleFillUp = "\r\nzuletzt getankt am:  12.03.2024\r\n\r\nKm Startwert:   10000\r\n\r\n"
                                 "Km Endwert:    10500   /   getankt: 35 Liter\r\n\r\n"
                                 "Strecke:  500 km    Verbrauch:  7 Liter/100km\r\n";

} // namespace

class TestFuelLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the suffix is replaced, whatever its case: "Talerwerk.mdb" and "Haushalt.MDB" both end
    // in "_Tankdaten.txt".
    void fileName() {
        QCOMPARE(FuelLog::fileName("Talerwerk.mdb"), QString("Talerwerk_Tankdaten.txt"));
        QCOMPARE(FuelLog::fileName("Haushalt.MDB"), QString("Haushalt_Tankdaten.txt"));
    }

    void readsTheWrittenLayout() {
        TestHome home;
        const QString path = home.file("Talerwerk_Tankdaten.txt");
        writeBytes(path, kSingleFillUp);
        const FuelLog::Log log = FuelLog::read(path);
        // The file must both be found and parse without error; one without the other fails here.
        QVERIFY(log.exists && log.ok);
        QCOMPARE(log.entries.size(), 1);
        const FuelLog::Entry& e = log.entries.first();
        QCOMPARE(e.date, QDate(2024, 3, 12));
        // Readings stay text exactly as written in the file, so they are compared as QString, not
        // as numbers.
        QCOMPARE(e.start, QString("10000"));
        QCOMPARE(e.end, QString("10500"));
        QCOMPARE(e.litres, QString("35"));
        QCOMPARE(e.distance, QString("500"));
        QCOMPARE(e.consumption, QString("7"));
        // The next fill-up starts where this one ended.
        QCOMPARE(FuelLog::lastReading(log.entries)->end, QString("10500"));
        // Worked example: date 12.03.2024, end reading 10500 and consumption 7 give the date with
        // a leading space, the end reading followed by "km", and the consumption after "Ø".
        QCOMPARE(FuelLog::remarkLine(e), QString(" 12.03.2024 / Km-Stand: 10500 km /   Ø 7 Liter"));
    }

    void partialBlocks() {
        // Without litres, without an end reading, without the distance line.
        const QStringList lines = {"",
                                   "zuletzt getankt am:  01.02.2024",
                                   "",
                                   "Km Startwert:   9000",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "zuletzt getankt am:  05.02.2024",
                                   "",
                                   "",
                                   "",
                                   "Km Endwert:    9400   /   getankt:  Liter"};
        // `parse` takes lines without line ends; each "zuletzt getankt am" line starts a new
        // entry, and the blank lines between the blocks produce no entries of their own.
        const auto entries = FuelLog::parse(lines);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).start, QString("9000"));
        // The first block has no "Km Endwert" line, so its end reading stays empty rather than
        // taking the next block's value.
        QVERIFY(entries.at(0).end.isEmpty());
        QCOMPARE(entries.at(1).end, QString("9400"));
        // "getankt:  Liter" with nothing between the words gives empty litres, and with no
        // "Strecke" line the consumption stays empty too.
        QVERIFY(entries.at(1).litres.isEmpty());
        QVERIFY(entries.at(1).consumption.isEmpty());
        // `lastReading` returns the entry dated 05.02.2024, the one that has an end reading.
        QCOMPARE(FuelLog::lastReading(entries)->date, QDate(2024, 2, 5));
        // With only the first entry, which lacks an end reading, `lastReading` returns null.
        QVERIFY(!FuelLog::lastReading(entries.mid(0, 1)));
    }

    // Amounts use a decimal comma. Consumption is litres / distance * 100: 35 litres over 500 km
    // gives 7. 45,5 litres over 700 km gives 6,5, with no trailing zero. 20 over 300 gives 6,666…
    // and is shown as 6,67. Ties round to even: 0,025 goes down to 0,02 and 0,015 goes up to 0,02.
    void calculation_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("litres");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("consumption");
        QTest::newRow("example") << "10000"
                                 << "10500"
                                 << "35"
                                 << "500 km"
                                 << "7";
        QTest::newRow("decimal litres") << "10000"
                                        << "10700"
                                        << "45,5"
                                        << "700 km"
                                        << "6,5";
        QTest::newRow("two decimals") << "0"
                                      << "300"
                                      << "20"
                                      << "300 km"
                                      << "6,67";
        QTest::newRow("half to even, down") << "0"
                                            << "800"
                                            << "0,2"
                                            << "800 km"
                                            << "0,02"; // 0,025
        QTest::newRow("half to even, up") << "0"
                                          << "800"
                                          << "0,12"
                                          << "800 km"
                                          << "0,02"; // 0,015
        // A distance of zero or below, missing or unreadable litres, or a missing end reading all
        // give "n.v." instead of a consumption.
        QTest::newRow("no distance") << "10500"
                                     << "10500"
                                     << "35"
                                     << "0 km"
                                     << "n.v.";
        QTest::newRow("end below start") << "10500"
                                         << "10000"
                                         << "35"
                                         << "-500 km"
                                         << "n.v.";
        QTest::newRow("no litres") << "10000"
                                   << "10500"
                                   << ""
                                   << "500 km"
                                   << "n.v.";
        // Without an end reading the distance text is "in km" rather than a number.
        QTest::newRow("no end") << "10000"
                                << ""
                                << "35"
                                << "in km"
                                << "n.v.";
        QTest::newRow("two commas") << "10000"
                                    << "10500"
                                    << "3,5,1"
                                    << "500 km"
                                    << "n.v.";
    }
    void calculation() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, litres);
        QFETCH(QString, distance);
        QFETCH(QString, consumption);
        const FuelLog::Calculation c = FuelLog::calculate(start, end, litres);
        QCOMPARE(c.distanceText, distance);
        QCOMPARE(c.consumption, consumption);
    }

    void appendKeepsTheHistory() {
        TestHome home;
        const QString path = home.file("Talerwerk_Tankdaten.txt");
        // The first fill-up writes the lines of one block.
        QVERIFY(FuelLog::append(path, QDate(2024, 3, 12), "10000", "10500", "35"));
        QCOMPARE(readBytes(path), kSingleFillUp);
        // This fill-up starts at the previous end reading: 600 km on 42 litres, which again gives
        // 7.
        QVERIFY(FuelLog::append(path, QDate(2024, 4, 2), "10500", "11100", "42"));
        // Nothing typed: nothing appended.
        QVERIFY(FuelLog::append(path, QDate(2024, 4, 3), "", "", ""));
        const auto entries = FuelLog::read(path).entries;
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).consumption, QString("7"));
        QCOMPARE(entries.at(1).consumption, QString("7"));
        QCOMPARE(entries.at(1).distance, QString("600"));
        QCOMPARE(FuelLog::lastReading(entries)->end, QString("11100"));
    }

    void failedWriteLeavesTheFile() {
        TestHome home;
        const QString path = home.file("Talerwerk_Tankdaten.txt");
        writeBytes(path, kSingleFillUp);
        QString reason;
        {
            // The limit leaves only 10 bytes beyond the existing file, too few for a second block.
            // Its scope ends before the file is read back.
            FileSizeLimit limit(kSingleFillUp.size() + 10);
            QVERIFY(!FuelLog::append(path, QDate(2024, 4, 2), "10500", "11100", "42", &reason));
        }
        // On failure, `append` fills the reason passed in.
        QVERIFY(!reason.isEmpty());
        // The existing fill-up is still there byte for byte after the failed `append`.
        QCOMPARE(readBytes(path), kSingleFillUp);
    }

    void summaryLines() {
        const QStringList lines = FuelLog::blockLines(QDate(2024, 3, 12), "10000", "", "");
        // A block with only a start reading still has seven lines; the end-reading line at index 5
        // is left empty.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(3), QString("Km Startwert:   10000"));
        QVERIFY(lines.at(5).isEmpty());
        // The lines `blockLines` produces parse back to the same start reading.
        QCOMPARE(FuelLog::parse(lines).first().start, QString("10000"));
    }
};

QTEST_MAIN(TestFuelLog)
#include "test_fuellog.moc"
