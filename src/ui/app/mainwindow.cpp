#include "mainwindow.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "app/shell.h"
#include "bookings/bookinglist.h"
#include "booklistcontroller.h"
#include "infoheaderdialog.h"
#include "store/backup.h"
#include "store/booklist.h"
#include "ui/analysis/annualbookingspanels.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/analysis/chartstab.h"
#include "ui/analysis/savingspanel.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingstab.h"
#include "ui/bookings/periodbar.h"
#include "ui/bookings/reconciledialog.h"
#include "ui/calendar/calendargrid.h"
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
#include "ui/utilities/appearancepanel.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/browserchoice.h"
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
#include <algorithm>

namespace {

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString withoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// A status panel that gives way: a long text (the book's path) is shortened in its middle
// rather than pushing the panels after it out of the bar.
class ElidingPanel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QSize(40, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(40, QLabel::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawFrame(&p);
        const QRect r = contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
        style()->drawItemText(&p, r, int(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()), foregroundRole());
    }
};

} // namespace

// What the parts may reach of the main window.
class MainWindow::Context : public MainWindowContext {
public:
    explicit Context(MainWindow* w) : MainWindowContext(w), m_w(w) {}
    BookSession& session() override { return m_w->m_session; }
    QWidget* window() override { return m_w; }
    CategoryPanel* categoryPanel() override { return m_w->m_categoryPanel; }
    QAction* menuAction(const QString& objectName) override {
        return m_w->menuBar()->findChild<QAction*>(objectName);
    }
    QMenu* menu(const QString& objectName) override { return m_w->menuBar()->findChild<QMenu*>(objectName); }
    MainPart* showTab(const QString& objectName) override {
        for (int i = 0; i < m_w->m_tabs->count(); ++i)
            if (m_w->m_tabs->widget(i)->objectName() == objectName) {
                m_w->m_tabs->setCurrentIndex(i);
                return qobject_cast<MainPart*>(m_w->m_tabs->widget(i));
            }
        return nullptr;
    }
    MainPart* part(const QString& objectName) override { return m_w->part(objectName); }
    QString currentTab() const override {
        QWidget* w = m_w->m_tabs->currentWidget();
        return w ? w->objectName() : QString();
    }
    void setStatusText(int panel, const QString& text) override {
        if (QLabel* label = statusPanel(panel))
            label->setText(text);
    }
    QLabel* statusPanel(int panel) override {
        return panel >= 0 && panel < kStatusPanels ? m_w->m_status[panel].data() : nullptr;
    }
    void showProgress(int value, int maximum) override { m_w->showProgress(value, maximum); }
    void addExitStep(int order, std::function<void()> step) override {
        m_w->m_exitSteps.emplace_back(order, std::move(step));
    }

private:
    MainWindow* m_w;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    OnTopSuspend::setMainWindow(this);
    setFixedSize(1840, 960);
    m_context = new Context(this);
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
    composeParts();
    Keyboard::keepAcceleratorsUniqueIn(this);
    // Tab goes from the tree through the tab shown to the panels on the right.
    Keyboard::moveToEndOfTabOrder(m_rightColumn);

    m_tabs->setCurrentIndex(0);
    m_progressPanel->hide();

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
    m_bookingsTab->setCommandEnabled(BookingsTab::Command::Transfer, list.bookCount() >= 2);

    m_status[2]->setText(QStringLiteral("Einzelübersicht"));

    // The settings, then everything that shows them.
    QList<Notice> settingsNotices;
    Settings::instance().read(Home::settingsFile(), &settingsNotices);
    Messages::tell(settingsNotices);
    applySettings();
    m_bookList->applySettings();
    m_calendar->applySettings();
    m_calendar->setPeriod(m_session.view().year, m_session.view().month);
    m_categoryPanel->applySettings();
    BrowserChoice::instance().applySettings();
    m_driveWatch->applySettings();
    m_updateCheck->applySettings();
}

MainWindow::~MainWindow() {
    // The parts' close steps must not run on half-destroyed widgets.
    m_session.close();
    LongTask::install({});
    OnTopSuspend::setMainWindow(nullptr);
}

