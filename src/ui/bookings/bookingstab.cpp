#include "bookingstab.h"

#include "categories/categories.h"

#include "app/clock.h"
#include "app/settings.h"
#include "bookingdetails.h"
#include "bookingdialog.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingstore.h"
#include "bookings/reconcile.h"
#include "bookings/statementimport.h"
#include "bookingsexporter.h"
#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "bookingsreport.h"
#include "contracts/costcentre.h"
#include "contracts/fixedcosts.h"
#include "movebookingsdialog.h"
#include "periodbar.h"
#include "reconciledialog.h"
#include "searchbar.h"
#include "session/booksession.h"
#include "statementimportdialog.h"
#include "store/book.h"
#include "store/bookinfo.h"
#include "sumspanel.h"
#include "transferdialog.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/documentbox.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/common/reportprinter.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

using namespace Bookings;

namespace {

enum Indicator { IndDay, IndAll, IndFixed, IndSingle, IndAbove, IndAtMost, IndOpen, IndUnrated };

QColor background() {
    return fromColourNumber(Settings::instance().hintergrundfarbe);
}

void paintField(QLineEdit* e, const QColor& bg) {
    e->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(Appearance::fieldCss(bg)));
}

} // namespace

BookingsTab::BookingsTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("BookingsTab"));
    m_dayDate = Clock::today();
    // The view is the first page; panels that cover it are the others.
    m_pages = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    auto* content = new QWidget(m_pages);
    m_pages->addWidget(content);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(5);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PanelTitel"));
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_title->setMinimumHeight(m_title->fontMetrics().height() + 8);
    v->addWidget(m_title);

    auto* bar = new QWidget(this);
    buildFilterBar(bar);
    v->addWidget(bar);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_model = new BookingsModel(this);
    m_searchBar = new SearchBar(this);
    left->addWidget(m_searchBar);
    connect(m_searchBar, &SearchBar::searchChanged, this, [this] { showBookings(m_lastAll); });
    connect(m_searchBar, &SearchBar::searchLeft, this, &BookingsTab::leaveSearch);
    m_grid = new BookingsGrid(m_model, this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ctrl+F anywhere in the window while the list shows; F3 / Shift+F3 step through the
    // hits listed; Escape in the list leaves a search.
    new QShortcut(QKeySequence::Find, this, [this] { m_searchBar->focusField(); });
    new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { stepHit(1); });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { stepHit(-1); });
    m_leaveSearchKey = new QShortcut(QKeySequence(Qt::Key_Escape), m_grid, this, &BookingsTab::leaveSearch,
                                     Qt::WidgetShortcut);
    m_leaveSearchKey->setEnabled(false);
    Appearance::paintBackground(m_grid, background());
    left->addWidget(m_grid, 1);
    m_preview = new PreviewPanel(this);
    m_preview->hide();
    left->addWidget(m_preview);
    middle->addLayout(left, 1);
    m_details = new BookingDetailsPanel(this);
    m_details->setFixedWidth(360);
    middle->addWidget(m_details);
    v->addLayout(middle, 1);

    m_sumsPanel = new SumsPanel(this);
    v->addWidget(m_sumsPanel);

    connect(m_grid, &BookingsGrid::sortClicked, this, &BookingsTab::sortClicked);
    connect(m_grid, &BookingsGrid::unratedClicked, this, &BookingsTab::unratedClicked);
    connect(m_grid, &BookingsGrid::rowDoubleClicked, this, &BookingsTab::rowDoubleClicked);
    connect(m_grid, &BookingsGrid::currentRowChanged, this, &BookingsTab::currentRowChanged);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &BookingsTab::showGridMenu);
    connect(m_grid, &BookingsGrid::reconcileClicked, this, [this](int row) {
        if (const GridRow g = m_model->row(row); const GridRow* r = g.valid ? &g : nullptr)
            Q_EMIT reconcileRequested(r->nr);
    });
    connect(m_grid, &BookingsGrid::amountClicked, this, [this](int row) {
        if (const GridRow g = m_model->row(row); const GridRow* r = g.valid ? &g : nullptr)
            Q_EMIT amountClicked(r->amount.abs().toText(false));
    });
    connect(m_details, &BookingDetailsPanel::remarkFinished, this, [this] {
        m_rememberedNr = m_details->details().nr;
        showAfterCommand(true);
    });
    connect(m_details, &BookingDetailsPanel::receiptToggleRequested, this, &BookingsTab::toggleReceipt);
    connect(m_details, &BookingDetailsPanel::costCentreClicked, this, [this](const QString& name) {
        m_rememberedNr = currentNr();
        Q_EMIT goToCostCentre(name);
    });
    connect(m_details, &BookingDetailsPanel::companyClicked, this, [this](const QString& name) {
        m_rememberedNr = currentNr();
        Q_EMIT goToCompany(name);
    });
    connect(m_details, &BookingDetailsPanel::homepageClicked, this, &BookingsTab::openHomepage);
    // After a document command the grid has the focus again.
    connect(m_details->documentBox(), &DocumentBox::commandFinished, this, [this] { m_grid->setFocus(); });
    connect(m_sumsPanel, &SumsPanel::switchToggled, this, [this] { rebuild(); });
    connect(m_sumsPanel, &SumsPanel::inputFinished, this, [this] { m_grid->setFocus(); });
    // The session keeps the cash fields as typed, so that a value another program wrote
    // meanwhile is told apart from one changed here.
    connect(m_sumsPanel, &SumsPanel::cashEdited, this, [this] {
        if (m_session)
            m_session->setCashFields(bargeldsumme(), nochhaben(), nochhabenname());
    });
    connect(m_sumsPanel, &SumsPanel::resetClicked, this, [this] {
        if (m_periodBar)
            m_periodBar->reset();
    });
    connect(m_preview, &PreviewPanel::configureRequested, this, &BookingsTab::watchConfigureRequested);
    connect(m_preview, &PreviewPanel::configureCancelled, this, [this] { m_grid->setFocus(); });
    showDayCaption();
    refreshToggleColours();

    // The colours of the settings panel, at once.
    Appearance& look = Appearance::instance();
    connect(&look, &Appearance::coloursChanged, this, &BookingsTab::applyColours);
    connect(&look, &Appearance::switchColourChanged, this, &BookingsTab::refreshToggleColours);
    connect(&look, &Appearance::gridOptionsChangedSignal, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(&look, &Appearance::presetsRestored, this, [this] {
        m_sumsPanel->syncSwitch();
        m_previewSwitch->setChecked(true);
        m_grid->viewport()->update();
    });
}

