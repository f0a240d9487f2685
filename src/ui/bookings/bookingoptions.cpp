/*
 * Builds the booking window's status line of four coloured indicator squares, and the two menus
 * that switch the settings those squares show. Each menu toggle writes its flag into
 * Settings::instance() and then calls refresh, which repaints every square from the settings, not
 * from the menu actions. The menus read their check marks from the settings each time they open,
 * so they agree with changes made elsewhere. moveMainAside and restoreMain work as a pair: the
 * first remembers the main window's position and the second moves it back and forgets it.
 */
#include "bookingoptions.h"

#include "app/settings.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {
// Green for a switch that is on; kOff, red, is used for a switch that is off.
const QColor kOn(0, 255, 128);
const QColor kOff(255, 89, 89);
} // namespace

BookingOptions::BookingOptions(QWidget* parent) : QWidget(parent) {
    auto* status = new QHBoxLayout(this);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(4);
    status->addWidget(new QLabel(QStringLiteral("Rechner:"), this));
    const QStringList captions = {QStringLiteral("Autostart"), QStringLiteral("Anheften"),
                                  QStringLiteral("Auto-Plus"), QStringLiteral("Main Verschieben")};
    // The loop index is the indicator's slot: 0 Autostart, 1 Anheften, 2 Auto-Plus, 3 Main
    // Verschieben. refresh fills its states array in the same order, so the captions and that
    // array must stay aligned.
    for (int i = 0; i < captions.size(); ++i) {
        // A gap separates the two calculator switches from the other two.
        if (i == 2)
            status->addSpacing(10);
        status->addWidget(new QLabel(captions.at(i), this));
        auto* sq = new QLabel(this);
        sq->setFixedSize(10, 10);
        // Without auto-fill, the Window colour that refresh puts into the palette would not be
        // painted.
        sq->setAutoFillBackground(true);
        status->addWidget(sq);
        m_indicators[i] = sq;
        status->addSpacing(6);
    }
    status->addStretch();
}

void BookingOptions::addCalculatorMenu(QMenuBar* bar) {
    QMenu* calc = bar->addMenu(QStringLiteral("Memory-Rechner"));
    QAction* autostart = calc->addAction(QStringLiteral("Autostart"));
    autostart->setCheckable(true);
    QAction* dock = calc->addAction(QStringLiteral("Anheften"));
    dock->setCheckable(true);
    QAction* middleLeft = calc->addAction(QStringLiteral("Mitte-Links-Anheften"));
    // The check marks are set again each time the menu opens, so the settings stay the only record
    // of these switches.
    connect(calc, &QMenu::aboutToShow, this, [autostart, dock] {
        autostart->setChecked(Settings::instance().calculatorAuto);
        dock->setChecked(Settings::instance().calculatorPinned);
    });
    // The triggered argument is the action's new checked state, and it is written to the settings
    // before refresh repaints the square.
    connect(autostart, &QAction::triggered, this, [this](bool on) {
        Settings::instance().calculatorAuto = on;
        refresh();
        if (on)
            Q_EMIT calculatorAutostartOn();
    });
    connect(dock, &QAction::triggered, this, [this](bool on) {
        Settings::instance().calculatorPinned = on;
        refresh();
        if (!on)
            return;
        // The hint appears only when docking is switched on, and it is shown before
        // calculatorDockingOn is emitted.
        Messages::information(QStringLiteral("Im Modus  \"Anheften = Ein\"  kann im Menue des  "
                                             "\"Auto-Memory-Rechner\"  die Position des Rechners, "
                                             "unter  \"Einstellungen\"  gespeichert werden!"));
        Q_EMIT calculatorDockingOn();
    });
    connect(middleLeft, &QAction::triggered, this, &BookingOptions::calculatorMiddleLeftRequested);
}

void BookingOptions::addMainWindowMenu(QMenuBar* bar) {
    QMenu* mainMenu = bar->addMenu(QStringLiteral("Main-Fenster"));
    QAction* moveMain = mainMenu->addAction(QStringLiteral("Verschieben"));
    moveMain->setCheckable(true);
    connect(mainMenu, &QMenu::aboutToShow, this,
            [moveMain] { moveMain->setChecked(Settings::instance().moveMainWithBookingWindow); });
    connect(moveMain, &QAction::triggered, this, [this](bool on) {
        Settings::instance().moveMainWithBookingWindow = on;
        refresh();
    });
}

void BookingOptions::refresh() {
    const Settings& s = Settings::instance();
    // Slot 2, captioned Auto-Plus, shows fuelMode.
    const bool states[4] = {s.calculatorAuto, s.calculatorPinned, s.fuelMode, s.moveMainWithBookingWindow};
    for (int i = 0; i < 4; ++i) {
        QPalette p = m_indicators[i]->palette();
        p.setColor(QPalette::Window, states[i] ? kOn : kOff);
        m_indicators[i]->setPalette(p);
    }
}

void BookingOptions::moveMainAside(QWidget* mainWindow) {
    // With the switch off, no position is remembered, so the next restoreMain also leaves the main
    // window where it is.
    if (mainWindow && Settings::instance().moveMainWithBookingWindow) {
        m_mainNormalPos = mainWindow->pos();
        mainWindow->move(Settings::instance().reconcileMainWindowLeft, Settings::instance().reconcileMainWindowTop);
    }
}

void BookingOptions::restoreMain(QWidget* mainWindow) {
    // A null point means nothing was saved; a main window that really stood at (0,0) is treated
    // the same way and is not moved back.
    if (mainWindow && Settings::instance().moveMainWithBookingWindow && !m_mainNormalPos.isNull())
        mainWindow->move(m_mainNormalPos);
    // Cleared on every call, so a second restore without a new move does nothing.
    m_mainNormalPos = QPoint();
}
