#include "mainwindow.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "app/shell.h"
#include "bookings/bookinglist.h"
#include "booklistcontroller.h"
#include "infoheaderdialog.h"
#include "layoutsettler.h"
#include "store/backup.h"
#include "store/booklist.h"
#include "ui/analysis/annualbookingspanels.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/analysis/budgettab.h"
#include "ui/analysis/chartstab.h"
#include "ui/analysis/savingspanel.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/bookings/reconciledialog.h"
#include "ui/common/calendargrid.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/eventslist.h"
#include "ui/calendar/remindercheck.h"
#include "ui/calendar/timerpanel.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/backgroundtask.h"
#include "ui/common/colours.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/contracts/companiestab.h"
#include "ui/contracts/costcentrestab.h"
#include "ui/contracts/registerstab.h"
#include "ui/notes/notestab.h"
#include "ui/notes/todopanel.h"
#include "ui/store/backupdialog.h"
#include "ui/store/closeperiodcommand.h"
#include "ui/store/journalcheckcommand.h"
#include "ui/store/journalwindow.h"
#include "ui/store/undocommands.h"
#include "ui/utilities/appearancepanel.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankpanel.h"
#include "ui/common/browserchoice.h"
#include "ui/utilities/calculatorwindow.h"
#include "ui/utilities/drivewatch.h"
#include "ui/utilities/quickstartpanel.h"
#include "ui/utilities/updatecheck.h"
#include "utilities/appearanceoptions.h"
#include "utilities/bankdata.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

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
    QAction* menuAction(const QString& objectName) override {
        return m_w->menuBar()->findChild<QAction*>(objectName);
    }
    QMenu* menu(const QString& objectName) override { return m_w->menuBar()->findChild<QMenu*>(objectName); }
    void placeMenuEntry(const QString& objectName, QAction* action) override {
        m_w->placeMenuEntry(objectName, action);
    }
    QList<MainPart*> parts() const override {
        return QList<MainPart*>(m_w->m_parts.begin(), m_w->m_parts.end());
    }
    MainPart* showTab(const QString& objectName) override {
        MainPart* tab = part(objectName);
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
        if (QLabel* label = statusPanel(panel))
            label->setText(text);
    }
    QLabel* statusPanel(StatusPanel panel) override { return m_w->statusPanel(panel); }
    void showProgress(int value, int maximum) override { m_w->showProgress(value, maximum); }
    void openAddress(const QString& address) override { BrowserChoice::instance().open(address); }
    void addExitStep(int order, std::function<void()> step) override {
        m_w->m_exitSteps.emplace_back(order, std::move(step));
    }

private:
    MainWindow* m_w;
};

namespace {

template <class T> MainWindow::PartFactory mainPart() {
    return [](MainWindowContext&) -> QObject* { return new T; };
}

// Work of its own that wires itself through the context when it is made.
template <class T> MainWindow::PartFactory feature() {
    return [](MainWindowContext& context) -> QObject* { return new T(context, context.window()); };
}

} // namespace

std::vector<MainWindow::PartFactory> MainWindow::standardParts() {
    return {
        // The tabs, in the order they stand.
        mainPart<BookingsTab>(),
        mainPart<CompaniesTab>(),
        mainPart<CostCentresTab>(),
        mainPart<ChartsTab>(),
        mainPart<AnnualOverviewTab>(),
        mainPart<BudgetTab>(),
        mainPart<NotesTab>(),
        mainPart<RegistersTab>(),
        // The panels; each says where it stands. Parts are built in this order, so a part
        // that serves another's windows (the calculator the booking window) comes after it.
        mainPart<CalendarPanel>(),
        mainPart<TodoPanel>(),
        mainPart<EventsList>(),
        mainPart<TimerPanel>(),
        mainPart<SavingsPanel>(),
        mainPart<CalculatorWindow>(),
        mainPart<AnnualBookingsPanels>(),
        mainPart<QuickStartPanel>(),
        mainPart<BankPanel>(),
        mainPart<AppearancePanel>(),
        mainPart<UndoCommands>(),
        mainPart<JournalWindow>(),
        mainPart<ClosePeriodCommand>(),
        mainPart<JournalCheckCommand>(),
        // Work without a place of its own.
        feature<ReminderCheck>(),
        feature<DriveWatch>(),
        feature<UpdateCheck>(),
        [](MainWindowContext& context) -> QObject* {
            BrowserChoice::instance().attach(context);
            return nullptr;
        },
    };
}

