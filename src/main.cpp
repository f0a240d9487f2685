#include "app/home.h"
#include "ui/app/desktopshell.h"
#include "ui/app/dialogmessages.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Home::set(Home::resolve(app.arguments(), QCoreApplication::applicationDirPath()));
    Messages::install(std::make_shared<DialogMessages>());
    Shell::install(std::make_shared<DesktopShell>());
    QLabel l(QStringLiteral("Talerwerk2"));
    l.show();
    return app.exec();
}
