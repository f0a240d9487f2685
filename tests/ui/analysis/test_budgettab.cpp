/*
 * Tests the budget tab and its dialog against a book built with a fixed clock of 10 December 2026,
 * so December 2026 is the current period. BudgetProgram writes the bookings and budgets straight
 * into a new book, closes it, and lets a MainWindow open it at start before any check runs. The
 * checks cover the tab's rows, state colours, chart and hint, the category tree marks, the budget
 * dialog's refusing and saving, the once-only overrun message in the status bar, and the printed
 * PDF. The clock is fixed before the book is built and reset afterwards, either by the fixture's
 * destructor or by the test itself.
 */
#include "analysis/budgets.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/analysis/budgetdialog.h"
#include "ui/analysis/budgetmodel.h"
#include "ui/analysis/budgettab.h"
#include "ui/app/mainwindow.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"
#include "uitestsupport.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString budgetEur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

// Adds one booking to category and subcategory ids; the expenses here are given as negative
// amounts. An excluded booking stays out of every expected sum, e.g. Einkauf in December is 300 +
// 112,30 = 412,30 without the 999.
void budgetBooking(Book& b, const QDate& d, double amount, int category, int sub,
          bool excludedFromEvaluation = false) {
    TestBooking t;
    t.date = d;
    t.amount = amount;
    t.category = category;
    t.subcategory = sub;
    t.excludedFromEvaluation = excludedFromEvaluation;
    addTestBooking(b, t);
}

// Sets a budget of the same amount in every month from January 2026. A sub of 0 budgets the whole
// main category, so Einkauf counts both of its subcategories 7 and 8. A refused budget ends the
// run, since every later check depends on it.
void budget(Book& b, qint64 main, qint64 sub, bool income, const QString& amount) {
    Budgets::Input in;
    in.key = {main, sub, income};
    in.fromYear = 2026;
    in.fromMonth = 1;
    in.amount = amount;
    if (!Budgets::set(b, in).ok)
        qFatal("budget not set");
}

// The program on a book of December 2026 with four budgets: Einkauf over its plan (412,30
// of 400,00), Auto between 80 and 100 % (850 of 1.000), Multimedia / Streaming below 80 %
// (10 of 50) and the income Gehalt reached (3.000 of 3.000).
struct BudgetProgram {
    TestHome home;
    PasswordDialogCanceller noPassword;
    std::unique_ptr<MainWindow> w;

    BudgetProgram() {
        // Fixed before the book is built so the window opens on December 2026 and not on the real
        // date; the destructor resets it.
        Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        const QString path = home.file("Datenbank/A.mdb");
        {
            Book b;
            openNewBook(b, path);
            budgetBooking(b, QDate(2026, 12, 2), -300, 2, 8);
            budgetBooking(b, QDate(2026, 12, 4), -112.30, 2, 7);
            budgetBooking(b, QDate(2026, 12, 5), -999, 2, 7, true); // "Ohne Wertung"
            // A November expense shows only in the year columns and in the November check, e.g.
            // the year actual of Einkauf is 412,30 + 380 = 792,30.
            budgetBooking(b, QDate(2026, 11, 5), -380, 2, 8);
            budgetBooking(b, QDate(2026, 12, 1), -850, 1, 2);
            budgetBooking(b, QDate(2026, 12, 1), -10, 5, 18);
            budgetBooking(b, QDate(2026, 12, 1), 3000, 3, 9);
            budget(b, 2, 0, false, "400");
            budget(b, 1, 0, false, "1.000");
            budget(b, 5, 18, false, "50");
            budget(b, 3, 0, true, "3.000");
        }
        // Makes the new window open this book when it is built.
        openAtNextStart(path);
        w = std::make_unique<MainWindow>();
        w->resize(1840, 960);
        w->show();
        QElapsedTimer t;
        t.start();
        // Waits up to 10 seconds in 20 ms steps for the book to open, then for its bookings; a
        // failure aborts the whole run.
        while (!w->book().isOpen() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!w->book().isOpen() || !waitForBookings(w->session()))
            qFatal("book not opened");
    }
    ~BudgetProgram() { Clock::reset(); }