void MainWindow::buildCentre() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(4);

    m_periodBar = new PeriodBar(central);
    outer->addWidget(m_periodBar);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);

    m_categoryPanel = new CategoryPanel(central);
    m_categoryPanel->setFixedWidth(250);
    columns->addWidget(m_categoryPanel);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("TabsHauptfenster"));
    columns->addWidget(m_tabs, 1);

    // Right: calendar, bank block, book panel, quick start, switches.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    m_calendarHost = new QWidget(central);
    m_calendarHost->setObjectName(QStringLiteral("CalendarHost"));
    m_calendarHost->setLayout(new QVBoxLayout);
    m_calendarHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_calendarHost, 5);

    m_bankHost = new QWidget(central);
    m_bankHost->setObjectName(QStringLiteral("BankHost"));
    m_bankHost->setLayout(new QHBoxLayout);
    m_bankHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_bankHost, 0);

    right->addWidget(m_bookList->panel(), 0);

    m_quickStartHost = new QWidget(central);
    m_quickStartHost->setObjectName(QStringLiteral("QuickStartHost"));
    m_quickStartHost->setLayout(new QVBoxLayout);
    m_quickStartHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_quickStartHost, 0);

    auto* switches = new QHBoxLayout;
    m_calculatorButton = new QPushButton(QStringLiteral("Rechner"), central);
    m_calculatorButton->setObjectName(QStringLiteral("ButtonRechner"));
    switches->addWidget(m_calculatorButton);
    m_onTopButton = new QPushButton(QStringLiteral("OnTop"), central);
    m_onTopButton->setObjectName(QStringLiteral("ButtonOnTop"));
    connect(m_onTopButton, &QPushButton::clicked, this,
            [this] { setOnTop(!Settings::instance().immerOben); });
    switches->addWidget(m_onTopButton);
    m_onTopIndicator = new QLabel(central);
    m_onTopIndicator->setObjectName(QStringLiteral("PanelOnTop"));
    m_onTopIndicator->setFixedSize(14, 22);
    switches->addWidget(m_onTopIndicator);
    Appearance::instance().addActiveButton(m_onTopButton, [] { return Settings::instance().immerOben; });
    Appearance::instance().addIndicator(m_onTopIndicator, [] { return Settings::instance().immerOben; });
    auto* mini = new QPushButton(QStringLiteral("Mini."), central);
    mini->setObjectName(QStringLiteral("ButtonMini"));
    connect(mini, &QPushButton::clicked, this, &QWidget::showMinimized);
    switches->addWidget(mini);
    m_printIndicator = new QLabel(QStringLiteral(" Druckvorschau "), central);
    m_printIndicator->setObjectName(QStringLiteral("PanelDruckvorschau"));
    m_printIndicator->setAutoFillBackground(true);
    m_printIndicator->setAlignment(Qt::AlignCenter);
    switches->addWidget(m_printIndicator);
    switches->addStretch();
    right->addLayout(switches);

    m_rightColumn = new QWidget(central);
    m_rightColumn->setLayout(right);
    m_rightColumn->setFixedWidth(410);
    columns->addWidget(m_rightColumn);
    outer->addLayout(columns, 1);

    // The progress panel, placed by the task that shows it.
    m_progressPanel = new QWidget(central);
    m_progressPanel->setObjectName(QStringLiteral("PanelFortschritt"));
    m_progressPanel->setAutoFillBackground(true);
    auto* pl = new QHBoxLayout(m_progressPanel);
    m_progressBar = new QProgressBar(m_progressPanel);
    pl->addWidget(m_progressBar);
    m_progressPanel->setGeometry(700, 400, 440, 40);

    setCentralWidget(central);
}

void MainWindow::buildStatusBar() {
    const int widths[kStatusPanels] = {40, 180, 420, 0, 10, 10, 200};
    for (int i = 0; i < kStatusPanels; ++i) {
        auto* l = i == 3 ? new ElidingPanel(this)
                         : new QLabel(i == 4 || i == 5 ? QStringLiteral(" ") : QString(), this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0)
            l->setMinimumWidth(widths[i]);
        l->setFrameShape(QFrame::StyledPanel);
        if (i == 3)
            statusBar()->addWidget(l, 1);
        else
            statusBar()->addWidget(l);
        m_status[i] = l;
    }
}

// ---- composition ------------------------------------------------------------------------

