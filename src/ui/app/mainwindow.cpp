/*
 * Builds the main window around one BookSession. The constructor makes the book list controller,
 * the book sequence, the centre, the menus and the status bar, then composes the parts from their
 * factories, reads the settings and applies them. Parts reach the window through the nested
 * Context, which forwards to the window's members and builds a waiting lazy tab when it is asked
 * for by name. Every change of tab runs through tabChanged, which builds a tab on its first
 * showing and tells the period bar, the tab before, the tree and the context. A book opens on the
 * first show, and the end sequence runs once, guarded by m_ending.
 */
#include "mainwindow.h"
#include "standardparts.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "booklistcontroller.h"
#include "booksequence.h"
#include "infoheaderdialog.h"
#include "layoutsettler.h"
#include "lazytabs.h"
#include "maincentre.h"
#include "mainmenus.h"
#include "mainstatusbar.h"
#include "windowplacement.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/backgroundtask.h"
#include "ui/common/browserchoice.h"
#include "ui/common/colours.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/store/backupdialog.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankpanel.h"
#include "ui/utilities/calculatorwindow.h"
#include "utilities/appearanceoptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QLayout>

namespace {

// Drops a trailing ".mdb" in any letter case, so "Haus.MDB" becomes "Haus"; other names are
// returned unchanged.
QString withoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

} // namespace

// What the parts may reach of the main window.
class MainWindow::Context : public MainWindowContext {
public:
    explicit Context(MainWindow* w) : MainWindowContext(w), m_w(w) {}
    BookSession& session() override { return m_w->m_session; }
    QWidget* window() override { return m_w; }
    CategoryPanel* categoryPanel() override { return m_w->m_categoryPanel; }
    PeriodBar* periodBar() override { return m_w->m_periodBar; }
    // findChild searches the whole menu tree below the bar, so a placeholder is found in any
    // submenu; an unknown name gives nullptr.
    QAction* menuAction(const QString& objectName) override {
        return m_w->menuBar()->findChild<QAction*>(objectName);
    }
    QMenu* menu(const QString& objectName) override { return m_w->menuBar()->findChild<QMenu*>(objectName); }
    void placeMenuEntry(const QString& objectName, QAction* action) override {
        m_w->m_menus->placeEntry(objectName, action);
    }
    QList<MainPart*> parts() const override {
        // A copy of m_parts as it stands when called.
        return QList<MainPart*>(m_w->m_parts.begin(), m_w->m_parts.end());
    }
    MainPart* part(const QString& objectName) const override {
        // A lazy tab with that name is built first if one is still waiting; otherwise the base
        // lookup answers.
        if (MainPart* built = m_w->m_lazyTabs->buildNamed(objectName))
            return built;
        return MainWindowContext::part(objectName);
    }
    MainPart* showTab(const QString& objectName) override {
        MainPart* tab = part(objectName);
        // No part of that name, or a part that is not a tab, gives nullptr and leaves the current
        // tab as it is.
        if (!tab || m_w->m_tabs->indexOf(tab) < 0)
            return nullptr;
        m_w->m_tabs->setCurrentWidget(tab);
        return tab;
    }
    QString currentTab() const override {
        QWidget* w = m_w->m_tabs->currentWidget();
        return w ? w->objectName() : QString();
    }
    void setStatusText(StatusPanel panel, const QString& text) override {
        // A panel the status bar does not have is ignored.
        if (QLabel* label = statusPanel(panel))
            label->setText(text);
    }
    QLabel* statusPanel(StatusPanel panel) override { return m_w->statusPanel(panel); }
    void showProgress(int value, int maximum) override { m_w->showProgress(value, maximum); }
    void openAddress(const QString& address) override { BrowserChoice::instance().open(address); }
    void addExitStep(int order, std::function<void()> step) override {
        m_w->m_sequence->addExitStep(order, std::move(step));
    }

private:
    MainWindow* m_w;
};