    // Null if the part named "TabBudget" is not a BudgetTab.
    BudgetTab* tab() const { return qobject_cast<BudgetTab*>(w->part("TabBudget")); }
    void showTab() {
        w->tabs()->setCurrentWidget(tab());
        // Processed twice so work posted while the tab is shown also runs before the checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The displayed text of every column of row r.
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < BudgetModel::ColumnCount; ++c)
            out << tab()->model()->text(r, c);
        return out;
    }
    // Searches the children of the first top-level item by column-0 text; an empty sub returns the
    // main node. If a main node matches but its sub does not, the search goes on with the next
    // main node and gives nullptr at the end.
    QTreeWidgetItem* node(const QString& main, const QString& sub = QString()) const {
        const QTreeWidgetItem* root = w->tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* m = root->child(i);
            if (m->text(0) != main)
                continue;
            if (sub.isEmpty())
                return m;
            for (int j = 0; j < m->childCount(); ++j)
                if (m->child(j)->text(0) == sub)
                    return m->child(j);
        }
        return nullptr;
    }
    QColor mark(const QString& main, const QString& sub = QString()) const {
        const QTreeWidgetItem* n = node(main, sub);
        // Magenta for a missing node, so a lookup failure cannot pass as the invalid colour of an
        // unmarked node.
        return n ? n->data(0, CategoryPanel::MarkRole).value<QColor>() : QColor(Qt::magenta);
    }
    // Pictures for a maintainer to look at, when asked for by TW_SHOTS=<folder>.
    void shot(const QString& name, QWidget* what = nullptr) const {
        // Pictures are taken only when TW_SHOTS names a folder; without a widget the whole window
        // is grabbed.
        const QString dir = qEnvironmentVariable("TW_SHOTS");
        if (!dir.isEmpty())
            (what ? what : w.get())->grab().save(dir + "/" + name + ".png");
    }
};

using Budgets::State;

} // namespace

