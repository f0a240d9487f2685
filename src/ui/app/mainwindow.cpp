#include "mainwindow.h"

#include "app/clock.h"
#include "app/crypt.h"
#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/viewstate.h"
#include "bookings/bookingdelete.h"
#include "bookings/reconcile.h"
#include "infoheaderdialog.h"
#include "store/backup.h"
#include "store/bookinfo.h"
#include "store/booklist.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingstab.h"
#include "ui/bookings/movebookingsdialog.h"
#include "ui/bookings/periodbar.h"
#include "ui/bookings/reconciledialog.h"
#include "ui/bookings/sumspanel.h"
#include "ui/bookings/transferdialog.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/categories/categorydialog.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/choicedialog.h"
#include "ui/common/colours.h"
#include "ui/common/ontop.h"
#include "ui/store/backupdialog.h"
#include "ui/store/bookpathcleanupdialog.h"
#include "ui/store/newbookdialog.h"
#include "ui/utilities/bankaccess.h"
#include "ui/utilities/bankblock.h"
#include "utilities/bankdata.h"
#include <QClipboard>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString withoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// "Fav1Datenbank" and the other favourite fields by index.
QString& favBook(int i) {
    Settings& s = Settings::instance();
    QString* f[] = {&s.fav1Datenbank, &s.fav2Datenbank, &s.fav3Datenbank, &s.fav4Datenbank};
    return *f[i];
}
QString& favName(int i) {
    Settings& s = Settings::instance();
    QString* f[] = {&s.fav1name, &s.fav2name, &s.fav3name, &s.fav4name};
    return *f[i];
}

