/*
 * Checks the two short German month name forms: the default caption form and the Compact form.
 * Each table row gives a month number with the expected text of both forms. The test then checks
 * the single-month call shortMonthName and, for months 1 to 12, the matching entry of the
 * shortMonthNames list. Out-of-range months must yield empty strings.
 */
#include "app/monthname.h"

#include <QtTest>

class TestMonthName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The month list and the axes use the compact form, titles and captions the other;
    // they differ only in March, April and September.
    void shortForms_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("compact");
        QTest::newRow("January") << 1 << "Jan."
                                 << "Jan.";
        QTest::newRow("March") << 3 << QString::fromUtf8("März") << "Mrz.";
        QTest::newRow("April") << 4 << "April"
                               << "Apr.";
        QTest::newRow("May") << 5 << "Mai"
                             << "Mai";
        QTest::newRow("September") << 9 << "Sept."
                                   << "Sep.";
        QTest::newRow("December") << 12 << "Dez."
                                  << "Dez.";
        QTest::newRow("zero") << 0 << QString() << QString();
        QTest::newRow("thirteen") << 13 << QString() << QString();
    }
    void shortForms() {
        QFETCH(int, month);
        QFETCH(QString, caption);
        QFETCH(QString, compact);
        QCOMPARE(shortMonthName(month), caption);
        QCOMPARE(shortMonthName(month, ShortMonth::Compact), compact);
        // The lists are indexed from zero, so month 3 is read at index 2. Months 0 and 13 have no
        // list entry and are checked only through the single call.
        if (month >= 1 && month <= 12) {
            QCOMPARE(shortMonthNames().value(month - 1), caption);
            QCOMPARE(shortMonthNames(ShortMonth::Compact).value(month - 1), compact);
        }
    }
};

QTEST_GUILESS_MAIN(TestMonthName)
#include "test_monthname.moc"