// Uses the standard set of parts.
MainWindow::MainWindow(QWidget* parent) : MainWindow(StandardParts::all(), parent) {}

MainWindow::MainWindow(const std::vector<PartFactory>& parts, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    OnTopSuspend::setMainWindow(this);
    m_context = new Context(this);
    // A click lays out what it changed before the window is painted, so it paints once.
    new LayoutSettler(this);
    // Long work of the core (an upgrade of a big book) runs beside the window, which shows
    // how far it has come.
    BackgroundTask::installFor(this);

    // The folders of the program home first: building the parts already writes files there,
    // and a per-user home does not exist before the first start.
    QString layoutError;
    // A failure is shown, but the start goes on.
    if (!Home::ensureLayout(&layoutError))
        Messages::error(layoutError);

    // The session reports and asks through the program's message windows.
    connect(&m_session, &BookSession::told, this,
            [](const QList<Notice>& notices) { Messages::tell(notices); });
    // Conflicts the session meets are put to the user through the current message window, and the
    // choice is returned.
    m_session.setConflictQuestion(
        [](const Question& question) { return Messages::current().choose(question); });
    m_bookList = new BookListController(m_session, this);
    m_sequence = new BookSequence(m_session, this);
    m_centre = new MainCentre(m_session, m_bookList, this);
    setCentralWidget(m_centre);
    m_periodBar = m_centre->periodBar();
    m_categoryPanel = m_centre->categoryPanel();
    m_tabs = m_centre->tabs();
    // The button flips the stored stay-on-top setting; setOnTop writes the new value.
    connect(m_centre, &MainCentre::onTopClicked, this, [this] { setOnTop(!Settings::instance().alwaysOnTop); });
    m_menus = new MainMenus(this, m_session, m_bookList, m_categoryPanel, m_tabs);
    connect(m_menus, &MainMenus::infoHeaderRequested, this, &MainWindow::editInfoHeader);
    connect(m_menus, &MainMenus::printPreviewSwitched, this, &MainWindow::updatePrintPreviewIndicator);
    connect(m_menus, &MainMenus::oneOffLabelChosen, this, &MainWindow::setOneOffLabel);
    connect(m_menus, &MainMenus::backupRequested, this, &MainWindow::openBackupDialog);
    m_statusBar = new MainStatusBar(statusBar());
    // Menus and status bar exist before the parts are made, because parts may reach menu entries
    // and panels through the context while being made or built.
    composeParts(parts);
    Keyboard::keepAcceleratorsUniqueIn(this);
    // Tab goes from the tree through the tab shown to the panels on the right.
    Keyboard::moveToEndOfTabOrder(m_centre->rightColumn());

    m_centre->showProgress(0, 0);
    // The placement is given the window's own size of kOwnWidth x kOwnHeight before the first fit.
    m_placement = new WindowPlacement(this, QSize(kOwnWidth, kOwnHeight));
    fitToScreen();

    // The title text from the program version.
    m_titleText = QStringLiteral("Talerwerk2 - Version %1.%2.%3")
                      .arg(TW_VERSION_MAJOR)
                      .arg(TW_VERSION_MINOR)
                      .arg(TW_VERSION_PATCH);
    setWindowTitle(m_titleText);

    // The book count from checkBookList is announced before the settings are read.
    Q_EMIT m_context->bookCountChanged(BookSequence::checkBookList());

    statusPanel(StatusPanel::View)->setText(QStringLiteral("Einzelübersicht"));

    // The settings, then everything that shows them.
    QList<Notice> settingsNotices;
    // Notices from reading are collected and shown together afterwards.
    Settings::instance().read(Home::settingsFile(), &settingsNotices);
    Messages::tell(settingsNotices);
    // The session takes its password settings only after the file has been read.
    m_session.setPasswordSettings(Settings::instance().passwordSettings());
    applySettings();
    m_bookList->applySettings();
    m_categoryPanel->applySettings();
    Q_EMIT m_context->settingsRead();
}