QString buttonStyle(const QColor& text) {
    return QStringLiteral("QPushButton { color: %1; }").arg(text.name());
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    OnTopSuspend::setMainWindow(this);
    setFixedSize(1840, 960);

    m_book.afterConnect = [this](Book& b) { afterConnect(b); };
    m_book.beforeDisconnect = [this](Book& b) { beforeDisconnect(b); };

    buildCentre();
    buildMenus();
    buildStatusBar();

    m_dbnameform = new NewBookDialog(this);
    m_dbpruefform = new BookPathCleanupDialog(this);
    m_zusatzform = new InfoHeaderDialog(this);
    m_katform = new CategoryDialog(this);
    m_katform->setBook(&m_book);
    m_categoryPanel->setBook(&m_book);
    connect(m_katform, &CategoryDialog::slotAssigned, this, [this] { m_bookingsTab->refreshWatchLabels(); });
    m_sicherungform = new BackupDialog(this);
    m_sicherungform->closeBook = [this] { m_book.close(); };
    m_sicherungform->reopenBook = [this] {
        QString error;
        if (!m_book.path().isEmpty() && !m_book.open(m_book.path(), &error))
            Messages::error(error);
        DBanzeige(m_dbName);
    };
    m_sicherungform->refreshStatus = [this] { refreshStatusPanel3(); };
    m_sicherungform->openBookPath = [this] { return m_book.isOpen() ? m_book.path() : QString(); };
    m_sicherungform->progress = [this](int value, int maximum) { showProgress(value, maximum); };
    connectBookingsTab();
    m_umbuchform = new TransferDialog(this);
    m_umbuchform->onBooked = [this] { m_bookingsTab->tabelleanzeigen(true); };
    m_multiform = new MoveBookingsDialog(this);
    m_multiform->onClosed = [this] { m_bookingsTab->tabelleanzeigen(false); };
    m_multiform->onManageCategories = [this] { katverwalten(0); };
    m_categoryPanel->moveBookingsAction()->setProperty("built", true);
    connect(m_categoryPanel->moveBookingsAction(), &QAction::triggered, this,
            &MainWindow::einzelbuchungenVerschieben);
    m_abgleichform = new ReconcileDialog(this);
    m_abgleichform->onClosed = [this] { m_bookingsTab->tabelleanzeigen(false); };
    m_abgleichform->onBankUser = [this] { m_bank->bankBenutzer(); };
    m_abgleichform->onBankPassword = [this] { m_bank->bankPw(); };
    m_abgleichform->onBankSite = [this] { m_bank->ieBank(); };
    m_ausgabeform = new BookingDialog(this);
    m_ausgabeform->setBook(&m_book);
    m_ausgabeform->mainWindow = this;
    m_ausgabeform->onBooked = [this](qint64 nr) { refreshBookings(nr); };
    m_ausgabeform->onManageCategories = [this] { katverwalten(0); };
    m_categoryPanel->bookEntryAction()->setEnabled(true);
    connect(m_categoryPanel, &CategoryPanel::bookEntryRequested, this, &MainWindow::auseingabebuchen);
    connect(m_dbpruefform, &BookPathCleanupDialog::listChanged, this, [this] { DBanzeige(m_dbName); });
    m_bank = new BankAccess(this);
    // Menu entries whose actions belong to the parts that carry them out.
    const std::pair<const char*, QAction*> owned[] = {{"MenuFeiertage", m_calendar->feiertageAction()},
                                                      {"MenuMainPasswort", m_bank->mainPasswordAction()},
                                                      {"MenuBankDaten", m_bank->bankDataAction()},
                                                      {"MenuBenutzer", m_bank->userAction()},
                                                      {"MenuPassword", m_bank->pinAction()}};
    for (const auto& [name, action] : owned) {
        QAction* placeholder = findChild<QAction*>(QLatin1String(name));
        if (!placeholder)
            continue;
        for (QMenu* m : menuBar()->findChildren<QMenu*>())
            if (m->actions().contains(placeholder)) {
                m->insertAction(placeholder, action);
                m->removeAction(placeholder);
            }
    }
    m_bankHost->layout()->addWidget(m_bank->bankBlock());

    // 1. Cleared mark, first tab, progress panel hidden.
    BookSchema::updatedMark() = false;
    PageControl1->setCurrentIndex(Buchungen);
    ProgressPanel->hide();

    // 3. Title text from the program version.
    m_titleText = QStringLiteral("Talerwerk2 - Version %1.%2.%3")
                      .arg(TW_VERSION_MAJOR)
                      .arg(TW_VERSION_MINOR)
                      .arg(TW_VERSION_PATCH);
    setWindowTitle(m_titleText);

    // 4./5. The book list and the folders beside the program.
    QString layoutError;
    if (!Home::ensureLayout(&layoutError))
        Messages::error(layoutError);
    BookList list;
    list.load();
    if (!list.problems().isEmpty())
        Messages::warning(QStringLiteral("Die Liste der Datenbanken \"DB.txt\" ist fehlerhaft:\r\n") +
                          list.problems().join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\nDie Datei selbst bleibt unverändert."));

    // 6. Fixed headers.
    m_status[2]->setText(QStringLiteral("Einzelübersicht"));

    // 7. Today as the current period.
    resetPeriod();

    // 8./9./10. Settings.
    Settings::instance().read(Home::settingsFile());
    applySettings();
    m_calendar->applySettings();
    m_calendar->setPeriod(ViewState::instance().year, ViewState::instance().month);
    m_categoryPanel->applySettings();
}

MainWindow::~MainWindow() {
    m_book.beforeDisconnect = nullptr;
    m_book.afterConnect = nullptr;
}

void MainWindow::buildMenus() {
    auto add = [](QMenu* menu, const QString& text, bool enabled = false) {
        QAction* a = menu->addAction(text);
        a->setEnabled(enabled);
        return a;
    };
    // Entries whose part of the program is not built yet stay disabled.
    QMenu* programm = menuBar()->addMenu(QStringLiteral("Programm"));
    m_autoBookingMenu = programm->addMenu(QStringLiteral("autom.Buchungen"));
    QMenu* atEnd = m_autoBookingMenu->addMenu(QStringLiteral("bei Programmende alle"));
    auto* cycleGroup = new QActionGroup(this);
    const QStringList cycles = {QStringLiteral("Monate"), QStringLiteral("2 Monate (Standard)"),
                                QStringLiteral("3 Monate")};
    for (int i = 0; i < cycles.size(); ++i) {
        QAction* a = atEnd->addAction(cycles.at(i));
        a->setCheckable(true);
        a->setActionGroup(cycleGroup);
        a->setChecked(Settings::instance().autozyklus == i + 1);
        connect(a, &QAction::triggered, this, [i] { Settings::instance().autozyklus = i + 1; });
    }
    connect(m_autoBookingMenu, &QMenu::aboutToShow, this, [cycleGroup] {
        const auto actions = cycleGroup->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions.at(i)->setChecked(Settings::instance().autozyklus == i + 1);
    });
    m_summaryAction = m_autoBookingMenu->addAction(QStringLiteral("Zusammenfassung Anzeigen"));
    m_summaryAction->setCheckable(true);
    connect(m_summaryAction, &QAction::toggled, this,
            [](bool on) { Settings::instance().auswertungzeigen = on; });
    m_autoBookingMenu->setEnabled(false);
    add(programm, QStringLiteral("Main-Passwort"))->setObjectName(QStringLiteral("MenuMainPasswort"));
    programm->addAction(m_categoryPanel->manageAction());
    QAction* header = add(programm, QStringLiteral("Zusatz-Info Kopfzeile"), true);
    connect(header, &QAction::triggered, this, &MainWindow::editInfoHeader);
    QAction* autoUpdate = add(programm, QStringLiteral("Auto-Update-Check"));
    autoUpdate->setCheckable(true);
    QAction* timer = add(programm, QStringLiteral("Timer  nur 1 x in 12 Stunden"));
    timer->setCheckable(true);
    QAction* todo = add(programm, QStringLiteral("To-Do-Liste autom.speichern"));
    todo->setCheckable(true);
    m_printPreviewAction = add(programm, QStringLiteral("Druckvorschau"), true);
    m_printPreviewAction->setCheckable(true);
    connect(m_printPreviewAction, &QAction::triggered, this, [this](bool on) {
        Settings::instance().druckvorschau = on;
        updatePrintPreviewIndicator();
    });
    QAction* testPos = add(programm, QStringLiteral("Test Position"), true);
    connect(testPos, &QAction::triggered, this, [this] {
        Messages::information(QStringLiteral("links: %1 / oben: %2").arg(geometry().x()).arg(geometry().y()));
    });
    connect(programm, &QMenu::aboutToShow, this, [this, autoUpdate, todo, timer] {
        const Settings& s = Settings::instance();
        m_printPreviewAction->setChecked(s.druckvorschau);
        todo->setChecked(s.todoAutomatischSpeichern);
        autoUpdate->setChecked(s.automatischesUpdate);
        timer->setChecked(s.timer1xProSitzung);
        m_summaryAction->setChecked(s.auswertungzeigen);
    });

    QMenu* einst = menuBar()->addMenu(QStringLiteral("Einstellungen"));
    add(einst, QStringLiteral("Design / Farben"));
    add(einst, QStringLiteral("Prog. in Screen Mitte"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+F1")));
    add(einst, QStringLiteral("Chart Favoriten"));
    add(einst, QStringLiteral("Bank-Daten / Login"))->setObjectName(QStringLiteral("MenuBankDaten"));
    add(einst, QStringLiteral("lokale Feiertage"))->setObjectName(QStringLiteral("MenuFeiertage"));
    connect(add(einst, QStringLiteral("Program-Position für Superabgleich"), true), &QAction::triggered, this,
            [this] {
                if (!m_book.isOpen())
                    return;
                prepareAbgleich();
                m_abgleichform->positionieren();
            });

    m_dbMenu = menuBar()->addMenu(QStringLiteral("Datenbank"));
    connect(add(m_dbMenu, QStringLiteral("Neue Datenbank erstellen"), true), &QAction::triggered, this,
            [this] { createNewBook(false); });
    connect(add(m_dbMenu, QStringLiteral("Datenbank hinzufügen (Pfad Angabe)"), true), &QAction::triggered,
            this, &MainWindow::addExistingBook);
    connect(add(m_dbMenu, QStringLiteral("Datenbank Pfade bereinigen"), true), &QAction::triggered, this,
            &MainWindow::cleanBookPaths);
    QMenu* oneOff = m_dbMenu->addMenu(QStringLiteral("Zyklus \"einmalig\" als  ???  Anzeigen"));
    m_oneOffGroup = new QActionGroup(this);
    const QStringList labels = {QStringLiteral("einmalig"), QStringLiteral("-"), QStringLiteral("*"),
                                QStringLiteral("#")};
    const QStringList captions = {QStringLiteral("\"einmalig\""), QStringLiteral("\" - \""),
                                  QStringLiteral("\" * \""), QStringLiteral("\" # \"")};
    for (int i = 0; i < labels.size(); ++i) {
        QAction* a = oneOff->addAction(captions.at(i));
        a->setCheckable(true);
        a->setActionGroup(m_oneOffGroup);
        a->setData(labels.at(i));
        connect(a, &QAction::triggered, this, [this, l = labels.at(i)] { setOneOffLabel(l); });
    }
    QAction* backup = add(m_dbMenu, QStringLiteral("DB Sicherung"), true);
    backup->setObjectName(QStringLiteral("MenuSicherung"));
    connect(backup, &QAction::triggered, this, &MainWindow::dbSicherung);
    connect(m_dbMenu, &QMenu::aboutToShow, this, [this, oneOff] {
        oneOff->setEnabled(m_book.isOpen());
        if (!m_book.isOpen())
            return;
        const QString label = BookInfo::oneOffLabel(m_book);
        for (QAction* a : m_oneOffGroup->actions())
            a->setChecked(a->data().toString() == label);
    });

    QMenu* bank = menuBar()->addMenu(QStringLiteral("Bank"));
    QMenu* browser = bank->addMenu(QStringLiteral("Standardrowser"));
    for (const char* b : {"Chrome", "Edge", "Firefox", "Brave", "AVG"})
        add(browser, QLatin1String(b));
    browser->setEnabled(false);
    add(bank, QStringLiteral("Benutzer >> Zwischenablage"))->setObjectName(QStringLiteral("MenuBenutzer"));
    add(bank, QStringLiteral("Password  >> Zwischenablage"))->setObjectName(QStringLiteral("MenuPassword"));

    QMenu* lw = menuBar()->addMenu(QStringLiteral("Laufwerke"));
    add(lw, QStringLiteral(" LW /Name / Pfad"));
    QMenu* interval = lw->addMenu(QStringLiteral("Check-Intervall"));
    for (const char* t : {"1 min", "3 min", "5 min", "10 min"})
        add(interval, QLatin1String(t));
    interval->setEnabled(false);
    add(lw, QStringLiteral("LW 1 -Check     Ein/Aus"));
    add(lw, QStringLiteral("LW 2 -Check     Ein/Aus"));

    QMenu* info = menuBar()->addMenu(QStringLiteral("Info / Update"));
    add(info, QStringLiteral("Version / Update"));
    add(info, QStringLiteral("Info Versionen"));

    QAction* help = menuBar()->addAction(QStringLiteral("Hilfe"));
    help->setEnabled(false);
    QAction* quit = menuBar()->addAction(QStringLiteral("Beenden"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildCentre() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(4);

    // Period bar above the tabs.
    m_periodBar = new PeriodBar(central);
    outer->addWidget(m_periodBar);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);

    // Left: category tree with its buttons.
    m_categoryPanel = new CategoryPanel(central);
    m_categoryPanel->setFixedWidth(250);
    TreeView1 = m_categoryPanel->tree();
    connect(m_categoryPanel, &CategoryPanel::selectionChanged, this, &MainWindow::treeSelectionChanged);
    connect(m_categoryPanel, &CategoryPanel::manageCategoriesRequested, this, [this] { katverwalten(0); });
    columns->addWidget(m_categoryPanel);

    // Centre: the seven tabs.
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const char* t : {"Buchungen", "Firmen", "Kostenstellen", "Charts", "Jahresübersicht",
                          "Merkzettel / Timer", "Register Verwaltung"}) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("Tab_%1").arg(PageControl1->count()));
        PageControl1->addTab(page, QString::fromUtf8(t));
    }
    {
        auto* bookingsPage = PageControl1->widget(Buchungen);
        auto* pageLayout = new QVBoxLayout(bookingsPage);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        m_bookingsTab = new BookingsTab(bookingsPage);
        pageLayout->addWidget(m_bookingsTab);
        m_bookingsTab->attachPeriodBar(m_periodBar);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
    columns->addWidget(PageControl1, 1);

    // Right: calendar, book panel, quick start, switches, to-do list.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    CalendarHost = new QWidget(central);
    CalendarHost->setObjectName(QStringLiteral("CalendarHost"));
    CalendarHost->setLayout(new QVBoxLayout);
    CalendarHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_calendar = new CalendarPanel(CalendarHost);
    CalendarHost->layout()->addWidget(m_calendar);
    right->addWidget(CalendarHost, 5);

    m_bankHost = new QWidget(central);
    m_bankHost->setObjectName(QStringLiteral("BankHost"));
    m_bankHost->setLayout(new QHBoxLayout);
    m_bankHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_bankHost, 0);

    auto* bookPanel = new QGroupBox(QStringLiteral("Aktive Datenbank"), central);
    bookPanel->setObjectName(QStringLiteral("PanelDatenbank"));
    auto* bookLayout = new QVBoxLayout(bookPanel);
    DBLabel = new QLabel(QStringLiteral("Datenbanken (ges. 0)"), bookPanel);
    bookLayout->addWidget(DBLabel);
    DBListBox = new QListWidget(bookPanel);
    DBListBox->setObjectName(QStringLiteral("DBListBox"));
    DBListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    DBListBox->setFixedHeight(96);
    bookLayout->addWidget(DBListBox);
    connect(DBListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { switchToEntry(DBListBox->row(item)); });
    connect(DBListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Opening the popup puts the book's BIC on the clipboard, ready for a transfer form.
        if (m_book.isOpen())
            if (const auto bank = BankData::read(m_book); bank && !bank->bic.isEmpty())
                QGuiApplication::clipboard()->setText(bank->bic);
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Neue Datenbank erstellen")), &QAction::triggered, this,
                [this] { createNewBook(false); });
        connect(menu.addAction(QStringLiteral("Datenbank hinzufügen (Pfad Angabe)")), &QAction::triggered,
                this, &MainWindow::addExistingBook);
        connect(menu.addAction(QStringLiteral("Datenbank Pfade bereinigen")), &QAction::triggered, this,
                &MainWindow::cleanBookPaths);
        m_bank->addIbanBicMenu(&menu);
        QAction* backup = menu.addAction(QStringLiteral("DB Sicherung"));
        if (QAction* menuBackup = findChild<QAction*>(QStringLiteral("MenuSicherung"))) {
            backup->setEnabled(menuBackup->isEnabled());
            connect(backup, &QAction::triggered, menuBackup, &QAction::trigger);
        }
        menu.exec(DBListBox->mapToGlobal(pos));
    });
    auto* favRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QStringLiteral("Fav.%1").arg(i + 1), bookPanel);
        b->setObjectName(QStringLiteral("FavButton%1").arg(i + 1));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { favouriteClicked(i); });
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, i, b](const QPoint& p) { showFavouriteMenu(i, b->mapToGlobal(p)); });
        auto* edit = new QLineEdit(bookPanel);
        edit->setObjectName(QStringLiteral("FavEdit%1").arg(i + 1));
        edit->hide();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this] { TreeView1->setFocus(); });
        connect(edit, &QLineEdit::editingFinished, this, [this, i] {
            if (m_favEdits[i]->isVisible())
                renameFavourite(i, m_favEdits[i]->text());
        });
        FavButtons[i] = b;
        m_favEdits[i] = edit;
        favRow->addWidget(b);
        favRow->addWidget(edit);
    }
    bookLayout->addLayout(favRow);
    auto* savings = new QLabel(bookPanel);
    savings->setObjectName(QStringLiteral("LabelSparsumme"));
    bookLayout->addWidget(savings);
    right->addWidget(bookPanel, 0);

    auto* quick = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        auto* b = new QPushButton(QStringLiteral("- leer %1 -").arg(i), central);
        b->setEnabled(false);
        quick->addWidget(b);
    }
    right->addLayout(quick);

    auto* switches = new QHBoxLayout;
    auto* calc = new QPushButton(QStringLiteral("Rechner"), central);
    calc->setEnabled(false);
    switches->addWidget(calc);
    m_onTopButton = new QPushButton(QStringLiteral("OnTop"), central);
    m_onTopButton->setObjectName(QStringLiteral("ButtonOnTop"));
    m_onTopButton->installEventFilter(this);
    connect(m_onTopButton, &QPushButton::clicked, this,
            [this] { setOnTop(!Settings::instance().immerOben); });
    switches->addWidget(m_onTopButton);
    m_onTopIndicator = new QLabel(central);
    m_onTopIndicator->setFixedSize(14, 22);
    m_onTopIndicator->setAutoFillBackground(true);
    switches->addWidget(m_onTopIndicator);
    auto* mini = new QPushButton(QStringLiteral("Mini."), central);
    connect(mini, &QPushButton::clicked, this, &QWidget::showMinimized);
    switches->addWidget(mini);
    m_printIndicator = new QLabel(QStringLiteral(" Druckvorschau "), central);
    m_printIndicator->setObjectName(QStringLiteral("PanelDruckvorschau"));
    m_printIndicator->setAutoFillBackground(true);
    m_printIndicator->setAlignment(Qt::AlignCenter);
    switches->addWidget(m_printIndicator);
    switches->addStretch();
    right->addLayout(switches);

    auto* rightBox = new QWidget(central);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(410);
    columns->addWidget(rightBox);
    outer->addLayout(columns, 1);

    // Progress panel, placed by the task that shows it.
    ProgressPanel = new QWidget(central);
    ProgressPanel->setObjectName(QStringLiteral("PanelFortschritt"));
    ProgressPanel->setAutoFillBackground(true);
    auto* pl = new QHBoxLayout(ProgressPanel);
    ProgressBar1 = new QProgressBar(ProgressPanel);
    pl->addWidget(ProgressBar1);
    ProgressPanel->setGeometry(700, 400, 440, 40);

    setCentralWidget(central);
}

