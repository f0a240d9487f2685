#include "mainmenus.h"

#include "app/settings.h"
#include "booklistcontroller.h"
#include "session/booksession.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"

#include <QActionGroup>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// An entry of the menu, disabled unless its part enables it.
QAction* add(QMenu* menu, const QString& text, const char* name = nullptr, bool enabled = false) {
    QAction* a = menu->addAction(text);
    a->setEnabled(enabled);
    if (name)
        a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

MainMenus::MainMenus(QMainWindow* window, BookSession& session, BookListController* bookList,
                     CategoryPanel* tree, QTabWidget* tabs)
    : QObject(window), m_window(window), m_session(session), m_bookList(bookList), m_tree(tree), m_tabs(tabs) {
    buildProgramMenu();

    // Taking back and doing again the operations of the open book, and their journal.
    QMenu* editMenu = m_window->menuBar()->addMenu(QStringLiteral("Bearbeiten"));
    editMenu->setObjectName(QStringLiteral("MenuBearbeiten"));
    add(editMenu, QStringLiteral("Rückgängig"), "MenuRueckgaengig");
    add(editMenu, QStringLiteral("Wiederholen"), "MenuWiederholen");
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("Änderungsprotokoll ..."), "MenuAenderungsprotokoll");
    add(editMenu, QStringLiteral("Protokoll prüfen"), "MenuProtokollPruefen");
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("Zeitraum abschließen ..."), "MenuZeitraumAbschliessen");

    QMenu* settingsMenu = m_window->menuBar()->addMenu(QStringLiteral("Einstellungen"));
    settingsMenu->setObjectName(QStringLiteral("MenuEinstellungen"));
    add(settingsMenu, QStringLiteral("Design / Farben"), "MenuDesign");
    add(settingsMenu, QStringLiteral("Prog. in Screen Mitte"), "MenuScreenMitte")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+F1")));
    add(settingsMenu, QStringLiteral("Chart Favoriten"), "MenuChartFavoriten");
    add(settingsMenu, QStringLiteral("Bank-Daten / Login"), "MenuBankDaten");
    add(settingsMenu, QStringLiteral("lokale Feiertage"), "MenuFeiertage");
    add(settingsMenu, QStringLiteral("Program-Position für Superabgleich"), "MenuAbgleichPosition");

    buildDatabaseMenu();

    QMenu* bank = m_window->menuBar()->addMenu(QStringLiteral("Ban&k"));
    bank->setObjectName(QStringLiteral("MenuBank"));
    QMenu* browser = bank->addMenu(QStringLiteral("Standardrowser"));
    browser->setObjectName(QStringLiteral("MenuBrowser"));
    for (const char* b : {"Chrome", "Edge", "Firefox", "Brave", "AVG"})
        add(browser, QLatin1String(b));
    browser->setEnabled(false);
    add(bank, QStringLiteral("Benutzer >> Zwischenablage"), "MenuBenutzer");
    add(bank, QStringLiteral("Password  >> Zwischenablage"), "MenuPassword");

    QMenu* drivesMenu = m_window->menuBar()->addMenu(QStringLiteral("Laufwerke"));
    drivesMenu->setObjectName(QStringLiteral("MenuLaufwerke"));
    add(drivesMenu, QStringLiteral(" LW /Name / Pfad"), "MenuLaufwerkPfade");
    QMenu* interval = drivesMenu->addMenu(QStringLiteral("Check-Intervall"));
    interval->setObjectName(QStringLiteral("MenuCheckIntervall"));
    for (const char* t : {"1 min", "3 min", "5 min", "10 min"})
        add(interval, QLatin1String(t));
    interval->setEnabled(false);
    add(drivesMenu, QStringLiteral("LW 1 -Check     Ein/Aus"), "MenuLW1");
    add(drivesMenu, QStringLiteral("LW 2 -Check     Ein/Aus"), "MenuLW2");

    QMenu* info = m_window->menuBar()->addMenu(QStringLiteral("Info / Update"));
    info->setObjectName(QStringLiteral("MenuInfo"));
    add(info, QStringLiteral("Version / Update"), "MenuVersionUpdate");
    add(info, QStringLiteral("Info Versionen"), "MenuInfoVersionen");

    QAction* help = m_window->menuBar()->addAction(QStringLiteral("Hilfe"));
    help->setObjectName(QStringLiteral("MenuHilfe"));
    help->setEnabled(false);
    QAction* quit = m_window->menuBar()->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("MenuBeenden"));
    connect(quit, &QAction::triggered, m_window, &QWidget::close);
}