MainWindow::~MainWindow() {
    // The parts' close steps must not run on half-destroyed widgets.
    m_session.close();
    // OnTopSuspend is given nullptr in place of this window, undoing the constructor's call.
    LongTask::install({});
    OnTopSuspend::setMainWindow(nullptr);
}

// ---- composition ------------------------------------------------------------------------

void MainWindow::composeParts(const std::vector<PartFactory>& parts) {
    // Every part exists and stands in its place before any is built, so that parts find
    // each other in build() whatever their order.
    LazyTabs::Window lazy;
    // A lazy tab, once built, reaches m_parts through lazy.parts and the book sequence through
    // addSteps. The built hook then redoes the accelerators and the tab order, as the constructor
    // did for the parts made at start.
    lazy.tabs = m_tabs;
    lazy.context = m_context;
    lazy.parts = &m_parts;
    lazy.addSteps = [this](MainPart* p) { m_sequence->addPartSteps(p); };
    lazy.built = [this](MainPart*) {
        Keyboard::keepAcceleratorsUniqueIn(this);
        Keyboard::moveToEndOfTabOrder(m_centre->rightColumn());
    };
    m_lazyTabs = new LazyTabs(lazy, this);
    for (const PartFactory& make : parts) {
        QObject* made = make(*m_context);
        // A LazyTab takes its tab slot now and is recorded with the current size of m_parts. A
        // MainPart is placed. Any other object without a parent is given the window as parent, and
        // nullptr is dropped.
        if (auto* tab = qobject_cast<LazyTab*>(made)) {
            m_tabs->addTab(tab, tab->caption());
            m_lazyTabs->add(tab, m_parts.size());
        } else if (auto* p = qobject_cast<MainPart*>(made))
            place(p);
        else if (made && !made->parent())
            made->setParent(this);
    }
    // m_currentTab starts as the tab current after composing, so the first tabChanged knows which
    // tab to hide. It is nullptr when that widget is no MainPart.
    if (!m_parts.empty())
        m_currentTab = qobject_cast<MainPart*>(m_tabs->currentWidget());
    for (MainPart* p : m_parts)
        p->build(*m_context);
    // The open and close steps are added only after every part has been built.
    addOpenAndCloseSteps();
    connectBookList();

    // The main window's own dialogs.
    m_infoHeaderDialog = new InfoHeaderDialog(this);
    m_backupDialog = new BackupDialog(this);
    // The backup dialog works on this session, and its status and progress reports go to the book
    // panel and the centre.
    m_backupDialog->setSession(&m_session);
    connect(m_backupDialog, &BackupDialog::statusChanged, this, &MainWindow::showBookStatus);
    connect(m_backupDialog, &BackupDialog::progress, this, &MainWindow::showProgress);

    connect(&Appearance::instance(), &Appearance::statusTextChanged, this,
            [this](const QString& text) { statusPanel(StatusPanel::Design)->setText(text); });
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, &MainWindow::showRestoredPresets);
    // The reset of the period bar hands the focus to the tree (the bookings take it back
    // when they are shown).
    connect(m_periodBar, &PeriodBar::resetRequested, this, [this] { m_categoryPanel->tree()->setFocus(); });
    connect(m_context, &MainWindowContext::periodResetRequested, m_periodBar, &PeriodBar::reset);
    // A changed settings row may carry a new info header, so the title and the view panel are
    // redone.
    connect(&m_session, &BookSession::settingsRowChanged, this, [this] {
        updateTitle();
        showTabStatusTitle();
    });
    // Back in this program: what another program wrote into the book meanwhile shows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_session.checkExternalChanges();
    });
    // Only a change that touches companies switches the auto-booking menu.
    connect(&m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Companies))
            m_menus->setAutoBookingsEnabled(m_session.hasCompanies());
    });
    // Connected last, after m_currentTab has its first value.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
}

