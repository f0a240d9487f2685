/*
 * The charts tab: the options bar, an income pie and an expense pie beside the category list, a
 * hint about unrated bookings, and a stack showing either the month chart or the year chart.
 * Session signals pass through scheduleRefresh, which merges them into one refresh on the next
 * event-loop pass while the tab is visible. refresh redraws both pies from ChartParts::sourceOf
 * and filter(), then the list, the totals and the month chart for the side in m_side. Slice and
 * list clicks drill into a main category, and the back actions redraw the main pie. Each drawing
 * path catches DbError and shows the failure in every part.
 */
#include "chartstab.h"
#include "chartcategorylist.h"
#include "chartfavouritesbox.h"
#include "chartfavouritesdialog.h"
#include "chartoptionsbar.h"
#include "chartparts.h"
#include "piechartpanel.h"
#include "yearchartpanel.h"

#include "app/clock.h"
#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "ui/common/appearance.h"
#include "ui/common/ontop.h"
#include "ui/common/reportprinter.h"
#include "ui/common/waitnotice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

ChartsTab::ChartsTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabCharts"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(6);
    m_options = new ChartOptionsBar(this);
    page->addWidget(m_options);

    // The two pies and the list of the side shown.
    auto* pies = new QHBoxLayout;
    pies->setSpacing(8);
    for (bool income : {true, false}) {
        // m_pies is indexed by the bool: [1] is the income pie, [0] the expense pie.
        m_pies[income] = new PieChartPanel(income, this);
        pies->addWidget(m_pies[income], 1);
    }
    m_list = new ChartCategoryList(this);
    pies->addWidget(m_list);
    // The pie row gets stretch 11 against the lower stack's 10.
    page->addLayout(pies, 11);
    // The pies count bookings "Ohne Wertung", the sums under the bookings do not: their part
    // of the totals is named, so the two can be told apart.
    m_unrated = new QLabel(this);
    m_unrated->setObjectName(QStringLiteral("LabelOhneWertung"));
    Appearance::instance().addHint(m_unrated);
    // Stays hidden until showTotals finds unrated sums.
    m_unrated->hide();
    page->addWidget(m_unrated);

    m_lower = new QStackedWidget(this);
    // The month chart is page 0 and the year chart page 1; yearChartOpen tests which one is
    // current.
    m_month = new MonthChartPanel(m_lower);
    m_year = new YearChartPanel(m_lower);
    m_lower->addWidget(m_month);
    m_lower->addWidget(m_year);
    page->addWidget(m_lower, 10);
    connectParts();
}

void ChartsTab::connectParts() {
    connect(m_options, &ChartOptionsBar::kindChosen, this, &ChartsTab::setKind);
    connect(m_options->nettingBox(), &QCheckBox::toggled, this, &ChartsTab::setNetting);
    connect(m_options->upToMonthBox(), &QCheckBox::toggled, this, &ChartsTab::setUpToMonth);
    connect(m_options, &ChartOptionsBar::printRequested, this, &ChartsTab::printView);
    // The titles come from chartPages in the same order saveChartPicture uses, so a menu index
    // picks the same page.
    m_options->pictureTitles = [this] {
        QStringList titles;
        for (const ChartPrint::Page& p : chartPages())
            titles << p.title;
        return titles;
    };
    connect(m_options, &ChartOptionsBar::pictureRequested, this, &ChartsTab::saveChartPicture);
    // activated fires only on a user's choice; the blocked reload does not trigger it.
    connect(m_options->favourites(), &QComboBox::activated, this, &ChartsTab::chooseFavourite);
    connect(m_options, &ChartOptionsBar::editFavouritesRequested, this, &ChartsTab::editFavourites);
    connect(m_options, &ChartOptionsBar::mainPieRequested, this, &ChartsTab::drawMainPie);
    connect(m_options, &ChartOptionsBar::levelBackRequested, this, &ChartsTab::levelBack);
    connect(m_options, &ChartOptionsBar::yearChartRequested, this, &ChartsTab::openYearChart);
    // Each pie's side is captured in its lambdas, so both pies share one set of handlers.
    for (PieChartPanel* pie : m_pies) {
        const bool income = pie->income();
        connect(pie, &PieChartPanel::sliceClicked, this,
                [this, income](const QString& name) { clickSlice(income, name); });
        connect(pie, &PieChartPanel::backRequested, this, [this, income] { backToMain(income); });
    }
    connect(m_list, &ChartCategoryList::entryClicked, this, &ChartsTab::clickListEntry);
    connect(m_list, &ChartCategoryList::favouriteRequested, this, &ChartsTab::addFavourite);
    connect(m_year, &YearChartPanel::closeRequested, this, &ChartsTab::closeYearChart);
    // Repaints when the colour scheme changes.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] { update(); });
}