void MainWindow::composeParts() {
    m_categoryPanel->setSession(&m_session);
    m_periodBar->setSession(&m_session);

    // The tabs, in the order of the tab control; one line each.
    addPart(m_bookingsTab = new BookingsTab);
    addPart(new CompaniesTab);
    auto* costCentres = new CostCentresTab;
    addPart(costCentres);
    auto* charts = new ChartsTab;
    addPart(charts);
    auto* annual = new AnnualOverviewTab;
    addPart(annual);
    auto* notesTab = new NotesTab;
    addPart(notesTab);
    connect(costCentres, &CostCentresTab::noteSheetRequested, notesTab,
            [notesTab](qint64 id) { notesTab->showSheet(id); });
    addPart(new RegistersTab);

    // The panels beside the tabs.
    m_calendar = new CalendarPanel(m_calendarHost);
    m_calendarHost->layout()->addWidget(m_calendar);
    addPart(m_calendar);
    auto* todo = new TodoPanel;
    m_calendar->setTodoWidget(todo);
    addPart(todo);

    // Events in the calendar's list panel, timers on the notes tab, reminders when a book opens.
    auto* events = new EventsList;
    addPart(events);
    events->attachTo(m_calendar);
    connect(events, &EventsList::showMonthRequested, m_periodBar, &PeriodBar::setPeriod);
    auto* timers = new TimerPanel;
    addPart(timers);
    // Until the notes tab takes the panel, it fills the tab's page.
    notesTab->setTimerPanel(timers);
    new ReminderCheck(*m_context, this);

    // The savings total in the book panel; the calculator beside the booking window.
    auto* savings = new SavingsPanel(m_bookList->savingsLabel());
    addPart(savings);
    connect(savings, &SavingsPanel::calendarFocusRequested, m_calendar->grid(),
            qOverload<>(&QWidget::setFocus));
    m_calculator = new CalculatorWindow(this);
    BookingDialog* booking = m_bookingsTab->bookingDialog();
    m_calculator->setBookingWindow(booking);
    m_calendar->setCalculatorAvailable(true);
    connect(m_calendar, &CalendarPanel::calculatorRequested, m_calculator, &CalculatorWindow::toggle);
    connect(m_calculatorButton, &QPushButton::clicked, m_calculator, &CalculatorWindow::toggle);
    connect(booking, &BookingDialog::calculatorRequested, m_calculator,
            &CalculatorWindow::bookingButtonClicked);
    connect(booking, &BookingDialog::calculatorAutostartOn, m_calculator,
            &CalculatorWindow::autostartSwitchedOn);
    connect(booking, &BookingDialog::calculatorDockingOn, m_calculator, &CalculatorWindow::dockingSwitchedOn);
    connect(booking, &BookingDialog::calculatorMiddleLeftRequested, m_calculator,
            &CalculatorWindow::placeMiddleLeft);
    connect(m_calculator, &CalculatorWindow::transferRequested, booking, &BookingDialog::takeCalculatorValue);
    connect(m_bookingsTab, &BookingsTab::amountClicked, m_calculator, &CalculatorWindow::appendAmount);
    // A calculator still open at the end keeps its place for the next start.
    m_context->addExitStep(0, [this] { m_calculator->close(); });

    // The bookings tab's place in the rest of the window.
    m_bookingsTab->attachPeriodBar(m_periodBar);
    charts->attachPeriodBar(m_periodBar);
    addPart(new AnnualBookingsPanels(m_bookingsTab, m_periodBar));
    connect(annual, &AnnualOverviewTab::monthChosen, m_periodBar, &PeriodBar::setPeriod);
    connect(m_bookingsTab, &BookingsTab::transferRequested, this, [this] {
        m_bookingsTab->transferToOtherBook(QStringLiteral("  ") + withoutMdb(currentBookName()));
    });
    connect(m_bookingsTab, &BookingsTab::openHomepage, this,
            [](const QString& address) { BrowserChoice::instance().open(address); });
    auto* companies = qobject_cast<CompaniesTab*>(part(QStringLiteral("TabFirmen")));
    companies->setBrowserOpener([](const QString& address) { BrowserChoice::instance().open(address); });
    connect(m_bookingsTab, &BookingsTab::goToCompany, companies, &CompaniesTab::goToCompany);
    connect(m_bookingsTab, &BookingsTab::goToCostCentre, costCentres, &CostCentresTab::goToCostCentre);
    connect(m_bookingsTab, &BookingsTab::changeSeriesRequested, costCentres, &CostCentresTab::changeSeries);
    connect(m_periodBar, &PeriodBar::resetRequested, this, [this](bool) {
        m_categoryPanel->selectNodeQuietly(QString(), QString());
        m_categoryPanel->tree()->setFocus();
    });
    connect(m_calendar, &CalendarPanel::currentMonthAllRequested, m_periodBar, &PeriodBar::reset);
    connect(m_calendar, &CalendarPanel::todayRequested, this, [this] {
        m_bookingsTab->setDayDate(Clock::today());
        m_periodBar->reset();
    });
    connect(m_bookList, &BookListController::bookCountChanged, this, [this](int books) {
        m_bookingsTab->setCommandEnabled(BookingsTab::Command::Transfer, books >= 2);
    });
    connect(m_bookList, &BookListController::switching, this, [this] {
        m_tabs->setCurrentIndex(0);
        m_bookingsTab->rememberBooking(0);
        m_bookingsTab->pressAllKinds();
    });
    connect(m_bookList, &BookListController::endRequested, this,
            [this] { QTimer::singleShot(0, this, &QWidget::close); });

    // Quick start, browsers, the storage places and the update check.
    auto* quickStart = new QuickStartPanel;
    m_quickStartHost->layout()->addWidget(quickStart);
    addPart(quickStart);
    BrowserChoice::instance().attach(*m_context);
    m_driveWatch = new DriveWatch(*m_context, this);
    m_updateCheck = new UpdateCheck(*m_context, this);

    // Main password and bank access.
    m_bank = new BankAccess(this);
    m_bank->setBrowserOpener([](const QString& address) { BrowserChoice::instance().open(address); });
    m_bank->setSession(&m_session);
    m_bankHost->layout()->addWidget(m_bank->bankBlock());
    ReconcileDialog* reconcile = m_bookingsTab->reconcileDialog();
    reconcile->setBankButtonsShown(true);
    connect(reconcile, &ReconcileDialog::bankUserRequested, m_bank, &BankAccess::copyUserFromBlock);
    connect(reconcile, &ReconcileDialog::bankPasswordRequested, m_bank, &BankAccess::copyPinFromBlock);
    connect(reconcile, &ReconcileDialog::bankSiteRequested, m_bank, &BankAccess::openBankSite);
    connect(m_bookList, &BookListController::listMenuRequested, this, [this](QMenu* menu) {
        // Opening the popup puts the book's BIC on the clipboard, ready for a transfer form.
        if (m_session.isOpen())
            if (const auto bank = BankData::read(m_session.book()); bank && !bank->bic.isEmpty())
                QGuiApplication::clipboard()->setText(bank->bic);
        m_bank->addIbanBicMenu(menu);
        QAction* backup = menu->addAction(QStringLiteral("DB Sicherung"));
        connect(backup, &QAction::triggered, this, &MainWindow::openBackupDialog);
    });
    // The main password typed on the company tab and in the bank block is one.
    connect(m_bank, &BankAccess::mainPasswordLeft, companies, &CompaniesTab::takeMainPassword);
    connect(companies, &CompaniesTab::mainPasswordLeft, m_bank, &BankAccess::takeMainPassword);
    connect(m_bank, &BankAccess::mainPasswordChanged, companies, &CompaniesTab::clearMainPassword);
    adoptAction("MenuFeiertage", m_calendar->holidaysAction());
    adoptAction("MenuMainPasswort", m_bank->mainPasswordAction());
    adoptAction("MenuBankDaten", m_bank->bankDataAction());
    adoptAction("MenuBenutzer", m_bank->userAction());
    adoptAction("MenuPassword", m_bank->pinAction());

    // "Design / Farben", laid over the left part of the window; it needs the calendar and
    // the to-do list, so it comes after them.
    addPart(new AppearancePanel);
    connect(&Appearance::instance(), &Appearance::statusTextChanged, this,
            [this](const QString& text) { m_status[1]->setText(text); });
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, &MainWindow::showRestoredPresets);

    // The main window's own dialogs.
    m_infoHeaderDialog = new InfoHeaderDialog(this);
    m_backupDialog = new BackupDialog(this);
    m_backupDialog->setSession(&m_session);
    connect(m_backupDialog, &BackupDialog::statusChanged, this, &MainWindow::showBookStatus);
    connect(m_backupDialog, &BackupDialog::progress, this, &MainWindow::showProgress);

    // The window's steps of the open-book sequence; the parts follow at their places.
    m_session.addOpenStep(BookSession::StepStatus, [this] {
        showBookStatus();
        m_autoBookingMenu->setEnabled(m_session.hasCompanies());
        // The date of the last automatic booking from the book replaces the settings' one.
        if (!m_session.settingsRow().letzterAutoeintrag.isEmpty())
            Settings::instance().letztercheck = m_session.settingsRow().letzterAutoeintrag;
    });
    m_session.addOpenStep(BookSession::StepTitle, [this] { updateTitle(); });
    m_session.addOpenStep(BookSession::StepTree, [this] { showTree(m_tabs->currentIndex()); });
    for (MainPart* p : m_parts) {
        m_session.addOpenStep(p->openOrder(), [p] { p->bookOpened(); });
        m_session.addCloseStep(BookSession::CloseViews, [p] { p->bookClosing(); });
    }
    // After the parts' own last steps: the sequence ends with the tree's focus.
    m_session.addOpenStep(BookSession::StepLast, [this] {
        showTabStatusTitle();
        m_categoryPanel->tree()->setFocus();
    });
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