QToolButton* BookingsTab::makeToggle(const QString& text, const QString& hint, QWidget* parent,
                                     QFrame** indicator) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(26);
    auto* ind = new QFrame(parent);
    ind->setFixedSize(6, 20);
    ind->setFrameShape(QFrame::Box);
    ind->setAutoFillBackground(true);
    *indicator = ind;
    return b;
}

void BookingsTab::buildFilterBar(QWidget* bar) {
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    auto add = [&](QFrame* ind, QToolButton* b) {
        h->addWidget(ind);
        h->addWidget(b);
    };

    m_dayButton = makeToggle(QString(), QStringLiteral("nur Buchungen vom angezeigten Datum"), bar,
                             &m_indicators[IndDay]);
    m_dayButton->setObjectName(QStringLiteral("ButtonTag"));
    add(m_indicators[IndDay], m_dayButton);
    auto* todayButton = new QToolButton(bar);
    todayButton->setText(QStringLiteral("T"));
    todayButton->setToolTip(QStringLiteral("aktuelles Datum setzen"));
    auto* dayBack = new QToolButton(bar);
    dayBack->setArrowType(Qt::LeftArrow);
    dayBack->setToolTip(QStringLiteral("Datum kleiner"));
    auto* dayForward = new QToolButton(bar);
    dayForward->setArrowType(Qt::RightArrow);
    dayForward->setToolTip(QStringLiteral("Datum größer"));
    for (QToolButton* b : {todayButton, dayBack, dayForward}) {
        b->setMinimumHeight(26);
        h->addWidget(b);
    }
    h->addSpacing(10);

    const QString kinds[3] = {QStringLiteral(" F / S"), QStringLiteral("  Fest (0)"),
                              QStringLiteral("  Singel (0)")};
    const QString kindHints[3] = {QStringLiteral("alle Buchungen (Singel und Fest)"),
                                  QStringLiteral("nur Feste Zahlungen"),
                                  QStringLiteral("nur Singel Buchungen")};
    for (int k = 0; k < 3; ++k) {
        m_kindButtons[k] = makeToggle(kinds[k], kindHints[k], bar, &m_indicators[IndAll + k]);
        m_kindButtons[k]->setAutoExclusive(true);
        add(m_indicators[IndAll + k], m_kindButtons[k]);
    }
    m_kindButtons[0]->setObjectName(QStringLiteral("ButtonFS"));
    m_kindButtons[1]->setObjectName(QStringLiteral("ButtonFest"));
    m_kindButtons[2]->setObjectName(QStringLiteral("ButtonSingel"));
    // Room for the counts of a big book from the start: a count that widened its button
    // would move the whole bar and have the tab painted anew at every click.
    for (int k : {1, 2})
        m_kindButtons[k]->setMinimumWidth(
            m_kindButtons[k]->sizeHint().width() +
            m_kindButtons[k]->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    m_kindButtons[0]->setChecked(true);
    h->addSpacing(10);

    m_unratedButton = makeToggle(QStringLiteral("OW"), QStringLiteral("Datensätze Ohne Wertung"), bar,
                                 &m_indicators[IndUnrated]);
    m_unratedButton->setObjectName(QStringLiteral("ButtonOW"));
    m_openButton = makeToggle(QStringLiteral("OA"), QStringLiteral("Datensätze Ohne Abgleich"), bar,
                              &m_indicators[IndOpen]);
    m_openButton->setObjectName(QStringLiteral("ButtonOA"));
    add(m_indicators[IndUnrated], m_unratedButton);
    add(m_indicators[IndOpen], m_openButton);
    h->addSpacing(10);

    m_above = makeToggle(QStringLiteral(" + >"), QStringLiteral("nur Zahlungen >= Eingabe"), bar,
                         &m_indicators[IndAbove]);
    m_above->setObjectName(QStringLiteral("ButtonPlus"));
    m_atMost = makeToggle(QStringLiteral(" - <"), QStringLiteral("nur Zahlungen <= Eingabe "), bar,
                          &m_indicators[IndAtMost]);
    m_atMost->setObjectName(QStringLiteral("ButtonMinus"));
    add(m_indicators[IndAbove], m_above);
    add(m_indicators[IndAtMost], m_atMost);
    m_threshold = new QLineEdit(QStringLiteral("?"), bar);
    m_threshold->setObjectName(QStringLiteral("EditGrenzwert"));
    m_threshold->setToolTip(QStringLiteral("Grenzwert"));
    m_threshold->setFixedWidth(80);
    m_threshold->setAlignment(Qt::AlignRight);
    m_threshold->setMaxLength(9);
    m_threshold->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(\\?|[0-9]*)$")), m_threshold));
    m_threshold->installEventFilter(this);
    paintField(m_threshold, background());
    h->addWidget(m_threshold);
    h->addStretch(1);

    m_previewSwitch = new QCheckBox(QStringLiteral("Vorausschau"), bar);
    m_previewSwitch->setObjectName(QStringLiteral("SchalterVorausschau"));
    m_previewSwitch->setToolTip(
        QStringLiteral("Vorausschau der überwachten Kategorien und der Festkosten des Jahres"));
    h->addWidget(m_previewSwitch);

    connect(m_dayButton, &QToolButton::clicked, this, [this] {
        m_openButton->setChecked(false);
        rebuild();
    });
    connect(todayButton, &QToolButton::clicked, this, [this] {
        m_dayDate = Clock::today();
        m_openButton->setChecked(false);
        showDayCaption();
        if (dayMode())
            rebuild();
        else
            refreshToggleColours();
    });
    for (auto [button, delta] : {std::pair{dayBack, -1}, std::pair{dayForward, 1}}) {
        connect(button, &QToolButton::clicked, this, [this, d = delta] {
            m_dayDate = m_dayDate.addDays(d);
            showDayCaption();
            if (dayMode())
                rebuild();
        });
    }
    for (QToolButton* b : m_kindButtons)
        connect(b, &QToolButton::clicked, this, [this] { filterClicked(true); });
    connect(m_unratedButton, &QToolButton::clicked, this, [this] { filterClicked(true); });
    connect(m_openButton, &QToolButton::clicked, this, [this] { filterClicked(false); });
    connect(m_above, &QToolButton::toggled, this, [this](bool down) { amountToggled(0, down); });
    connect(m_atMost, &QToolButton::toggled, this, [this](bool down) { amountToggled(1, down); });
    connect(m_above, &QToolButton::clicked, this, [this] { rebuild(); });
    connect(m_atMost, &QToolButton::clicked, this, [this] { rebuild(); });
    connect(m_threshold, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(m_previewSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_preview->setVisible(on);
        if (m_session)
            m_session->setExtra(on);
        rebuild();
    });
}

void BookingsTab::attachPeriodBar(PeriodBar* bar) {
    m_periodBar = bar;
    connect(bar, &PeriodBar::resetRequested, this, &BookingsTab::resetFilters);
}

TreeUse BookingsTab::treeUse() const {
    TreeUse use;
    use.bookingEntries = true;
    return use;
}

void BookingsTab::showCover(QWidget* panel) {
    if (m_pages->indexOf(panel) < 0)
        m_pages->addWidget(panel);
    m_pages->setCurrentWidget(panel);
    m_blocked = true;
}

void BookingsTab::hideCover() {
    m_pages->setCurrentIndex(0);
    m_blocked = false;
}

QWidget* BookingsTab::cover() const {
    return m_pages->currentIndex() == 0 ? nullptr : m_pages->currentWidget();
}

Book* BookingsTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void BookingsTab::setSession(BookSession* session) {
    m_session = session;
    m_details->setBook(&session->book());
    m_details->documentBox()->followChanges(session);
    // The view follows every change of the bookings, whoever wrote it; while the tab is
    // hidden the rebuild waits until it is shown.
    connect(session, &BookSession::bookingsChanged, this, [this](const QList<qint64>& nrs, bool all) {
        if (!m_rememberedNr)
            m_rememberedNr = !all && nrs.size() == 1 ? nrs.first() : currentNr();
        refreshLater();
    });
    // Once the copy in memory is read, the view is served from it.
    connect(session, &BookSession::indexReady, this, [this] {
        if (!m_rememberedNr)
            m_rememberedNr = currentNr();
        refreshLater();
    });
    connect(session, &BookSession::categoriesChanged, this, [this] {
        refreshWatchLabels();
        refreshLater();
    });
    // Values another program wrote into the settings row show here.
    connect(session, &BookSession::settingsRowChanged, this, [this] {
        if (!book())
            return;
        const SettingsRow::Values& row = m_session->settingsRow();
        if (!m_sumsPanel->showsCashFields(row.bargeldsumme, row.nochhaben, row.nochhabenname))
            m_sumsPanel->setCashFields(row.bargeldsumme, row.nochhaben, row.nochhabenname);
        if (row.extra != m_previewSwitch->isChecked())
            m_previewSwitch->setChecked(row.extra);
    });
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Watches)) {
            refreshWatchLabels();
            refreshLater();
        }
    });
    connect(session, &BookSession::viewChanged, this, &BookingsTab::viewChanged);
    connect(session, &BookSession::closed, this, [this] {
        m_model->setList(BookingList());
        m_details->clear();
    });
}

