#include "analysis/annualoverview.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "store/booklist.h"
#include "store/query.h"
#include "testsupport.h"
#include "ui/analysis/annualbookingspanels.h"
#include "ui/analysis/annualchartview.h"
#include "ui/analysis/annualgrid.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/analysis/annualsumspanel.h"
#include "ui/analysis/fixedcostpanel.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_annualoverviewtab {

using namespace Analysis;

namespace {

QString eur(const char* amount) {
    return QString::fromUtf8(amount) + QChar(0x00A0) + QChar(0x20AC);
}

void book(Book& b, const QDate& d, double amount, int category, int sub, int interval, qint64 costCentreNr) {
    FixtureWrites fixture(b);
    Query q(b, "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
               "Unterkat_id, Adressen_id, Kundennummer_id) values (:d, :a, :e, :f, :k, :u, 1, :n)");
    q.bind("d", d);
    q.bind("a", amount);
    q.bind("e", amount > 0);
    q.bind("f", interval);
    q.bind("k", category);
    q.bind("u", sub);
    q.bind("n", costCentreNr);
    q.exec();
}

qint64 costCentre(Book& b, const QString& name, int category, bool income, bool inactive = false,
                  int sub = 1) {
    FixtureWrites fixture(b);
    Query q(b,
            "insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, hauptkat_id, "
            "unterkat_id, Frist_id, inaktiv) values (1, :k, :b, :e, :h, :u, 2, :i)");
    q.bind("u", sub);
    q.bind("k", name);
    q.bind("b", name);
    q.bind("e", income);
    q.bind("h", category);
    q.bind("i", inactive);
    q.exec();
    return q.lastInsertId();
}

// The program on a book of 2026 (today 20 March): Strom (Einkauf) and KFZ (Auto / sub 5) are
// expenses, Gehalt (Gehalt) an income, Alt (Auto) is inactive; single bookings of
// Auto / Tanken in this and the last years.
struct Program {
    TestHome home;
    std::unique_ptr<MainWindow> w;

    Program() {
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        home.messages().declineByDefault = true; // no password dialog after the warning
        const QString path = home.file("Datenbank/A.mdb");
        {
            Book b;
            openNewBook(b, path);
            const qint64 electricity = costCentre(b, "Strom", 2, false);
            const qint64 salary = costCentre(b, "Gehalt", 3, true);
            const qint64 car = costCentre(b, "KFZ", 1, false, false, 5);
            const qint64 retired = costCentre(b, "Alt", 1, false, true);
            for (int m = 1; m <= 3; ++m)
                book(b, QDate(2026, m, 5), -80, 2, 1, 2, electricity);
            book(b, QDate(2026, 1, 31), 3000, 3, 9, 2, salary);
            book(b, QDate(2026, 2, 28), 3000, 3, 9, 2, salary);
            book(b, QDate(2026, 3, 1), -500, 1, 5, 6, car);
            book(b, QDate(2026, 1, 10), -10, 1, 1, 2, retired);
            book(b, QDate(2026, 1, 12), -60, 1, 2, 1, 1);
            book(b, QDate(2026, 2, 12), -40, 1, 2, 1, 1);
            book(b, QDate(2026, 3, 12), -25, 1, 2, 1, 1);
            book(b, QDate(2025, 6, 12), -120, 1, 2, 1, 1);
            book(b, QDate(2024, 6, 12), -90, 1, 2, 1, 1);
        }
        openAtNextStart(path);
        // Shown, the window opens the last book as at program start.
        w = std::make_unique<MainWindow>();
        w->show();
        QElapsedTimer t;
        t.start();
        while (!w->book().isOpen() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!w->book().isOpen() || !waitForBookings(w->session()))
            qFatal("book not opened");
    }
    ~Program() { Clock::reset(); }

    AnnualOverviewTab* annual() const {
        return qobject_cast<AnnualOverviewTab*>(w->part("TabJahresuebersicht"));
    }
    AnnualBookingsPanels* panels() const {
        return qobject_cast<AnnualBookingsPanels*>(w->part("AnnualBookingsPanels"));
    }
    QStringList treeNodes() const {
        QStringList out;
        const QTreeWidgetItem* root = w->tree()->topLevelItem(0);
        out << root->text(0);
        for (int i = 0; i < root->childCount(); ++i) {
            out << root->child(i)->text(0);
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                out << "  " + root->child(i)->child(j)->text(0);
        }
        return out;
    }
    QStringList names() const {
        QStringList out;
        const AnnualOverviewModel* m = annual()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->text(r, AnnualOverviewModel::ColName);
        return out;
    }
};

} // namespace

class TestAnnualOverviewTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // "Ansicht drucken ..." prints the year: its grid with the twelve months on a landscape
    // page, the chart on a page of its own, black on white.
    void printsTheYear() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        Program p;
        AnnualOverviewTab* tab = p.annual();
        p.w->tabs()->setCurrentIndex(p.w->tabs()->indexOf(tab));
        Settings::instance().printPreview = false;
        const QString pdf = p.home.file("jahr.pdf");
        ReportPrinter::printersAvailable = [] { return false; };
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return pdf; };
        p.home.messages().queueAnswer(Messages::Answer::Ok); // no printer: save as PDF
        auto* menu = p.w->findChild<QMenu*>("MenuProgramm");
        Q_EMIT menu->aboutToShow();
        QAction* print = p.w->findChild<QAction*>("MenuAnsichtDrucken");
        QVERIFY(print->isEnabled());
        const QSize shown = tab->chartView()->size();
        print->trigger();

        const QString info = poppler("pdfinfo", {pdf});
        QVERIFY2(info.contains("Pages:           2") && info.contains("842 x 595 pts"), qPrintable(info));
        const QString grid = poppler("pdftotext", {"-layout", "-l", "1", pdf, "-"});
        for (const char* expected : {"Jahresübersicht 2026 / Alle Kategorien", "3 aktive Kostenstellen 2026",
                                     "Kostenstellen", "Jährlich", "Januar", "Dezember", "KFZ", "-500,00",
                                     "Differenz Einnahmen/Ausgaben", "Seite 1 von 2"})
            QVERIFY2(grid.contains(QString::fromUtf8(expected)), expected);
        const QString chart = poppler("pdftotext", {"-layout", "-f", "2", pdf, "-"});
        QVERIFY2(chart.contains("Ausgabenschnitt") && chart.contains("Seite 2 von 2"), qPrintable(chart));
        // The chart on the screen keeps its size.
        QCOMPARE(tab->chartView()->size(), shown);
    }

    // Entering the tab shows every active cost centre of the year, the tree offers the
    // categories with active contracts, a node shows its category, and the totals and
    // the status follow.
    void tabShowsTheYearPerCostCentre() {
        Program p;
        AnnualOverviewTab* tab = p.annual();
        QVERIFY(tab);
        const int index = p.w->tabs()->indexOf(tab);
        QCOMPARE(p.w->tabs()->tabText(index), QString("Jahresübersicht"));
        p.w->tabs()->setCurrentIndex(index);
        QCOMPARE(p.treeNodes(), QStringList({"Alle Kategorien anzeigen", "Auto", "Einkauf", "Gehalt"}));
        QCOMPARE(p.names(), QStringList({"KFZ", "Strom", "Gehalt", QString(), "jährl./monatl. Einnahmen ges.",
                                         "jährl./monatl. Ausgaben ges.", "Differenz Einnahmen/Ausgaben"}));
        QCOMPARE(p.w->statusText(StatusPanel::View),
                 QString("Jahresübersicht / 3 aktive Kostenstellen 2026"));
        // The period bar shows the year, its month buttons rest.
        QCOMPARE(p.w->periodBar()->periodKind(), 1);

        const AnnualOverviewModel* m = tab->model();
        QCOMPARE(m->overview().rows.at(1).months[2].toCurrency(), eur("-80,00"));
        QCOMPARE(m->overview().rows.at(5).total.toCurrency(), eur("-740,00"));
        QVERIFY(m->text(2, AnnualOverviewModel::ColJanuary + 2).isEmpty()); // no salary in March

        // A node of the tree: that category alone.
        QVERIFY(p.w->categoryPanel()->selectNode("Auto"));
        QCOMPARE(tab->scope(), QString("Auto"));
        QCOMPARE(p.names(), QStringList({"KFZ", QString(), "jährl./monatl. Ausgaben ges."}));
        QCOMPARE(p.w->statusText(StatusPanel::View),
                 QString("Jahresübersicht / 1 aktive Kostenstellen 2026"));
        // Its chart has its bars although there is no income at all.
        tab->showChart(true);
        QCOMPARE(tab->chart()->title(), QString("Ausgabenschnitt (monatlich) ") + eur("-41,67"));
        QCOMPARE(tab->chartView()->valueTexts(), QStringList({eur("-500,00")}));
        tab->showChart(false);

        // The totals per main category: a double click chooses one, a right click all.
        const FixedCostTotalsModel* totals = tab->totalsModel();
        QCOMPARE(totals->rowCount(), 3);
        // Auto is KFZ alone, as in the grid: the inactive "Alt" counts in neither.
        QCOMPARE(totals->rows().at(0).total.toCurrency(), eur("-500,00"));
        QCOMPARE(totals->rows().at(1).name, QString("Einkauf"));
        QCOMPARE(totals->rows().at(1).total.toCurrency(), eur("-240,00"));
        tab->totalsDoubleClicked(1);
        QCOMPARE(tab->scope(), QString("Einkauf"));
        QCOMPARE(p.w->tree()->currentItem()->text(0), QString("Einkauf"));
        tab->totalsRightClicked();
        QCOMPARE(tab->scope(), allScope());
        QCOMPARE(p.w->tree()->currentItem()->text(0), QString("Alle Kategorien anzeigen"));

        // A new booking of a contract while the tab shows.
        book(p.w->book(), QDate(2026, 4, 5), -80, 2, 1, 2, 2);
        p.w->book().noteChanged(BookChange::Bookings);
        QTRY_COMPARE(tab->model()->overview().rows.at(1).months[3].toCurrency(), eur("-80,00"));

        // Another year from the period bar.
        p.w->periodBar()->stepYear(-1);
        QCOMPARE(p.names(), QStringList({QString(), "jährl./monatl. Einnahmen ges.",
                                         "jährl./monatl. Ausgaben ges.", "Differenz Einnahmen/Ausgaben"}));
        QCOMPARE(p.w->statusText(StatusPanel::View),
                 QString("Jahresübersicht / 0 aktive Kostenstellen 2025"));
    }

    // A click on a month's header makes it the month of the whole window; the other
    // headers change nothing.
    void monthHeaderChoosesTheMonth() {
        Program p;
        AnnualOverviewTab* tab = p.annual();
        p.w->tabs()->setCurrentWidget(tab);
        QCOMPARE(p.w->session().view().month, 3);
        tab->grid()->horizontalHeader()->sectionClicked(AnnualOverviewModel::ColJanuary + 6);
        QCOMPARE(p.w->session().view().month, 7);
        QCOMPARE(p.w->session().view().year, 2026);
        QCOMPARE(p.w->findChild<QLineEdit*>("EditMonat")->text(), QString("Juli"));
        QCOMPARE(tab->model()->background(0, AnnualOverviewModel::ColJanuary + 6), QColor(230, 242, 255));
        tab->grid()->horizontalHeader()->sectionClicked(AnnualOverviewModel::ColYear);
        QCOMPARE(p.w->session().view().month, 7);
    }

    // The colours of the grid as its switches, the month and the data pointer decide.
    void gridColours_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("switches"); // bits: income, expense, month, pointer
        QTest::addColumn<int>("pointer");
        QTest::addColumn<QColor>("colour");
        const int all = 15;
        const int month = AnnualOverviewModel::ColJanuary + 2; // March, the current month
        const int feb = AnnualOverviewModel::ColJanuary + 1;
        const int year = AnnualOverviewModel::ColYear;
        const QColor window(255, 255, 255);
        // Rows: 0 KFZ (group 3), 1 Strom (group 4), 2 Gehalt (group 1), 3 blank, 4 income,
        // 5 expense, 6 difference.
        QTest::newRow("name column") << 2 << 0 << all << -1 << QColor(192, 192, 192);
        QTest::newRow("expense group 3") << 0 << feb << all << -1 << QColor(255, 234, 234);
        QTest::newRow("expense group 4") << 1 << feb << all << -1 << QColor(255, 176, 176);
        QTest::newRow("income group 1") << 2 << feb << all << -1 << QColor(221, 255, 221);
        QTest::newRow("expense uncoloured") << 1 << feb << 0 << -1 << window;
        QTest::newRow("year total, expense uncoloured") << 1 << year << 0 << -1 << QColor(255, 164, 164);
        QTest::newRow("year total, income uncoloured") << 2 << year << 0 << -1 << QColor(170, 255, 170);
        QTest::newRow("year total, income coloured") << 2 << year << all << -1 << QColor(221, 255, 221);
        QTest::newRow("current month") << 1 << month << all << -1 << QColor(230, 242, 255);
        QTest::newRow("month colour off") << 1 << month << 3 << -1 << QColor(255, 176, 176);
        QTest::newRow("blank row, month") << 3 << month << all << -1 << QColor(230, 242, 255);
        QTest::newRow("income row") << 4 << month << all << -1 << QColor(170, 255, 170);
        QTest::newRow("income row total") << 4 << year << all << -1 << QColor(0, 128, 0);
        QTest::newRow("expense row") << 5 << feb << all << -1 << QColor(255, 164, 164);
        QTest::newRow("expense row total") << 5 << year << all << -1 << QColor(255, 0, 0);
        QTest::newRow("difference row") << 6 << month << all << -1 << QColor(166, 202, 240);
        QTest::newRow("data pointer") << 1 << month << all << 1 << QColor(166, 202, 240);
        QTest::newRow("data pointer off") << 1 << feb << 7 << 1 << QColor(255, 176, 176);
        QTest::newRow("data pointer, name column") << 1 << 0 << all << 1 << QColor(192, 192, 192);
    }
    void gridColours() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, switches);
        QFETCH(int, pointer);
        QFETCH(QColor, colour);
        TestHome home;
        Settings::instance().backgroundColour = 16777215;
        QHash<qint64, MonthSums> sums;
        for (int m = 0; m < 3; ++m) {
            sums[10][size_t(m)] = Money::fromCents(-50000);
            sums[11][size_t(m)] = Money::fromCents(-8000);
            sums[12][size_t(m)] = Money::fromCents(300000);
        }
        const AnnualOverview o =
            assembleOverview({{10, "KFZ", 1, false}, {11, "Strom", 2, false}, {12, "Gehalt", 3, true}}, sums,
                             allScope(), 2026);
        AnnualOverviewModel m;
        m.setOverview(o);
        m.setCurrentMonth(3);
        m.setSwitches({bool(switches & 1), bool(switches & 2), bool(switches & 4), bool(switches & 8)});
        m.setPointerRow(pointer);
        QCOMPARE(m.background(row, column), colour);
        // White text only on the green and red year totals.
        const bool white = (row == 4 || row == 5) && column == AnnualOverviewModel::ColYear && pointer < 0;
        QCOMPARE(m.foreground(row, column), white ? QColor(Qt::white) : QColor(Qt::black));
    }

    // Each switch is a check entry of the popup and a button beside; either sets it, the
    // other follows, and the setting keeps it.
    void switchesHaveTwins() {
        TestHome home;
        AnnualOverviewTab tab;
        tab.setSettings(Settings::instance());
        QMenu* menu = tab.gridMenu();
        QAction* pointer = menu->actions().at(3);
        QCOMPARE(pointer->text(), QString("Datenzeiger anzeigen"));
        QVERIFY(pointer->isChecked());
        pointer->trigger();
        QVERIFY(!Settings::instance().annualColourPointer);
        QVERIFY(!tab.switchButton(AnnualOverviewTab::DataPointer)->isChecked());
        tab.switchButton(AnnualOverviewTab::IncomeColours)->click();
        QVERIFY(!Settings::instance().annualColourIncome);
        QVERIFY(!tab.gridMenu()->actions().at(0)->isChecked());
        // "Grafik" reads what it will show.
        QCOMPARE(menu->actions().at(5)->text(), QString("Grafik Anzeigen"));
        QCOMPARE(tab.chartButton()->text(), QString("Grafik Zeigen"));
        tab.chartButton()->click();
        QVERIFY(tab.chartShown());
        QCOMPARE(tab.gridMenu()->actions().at(5)->text(), QString("Tabelle Anzeigen"));
        QCOMPARE(tab.chartButton()->text(), QString("Tabelle Zeigen"));
    }

    // "Ausw.-Festk." opens the evaluation in place of the bookings, the tree lists what the
    // kind and direction have, a node narrows it, a new year shows every category, and
    // the period's reset brings the bookings back.
    void evaluationPanelOnTheBookings() {
        Program p;
        AnnualBookingsPanels* panels = p.panels();
        QVERIFY(panels);
        auto* bookings = p.w->bookingsTab();
        QPushButton* evaluationButton = p.w->periodBar()->evaluationButton();
        QCOMPARE(evaluationButton->text(), QString("Ausw.-Festk."));
        QVERIFY(evaluationButton->isEnabled());
        evaluationButton->click();
        FixedCostPanel* e = panels->evaluation();
        QCOMPARE(bookings->cover(), e);
        QCOMPARE(e->caption(), QString("monatliche Ausgaben / Festkosten 2026 / alle"));
        // The inactive contract's booking in January is a fixed cost of the year all the same.
        QCOMPARE(e->monthValueTexts().mid(0, 4),
                 QStringList({eur("90,00"), eur("80,00"), eur("580,00"), eur("0,00")}));
        QCOMPARE(e->fieldText("EditSummeGesamt"), eur("750,00"));
        QCOMPARE(e->fieldText("EditHoechsterMonat"), QString("März   ") + eur("580,00"));
        QCOMPARE(e->fieldText("EditNiedrigsterMonat"), QString("April   ") + eur("0,00"));
        QCOMPARE(p.treeNodes(),
                 QStringList({"Alle Kategorien anzeigen", "Auto", "  Versicherung", "Einkauf"}));

        // A sub-category: its months, no details.
        QVERIFY(p.w->categoryPanel()->selectNode("Auto", "Versicherung"));
        QCOMPARE(e->caption(), QString("monatliche Ausgaben / Festkosten 2026 / Auto / Versicherung"));
        QVERIFY(!e->detailsButton()->isEnabled());
        // The one-off kind: the tree lists categories with single bookings.
        e->chooseFixed(false);
        QCOMPARE(p.treeNodes(), QStringList({"Alle Kategorien anzeigen", "Auto", "  Tanken"}));
        QCOMPARE(e->caption(), QString("monatliche Ausgaben / Singel Buchungen 2026 / alle"));
        QVERIFY(e->detailsButton()->isEnabled());
        e->toggleDetails();
        QVERIFY(e->detailsShown());
        QCOMPARE(e->detailNames(), QStringList({"Auto"}));
        QCOMPARE(e->detailsButton()->text(), QString("Detail´s ausblenden"));
        // The figures on the bars follow their check box and its setting.
        e->chartFiguresBox()->setChecked(false);
        QVERIFY(!Settings::instance().chartValueLabels);
        QVERIFY(e->monthChart()->valueTexts().isEmpty());
        e->chartFiguresBox()->setChecked(true);
        QCOMPARE(e->monthChart()->valueTexts().size(), 3);

        // The bookings do not rebuild underneath; the reset brings them back.
        p.w->periodBar()->reset();
        QCOMPARE(bookings->cover(), nullptr);
        // Every main category again (sub-categories hidden).
        QCOMPARE(p.treeNodes().size(),
                 1 + Query::scalar(p.w->book(), "select count(*) from Hauptkat").toInt());
        QVERIFY(bookings->sums().rows > 0);
    }

    // The evaluation's tree is the bookings tab's alone: another tab shows its own tree,
    // and coming back filters it again and computes "alle". The one-off kind has no
    // direction, so a direction chosen before neither filters its tree nor colours it green.
    void evaluationTreeStaysOnTheBookings() {
        Program p;
        AnnualBookingsPanels* panels = p.panels();
        panels->evaluationButton();
        FixedCostPanel* e = panels->evaluation();
        const QStringList evaluationTree{"Alle Kategorien anzeigen", "Auto", "  Versicherung", "Einkauf"};
        QCOMPARE(p.treeNodes(), evaluationTree);
        QVERIFY(p.w->categoryPanel()->selectNode("Einkauf", QString()));

        const int everyMain = 1 + Query::scalar(p.w->book(), "select count(*) from Hauptkat").toInt();
        for (const char* tab : {"TabRegister", "TabJahresuebersicht", "TabRegister"}) {
            p.w->tabs()->setCurrentWidget(p.w->part(tab));
            QVERIFY2(p.treeNodes() != evaluationTree, tab);
        }
        QCOMPARE(p.treeNodes().size(), everyMain);
        p.w->tabs()->setCurrentWidget(p.w->bookingsTab());
        QCOMPARE(p.w->bookingsTab()->cover(), e);
        QCOMPARE(p.treeNodes(), evaluationTree);
        QCOMPARE(e->caption(), QString("monatliche Ausgaben / Festkosten 2026 / alle"));

        e->chooseIncome(true);
        QCOMPARE(p.treeNodes(), QStringList({"Alle Kategorien anzeigen", "Gehalt"}));
        QCOMPARE(e->monthsModel()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(170, 255, 170));
        e->chooseFixed(false);
        QCOMPARE(p.treeNodes(), QStringList({"Alle Kategorien anzeigen", "Auto", "  Tanken"}));
        QCOMPARE(e->monthsModel()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 164, 164));
    }

    // Two details whose names are cut to the same text keep a bar each.
    void detailBarsWithTheSameCutName() {
        TestHome home;
        FixedCostPanel panel(Settings::instance());
        FixedCostEvaluation e;
        e.details = {{detailName("Versicherung Haus"), Money::fromCents(1000)},
                     {detailName("Versicherung Auto"), Money::fromCents(2000)}};
        panel.showEvaluation(e);
        panel.toggleDetails();
        auto* view = panel.findChild<QChartView*>("ChartDetails");
        QVERIFY(view);
        auto* axis = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->count(), 2);
    }

    // "Jahres-Summen" from the grid's popup: the tree shows sub-categories and stands on
    // its root, a node computes its years, the first year stays within ten years.
    void yearlySumsPanel() {
        Program p;
        AnnualBookingsPanels* panels = p.panels();
        auto* bookings = p.w->bookingsTab();
        Q_EMIT bookings->commandRequested(BookingsTab::Command::AnnualSums, 0);
        AnnualSumsPanel* s = panels->annualSums();
        QCOMPARE(bookings->cover(), s);
        QCOMPARE(s->title(), QString("Jahres gesamt Summen / Bitte eine Kategorie Wähen"));
        QCOMPARE(s->fieldText("EditGesamtSumme"), QString("-"));
        QVERIFY(p.treeNodes().contains("  Tanken"));

        QVERIFY(p.w->categoryPanel()->selectNode("Auto", "Tanken"));
        QCOMPARE(s->title(), QString("Jahres gesamt Summen / Auto / Tanken"));
        QCOMPARE(s->firstYear(), 2020); // from the book
        QCOMPARE(s->model()->rowCount(), 6);
        QCOMPARE(s->model()->index(4, 1).data().toString(), eur("-90,00"));
        QVERIFY(s->model()->index(3, 1).data().toString().isEmpty());
        QCOMPARE(s->fieldText("EditAktSumme"), eur("-100,00"));
        QCOMPARE(s->fieldText("EditAktSchnitt"), eur("-50,00"));
        QCOMPARE(s->labelText("LabelAktJahrHinweis"), QString("(Summen vergangener 2 Monate)"));
        QCOMPARE(s->fieldText("EditMonatSumme"), eur("-25,00"));
        QCOMPARE(s->labelText("LabelGesamtSumme"), QString("(Ges.-Summe: 01.01.2020 - 31.12.2025)"));
        QCOMPARE(s->fieldText("EditGesamtSumme"), eur("-210,00"));
        QCOMPARE(s->box("CheckOhneAktJahr")->text(), QString("Summe ohne akt. Jahr (2026)"));

        // With this year: up to the end of this month.
        s->box("CheckOhneAktJahr")->click();
        QCOMPARE(s->labelText("LabelGesamtSumme"), QString("(Ges.-Summe: 01.01.2020 - 31.03.2026)"));
        QCOMPARE(s->fieldText("EditGesamtSumme"), eur("-335,00"));
        // Bars and averages are never both hidden.
        s->box("CheckGesamtsummen")->click();
        s->box("CheckMonatsschnitt")->click();
        QVERIFY(s->box("CheckGesamtsummen")->isChecked());
        QVERIFY(!s->box("CheckMonatsschnitt")->isChecked());

        for (int i = 0; i < 12; ++i)
            s->stepFirstYear(-1);
        QCOMPARE(s->firstYear(), 2016);
        QCOMPARE(p.w->session().settingsRow().firstSumsYear, 2016);
        for (int i = 0; i < 12; ++i)
            s->stepFirstYear(1);
        QCOMPARE(s->firstYear(), 2025);

        // "Ausw.-Festk." closes the sums first and opens the evaluation.
        panels->evaluationButton();
        QCOMPARE(bookings->cover(), panels->evaluation());
        panels->evaluationButton();
        QCOMPARE(bookings->cover(), nullptr);
    }
};

} // namespace test_annualoverviewtab

QTEST_MAIN(test_annualoverviewtab::TestAnnualOverviewTab)
#include "test_annualoverviewtab.moc"