void MainWindow::addPart(MainPart* part) {
    if (!part->caption().isEmpty())
        m_tabs->addTab(part, part->caption());
    m_parts.push_back(part);
    part->build(*m_context);
}

MainPart* MainWindow::part(const QString& objectName) const {
    for (MainPart* p : m_parts)
        if (p->objectName() == objectName)
            return p;
    return nullptr;
}

QTreeWidget* MainWindow::tree() const {
    return m_categoryPanel->tree();
}

QString MainWindow::currentBookName() const {
    return m_bookList->currentName();
}

QString MainWindow::statusText(int panel) const {
    return m_status[panel] ? m_status[panel]->text() : QString();
}

void MainWindow::applySettings() {
    const Settings& s = Settings::instance();
    setOnTop(s.immerOben);
    updatePrintPreviewIndicator();
    m_summaryAction->setChecked(s.auswertungzeigen);
    // The stored style (a name not offered leaves the plain style and says so), then the
    // own colours on top.
    Appearance::instance().applyStyle(AppearanceOptions::styleAtStart(s.fdefaultStyleName));
    m_status[1]->setText(Appearance::instance().statusText());
    Appearance::instance().repaintColours();
}

void MainWindow::showRestoredPresets() {
    // The options of "Standard Wiederherstellen" with presets, shown where they live.
    const Settings& s = Settings::instance();
    setOnTop(s.immerOben);
    updatePrintPreviewIndicator();
    showBookStatus();
    m_calendar->applySettings();
    m_categoryPanel->applySettings();
}

