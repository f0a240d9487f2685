/*
 * Checks Money's parsing of German-style amount text, its currency formatting and that sums stay
 * exact. Raw values are in ten-thousandths, so 12,5 is 125000.
 */
#include "app/money.h"

#include <QtTest>

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("raw");
        QTest::newRow("comma") << "12,5" << true << 125000LL;
        QTest::newRow("leading comma") << ",5" << true << 5000LL;
        QTest::newRow("grouped") << "1.234,56" << true << 12345600LL;
        // A point followed by one digit reads as a decimal point; a point followed by three digits
        // reads as grouping.
        QTest::newRow("point decimal") << "12.5" << true << 125000LL;
        QTest::newRow("point thousands") << "1.234" << true << 12340000LL;
        QTest::newRow("negative") << "-3,10" << true << -31000LL;
        QTest::newRow("with euro") << QString::fromUtf8("7,00 €") << true << 70000LL;
        // Half of the smallest unit rounds up to raw 1.
        QTest::newRow("rounds fifth decimal") << "0,00005" << true << 1LL;
        QTest::newRow("two commas") << "1,2,3" << false << 0LL;
        QTest::newRow("text") << "abc" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("bad grouping") << "12.34.5" << false << 0LL;
        // Fourteen digits are refused.
        QTest::newRow("too large") << "99999999999999" << false << 0LL;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qlonglong, raw);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        if (valid)
            QCOMPARE(qlonglong(m->raw()), raw);
    }

    void format_data() {
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 12345000LL << QString::fromUtf8("1.234,50\u00a0€");
        // Raw -50 is half a cent and rounds away from zero to -0,01, while -49 rounds to zero with
        // no sign. A no-break space comes before €.
        QTest::newRow("negative") << -50LL << QString::fromUtf8("-0,01\u00a0€");
        QTest::newRow("tiny negative rounds to zero") << -49LL << QString::fromUtf8("0,00\u00a0€");
        QTest::newRow("million") << 10000000000LL << QString::fromUtf8("1.000.000,00\u00a0€");
    }
    void format() {
        QFETCH(qlonglong, raw);
        QFETCH(QString, text);
        QCOMPARE(Money::fromRaw(raw).toCurrency(), text);
    }

    void sumsStayExact() {
        Money sum;
        for (int i = 0; i < 1000; ++i)
            sum += Money::fromDouble(0.1);
        QCOMPARE(sum.toText(), QString("100,00"));
        QCOMPARE(Money::fromDouble(19.99).raw(), 199900);
        // toText(false) prints no thousands point, unlike toCurrency.
        QCOMPARE(Money::fromRaw(12345600).toText(false), QString("1234,56"));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
