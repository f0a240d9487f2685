/*
 * Shows plan against actual for every budgeted category in a table with a month chart beneath it,
 * marks budgeted categories in the category tree and reports new budget overruns in the status
 * bar. build() wires the session's signals: period, booking and category changes queue a refresh
 * through m_refresh, and budget changes reload m_budgets and reset the overrun watch. refreshNow()
 * reads the actuals for the session's year, makes a report, fills the tree marks and hands the
 * report to the model. It keeps the chosen line and redraws the chart. Printing goes through
 * report(), which builds a table from the model's cell texts and adds the chart page.
 */
#include "budgettab.h"

#include "chartparts.h"
#include "analysis/bookingfigures.h"
#include "annualchartview.h"
#include "app/clock.h"
#include "app/monthname.h"
#include "budgetdialog.h"
#include "budgetmodel.h"
#include "categories/categories.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/chartprint.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/common/reportpages.h"
#include "ui/common/reportprinter.h"
#include "ui/common/waitnotice.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The same text appears as the hint under the grid and as a line of the printed report's frame, so
// the screen and the print state the same counting rules.
const char* const kRules =
    "Es zählt jede Buchung im Monat ihres Datums: im Voraus gebuchte Festkosten zählen in dem Monat, in den "
    "sie "
    "gebucht sind. Buchungen \"Ohne Wertung\" zählen nie. Umbuchungen zwischen Büchern zählen als die "
    "Kategorie, "
    "in die sie gebucht sind. Ein Budget einer Hauptkategorie umfasst alle ihre Unterkategorien; die Summen "
    "zählen ein Unterkategorie-Budget nur, wenn seine Hauptkategorie kein eigenes hat. Die Jahreswerte bis "
    "zum Monat und die Summen zählen nur die Monate, in denen ein Budget gilt.";

// Ranks a state so the worse of two can be kept: Red gives 2, Yellow gives 1, any other state
// gives 0.
int severity(Budgets::State s) {
    return s == Budgets::State::Red ? 2 : s == Budgets::State::Yellow ? 1 : 0;
}

} // namespace

// Only widgets are made here; there is no session yet, so both budget actions start disabled until
// bookOpened enables them.
BudgetTab::BudgetTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabBudget"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    v->addLayout(buildTitleRow());

    // buildGrid and buildChart create m_grid and m_chartView with the splitter as parent, so they
    // must run before the addWidget calls, which would otherwise get null pointers; equal stretch
    // factors split the height evenly.
    auto* split = new QSplitter(Qt::Vertical, this);
    buildGrid(split);
    buildChart(split);
    split->addWidget(m_grid);
    split->addWidget(m_chartView);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    m_hint = new QLabel(QString::fromUtf8(kRules), this);
    m_hint->setObjectName(QStringLiteral("LabelBudgetRegeln"));
    m_hint->setWordWrap(true);
    Appearance::instance().addHint(m_hint);
    v->addWidget(m_hint);

    // Two actions with the same text: m_setAction goes into the main menu and the grid's popup and
    // prefers the grid's chosen line, while m_treeAction goes into the tree's popup and always
    // uses the tree's category.
    m_setAction = new QAction(QStringLiteral("Budget festlegen ..."), this);
    m_setAction->setEnabled(false);
    connect(m_setAction, &QAction::triggered, this, &BudgetTab::openBudgetDialogForSelection);
    m_treeAction = new QAction(QStringLiteral("Budget festlegen ..."), this);
    m_treeAction->setEnabled(false);
    connect(m_treeAction, &QAction::triggered, this, &BudgetTab::openBudgetDialogForTree);
}

