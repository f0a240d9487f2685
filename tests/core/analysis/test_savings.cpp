/*
 * Checks savings lists. These are texts naming books, each optionally followed by a main and a
 * sub-category, then a Bargeld cash line and a Nur Abgleich line. parse reads such a text into a
 * List, and compute sums it into a Total over the bookings up to and including a given day.
 * TwoBooks writes two books with the standard categories into a fresh home, and its lines fills
 * the {H}, {S} and {D} placeholders with their paths. The tests run parse and compute on such
 * texts, read cut files with computeFile, and write, rewrite and remove list files with save,
 * checking sums in cents, item statuses, warnings and the German messages.
 */
#include "analysis/savings.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/textfile.h"
#include "categories/categories.h"
#include "store/book.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_savings {

using namespace Savings;

namespace {

// A booking row: date, amount, main and sub-category, interval, reconciled.
TestBooking row(const QDate& date, double amount, int category, int subcategory, int interval,
                bool reconciled) {
    TestBooking t;
    t.date = date;
    t.amount = amount;
    t.category = category;
    t.subcategory = subcategory;
    t.interval = interval;
    t.reconciled = reconciled;
    return t;
}

// The day every sum runs to. Bookings on it count, those after it do not, as the 999 booked a day
// later shows.
const QDate kToday(2026, 4, 12);

// Two books with the standard categories: "Haushalt" with a fixed cost booked ahead, and
// "Sparbuch" with savings in "Sparen" and an expense in "Auto" (category number 1, where a
// lookup that falls back would land).
struct TwoBooks {
    TestHome home;
    QString household = home.file("Datenbank/Haushalt.mdb");
    QString savings = home.file("Datenbank/Sparbuch.mdb");

    TwoBooks() {
        Home::ensureLayout();
        {
            Book b;
            openNewBook(b, household);
            // Category numbers are looked up by name, except category 1 (Auto) and sub-category 1,
            // which are used as numbers.
            const int salary = int(Categories::mainNumberOf(b, "Gehalt"));
            const int savingsCategory = int(Categories::mainNumberOf(b, "Sparen"));
            const int extra = int(Categories::subNumberOf(b, "ExtraKonto", savingsCategory));
            // Household up to kToday: -50 + 2000 - 20 = 1.930, of which -50 + 2000 = 1.950 is
            // reconciled. The May booking lies after kToday.
            addTestBooking(b, row(QDate(2026, 3, 1), -50, 1, 2, 1, true));
            addTestBooking(b, row(QDate(2026, 3, 2), 2000, salary, 1, 1, true));
            addTestBooking(b, row(QDate(2026, 3, 5), -20, 1, 1, 1, false));
            addTestBooking(b, row(QDate(2026, 5, 1), 100, savingsCategory, extra, 4, true)); // ahead
        }
        Book b;
        openNewBook(b, savings);
        const int savingsCategory = int(Categories::mainNumberOf(b, "Sparen"));
        const int extra = int(Categories::subNumberOf(b, "ExtraKonto", savingsCategory));
        const int c24 = int(Categories::subNumberOf(b, "C24-Konto", savingsCategory));
        // Sparen up to kToday: 300,10 + 200,20 + 1.000 + 100 = 1.600,30. ExtraKonto alone is
        // 300,10 + 100 = 400,10, or 300,10 when reconciled only. The -40 in category 1 is what a
        // lookup falling back to category 1 would add.
        addTestBooking(b, row(QDate(2026, 1, 10), 300.1, savingsCategory, extra, 1, true));
        addTestBooking(b, row(QDate(2026, 2, 10), 200.2, savingsCategory, c24, 1, false));
        addTestBooking(b, row(QDate(2026, 2, 11), 1000, savingsCategory, 1, 1, true));
        addTestBooking(b, row(QDate(2026, 2, 12), -40, 1, 1, 1, true));
        addTestBooking(b, row(kToday, 100, savingsCategory, extra, 1, false));
        addTestBooking(b, row(kToday.addDays(1), 999, savingsCategory, extra, 1, true));
    }

    QStringList lines(QString text) const {
        // Placeholders are replaced before the split, so a path may stand on any line.
        text.replace("{H}", household).replace("{S}", savings).replace("{D}", home.file("Datenbank"));
        return text.split('\n');
    }
};

QString statuses(const Total& t) {
    QStringList out;
    for (const ItemSum& s : t.items)
        out << QStringList{"ok", "missing", "unreadable", "main?", "sub?"}.at(int(s.status));
    return out.join(',');
}

QString describe(const List& list) {
    QStringList out;
    for (const Item& i : list.items)
        out << i.path + '|' + i.main + '|' + i.sub;
    return out.join(';');
}

} // namespace