void BookingsTab::viewChanged(ViewChanges what) {
    if (what & (ViewChange::Period | ViewChange::PeriodKind)) {
        // A period moved on another tab is shown when this tab comes back.
        m_dayButton->setChecked(false);
        if (isCurrentTab())
            rebuild();
        else
            m_stale = true;
    } else if (what & ViewChange::Selection) {
        if (!tabShowing())
            return;
        pressAllKinds();
        // Moving through the tree by keys keeps the focus there for the next key; a click
        // hands it to the grid.
        const QScopedValueRollback quiet(m_quietRefresh, m_tree && m_tree->tree()->hasFocus() &&
                                                             QGuiApplication::mouseButtons() == Qt::NoButton);
        showBookings(false);
    }
}

void BookingsTab::refreshLater() {
    m_refresh.request();
}

void BookingsTab::showQueuedChange() {
    const QScopedValueRollback quiet(m_quietRefresh, true);
    if (tabShowing())
        showBookings(m_lastAll);
    else
        m_stale = true;
}

void BookingsTab::showAfterCommand(bool allCategories) {
    // The change the command wrote is shown now, in place of the queued refresh.
    m_refresh.cancel();
    showBookings(allCategories);
}

void BookingsTab::bookOpened() {
    m_rememberedNr = 0;
    m_searchBar->reset();
    m_searchPeriod.clear();
    if (!book()) {
        m_model->setList(BookingList());
        m_details->clear();
        return;
    }
    const SettingsRow::Values& row = m_session->settingsRow();
    m_sumsPanel->setCashFields(row.bargeldsumme, row.nochhaben, row.nochhabenname);
    m_sumsPanel->syncSwitch();
    {
        const QSignalBlocker block(m_previewSwitch);
        m_previewSwitch->setChecked(row.extra);
    }
    m_preview->setVisible(row.extra);
    refreshWatchLabels();
    showBookings(true);
}

void BookingsTab::bookClosing() {
    if (!m_session)
        return;
    m_session->setCashFields(bargeldsumme(), nochhaben(), nochhabenname());
    m_session->setExtra(extra());
}

QString BookingsTab::statusTitle() const {
    if (!m_session || !m_session->isOpen())
        return QString();
    return m_session->hasCompanies() ? QStringLiteral("feste Buchungen zuletzt aktualisiert am:    ") +
                                           m_session->settingsRow().letzterAutoeintrag
                                     : QStringLiteral("Diese Datenbank hat keine festen Buchungen !");
}

void BookingsTab::hidden() {
    if (!book())
        return;
    // The booking, its company and its cost centre are remembered for the other tabs.
    rememberBooking(currentNr());
    if (const GridRow row = currentRow(); row.valid) {
        const QString none = QStringLiteral("Keine Angabe");
        const QString firma = row.company;
        const QString kostenstelle = row.costCentre;
        Settings::instance().firma = firma == none ? QString() : firma;
        Settings::instance().kostenstelle = kostenstelle == none ? QString() : kostenstelle;
    }
}

void BookingsTab::shown() {
    if (m_stale) {
        m_stale = false;
        showBookings(m_lastAll);
    }
}

void BookingsTab::applyColours() {
    Appearance::paintBackground(m_grid, background());
    m_grid->setAlternatingRowColors(Settings::instance().gitterlinien);
    m_sumsPanel->applyColours();
    if (!m_above->isChecked() && !m_atMost->isChecked())
        paintField(m_threshold, background());
    refreshToggleColours();
    m_grid->viewport()->update();
}