QHBoxLayout* BudgetTab::buildTitleRow() {
    auto* top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("LabelBudgetTitel"));
    QFont f = m_title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_title->setFont(f);
    top->addWidget(m_title);
    top->addStretch();
    auto* setButton = new QPushButton(QStringLiteral("Budget festlegen ..."), this);
    setButton->setObjectName(QStringLiteral("ButtonBudgetFestlegen"));
    m_deleteButton = new QPushButton(QStringLiteral("Budget löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("ButtonBudgetLoeschen"));
    auto* printButton = new QPushButton(QStringLiteral("Drucken ..."), this);
    printButton->setObjectName(QStringLiteral("ButtonBudgetDrucken"));
    top->addWidget(setButton);
    top->addWidget(m_deleteButton);
    top->addWidget(printButton);
    connect(setButton, &QPushButton::clicked, this, &BudgetTab::openBudgetDialogForSelection);
    connect(m_deleteButton, &QPushButton::clicked, this, &BudgetTab::deleteSelectedBudget);
    connect(printButton, &QPushButton::clicked, this, &BudgetTab::printView);
    return top;
}

// The model is parented to the tab and the bar delegates to the grid; the two share columns get a
// fixed width of 150 so bars of equal share have equal length, the name column takes the spare
// width and the rest fit their contents.
void BudgetTab::buildGrid(QWidget* parent) {
    m_model = new BudgetModel(this);
    m_grid = new QTableView(parent);
    m_grid->setObjectName(QStringLiteral("GridBudget"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegateForColumn(BudgetModel::ColShare, new BudgetBarDelegate(m_grid));
    m_grid->setItemDelegateForColumn(BudgetModel::ColYearShare, new BudgetBarDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(BudgetModel::ColName, QHeaderView::Stretch);
    header->setSectionResizeMode(BudgetModel::ColShare, QHeaderView::Fixed);
    header->setSectionResizeMode(BudgetModel::ColYearShare, QHeaderView::Fixed);
    m_grid->setColumnWidth(BudgetModel::ColShare, 150);
    m_grid->setColumnWidth(BudgetModel::ColYearShare, 150);
    Appearance::instance().addData(m_grid);

    // Only a budget's line opens the dialog; sum lines have no key of their own, so a double click
    // on them does nothing.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (const Budgets::Line* l = m_model->line(i.row()); l && !l->total)
            openBudgetDialog(l->key);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showChart(); });
    // The popup is built anew on each request, so its delete entry is enabled only while the
    // current row is a budget's line, as reported by selectedKey's found flag.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(m_setAction);
        QAction* del =
            menu.addAction(QStringLiteral("Budget löschen"), this, &BudgetTab::deleteSelectedBudget);
        bool found = false;
        selectedKey(&found);
        del->setEnabled(found);
        menu.addAction(QStringLiteral("Drucken ..."), this, &BudgetTab::printView);
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
    // A change of colours only repaints the viewport, so the bar delegates paint with the new
    // colours without recomputing the report.
    connect(&Appearance::instance(), &Appearance::coloursChanged, m_grid->viewport(),
            qOverload<>(&QWidget::update));
}

// The month axis gets twelve labels and the value axis whole euros; showChart later attaches each
// new bar series to these two axes.
void BudgetTab::buildChart(QWidget* parent) {
    m_chart = AnnualChartView::makeChart();
    m_monthAxis = new QBarCategoryAxis(m_chart);
    for (int m = 1; m <= 12; ++m)
        m_monthAxis->append(shortMonthName(m, ShortMonth::Compact));
    m_chart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_valueAxis = new QValueAxis(m_chart);
    m_valueAxis->setLabelFormat(QStringLiteral("%.0f €"));
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    m_chartView = new AnnualChartView(m_chart, parent);
    m_chartView->setObjectName(QStringLiteral("ChartBudget"));
    m_chartView->setValueLabelsVisible(false);
    m_chartView->setMinimumHeight(300);
}

// Null before build has set a session or while no book is open; most actions check this first and
// do nothing then.
Book* BudgetTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

TreeUse BudgetTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::Bookings;
    return use;
}

// Empty before build; afterwards the session's view month name and year, the same pair refreshNow
// uses for the title.
QString BudgetTab::statusTitle() const {
    if (!m_session)
        return QString();
    return QStringLiteral("Budget / ") + monthName(m_session->view().month) + QLatin1Char(' ') +
           QString::number(m_session->view().year);
}

// placeMenuEntry runs only when the main window has a "MenuBudget" entry. The tree's mark source
// looks each category up in m_marks and returns an invalid QColor for one without a mark.
void BudgetTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    if (QAction* entry = context.menuAction(QStringLiteral("MenuBudget"))) {
        context.placeMenuEntry(QStringLiteral("MenuBudget"), m_setAction);
        Q_UNUSED(entry)
    }
    if (CategoryTreeAccess* panel = context.categoryPanel()) {
        QMenu* popup = panel->popupMenu();
        popup->insertAction(panel->manageAction(), m_treeAction);
        panel->setMarkSource([this](const QString& main, const QString& sub) -> QColor {
            const auto s = markOf(main, sub);
            return s ? BudgetColours::of(*s) : QColor();
        });
    }
    // A change of period only queues a refresh. While the tab is shown, a new tree selection
    // chooses the first grid row whose name equals "main" or "main / sub". Sum lines are skipped,
    // and a selection of all categories chooses nothing.
    connect(m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if (what & ViewChange::Period)
            m_refresh.request();
        if ((what & ViewChange::Selection) && m_shown) {
            const CategorySelection& sel = m_session->view().selection;
            for (int r = 0; r < m_model->rowCount(); ++r) {
                const Budgets::Line* l = m_model->line(r);
                if (l->total || sel.all)
                    continue;
                const QString name =
                    sel.sub.isEmpty() ? sel.main : sel.main + QStringLiteral(" / ") + sel.sub;
                if (l->name == name) {
                    m_grid->selectRow(r);
                    break;
                }
            }
        }
    });
    // followBookings runs first, while the watch still holds the state before this change, so a
    // new overrun is told once; the report itself is recomputed later through the queue.
    connect(m_session, &BookSession::bookingsChanged, this, [this] {
        followBookings();
        m_refresh.request();
    });
    connect(m_session, &BookSession::indexReady, this, [this] {
        followBookings();
        m_refresh.request();
    });
    // New budgets reset the watch so overruns the new plan already has are not told as news; a
    // category change only needs a refresh, since line names come from the categories.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what & BookChange::Budgets) {
            reloadBudgets();
            resetWatch();
        }
        if (what & (BookChange::Budgets | BookChange::Categories))
            m_refresh.request();
    });
    // A change from outside reloads the budgets but keeps the watch, so the next followBookings
    // compares against what was known before.
    connect(m_session, &BookSession::changedExternally, this, [this] {
        reloadBudgets();
        m_refresh.request();
    });
    // Closing empties budgets, watch and marks; the empty report leaves the model without rows,
    // and showChart then clears the chart.
    connect(m_session, &BookSession::closed, this, [this] {
        m_budgets.clear();
        m_watch = Budgets::OverrunWatch();
        m_marks.clear();
        m_model->setReport(Budgets::Report());
        m_setAction->setEnabled(false);
        m_treeAction->setEnabled(false);
        showChart();
    });
}