void MainWindow::place(MainPart* part) {
    // Every part goes into m_parts, wherever it stands.
    m_parts.push_back(part);
    switch (part->place()) {
    case PartPlace::Tab:
        m_tabs->addTab(part, part->caption());
        break;
    case PartPlace::Calendar:
    case PartPlace::Bank:
    case PartPlace::QuickStart:
        // These three places go into the host the centre keeps for that place; the host's layout
        // receives the part.
        m_centre->host(part->place())->layout()->addWidget(part);
        break;
    case PartPlace::BookPanel:
        m_bookList->savingsPlace()->layout()->addWidget(part);
        break;
    case PartPlace::Own:
        // Until it places itself, it belongs to the window, hidden; a window of its own stays one.
        if (!part->parentWidget()) {
            // Passing the part's own flags keeps a top-level window a window. A part that already
            // has a parent is left where it is.
            part->setParent(this, part->windowFlags());
            part->hide();
        }
        break;
    }
}

void MainWindow::addOpenAndCloseSteps() {
    BookSequence::WindowSteps steps;
    // The book sequence calls these hooks. status refreshes the book panel and the auto-booking
    // menu; last shows the tab's status title and gives the focus to the tree.
    steps.status = [this] {
        showBookStatus();
        m_menus->setAutoBookingsEnabled(m_session.hasCompanies());
    };
    steps.title = [this] { updateTitle(); };
    steps.tree = [this] { m_categoryPanel->showTreeFor(currentPart()); };
    steps.last = [this] {
        showTabStatusTitle();
        m_categoryPanel->tree()->setFocus();
    };
    m_sequence->addSteps(steps, m_parts);
}

void MainWindow::connectBookList() {
    connect(m_bookList, &BookListController::bookCountChanged, m_context,
            &MainWindowContext::bookCountChanged);
    connect(m_bookList, &BookListController::switching, m_context, &MainWindowContext::bookSwitching);
    // Each time the list menu is shown, parts may first add their entries through
    // bookListMenuShown. "DB Sicherung" is then appended after them.
    connect(m_bookList, &BookListController::listMenuRequested, this, [this](QMenu* menu) {
        Q_EMIT m_context->bookListMenuShown(menu);
        QAction* backup = menu->addAction(QStringLiteral("DB Sicherung"));
        connect(backup, &QAction::triggered, this, &MainWindow::openBackupDialog);
    });
    connect(m_bookList, &BookListController::endRequested, this,
            [this] { QTimer::singleShot(0, this, &QWidget::close); });
}

MainPart* MainWindow::part(const QString& objectName) const {
    return m_context->part(objectName);
}

// Before composeParts has made m_lazyTabs, this gives nullptr.
MainPart* MainWindow::buildTabOfClass(const QMetaObject* partClass) const {
    return m_lazyTabs ? m_lazyTabs->buildOfClass(partClass) : nullptr;
}

BookingsTab* MainWindow::bookingsTab() const {
    return find<BookingsTab>();
}

CalendarPanel* MainWindow::calendarPanel() const {
    return find<CalendarPanel>();
}

BankAccess* MainWindow::bankAccess() const {
    // Bank access exists only through a BankPanel part.
    auto* bank = find<BankPanel>();
    return bank ? bank->access() : nullptr;
}

CalculatorWindow* MainWindow::calculator() const {
    return find<CalculatorWindow>();
}

QTreeWidget* MainWindow::tree() const {
    return m_categoryPanel->tree();
}

QString MainWindow::currentBookName() const {
    return m_bookList->currentName();
}

QString MainWindow::statusText(StatusPanel panel) const {
    return m_statusBar->text(panel);
}

QLabel* MainWindow::statusPanel(StatusPanel panel) const {
    return m_statusBar->panel(panel);
}