void BookingsTab::refreshWatchLabels() {
    if (!book())
        return;
    for (int s = 0; s < 2; ++s)
        m_preview->setSlotLabel(s, Categories::slotLabel(*book(), s + 1));
    m_preview->clearHighlight();
}

void BookingsTab::setCommandEnabled(Command command, bool enabled) {
    m_commandEnabled[int(command)] = enabled;
}

bool BookingsTab::dayMode() const {
    return m_dayButton->isChecked();
}

void BookingsTab::showDayCaption() {
    m_dayButton->setText(shortDate(m_dayDate));
}

void BookingsTab::setDayDate(const QDate& date) {
    if (!date.isValid())
        return;
    m_dayDate = date;
    showDayCaption();
    if (dayMode())
        rebuild();
}

void BookingsTab::pressAllKinds() {
    m_kindButtons[0]->setChecked(true);
}

void BookingsTab::resetFilters(bool withSort) {
    m_kindButtons[0]->setChecked(true);
    m_above->setChecked(false);
    m_atMost->setChecked(false);
    m_threshold->setText(QStringLiteral("?"));
    paintField(m_threshold, background());
    if (withSort) {
        m_sortField = QStringLiteral("Zahlungsdatum");
        m_descending = false;
    }
    m_lastAll = true;
}

void BookingsTab::refreshToggleColours() {
    const QToolButton* buttons[8] = {m_dayButton, m_kindButtons[0], m_kindButtons[1], m_kindButtons[2],
                                     m_above,     m_atMost,         m_openButton,     m_unratedButton};
    for (int i = 0; i < 8; ++i)
        Appearance::paintIndicator(m_indicators[i], buttons[i]->isChecked());
}

QString BookingsTab::kindButtonText(int kind) const {
    return m_kindButtons[std::clamp(kind, 0, 2)]->text();
}

QString BookingsTab::titleText() const {
    return m_title->text();
}

bool BookingsTab::isCurrentTab() const {
    return !m_context || m_context->isCurrentTab(this);
}

bool BookingsTab::tabShowing() const {
    return isCurrentTab() && isVisible();
}

BookingFilter BookingsTab::currentFilter(bool allCategories) const {
    const ViewState& vs = this->vs();
    BookingFilter f;
    f.period = PeriodKind(std::clamp(vs.periodKind, 0, 2));
    f.year = vs.year;
    f.month = vs.month;
    f.dayMode = dayMode();
    f.dayDate = m_dayDate;
    f.allCategories = allCategories || vs.selection.all || vs.selection.main.isEmpty();
    if (!f.allCategories) {
        f.main = vs.selection.main;
        f.sub = vs.selection.level == 3 ? vs.selection.sub : QString();
    }
    f.kind = m_kindButtons[1]->isChecked()   ? KindFilter::Fixed
             : m_kindButtons[2]->isChecked() ? KindFilter::Single
                                             : KindFilter::All;
    f.onlyUnrated = m_unratedButton->isChecked();
    f.onlyOpen = m_openButton->isChecked();
    f.amount = m_above->isChecked()    ? AmountFilter::Above
               : m_atMost->isChecked() ? AmountFilter::AtMost
                                       : AmountFilter::None;
    f.threshold = m_threshold->text();
    f.sortField = m_sortField;
    f.descending = m_descending;
    return f;
}

void BookingsTab::showBookings(bool allCategories) {
    if (m_blocked || m_rebuilding || !book() || !window()->isVisible())
        return;
    m_rebuilding = true;
    m_lastAll = allCategories;
    const ViewState& vs = this->vs();
    const bool monthView = vs.periodKind == int(PeriodKind::Month);
    try {
        refreshToggleColours();
        QString failure;
        // The copy of the bookings in memory serves the view once it is read. While it is
        // read, a month or a day comes from SQL, which reads little; a longer period waits
        // for the copy and says so, as a big book would hold up the window meanwhile. When
        // the copy cannot serve this book, every view comes from SQL.
        if (m_session)
            m_session->refreshIfChangedExternally();
        const BookingIndex* index =
            m_session && m_session->isIndexReady() ? &m_session->bookingIndex() : nullptr;
        const bool loading = !index && m_session && m_session->isIndexLoading();
        if (loading && !monthView && !dayMode()) {
            showWaitingForCopy();
            m_rebuilding = false;
            return;
        }
        m_grid->setNotice(QString());
        Checked<Money> next;
        if (monthView)
            next = index ? Checked<Money>{index->nextMonthBalance(vs.year, vs.month), {}}
                         : nextMonthBalance(*book(), vs.year, vs.month);
        m_sumsPanel->showNextMonth(monthView, next);
        if (!next.ok())
            failure = next.error;
        // The preview sums whole years; it follows when the copy is read.
        if (m_previewSwitch->isChecked() && !loading) {
            const Preview preview = index ? index->preview(vs.year, vs.month, Clock::today())
                                          : computePreview(*book(), vs.year, vs.month, Clock::today());
            m_preview->showPreview(preview);
            if (failure.isEmpty())
                failure = preview.error;
        }

        BookingFilter filter = currentFilter(allCategories);
        const bool searching = applySearch(filter, index);
        m_leaveSearchKey->setEnabled(searching);
        m_shownFilter = filter;
        m_model->setSort(columnOfField(m_sortField), m_descending);
        if (index) {
            IndexView view = index->query(filter, m_model->takeViewRoom());
            m_sums = view.sums;
            m_model->setIndexView(index, std::move(view));
        } else {
            BookingList list = BookingList::load(*book(), filter);
            m_sums = computeSums(list, filter.onlyUnrated);
            m_model->setList(std::move(list));
        }
        if (m_context)
            m_context->setStatusText(StatusPanel::View,
                                     failure.isEmpty() ? statusTitle()
                                                       : QStringLiteral("Summe nicht lesbar: ") + failure);

        m_kindButtons[1]->setText(QStringLiteral("  Fest (") + QString::number(m_sums.fixed) +
                                  QLatin1Char(')'));
        m_kindButtons[2]->setText(QStringLiteral("  Singel (") + QString::number(m_sums.single) +
                                  QLatin1Char(')'));
        BookingsHeader* header = m_grid->header();
        GridFooter* footer = m_grid->footer();
        header->setHeaderText(ColDatum, QStringLiteral("Buchungen"));
        footer->setText(ColDatum, QString::number(m_sums.rows));
        header->setHeaderText(ColSumme, QStringLiteral("ges. Summe"));
        footer->setText(ColSumme, m_sums.listedTotal.toCurrency());
        header->setHeaderText(ColHaupt, QLatin1Char(' ') + QString::number(m_sums.reconciled) +
                                            QStringLiteral(" - Abgeglichen"));
        footer->setText(ColHaupt, QLatin1Char(' ') + QString::number(m_sums.rows - m_sums.reconciled) +
                                      QStringLiteral(" - ohne Abgleich"));
        footer->setMark(ColHaupt, stateMark(m_sums.reconciled == m_sums.rows));
        header->setHeaderText(ColUnter, QString());
        footer->setText(ColUnter, QString());

        m_sumsPanel->showSums(m_sums);
        m_sumsPanel->showTarget(monthView && filter.allCategories && !searching);
        const int found = m_model->totalRows();
        m_title->setText(
            !searching ? periodTitle(filter, m_dayButton->text())
            : found == 1
                ? QStringLiteral("Suchergebnis: 1 Buchung")
                : QStringLiteral("Suchergebnis: %1 Buchungen").arg(QLocale(QLocale::German).toString(found)));

        const int row = m_model->fromIndex()
                            ? landingRow(*m_model->bookingIndex(), m_model->view(), monthView, m_rememberedNr,
                                         Clock::today())
                            : landingRow(m_model->list(), monthView, m_rememberedNr, Clock::today());
        m_rememberedNr = 0;
        m_grid->setCurrentRow(row);
        if (row < 0)
            m_details->clear();
        else
            currentRowChanged(row);
        if (tabShowing() && !m_quietRefresh && !m_searchBar->field()->hasFocus())
            m_grid->setFocus();
    } catch (const DbError& e) {
        m_rebuilding = false;
        Messages::information(QStringLiteral("Datenbank-Update wird gestartet") + QStringLiteral("\n\n") +
                              e.message());
        return;
    }
    m_rebuilding = false;
}

