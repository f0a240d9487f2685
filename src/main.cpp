#include "app/home.h"
#include "app/memoryuse.h"
#include "store/programinstance.h"
#include "ui/app/application.h"
#include "ui/app/mainwindow.h"
#include "ui/app/singleinstance.h"
#include "ui/app/startupreport.h"
#include "ui/common/desktopshell.h"
#include "ui/common/dialogmessages.h"
#include "ui/utilities/x11windowsystem.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    MemoryUse::returnLargeBlocks();
    TalerwerkApplication app(argc, argv);
    app.loadGermanTranslations();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The desktop entry's name lets the desktop match windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("talerwerk2"));
    app.setWindowIcon(QIcon(QStringLiteral(":/talerwerk2.svg")));

    Home::set(Home::resolve(app.arguments(), QCoreApplication::applicationDirPath()));
    ProgramInstance::setProgramHome(Home::dir());
    Shell::install(std::make_shared<DesktopShell>());
    WindowSystem::install(std::make_shared<X11WindowSystem>());

    // --screenshot FILE: writes a picture of the screen a few seconds after start, then
    // ends. Messages are answered without showing them (questions are declined, the
    // dialog with free buttons takes its first) so the window itself shows.
    const QStringList args = app.arguments();
    const int shotAt = int(args.indexOf(QStringLiteral("--screenshot")));
    if (shotAt >= 0 && shotAt + 1 < args.size()) {
        auto quiet = std::make_shared<ScriptedMessages>();
        quiet->declineByDefault = true;
        Messages::install(quiet);
    } else
        Messages::install(std::make_shared<DialogMessages>());
    if (shotAt >= 0 && shotAt + 1 < args.size()) {
        const QString file = args.at(shotAt + 1);
        QTimer::singleShot(4000, &app, [file] {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(file);
            QCoreApplication::exit(0);
        });
    }

    SingleInstance instance(Home::dir());
    if (!instance.acquire()) {
        Messages::information(instance.alreadyRunningText());
        return 0;
    }

    MainWindow w;
    QObject::connect(&instance, &SingleInstance::activationRequested, &w,
                     [&w] { SingleInstance::bringToFront(&w); });
    // --report-startup: prints how long the start took until the bookings were shown, and ends.
    if (StartupReport::requested(args))
        new StartupReport(&w, started);
    w.show();
    return app.exec();
}
