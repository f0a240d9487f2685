#pragma once

#include <QApplication>

// The program's application object: an error that no handler expected ends the action
// in which it arose, its own text is shown, and the program waits for the next event.
class TalerwerkApplication : public QApplication {
public:
    TalerwerkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Loads the German texts of Qt's own dialogs and buttons.
    void loadGermanTranslations();
};