// The budgets must be loaded before resetWatch, because the watch is set from m_budgets and the
// actuals of their span.
void BudgetTab::bookOpened() {
    m_watch = Budgets::OverrunWatch();
    m_setAction->setEnabled(true);
    m_treeAction->setEnabled(true);
    reloadBudgets();
    // The months over their plan as the book is opened are not news.
    resetWatch();
    refreshNow();
}

void BudgetTab::bookClosing() {}

// The flag is set before refreshNow because refreshNow shows the wait notice and the status text
// only while the tab is shown.
void BudgetTab::shown() {
    m_shown = true;
    refreshNow();
}

void BudgetTab::hidden() {
    m_shown = false;
}

// On a database error the message is shown and m_budgets stays empty, so the tab goes on as if no
// budget existed.
void BudgetTab::reloadBudgets() {
    m_budgets.clear();
    if (!book())
        return;
    try {
        m_budgets = Budgets::all(*book());
    } catch (const DbError& e) {
        Messages::error(e.message());
    }
}

Budgets::NameOf BudgetTab::names() const {
    return Analysis::BookingFigures::of(*m_session).budgetNames();
}

// ok becomes false while the session reports its index as loading or when reading throws a
// DbError; callers then skip their work and return empty actuals.
Budgets::Actuals BudgetTab::actualsOf(int firstYear, int lastYear, bool* ok) const {
    *ok = true;
    if (m_session->isIndexLoading()) {
        *ok = false;
        return Budgets::Actuals();
    }
    try {
        return Analysis::BookingFigures::of(*m_session).budgetActuals(firstYear, lastYear);
    } catch (const DbError&) {
        *ok = false;
        return Budgets::Actuals();
    }
}