class TestBudgetTab : public QObject {
    Q_OBJECT

private slots:
    void planAgainstActualAndTheTreeMarks() {
        BudgetProgram p;
        p.showTab();
        BudgetModel* m = p.tab()->model();
        // Four budget lines and two sum lines. Auto: 850 of 1.000 leaves 150 and gives 85,0 %; for
        // the year, 850 of 12 × 1.000 is 7,0 %. Einkauf: 412,30 of 400 leaves -12,30 and gives
        // 103,0 %; its year 792,30 of 4.800 is 16,5 %.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(p.row(0), (QStringList{"Auto", "Ausgaben", budgetEur("1.000,00"), budgetEur("850,00"),
                                        budgetEur("150,00"), "85,0 %", budgetEur("12.000,00"),
                                        budgetEur("850,00"), budgetEur("11.150,00"), "7,0 %"}));
        QCOMPARE(p.row(1), (QStringList{"Einkauf", "Ausgaben", budgetEur("400,00"), budgetEur("412,30"),
                                        budgetEur("-12,30"), "103,0 %", budgetEur("4.800,00"),
                                        budgetEur("792,30"), budgetEur("4.007,70"), "16,5 %"}));
        QCOMPARE(p.row(2).mid(0, 6), (QStringList{"Multimedia / Streaming", "Ausgaben", budgetEur("50,00"),
                                                  budgetEur("10,00"), budgetEur("40,00"), "20,0 %"}));
        QCOMPARE(p.row(3).mid(0, 6), (QStringList{"Gehalt", "Einnahmen", budgetEur("3.000,00"),
                                                  budgetEur("3.000,00"), budgetEur("0,00"), "100,0 %"}));
        // Sum of the expense lines: 1.000 + 400 + 50 = 1.450 planned, 850 + 412,30 + 10 = 1.272,30
        // actual, 177,70 left, 87,7 %.
        QCOMPARE(p.row(4).mid(0, 6), (QStringList{"Summe Ausgaben", "Ausgaben", budgetEur("1.450,00"),
                                                  budgetEur("1.272,30"), budgetEur("177,70"), "87,7 %"}));
        QCOMPARE(p.row(5)[0], QString("Summe Einnahmen"));
        auto state = [&](int r, int c) { return State(m->index(r, c).data(BudgetModel::StateRole).toInt()); };
        // Auto at 85 % is yellow, Einkauf over its plan red, Streaming at 20 % and the reached
        // income green; Einkauf's year share of 16,5 % is green though its month is red.
        QCOMPARE(state(0, BudgetModel::ColShare), State::Yellow);
        QCOMPARE(state(1, BudgetModel::ColShare), State::Red);
        QCOMPARE(state(2, BudgetModel::ColShare), State::Green);
        QCOMPARE(state(3, BudgetModel::ColShare), State::Green);
        QCOMPARE(state(1, BudgetModel::ColYearShare), State::Green);

        // The tree marks each budgeted category in its state's colour, others not at all.
        auto* panel = p.w->findChild<CategoryPanel*>();
        // Subcategories must be shown, or the Streaming node would not exist.
        if (panel->subcategoriesHidden())
            panel->toggleSubcategories();
        QCoreApplication::processEvents();
        QCOMPARE(p.mark("Einkauf"), QColor(Qt::red));
        QCOMPARE(p.mark("Auto"), QColor(Qt::yellow));
        QCOMPARE(p.mark("Multimedia", "Streaming"), QColor(0, 128, 0));
        // Multimedia has no budget of its own, only its subcategory, so it carries no mark.
        QCOMPARE(p.mark("Multimedia"), QColor());
        QCOMPARE(p.mark("Gehalt"), QColor(0, 128, 0));

        // The chart shows plan and actual of the chosen line per month.
        p.tab()->grid()->selectRow(1);
        const auto series = p.tab()->chart()->series();
        QCOMPARE(series.size(), 1);
        const auto sets = qobject_cast<QBarSeries*>(series.first())->barSets();
        QCOMPARE(sets.at(0)->at(11), 400.0);
        QCOMPARE(sets.at(1)->at(10), 380.0);
        QVERIFY(p.tab()->hintLabel()->text().contains("\"Ohne Wertung\" zählen nie"));
        p.w->tree()->setFocus();
        // Only pictures are taken under each style; nothing is compared.
        for (const char* style : {"Light", "Tablet Dark", "Auric"}) {
            Appearance::instance().applyStyle(style);
            QCoreApplication::processEvents();
            p.shot(QString("budget-%1").arg(style).replace(' ', '-'));
        }

        // Another month: the tab and the marks follow the period.
        p.w->session().setPeriod(2026, 11);
        QCoreApplication::processEvents();
        QCOMPARE(p.row(1).mid(0, 4),
                 (QStringList{"Einkauf", "Ausgaben", budgetEur("400,00"), budgetEur("380,00")}));
        QCOMPARE(p.mark("Einkauf"), QColor(Qt::yellow));
        QCOMPARE(p.mark("Auto"), QColor(0, 128, 0));
    }

    // The dialog from the main menu: a refused amount is named and the dialog stays; Escape
    // leaves without writing; Return saves, and the tab shows the new line.
    void dialogRefusesThenSaves() {
        BudgetProgram p;
        p.showTab();
        QAction* entry = p.w->findChild<QAction*>("MenuBudget");
        QVERIFY(entry && entry->isEnabled());
        // The session's selection chooses the category the dialog opens with.
        p.w->session().setSelection({3, false, "Einkauf", "Drogerie"});
        bool checked = false;
        // The handler must be registered before the trigger, because the dialog runs modally;
        // checked proves it was called.
        whenModal([&](QWidget* w) {
            auto* d = qobject_cast<BudgetDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Budget festlegen"));
            QCOMPARE(d->mainBox()->currentText(), QString("Einkauf"));
            QCOMPARE(d->subBox()->currentText(), QString("Drogerie"));
            d->amountEdit()->setText("12x");
            QTest::keyClick(d->amountEdit(), Qt::Key_Return);
            // A refused amount leaves the dialog open and records the message.
            QVERIFY(d->isVisible());
            QCOMPARE(
                p.home.messages().texts().last(),
                QString(
                    "Der Betrag \"12x\" ist keine gültige Zahl. Bitte nur Ziffern und ein Komma eingeben, "
                    "z.B. 1.234,50."));
            QTest::keyClick(d->amountEdit(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            checked = true;
        });
        entry->trigger();
        QVERIFY(checked);
        // Escape after the refusal wrote no budget for subcategory 7.
        QCOMPARE(Query::scalar(p.w->book(), "select count(*) from Budget_TB where Unterkat_id = 7").toInt(),
                 0);

        checked = false;
        whenModal([&](QWidget* w) {
            auto* d = qobject_cast<BudgetDialog*>(w);
            // Per month, only December is given an amount.
            d->perMonthButton()->setChecked(true);
            d->monthEdit(12)->setText("1.234,50");
            p.shot("budget-dialog", d);
            QTest::keyClick(d->monthEdit(12), Qt::Key_Return);
            QVERIFY(!d->isVisible());
            checked = true;
        });
        entry->trigger();
        QVERIFY(checked);
        QCoreApplication::processEvents();
        // The new budget is its own line beside the Einkauf main budget; its actual 112,30 leaves
        // out the excluded 999.
        const int row = p.tab()->model()->rowOf({2, 7, false});
        QVERIFY(row >= 0);
        QCOMPARE(p.row(row).mid(0, 4),
                 (QStringList{"Einkauf / Drogerie", "Ausgaben", budgetEur("1.234,50"), budgetEur("112,30")}));
    }

    // The amounts shown are those of the budget chosen: a category without one shows none,
    // so a save never stores another category's twelve amounts for it. Amounts typed for a
    // new budget stay while the category is changed.
    void aCategoryWithoutBudgetShowsNoAmounts() {
        TestHome home;
        Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        Book b;
        openNewBook(b, home.file("A.mdb"));
        Budgets::Input in;
        in.key = {2, 0, false};
        in.fromYear = 2026;
        in.fromMonth = 1;
        in.everyMonth = false;
        for (int m = 0; m < 12; ++m)
            in.amounts[size_t(m)] = QString::number(10 * (m + 1));
        QVERIFY(Budgets::set(b, in).ok);
        BudgetDialog d(b);
        d.prepare({2, 0, false}, 2026, 12);
        QVERIFY(d.perMonthButton()->isChecked());
        // Months were given 10, 20 … 120, so December shows 120,00.
        QCOMPARE(d.monthEdit(12)->text(), QString("120,00"));
        // A category without a budget clears all twelve month fields and the single amount, and
        // saving with nothing entered is refused.
        d.mainBox()->setCurrentIndex(d.mainBox()->findText("Urlaub"));
        for (int m = 1; m <= 12; ++m)
            QVERIFY2(d.monthEdit(m)->text().isEmpty(), qPrintable(QString::number(m)));
        QVERIFY(d.amountEdit()->text().isEmpty());
        QVERIFY(!d.save());
        QCOMPARE(Query::scalar(b, "select count(*) from Budget_TB where Kat_id = 10").toInt(), 0);

        // A month typed for a new budget survives the change of category and is saved as one row.
        d.monthEdit(7)->setText("1.500");
        d.mainBox()->setCurrentIndex(d.mainBox()->findText("Sparen"));
        QCOMPARE(d.monthEdit(7)->text(), QString("1.500"));
        QVERIFY(d.save());
        QCOMPARE(Query::scalar(b, "select count(*) from Budget_TB where Kat_id = 9").toInt(), 1);
        Clock::reset();
    }

    // A booking that takes an expense budget over its plan is told in the status bar, once.
    void overrunInTheStatusBarOnce() {
        BudgetProgram p;
        QLabel* status = p.w->findChild<QLabel*>(QString("StatusPanel%1").arg(int(StatusPanel::Book)));
        QVERIFY(status);
        const QString before = status->text();
        QVERIFY(!before.contains("Budget"));
        // 850 + 100 = 950 stays under 1.000, so the status bar does not change.
        budgetBooking(p.w->book(), QDate(2026, 12, 8), -100, 1, 2); // Auto: 950 of 1.000
        QCoreApplication::processEvents();
        QCOMPARE(status->text(), before);
        // A booking in another subcategory of Auto counts too: 950 + 60 = 1.010 goes over.
        budgetBooking(p.w->book(), QDate(2026, 12, 9), -60, 1, 3); // Auto: 1.010 of 1.000
        QCoreApplication::processEvents();
        QCOMPARE(status->text().trimmed(),
                 "Budget Auto im Dezember überschritten: 1.010,00 von " + budgetEur("1.000,00"));
        // With the text restored, a further booking while still over must not bring the message
        // back.
        status->setText(before);
        budgetBooking(p.w->book(), QDate(2026, 12, 9), -5, 1, 3);
        QCoreApplication::processEvents();
        QCOMPARE(status->text(), before);
    }

    void printsToPdf() {
        // The PDF is checked through the text pdftotext gives, so without it the test is skipped.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        BudgetProgram p;
        p.showTab();
        const QString pdf = p.home.file("budget.pdf");
        QString error;
        QVERIFY2(ReportPrinter::savePdf(p.tab()->report(), pdf, &error), qPrintable(error));
        QProcess text;
        // -layout keeps the columns on their lines; "-" writes the text to standard output.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(10000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& s : {QString("Budget Dezember 2026"), QString("Seite 1 von 2"),
                                 QString("Seite 2 von 2"), QString("Summe Ausgaben"),
                                 QString("Multimedia / Streaming"), QString("103,0 %"), QString("412,30")})
            QVERIFY2(out.contains(s), qPrintable(s + " missing in:\n" + out));
        // The rules under the title whole, over as many lines as they need.
        const QString rules = p.tab()->hintLabel()->text().simplified();
        QVERIFY(rules.contains("nur die Monate, in denen"));
        // Both sides are simplified, so the hint may break over any number of lines in the PDF.
        QVERIFY2(out.simplified().contains(rules), qPrintable(out));
    }
};

// Runs every private slot in turn; the moc include is needed because the Q_OBJECT class lives in
// this file.
QTEST_MAIN(TestBudgetTab)
#include "test_budgettab.moc"
