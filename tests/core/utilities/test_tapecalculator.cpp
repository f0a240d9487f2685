/*
 * Exercises TapeCalculator both through its static helpers and through a live instance driven key
 * by key. The data-driven pairs feed rows of decimal-comma strings into one checking slot each.
 * That slot compares the formatted strings exactly, so rounding to the requested places is checked
 * digit by digit. The stateful tests replay keystrokes with typeAll and then inspect the tape
 * lines, the current line, the error text, the memory captions and the transfer caption and
 * amount. Each slot builds its own calculator, so no state carries from one test to the next.
 */
#include "utilities/tapecalculator.h"

#include <QtTest>

namespace {

// Types a sequence as the window would pass it on; "\n" is Enter.
void typeAll(TapeCalculator& calc, const QString& keys) {
    // Every character goes to type() as it is, except a newline, which calls enter() instead.
    // Blanks and letters are passed on too, so the tape tests check the calculator's own
    // filtering.
    for (QChar key : keys) {
        if (key == QLatin1Char('\n'))
            calc.enter();
        else
            calc.type(key);
    }
}

// Collects the caption of every memory slot in index order. An unused slot shows its default
// caption, such as "Mem 2", so the comparisons cover both used and unused slots.
QStringList memories(const TapeCalculator& calc) {
    QStringList out;
    for (int i = 0; i < TapeCalculator::kMemoryCount; ++i)
        out << calc.memoryCaption(i);
    return out;
}

} // namespace