bool BookingsTab::applySearch(BookingFilter& filter, const BookingIndex* index) {
    if (!m_searchBar->active()) {
        m_searchBar->setNote(SearchQuery::parse(m_searchBar->text()).error);
        m_searchPeriod.clear();
        return false;
    }
    // Another period chosen while the hits are listed ends the search.
    const QString period = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(int(filter.period))
                               .arg(filter.year)
                               .arg(filter.month)
                               .arg(filter.dayMode)
                               .arg(filter.dayDate.toJulianDay());
    if (!m_searchPeriod.isEmpty() && m_searchPeriod != period) {
        m_searchBar->clear();
        m_searchPeriod.clear();
        return false;
    }
    if (!index) {
        m_searchBar->setNote(QStringLiteral("Die Suche ist bereit, sobald die Buchungen geladen sind."));
        return false;
    }
    filter.search = m_searchBar->find(*book(), *index);
    if (!filter.search)
        return false;
    m_searchPeriod = period;
    return true;
}

bool BookingsTab::searching() const {
    return m_shownFilter.search != nullptr;
}

void BookingsTab::leaveSearch() {
    if (!m_searchBar->active() && !searching())
        return;
    m_searchBar->clear();
    showBookings(m_lastAll);
    m_grid->setFocus();
}

void BookingsTab::stepHit(int direction) {
    const std::shared_ptr<const SearchHits> hits = m_searchBar->lastHits();
    const int rows = m_model->totalRows();
    if (!hits || rows == 0)
        return;
    const int start = m_grid->currentRow();
    for (int i = 1; i <= rows; ++i) {
        const int r = ((start + direction * i) % rows + rows) % rows;
        if (hits->contains(m_model->nrAt(r))) {
            m_grid->setCurrentRow(r);
            m_grid->setFocus();
            return;
        }
    }
}

void BookingsTab::showWaitingForCopy() {
    const BookingFilter filter = currentFilter(m_lastAll);
    m_model->setSort(columnOfField(m_sortField), m_descending);
    m_model->setList(BookingList());
    m_grid->setNotice(QStringLiteral("Die Buchungen werden geladen …"));
    m_sums = BookingSums();
    m_sumsPanel->showNextMonth(false, {});
    m_sumsPanel->showPending();
    m_sumsPanel->showTarget(false);
    m_kindButtons[1]->setText(QStringLiteral("  Fest (…)"));
    m_kindButtons[2]->setText(QStringLiteral("  Singel (…)"));
    BookingsHeader* header = m_grid->header();
    GridFooter* footer = m_grid->footer();
    for (int col : {int(ColDatum), int(ColSumme), int(ColHaupt), int(ColUnter)}) {
        header->setHeaderText(col, QString());
        footer->setText(col, QString());
    }
    footer->setMark(ColHaupt, stateMark(false));
    header->setHeaderText(ColDatum, QStringLiteral("Buchungen"));
    footer->setText(ColDatum, QStringLiteral("…"));
    m_title->setText(periodTitle(filter, m_dayButton->text()));
    m_details->clear();
    if (m_context)
        m_context->setStatusText(StatusPanel::View, statusTitle());
}

void BookingsTab::filterClicked(bool switchOffOpen) {
    if (switchOffOpen)
        m_openButton->setChecked(false);
    rebuild();
}

void BookingsTab::amountToggled(int which, bool down) {
    QToolButton* other = which == 0 ? m_atMost : m_above;
    if (down && other->isChecked()) {
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    if (m_above->isChecked())
        paintField(m_threshold, QColor(179, 255, 198));
    else if (m_atMost->isChecked())
        paintField(m_threshold, QColor(255, 183, 183));
    else {
        paintField(m_threshold, background());
        m_threshold->setText(QStringLiteral("?"));
    }
}

void BookingsTab::sortClicked(int column) {
    const QString field = columnField(column);
    if (field.isEmpty())
        return;
    if (field == m_sortField)
        m_descending = !m_descending;
    else
        m_sortField = field;
    m_model->setSort(column, m_descending);
    m_rememberedNr = currentNr();
    rebuild();
}

qint64 BookingsTab::currentNr() const {
    return m_model->nrAt(m_grid->currentRow());
}

GridRow BookingsTab::currentRow() const {
    return m_model->row(m_grid->currentRow());
}

QString BookingsTab::balanceText() const {
    return m_sumsPanel->balanceValue().toText(false);
}

QString BookingsTab::bargeldsumme() const {
    return m_sumsPanel->bargeldsumme();
}
QString BookingsTab::nochhaben() const {
    return m_sumsPanel->nochhaben();
}
QString BookingsTab::nochhabenname() const {
    return m_sumsPanel->nochhabenname();
}
bool BookingsTab::extra() const {
    return m_previewSwitch->isChecked();
}

void BookingsTab::unratedClicked(int row, bool shift) {
    const GridRow current = m_model->row(row);
    const GridRow* r = current.valid ? &current : nullptr;
    if (!r || !book())
        return;
    if (!shift) {
        Messages::information(
            QStringLiteral("Shift gedrückt halten, zum ändern des Parameters \"Ohne Wertung\" (ja/nein)"));
        return;
    }
    const qint64 nr = r->nr;
    try {
        setOhnewertung(*book(), nr, !r->ohnewertung);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("\"Ohne Wertung\" konnte nicht geändert werden: ") + e.message());
        return;
    }
    m_rememberedNr = nr;
    showAfterCommand(false);
}

