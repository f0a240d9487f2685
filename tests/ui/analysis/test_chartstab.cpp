/*
 * Qt Test suite for the charts tab, run against a small book of seven bookings. `init` fixes the
 * clock to 15 March 2025, writes the book, opens it in a `PartContext` session that holds the tab,
 * and selects March 2025. Each slot then drives the tab through its public calls or emitted chart
 * signals, and checks pies, totals, month and year bars, favourites, printed pages and saved
 * pictures. `cleanup` closes the session before releasing the tab, context and home, so no slot
 * sees another's state. The helpers `slices` and `bars` turn chart contents into comparable text
 * and lists.
 */
#include "app/clock.h"
#include "bookings/chartfavourites.h"
#include "partcontext.h"
#include "testsupport.h"
#include "ui/analysis/chartcategorylist.h"
#include "ui/analysis/chartfavouritesbox.h"
#include "ui/analysis/chartfavouritesdialog.h"
#include "ui/analysis/chartoptionsbar.h"
#include "ui/analysis/chartparts.h"
#include "ui/analysis/chartstab.h"
#include "ui/analysis/piechartpanel.h"
#include "ui/analysis/yearchartpanel.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// Joins each slice as label=value in series order, so a comparison also checks the slice order;
// QString::number prints 80.25 as "80.25" and 3000 as "3000".
QString slices(QPieSeries* s) {
    QStringList out;
    for (QPieSlice* slice : s->slices())
        out << slice->label() + "=" + QString::number(slice->value());
    return out.join(" ");
}

// Copies the bar values in index order, so month or year positions with no bookings still show up
// as 0.
QList<double> bars(QBarSet* set) {
    QList<double> out;
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

} // namespace

class TestChartsTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test slot, so each slot starts from the same fresh book and the same March
    // 2025 period.
    void init() {
        // With the date fixed at 15 March, January and February are the completed months of the
        // running year, and March is the month still running.
        Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
        m_home = std::make_unique<TestHome>();
        const QString path = m_home->file("c.mdb");
        {
            // The Book lives only inside this block, so it is gone before the session opens the
            // same file.
            Book b;
            openNewBook(b, path);
            // Standard categories: 1 Auto (2 Tanken, 3 Wartung), 2 Einkauf (7 Drogerie),
            // 3 Gehalt (9 Ulmo, 10 Nuvia), 4 Gesundheit (11 Apotheke).
            auto add = [&](QDate d, double amount, int category, int sub, int interval = 1) {
                TestBooking t;
                t.date = d;
                t.amount = amount;
                t.category = category;
                t.subcategory = sub;
                t.interval = interval;
                addTestBooking(b, t);
            };
            // Worked sums for Jan–Mar 2025. Auto expenses are 50 + 30.25 = 80.25, and the +20 on
            // Tanken is a refund. Einkauf is -10. Gehalt brings 1000 (interval 2) + 2000. The 2024
            // booking only shows up in the year chart.
            add({2025, 1, 10}, -50, 1, 2);
            add({2025, 3, 5}, -30.25, 1, 3);
            add({2025, 3, 6}, 20, 1, 2);
            add({2025, 3, 7}, -10, 2, 7);
            add({2025, 2, 1}, 1000, 3, 9, 2);
            add({2025, 3, 1}, 2000, 3, 10);
            add({2024, 12, 31}, -1000, 1, 2);
        }
        m_ctx = std::make_unique<PartContext>();
        m_tab = std::make_unique<ChartsTab>();
        m_ctx->add(m_tab.get());
        // Loading is awaited before the period is set, so the tab draws from the full set of
        // bookings.
        QVERIFY(m_ctx->session().open(path));
        QVERIFY(waitForBookings(m_ctx->session()));
        m_ctx->session().setPeriod(2025, 3);
        m_ctx->session().setPeriodKind(1);
        // Drops any messages raised while opening, so slots can check that exactly their own
        // messages appeared.
        m_home->messages().clear();
    }
    // Closes the session while the tab and context still exist, then frees them in the reverse
    // order of creation and restores the real clock.
    void cleanup() {
        m_ctx->session().close();
        m_tab.reset();
        m_ctx.reset();
        m_home.reset();
        Clock::reset();
    }

    // Axis labels in whole euros never repeat: an empty chart or one of a few euros gets
    // fewer ticks, a chart of hundreds keeps its nice steps.
    void axisLabelsStayWhole() {
        struct Case {
            double low, high;
        };
        // The cases cover an empty range, ranges of one to three euros on either side of zero, and
        // a range of hundreds.
        for (const Case c : {Case{0, 0}, Case{0, 1}, Case{-2, 0}, Case{0, 3}, Case{0, 850}}) {
            QValueAxis axis;
            axis.setLabelFormat(QStringLiteral("%.0f"));
            ChartParts::fitAxis(&axis, c.low, c.high);
            // Distance between neighbouring ticks. For example, 0..3 with 4 ticks gives (3 - 0) /
            // 3 = 1, a whole euro, so no label repeats.
            const double step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
            QVERIFY2(axis.tickCount() >= 2 && step >= 1.0 && step == std::floor(step),
                     qPrintable(QStringLiteral("%1..%2: %3 ticks").arg(c.low).arg(c.high).arg(axis.tickCount())));
        }
    }

    void tabAndMenu() {
        QCOMPARE(m_tab->objectName(), QString("TabCharts"));
        QCOMPARE(m_tab->caption(), QString("Charts"));
        QCOMPARE(m_tab->statusTitle(), QString("Charts"));
        QVERIFY(m_tab->treeUse().mode == CategoryTreeOptions::Mode::Charts);
        QVERIFY(m_tab->periodUse() == PeriodUse::Years);
        QVERIFY(m_ctx->menuAction("MenuChartFavoriten")->isEnabled());
        QCOMPARE(m_tab->favouritesDialog()->objectName(), QString("TForm4"));
    }

    // Printed, each chart is a landscape page with its title, what it shows and its page
    // number; "Bild speichern" writes one of them as a PNG picture on white.
    void printsAndSavesTheCharts() {
        // The printed pages are checked through the poppler command-line tools, so the slot is
        // skipped where they are not installed.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        m_tab->shown();
        m_tab->setNetting(true);
        const QString pdf = m_home->file("charts.pdf");
        // No printer is offered, and the PDF file dialog is replaced so the report goes straight
        // to the test's file.
        ReportPrinter::printersAvailable = [] { return false; };
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return pdf; };
        QVERIFY(m_tab->canPrint());
        QVERIFY(
            ReportPrinter::savePdf(ChartPrint::report(QStringLiteral("Charts"), m_tab->chartPages()), pdf));
        // Three pages: the income pie, the expense pie and the month chart of the last drawn
        // category.
        QVERIFY(poppler("pdfinfo", {pdf}).contains("Pages:           3"));
        // With netting on, the 20 refund leaves the income side and lowers expenses: 80.25 + 10 -
        // 20 = 70.25, so the total reads -70,25 €. Income is 1000 + 2000 = 3000.
        const QStringList expected[3] = {{"Einnahmen Jahr 2025 / Hauptkategorien",
                                          "Einnahmen gesamt: 3.000,00 €", "Auswahl: alles, Verechnungen",
                                          "Gehalt", "Seite 1 von 3"},
                                         {"Ausgaben Jahr 2025 / Hauptkategorien", "Ausgaben gesamt: -70,25 €",
                                          "Auto", "Einkauf", "Seite 2 von 3"},
                                         {"Einkauf", "Seite 3 von 3"}};
        // Extracts one page at a time, so each expected line is matched against its own page only.
        for (int page = 1; page <= 3; ++page) {
            const QString text = poppler(
                "pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
            for (const QString& e : expected[page - 1])
                QVERIFY2(text.contains(e), qPrintable(QString::number(page) + ": " + e + "\n" + text));
        }

        QString offered;
        // Records the file name the tab suggests and answers with a path without an extension; the
        // tab then writes "bild.png", as the next checks read it.
        ExportFiles::choose = [&](QWidget*, const QString&, const QString& suggested, const QStringList&,
                                  QString*) {
            offered = suggested;
            return m_home->file("bild");
        };
        QVERIFY(m_tab->saveChartPicture(1));
        QCOMPARE(QFileInfo(offered).fileName(), QString("Ausgaben Jahr 2025 - Hauptkategorien.png"));
        const QImage picture(m_home->file("bild.png"));
        // The fixed 1600×1000 size and the white corner pixel show the picture is rendered at its
        // own size on a white background, not grabbed from the screen.
        QCOMPARE(picture.size(), QSize(1600, 1000));
        QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
        QVERIFY(m_home->messages().texts().isEmpty());

        // A folder that takes no file, or a full disk: the reason in German words, no new
        // picture and the old one as it was.
        writeBytes(m_home->file("datei"), "kein Ordner");
        // Keeps the current picture's bytes, so the last check can prove that a failed overwrite
        // left it untouched.
        const QByteArray before = readBytes(m_home->file("bild.png"));
        const struct {
            QString path;
            QString message;
        } failures[] = {
            {m_home->file("datei/bild.png"), "(den Ordner gibt es nicht).\n\nEs wurde keine Datei angelegt."},
            {m_home->file("neu.png"), "(der Datenträger ist voll oder nimmt keine so große Datei auf).\n\n"
                                      "Es wurde keine Datei angelegt."},
            {m_home->file("bild.png"), "(der Datenträger ist voll oder nimmt keine so große Datei auf).\n\n"
                                       "Die bisherige Datei bleibt unverändert."},
        };
        for (const auto& failure : failures) {
            m_home->messages().clear();
            ExportFiles::choose = [&](QWidget*, const QString&, const QString&, const QStringList&, QString*) {
                return failure.path;
            };
            {
                // The size limit of 4096 applies only to the two "disk full" cases and ends with
                // this scope, before the messages are compared. The "datei/" case fails on its own
                // because "datei" is a plain file.
                std::optional<FileSizeLimit> limit;
                if (!failure.path.contains("datei/"))
                    limit.emplace(4096);
                QVERIFY(!m_tab->saveChartPicture(0));
            }
            // Exactly one message per failure, built from the chosen path and the reason; the
            // ending differs when an existing file was targeted.
            QCOMPARE(m_home->messages().texts(),
                     QStringList{"Die Datei \"" + failure.path + "\" konnte nicht geschrieben werden " +
                                 failure.message});
        }
        // No partial file is left behind for a new name, and the existing file keeps its old
        // bytes.
        QVERIFY(!QFileInfo::exists(m_home->file("neu.png")));
        QCOMPARE(readBytes(m_home->file("bild.png")), before);
    }

    void piesAndTotals() {
        m_tab->shown();
        // In the running year the months count up to the chosen one.
        QVERIFY(m_tab->options()->upToMonthBox()->isChecked());
        // Without netting the Auto refund of +20 counts as income, so both pies hold an Auto
        // slice: 20 on income and 50 + 30.25 = 80.25 on expenses.
        QCOMPARE(slices(m_tab->pie(true)->series()), QString("Auto=20 Gehalt=3000"));
        QCOMPARE(slices(m_tab->pie(false)->series()), QString("Auto=80.25 Einkauf=10"));
        QCOMPARE(m_tab->pie(true)->totalField()->text(), QString("3.020,00\u00a0€"));
        QCOMPARE(m_tab->pie(false)->totalField()->text(), QString("-90,25\u00a0€"));
        // Income 3020 minus expenses 90.25 gives 2929.75.
        QCOMPARE(m_tab->categoryList()->grandTotalField()->text(), QString("2.929,75\u00a0€"));
        // The expense pie is drawn last: its caption and list are shown, and its last
        // category fills the month chart.
        QCOMPARE(m_tab->categoryList()->heading()->text(), QString("Hauptkategorien Ausgaben"));
        QCOMPARE(m_tab->categoryList()->tree()->topLevelItemCount(), 2);
        // List entries carry a leading space, as the favourite and click calls below also use.
        QCOMPARE(m_tab->categoryList()->tree()->topLevelItem(0)->text(0), QString(" Auto"));
        QCOMPARE(m_tab->monthChart()->categoryField()->text(), QString("Einkauf"));
        QCOMPARE(m_tab->pie(false)->label()->text(), QString("Hauptkategorien"));
        // At the top level there is nothing to go back to.
        QVERIFY(!m_tab->options()->levelBackButton()->isEnabled());

        // Netting: the refund lowers the expense slice.
        m_tab->setNetting(true);
        // Netting subtracts the refund from its category, 80.25 - 20 = 60.25, and Auto vanishes
        // from the income pie.
        QCOMPARE(slices(m_tab->pie(false)->series()), QString("Auto=60.25 Einkauf=10"));
        QCOMPARE(slices(m_tab->pie(true)->series()), QString("Gehalt=3000"));
        m_tab->setNetting(false);
        // Contracts only; the totals take the colours of their side.
        m_tab->setKind(Charts::BookingKind::Fixed);
        // Only the Gehalt booking with interval 2 remains; every expense in the book has interval
        // 1, so the expense pie is empty.
        QCOMPARE(slices(m_tab->pie(true)->series()), QString("Gehalt=1000"));
        QVERIFY(m_tab->pie(false)->series()->slices().isEmpty());
        QCOMPARE(m_tab->pie(true)->totalField()->palette().color(QPalette::Base), QColor(170, 255, 170));
        m_tab->setKind(Charts::BookingKind::All);
        // Back on all bookings, the total field no longer fills its background with the side's
        // colour.
        QVERIFY(!m_tab->pie(true)->totalField()->autoFillBackground());
    }

    // The pies count bookings "Ohne Wertung", the sums under the bookings do not: the tab
    // names their part of the totals, and each printed pie its own.
    void unratedBookingsAreNamed() {
        m_tab->shown();
        QVERIFY(m_tab->unratedLabel()->isHidden());
        TestBooking t;
        t.date = QDate(2025, 3, 9);
        t.amount = -15;
        t.category = 2;
        t.subcategory = 7;
        t.excludedFromEvaluation = true;
        addTestBooking(m_ctx->session().book(), t);
        // Lets the change notice reach the session before waiting for the reload, then redraws the
        // tab.
        QCoreApplication::processEvents();
        QVERIFY(waitForBookings(m_ctx->session()));
        m_tab->shown();
        // The excluded booking still counts in the pie: -90.25 - 15 = -105.25.
        QCOMPARE(m_tab->pie(false)->totalField()->text(), QString("-105,25\u00a0€"));
        QVERIFY(!m_tab->unratedLabel()->isHidden());
        QCOMPARE(m_tab->unratedLabel()->text(),
                 QString("Die Charts zählen Buchungen \"Ohne Wertung\" mit, die Summen unter den Buchungen "
                         "nicht. Darin: Ausgaben -15,00\u00a0€"));
        const QString printed =
            "darin Buchungen \"Ohne Wertung\": -15,00\u00a0€ (in den Summen unter den Buchungen nicht enthalten)";
        // Page index 1 is the expense pie, which carries the unrated line; the income pie has no
        // unrated amount.
        QVERIFY(m_tab->chartPages().at(1).lines.contains(printed));
        QVERIFY(m_tab->pie(true)->unratedText().isEmpty());
    }

    void drillDown() {
        m_tab->shown();
        // A left click on the slice, as the chart reports it.
        QPieSeries* expenses = m_tab->pie(false)->series();
        // Emits the series' own clicked signal with the first slice, which is Auto.
        Q_EMIT expenses->clicked(expenses->slices().at(0));
        // The Tanken slice is 50, not 30; the +20 refund sits on the income side while netting is
        // off.
        QCOMPARE(slices(m_tab->pie(false)->series()), QString("Tanken=50 Wartung=30.25"));
        QCOMPARE(m_tab->pie(false)->label()->text(), QString("Unterkategorien von: Auto"));
        QCOMPARE(m_tab->categoryList()->heading()->text(), QString("Unterkategorien von: Auto"));
        QVERIFY(!m_tab->pie(false)->backButton()->isHidden());
        QVERIFY(m_tab->pie(true)->backButton()->isHidden());
        QVERIFY(m_tab->options()->levelBackButton()->isEnabled());
        QCOMPARE(m_tab->monthChart()->categoryField()->text(), QString("Auto"));
        // Auto by month: January -50, nothing in February, March -30.25 from Wartung. The +20
        // refund is not among these expense bars.
        QCOMPARE(bars(m_tab->monthChart()->bars()), (QList<double>{-50, 0, -30.25}));

        // A sub-category slice keeps the pie and shows that sub-category's months.
        m_tab->clickListEntry(" Wartung");
        QCOMPARE(m_tab->pie(false)->label()->text(), QString("Unterkategorien von: Auto"));
        QCOMPARE(m_tab->monthChart()->subField()->text(), QString("Wartung"));
        QCOMPARE(bars(m_tab->monthChart()->bars()), (QList<double>{0, 0, -30.25}));
        QCOMPARE(m_tab->categoryList()->tree()->currentItem()->text(0), QString(" Wartung"));

        m_tab->levelBack();
        QCOMPARE(m_tab->pie(false)->label()->text(), QString("Hauptkategorien"));
        QVERIFY(m_tab->pie(false)->backButton()->isHidden());
        QVERIFY(!m_tab->options()->levelBackButton()->isEnabled());
        QCOMPARE(slices(m_tab->pie(false)->series()), QString("Auto=80.25 Einkauf=10"));

        // A right click into the pie goes back as well.
        m_tab->clickSlice(false, "Auto");
        // The pie is looked up through the view whose chart still contains the same series object
        // taken before the drill-down.
        QChartView* view = nullptr;
        for (QChartView* v : m_tab->findChildren<QChartView*>())
            if (v->chart()->series().contains(expenses))
                view = v;
        QVERIFY(view);
        // A right click at the centre of the view's viewport goes back one level, like the back
        // button.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->viewport()->rect().center());
        QCOMPARE(m_tab->pie(false)->label()->text(), QString("Hauptkategorien"));
    }

    void januaryAverage() {
        m_ctx->session().setPeriod(2025, 1);
        m_tab->shown();
        m_tab->clickSlice(false, "Auto");
        // Nothing has passed in January: no average and no line, and the caption says so.
        QCOMPARE(bars(m_tab->monthChart()->bars()), (QList<double>{-50}));
        // With January as the chosen period only its own month is counted.
        QCOMPARE(m_tab->monthChart()->caption()->text(), QString("1 Monate vom Jahr 2025"));
        QCOMPARE(m_tab->monthChart()->averageCaption()->text(),
                 QString("-50,00\u00a0€  /  (noch kein Ø: der erste Monat läuft noch)"));
        QVERIFY(!m_tab->monthChart()->averageLine()->isVisible());

        m_ctx->session().setPeriod(2025, 3);
        // Redraws for the new period before drilling into Auto again.
        m_tab->refresh();
        m_tab->clickSlice(false, "Auto");
        // The average leaves out the running month: (-50 + 0) / 2 = -25 over January and February.
        QCOMPARE(m_tab->monthChart()->averageCaption()->text(),
                 QString("-50,00\u00a0€  /  (Ø für 2 Monate) -25,00\u00a0€  (exclusive letzter Monat)"));
        QVERIFY(m_tab->monthChart()->averageLine()->isVisible());
        QCOMPARE(m_tab->monthChart()->averageLine()->at(0).y(), -25.0);
        m_tab->setShowAverage(false);
        QVERIFY(!m_tab->monthChart()->averageLine()->isVisible());

        // The whole year: twelve months.
        m_tab->setShowAverage(true);
        // With the whole year counted, Auto totals -80.25, and -80.25 / 12 = -6.6875, shown
        // rounded as -6,69.
        m_tab->setUpToMonth(false);
        m_tab->clickSlice(false, "Auto");
        QCOMPARE(m_tab->monthChart()->bars()->count(), 12);
        QCOMPARE(m_tab->monthChart()->averageCaption()->text(),
                 QString("-80,25\u00a0€  /  (Ø für 12 Monate) -6,69\u00a0€"));
    }

    void favourites() {
        m_tab->shown();
        // Draws the income pie last so its list, and so " Gehalt", is the one the favourite is
        // taken from.
        m_tab->drawMainPie(true);
        QCOMPARE(m_tab->categoryList()->heading()->text(), QString("Hauptkategorien Einnahmen"));
        m_tab->addFavourite(" Gehalt");
        QCOMPARE(m_home->messages().shown.last().text,
                 QString("Soll  \"Gehalt\"  Als Favorit hinzugefügt werden ?"));
        QCOMPARE(m_tab->options()->favourites()->count(), 1);
        QCOMPARE(m_tab->options()->favourites()->currentText(), QString(" Gehalt"));
        // The favourite is stored without the list's leading space and marked as income.
        QVERIFY(ChartFavourites::isIncome(m_ctx->session().book(), "Gehalt"));
        // Adding the same name again, with or without the leading space, is refused with a
        // message.
        m_tab->addFavourite("Gehalt");
        QCOMPARE(m_home->messages().shown.last().text, QString("\"Gehalt\" ist schon ein Favorit."));

        // Choosing the favourite: its side is drawn last and its months are shown.
        m_tab->drawMainPie(false);
        // The favourite's income side is drawn even though the expense pie was drawn last; its
        // months are 0, 1000 and 2000 for Jan–Mar.
        m_tab->chooseFavourite(0);
        QVERIFY(m_tab->incomeShown());
        QCOMPARE(m_tab->monthChart()->categoryField()->text(), QString("Gehalt"));
        QCOMPARE(bars(m_tab->monthChart()->bars()), (QList<double>{0, 1000, 2000}));

        // The dialog: moving beyond an end is refused; deleting renumbers.
        ChartFavourites::add(m_ctx->session().book(), "Auto", false);
        ChartFavouritesDialog* d = m_tab->favouritesDialog();
        d->setBook(&m_ctx->session().book());
        d->reload();
        QCOMPARE(d->table()->rowCount(), 2);
        QCOMPARE(d->table()->item(0, 3)->text(), QString("<< Start"));
        QCOMPARE(d->table()->item(0, 1)->text(), QString("ja"));
        QCOMPARE(d->countLabel()->text(), QString("Favoriten Anzahl: 2"));
        // Row 0 cannot move up, so a refusal message appears and nothing changes.
        d->moveCurrent(-1);
        QCOMPARE(m_home->messages().shown.last().text, QString("Das ist nicht möglich!"));
        // Moving Gehalt down brings Auto to row 0, and the current row follows Gehalt to row 1.
        d->moveCurrent(+1);
        QCOMPARE(d->table()->item(0, 0)->text(), QString("Auto"));
        QCOMPARE(d->table()->currentRow(), 1);
        // The tab's list follows the change; the chosen favourite stays chosen.
        QCOMPARE(m_tab->options()->favourites()->itemText(0), QString(" Auto"));
        QCOMPARE(m_tab->options()->favourites()->currentText(), QString(" Gehalt"));
        // Deletes the current row, Gehalt, after a confirmation; the combo box then falls back to
        // the remaining Auto.
        d->deleteCurrent();
        QCOMPARE(m_home->messages().shown.last().text, QString("Soll \"Gehalt\" wirklich gelöscht werden ?"));
        QCOMPARE(d->table()->rowCount(), 1);
        QCOMPARE(m_tab->options()->favourites()->count(), 1);
        QCOMPARE(m_tab->options()->favourites()->currentText(), QString(" Auto"));
    }

    void favouriteOfAGoneCategory() {
        // A favourite named after a category the book does not have.
        ChartFavourites::add(m_ctx->session().book(), "Gibt es nicht", false);
        // Reloads the tab's book data so the new favourite is picked up before drawing.
        m_tab->bookOpened();
        m_tab->shown();
        QVERIFY(m_tab->monthChart()->bars()->count() == 0);
        QCOMPARE(m_tab->monthChart()->averageCaption()->text(),
                 QString("Die Kategorie \"Gibt es nicht\" gibt es nicht (mehr)."));
    }

    void yearChart() {
        m_tab->shown();
        m_tab->openYearChart();
        QVERIFY(m_tab->yearChartOpen());
        // The year range starts at 2024, the year of the oldest booking, and ends at the running
        // year.
        QCOMPARE(m_tab->yearChart()->fromYearField()->text(), QString("2024"));
        QCOMPARE(m_tab->yearChart()->toYearField()->text(), QString("2025"));
        // March is still running, so 2025 counts only up to February.
        QCOMPARE(m_tab->yearChart()->rangeLabel()->text(), QString("2025 bis einschließlich Februar"));
        // No category yet: the chart stays empty.
        QCOMPARE(m_tab->yearChart()->bars()->count(), 0);

        m_tab->setYearCategory("Auto", QString());
        // 2025 counts the completed months January and February only.
        QCOMPARE(bars(m_tab->yearChart()->bars()), (QList<double>{-1000, -50}));
        QCOMPARE(m_tab->yearChart()->firstLabel()->text(), QString("(2024 / 1 Monate / ab Dez.)"));
        QCOMPARE(m_tab->yearChart()->totalLabel()->text(), QString("Ausgaben / ges. -1.050,00\u00a0€"));
        m_tab->yearChart()->invertBox()->setChecked(true);
        QCOMPARE(bars(m_tab->yearChart()->bars()), (QList<double>{1000, 50}));
        m_tab->yearChart()->averageBox()->setChecked(true);
        QCOMPARE(m_tab->yearChart()->averageLine()->count(), 2);
        // The second point at 25 matches the 50 of 2025 spread over its two counted months.
        QCOMPARE(m_tab->yearChart()->averageLine()->at(1).y(), 25.0);

        // Years are digits only, also when pasted; a field that is not a year empties the chart.
        QLineEdit* from = m_tab->yearChart()->fromYearField();
        // The insert with a letter is refused, so the field keeps its old year.
        from->selectAll();
        from->insert("20a4");
        QCOMPARE(from->text(), QString("2024")); // the insert was refused
        // setText alone does not emit textEdited, so the signal is emitted by hand to trigger the
        // redraw for a two-digit field.
        from->setText("20");
        Q_EMIT from->textEdited("20");
        QCOMPARE(m_tab->yearChart()->bars()->count(), 0);
        m_tab->setYears(2022, 2025);
        // 2022 to 2025 gives four bars, including years with no bookings.
        QCOMPARE(m_tab->yearChart()->bars()->count(), 4);
        QCOMPARE(m_tab->yearChart()->firstLabel()->text(), QString("(2022 / 0 Monate)"));

        // bis never passes this year; set equal to von, von moves back.
        m_tab->stepYear(true, +1);
        QCOMPARE(m_tab->yearChart()->toYearField()->text(), QString("2025"));
        m_tab->setYears(2024, 2025);
        // Lowering "bis" to 2024 would equal "von", so "von" moves back to 2023.
        m_tab->stepYear(true, -1);
        QCOMPARE(m_tab->yearChart()->fromYearField()->text(), QString("2023"));
        QCOMPARE(m_tab->yearChart()->toYearField()->text(), QString("2024"));
        // von never reaches bis.
        m_tab->stepYear(false, +1);
        QCOMPARE(m_tab->yearChart()->fromYearField()->text(), QString("2023"));

        m_tab->closeYearChart();
        QVERIFY(!m_tab->yearChartOpen());
    }

    // Each chart labels its bars and fits the value axis to them; emptied, it keeps no
    // labels of what it showed before.
    void chartAxesFollowWhatIsShown() {
        // Reads the categories of the chart's first horizontal axis, which must be a bar category
        // axis.
        const auto labels = [](QChartView* v) {
            return qobject_cast<QBarCategoryAxis*>(v->chart()->axes(Qt::Horizontal).value(0))->categories();
        };
        const auto range = [](QChartView* v) {
            auto* axis = qobject_cast<QValueAxis*>(v->chart()->axes(Qt::Vertical).value(0));
            return std::make_pair(axis->min(), axis->max());
        };
        m_tab->shown();
        QPieSeries* expenses = m_tab->pie(false)->series();
        Q_EMIT expenses->clicked(expenses->slices().at(0)); // "Auto"
        // The page for an empty sub-category name is the month chart of the main category.
        QChartView* month = m_tab->monthChart()->page(QString()).view;
        QCOMPARE(labels(month), (QStringList{"Jan.", "Feb.", "März"}));
        QVERIFY(range(month).first <= -50 && range(month).second >= 0);

        m_tab->openYearChart();
        QChartView* year = m_tab->yearChart()->page().view;
        m_tab->setYearCategory("Auto", QString());
        m_tab->yearChart()->invertBox()->setChecked(true);
        QCOMPARE(labels(year), (QStringList{"2024", "2025"}));
        QVERIFY(range(year).first == 0 && range(year).second >= 1000);
        m_tab->setYearCategory(QString(), QString());
        QVERIFY(labels(year).isEmpty());
        // An emptied year chart falls back to the range 0..1 and keeps no year labels.
        QCOMPARE(range(year), std::make_pair(0.0, 1.0));
    }

    void treeFillsTheYearChart() {
        m_tab->shown();
        m_tab->openYearChart();
        // Tanken holds every Auto booking before March, so the bars equal Auto's: -1000 for 2024
        // and -50 for 2025.
        m_ctx->session().setSelection({3, false, "Auto", "Tanken"});
        QCOMPARE(bars(m_tab->yearChart()->bars()), (QList<double>{-1000, -50}));
        // A selection without a category leaves the year chart empty.
        m_ctx->session().setSelection({0, true, QString(), QString()});
        QCOMPARE(m_tab->yearChart()->bars()->count(), 0);
    }

private:
    // Created in init and released in cleanup, in an order that keeps the test home alive longer
    // than the session that uses its files.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PartContext> m_ctx;
    std::unique_ptr<ChartsTab> m_tab;
};

QTEST_MAIN(TestChartsTab)
#include "test_chartstab.moc"