// "Programm": the automatic bookings, the book's passwords and the options of the program.
void MainMenus::buildProgramMenu() {
    QMenu* programMenu = m_window->menuBar()->addMenu(QStringLiteral("Programm"));
    programMenu->setObjectName(QStringLiteral("MenuProgramm"));
    m_autoBookingMenu = programMenu->addMenu(QStringLiteral("autom.Buchungen"));
    m_autoBookingMenu->setObjectName(QStringLiteral("MenuAutoBuchungen"));
    QMenu* atEnd = m_autoBookingMenu->addMenu(QStringLiteral("bei Programmende alle"));
    auto* cycleGroup = new QActionGroup(this);
    const QStringList cycles = {QStringLiteral("Monate"), QStringLiteral("2 Monate (Standard)"),
                                QStringLiteral("3 Monate")};
    for (int i = 0; i < cycles.size(); ++i) {
        QAction* a = atEnd->addAction(cycles.at(i));
        a->setCheckable(true);
        a->setActionGroup(cycleGroup);
        a->setChecked(Settings::instance().autoBookingCycle == i + 1);
        connect(a, &QAction::triggered, this, [i] { Settings::instance().autoBookingCycle = i + 1; });
    }
    connect(m_autoBookingMenu, &QMenu::aboutToShow, this, [cycleGroup] {
        const auto actions = cycleGroup->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions.at(i)->setChecked(Settings::instance().autoBookingCycle == i + 1);
    });
    m_summaryAction = m_autoBookingMenu->addAction(QStringLiteral("Zusammenfassung Anzeigen"));
    m_summaryAction->setCheckable(true);
    connect(m_summaryAction, &QAction::toggled, this,
            [](bool on) { Settings::instance().showSummary = on; });
    m_autoBookingMenu->setEnabled(false);
    add(programMenu, QStringLiteral("Main-Passwort"), "MenuMainPasswort");
    // One action, one shortcut: the tree's popup shows the same entry.
    programMenu->addAction(m_tree->manageAction());
    add(programMenu, QStringLiteral("Budget festlegen ..."), "MenuBudget");
    connect(add(programMenu, QStringLiteral("Zusatz-Info Kopfzeile"), "MenuKopfzeile", true),
            &QAction::triggered, this, &MainMenus::infoHeaderRequested);
    QAction* autoUpdate = add(programMenu, QStringLiteral("Auto-Update-Check"), "MenuAutoUpdate");
    autoUpdate->setCheckable(true);
    QAction* timer = add(programMenu, QStringLiteral("Timer  nur 1 x in 12 Stunden"), "MenuTimer12");
    timer->setCheckable(true);
    QAction* todo = add(programMenu, QStringLiteral("To-Do-Liste autom.speichern"), "MenuToDoAuto");
    todo->setCheckable(true);
    // The view of the current tab, as the preview or the printer takes it.
    QAction* printView = add(programMenu, QStringLiteral("Ansicht drucken ..."), "MenuAnsichtDrucken");
    connect(printView, &QAction::triggered, this, [this] {
        if (auto* p = qobject_cast<MainPart*>(m_tabs->currentWidget()); p && p->canPrint())
            p->printView();
    });
    m_printPreviewAction = add(programMenu, QStringLiteral("Druckvorschau"), "MenuDruckvorschau", true);
    m_printPreviewAction->setCheckable(true);
    connect(m_printPreviewAction, &QAction::triggered, this, [this](bool on) {
        Settings::instance().printPreview = on;
        Q_EMIT printPreviewSwitched();
    });
    connect(add(programMenu, QStringLiteral("Test Position"), "MenuTestPosition", true), &QAction::triggered,
            this, [this] {
                Messages::information(
                    QStringLiteral("links: %1 / oben: %2").arg(m_window->geometry().x()).arg(m_window->geometry().y()));
            });
    connect(programMenu, &QMenu::aboutToShow, this, [this, autoUpdate, todo, timer, printView] {
        const Settings& s = Settings::instance();
        const auto* part = qobject_cast<MainPart*>(m_tabs->currentWidget());
        printView->setEnabled(m_session.isOpen() && part && part->canPrint());
        m_printPreviewAction->setChecked(s.printPreview);
        todo->setChecked(s.todoSaveAutomatically);
        autoUpdate->setChecked(s.updateAutomatically);
        timer->setChecked(s.remindersOncePerSession);
        m_summaryAction->setChecked(s.showSummary);
    });
}

// "Datenbank": the list of books, the label of one-off bookings and the backup.
void MainMenus::buildDatabaseMenu() {
    m_dbMenu = m_window->menuBar()->addMenu(QStringLiteral("Datenbank"));
    m_dbMenu->setObjectName(QStringLiteral("MenuDatenbank"));
    m_bookList->addListEntries(m_dbMenu);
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
        connect(a, &QAction::triggered, this, [this, l = labels.at(i)] { Q_EMIT oneOffLabelChosen(l); });
    }
    QAction* backup = add(m_dbMenu, QStringLiteral("DB Sicherung"), "MenuSicherung", true);
    connect(backup, &QAction::triggered, this, &MainMenus::backupRequested);
    connect(m_dbMenu, &QMenu::aboutToShow, this, [this, oneOff] {
        oneOff->setEnabled(m_session.isOpen());
        for (QAction* a : m_oneOffGroup->actions())
            a->setChecked(a->data().toString() == m_session.oneOffLabel());
    });
}

void MainMenus::placeEntry(const QString& objectName, QAction* action) {
    QAction* old = m_window->menuBar()->findChild<QAction*>(objectName);
    if (!old || !action)
        return;
    for (QMenu* m : m_window->menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(old)) {
            m->insertAction(old, action);
            m->removeAction(old);
        }
    action->setObjectName(objectName);
    old->deleteLater();
}

void MainMenus::showSettings() {
    const Settings& s = Settings::instance();
    m_summaryAction->setChecked(s.showSummary);
    m_printPreviewAction->setChecked(s.printPreview);
}

void MainMenus::setAutoBookingsEnabled(bool on) {
    m_autoBookingMenu->setEnabled(on);
}