void MainWindow::buildStatusBar() {
    const int widths[6] = {40, 180, 420, 0, 30, 30};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(i >= 4 ? QStringLiteral(" ") : QString(), this);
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

QString MainWindow::statusText(int panel) const {
    return m_status[panel] ? m_status[panel]->text() : QString();
}

void MainWindow::resetPeriod() {
    ViewState::instance().setToday();
}

void MainWindow::applySettings() {
    const Settings& s = Settings::instance();
    for (int i = 0; i < 4; ++i)
        FavButtons[i]->setText(favName(i));
    setOnTop(s.immerOben);
    updatePrintPreviewIndicator();
    m_summaryAction->setChecked(s.auswertungzeigen);
    QString style = s.fdefaultStyleName.isEmpty() ? QStringLiteral("Amakrits") : s.fdefaultStyleName;
    m_status[1]->setText(QStringLiteral(" Design: ") + style);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromColourNumber(s.hintergrundfarbe));
    setPalette(pal);
}

void MainWindow::updatePrintPreviewIndicator() {
    QPalette p = m_printIndicator->palette();
    p.setColor(QPalette::Window, fromColourNumber(Settings::instance().druckvorschau ? 8453888 : 5855743));
    m_printIndicator->setPalette(p);
    m_printPreviewAction->setChecked(Settings::instance().druckvorschau);
}