MainWindow::MainWindow(QWidget* parent) : MainWindow(standardParts(), parent) {}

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
    if (!Home::ensureLayout(&layoutError))
        Messages::error(layoutError);

    // The session reports and asks through the program's message windows.
    connect(&m_session, &BookSession::told, this,
            [](const QList<Notice>& notices) { Messages::tell(notices); });
    m_session.setConflictQuestion(
        [](const Question& question) { return Messages::current().choose(question); });
    m_bookList = new BookListController(m_session, this);
    buildCentre();
    buildMenus();
    buildStatusBar();
    composeParts(parts);
    Keyboard::keepAcceleratorsUniqueIn(this);
    // Tab goes from the tree through the tab shown to the panels on the right.
    Keyboard::moveToEndOfTabOrder(m_rightColumn);

    m_progressPanel->hide();
    fitToScreen();

    // The title text from the program version.
    m_titleText = QStringLiteral("Talerwerk2 - Version %1.%2.%3")
                      .arg(TW_VERSION_MAJOR)
                      .arg(TW_VERSION_MINOR)
                      .arg(TW_VERSION_PATCH);
    setWindowTitle(m_titleText);

    BookList list;
    list.load();
    if (!list.problems().isEmpty())
        Messages::warning(QStringLiteral("Die Liste der Datenbanken \"DB.txt\" ist fehlerhaft:\r\n") +
                          list.problems().join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\nDie Datei selbst bleibt unverändert."));
    Q_EMIT m_context->bookCountChanged(list.bookCount());

    statusPanel(StatusPanel::View)->setText(QStringLiteral("Einzelübersicht"));

    // The settings, then everything that shows them.
    QList<Notice> settingsNotices;
    Settings::instance().read(Home::settingsFile(), &settingsNotices);
    Messages::tell(settingsNotices);
    m_session.setPasswordSettings(Settings::instance().passwordSettings());
    applySettings();
    m_bookList->applySettings();
    m_categoryPanel->applySettings();
    Q_EMIT m_context->settingsRead();
}

MainWindow::~MainWindow() {
    // The parts' close steps must not run on half-destroyed widgets.
    m_session.close();
    LongTask::install({});
    OnTopSuspend::setMainWindow(nullptr);
}

// ---- composition ------------------------------------------------------------------------

void MainWindow::composeParts(const std::vector<PartFactory>& parts) {
    // Every part exists and stands in its place before any is built, so that parts find
    // each other in build() whatever their order.
    for (const PartFactory& make : parts) {
        QObject* made = make(*m_context);
        if (auto* p = qobject_cast<MainPart*>(made))
            place(p);
        else if (made && !made->parent())
            made->setParent(this);
    }
    if (!m_parts.empty())
        m_currentTab = qobject_cast<MainPart*>(m_tabs->currentWidget());
    for (MainPart* p : m_parts)
        p->build(*m_context);
    addOpenAndCloseSteps();
    connectBookList();

    // The main window's own dialogs.
    m_infoHeaderDialog = new InfoHeaderDialog(this);
    m_backupDialog = new BackupDialog(this);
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
    connect(&m_session, &BookSession::settingsRowChanged, this, [this] {
        updateTitle();
        showTabStatusTitle();
    });
    // Back in this program: what another program wrote into the book meanwhile shows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_session.checkExternalChanges();
    });
    connect(&m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Companies))
            m_autoBookingMenu->setEnabled(m_session.hasCompanies());
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
}

