#include "app/clock.h"
#include "bookingfixture.h"
#include "bookings/splitbookings.h"
#include "bookingsscreen.h"
#include "splitparts.h"
#include "testsupport.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"

#include <QtTest>

// A split payment in the bookings grid: one row with a mark, unfolded to its parts and
// folded again by mouse and keys; a category's view lists its part with the payment's date.
namespace test_splitgrid {

using namespace Bookings;

namespace {

// A plain booking and a receipt split in three (food, drugstore, a present at the pharmacy).
struct SplitScreen : BookingsScreen {
    qint64 receipt = 0;
    SplitScreen() {
        fx.add(QDate(2024, 3, 5), -30, false, false, 2);
        TestBooking b;
        b.date = QDate(2024, 3, 10);
        b.amount = -84.37;
        b.category = 2;
        b.subcategory = 8;
        b.info = "Markt";
        receipt = fx.add(b);
        splitBooking(fx.book, receipt,
                     {splitPart({2, 8}, -50, "Essen"), splitPart({2, 7}, -20.37),
                      splitPart({4, 11}, -14, "Geschenk")});
        open();
        tab->showBookings(true);
    }
    BookingsModel* model() const { return tab->model(); }
    QString category(int row) const { return model()->row(row).main; }
    QString shown(int row, int col) const {
        return model()->data(model()->index(row - model()->windowStart(), col)).toString();
    }
};

} // namespace

class TestSplitGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    void markUnfoldAndFold() {
        SplitScreen s;
        QCOMPARE(s.model()->totalRows(), 2);
        QCOMPARE(s.model()->nrAt(1), s.receipt);
        QCOMPARE(s.shown(1, ColCategory), QStringLiteral("▸ Aufgeteilt (3 Teile)"));
        QCOMPARE(s.shown(1, ColSubcategory), QString());
        QCOMPARE(s.grid()->hintAt(s.cell(1, ColCategory)), QStringLiteral("Aufgeteilte Buchung (3 Teile)"));
        // The sums count the parts: the list's total is the payments'.
        QCOMPARE(s.tab->sums().expenseTotal(), Money::fromDouble(-114.37));

        // A click on the mark shows the parts under the payment, in their order.
        const QRect mark = s.grid()->visualRect(s.model()->index(1, ColCategory));
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {},
                          QPoint(mark.left() + 4, mark.center().y()));
        QCOMPARE(s.model()->totalRows(), 5);
        QCOMPARE(s.shown(1, ColCategory), QStringLiteral("▾ Aufgeteilt (3 Teile)"));
        QCOMPARE(s.shown(2, ColCategory).trimmed(), QStringLiteral("Einkauf"));
        QVERIFY(s.shown(2, ColCategory).startsWith(QLatin1Char(' '))); // indented
        QCOMPARE(s.shown(2, ColSubcategory), QStringLiteral("Essen / Trinken"));
        QCOMPARE(s.shown(4, ColCategory).trimmed(), QStringLiteral("Gesundheit"));
        QCOMPARE(s.model()->row(3).amount, Money::fromDouble(-20.37));
        QCOMPARE(s.model()->row(4).date, QDate(2024, 3, 10));
        QCOMPARE(s.grid()->hintAt(s.cell(3, ColCategory)), QStringLiteral("Teil einer aufgeteilten Buchung"));
        // A part stands for its payment in every command of the grid.
        s.grid()->setCurrentRow(4);
        QCOMPARE(s.tab->currentRow().nr, s.receipt);
        QVERIFY(s.tab->currentRow().splitNr > 0);

        // "-" on a part folds its payment, which becomes current; "+" and Right unfold, Left folds.
        s.grid()->setFocus();
        QTest::keyClick(s.grid(), Qt::Key_Minus);
        QCOMPARE(s.model()->totalRows(), 2);
        QCOMPARE(s.grid()->currentRow(), 1);
        QTest::keyClick(s.grid(), Qt::Key_Plus);
        QCOMPARE(s.model()->totalRows(), 5);
        QTest::keyClick(s.grid(), Qt::Key_Plus); // already unfolded: stays
        QCOMPARE(s.model()->totalRows(), 5);
        QTest::keyClick(s.grid(), Qt::Key_Left);
        QCOMPARE(s.model()->totalRows(), 2);
        QTest::keyClick(s.grid(), Qt::Key_Right);
        QCOMPARE(s.model()->totalRows(), 5);

        // A sort keeps the parts under their payment.
        Q_EMIT s.grid()->sortClicked(ColAmount);
        QCOMPARE(s.model()->totalRows(), 5);
        const int payment = s.model()->row(0).parts > 0 ? 0 : 1;
        QCOMPARE(s.model()->row(payment).nr, s.receipt);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(s.model()->row(payment + i).child);

        // A double click on the mark's column folds it instead of choosing a category.
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, {}, s.cell(payment, ColSubcategory));
        QCOMPARE(s.model()->totalRows(), 2);
    }

    // A category's view lists the part of that category with its payment's date; its sums
    // are the part's.
    void categoryViewListsThePart() {
        SplitScreen s;
        s.fx.session.setSelection(CategorySelection{1, false, "Gesundheit", QString()});
        s.tab->showBookings(false);
        QCOMPARE(s.model()->totalRows(), 1);
        const GridRow part = s.model()->row(0);
        QCOMPARE(part.date, QDate(2024, 3, 10));
        QCOMPARE(part.amount, Money::fromDouble(-14));
        QCOMPARE(part.sub, QStringLiteral("Apotheke"));
        QCOMPARE(part.nr, s.receipt);
        QVERIFY(!part.child);
        QCOMPARE(s.shown(0, ColCategory), QStringLiteral("Gesundheit"));
        QCOMPARE(s.shown(0, ColSubcategory), QStringLiteral("Apotheke  (Teil)"));
        QCOMPARE(s.grid()->hintAt(s.cell(0, ColCategory)), QStringLiteral("Teil einer aufgeteilten Buchung"));
        QCOMPARE(s.tab->sums().expenseTotal(), Money::fromDouble(-14));

        s.fx.session.setSelection(CategorySelection{1, false, "Einkauf", QString()});
        s.tab->showBookings(false);
        QCOMPARE(s.model()->totalRows(), 3); // the plain booking, food and drugstore
        QCOMPARE(s.tab->sums().expenseTotal(), Money::fromDouble(-100.37));
    }
};

} // namespace test_splitgrid

QTEST_MAIN(test_splitgrid::TestSplitGrid)
#include "test_splitgrid.moc"