QSplitter* MainWindow::columns() const {
    return m_centre->columns();
}

void MainWindow::applySettings() {
    const Settings& s = Settings::instance();
    // Order: stay-on-top, the print indicator with the menus' checks, the style, the Design
    // panel's text, then the colours.
    setOnTop(s.alwaysOnTop);
    updatePrintPreviewIndicator();
    // The stored style (a name not offered leaves the plain style and says so), then the
    // own colours on top.
    Appearance::instance().applyStyle(AppearanceOptions::styleAtStart(s.styleName));
    statusPanel(StatusPanel::Design)->setText(Appearance::instance().statusText());
    Appearance::instance().repaintColours();
}

void MainWindow::showRestoredPresets() {
    // The options of "Standard Wiederherstellen" with presets, shown where they live.
    const Settings& s = Settings::instance();
    setOnTop(s.alwaysOnTop);
    updatePrintPreviewIndicator();
    showBookStatus();
    m_categoryPanel->applySettings();
}

void MainWindow::updatePrintPreviewIndicator() {
    QLabel* indicator = m_centre->printIndicator();
    QPalette p = indicator->palette();
    // The indicator's background takes one of two colour numbers depending on printPreview, with
    // black text. showSettings then sets the menus' checked entries from the settings.
    p.setColor(QPalette::Window, fromColourNumber(Settings::instance().printPreview ? 8453888 : 5855743));
    p.setColor(QPalette::WindowText, Qt::black);
    indicator->setPalette(p);
    m_menus->showSettings();
}

void MainWindow::setOnTop(bool on) {
    // The setting is written here, so every caller changes the stored value. The focus then goes
    // back to the tree.
    Settings::instance().alwaysOnTop = on;
    OnTopSuspend::setStayOnTop(on);
    Appearance::instance().refreshActiveButton(m_centre->onTopButton());
    Appearance::paintIndicator(m_centre->onTopIndicator(), on);
    m_categoryPanel->tree()->setFocus();
}

// ---- choosing and opening books ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The placement hears of every show and whether it is the first.
    m_placement->shown(m_firstShow);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // A book known to open at start opens while the window is first shown, so that its first
    // picture shows the book, not an empty window painted once more a moment later. Without
    // one the window shows first and the questions which book to take come over it.
    if (m_bookList->hasStartBook())
        chooseStartBook();
    else
        QTimer::singleShot(0, this, &MainWindow::chooseStartBook);
}

void MainWindow::chooseStartBook() {
    m_bookList->chooseStartBook();
    // The placement is restored only after the start book has been chosen.
    m_placement->restore();
    m_categoryPanel->tree()->setFocus();
}

bool MainWindow::openBookFile(const QString& path) {
    return m_bookList->openBookFile(path);
}

void MainWindow::fitInto(const QRect& area) {
    m_placement->fitInto(area);
}

void MainWindow::fitToScreen() {
    m_placement->fitToScreen();
}

void MainWindow::setOneOffLabel(const QString& label) {
    // Without an open book, the label is left unchanged.
    if (!m_session.isOpen())
        return;
    m_session.setOneOffLabel(label);
    // The bookings show the new label, entered anew.
    if (BookingsTab* bookings = bookingsTab()) {
        m_tabs->setCurrentWidget(bookings);
        // The direct call enters the bookings tab anew even when it was already current, when
        // setCurrentWidget would not emit currentChanged.
        tabChanged(m_tabs->indexOf(bookings));
    }
}

void MainWindow::editInfoHeader() {
    if (!m_session.isOpen())
        return;
    OnTopSuspend guard;
    // External changes are read first, so the dialog starts from the header as it is stored now.
    // If the dialog is cancelled, nothing is written.
    m_session.checkExternalChanges();
    m_infoHeaderDialog->setText(m_session.settingsRow().infoHeader);
    if (m_infoHeaderDialog->exec() != QDialog::Accepted)
        return;
    m_session.setInfoHeader(m_infoHeaderDialog->text());
    updateTitle();
}