// ---- the part's life ----------------------------------------------------------------------

void ChartsTab::build(MainWindowContext& context) {
    // Until build has run, m_session is null and ready() is false, so every drawing method returns
    // early.
    m_context = &context;
    m_session = &context.session();
    m_year->setSession(m_session);
    // Only a visible tab schedules a redraw; a hidden one is redrawn by shown() when it is
    // entered.
    auto follow = [this] {
        if (isVisible())
            scheduleRefresh();
    };
    connect(m_session, &BookSession::viewChanged, this, [this, follow](ViewChanges what) {
        // A month or year view and the period redraw the charts.
        if (what & (ViewChange::Period | ViewChange::PeriodKind))
            follow();
        // A selection change moves the year chart only while it is open: "all" clears the
        // category, level 3 passes the sub-category, and any other level passes only the main.
        if ((what & ViewChange::Selection) && yearChartOpen()) {
            const CategorySelection& sel = m_session->view().selection;
            setYearCategory(sel.all ? QString() : sel.main, sel.level == 3 ? sel.sub : QString());
        }
    });
    connect(m_session, &BookSession::bookingsChanged, this, follow);
    connect(m_session, &BookSession::indexReady, this, follow);
    connect(m_session, &BookSession::categoriesChanged, this, follow);
    // Changes to the book's favourites, such as an add from the list's popup, rebuild the combo.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Favourites))
            reloadFavourites();
    });
    QWidget* window = context.window() ? context.window() : this;
    // The dialog is created once and reused by each editFavourites call.
    m_favouritesDialog = new ChartFavouritesDialog(window);
    // The menu entry is enabled and connected only when the context provides it.
    if (QAction* a = context.menuAction(QStringLiteral("MenuChartFavoriten"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &ChartsTab::editFavourites);
    }
}

void ChartsTab::bookOpened() {
    // Favourites are loaded first, because refresh reads the chosen favourite to decide which side
    // is drawn last.
    reloadFavourites();
    m_year->reset();
    if (isVisible())
        scheduleRefresh();
}

void ChartsTab::bookClosing() {
    for (PieChartPanel* pie : m_pies)
        pie->clear();
    m_list->clear();
    // The favourites combo is emptied too, so no favourite of the closed book stays chosen.
    m_options->favourites()->clear();
}

void ChartsTab::shown() {
    if (!ready())
        return;
    // On entering, the months count up to the chosen one in the running year.
    {
        const QSignalBlocker quiet(m_options->upToMonthBox());
        // Signals are blocked so checking the box does not start a refresh through setUpToMonth;
        // the single refresh follows below. The box is checked exactly when the viewed year is the
        // current year.
        m_options->upToMonthBox()->setChecked(m_session->view().year == Clock::today().year());
    }
    refresh();
}

void ChartsTab::hidden() {}

bool ChartsTab::ready() const {
    return m_session && m_session->isOpen();
}

Charts::Filter ChartsTab::filter() const {
    const ViewState& v = m_session->view();
    Charts::Filter f;
    f.year = v.year;
    f.month = v.month;
    // periodKind 0 is the month view, as periodText also treats it.
    f.monthMode = v.periodKind == 0;
    // The pies ignore it in month mode; the month chart still ends at the month.
    f.upToMonth = m_options->upToMonthBox()->isChecked();
    f.kind = m_options->kind();
    f.netting = m_options->nettingBox()->isChecked();
    return f;
}