// The span ends at least one year after today, later if a booking lies further ahead; with today
// in year Y and the latest booking in Y+3 it ends at Y+3. spanOf sets first and last and says
// whether there is anything to watch.
bool BudgetTab::watchSpan(int* first, int* last) const {
    int lastYear = Clock::today().year() + 1;
    if (const std::optional<int> latest = Analysis::BookingFigures::of(*m_session).latestBookingYear())
        lastYear = std::max(lastYear, *latest);
    return Budgets::OverrunWatch::spanOf(m_budgets, lastYear, first, last);
}

// Takes the current actuals as the watch's starting point, so overruns present now are not told
// later; without a book, a span or readable actuals the watch is emptied instead.
void BudgetTab::resetWatch() {
    int first = 0, last = 0;
    if (!book() || !watchSpan(&first, &last)) {
        m_watch = Budgets::OverrunWatch();
        return;
    }
    bool ok = false;
    const Budgets::Actuals actuals = actualsOf(first, last, &ok);
    if (ok)
        m_watch.reset(m_budgets, actuals, names());
    else
        m_watch = Budgets::OverrunWatch(); // the first look after the copy is read sets it
}

// follow returns the messages of overruns not yet told; only the first is shown, with the count of
// the rest, so three messages show the first plus " (und 2 weitere)". Without a context nothing is
// shown.
void BudgetTab::followBookings() {
    int first = 0, last = 0;
    if (!book() || !watchSpan(&first, &last))
        return;
    bool ok = false;
    const Budgets::Actuals actuals = actualsOf(first, last, &ok);
    if (!ok)
        return;
    const QStringList told = m_watch.follow(m_budgets, actuals, names());
    if (told.isEmpty() || !m_context)
        return;
    QString text = told.first();
    if (told.size() > 1)
        text += QStringLiteral(" (und %1 weitere)").arg(told.size() - 1);
    m_context->setStatusText(StatusPanel::Book, QLatin1Char(' ') + text);
}

// A queued refresh is cancelled because this call does the work now. Without a book only the
// tree's marks are redrawn. The month is clamped to 1..12 so month - 1 always indexes one of the
// twelve month entries.
void BudgetTab::refreshNow() {
    m_refresh.cancel();
    if (!book()) {
        refreshMarks();
        return;
    }
    const int year = m_session->view().year, month = std::clamp(m_session->view().month, 1, 12);
    m_title->setText(QStringLiteral("Budget ") + monthName(month) + QLatin1Char(' ') + QString::number(year));
    bool ok = false;
    const Budgets::Actuals actuals = actualsOf(year, year, &ok);
    // While the actuals cannot be read, the old report stays and, if shown, a wait notice covers
    // the grid; indexReady queues the refresh that removes it.
    if (!ok) {
        if (m_shown)
            WaitNotice::show(m_grid);
        return;
    }
    WaitNotice::hide(m_grid);
    const Budgets::NameOf nameOf = names();
    Budgets::Report r = Budgets::makeReport(m_budgets, actuals, year, month, nameOf);

    // The tree's marks: the state of the month shown, the worse one where a category has
    // an expense and an income budget.
    m_marks.clear();
    // Only lines with a plan in the month shown get a mark. The sub name is cut from the line's
    // name after the main name and the three signs " / ": "Haus / Strom" with main "Haus" gives
    // mid(7), "Strom".
    for (const Budgets::Line& l : r.lines) {
        if (!l.planned[size_t(month - 1)])
            continue;
        const Budgets::State s =
            Budgets::stateOf(l.plan[size_t(month - 1)], l.actual[size_t(month - 1)], l.key.income);
        const QString main = nameOf({l.key.main, 0, l.key.income});
        const QString sub = l.key.sub == 0 ? QString() : l.name.mid(main.size() + 3);
        // try_emplace keeps the first state for a name; a second line of the same category, its
        // other kind of budget, replaces it only when severity ranks it worse.
        auto [it, added] = m_marks.try_emplace({main, sub}, s);
        if (!added && severity(s) > severity(it->second))
            it->second = s;
    }
    refreshMarks();

    // The selection is taken before the model gets the new report. A budget's line is found again
    // by its key. A sum line is found by its old row, capped at the new last row, so row 5 of a
    // report now four rows long becomes row 3. Otherwise no row is selected.
    bool found = false;
    const Budgets::Key chosen = selectedKey(&found);
    const bool totalChosen = !found && m_grid->currentIndex().isValid();
    const int chosenRow = m_grid->currentIndex().row();
    m_model->setReport(std::move(r));
    const int row = found         ? m_model->rowOf(chosen)
                    : totalChosen ? std::min(chosenRow, m_model->rowCount() - 1)
                                  : -1;
    if (row >= 0)
        m_grid->selectRow(row);
    // Enabled whenever there are rows, even if only a sum is chosen; deleteSelectedBudget then
    // asks for a budget's line.
    m_deleteButton->setEnabled(m_model->rowCount() > 0);
    showChart();
    if (m_shown && m_context)
        m_context->setStatusText(StatusPanel::View, statusTitle());
}

