#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QMenuBar;

// The switches of the booking window kept in the settings: the calculator's "Autostart"
// and "Anheften", "Auto-Plus" and "Main-Fenster / Verschieben". This is the status line
// that shows each with an indicator square; it adds the menus "Memory-Rechner" and
// "Main-Fenster" and moves the main window aside while the booking window is open.
class BookingOptions : public QWidget {
    Q_OBJECT
public:
    explicit BookingOptions(QWidget* parent = nullptr);

    void addCalculatorMenu(QMenuBar* bar);
    void addMainWindowMenu(QMenuBar* bar);
    // The indicator squares from the settings.
    void refresh();

    // With "Verschieben" on, the main window goes to its place beside the booking window
    // and back to where it was.
    void moveMainAside(QWidget* mainWindow);
    void restoreMain(QWidget* mainWindow);

Q_SIGNALS:
    // "Autostart" and "Anheften" switched on, "Mitte-Links-Anheften" (the settings are
    // already written).
    void calculatorAutostartOn();
    void calculatorDockingOn();
    void calculatorMiddleLeftRequested();

private:
    QLabel* m_indicators[4];
    QPoint m_mainNormalPos;
};