void MainWindow::updatePrintPreviewIndicator() {
    QPalette p = m_printIndicator->palette();
    p.setColor(QPalette::Window, fromColourNumber(Settings::instance().druckvorschau ? 8453888 : 5855743));
    p.setColor(QPalette::WindowText, Qt::black);
    m_printIndicator->setPalette(p);
    m_printPreviewAction->setChecked(Settings::instance().druckvorschau);
}

void MainWindow::setOnTop(bool on) {
    Settings::instance().immerOben = on;
    OnTopSuspend::setStayOnTop(on);
    Appearance::instance().refreshActiveButton(m_onTopButton);
    Appearance::paintIndicator(m_onTopIndicator, on);
    m_categoryPanel->tree()->setFocus();
}

// ---- choosing and opening books ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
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
    QPoint p(s.mainleft, s.maintop);
    // A position from a screen that is gone (or a value edited by hand) is brought back
    // onto a visible screen, with the title bar reachable.
    QScreen* screen = QGuiApplication::screenAt(p + QPoint(40, 10));
    if (!screen)
        screen = QGuiApplication::screenAt(p + QPoint(width() / 2, 10));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        p.setX(std::clamp(p.x(), area.left() - width() + 200, std::max(area.left(), area.right() - 200)));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - 80)));
        // Where the whole window fits on the screen, it is shown whole.
        if (width() <= area.width())
            p.setX(std::clamp(p.x(), area.left(), area.right() + 1 - width()));
        if (height() <= area.height())
            p.setY(std::min(p.y(), area.bottom() + 1 - height()));
    }
    setGeometry(QRect(p, size()));
}