void BudgetTab::refreshMarks() {
    if (m_context)
        if (CategoryTreeAccess* panel = m_context->categoryPanel())
            panel->refreshMarks();
}

// Looks up the exact pair of names; a main category's own budget has an empty sub name.
std::optional<Budgets::State> BudgetTab::markOf(const QString& main, const QString& sub) const {
    const auto it = m_marks.find({main, sub});
    if (it == m_marks.end())
        return std::nullopt;
    return it->second;
}

// found is false and an empty Key is returned when no row is current or the current row is a sum.
Budgets::Key BudgetTab::selectedKey(bool* found) const {
    const Budgets::Line* l = m_model->line(m_grid->currentIndex().row());
    if (found)
        *found = l && !l->total;
    return l && !l->total ? l->key : Budgets::Key();
}

// Old series are removed and deleted before new ones are added. Without a current line the chart
// shows the expense sum, else the income sum; with neither, or year 0, it stays empty with the
// range 0 to 100.
void BudgetTab::showChart() {
    for (QAbstractSeries* s : m_chart->series()) {
        m_chart->removeSeries(s);
        delete s;
    }
    const Budgets::Report& r = m_model->report();
    const Budgets::Line* l = m_model->line(m_grid->currentIndex().row());
    if (!l)
        l = r.hasExpenses() ? &r.expenses : r.hasIncomes() ? &r.incomes : nullptr;
    if (!l || r.year == 0) {
        m_chart->setTitle(QString());
        m_valueAxis->setRange(0, 100);
        return;
    }
    m_chart->setTitle(QStringLiteral("%1 %2: Plan und Ist je Monat").arg(l->name).arg(r.year));
    auto* plan = new QBarSet(QStringLiteral("Plan"));
    auto* actual = new QBarSet(QStringLiteral("Ist"));
    plan->setColor(QColor(0x7a, 0xa7, 0xd6));
    // Income actuals are drawn green and expense actuals red; the plan bars always keep one blue.
    actual->setColor(l->key.income ? QColor(0, 128, 0) : QColor(0xd0, 0x50, 0x50));
    double top = 0;
    for (size_t m = 0; m < 12; ++m) {
        plan->append(l->plan[m].toDouble());
        actual->append(l->actual[m].toDouble());
        top = std::max({top, l->plan[m].toDouble(), l->actual[m].toDouble()});
    }
    auto* series = new QBarSeries;
    series->append(plan);
    series->append(actual);
    m_chart->addSeries(series);
    series->attachAxis(m_monthAxis);
    series->attachAxis(m_valueAxis);
    // Ten percent headroom above the highest bar, so a top of 2000 gives 2200, and 100 when all
    // months are zero; applyWholeNiceNumbers then adjusts the axis.
    m_valueAxis->setRange(0, top > 0 ? top * 1.1 : 100);
    m_valueAxis->setTickCount(6);
    ChartParts::applyWholeNiceNumbers(m_valueAxis);
}

// OnTopSuspend is held while the modal dialog runs; the dialog starts at the session's year and
// month for the given key, and an empty key leaves the category to the dialog.
void BudgetTab::openBudgetDialog(const Budgets::Key& key) {
    if (!book())
        return;
    OnTopSuspend guard;
    BudgetDialog dialog(*book(), window());
    dialog.prepare(key, m_session->view().year, m_session->view().month);
    dialog.exec();
}