// m_refreshPending merges many signals into a single call. refresh also clears it, so after a
// direct refresh the queued call skips.
void ChartsTab::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending && isVisible())
            refresh();
        m_refreshPending = false;
    });
}

QString ChartsTab::periodText(bool shortMonth) const {
    const ViewState& v = m_session->view();
    if (v.periodKind == 0)
        return (shortMonth ? shortMonthName(v.month) : monthName(v.month)) + QLatin1Char(' ') +
               QString::number(v.year);
    return QStringLiteral("Jahr ") + QString::number(v.year);
}

// ---- printing and pictures ------------------------------------------------------------------

QVector<ChartPrint::Page> ChartsTab::chartPages() const {
    // Without an open book the list is empty, so printing has no pages and every picture index is
    // rejected.
    QVector<ChartPrint::Page> pages;
    if (!ready())
        return pages;
    const QString filterLine = m_options->filterLine();
    // Three pages: income pie, expense pie, then whichever lower chart is shown, at picture
    // indices 0, 1 and 2.
    for (bool income : {true, false})
        pages << m_pies[income]->page(periodText(false), filterLine);
    pages << (yearChartOpen() ? m_year->page() : m_month->page(filterLine));
    return pages;
}

void ChartsTab::printView() {
    if (!ready())
        return;
    ReportPrinter::run(ChartPrint::report(QStringLiteral("Charts ") + periodText(false), chartPages()),
                       window());
}

// An index outside the current pages, for example after the book closed, returns false.
bool ChartsTab::saveChartPicture(int index) {
    const QVector<ChartPrint::Page> pages = chartPages();
    if (index < 0 || index >= pages.size())
        return false;
    return ChartPrint::savePicture(pages.at(index), window());
}

// ---- pies ----------------------------------------------------------------------------------