void MainWindow::place(MainPart* part) {
    m_parts.push_back(part);
    switch (part->place()) {
    case PartPlace::Tab:
        m_tabs->addTab(part, part->caption());
        break;
    case PartPlace::Calendar:
        m_calendarHost->layout()->addWidget(part);
        break;
    case PartPlace::Bank:
        m_bankHost->layout()->addWidget(part);
        break;
    case PartPlace::BookPanel:
        m_bookList->savingsPlace()->layout()->addWidget(part);
        break;
    case PartPlace::QuickStart:
        m_quickStartHost->layout()->addWidget(part);
        break;
    case PartPlace::Own:
        // Until it places itself, it belongs to the window, hidden; a window of its own stays one.
        if (!part->parentWidget()) {
            part->setParent(this, part->windowFlags());
            part->hide();
        }
        break;
    }
}

void MainWindow::addOpenAndCloseSteps() {
    // The window's steps of the open-book sequence; the parts follow at their places.
    m_session.addOpenStep(BookSession::StepStatus, [this] {
        showBookStatus();
        m_autoBookingMenu->setEnabled(m_session.hasCompanies());
        // The date of the last automatic booking from the book replaces the settings' one.
        if (!m_session.settingsRow().lastAutoBooking.isEmpty())
            Settings::instance().lastAutoBookingCheck = m_session.settingsRow().lastAutoBooking;
    });
    m_session.addOpenStep(BookSession::StepTitle, [this] { updateTitle(); });
    m_session.addOpenStep(BookSession::StepTree, [this] { m_categoryPanel->showTreeFor(currentPart()); });
    for (MainPart* p : m_parts) {
        m_session.addOpenStep(p->openOrder(), [p] { p->bookOpened(); });
        m_session.addCloseStep(BookSession::CloseViews, [p] { p->bookClosing(); });
    }
    // After the parts' own last steps: the sequence ends with the tree's focus.
    m_session.addOpenStep(BookSession::StepLast, [this] {
        showTabStatusTitle();
        m_categoryPanel->tree()->setFocus();
    });
}

void MainWindow::connectBookList() {
    connect(m_bookList, &BookListController::bookCountChanged, m_context,
            &MainWindowContext::bookCountChanged);
    connect(m_bookList, &BookListController::switching, m_context, &MainWindowContext::bookSwitching);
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

BookingsTab* MainWindow::bookingsTab() const {
    return find<BookingsTab>();
}

CalendarPanel* MainWindow::calendarPanel() const {
    return find<CalendarPanel>();
}

BankAccess* MainWindow::bankAccess() const {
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
    const QLabel* label = statusPanel(panel);
    return label ? label->text() : QString();
}

void MainWindow::applySettings() {
    const Settings& s = Settings::instance();
    setOnTop(s.alwaysOnTop);
    updatePrintPreviewIndicator();
    m_summaryAction->setChecked(s.showSummary);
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
    QPalette p = m_printIndicator->palette();
    p.setColor(QPalette::Window, fromColourNumber(Settings::instance().printPreview ? 8453888 : 5855743));
    p.setColor(QPalette::WindowText, Qt::black);
    m_printIndicator->setPalette(p);
    m_printPreviewAction->setChecked(Settings::instance().printPreview);
}

void MainWindow::setOnTop(bool on) {
    Settings::instance().alwaysOnTop = on;
    OnTopSuspend::setStayOnTop(on);
    Appearance::instance().refreshActiveButton(m_onTopButton);
    Appearance::paintIndicator(m_onTopIndicator, on);
    m_categoryPanel->tree()->setFocus();
}

// ---- choosing and opening books ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (QWindow* w = windowHandle(); w && m_firstShow)
        connect(w, &QWindow::screenChanged, this, [this](QScreen* s) {
            followScreen(s);
            fitToScreen();
        });
    followScreen(screen());
    fitToScreen();
    if (!m_firstShow)
        return;
    m_firstShow = false;
    QTimer::singleShot(0, this, &MainWindow::chooseStartBook);
}

void MainWindow::chooseStartBook() {
    m_bookList->chooseStartBook();
    restorePosition();
    m_categoryPanel->tree()->setFocus();
}