void BudgetTab::openBudgetDialogForSelection() {
    bool found = false;
    const Budgets::Key key = selectedKey(&found);
    // The line chosen on this tab; elsewhere the tree's category.
    if (found && m_shown)
        openBudgetDialog(key);
    else
        openBudgetDialogForTree();
}

// The key stays empty when all categories or none are chosen; an unknown sub-category gives sub 0,
// the main category's budget. A database error is swallowed so the dialog still opens with
// whatever key was found.
void BudgetTab::openBudgetDialogForTree() {
    if (!book())
        return;
    Budgets::Key key;
    const CategorySelection& sel = m_session->view().selection;
    try {
        if (!sel.all && !sel.main.isEmpty())
            if (const auto main = Categories::mainNumber(*book(), sel.main)) {
                key.main = *main;
                if (!sel.sub.isEmpty())
                    key.sub = Categories::subNumber(*book(), sel.sub, *main).value_or(0);
            }
    } catch (const DbError&) {
    }
    openBudgetDialog(key);
}

// The confirmation names the line and whether it is an income or expense budget; a refusal from
// remove is shown as a warning, a database error as an error.
void BudgetTab::deleteSelectedBudget() {
    bool found = false;
    const Budgets::Key key = selectedKey(&found);
    if (!book())
        return;
    if (!found) {
        Messages::information(
            QStringLiteral("Bitte zuerst die Zeile des Budgets wählen, das gelöscht werden soll."));
        return;
    }
    const Budgets::Line* l = m_model->line(m_grid->currentIndex().row());
    if (!Messages::confirm(
            QStringLiteral("Soll das Budget \"%1\" (%2) mit allen Monaten gelöscht werden?")
                .arg(l->name, key.income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben"))))
        return;
    try {
        const Budgets::Outcome out = Budgets::remove(*book(), key);
        if (!out.ok)
            Messages::warning(out.refusal);
    } catch (const DbError& e) {
        Messages::error(e.message());
    }
}

// Name gets width 34, kind 12 and each number column 15; the two text columns align left and the
// figures right. Cells and bold flags are copied into the lambdas so the table does not read the
// model later. Sum lines print bold.
Report BudgetTab::report() const {
    using Column = ReportPages::Table::Column;
    const Budgets::Report& r = m_model->report();
    ReportPages::Table table;
    table.points = 8;
    for (int c = 0; c < BudgetModel::ColumnCount; ++c) {
        const bool text = c <= BudgetModel::ColKind;
        table.columns << Column{BudgetModel::headerText(c),
                                c == BudgetModel::ColName ? 34.0
                                : text                    ? 12.0
                                                          : 15.0,
                                text ? Qt::AlignLeft : Qt::AlignRight};
    }
    table.rows = m_model->rowCount();
    QVector<QStringList> cells;
    QVector<bool> bold;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList line;
        for (int c = 0; c < BudgetModel::ColumnCount; ++c)
            line << m_model->text(row, c);
        cells << line;
        bold << m_model->line(row)->total;
    }
    table.cells = [cells](int row) { return cells.at(row); };
    table.bold = [bold](int row) { return bold.at(row); };

    ReportPages::Frame frame;
    frame.title = QStringLiteral("Budget ") + monthName(r.month) + QLatin1Char(' ') + QString::number(r.year);
    frame.lines << QStringLiteral("Plan und Ist im Monat und im Jahr bis einschließlich ") +
                       monthName(r.month) + QStringLiteral(" · Beträge in Euro");
    frame.lines << QString::fromUtf8(kRules);
    frame.stamp = ReportPages::stamp();

    // The page is A4 in landscape, the width the ten columns need.
    QPageLayout landscape = Report::a4(10);
    landscape.setOrientation(QPageLayout::Landscape);
    // The chart page only when there is a budget to show.
    QChartView* chart = m_model->rowCount() > 0 ? m_chartView : nullptr;
    return ChartPrint::tableWithChart(frame.title, landscape, frame, table, chart);
}

// Recomputes first so the print shows the book's current state even if a queued refresh is still
// pending.
void BudgetTab::printView() {
    if (!book())
        return;
    refreshNow();
    ReportPrinter::run(report(), window());
}