void ChartsTab::refresh() {
    // Cleared at once so a queued scheduleRefresh call does not redraw a second time.
    m_refreshPending = false;
    if (!ready())
        return;
    // A big book's sums wait for its bookings to be read; reading them by SQL here would
    // hold up the window.
    m_session->refreshIfChangedExternally();
    if (m_session->isIndexLoading()) {
        // The indexReady connection made in build schedules a new refresh once loading ends.
        WaitNotice::show(this);
        return;
    }
    WaitNotice::hide(this);
    try {
        const Charts::Source src = ChartParts::sourceOf(*m_session);
        const Charts::Filter f = filter();
        // The favourite's side is drawn last, so its caption and list are shown.
        const std::optional<ChartFavouritesBox::Favourite> fav = m_options->favourites()->chosen();
        // Without a favourite lastSide is false: income is drawn first and expenses last.
        const bool lastSide = fav ? fav->income : false;
        // With an income favourite the order is {false, true}: income is drawn last and becomes
        // m_side.
        for (bool income : {!lastSide, lastSide}) {
            m_pies[income]->clear();
            // Not drilled, no main name, key 0: the side's main-category pie.
            m_pies[income]->showPie({false, QString(), 0, Charts::mainPie(src, f, income)});
        }
        m_side = lastSide;
        showList(m_side);
        showTotals();
        // The month chart follows this side's favourite, or else the last slice of its pie.
        showMonthChart(monthTarget(m_side));
        if (yearChartOpen())
            m_year->refresh();
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

// Order of choice: this side's favourite, then the last slice of the pie shown, then an empty
// target. The pie must already be drawn when this is called.
MonthChartPanel::Target ChartsTab::monthTarget(bool income) const {
    const std::optional<ChartFavouritesBox::Favourite> fav = m_options->favourites()->chosen();
    if (fav && fav->income == income)
        return {true, fav->name, QString(), income};
    const QVector<Charts::Slice>& slices = m_pies[income]->shown().pie.slices;
    if (!slices.isEmpty())
        return {true, slices.last().name, QString(), income};
    return {};
}

void ChartsTab::drawMainPie(bool income) {
    if (!ready())
        return;
    try {
        m_pies[income]->clear();
        m_pies[income]->showPie(
            {false, QString(), 0, Charts::mainPie(ChartParts::sourceOf(*m_session), filter(), income)});
        m_side = income;
        showList(income);
        showTotals();
        showMonthChart(monthTarget(income));
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void ChartsTab::clickSlice(bool income, const QString& name) {
    if (!ready() || name.isEmpty())
        return;
    try {
        PieChartPanel* pie = m_pies[income];
        m_side = income;
        const Charts::Source src = ChartParts::sourceOf(*m_session);
        // On a main pie the click drills into that main category, found by name; on a drilled pie
        // only the list and the month chart change, and the pie stays.
        if (!pie->shown().drilled) {
            const qint64 mainKey = src.mainNumber(name);
            pie->showPie({true, name, mainKey, Charts::subPie(src, filter(), income, mainKey)});
            showList(income);
            showTotals();
            showMonthChart({true, name, QString(), income});
        } else {
            showList(income);
            // The month chart then shows the main category narrowed to the clicked sub-category.
            showMonthChart({true, pie->shown().main, name, income});
        }
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void ChartsTab::clickListEntry(const QString& name) {
    // The list pads names with a space; m_side is the side the list currently shows.
    clickSlice(m_side, name.trimmed());
}

void ChartsTab::backToMain(bool income) {
    drawMainPie(income);
}

void ChartsTab::levelBack() {
    // Only a drilled pie goes back; on a main pie the button does nothing.
    if (m_pies[m_side]->shown().drilled)
        backToMain(m_side);
}

void ChartsTab::showList(bool income) {
    const PieChartPanel::Shown& shown = m_pies[income]->shown();
    // The heading text is what ChartCategoryList::showMenu and addFavourite later test for
    // "Einnahmen" and "Ausgaben".
    m_list->showEntries(shown.drilled ? QStringLiteral("Unterkategorien von: ") + shown.main
                                      : (income ? QStringLiteral("Hauptkategorien Einnahmen")
                                                : QStringLiteral("Hauptkategorien Ausgaben")),
                        income, shown.pie.slices);
    m_options->levelBackButton()->setEnabled(shown.drilled);
    // The months the pies cover.
    const ViewState& v = m_session->view();
    // The month view shows "(" + month + ")". The year view shows "(Jan. – " plus the short name
    // of the chosen month when up-to-month is on, or of month 12 when it is off, then ")".
    m_options->showPeriod(periodText(false),
                          v.periodKind == 0
                              ? QStringLiteral("(") + monthName(v.month) + QLatin1Char(')')
                              : QStringLiteral("(Jan. – ") +
                                    shortMonthName(m_options->upToMonthBox()->isChecked() ? v.month : 12) +
                                    QLatin1Char(')'));
}

void ChartsTab::showTotals() {
    for (PieChartPanel* pie : m_pies)
        pie->showTotal(periodText(true));
    QStringList parts;
    for (bool income : {true, false})
        if (const Money unrated = m_pies[income]->shown().pie.unrated; unrated.raw() != 0)
            parts << (income ? QStringLiteral("Einnahmen ") : QStringLiteral("Ausgaben ")) + unrated.toCurrency();
    m_unrated->setText(parts.isEmpty() ? QString()
                                       : QStringLiteral("Die Charts zählen Buchungen \"Ohne Wertung\" mit, die "
                                                        "Summen unter den Buchungen nicht. Darin: ") +
                                             parts.join(QStringLiteral(", ")));
    m_unrated->setVisible(!parts.isEmpty());
    // The grand total is the sum of both pies' totals, taken only while both show main categories;
    // while either is drilled the field keeps its last value.
    if (!m_pies[0]->shown().drilled && !m_pies[1]->shown().drilled)
        m_list->showGrandTotal(m_pies[1]->shown().pie.total + m_pies[0]->shown().pie.total);
    for (PieChartPanel* pie : m_pies)
        pie->setTotalPainted(m_options->kind() == Charts::BookingKind::Fixed);
}

void ChartsTab::showMonthChart(const MonthChartPanel::Target& target) {
    // The list is marked only when showChart reports success, preferring the sub-category to the
    // main.
    if (m_month->showChart(ChartParts::sourceOf(*m_session), filter(), target))
        m_list->select(target.sub.isEmpty() ? target.main : target.sub);
}

void ChartsTab::showFailure(const QString& reason) {
    // Every part shows the failure; the lower stack keeps whichever chart is current.
    for (PieChartPanel* pie : m_pies)
        pie->showFailure();
    m_unrated->hide();
    m_list->showFailure();
    m_month->showFailure(reason);
}

// ---- filters -------------------------------------------------------------------------------

void ChartsTab::setKind(Charts::BookingKind kind) {
    // Re-checks the matching kind button, a no-op when the call came from a click, then redraws.
    m_options->setKind(kind);
    refresh();
}

void ChartsTab::setNetting(bool on) {
    // A direct call with a new value sets the box, whose toggled signal comes back with equal
    // values and refreshes once; a call from the box's own toggled refreshes straight away.
    if (m_options->nettingBox()->isChecked() != on) {
        m_options->nettingBox()->setChecked(on); // comes back here through toggled
        return;
    }
    refresh();
}

void ChartsTab::setUpToMonth(bool on) {
    // Same round trip as setNetting, through the up-to-month box.
    if (m_options->upToMonthBox()->isChecked() != on) {
        m_options->upToMonthBox()->setChecked(on);
        return;
    }
    refresh();
}

void ChartsTab::setShowAverage(bool on) {
    m_month->setShowAverage(on);
}

// ---- favourites ----------------------------------------------------------------------------

void ChartsTab::reloadFavourites() {
    // Without an open session a null book is passed, which leaves the combo empty.
    m_options->favourites()->reload(ready() ? &m_session->book() : nullptr);
}

void ChartsTab::chooseFavourite(int index) {
    ChartFavouritesBox* box = m_options->favourites();
    // Indexes outside the combo are ignored.
    if (index < 0 || index >= box->count())
        return;
    // The chosen favourite decides which side refresh draws last and what the month chart shows.
    box->setCurrentIndex(index);
    refresh();
}

void ChartsTab::addFavourite(const QString& name) {
    if (!ready() || name.trimmed().isEmpty())
        return;
    // The side is taken from the list heading: income when it contains "Einnahmen".
    ChartFavouritesBox::add(m_session->book(), name,
                            m_list->heading()->text().contains(QLatin1String("Einnahmen")));
}

void ChartsTab::editFavourites() {
    if (!ready() || !m_favouritesDialog)
        return;
    m_favouritesDialog->setBook(&m_session->book());
    m_favouritesDialog->reload();
    // The dialog is placed at a fixed offset of (800, 260) from the main window's position.
    if (QWidget* w = m_context ? m_context->window() : nullptr)
        m_favouritesDialog->move(w->pos() + QPoint(800, 260));
    // The guard is held while the dialog runs modally and released when exec returns.
    OnTopSuspend guard;
    m_favouritesDialog->exec();
}

// ---- year chart ----------------------------------------------------------------------------

bool ChartsTab::yearChartOpen() const {
    return m_lower->currentWidget() == m_year;
}

void ChartsTab::openYearChart() {
    if (!ready())
        return;
    m_lower->setCurrentWidget(m_year);
    const std::optional<ChartFavouritesBox::Favourite> fav = m_options->favourites()->chosen();
    // The year chart opens on the chosen favourite's name, or on an empty name when none is
    // chosen.
    m_year->open(fav ? fav->name : QString());
}

void ChartsTab::closeYearChart() {
    // The month chart comes back showing what it last drew.
    m_lower->setCurrentWidget(m_month);
}

void ChartsTab::setYears(int from, int to) {
    m_year->setYears(from, to);
}

void ChartsTab::stepYear(bool toField, int delta) {
    m_year->stepYear(toField, delta);
}

void ChartsTab::setYearCategory(const QString& main, const QString& sub) {
    m_year->setCategory(main, sub);
}