class TestSavings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sumsAcrossBooks_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("states");
        QTest::newRow("whole book up to today, plus cash")
            << "{H}\nBargeld:150\nNur Abgleich: falsch" << qint64(2080'00) << "ok";
        QTest::newRow("main category")
            << "{S}\nSparen\nBargeld:\nNur Abgleich: falsch" << qint64(1600'30) << "ok";
        QTest::newRow("main and sub-category")
            << "{S}\nSparen\nExtraKonto\nBargeld:\nNur Abgleich: falsch" << qint64(400'10) << "ok";
        // 300,10 from ExtraKonto (today's 100 is not reconciled) plus 1.950 from the household.
        QTest::newRow("reconciled only") << "{S}\nSparen\nExtraKonto\n{H}\nBargeld:\nNur Abgleich: wahr"
                                         << qint64(300'10 + 1950'00) << "ok,ok";
        // "1.000,50" is read with the dot as thousands separator and the comma as decimal mark.
        QTest::newRow("two books and cash with grouping")
            << "{H}\n{S}\nSparen\nExtraKonto\nBargeld:1.000,50\nNur Abgleich: falsch"
            << qint64(1930'00 + 400'10 + 1000'50) << "ok,ok";
        // A renamed category contributes nothing instead of the bookings of category 1.
        QTest::newRow("renamed main category")
            << "{S}\nTagesgeld\n{H}\nBargeld:\nNur Abgleich: falsch" << qint64(1930'00) << "main?,ok";
        // Sparen exists but has no Tagesgeld, so the only block counts 0.
        QTest::newRow("renamed sub-category")
            << "{S}\nSparen\nTagesgeld\nBargeld:\nNur Abgleich: falsch" << qint64(0) << "sub?";
        // The missing book is reported and skipped, and sumsAcrossBooks checks that the lookup did
        // not create it.
        QTest::newRow("missing book")
            << "{D}/weg.mdb\n{H}\nBargeld:\nNur Abgleich: falsch" << qint64(1930'00) << "missing,ok";
    }
    void sumsAcrossBooks() {
        QFETCH(QString, list);
        QFETCH(qint64, cents);
        QFETCH(QString, states);
        TwoBooks books;
        const Total t = compute(parse(books.lines(list)), kToday);
        QVERIFY2(t.ok, qPrintable(t.error));
        QCOMPARE(statuses(t), states);
        QCOMPARE(t.total, Money::fromCents(cents));
        // complete() turns false as soon as any item is missing or names an unknown category.
        QCOMPARE(t.complete(), !states.contains('?') && !states.contains("missing"));
        for (const ItemSum& s : t.items)
            QCOMPARE(s.problem.isEmpty(), s.status == Status::Ok);
        QVERIFY(!QFile::exists(books.home.file("Datenbank/weg.mdb")));
    }

    void problemsNameTheLine() {
        TwoBooks books;
        const Total t = compute(parse(books.lines("{S}\nSparen\nTagesgeld\n{S}\nUrlaubskasse\n{D}/weg.mdb\n"
                                                  "Bargeld:\nNur Abgleich: falsch")),
                                kToday);
        QCOMPARE(statuses(t), QString("sub?,main?,missing"));
        // faultLine is the 0-based index of the offending line: the sub line (2) for sub?, the
        // main line (4) for main?, the path line (5) for the missing book.
        QCOMPARE(t.items.at(0).faultLine(), 2);
        QCOMPARE(t.items.at(1).faultLine(), 4);
        QCOMPARE(t.items.at(2).faultLine(), 5);
        QCOMPARE(t.items.at(0).problem,
                 QString("Unterkategorie „Tagesgeld“ von „Sparen“ in Sparbuch.mdb nicht gefunden"));
        QCOMPARE(t.items.at(1).problem,
                 QString("Hauptkategorie „Urlaubskasse“ in Sparbuch.mdb nicht gefunden"));
        QVERIFY(t.hint().contains("Sparbuch.mdb / Urlaubskasse:  Hauptkategorie „Urlaubskasse“"));
        QVERIFY(t.hint().contains("(zählt 0)"));
        QVERIFY(t.hint().contains("Buchungen bis einschließlich 12.04.2026"));
    }

    // Hand-edited or cut-off lists are read as far as they are whole, never beyond their end.
    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<bool>("reconciledOnly");
        QTest::addColumn<int>("warnings");
        QTest::newRow("whole") << "a.mdb\nM\nS\nBargeld:150\nNur Abgleich: wahr"
                               << "a.mdb|M|S"
                               << "150" << true << 0;
        // A cut file lacks its Bargeld and Nur Abgleich lines, one warning each, while the blocks
        // read so far are kept.
        QTest::newRow("cut after a main category") << "a.mdb\nb.mdb\nM"
                                                   << "a.mdb||;b.mdb|M|"
                                                   << "" << false << 2;
        QTest::newRow("cut after a path") << "a.mdb"
                                          << "a.mdb||"
                                          << "" << false << 2;
        // Only the reconcile line is missing: one warning, and reconciledOnly stays false.
        QTest::newRow("cut before the last line") << "a.mdb\nM\nS\nBargeld:7,5"
                                                  << "a.mdb|M|S"
                                                  << "7,5" << false << 1;
        QTest::newRow("cash line without amount") << "a.mdb\nBargeld:\nNur Abgleich: falsch"
                                                  << "a.mdb||"
                                                  << "" << false << 0;
        // The text after "Bargeld:" is cut to 26 characters before trimming: 3 blanks plus 23
        // digits.
        QTest::newRow("cash text is cut at 26 characters")
            << "a.mdb\nBargeld:   12345678901234567890123456789\nNur Abgleich: falsch"
            << "a.mdb||"
            << "12345678901234567890123" << false << 0;
        // "Notiz" before any path and "noch was" after a sub-category are the two warnings. The
        // blank line raises none.
        QTest::newRow("stray lines") << "Notiz\na.mdb\nM\nS\nnoch was\n\nBargeld: 5\nNur Abgleich: falsch"
                                     << "a.mdb|M|S"
                                     << "5" << false << 2;
        QTest::newRow("blank lines and blanks around names")
            << "  a.mdb \n\n  M \n\nBargeld:2\nNur Abgleich: falsch"
            << "a.mdb|M|"
            << "2" << false << 0;
        // An early reconcile line raises no warning, and only the last one's value counts.
        QTest::newRow("the last reconcile line decides")
            << "a.mdb\nNur Abgleich: wahr\nBargeld:1\nNur Abgleich: falsch"
            << "a.mdb||"
            << "1" << false << 0;
        // An empty text raises no warnings, unlike a cut one.
        QTest::newRow("empty file") << ""
                                    << ""
                                    << "" << false << 0;
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(QString, items);
        QFETCH(QString, cash);
        QFETCH(bool, reconciledOnly);
        QFETCH(int, warnings);
        const List list = parse(text.split('\n'));
        QCOMPARE(describe(list), items);
        QCOMPARE(list.cashText, cash);
        QCOMPARE(list.reconciledOnly, reconciledOnly);
        QVERIFY2(list.warnings.size() == warnings, qPrintable(list.warnings.join(" / ")));
    }

    void cutOffFileStillSums() {
        TwoBooks books;
        // listFile builds Sparlisten/Sparliste_<book name without .mdb>_Nr<number>.txt under the
        // given folder.
        const QString file = listFile(Home::savingsFolder(), "Haushalt.mdb", 2);
        QCOMPARE(file, books.home.file("Sparlisten/Sparliste_Haushalt_Nr2.txt"));
        // Cut off after the main category of the last block: its sub-category, the cash
        // line and the reconcile line are gone.
        writeBytes(file, (books.household + "\r\n" + books.savings + "\r\nSparen").toUtf8());
        // The household's 1.930 plus all of Sparen's 1.600,30, because the ExtraKonto line is
        // gone.
        const Total t = computeFile(file, kToday);
        QVERIFY(t.exists && t.ok);
        QCOMPARE(t.total, Money::fromCents(1930'00 + 1600'30));
        QVERIFY(!t.complete());
        QCOMPARE(t.warnings.size(), 2);
        QVERIFY(t.hint().contains("Die Zeile „Bargeld:“ fehlt"));
    }

    void savingAndFailures() {
        TwoBooks books;
        const QString file = listFile(Home::savingsFolder(), "Haushalt.mdb", 1);
        Total t = computeFile(file, kToday);
        QVERIFY(!t.exists);
        QCOMPARE(t.fieldText(), QString("n.v."));

        QString error;
        // save trims the paths and the cash text and drops blank lines. It then appends the
        // Bargeld and Nur Abgleich lines and writes CRLF ends.
        QVERIFY2(save(file, "  " + books.household + "  \n\n", " 150 ", false, &error), qPrintable(error));
        const TextFile::Lines written = TextFile::read(file);
        QCOMPARE(written.lines, (QStringList{books.household, "Bargeld:150", "Nur Abgleich: falsch"}));
        QVERIFY(written.crlf);
        // editableLines leaves out the two trailing lines, giving back the part the user edits.
        QCOMPARE(editableLines(written.lines), QStringList{books.household});
        t = computeFile(file, kToday);
        QCOMPARE(t.fieldText(), Money::fromCents(2080'00).toCurrency());
        QVERIFY(t.complete());

        // A cash text that is no number: nothing is shown as a number.
        QVERIFY(save(file, books.household, "1,2,3", true));
        t = computeFile(file, kToday);
        QVERIFY(t.exists && !t.ok);
        QCOMPARE(t.fieldText(), QString("n.v."));
        QCOMPARE(t.error, QString("Der Bargeldbetrag „1,2,3“ in der Sparliste ist keine Zahl."));

        // An empty configuration removes the file.
        QVERIFY(save(file, " \n ", "5", false));
        QVERIFY(!QFile::exists(file));
        // Saving an empty list where no file exists still succeeds.
        QVERIFY(save(file, QString(), QString(), false)); // nothing to remove
    }
};

} // namespace test_savings

QTEST_GUILESS_MAIN(test_savings::TestSavings)
#include "test_savings.moc"