void BookingsTab::rowDoubleClicked(int row, int column) {
    const GridRow current = m_model->row(row);
    const GridRow* r = current.valid ? &current : nullptr;
    if (!r)
        return;
    const QString main = r->main;
    const QString sub = r->sub;
    m_dayButton->setChecked(false);
    m_openButton->setChecked(false);
    m_dayDate = Clock::today();
    showDayCaption();
    m_kindButtons[0]->setChecked(true);
    if (vs().subcategoriesHidden && m_tree)
        m_tree->toggleSubcategories();
    // The tree shows the new selection and the view follows it.
    if (column == ColHaupt) {
        m_session->setSelection(CategorySelection{1, false, main, QString()});
    } else if (column == ColUnter) {
        if (sub == QLatin1String("Ohne")) {
            Messages::information(QStringLiteral("Diese Unterkategorie kann nicht selectiert werden!"));
            rebuild(); // the tree stays; the reset buttons take effect
            return;
        }
        m_session->setSelection(CategorySelection{3, false, main, sub});
    } else {
        m_session->setSelection(CategorySelection());
        m_lastAll = true;
    }
}

void BookingsTab::toggleReceipt() {
    const GridRow current = currentRow();
    const GridRow* r = current.valid ? &current : nullptr;
    if (!r || !book())
        return;
    if (!r->single) {
        Messages::information(
            QStringLiteral("Diese Funktion ist nur relevant für einmalige Zahlungen/Buchungen!"));
        return;
    }
    const QString question = QStringLiteral("Für \" ") + r->main + QStringLiteral(" / ") + r->sub +
                             QStringLiteral(" \"") +
                             (r->kassenbon ? QStringLiteral(" die Kassenzettel Archivierung aufheben? ")
                                           : QStringLiteral(" den Kassenzettel auf archiviert setzen? "));
    if (!Messages::confirm(question))
        return;
    const qint64 nr = r->nr;
    try {
        setKassenbon(*book(), nr, !r->kassenbon);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Kassenbon konnte nicht geändert werden: ") + e.message());
        return;
    }
    m_rememberedNr = nr;
    showAfterCommand(true);
}

void BookingsTab::showGridMenu(const QPoint& pos) {
    const GridRow current = currentRow();
    const GridRow* r = current.valid ? &current : nullptr;
    const bool rows = r != nullptr;
    QMenu menu(this);
    auto command = [&](const QString& text, Command c, bool needsRow) {
        QAction* a = menu.addAction(text);
        a->setEnabled(m_commandEnabled[int(c)] && (!needsRow || rows));
        connect(a, &QAction::triggered, this, [this, c] { Q_EMIT commandRequested(c, currentNr()); });
        return a;
    };
    command(QStringLiteral("Ausgabe/Eingang Buchen"), Command::Book, false);
    command(QStringLiteral("Buchung Ändern"), Command::Edit, true);
    command(QStringLiteral("Buchung Löschen"), Command::Delete, true);
    Q_EMIT gridMenuFilling(&menu, rows ? r->nr : 0);
    menu.addSeparator();
    const QString amount = rows ? r->amount.toCurrency() : QString();
    QAction* reconcile = command(
        rows && r->abgleich ? QStringLiteral("Abgleich löschen        (") + amount + QLatin1Char(')')
                            : QStringLiteral("Abgleich bestätigen        (") + amount + QLatin1Char(')'),
        Command::Reconcile, true);
    if (rows)
        reconcile->setIcon(QIcon(stateMark(!r->abgleich)));
    command(QStringLiteral("Super Abgleich"), Command::ReconcileRange, false);
    menu.addSeparator();
    command(QStringLiteral("Umbuchung auf anderes Konto"), Command::Transfer, false);
    QAction* receipt;
    if (!rows || !r->single) {
        receipt = menu.addAction(QStringLiteral("Kassenbon-Funktion n.v."));
        receipt->setEnabled(false);
    } else {
        receipt = menu.addAction(r->kassenbon ? QStringLiteral("Kassenbon Archivierung aufheben")
                                              : QStringLiteral("Kassenbon auf archiviert setzen"));
        receipt->setIcon(QIcon(stateMark(!r->kassenbon)));
        connect(receipt, &QAction::triggered, this, &BookingsTab::toggleReceipt);
    }
    menu.addSeparator();
    const bool costCentre = rows && r->kundenNr > 1;
    QAction* gotoCost =
        menu.addAction(costCentre ? QStringLiteral("Gehe zu: ") + Keyboard::literalMenuText(r->costCentre)
                                  : QStringLiteral("Gehe zu: Kostenstelle"));
    gotoCost->setEnabled(costCentre);
    connect(gotoCost, &QAction::triggered, this, [this, name = costCentre ? r->costCentre : QString()] {
        m_rememberedNr = currentNr();
        Q_EMIT goToCostCentre(name);
    });
    const bool company = rows && r->adressenNr > 1;
    QAction* gotoCompany =
        menu.addAction(company ? QStringLiteral("Gehe zu: ") + Keyboard::literalMenuText(r->company)
                               : QStringLiteral("Gehe zu: Firma"));
    gotoCompany->setEnabled(company);
    connect(gotoCompany, &QAction::triggered, this, [this, name = company ? r->company : QString()] {
        m_rememberedNr = currentNr();
        Q_EMIT goToCompany(name);
    });
    // The series of a fixed cost from this booking on (not for an inactive contract).
    const auto contract = costCentre && book() ? CostCentres::read(*book(), r->kundenNr) : std::nullopt;
    QAction* changeSeries = menu.addAction(costCentre ? FixedCosts::changeMenuText(r->date)
                                                      : QStringLiteral("Summe/Datum ab: DATUM ändern"));
    changeSeries->setEnabled(contract && !contract->inaktiv);
    connect(changeSeries, &QAction::triggered, this, [this, kundenNr = costCentre ? r->kundenNr : 0] {
        m_rememberedNr = currentNr();
        Q_EMIT changeSeriesRequested(kundenNr, m_rememberedNr);
    });
    menu.addSeparator();
    command(QStringLiteral("Jahres-Summen"), Command::AnnualSums, false);
    menu.addSeparator();
    for (bool excel : {false, true}) {
        QAction* a = menu.addAction(excel ? QStringLiteral("Exportieren als Excel ...")
                                          : QStringLiteral("Exportieren als CSV ..."));
        a->setEnabled(rows);
        connect(a, &QAction::triggered, this, [this, excel] { exportRows(excel); });
    }
    QAction* print = menu.addAction(QStringLiteral("Drucken ..."));
    connect(print, &QAction::triggered, this, &BookingsTab::printRows);
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

void BookingsTab::currentRowChanged(int row) {
    if (m_rebuilding && row != m_grid->currentRow())
        return;
    const GridRow current = m_model->row(row);
    const GridRow* r = current.valid ? &current : nullptr;
    if (!r || !book() || !isVisible()) {
        if (!r)
            m_details->clear();
        return;
    }
    try {
        m_details->showBooking(loadDetails(*book(), r->nr));
    } catch (const DbError&) {
        m_details->clear();
    }
}

void BookingsTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_grid->currentRow() >= 0)
        currentRowChanged(m_grid->currentRow());
}