void MainWindow::rememberPosition() {
    Settings::instance().mainleft = geometry().x();
    Settings::instance().maintop = geometry().y();
}

void MainWindow::setOneOffLabel(const QString& label) {
    if (!m_session.isOpen())
        return;
    m_session.setOneOffLabel(label);
    m_tabs->setCurrentIndex(0);
    tabChanged(0);
}

void MainWindow::editInfoHeader() {
    if (!m_session.isOpen())
        return;
    OnTopSuspend guard;
    m_session.checkExternalChanges();
    m_infoHeaderDialog->setText(m_session.settingsRow().infokopfzeile);
    if (m_infoHeaderDialog->exec() != QDialog::Accepted)
        return;
    m_session.setInfoHeader(m_infoHeaderDialog->text());
    updateTitle();
}

void MainWindow::updateTitle() {
    QString t = m_titleText + QStringLiteral("  -     ***   ") + withoutMdb(currentBookName()) +
                QStringLiteral("   ***     Heute: ") + shortDate(Clock::today());
    const QString header = m_session.settingsRow().infokopfzeile;
    if (m_session.isOpen() && !header.isEmpty())
        t += QStringLiteral("   /   ") + header;
    setWindowTitle(t);
}

void MainWindow::showBookStatus() {
    const Settings& s = Settings::instance();
    m_status[3]->setText(
        QStringLiteral(" DB-Pfad = ") + m_session.path() + QStringLiteral(" / V") + m_session.versionText() +
        QStringLiteral(" (letzte Sicherung: ") + s.letztesicherung + QStringLiteral(" / ") +
        Settings::cycleName(s.sicherzyklus) + QStringLiteral(" / ") +
        (s.automatisch ? QStringLiteral("autom.") : QStringLiteral("manuell")) + QLatin1Char(')'));
    m_status[3]->setToolTip(m_status[3]->text().trimmed());
}

void MainWindow::showTabStatusTitle() {
    if (auto* p = qobject_cast<MainPart*>(m_tabs->currentWidget()); p && !p->statusTitle().isEmpty())
        m_status[2]->setText(p->statusTitle());
}

// ---- tabs ------------------------------------------------------------------------------

void MainWindow::tabChanged(int index) {
    const int previous = m_currentTab;
    m_currentTab = index;
    m_periodBar->tabShown(index);
    if (auto* left = qobject_cast<MainPart*>(m_tabs->widget(previous)); left && previous != index)
        left->hidden();
    if (!m_session.isOpen())
        return;
    showBookStatus();
    showTabStatusTitle();
    // The tree follows the tab; with sub-categories hidden it stays as it is between the
    // bookings, charts and registers tabs, and the notes tab leaves it alone.
    const int bookings = 0, charts = 3, notes = 5, registers = 6;
    // The fixed-cost evaluation's tree belongs to the bookings tab alone.
    const bool keep = (index == bookings || index == charts || index == registers) &&
                      (previous == bookings || previous == registers) &&
                      m_categoryPanel->subcategoriesHidden() && !m_categoryPanel->fixedCostEvaluation();
    if (index != notes && !keep)
        showTree(index);
    if (auto* shown = qobject_cast<MainPart*>(m_tabs->widget(index)))
        shown->shown();
    Q_EMIT m_context->tabChanged(m_tabs->widget(index)->objectName(), index);
}

void MainWindow::showTree(int index) {
    auto* tab = qobject_cast<MainPart*>(m_tabs->widget(index));
    if (!tab)
        return;
    const bool own = tab->fillTree(m_categoryPanel->tree());
    m_categoryPanel->setTab(index, tab->treeMode(), own);
    if (!own)
        m_categoryPanel->readCategoryTree();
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
    if (isVisible() && !m_ending)
        rememberPosition();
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
    if (s.letztercheck.isEmpty() && m_session.settingsRow().letzterAutoeintrag.isEmpty())
        s.letztercheck = shortDate(Clock::today());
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
    s.letzteDatenbank = currentBookName();
    if (isVisible())
        rememberPosition();
    QString error;
    if (!s.writeAtExit(Home::settingsFile(), &error))
        Messages::error(error);
    m_session.close();
}