bool MainWindow::openBookFile(const QString& path) {
    return m_bookList->openBookFile(path);
}

void MainWindow::restorePosition() {
    // Stored and restored as the position of the window's inside (without the frame the
    // desktop adds): mixing the two moved the window up by a title bar at every start.
    const Settings& s = Settings::instance();
    QPoint p(s.mainWindowLeft, s.mainWindowTop);
    // A position from a screen that is gone (or a value edited by hand) is brought back
    // onto a visible screen, with the title bar reachable.
    QScreen* screen = QGuiApplication::screenAt(p + QPoint(40, 10));
    if (!screen)
        screen = QGuiApplication::screenAt(p + QPoint(width() / 2, 10));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QMargins frame = frameMargins();
        p.setX(std::clamp(p.x(), area.left() - width() + 200, std::max(area.left(), area.right() - 200)));
        p.setY(std::clamp(p.y(), area.top() + frame.top(), std::max(area.top(), area.bottom() - 80)));
        // Where the whole window fits on the screen, it is shown whole, frame included.
        if (width() + frame.left() + frame.right() <= area.width())
            p.setX(std::clamp(p.x(), area.left() + frame.left(), area.right() + 1 - width() - frame.right()));
        if (height() + frame.top() + frame.bottom() <= area.height())
            p.setY(std::min(p.y(), area.bottom() + 1 - height() - frame.bottom()));
    }
    setGeometry(QRect(p, size()));
}