void MainWindow::updateTitle() {
    // Shape: "<title text>  -     ***   <book without .mdb>   ***     Heute: dd.MM.yyyy". The info
    // header is appended after "   /   " only while a book is open and the header is not empty.
    QString t = m_titleText + QStringLiteral("  -     ***   ") + withoutMdb(currentBookName()) +
                QStringLiteral("   ***     Heute: ") + Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    const QString header = m_session.settingsRow().infoHeader;
    if (m_session.isOpen() && !header.isEmpty())
        t += QStringLiteral("   /   ") + header;
    setWindowTitle(t);
}

void MainWindow::showBookStatus() {
    m_statusBar->showBook(m_session.path(), m_session.versionText());
}

void MainWindow::showTabStatusTitle() {
    // When the part has no status title, the View panel keeps its previous text.
    if (MainPart* p = currentPart(); p && !p->statusTitle().isEmpty())
        statusPanel(StatusPanel::View)->setText(p->statusTitle());
}

// ---- tabs ------------------------------------------------------------------------------

MainPart* MainWindow::currentPart() const {
    return qobject_cast<MainPart*>(m_tabs->currentWidget());
}

void MainWindow::tabChanged(int index) {
    // A tab shown for the first time is built now, in its place.
    if (m_lazyTabs->buildAt(index))
        index = m_tabs->currentIndex();
    MainPart* previous = m_currentTab;
    auto* shown = qobject_cast<MainPart*>(m_tabs->widget(index));
    m_currentTab = shown;
    // A widget that is no MainPart leaves m_currentTab null and stops here.
    if (!shown)
        return;
    m_periodBar->tabShown(shown->periodUse());
    // The tab before is told it is hidden only when another tab takes its place.
    if (previous && previous != shown)
        previous->hidden();
    // With no book open, the period bar and the tab before are updated, but not the status, the
    // tree or the shown tab.
    if (!m_session.isOpen())
        return;
    showBookStatus();
    showTabStatusTitle();
    m_categoryPanel->tabShown(shown);
    // The tree follows the tab, unless the tab leaves it alone or the tree the tab before
    // had serves it as it is.
    const TreeUse use = shown->treeUse();
    // If use.untouched is set, the tree stays. It also stays when keepsTree accepts the tree of
    // the tab before for this use. Otherwise showTreeFor redraws it for the shown tab.
    if (!use.untouched && !(previous && m_categoryPanel->keepsTree(previous->treeUse(), use)))
        m_categoryPanel->showTreeFor(shown);
    shown->shown();
    Q_EMIT m_context->tabChanged(shown->objectName());
}

// ---- work of the window -----------------------------------------------------------------

void MainWindow::showProgress(int value, int maximum) {
    m_centre->showProgress(value, maximum);
    // Handling pending events, without user input, lets the progress paint during long work and
    // keeps clicks and keys from getting in meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::openBackupDialog() {
    OnTopSuspend guard;
    m_backupDialog->exec();
}

// ---- program end ------------------------------------------------------------------------

void MainWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    // Moves are passed to the placement only while the window is visible and not ending.
    if (isVisible() && !m_ending)
        m_placement->moved();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The end sequence runs once; a later close event is only accepted.
    if (!m_ending)
        endProgram();
    e->accept();
}

void MainWindow::endProgram() {
    m_ending = true;
    BookSequence::EndSteps steps;
    steps.bookName = currentBookName();
    steps.progress = [this](int v, int m) { showProgress(v, m); };
    steps.openBackupDialog = [this] { openBackupDialog(); };
    // The position is remembered only while the window is visible.
    steps.rememberPosition = [this] {
        if (isVisible())
            m_placement->remember();
    };
    // The sequence runs the end steps with these hooks for progress, the backup dialog and the
    // position.
    m_sequence->endProgram(steps);
}