// Each private slot is a Qt test. A slot named X_data supplies the rows that QFETCH reads in the
// slot X.
class TestTapeCalculator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Several of these come out a cent short when computed in binary floating point.
    void compute_data() {
        // The operator is a one-character string because compute() passes only op.at(0). The
        // decimals column is the number of places the result is rounded to.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // 0,285 at 2 places has 5 as its third decimal, so it rounds up to 0,29.
        QTest::newRow("0,285 * 1") << "0,285"
                                   << "*"
                                   << "1" << 2 << "0,29";
        QTest::newRow("1,005 * 1") << "1,005"
                                   << "*"
                                   << "1" << 2 << "1,01";
        QTest::newRow("1,15 * 1,5") << "1,15"
                                    << "*"
                                    << "1,5" << 2 << "1,73";
        QTest::newRow("8,345 + 0") << "8,345"
                                   << "+"
                                   << "0" << 2 << "8,35";
        // 1,0049999 rounds down to 1,00. It is shown as "1" because trailing fraction zeros and
        // the bare comma are dropped from the output.
        QTest::newRow("just below half") << "1,0049999"
                                         << "*"
                                         << "1" << 2 << "1";
        // -2,5 * 1,01 = -2,525. Rounding half away from zero gives -2,53, not -2,52.
        QTest::newRow("negative rounds away") << "-2,5"
                                              << "*"
                                              << "1,01" << 2 << "-2,53";
        // Percentages whose cent a float conversion loses (0,575 held as 0,57499...).
        QTest::newRow("50 % of 1,15") << "1,15"
                                      << "*"
                                      << "50%" << 2 << "0,58";
        // 0,70 * 15% = 0,105, which rounds half up to 0,11.
        QTest::newRow("15 % of 0,70") << "0,70"
                                      << "*"
                                      << "15%" << 2 << "0,11";
        QTest::newRow("35 % of 1,10") << "1,10"
                                      << "*"
                                      << "35%" << 2 << "0,39";
        // 3,30 * 15% = 0,495, which rounds to 0,50 and is shown as 0,5 once the trailing zero is
        // dropped.
        QTest::newRow("15 % of 3,30") << "3,30"
                                      << "*"
                                      << "15%" << 2 << "0,5";
        // 12,5 + 7,25 = 19,75, which already fits 2 places and is shown unchanged.
        QTest::newRow("sum") << "12,5"
                             << "+"
                             << "7,25" << 2 << "19,75";
        QTest::newRow("difference below zero") << "10"
                                               << "-"
                                               << "30" << 2 << "-20";
        // 10 / 3 is cut to the requested 2 places, giving 3,33. The next row shows 2 / 3 at 6
        // places rounding its last digit up to 0,666667.
        QTest::newRow("third, 2 places") << "10"
                                         << "/"
                                         << "3" << 2 << "3,33";
        QTest::newRow("two thirds, 6 places") << "2"
                                              << "/"
                                              << "3" << 6 << "0,666667";
        // A divisor with decimals is taken exactly: 1 / 0,125 = 8, shown without a fraction.
        QTest::newRow("divisor with decimals") << "1"
                                               << "/"
                                               << "0,125" << 2 << "8";
        // A trailing % divides its operand by 100, so 200 * 0,19 = 38.
        QTest::newRow("percent") << "200"
                                 << "*"
                                 << "19%" << 2 << "38";
        // 2,5 * 0,07 = 0,175. At 4 places nothing is rounded, and the trailing zero of 0,1750 is
        // dropped.
        QTest::newRow("percent with decimals") << "2,5"
                                               << "*"
                                               << "7%" << 4 << "0,175";
        // A point in the input groups thousands, so 1.234,5 is read as 1234,5. The output carries
        // no grouping points.
        QTest::newRow("thousands points") << "1.234,5"
                                          << "+"
                                          << "1" << 2 << "1235,5";
        // 0,1 - 0,1 must come out as a plain 0, not a signed or fractional zero.
        QTest::newRow("cancels to zero") << "0,1"
                                         << "-"
                                         << "0,1" << 2 << "0";
        // All 16 digits of 12345678901234,56 * 100 come out unrounded, with no fraction.
        QTest::newRow("large exact") << "12345678901234,56"
                                     << "*"
                                     << "100" << 2 << "1234567890123456";
        // Twenty nines is the largest result accepted. One more unit, 21 digits, is refused in
        // computeErrors.
        QTest::newRow("largest the tape takes") << "99999999999999999998"
                                                << "+"
                                                << "1" << 2 << "99999999999999999999";
    }
    // If the result is not ok, the test fails and prints the returned error text, so a refused row
    // shows why.
    void compute() {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        const auto r = TapeCalculator::compute(a, op.at(0), b, decimals);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value, expected);
    }

    // Each row names the exact message that compute must return for the operands.
    void computeErrors_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("error");
        // Both spellings of zero, 0 and 0,00, count as a zero divisor.
        QTest::newRow("division by zero") << "5"
                                          << "/"
                                          << "0"
                                          << "Division durch 0 ist nicht möglich.";
        QTest::newRow("division by 0,00") << "5"
                                          << "/"
                                          << "0,00"
                                          << "Division durch 0 ist nicht möglich.";
        // The message quotes the raw operand text between German quotation marks.
        QTest::newRow("letters") << "abc"
                                 << "+"
                                 << "1"
                                 << "„abc“ ist keine gültige Zahl.";
        QTest::newRow("two commas") << "1"
                                    << "+"
                                    << "1,2,3"
                                    << "„1,2,3“ ist keine gültige Zahl.";
        // A point followed by only two digits is not accepted as a thousands group, unlike the
        // three in 1.234,5.
        QTest::newRow("bad grouping") << "12.34"
                                      << "+"
                                      << "1"
                                      << "„12.34“ ist keine gültige Zahl.";
        // % is accepted only as the last character of an operand.
        QTest::newRow("percent then more") << "1"
                                           << "*"
                                           << "5%3"
                                           << "„5%3“ ist keine gültige Zahl.";
        // The product of two 20-digit operands is refused with the too-large message rather than
        // being cut short.
        QTest::newRow("overflow") << "99999999999999999999"
                                  << "*"
                                  << "99999999999999999999"
                                  << "Die Zahl ist zu groß für den Rechner.";
        // A result the tape could not take as input again (more than 20 digits).
        QTest::newRow("21 digits") << "99999999999999999999"
                                   << "+"
                                   << "1"
                                   << "Die Zahl ist zu groß für den Rechner.";
        // 50000000000000000000 * 2 = 1 followed by 20 zeros. That is 21 digits, so it is refused
        // like the sum above.
        QTest::newRow("21 digits by percent") << "50000000000000000000"
                                              << "*"
                                              << "200%"
                                              << "Die Zahl ist zu groß für den Rechner.";
    }
    // Decimals are fixed at 2 here. A failed result must also carry an empty value.
    void computeErrors() {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, error);
        const auto r = TapeCalculator::compute(a, op.at(0), b, 2);
        QVERIFY(!r.ok());
        QCOMPARE(r.error, error);
        QVERIFY(r.value.isEmpty());
    }

    // Amounts whose cents a float conversion gets wrong, and the plain cases.
    void vatFromNet_data() {
        // The expected figures match rounding the exact gross and the exact tax separately. For
        // example, 2,50 at 19 gives 2,975 → 2,98 and 0,475 → 0,48.
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("vat");
        QTest::newRow("100 at 19") << "100"
                                   << "19" << 2 << "119"
                                   << "19";
        QTest::newRow("2,50 at 19") << "2,50"
                                    << "19" << 2 << "2,98"
                                    << "0,48";
        // 7,50 at 19 gives the exact figures 8,925 and 1,425, which round half up to 8,93 and
        // 1,43.
        QTest::newRow("7,50 at 19") << "7,50"
                                    << "19" << 2 << "8,93"
                                    << "1,43";
        QTest::newRow("1,50 at 19") << "1,50"
                                    << "19" << 2 << "1,79"
                                    << "0,29";
        // 14,50 at 7 gives 15,515 and 1,015, which round to 15,52 and 1,02.
        QTest::newRow("14,50 at 7") << "14,50"
                                    << "7" << 2 << "15,52"
                                    << "1,02";
        // An empty rate falls back to 19.
        QTest::newRow("empty rate is 19") << "2,50"
                                          << "" << 2 << "2,98"
                                          << "0,48";
        // At 3 places the exact 2,975 and 0,475 are kept unrounded.
        QTest::newRow("three places") << "2,50"
                                      << "19" << 3 << "2,975"
                                      << "0,475";
        // At 0% with 6 places, 1,00005 still comes out as 1,0001, rounded to four places.
        QTest::newRow("taken to four places") << "1,00005"
                                              << "0" << 6 << "1,0001"
                                              << "0";
        // The rate accepts a decimal comma: 100 at 5,5 gives 105,5 gross and 5,5 tax.
        QTest::newRow("rate with comma") << "100"
                                         << "5,5" << 2 << "105,5"
                                         << "5,5";
    }
    // fromNet returns an optional-like result. Empty means the input was skipped, while a present
    // result can still carry an error, as vatSkipsAndRefuses shows.
    void vatFromNet() {
        QFETCH(QString, net);
        QFETCH(QString, rate);
        QFETCH(int, decimals);
        QFETCH(QString, gross);
        QFETCH(QString, vat);
        const auto r = TapeCalculator::fromNet(net, rate, decimals);
        QVERIFY(r);
        QVERIFY2(r->ok(), qPrintable(r->error));
        QCOMPARE(r->gross, gross);
        QCOMPARE(r->vat, vat);
    }

    void vatFromGross_data() {
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("vat");
        // The net is the gross divided by 1 + rate/100, so 119 / 1,19 = 100.
        QTest::newRow("119 at 19") << "119"
                                   << "19"
                                   << "100"
                                   << "19";
        // 2,98 / 1,19 = 2,5042… → 2,50, shown as 2,5, and the tax 0,4757… → 0,48.
        QTest::newRow("2,98 at 19") << "2,98"
                                    << "19"
                                    << "2,5"
                                    << "0,48";
        // The tax comes from the exact net 0,1344..., not from the rounded 0,13.
        QTest::newRow("0,16 at 19") << "0,16"
                                    << "19"
                                    << "0,13"
                                    << "0,03";
        // 1 / 1,19 = 0,8403… → 0,84, and the tax 0,1596… → 0,16.
        QTest::newRow("1 at 19") << "1"
                                 << "19"
                                 << "0,84"
                                 << "0,16";
    }
    void vatFromGross() {
        QFETCH(QString, gross);
        QFETCH(QString, rate);
        QFETCH(QString, net);
        QFETCH(QString, vat);
        // Only 2 places are tested for fromGross.
        const auto r = TapeCalculator::fromGross(gross, rate, 2);
        QVERIFY(r);
        QVERIFY2(r->ok(), qPrintable(r->error));
        QCOMPARE(r->net, net);
        QCOMPARE(r->vat, vat);
    }

    void vatSkipsAndRefuses() {
        // An empty net, or a gross that is just a comma, yields no result at all rather than an
        // error.
        QVERIFY(!TapeCalculator::fromNet(QString(), QStringLiteral("19"), 2));
        QVERIFY(!TapeCalculator::fromGross(QStringLiteral(","), QStringLiteral("19"), 2));
        // An unreadable rate gives a present result that carries a rate-specific error message.
        const auto badRate = TapeCalculator::fromNet(QStringLiteral("10"), QStringLiteral("x"), 2);
        QVERIFY(badRate && !badRate->ok());
        QCOMPARE(badRate->error, QStringLiteral("„x“ ist kein gültiger Mehrwertsteuersatz."));
        // A rate of -100 makes the divisor 1 + rate/100 zero, so fromGross reports division by
        // zero.
        const auto minus100 = TapeCalculator::fromGross(QStringLiteral("10"), QStringLiteral("-100"), 2);
        QVERIFY(minus100 && !minus100->ok());
        QCOMPARE(minus100->error, QStringLiteral("Division durch 0 ist nicht möglich."));

        // nextVatRate toggles between 19 and 7 and turns an empty rate into 19. Any other rate,
        // such as 16, is returned unchanged.
        QCOMPARE(TapeCalculator::nextVatRate(QStringLiteral("19")), QStringLiteral("7"));
        QCOMPARE(TapeCalculator::nextVatRate(QStringLiteral("7")), QStringLiteral("19"));
        QCOMPARE(TapeCalculator::nextVatRate(QString()), QStringLiteral("19"));
        QCOMPARE(TapeCalculator::nextVatRate(QStringLiteral("16")), QStringLiteral("16"));

        // A comma is refused once the amount already has one, and letters are refused. Backspace
        // is always let through in these cases.
        QVERIFY(TapeCalculator::acceptsAmountKey(QStringLiteral("12"), QLatin1Char(',')));
        QVERIFY(!TapeCalculator::acceptsAmountKey(QStringLiteral("12,5"), QLatin1Char(',')));
        QVERIFY(!TapeCalculator::acceptsAmountKey(QStringLiteral("12"), QLatin1Char('a')));
        QVERIFY(TapeCalculator::acceptsAmountKey(QStringLiteral("12"), QLatin1Char('\b')));
    }

    // What the tape shows after typing; "\n" is Enter, blanks are ignored by the tape.
    void tape_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("lines");
        // Each finished calculation adds its operation line with a trailing blank, the result, an
        // empty separator and a new line already holding the result. In every row the current line
        // is therefore the last one.
        QTest::newRow("sum with memory") << "12,5 + 7,25\n"
                                         << QStringList{"12,5 + 7,25 ", "19,75", "", "19,75"};
        // An operator typed after a complete operation evaluates it first. 12 + 5 becomes "17 "
        // and then continues as 17 * 2 on a new line.
        QTest::newRow("operator key continues from the result")
            << "12+5*2\n"
            << QStringList{"12 + 5 ", "17 ", "", "17 * 2 ", "34", "", "34"};
        QTest::newRow("negative result") << "10-30\n" << QStringList{"10 - 30 ", "-20", "", "-20"};
        // A minus typed on the line holding -20 is taken as an operator, so -20 - 5 = -25.
        QTest::newRow("subtracting from a negative result")
            << "10-30\n-5\n"
            << QStringList{"10 - 30 ", "-20", "", "-20 - 5 ", "-25", "", "-25"};
        // The key p is entered as %.
        QTest::newRow("p is percent") << "200*19p\n" << QStringList{"200 * 19% ", "38", "", "38"};
        // The second operator overwrites the first but leaves its blank behind, giving "12  - 5 "
        // with two blanks.
        QTest::newRow("second operator replaces the first") << "12+-5\n"
                                                            << QStringList{"12  - 5 ", "7", "", "7"};
        QTest::newRow("leading minus") << "-5*2\n" << QStringList{"-5 * 2 ", "-10", "", "-10"};
        // Enter on a bare number only adds a trailing blank and an empty line. The 3 typed next
        // goes onto that empty line.
        QTest::newRow("enter without operator") << "12\n3" << QStringList{"12 ", "3"};
        QTest::newRow("point as comma") << "1.5+1\n" << QStringList{"1,5 + 1 ", "2,5", "", "2,5"};
        // The letters a and b are dropped, leaving 1 + 2.
        QTest::newRow("letters are not taken") << "1a+b2\n" << QStringList{"1 + 2 ", "3", "", "3"};
    }
    void tape() {
        QFETCH(QString, keys);
        QFETCH(QStringList, lines);
        TapeCalculator calc;
        typeAll(calc, keys);
        // currentLine must be the last index after every row, and no row may leave an error.
        QCOMPARE(calc.lines(), lines);
        QCOMPARE(calc.currentLine(), lines.size() - 1);
        QVERIFY(calc.error().isEmpty());
    }

    void resultGoesToMemoryAndTransfer() {
        TapeCalculator calc;
        typeAll(calc, QStringLiteral("12,5+7,25\n"));
        // The first result fills slot 0, and the unused slot 1 keeps its default caption.
        QCOMPARE(calc.memoryCaption(0), QStringLiteral("19,75"));
        QCOMPARE(calc.memoryCaption(1), QStringLiteral("Mem 2"));
        QCOMPARE(calc.transferCaption(), QStringLiteral("19,75 / Eintragen"));
        // As this test expects, 19,75 corresponds to the raw money value 197500.
        QCOMPARE(calc.transferAmount(), Money::fromRaw(197500));

        // A negative result is offered for transfer as it is, but kept without its sign.
        typeAll(calc, QStringLiteral("-30\n"));
        // The operation continues from the carried 19,75: 19,75 - 30 = -10,25.
        QCOMPARE(calc.lines().last(), QStringLiteral("-10,25"));
        // The second result goes into slot 1, without its sign.
        QCOMPARE(calc.memory(1), QStringLiteral("10,25"));
        QCOMPARE(calc.transferValue(), QStringLiteral("-10,25"));
    }

    void failedLineAppendsNothing() {
        TapeCalculator calc;
        // A failing line stays as typed, without a trailing blank. No result line, memory entry or
        // transfer caption follows it.
        typeAll(calc, QStringLiteral("5/0\n"));
        QCOMPARE(calc.lines(), QStringList{QStringLiteral("5 / 0")});
        QCOMPARE(calc.error(), QStringLiteral("Division durch 0 ist nicht möglich."));
        QCOMPARE(calc.memoryCaption(0), QStringLiteral("Mem 1"));
        QCOMPARE(calc.transferCaption(), QStringLiteral("Eintragen"));
        // An operator key on the failed line is swallowed too, so the line can be mended.
        calc.type(QLatin1Char('+'));
        QCOMPARE(calc.lines(), QStringList{QStringLiteral("5 / 0")});
        // backspace removes the divisor 0, so the line becomes 5 / 4 = 1,25.
        calc.backspace();
        typeAll(calc, QStringLiteral("4\n"));
        QVERIFY(calc.error().isEmpty());
        QCOMPARE(calc.lines().last(), QStringLiteral("1,25"));

        // Enter drops a dangling operator and just starts a new line.
        TapeCalculator incomplete;
        typeAll(incomplete, QStringLiteral("5+\n"));
        // The dropped operator leaves the two blanks of "5  " behind, and an empty line follows.
        QCOMPARE(incomplete.lines(), (QStringList{QStringLiteral("5  "), QString()}));
        QVERIFY(incomplete.error().isEmpty());
    }

    void tenthResultDropsTheOldest() {
        TapeCalculator calc;
        for (int i = 1; i <= 9; ++i) {
            // clearTape empties the tape but keeps the memory, so the results 1 to 9 fill every
            // slot in order.
            calc.clearTape();
            typeAll(calc, QStringLiteral("%1+0\n").arg(i));
        }
        QCOMPARE(memories(calc), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        // +1 continues from the carried 9 and gives 10. With every slot full, the oldest result,
        // 1, is pushed out and the rest shift down.
        typeAll(calc, QStringLiteral("+1\n"));
        QCOMPARE(memories(calc), (QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    }

    void memoryButtons() {
        TapeCalculator calc;
        typeAll(calc, QStringLiteral("10-30\n"));
        // The -20 result stays in slot 0 as 20 after clearTape.
        calc.clearTape();
        // Recalling an unused slot returns false and leaves the tape as it was.
        QVERIFY(!calc.recallMemory(1)); // unused: nothing happens
        QCOMPARE(calc.lines(), QStringList{QString()});
        typeAll(calc, QStringLiteral("4*"));
        // The recall appends 20 to the open line "4 * " and offers it for transfer before Enter is
        // pressed.
        QVERIFY(calc.recallMemory(0));
        QCOMPARE(calc.lines(), QStringList{QStringLiteral("4 * 20")});
        QCOMPARE(calc.transferCaption(), QStringLiteral("20 / Eintragen"));
        calc.enter();
        QCOMPARE(calc.lines().last(), QStringLiteral("80"));
        // Slot 0 is taken, so the result 80 goes into slot 1.
        QCOMPARE(calc.memory(1), QStringLiteral("80"));

        // clearMemory resets every caption and also withdraws the transfer amount.
        calc.clearMemory();
        QCOMPARE(memories(calc), (QStringList{"Mem 1", "Mem 2", "Mem 3", "Mem 4", "Mem 5", "Mem 6", "Mem 7",
                                              "Mem 8", "Mem 9"}));
        QCOMPARE(calc.transferCaption(), QStringLiteral("Eintragen"));
        QVERIFY(!calc.transferAmount());
    }

    void decimalPlaces() {
        // The decimals are held between 2 and 6 in these calls, so 9 becomes 6 and 1 becomes 2.
        TapeCalculator calc(9);
        QCOMPARE(calc.decimals(), 6);
        typeAll(calc, QStringLiteral("1/3\n"));
        QCOMPARE(calc.lines().last(), QStringLiteral("0,333333"));
        calc.setDecimals(1);
        QCOMPARE(calc.decimals(), 2);
        // 0,333333 * 3 = 0,999999. At 2 places this rounds to 1,00 and is shown as 1.
        typeAll(calc, QStringLiteral("*3\n"));
        QCOMPARE(calc.lines().last(), QStringLiteral("1"));
    }

    void editsFromTheWindow() {
        TapeCalculator calc;
        calc.setText(QStringLiteral("7 + 1\n\n2"), 0);
        calc.enter();
        QCOMPARE(calc.lines(), (QStringList{"7 + 1 ", "", "2", "8", "", "8"}));
        // An out-of-range line number is clamped to the last index, 5.
        calc.setCurrentLine(99);
        QCOMPARE(calc.currentLine(), 5);
        calc.clearEntry();
        calc.appendValue(QStringLiteral("12,30"));
        // appendValue keeps the value text as given, trailing zero included, after a leading
        // blank. The computation then drops the zero: 12,30 + 1 = 13,3.
        QCOMPARE(calc.lines().last(), QStringLiteral(" 12,30"));
        typeAll(calc, QStringLiteral("+1\n"));
        QCOMPARE(calc.lines().last(), QStringLiteral("13,3"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTapeCalculator)
#include "test_tapecalculator.moc"