QMargins MainWindow::frameMargins() const {
    const QRect f = frameGeometry();
    const QRect g = geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

void MainWindow::fitInto(const QRect& area) {
    const QMargins frame = frameMargins();
    m_fittedFrame = frame;
    const QSize wanted(std::min(kOwnWidth, area.width() - frame.left() - frame.right()),
                       std::min(kOwnHeight, area.height() - frame.top() - frame.bottom()));
    if (wanted.isEmpty() || (minimumSize() == wanted && maximumSize() == wanted))
        return;
    setFixedSize(wanted);
    if (!isVisible())
        return;
    // A window that now fits is moved onto the area as a whole.
    QPoint p = geometry().topLeft();
    p.setX(std::clamp(p.x(), area.left() + frame.left(),
                      std::max(area.left() + frame.left(), area.right() + 1 - wanted.width() - frame.right())));
    p.setY(std::clamp(p.y(), area.top() + frame.top(),
                      std::max(area.top() + frame.top(), area.bottom() + 1 - wanted.height() - frame.bottom())));
    if (p != geometry().topLeft())
        setGeometry(QRect(p, wanted));
}

void MainWindow::fitToScreen() {
    if (QScreen* s = screen())
        fitInto(s->availableGeometry());
}

void MainWindow::followScreen(QScreen* s) {
    if (s == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = s;
    // A panel added or removed changes the room the desktop leaves.
    if (s)
        connect(s, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
}

void MainWindow::rememberPosition() {
    Settings::instance().mainWindowLeft = geometry().x();
    Settings::instance().mainWindowTop = geometry().y();
}

void MainWindow::setOneOffLabel(const QString& label) {
    if (!m_session.isOpen())
        return;
    m_session.setOneOffLabel(label);
    // The bookings show the new label, entered anew.
    if (BookingsTab* bookings = bookingsTab()) {
        m_tabs->setCurrentWidget(bookings);
        tabChanged(m_tabs->indexOf(bookings));
    }
}

void MainWindow::editInfoHeader() {
    if (!m_session.isOpen())
        return;
    OnTopSuspend guard;
    m_session.checkExternalChanges();
    m_infoHeaderDialog->setText(m_session.settingsRow().infoHeader);
    if (m_infoHeaderDialog->exec() != QDialog::Accepted)
        return;
    m_session.setInfoHeader(m_infoHeaderDialog->text());
    updateTitle();
}

void MainWindow::updateTitle() {
    QString t = m_titleText + QStringLiteral("  -     ***   ") + withoutMdb(currentBookName()) +
                QStringLiteral("   ***     Heute: ") + shortDate(Clock::today());
    const QString header = m_session.settingsRow().infoHeader;
    if (m_session.isOpen() && !header.isEmpty())
        t += QStringLiteral("   /   ") + header;
    setWindowTitle(t);
}

void MainWindow::showBookStatus() {
    const Settings& s = Settings::instance();
    QLabel* panel = statusPanel(StatusPanel::Book);
    panel->setText(QStringLiteral(" DB-Pfad = ") + m_session.path() + QStringLiteral(" / V") +
                   m_session.versionText() + QStringLiteral(" (letzte Sicherung: ") + s.lastBackup +
                   QStringLiteral(" / ") + Settings::cycleName(s.backupCycle) + QStringLiteral(" / ") +
                   (s.backupAutomatic ? QStringLiteral("autom.") : QStringLiteral("manuell")) + QLatin1Char(')'));
    panel->setToolTip(panel->text().trimmed());
}

void MainWindow::showTabStatusTitle() {
    if (MainPart* p = currentPart(); p && !p->statusTitle().isEmpty())
        statusPanel(StatusPanel::View)->setText(p->statusTitle());
}

// ---- tabs ------------------------------------------------------------------------------

MainPart* MainWindow::currentPart() const {
    return qobject_cast<MainPart*>(m_tabs->currentWidget());
}

void MainWindow::tabChanged(int index) {
    MainPart* previous = m_currentTab;
    auto* shown = qobject_cast<MainPart*>(m_tabs->widget(index));
    m_currentTab = shown;
    if (!shown)
        return;
    m_periodBar->tabShown(shown->periodUse());
    if (previous && previous != shown)
        previous->hidden();
    if (!m_session.isOpen())
        return;
    showBookStatus();
    showTabStatusTitle();
    m_categoryPanel->tabShown(shown);
    // The tree follows the tab, unless the tab leaves it alone or the tree the tab before
    // had serves it as it is.
    const TreeUse use = shown->treeUse();
    if (!use.untouched && !(previous && m_categoryPanel->keepsTree(previous->treeUse(), use)))
        m_categoryPanel->showTreeFor(shown);
    shown->shown();
    Q_EMIT m_context->tabChanged(shown->objectName());
}

// ---- work of the window -----------------------------------------------------------------

void MainWindow::showProgress(int value, int maximum) {
    if (maximum <= 0) {
        m_progressBar->reset();
        m_progressPanel->hide();
    } else {
        m_progressBar->setRange(0, maximum);
        m_progressBar->setValue(value);
        m_progressPanel->show();
        m_progressPanel->raise();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::openBackupDialog() {
    OnTopSuspend guard;
    m_backupDialog->exec();
}

// ---- program end ------------------------------------------------------------------------

void MainWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (isVisible() && !m_ending) {
        // The desktop's frame is known once the window is on screen.
        if (frameMargins() != m_fittedFrame)
            fitToScreen();
        rememberPosition();
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!m_ending)
        endProgram();
    e->accept();
}

void MainWindow::endProgram() {
    m_ending = true;
    Settings& s = Settings::instance();
    OnTopSuspend::setStayOnTop(false);
    // Automatic booking: with no date known, today becomes the date.
    if (s.lastAutoBookingCheck.isEmpty() && m_session.settingsRow().lastAutoBooking.isEmpty())
        s.lastAutoBookingCheck = shortDate(Clock::today());
    // The parts' end-of-run work, in order.
    std::stable_sort(m_exitSteps.begin(), m_exitSteps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& step : m_exitSteps)
        step.second();
    // The end-of-run backup check; the book stays open.
    BackupDialog::checkAtExit(
        m_session.isOpen() ? &m_session.book() : nullptr, [this](int v, int m) { showProgress(v, m); },
        [this] { openBackupDialog(); });
    // The settings; then the book closes (its cash fields are written on the way).
    s.lastBook = currentBookName();
    if (isVisible())
        rememberPosition();
    QString error;
    if (!s.writeAtExit(Home::settingsFile(), &error))
        Messages::error(error);
    m_session.close();
}