void MainWindow::setOnTop(bool on) {
    Settings::instance().immerOben = on;
    OnTopSuspend::setStayOnTop(on);
    const Settings& s = Settings::instance();
    m_onTopButton->setStyleSheet(on ? buttonStyle(fromColourNumber(s.aktivfarbe)) : QString());
    QPalette p = m_onTopIndicator->palette();
    p.setColor(QPalette::Window, on ? fromColourNumber(s.tastenfarbe) : QColor(192, 192, 192));
    m_onTopIndicator->setPalette(p);
    TreeView1->setFocus();
}

// ---- choosing and opening books ------------------------------------------------------

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    QTimer::singleShot(0, this, &MainWindow::chooseStartBook);
}

void MainWindow::chooseStartBook() {
    Settings& s = Settings::instance();
    BookList list;
    list.load();
    QString chosen;
    int favourite = -1;
    for (int i = 0; i < 2 && chosen.isEmpty(); ++i) {
        if (list.check(favBook(i))) {
            chosen = favBook(i);
            favourite = i;
        }
    }
    if (chosen.isEmpty() && list.check(s.letzteDatenbank))
        chosen = s.letzteDatenbank;

    if (!chosen.isEmpty()) {
        m_dbName = chosen;
        const QString path = list.pathOf(chosen).isEmpty() ? [&] {
            // a name found as part of a line: the line after the first such line
            const QStringList lines = list.lines();
            for (int i = 0; i + 1 < lines.size(); ++i)
                if (lines.at(i).contains(chosen))
                    return lines.at(i + 1);
            return QString();
        }()
                                                           : list.pathOf(chosen);
        SetProgrammDSN(path);
        if (favourite >= 0)
            paintFavourite(favourite, true);
        if (BookSchema::updatedMark())
            upgradeOtherBooks();
    } else {
        Messages::Choice c;
        c.beep = true;
        c.caption = QStringLiteral("Talerwerk2");
        c.text = QStringLiteral("Es wurde keine Datenbank gefunden!");
        c.bold = true;
        c.colour = 255; // red
        c.captions = {QStringLiteral("  Neue DB Erstellen  "), QStringLiteral("  DB auswählen  "),
                      QStringLiteral("  Programm beenden  ")};
        c.defaultButton = 1;
        c.escapeButton = 0;
        const int answer = Messages::current().choose(c);
        if (answer == 1) {
            createNewBook(true);
        } else if (answer == 2) {
            OnTopSuspend guard;
            const QString file =
                QFileDialog::getOpenFileName(this, QStringLiteral("Datenbank auswählen"), Home::bookFolder(),
                                             QStringLiteral("Datenbanken (*.mdb);;Alle Dateien (*)"));
            if (file.isEmpty())
                QTimer::singleShot(0, this, &QWidget::close);
            else if (!SetProgrammDSN(file))
                QTimer::singleShot(0, this, &QWidget::close);
        } else {
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
    restorePosition();
    TreeView1->setFocus();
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
    }
    setGeometry(QRect(p, size()));
}

void MainWindow::rememberPosition() {
    Settings::instance().mainleft = geometry().x();
    Settings::instance().maintop = geometry().y();
}

void MainWindow::upgradeOtherBooks() {
    BookList list;
    list.load();
    const QStringList lines = list.lines();
    if (lines.size() < 4) {
        Messages::information(
            QStringLiteral("Bei der Datenbank, Update ausgeführt. Programm , bitte manuell neu starten!"));
        BookSchema::updatedMark() = false;
        return;
    }
    Messages::information(QStringLiteral("%1 weitere Datenbanken gefunden, diese werden ebenfalls geupdatet!")
                              .arg(lines.size() / 2 - 1));
    const QString firstPath = m_book.path();
    int count = 1;
    for (int i = 1; i < lines.size(); i += 2) {
        const QString path = lines.at(i);
        if (!QFileInfo(path).isFile()) {
            Messages::information(QStringLiteral("KEIN UPDATE, DATENBANK NICHT GEFUNDEN >>>  ") + path);
            continue;
        }
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(firstPath).absoluteFilePath()) {
            Messages::information(QStringLiteral("UPDATE >>>  ") + path);
            BookSchema::updatedMark() = false;
            SetProgrammDSN(path);
            if (BookSchema::updatedMark())
                ++count;
            else
                Messages::information(QStringLiteral("KEIN UPDATE DURCHGEFÜHRT (AKTUELL) >>>  ") + path);
        }
        BookSchema::updatedMark() = false;
    }
    SetProgrammDSN(firstPath);
    BookSchema::updatedMark() = false;
    Messages::information(
        QStringLiteral("Bei  %1  Datenbanken, Updates ausgeführt. Programm , bitte manuell neu starten!")
            .arg(count));
}