bool BookingsTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_threshold) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_threshold->clear();
            if (m_above->isChecked() || m_atMost->isChecked()) {
                rebuild();
                // The rebuild hands the focus to the grid; the user clicked here to type.
                m_threshold->setFocus(Qt::MouseFocusReason);
            }
        } else if (e->type() == QEvent::FocusOut) {
            if (m_threshold->text().isEmpty() && !(m_above->isChecked() || m_atMost->isChecked()))
                m_threshold->setText(QStringLiteral("?"));
            if (m_above->isChecked() || m_atMost->isChecked())
                rebuild();
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- the commands of the tab -----------------------------------------------------------

void BookingsTab::build(MainWindowContext& context) {
    m_context = &context;
    m_tree = context.categoryPanel();
    setSession(&context.session());
    if (PeriodBar* bar = context.periodBar())
        attachPeriodBar(bar);
    QWidget* main = context.window();

    // The windows of the commands; what they write shows through the session's change
    // signals, once.
    m_bookingDialog = new BookingDialog(main);
    m_bookingDialog->setBook(&m_session->book());
    m_bookingDialog->mainWindow = main;
    connect(m_bookingDialog, &BookingDialog::booked, this, [this](qint64 nr) {
        if (nr > 0)
            m_rememberedNr = nr;
        showAfterCommand(true);
    });
    m_transferDialog = new TransferDialog(main);
    connect(m_transferDialog, &TransferDialog::booked, this, [this] { showAfterCommand(true); });
    m_moveDialog = new MoveBookingsDialog(main);
    connect(m_moveDialog, &QDialog::finished, this, [this] { showAfterCommand(false); });
    m_reconcileDialog = new ReconcileDialog(main);
    connect(m_reconcileDialog, &QDialog::finished, this, [this] { showAfterCommand(false); });

    for (Command c :
         {Command::Book, Command::Edit, Command::Delete, Command::Reconcile, Command::ReconcileRange})
        setCommandEnabled(c, true);
    connect(this, &BookingsTab::commandRequested, this, &BookingsTab::runCommand);
    connect(this, &BookingsTab::reconcileRequested, this, &BookingsTab::toggleReconciled);
    connect(this, &BookingsTab::openHomepage, &context,
            [&context](const QString& address) { context.openAddress(address); });

    // The tree's entries that belong to the bookings.
    if (m_tree) {
        connect(m_bookingDialog, &BookingDialog::manageCategoriesRequested, this,
                [this] { m_tree->manageCategories(0); });
        connect(m_moveDialog, &MoveBookingsDialog::manageCategoriesRequested, this,
                [this] { m_tree->manageCategories(0); });
        connect(this, &BookingsTab::watchConfigureRequested, this,
                [this](int slot) { m_tree->manageCategories(slot); });
        connect(m_tree, &CategoryPanel::categoryDialogClosed, this, [this] { m_preview->clearHighlight(); });
        m_tree->bookEntryAction()->setEnabled(true);
        connect(m_tree, &CategoryPanel::bookEntryRequested, this, &BookingsTab::openBookingDialog);
        m_tree->moveBookingsAction()->setProperty("built", true);
        connect(m_tree->moveBookingsAction(), &QAction::triggered, this, &BookingsTab::moveSingleBookings);
    }

    // The calendar's double click: the day filter's date becomes today, then the period's reset.
    if (auto* calendar = context.find<CalendarPanel>())
        connect(calendar, &CalendarPanel::todayRequested, this, [this] {
            setDayDate(Clock::today());
            if (m_periodBar)
                m_periodBar->reset();
        });
    // The book list: a transfer needs a second book; a book chosen there opens on this tab.
    connect(&context, &MainWindowContext::bookCountChanged, this,
            [this](int books) { setCommandEnabled(Command::Transfer, books >= 2); });
    connect(&context, &MainWindowContext::bookSwitching, this, [this] {
        m_context->showTab(objectName());
        rememberBooking(0);
        pressAllKinds();
    });

    if (QAction* position = context.menuAction(QStringLiteral("MenuAbgleichPosition"))) {
        position->setEnabled(true);
        connect(position, &QAction::triggered, this, &BookingsTab::positionForReconciliation);
    }

    m_importDialog = new StatementImportDialog(main);
    m_importDialog->setSession(m_session);
    if (QMenu* database = context.menu(QStringLiteral("MenuDatenbank"))) {
        auto* entry = new QAction(QStringLiteral("Kontoauszug importieren ..."), database);
        entry->setObjectName(QStringLiteral("MenuKontoauszugImport"));
        database->insertAction(context.menuAction(QStringLiteral("MenuSicherung")), entry);
        connect(database, &QMenu::aboutToShow, entry, [this, entry] {
            entry->setEnabled(m_session && m_session->isOpen() &&
                              StatementImport::importAvailable(m_session->book()));
        });
        connect(entry, &QAction::triggered, this, &BookingsTab::importStatement);
        QAction* before = context.menuAction(QStringLiteral("MenuSicherung"));
        for (bool excel : {false, true}) {
            auto* exportEntry = new QAction(excel ? QStringLiteral("Exportieren als Excel ...")
                                                  : QStringLiteral("Exportieren als CSV ..."),
                                            database);
            exportEntry->setObjectName(excel ? QStringLiteral("MenuExportExcel")
                                             : QStringLiteral("MenuExportCsv"));
            exportEntry->setToolTip(QStringLiteral("die Buchungen, die der Reiter \"Buchungen\" auflistet"));
            database->insertAction(before, exportEntry);
            connect(database, &QMenu::aboutToShow, exportEntry,
                    [this, exportEntry] { exportEntry->setEnabled(book() != nullptr); });
            connect(exportEntry, &QAction::triggered, this, [this, excel] {
                // What goes into the file is what the user sees.
                if (m_context && m_context->currentTab() != objectName())
                    m_context->showTab(objectName());
                exportRows(excel);
            });
        }
        database->insertSeparator(before);
    }
}

QString BookingsTab::filterText() const {
    const QString filters = filterDescription(m_shownFilter);
    return filters.isEmpty() ? QString() : QStringLiteral("Filter: ") + filters;
}

void BookingsTab::printRows() {
    if (!book())
        return;
    const int rows = m_model->totalRows();
    if (rows >= BookingsReport::kAskFrom &&
        !Messages::confirm(QStringLiteral("Die Liste hat %1 Buchungen, das sind etwa %2 Seiten.\n\n"
                                          "Soll sie trotzdem gedruckt werden?")
                               .arg(QLocale(QLocale::German).toString(rows))
                               .arg(QLocale(QLocale::German).toString(rows / 38 + 1))))
        return;
    BookingsReport::Content content;
    try {
        QStringList lines;
        if (searching())
            lines << QStringLiteral("Suche: ") + m_searchBar->text();
        if (const QString filters = filterText(); !filters.isEmpty())
            lines << filters;
        content = BookingsReport::fromGrid(*book(), *m_grid, m_title->text(), lines);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Liste lässt sich nicht drucken: ") + e.message());
        return;
    }
    content.sumsTitle = m_sumsPanel->title();
    content.sums = m_sums;
    content.onlyReconciledIncome = m_sumsPanel->onlyReconciledIncome();
    ReportPrinter::run(BookingsReport::make(content), window());
    m_grid->setFocus();
}

void BookingsTab::exportRows(bool excel) {
    if (!book())
        return;
    BookingsExporter::run(excel ? BookingsExporter::Format::Xlsx : BookingsExporter::Format::Csv, window(),
                          *book(), *m_model, m_title->text());
    m_grid->setFocus();
}

void BookingsTab::importStatement() {
    if (!book() || !m_importDialog)
        return;
    if (!StatementImport::importAvailable(*book())) {
        Messages::information(QStringLiteral(
            "Diese Datenbank kann noch keine Kontoauszüge aufnehmen: ihr Update ist nicht gelungen."));
        return;
    }
    OnTopSuspend guard;
    m_importDialog->exec();
}

void BookingsTab::runCommand(Command command, qint64 nr) {
    switch (command) {
    case Command::Book:
        openBookingDialog();
        break;
    case Command::Edit:
        editBooking(nr);
        break;
    case Command::Delete:
        deleteBooking(nr);
        break;
    case Command::Reconcile:
        toggleReconciled(nr);
        break;
    case Command::ReconcileRange:
        reconcileRange();
        break;
    case Command::Transfer:
        // The source is the open book itself.
        transferToOtherBook(QString());
        break;
    default:
        break;
    }
}

void BookingsTab::openBookingDialog() {
    if (!book() || !m_bookingDialog)
        return;
    if (BookInfo::mainCategoryCount(*book()) == 0) {
        Messages::information(QStringLiteral("Es müssen erst Kategorien erstellt werden! "));
        m_tree->manageCategories(0);
        return;
    }
    OnTopSuspend guard;
    const CategorySelection& sel = vs().selection;
    m_bookingDialog->prepareNew(sel.all ? QString() : sel.main, sel.all ? QString() : sel.sub);
    m_bookingDialog->exec();
}

void BookingsTab::editBooking(qint64 nr) {
    if (!book() || !m_bookingDialog)
        return;
    OnTopSuspend guard;
    if (m_bookingDialog->prepareEdit(nr))
        m_bookingDialog->exec();
}

void BookingsTab::deleteBooking(qint64 nr) {
    if (!book())
        return;
    const QString question = BookingDelete::questionFor(*book(), nr);
    if (!question.isEmpty() && Messages::confirm(question) && BookingDelete::remove(*book(), nr))
        showAfterCommand(false);
}

void BookingsTab::toggleReconciled(qint64 nr) {
    if (!book() || nr <= 0)
        return;
    m_rememberedNr = nr;
    if (ReconcileDialog::toggleAfterAsking(*book(), nr))
        showAfterCommand(true);
}

void BookingsTab::reconcileRange() {
    if (!book() || !m_reconcileDialog)
        return;
    m_reconcileDialog->setBook(book());
    m_reconcileDialog->setMainWindow(m_context ? m_context->window() : window());
    m_reconcileDialog->setPeriod(vs().month, vs().year);
    m_reconcileDialog->showReconciliation();
}

void BookingsTab::positionForReconciliation() {
    if (!book() || !m_reconcileDialog)
        return;
    m_reconcileDialog->setBook(book());
    m_reconcileDialog->setMainWindow(m_context ? m_context->window() : window());
    m_reconcileDialog->setPeriod(vs().month, vs().year);
    m_reconcileDialog->placeForPositioning();
}

void BookingsTab::transferToOtherBook(const QString& sourceEntry) {
    if (!book() || !m_transferDialog)
        return;
    m_transferDialog->setBook(book());
    m_transferDialog->setSourceEntry(sourceEntry);
    m_transferDialog->setBalance(balanceText());
    OnTopSuspend guard;
    m_transferDialog->exec();
}

void BookingsTab::moveSingleBookings() {
    if (!book() || !m_moveDialog)
        return;
    const CategorySelection& sel = vs().selection;
    m_moveDialog->setBook(book());
    m_moveDialog->setSource(sel.main, sel.sub);
    OnTopSuspend guard;
    m_moveDialog->exec();
}
