/*
 * Checks BookingForm, which turns the fields typed into the booking window into a row for a Book
 * or refuses them with a message. Each case opens a new book in a TestHome. It sets the fields
 * through typed() and reads either the row or the refusal text from BookingForm::check. The clock
 * is fixed for every test, so checks that depend on dates and closed periods give the same result
 * each run. fromShown and categoryText are checked for the reverse way, from a stored booking back
 * to fields and text.
 */
#include "app/clock.h"
#include "bookings/bookingform.h"
#include "store/book.h"
#include "store/periodclosing.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// A new expense of 12,50 € on "Auto / Tanken" (the standard categories: main 1, sub 2).
BookingForm::Fields typed() {
    // These fields give an expense on the category pair that a new book numbers as main 1 and sub
    // 2.
    BookingForm::Fields f;
    f.date = QDate(2027, 5, 10);
    f.amount = QStringLiteral("12,50");
    f.remark = QStringLiteral("Tankstelle");
    f.main = QStringLiteral("Auto");
    f.sub = QStringLiteral("Tanken");
    f.card = true;
    f.receipt = true;
    return f;
}

} // namespace

class TestBookingForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test sees 15 June 2027 as the current time, and cleanup resets the clock afterwards.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 6, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    void translatesTheFields() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        BookingForm::Fields f = typed();
        auto c = BookingForm::check(b, f);
        QVERIFY2(c.ok(), qPrintable(c.refusal));
        QVERIFY(!c.fixedCost);
        QCOMPARE(c.row.category, 1);
        QCOMPARE(c.row.subcategory, 2);
        // Without income the typed 12,50 is stored as -12.5.
        QCOMPARE(c.row.amount, Money::fromDouble(-12.5));
        QCOMPARE(c.row.info, QString("Tankstelle"));
        QVERIFY(c.row.card && c.row.receipt && !c.row.income);

        // An income is positive whatever sign was typed; the main category alone is "Ohne".
        f.amount = QStringLiteral("-3");
        f.income = true;
        f.sub.clear();
        c = BookingForm::check(b, f);
        QVERIFY(c.ok());
        // For an income the sign is dropped, so "-3" becomes +3. An empty sub category maps to
        // subcategory 1.
        QCOMPARE(c.row.amount, Money::fromDouble(3));
        QCOMPARE(c.row.subcategory, 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no amount") << "amount" << "Es wurde noch keine Summe angegeben!";
        QTest::newRow("no category") << "category" << "Es wurde noch keine Kategorie angegeben!";
        QTest::newRow("fixed cost without cost centre") << "costCentre"
                                                        << "Bitte eine Kostenstelle für die Festkosten auswählen!";
        // Closing up to 31 May 2027 covers the booking date of 10 May, so the refusal must mention
        // the closed period.
        QTest::newRow("closed period") << "closed" << "abgeschlossen";
        // The empty amount is named before the closed period.
        QTest::newRow("closed and no amount") << "closed,amount" << "Es wurde noch keine Summe angegeben!";
        // An empty expected text is contained in any refusal, so this row only checks that a
        // number that cannot be read is refused.
        QTest::newRow("no number") << "garbage" << "";
        // A main category deleted while the window was open.
        QTest::newRow("main category gone") << "gone" << "Die Hauptkategorie \"Weg\" gibt es nicht mehr.";
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        BookingForm::Fields f = typed();
        const QStringList changes = change.split(',');
        if (changes.contains("amount"))
            f.amount = QStringLiteral("  ");
        if (changes.contains("category"))
            f.main.clear();
        if (changes.contains("costCentre")) {
            f.manualFixedCost = true;
            f.costCentre = QStringLiteral("gibt es nicht");
        }
        if (changes.contains("closed"))
            PeriodClosing::close(b, QDate(2027, 5, 31));
        if (changes.contains("gone"))
            f.main = QStringLiteral("Weg");
        if (changes.contains("garbage"))
            f.amount = QStringLiteral("zwölf");
        const auto c = BookingForm::check(b, f);
        QVERIFY(!c.ok());
        QVERIFY2(c.refusal.contains(refusal), qPrintable(c.refusal));
    }

    void storedBookingForAChange() {
        BookingEntry::Shown s;
        s.found = true;
        s.main = QStringLiteral("Auto");
        s.sub = QStringLiteral("Ohne");
        s.amount = Money::fromDouble(-19.5);
        s.receipt = true;
        s.excludedFromEvaluation = true;
        BookingForm::Fields f = BookingForm::fromShown(s);
        // The stored -19.5 comes back with a decimal comma and no trailing zero.
        QCOMPARE(f.amount, QString("-19,5"));
        QVERIFY(f.receipt && f.excludedFromEvaluation);
        // A fixed cost's booking keeps neither option.
        s.single = false;
        f = BookingForm::fromShown(s);
        QVERIFY(!f.receipt && !f.excludedFromEvaluation);

        // A sub category of "Ohne" or an empty one shows the main category alone. Any other sub
        // category is joined to it with " / ".
        QCOMPARE(BookingForm::categoryText("Auto", "Ohne"), QString("Auto"));
        QCOMPARE(BookingForm::categoryText("Auto", ""), QString("Auto"));
        QCOMPARE(BookingForm::categoryText("Auto", "Tanken"), QString("Auto / Tanken"));
    }
};

QTEST_MAIN(TestBookingForm)
#include "test_bookingform.moc"