bool MainWindow::SetProgrammDSN(const QString& path) {
    m_book.close();
    if (m_book.isOpen())
        return false;
    m_dbName = QFileInfo(path).fileName();
    writeDatenbanktoFile(path);
    QString error;
    const bool ok = m_book.open(path, &error);
    if (!ok)
        Messages::error(error);
    DBanzeige(m_dbName);
    return ok && m_book.isOpen();
}

void MainWindow::writeDatenbanktoFile(const QString& path) {
    // Only real books join the list.
    const auto kind = Book::fileKind(path);
    if (kind != Book::FileKind::Sqlite && kind != Book::FileKind::Empty)
        return;
    BookList list;
    QString error;
    if (!list.add(path, &error))
        Messages::error(error);
}

bool MainWindow::datenbankcheck(const QString& name) const {
    BookList list;
    list.load();
    return list.check(name);
}

QString MainWindow::ReadDatenbankfromFile(const QString& name) const {
    BookList list;
    list.load();
    return list.pathOf(name);
}

QString MainWindow::datenbankpfadausDSNermitteln(const QString& connection) {
    const int at = connection.indexOf(QLatin1String("Source="));
    if (at < 0)
        return QString();
    const int start = at + 7;
    int end = connection.indexOf(QLatin1String(";Mode=Share"), start);
    if (end < 0)
        end = connection.indexOf(QLatin1String(";Persist Security"), start);
    return end < 0 ? connection.mid(start) : connection.mid(start, end - start);
}

void MainWindow::DBanzeige(const QString& name) {
    BookList list;
    list.load();
    const QStringList names = list.names();
    DBListBox->clear();
    int current = -1;
    for (const QString& n : names) {
        if (n.trimmed().isEmpty())
            continue;
        DBListBox->addItem(QStringLiteral("  ") + withoutMdb(n));
        if (n == name)
            current = DBListBox->count() - 1;
    }
    DBLabel->setText(QStringLiteral("Datenbanken (ges. %1)").arg(DBListBox->count()));
    // A transfer needs a second book.
    m_bookingsTab->setCommandEnabled(BookingsTab::Command::Umbuchung, list.lineCount() >= 4);
    if (current >= 0)
        DBListBox->setCurrentRow(current);
}

void MainWindow::switchToEntry(int row) {
    if (row < 0 || row >= DBListBox->count())
        return;
    PageControl1->setCurrentIndex(Buchungen);
    m_infoHeader.clear();
    m_bookingsTab->rememberBooking(0);
    m_bookingsTab->pressAllKinds();
    const QString entry = DBListBox->item(row)->text();
    m_dbName = entry.mid(2) + QStringLiteral(".mdb");
    BookList list;
    list.load();
    const QString path = list.pathOf(m_dbName);
    if (list.check(m_dbName) && !path.isEmpty()) {
        SetProgrammDSN(path);
    } else {
        Messages::warning(QStringLiteral("Datenbank nicht gefunden, bitte Pfade prüfen!"));
        cleanBookPaths();
        // The open book stays the current one.
        if (m_book.isOpen())
            m_dbName = m_book.fileName();
        DBanzeige(m_dbName);
    }
    drawFavouriteButtons(entry);
    TreeView1->setFocus();
}

void MainWindow::drawFavouriteButtons(const QString& chosenEntry) {
    for (int i = 0; i < 4; ++i)
        paintFavourite(i,
                       !favBook(i).isEmpty() && chosenEntry.trimmed() + QStringLiteral(".mdb") == favBook(i));
}

void MainWindow::paintFavourite(int index, bool highlighted, bool hover) {
    QPushButton* b = FavButtons[index];
    b->setProperty("highlighted", highlighted);
    if (hover && Settings::instance().mausdunkel)
        b->setStyleSheet(buttonStyle(Qt::black));
    else
        b->setStyleSheet(highlighted ? buttonStyle(fromColourNumber(Settings::instance().aktivfarbe))
                                     : QString());
}

void MainWindow::favouriteClicked(int index) {
    const QString key = favBook(index);
    if (key.isEmpty())
        return;
    const QString part = withoutMdb(key);
    int found = -1;
    for (int i = 0; i < DBListBox->count(); ++i)
        if (DBListBox->item(i)->text().contains(part))
            found = i;
    if (found >= 0) {
        DBListBox->setCurrentRow(found);
        switchToEntry(found);
    }
}

void MainWindow::showFavouriteMenu(int index, const QPoint& pos) {
    QMenu menu(this);
    QMenu* set = menu.addMenu(QStringLiteral("Favorit %1 setzen (max 9)").arg(index + 1));
    for (int i = 0; i < 9 && i < DBListBox->count(); ++i) {
        const QString text = DBListBox->item(i)->text();
        QAction* a = set->addAction(text);
        a->setCheckable(true);
        a->setChecked(text.trimmed() + QStringLiteral(".mdb") == favBook(index));
        connect(a, &QAction::triggered, this, [this, index, text] { setFavourite(index, text); });
    }
    connect(menu.addAction(QStringLiteral("Taste umbenennen")), &QAction::triggered, this,
            [this, index] { startFavouriteRename(index); });
    menu.exec(pos);
}

void MainWindow::setFavourite(int index, const QString& entryText) {
    favBook(index) = entryText.trimmed() + QStringLiteral(".mdb");
    favName(index) = entryText.trimmed();
    FavButtons[index]->setText(favName(index));
    const QListWidgetItem* current = DBListBox->currentItem();
    drawFavouriteButtons(current ? current->text() : QString());
}

void MainWindow::startFavouriteRename(int index) {
    QLineEdit* e = m_favEdits[index];
    e->setText(FavButtons[index]->text());
    FavButtons[index]->hide();
    e->show();
    e->setFocus();
    e->selectAll();
}

void MainWindow::renameFavourite(int index, const QString& caption) {
    m_favEdits[index]->hide();
    FavButtons[index]->show();
    FavButtons[index]->setText(caption);
    favName(index) = caption;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < 4; ++i) {
        if (watched == FavButtons[i]) {
            if (e->type() == QEvent::Enter)
                paintFavourite(i, FavButtons[i]->property("highlighted").toBool(), true);
            else if (e->type() == QEvent::Leave)
                paintFavourite(i, FavButtons[i]->property("highlighted").toBool(), false);
        } else if (watched == m_favEdits[i] && e->type() == QEvent::FocusOut && m_favEdits[i]->isVisible()) {
            renameFavourite(i, m_favEdits[i]->text());
        }
    }
    if (watched == m_onTopButton) {
        if (e->type() == QEvent::Enter && Settings::instance().mausdunkel)
            m_onTopButton->setStyleSheet(buttonStyle(Qt::black));
        else if (e->type() == QEvent::Leave)
            m_onTopButton->setStyleSheet(Settings::instance().immerOben
                                             ? buttonStyle(fromColourNumber(Settings::instance().aktivfarbe))
                                             : QString());
    }
    return QMainWindow::eventFilter(watched, e);
}

bool MainWindow::createNewBook(bool atStart) {
    BookList list;
    list.load();
    OnTopSuspend guard;
    m_dbnameform->prepare(list.bookCount() == 0);
    const int result = m_dbnameform->exec();
    if (result != QDialog::Accepted) {
        if (atStart)
            QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    const QString fileName = m_dbnameform->cleanedName() + QStringLiteral(".mdb");
    const QString path = QDir(Home::bookFolder()).filePath(fileName);
    if (QFileInfo::exists(path)) {
        Messages::information(QStringLiteral("Diese Datenbank existiert schon! "));
        if (!m_book.isOpen() && !m_book.path().isEmpty())
            m_book.open(m_book.path());
        return false;
    }
    const QString previous = m_book.path();
    m_book.close();
    QString error;
    if (!Book::createEmpty(path, &error)) {
        Messages::error(error);
        if (!previous.isEmpty())
            m_book.open(previous);
        return false;
    }
    m_dbName = fileName;
    m_standardCategoriesForNew = m_dbnameform->standardCategories();
    const bool ok = m_book.open(path, &error);
    m_standardCategoriesForNew = false;
    if (!ok) {
        Messages::error(error);
        return false;
    }
    if (m_book.isOpen())
        writeDatenbanktoFile(path);
    DBanzeige(m_dbName);
    return m_book.isOpen();
}

void MainWindow::addExistingBook() {
    OnTopSuspend guard;
    QFileDialog dlg(this, QStringLiteral("Datenbank hinzufügen"), Home::bookFolder());
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("mdb"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString file = dlg.selectedFiles().first();
    // A file that is not a book is refused before the open book is closed.
    Book probe;
    QString error;
    const auto kind = Book::fileKind(file);
    if (kind != Book::FileKind::Sqlite && kind != Book::FileKind::Empty) {
        probe.open(file, &error);
        Messages::error(error);
        return;
    }
    SetProgrammDSN(file);
}

void MainWindow::cleanBookPaths() {
    OnTopSuspend guard;
    m_dbpruefform->prepare(m_book.isOpen() ? m_book.path() : QString());
    if (m_book.isOpen())
        m_dbName = m_book.fileName();
    m_dbpruefform->exec();
    DBanzeige(m_dbName);
}

void MainWindow::setOneOffLabel(const QString& label) {
    if (!m_book.isOpen())
        return;
    BookInfo::setOneOffLabel(m_book, label);
    ViewState::instance().oneOffLabel = label;
    PageControl1->setCurrentIndex(Buchungen);
    tabChanged(Buchungen);
}

void MainWindow::editInfoHeader() {
    if (!m_book.isOpen())
        return;
    OnTopSuspend guard;
    m_zusatzform->setText(m_infoHeader);
    if (m_zusatzform->exec() != QDialog::Accepted)
        return;
    const QString text = m_zusatzform->text();
    BookInfo::setInfoHeader(m_book, text);
    m_infoHeader = text;
    updateTitle();
}

// ---- the open-book sequence -----------------------------------------------------------

void MainWindow::afterConnect(Book& b) {
    // 1. Today as the period.
    resetPeriod();
    // 2. Schema.
    const auto result = BookSchema::ensure(b, m_standardCategoriesForNew);
    if (result.outcome == BookSchema::Outcome::NotABook) {
        m_book.beforeDisconnect = nullptr;
        b.close();
        m_book.beforeDisconnect = [this](Book& bk) { beforeDisconnect(bk); };
        return;
    }
    if (result.outcome == BookSchema::Outcome::CreateFailed) {
        m_book.beforeDisconnect = nullptr;
        b.close();
        m_book.beforeDisconnect = [this](Book& bk) { beforeDisconnect(bk); };
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (result.outcome == BookSchema::Outcome::Created || result.outcome == BookSchema::Outcome::Upgraded) {
        m_schemaReopen = true;
        QString error;
        const bool wasCreated = result.outcome == BookSchema::Outcome::Created;
        b.close();
        m_schemaReopen = false;
        if (!b.open(b.path(), &error)) {
            Messages::error(error);
            return;
        }
        if (wasCreated)
            Messages::information(
                QStringLiteral("Für eine Richtige Initialisierung, bitte das Programm neu starten!"));
        // 14. Quick-start buttons come with their own part.
        return;
    }
    m_versionText = result.versionText;
    m_versionNumber = result.versionNumber;
    // 3.
    refreshStatusPanel3();
    // 5. One-off label.
    ViewState::instance().oneOffLabel = BookInfo::oneOffLabel(b);
    // 6. Companies.
    m_hasCompanies = BookInfo::hasCompanies(b);
    m_autoBookingMenu->setEnabled(m_hasCompanies);
    // 7. The settings row; the cash fields, the preview switch, the start year and the
    // period kind are read by the period bar and the bookings tab (step 11).
    if (const auto row = BookInfo::readSettingsRow(b); row.found) {
        m_lastAutoBooking = row.letzterAutoeintrag;
        if (!m_lastAutoBooking.isEmpty())
            Settings::instance().letztercheck = m_lastAutoBooking;
        m_infoHeader = row.infokopfzeile;
        m_auswertungsjahr = row.auswertungsjahr;
    }
    // 8. The main password; a book still using the default one gets the warning.
    m_bank->setBook(&b);
    m_bank->checkDefaultPassword();
    // 9.
    updateTitle();
    // 10. Category tree (the cost-centre count comes with the cost centres).
    ViewState::instance().currentTab = PageControl1->currentIndex();
    if (PageControl1->currentIndex() == Firmen)
        fillCompanyTree();
    else
        m_categoryPanel->kategorieinlesen();
    // Holidays, events and the calendar of the current month.
    m_calendar->setBook(&b);
    m_calendar->setPeriod(ViewState::instance().year, ViewState::instance().month);
    // 11. The bookings of the current period.
    m_periodBar->setBook(&b);
    m_bookingsTab->setBook(&b);
    m_bookingsTab->tabelleanzeigen(true);
    updateStatusPanel2();
    if (onBookOpened)
        onBookOpened();
}

void MainWindow::beforeDisconnect(Book& b) {
    m_calendar->setBook(nullptr);
    m_bank->setBook(nullptr);
    if (m_schemaReopen) {
        m_bookingsTab->setBook(nullptr);
        m_periodBar->setBook(nullptr);
        return;
    }
    writeSettingsRow(b);
    m_bookingsTab->setBook(nullptr);
    m_periodBar->setBook(nullptr);
}

void MainWindow::writeSettingsRow(Book& b) {
    try {
        BookInfo::writeCashFields(b, m_bookingsTab->bargeldsumme(), m_bookingsTab->nochhaben(),
                                  m_bookingsTab->nochhabenname(), m_bookingsTab->extra(), m_auswertungsjahr);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Einstellungen der Datenbank konnten nicht gespeichert werden: ") +
                        e.message());
    }
}

void MainWindow::updateTitle() {
    QString t = m_titleText + QStringLiteral("  -     ***   ") + withoutMdb(m_dbName) +
                QStringLiteral("   ***     Heute: ") + shortDate(Clock::today());
    if (!m_infoHeader.isEmpty())
        t += QStringLiteral("   /   ") + m_infoHeader;
    setWindowTitle(t);
}

void MainWindow::refreshStatusPanel3() {
    const Settings& s = Settings::instance();
    m_status[3]->setText(QStringLiteral(" DB-Pfad = ") + m_book.path() + QStringLiteral(" / V") +
                         m_versionText + QStringLiteral(" (letzte Sicherung: ") + s.letztesicherung +
                         QStringLiteral(" / ") + Settings::cycleName(s.sicherzyklus) + QStringLiteral(" / ") +
                         (s.automatisch ? QStringLiteral("autom.") : QStringLiteral("manuell")) +
                         QLatin1Char(')'));
}

void MainWindow::updateStatusPanel2() {
    switch (PageControl1->currentIndex()) {
    case Buchungen:
        m_status[2]->setText(m_hasCompanies ? QStringLiteral("feste Buchungen zuletzt aktualisiert am:    ") +
                                                  m_lastAutoBooking
                                            : QStringLiteral("Diese Datenbank hat keine festen Buchungen !"));
        break;
    case Charts:
        m_status[2]->setText(QStringLiteral("Charts"));
        break;
    case RegisterVerwaltung:
        m_status[2]->setText(QStringLiteral("Register Verwaltung"));
        break;
    default:
        break;
    }
}

void MainWindow::tabChanged(int index) {
    const int previous = ViewState::instance().currentTab;
    ViewState::instance().currentTab = index;
    m_periodBar->tabShown(index);
    if (!m_book.isOpen())
        return;
    if (previous == Buchungen && index != Buchungen) {
        // The booking, its company and its cost centre are remembered for the other tabs.
        m_bookingsTab->rememberBooking(m_bookingsTab->currentNr());
        if (const Bookings::BookingRow* row = m_bookingsTab->currentRow()) {
            const QString none = QStringLiteral("Keine Angabe");
            const QString firma = m_bookingsTab->currentText(row->firma);
            const QString kostenstelle = m_bookingsTab->currentText(row->beschreibung);
            Settings::instance().firma = firma == none ? QString() : firma;
            Settings::instance().kostenstelle = kostenstelle == none ? QString() : kostenstelle;
        }
    }
    refreshStatusPanel3();
    updateStatusPanel2();
    // The tree follows the tab; with sub-categories hidden it stays as it is between
    // the bookings, charts and registers tabs.
    const bool keep = (index == Buchungen || index == Charts || index == RegisterVerwaltung) &&
                      (previous == Buchungen || previous == RegisterVerwaltung) &&
                      m_categoryPanel->subcategoriesHidden();
    if (index == Firmen)
        fillCompanyTree();
    else if (index != Merkzettel && !keep)
        m_categoryPanel->kategorieinlesen();
}

void MainWindow::fillCompanyTree() {
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("Alle Firmen anzeigen")});
    const QStringList letters = BookInfo::companyLetters(m_book);
    for (const QString& l : letters)
        new QTreeWidgetItem(root, QStringList{l});
    root->setExpanded(true);
}

void MainWindow::treeSelectionChanged() {
    if (!m_book.isOpen())
        return;
    if (PageControl1->currentIndex() == Buchungen) {
        m_bookingsTab->pressAllKinds();
        m_bookingsTab->tabelleanzeigen(false);
    }
}

void MainWindow::connectBookingsTab() {
    using C = BookingsTab::Command;
    m_bookingsTab->setCommandEnabled(C::Buchen, true);
    m_bookingsTab->setCommandEnabled(C::Aendern, true);
    m_bookingsTab->setCommandEnabled(C::Loeschen, true);
    m_bookingsTab->setCommandEnabled(C::Abgleich, true);
    m_bookingsTab->setCommandEnabled(C::SuperAbgleich, true);
    connect(m_bookingsTab, &BookingsTab::commandRequested, this, [this](BookingsTab::Command c, qint64 nr) {
        switch (c) {
        case C::Buchen:
            auseingabebuchen();
            break;
        case C::Aendern:
            buchungAendern(nr);
            break;
        case C::Loeschen:
            if (m_book.isOpen() && BookingDelete::buchungLoeschen(m_book, nr))
                m_bookingsTab->tabelleanzeigen(false);
            break;
        case C::Abgleich:
            abgleichUmschalten(nr);
            break;
        case C::SuperAbgleich:
            superAbgleich();
            break;
        case C::Umbuchung:
            umbuchung();
            break;
        default:
            break;
        }
    });
    connect(m_bookingsTab, &BookingsTab::reconcileRequested, this, &MainWindow::abgleichUmschalten);
    connect(m_bookingsTab, &BookingsTab::selectTreeRequested, this,
            [this](const QString& main, const QString& sub) {
                m_categoryPanel->selectNodeQuietly(main, sub);
                TreeView1->setFocus();
            });
    connect(m_bookingsTab, &BookingsTab::showSubcategoriesRequested, this, [this] {
        if (m_categoryPanel->subcategoriesHidden())
            m_categoryPanel->toggleSubcategories();
    });
    connect(m_bookingsTab, &BookingsTab::watchConfigureRequested, this,
            [this](int slot) { katverwalten(slot); });
    connect(m_bookingsTab, &BookingsTab::openHomepage, this,
            [](const QString& address) { Shell::current().openUrl(address); });
    connect(m_periodBar, &PeriodBar::periodChanged, this,
            [this] { m_calendar->setPeriod(ViewState::instance().year, ViewState::instance().month); });
    connect(m_periodBar, &PeriodBar::resetRequested, this, [this](bool) {
        m_categoryPanel->selectNodeQuietly(QString(), QString());
        TreeView1->setFocus();
    });
    connect(m_calendar, &CalendarPanel::currentMonthAllRequested, m_periodBar, &PeriodBar::reset);
    connect(m_calendar, &CalendarPanel::todayRequested, this, [this] {
        m_bookingsTab->setDayDate(Clock::today());
        m_periodBar->reset();
    });
}

void MainWindow::abgleichUmschalten(qint64 nr) {
    if (!m_book.isOpen() || nr <= 0)
        return;
    m_bookingsTab->rememberBooking(nr);
    if (Reconcile::toggle(m_book, nr))
        m_bookingsTab->tabelleanzeigen(true);
}

void MainWindow::umbuchung() {
    if (!m_book.isOpen())
        return;
    m_umbuchform->setBook(&m_book);
    m_umbuchform->setSourceEntry(QStringLiteral("  ") + withoutMdb(m_dbName));
    m_umbuchform->setBalance(m_bookingsTab->balanceText());
    OnTopSuspend guard;
    m_umbuchform->exec();
}

void MainWindow::einzelbuchungenVerschieben() {
    if (!m_book.isOpen())
        return;
    const CategorySelection& sel = ViewState::instance().selection;
    m_multiform->setBook(&m_book);
    m_multiform->setSource(sel.main, sel.sub);
    OnTopSuspend guard;
    m_multiform->exec();
}

void MainWindow::prepareAbgleich() {
    m_abgleichform->setBook(&m_book);
    m_abgleichform->setMainWindow(this);
    m_abgleichform->setPeriod(ViewState::instance().month, ViewState::instance().year);
}

void MainWindow::superAbgleich() {
    if (!m_book.isOpen())
        return;
    prepareAbgleich();
    m_abgleichform->superAbgleich();
}

void MainWindow::showProgress(int value, int maximum) {
    if (maximum <= 0) {
        ProgressBar1->reset();
        ProgressPanel->hide();
    } else {
        ProgressBar1->setRange(0, maximum);
        ProgressBar1->setValue(value);
        ProgressPanel->show();
        ProgressPanel->raise();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::dbSicherung() {
    OnTopSuspend guard;
    m_sicherungform->exec();
}

void MainWindow::auseingabebuchen() {
    if (!m_book.isOpen())
        return;
    if (BookInfo::mainCategoryCount(m_book) == 0) {
        Messages::information(QStringLiteral("Es müssen erst Kategorien erstellt werden! "));
        katverwalten(0);
        return;
    }
    OnTopSuspend guard;
    const CategorySelection& sel = ViewState::instance().selection;
    m_ausgabeform->prepareNew(sel.all ? QString() : sel.main, sel.all ? QString() : sel.sub);
    m_ausgabeform->exec();
}

void MainWindow::buchungAendern(qint64 nr) {
    if (!m_book.isOpen())
        return;
    OnTopSuspend guard;
    if (m_ausgabeform->prepareEdit(nr))
        m_ausgabeform->exec();
}

void MainWindow::refreshBookings(qint64 keepNr) {
    if (keepNr > 0)
        m_bookingsTab->rememberBooking(keepNr);
    m_bookingsTab->tabelleanzeigen(true);
}

void MainWindow::katverwalten(int slot) {
    if (!m_book.isOpen())
        return;
    OnTopSuspend guard;
    m_katform->prepare(slot);
    m_katform->move(pos() + QPoint(253, 120));
    m_katform->exec();
    // Closing: tree and labels follow the changes; the highlights go.
    m_categoryPanel->kategorieinlesen();
    m_bookingsTab->refreshWatchLabels();
    m_bookingsTab->previewPanel()->clearHighlight();
    if (PageControl1->currentIndex() == Buchungen)
        m_bookingsTab->tabelleanzeigen(false);
}

// ---- program end ----------------------------------------------------------------------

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
    // 2. Normal window style.
    OnTopSuspend::setStayOnTop(false);
    // 4. Automatic booking: with no date known, today becomes the date.
    if (s.letztercheck.isEmpty() && m_lastAutoBooking.isEmpty())
        s.letztercheck = shortDate(Clock::today());
    // 5. The end-of-run backup check; the book stays open.
    Backup::checkAtExit(
        &m_book, [this](int v, int m) { showProgress(v, m); }, [this] { dbSicherung(); });
    // and later parts' end-of-run work.
    if (onProgramEnd)
        onProgramEnd();
    // 7. Settings.
    s.letzteDatenbank = m_dbName;
    if (isVisible())
        rememberPosition();
    QString error;
    if (!s.writeAtExit(Home::settingsFile(), &error))
        Messages::error(error);
    // 8. Close the book; the settings row is written before the connection closes.
    m_book.close();
}
